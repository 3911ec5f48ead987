// SPDX-License-Identifier: MIT
// QoFormatLocalizedDecimal: locale, formatter, the two digit numbers, the digit settings and
// the text, in that order. Any step can be made to fail (for tests) through a process-wide
// setting; a failure releases everything made so far and names the step. While no step is set
// to fail, a text the small-number writer has is written without making those objects.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "object/format_expand.h"
#include "object/locale.h"
#include "object/object.h"
#include "object/small_decimal.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/format.h"
#include "qo/guarded.hpp"
#include "qo/ref.hpp"
#include "qo/setup_object.h"

namespace {

std::atomic<int> failing_step{kQoDecimalStepNone};

bool StepFails(QoDecimalStep step) { return failing_step.load(std::memory_order_relaxed) == step; }

template <class Make>
QoTypeRef Step(QoDecimalStep step, Make make) {
  return StepFails(step) ? nullptr : make();
}

QoStringRef Failed(QoDecimalStep step, QoDecimalStep* failedStep) {
  if (failedStep != nullptr) *failedStep = step;
  return nullptr;
}

// The text the steps below make, written straight from the current locale's digits where the
// small-number writer has it (the formatter's digit settings applied as it applies them), so
// that no locale, formatter or number object is made for it; nullptr leaves it to the steps.
// The text of FormatDirectly, or nullopt. Called inside a call (the locale is a setting).
std::optional<std::u16string> DirectText(double value, int32_t min_digits, int32_t max_digits) {
  const std::string* locale_id = qo::object::CurrentLocaleId();
  if (locale_id == nullptr) return std::nullopt;
  // Negative counts are zero and the maximum wins over the minimum, as the formatter's
  // settings do; counts past the writer's few digits go to the steps (and ICU) anyway.
  max_digits = std::max(max_digits, 0);
  min_digits = std::min(std::max(min_digits, 0), max_digits);
  return qo::object::FormatSmallDecimal(*locale_id, value, min_digits, max_digits);
}

QoStringRef FormatDirectly(double value, int32_t min_digits, int32_t max_digits) {
  if (failing_step.load(std::memory_order_relaxed) != kQoDecimalStepNone) return nullptr;
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    auto text = DirectText(value, min_digits, max_digits);
    return text ? qo::object::CreateStringFromUTF16(std::move(*text)) : nullptr;
  });
}

// The expansion of `format` with the directly written decimal as its argument, which lives
// on the stack for the expansion only; nullopt (nothing made) when the decimal is left to the
// steps, and a null result when the format cannot be expanded with it.
std::optional<QoStringRef> ExpandWithDirectDecimal(QoStringRef format, double value,
                                                   int32_t min_digits, int32_t max_digits) {
  if (failing_step.load(std::memory_order_relaxed) != kQoDecimalStepNone) return std::nullopt;
  return qo::Guarded<std::optional<QoStringRef>>(std::nullopt, [&]() -> std::optional<QoStringRef> {
    const auto* pattern = qo::object::AsString(format);
    if (pattern == nullptr) return std::nullopt;
    auto text = DirectText(value, min_digits, max_digits);
    if (!text) return std::nullopt;
    if (auto expanded = qo::object::ExpandSimpleFormatWithText(pattern->utf16, *text)) {
      return qo::object::CreateStringFromUTF16(std::move(*expanded));
    }
    const QoStringObject number(std::move(*text), std::nullopt, false);  // never retained
    QoFormatArg argument{};
    argument.kind = kQoFormatArgObject;
    argument.value.object = &number;
    auto expanded = qo::object::ExpandFormat(pattern->utf16, &argument, 1);
    return expanded ? qo::object::CreateStringFromUTF16(std::move(*expanded)) : nullptr;
  });
}

template <class Text>
QoStringRef FormatDecimal(int32_t min_digits, int32_t max_digits, QoDecimalStep* failedStep,
                          Text text_of) {
  if (failedStep != nullptr) *failedStep = kQoDecimalStepNone;
  const qo::Ref<QoTypeRef> locale =
      qo::Adopt(Step(kQoDecimalStepLocale, [] { return QoLocaleCopyCurrent(); }));
  if (!locale) return Failed(kQoDecimalStepLocale, failedStep);
  const qo::Ref<QoTypeRef> formatter = qo::Adopt(Step(kQoDecimalStepFormatter, [&] {
    return QoNumberFormatterCreate(locale.get(), kQoNumberFormatterDecimalStyle);
  }));
  if (!formatter) return Failed(kQoDecimalStepFormatter, failedStep);
  const qo::Ref<QoTypeRef> max_number =
      qo::Adopt(Step(kQoDecimalStepMaxDigits, [&] { return QoNumberCreateInt32(max_digits); }));
  if (!max_number) return Failed(kQoDecimalStepMaxDigits, failedStep);
  const qo::Ref<QoTypeRef> min_number =
      qo::Adopt(Step(kQoDecimalStepMinDigits, [&] { return QoNumberCreateInt32(min_digits); }));
  if (!min_number) return Failed(kQoDecimalStepMinDigits, failedStep);
  QoNumberFormatterSetProperty(formatter.get(), kQoNumberFormatterMinFractionDigits,
                               min_number.get());
  QoNumberFormatterSetProperty(formatter.get(), kQoNumberFormatterMaxFractionDigits,
                               max_number.get());
  QoTypeRef text = Step(kQoDecimalStepText, [&] { return text_of(formatter.get()); });
  if (text == nullptr) return Failed(kQoDecimalStepText, failedStep);
  return text;
}

}  // namespace

QoStringRef QoFormatLocalizedDecimal(double value, int32_t minFractionDigits,
                                     int32_t maxFractionDigits, QoDecimalStep* failedStep) {
  if (QoStringRef text = FormatDirectly(value, minFractionDigits, maxFractionDigits)) {
    if (failedStep != nullptr) *failedStep = kQoDecimalStepNone;
    return text;
  }
  return FormatDecimal(minFractionDigits, maxFractionDigits, failedStep,
                       [value](QoNumberFormatterRef formatter) {
                         return QoNumberFormatterCreateStringWithDouble(formatter, value);
                       });
}

QoStringRef QoFormatLocalizedDecimalFloat(float value, int32_t minFractionDigits,
                                          int32_t maxFractionDigits, QoDecimalStep* failedStep) {
  if (QoStringRef text = FormatDirectly(value, minFractionDigits, maxFractionDigits)) {
    if (failedStep != nullptr) *failedStep = kQoDecimalStepNone;
    return text;
  }
  return FormatDecimal(minFractionDigits, maxFractionDigits, failedStep,
                       [value](QoNumberFormatterRef formatter) {
                         return QoNumberFormatterCreateStringWithFloat(formatter, value);
                       });
}

QoStringRef QoStringCreateWithFormatAndLocalizedDecimal(QoStringRef format, double value,
                                                        int32_t minFractionDigits,
                                                        int32_t maxFractionDigits,
                                                        QoDecimalStep* failedStep) {
  if (failedStep != nullptr) *failedStep = kQoDecimalStepNone;
  if (auto direct = ExpandWithDirectDecimal(format, value, minFractionDigits, maxFractionDigits)) {
    return *direct;
  }
  const qo::Ref<QoStringRef> number =
      qo::Adopt(QoFormatLocalizedDecimal(value, minFractionDigits, maxFractionDigits, failedStep));
  if (!number) return nullptr;
  const QoFormatArg argument{kQoFormatArgObject, {.object = number.get()}};
  return QoStringCreateWithFormatArgs(format, &argument, 1);
}

size_t QoFormatAndLocalizedDecimalIntoUTF8(QoStringRef format, double value,
                                           int32_t minFractionDigits, int32_t maxFractionDigits,
                                           char* buffer, size_t capacity) {
  if (failing_step.load(std::memory_order_relaxed) != kQoDecimalStepNone) return 0;
  return qo::Guarded<size_t>(0, [&]() -> size_t {
    const auto* pattern = qo::object::AsString(format);
    if (pattern == nullptr) return 0;
    const auto text = DirectText(value, minFractionDigits, maxFractionDigits);
    if (!text) return 0;
    const auto expanded = qo::object::ExpandSimpleFormatWithText(pattern->utf16, *text);
    if (!expanded) return 0;
    const std::string utf8 = qo::object::EncodeUTF8(*expanded);
    // An empty result is left to the string, which tells an empty text from a failed one.
    if (utf8.empty() || utf8.size() > capacity) return 0;
    std::memcpy(buffer, utf8.data(), utf8.size());
    return utf8.size();
  });
}

void QoSetupFailDecimalStep(QoDecimalStep step) {
  failing_step.store(step, std::memory_order_relaxed);
}
