// SPDX-License-Identifier: MIT
// QoFormatLocalizedDecimal: locale, formatter, the two digit numbers, the digit settings and
// the text, in that order. Any step can be made to fail (for tests) through a process-wide
// setting; a failure releases everything made so far and names the step.
#include <atomic>

#include "object/object.h"
#include "qo/collections.h"
#include "qo/format.h"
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
  return FormatDecimal(minFractionDigits, maxFractionDigits, failedStep,
                       [value](QoNumberFormatterRef formatter) {
                         return QoNumberFormatterCreateStringWithDouble(formatter, value);
                       });
}

QoStringRef QoFormatLocalizedDecimalFloat(float value, int32_t minFractionDigits,
                                          int32_t maxFractionDigits, QoDecimalStep* failedStep) {
  return FormatDecimal(minFractionDigits, maxFractionDigits, failedStep,
                       [value](QoNumberFormatterRef formatter) {
                         return QoNumberFormatterCreateStringWithFloat(formatter, value);
                       });
}

void QoSetupFailDecimalStep(QoDecimalStep step) {
  failing_step.store(step, std::memory_order_relaxed);
}
