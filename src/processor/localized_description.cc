// SPDX-License-Identifier: MIT
// Translation of a processor description through the processor string table, and the call
// that only prepares the processor formats.
#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/text.h"
#include "processor/cpu_description.h"
#include "quorvane.h"

using namespace qvn::frame;
using qvn::processor::ProcessorsTableName;

namespace {

// The chip-line suffix: a description ending in it may be translated without it.
QoStringRef ChipLineSuffix() { return QVN_STR(" Korvix"); }

QoStringRef TranslateDescription(QoBundleRef bundle, QoStringRef description) {
  // The no-entry answer; an entry whose text is "Unknown" counts as no entry.
  QoStringRef no_entry = CPUFormatKeys().kDefaultUnknownCPUKind;
  StringRef answer = CopyLocalizedString(bundle, description, no_entry, ProcessorsTableName());
  if (answer && !QoStringEqual(answer.get(), no_entry)) return DeferRelease(std::move(answer));

  QoStringRef suffix = ChipLineSuffix();
  if (!QoStringHasSuffix(description, suffix)) return DeferRelease(Retain(description));

  const int64_t rest_length = QoStringGetLength(description) - QoStringGetLength(suffix);
  StringRef rest = Adopt(QoStringCreateWithSubstring(description, QoRange{0, rest_length}));
  if (!rest) return DeferRelease(Retain(description));
  StringRef rest_answer =
      CopyLocalizedString(bundle, rest.get(), description, ProcessorsTableName());
  return rest_answer ? DeferRelease(std::move(rest_answer)) : DeferRelease(Retain(description));
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef
QVN_GetLocalizedCPUDescriptionForCPUDescription(QoStringRef description) {
  return Guarded<QoStringRef>(nullptr, [description]() -> QoStringRef {
    QoBundleRef bundle = GetQVNBundleRef();
    const CPUFormatKeyTable& keys = CPUFormatKeys();
    // Without a bundle, or without a description to look up, the answer is the no-entry text.
    if (bundle == nullptr || description == nullptr) return keys.kDefaultUnknownCPUKind;
    return TranslateDescription(bundle, description);
  });
}

// The answer is always the empty constant, whether or not the fill succeeds: nothing to hand
// over, so the guard is the one of a call without a result.
extern "C" QVN_EXPORT QoStringRef QVN_GetLocalizedMarketingName(void) {
  GuardedVoid(
      [] { CPUFormatKeys(); });  // the call's only effect: the CPU format-key table is filled
  return QoStringGetEmpty();
}
