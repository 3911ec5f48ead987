// SPDX-License-Identifier: MIT
// Number formatters: a locale id and fraction digits; the ICU formatter itself comes from the
// calling thread's cache when a text is made, so the object is cheap to make and to share.
#include <algorithm>
#include <atomic>

#include "object/formatter_cache.h"
#include "object/locale.h"
#include "object/small_decimal.h"
#include "object/string_object.h"
#include "qo/call_section.hpp"
#include "qo/collections.h"
#include "qo/format.h"
#include "qo/guarded.hpp"

namespace {

// ICU's limit for fraction digits.
constexpr int32_t kMaxFractionDigits = 999;

struct QoNumberFormatterObject final : QoObject {
  explicit QoNumberFormatterObject(const std::string* locale)
      : QoObject(kQoTypeNumberFormatter), locale_id(locale) {}
  std::string Describe() const override {
    return qo::object::DescribeKind("QoNumberFormatter") + " [" + *locale_id + "]";
  }

  const std::string* const locale_id;
  // The decimal style's own default is 0 to 3 fraction digits.
  mutable std::atomic<int32_t> min_digits{0};
  mutable std::atomic<int32_t> max_digits{3};
};

const QoNumberFormatterObject* AsFormatter(QoTypeRef ref) {
  return qo::object::As<QoNumberFormatterObject>(ref, kQoTypeNumberFormatter);
}

}  // namespace

QoNumberFormatterRef QoNumberFormatterCreate(QoLocaleRef locale, QoNumberFormatterStyle style) {
  return qo::Guarded<QoNumberFormatterRef>(nullptr, [&]() -> QoNumberFormatterRef {
    const std::string* id = qo::object::LocaleIdOf(locale);
    if (id == nullptr || style != kQoNumberFormatterDecimalStyle) return nullptr;
    return qo::object::Make<QoNumberFormatterObject>(id);
  });
}

// Setting the minimum above the maximum raises the maximum; setting the maximum below the
// minimum lowers the minimum; so the last setting always holds.
void QoNumberFormatterSetProperty(QoNumberFormatterRef formatter,
                                  QoNumberFormatterProperty property, QoNumberRef value) {
  qo::GuardedVoid([&] {
    const auto* target = AsFormatter(formatter);
    int32_t digits;
    if (target == nullptr || !QoNumberGetInt32(value, &digits)) return;
    digits = std::clamp(digits, 0, kMaxFractionDigits);
    if (property == kQoNumberFormatterMinFractionDigits) {
      target->min_digits.store(digits, std::memory_order_relaxed);
      if (target->max_digits.load(std::memory_order_relaxed) < digits) {
        target->max_digits.store(digits, std::memory_order_relaxed);
      }
    } else if (property == kQoNumberFormatterMaxFractionDigits) {
      target->max_digits.store(digits, std::memory_order_relaxed);
      if (target->min_digits.load(std::memory_order_relaxed) > digits) {
        target->min_digits.store(digits, std::memory_order_relaxed);
      }
    }
  });
}

QoStringRef QoNumberFormatterCreateStringWithDouble(QoNumberFormatterRef formatter, double value) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* source = AsFormatter(formatter);
    if (source == nullptr) return nullptr;
    int32_t min_digits = source->min_digits.load(std::memory_order_relaxed);
    int32_t max_digits = std::max(min_digits, source->max_digits.load(std::memory_order_relaxed));
    if (auto text =
            qo::object::FormatSmallDecimal(*source->locale_id, value, min_digits, max_digits)) {
      return qo::object::CreateStringFromUTF16(std::move(*text));
    }
    auto text = qo::object::FormatDecimalWithICU(*source->locale_id, value, min_digits, max_digits);
    if (!text) return nullptr;
    return qo::object::CreateStringFromUTF16(std::move(*text));
  });
}

// The float's own value, widened exactly.
QoStringRef QoNumberFormatterCreateStringWithFloat(QoNumberFormatterRef formatter, float value) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    return QoNumberFormatterCreateStringWithDouble(formatter, static_cast<double>(value));
  });
}
