// SPDX-License-Identifier: MIT
// Numbers (a signed 64-bit integer or a double) and the two boolean constants.
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"
#include "qo/made_once.hpp"

namespace {

// Boxes an integer, a double or a boolean in an object whose value is fixed at construction, and
// reads it back through kind-checked casts. Integers of either width go through MakeInteger, which
// shares constants for small values and allocates for the rest; a double gets a new object each
// time. Equality and hashing rest on the same test for whole doubles, so a change to one must be
// matched in the other. The getters answer a null or foreign reference with false or zero.
struct QoNumberObject final : QoObject {
  explicit QoNumberObject(int64_t value) : QoObject(kQoTypeNumber), integer(value) {}
  explicit QoNumberObject(double value)
      : QoObject(kQoTypeNumber), is_float(true), floating(value) {}

  std::string Describe() const override {
    // Room for the longest text of either kind: 20 characters for an integer, 24 for a
    // shortest-form double, so the result's error code needs no check.
    char text[64];
    auto result = is_float ? std::to_chars(text, text + sizeof text, floating)
                           : std::to_chars(text, text + sizeof text, integer);
    return std::string(text, result.ptr);
  }
  // Integers and doubles of the same value are equal.
  bool Equals(const QoObject& other) const override {
    // The cast is unchecked: `other` must already be known to be a number.
    const auto& number = static_cast<const QoNumberObject&>(other);
    if (is_float == number.is_float) {
      // As doubles compare, NaN is unequal even to itself, and 0.0 equals -0.0.
      return is_float ? floating == number.floating : integer == number.integer;
    }
    // Mixed kinds are compared as integers, because widening the integer would round it:
    // 9007199254740993 would then equal 9007199254740992.0.
    const QoNumberObject& whole = is_float ? number : *this;
    const QoNumberObject& real = is_float ? *this : number;
    int64_t exact;
    return IntegralValue(real.floating, &exact) && exact == whole.integer;
  }
  size_t Hash() const override {
    int64_t exact;
    if (!is_float) return std::hash<int64_t>{}(integer);
    // Equal numbers must hash alike, so 3.0 takes the hash of the integer 3, and -0.0 that of 0.
    if (IntegralValue(floating, &exact)) return std::hash<int64_t>{}(exact);
    return std::hash<double>{}(floating);
  }

  // True when `value` is a whole number inside the int64 range.
  static bool IntegralValue(double value, int64_t* exact) {
    if (!std::isfinite(value) || std::trunc(value) != value) return false;
    // The upper bound is excluded because 2^63 is one past the largest int64, while -2^63 fits;
    // casting a double outside this range is undefined.
    if (value < -9223372036854775808.0 || value >= 9223372036854775808.0) return false;
    *exact = static_cast<int64_t>(value);
    return true;
  }

  const bool is_float = false;
  const int64_t integer = 0;
  const double floating = 0;
};

const QoNumberObject* AsNumber(QoTypeRef ref) {
  return qo::object::As<QoNumberObject>(ref, kQoTypeNumber);
}

// Keeps the inherited identity comparison, which is enough because the only instances are the two
// constants below.
struct QoBooleanObject final : QoObject {
  explicit QoBooleanObject(bool boolean) : QoObject(kQoTypeBoolean), value(boolean) {}
  std::string Describe() const override { return value ? "true" : "false"; }
  const bool value;
};

// The small integers (digit counts, flags, counts of things) are immortal constants, made
// once: creating one allocates nothing and its retains and releases write nothing.
constexpr int64_t kSmallest = -1;
constexpr int64_t kLargest = 64;

QoNumberRef MakeInteger(int64_t value) {
  if (value < kSmallest || value > kLargest) return qo::object::Make<QoNumberObject>(value);
  using Constants = std::array<QoNumberRef, kLargest - kSmallest + 1>;
  static qo::MadeOnce<Constants> made_once;
  const Constants* constants = &made_once.Get(
      [] {
        Constants made{};
        for (int64_t small = kSmallest; small <= kLargest; ++small) {
          made[static_cast<size_t>(small - kSmallest)] =
              qo::object::MakeImmortal(qo::object::Make<QoNumberObject>(small));
        }
        return made;
      },
      [](const Constants& lost) {
        // An ordinary release does nothing on immortal objects, so a lost array has to be freed
        // this way.
        qo::object::FreeMadeImmortal(std::vector<QoTypeRef>(lost.begin(), lost.end()));
      });
  // The range starts at -1, so -1 is at index 0 and 64 at index 65.
  return (*constants)[static_cast<size_t>(value - kSmallest)];
}

}  // namespace

QoNumberRef QoNumberCreateInt32(int32_t value) {
  return qo::GuardedNew<QoNumberRef>(nullptr, [&] { return MakeInteger(value); });
}
QoNumberRef QoNumberCreateInt64(int64_t value) {
  return qo::GuardedNew<QoNumberRef>(nullptr, [&] { return MakeInteger(value); });
}
QoNumberRef QoNumberCreateDouble(double value) {
  return qo::GuardedNew<QoNumberRef>(
      nullptr, [&]() -> QoNumberRef { return qo::object::Make<QoNumberObject>(value); });
}

bool QoNumberIsFloat(QoNumberRef number) {
  const auto* source = AsNumber(number);
  return source != nullptr && source->is_float;
}

bool QoNumberGetInt32(QoNumberRef number, int32_t* value) {
  const auto* source = AsNumber(number);
  // A double is refused even when whole: 3.0 gives false.
  if (source == nullptr || source->is_float) return false;
  if (source->integer < std::numeric_limits<int32_t>::min() ||
      source->integer > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  // On failure `*value` is left untouched; a null `value` just asks whether the number fits.
  if (value != nullptr) *value = static_cast<int32_t>(source->integer);
  return true;
}

bool QoNumberGetInt64(QoNumberRef number, int64_t* value) {
  const auto* source = AsNumber(number);
  if (source == nullptr || source->is_float) return false;
  if (value != nullptr) *value = source->integer;
  return true;
}

double QoNumberGetDouble(QoNumberRef number) {
  const auto* source = AsNumber(number);
  if (source == nullptr) return 0.0;
  // Integers beyond 2^53 in magnitude may be rounded here.
  return source->is_float ? source->floating : static_cast<double>(source->integer);
}

QoBooleanRef QoBooleanGetTrue(void) {
  static qo::MadeOnce<QoBooleanRef> yes;
  return yes.Get([] { return qo::object::MakeImmortal(qo::object::Make<QoBooleanObject>(true)); },
                 [](QoBooleanRef lost) { qo::object::FreeMadeImmortal({lost}); });
}

QoBooleanRef QoBooleanGetFalse(void) {
  static qo::MadeOnce<QoBooleanRef> no;
  return no.Get([] { return qo::object::MakeImmortal(qo::object::Make<QoBooleanObject>(false)); },
                [](QoBooleanRef lost) { qo::object::FreeMadeImmortal({lost}); });
}

bool QoBooleanGetValue(QoBooleanRef boolean) {
  const auto* source = qo::object::As<QoBooleanObject>(boolean, kQoTypeBoolean);
  return source != nullptr && source->value;
}
