// Translation of a processor description through the processor string table, and the call
// that only prepares the processor formats.
#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/text.h"
#include "processor/cpu_description.h"
#include "quorvane.h"

using namespace qvn;

namespace {

// The chip-line suffix: a description ending in it may be translated without it.
QoStringRef ChipLineSuffix() { return QVN_STR(" Korvix"); }

// Parks an owned result in the calling thread's pool and hands it out unowned.
QoStringRef Unowned(StringRef result) {
  return static_cast<QoStringRef>(QoDeferRelease(result.release()));
}

QoStringRef TranslateDescription(QoBundleRef bundle, QoStringRef description) {
  // The no-entry answer; an entry whose text is "Unknown" counts as no entry.
  QoStringRef noEntry = cpu::kDefaultUnknownCPUKind.get();
  StringRef answer = CopyLocalizedString(bundle, description, noEntry, ProcessorsTableName());
  if (answer && !QoStringEqual(answer.get(), noEntry)) return Unowned(std::move(answer));

  QoStringRef suffix = ChipLineSuffix();
  if (!QoStringHasSuffix(description, suffix)) return Unowned(Retain(description));

  const int64_t restLength = QoStringGetLength(description) - QoStringGetLength(suffix);
  StringRef rest = Adopt(QoStringCreateWithSubstring(description, QoRange{0, restLength}));
  if (!rest) return Unowned(Retain(description));
  StringRef restAnswer = CopyLocalizedString(bundle, rest.get(), description, ProcessorsTableName());
  return restAnswer ? Unowned(std::move(restAnswer)) : Unowned(Retain(description));
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef
QVN_GetLocalizedCPUDescriptionForCPUDescription(QoStringRef description) {
  return Guarded<QoStringRef>(nullptr, [description]() -> QoStringRef {
    QoBundleRef bundle = GetQVNBundleRef();
    cpu::FillCPUFormatKeyTable();
    // Without a bundle, or without a description to look up, the answer is the no-entry text.
    if (bundle == nullptr || description == nullptr) return cpu::kDefaultUnknownCPUKind.get();
    return TranslateDescription(bundle, description);
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_GetLocalizedMarketingName(void) {
  return Guarded<QoStringRef>(QoStringGetEmpty(), []() -> QoStringRef {
    cpu::FillCPUFormatKeyTable();
    return QoStringGetEmpty();
  });
}
