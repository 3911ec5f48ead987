// SPDX-License-Identifier: MIT
// The language environment: the input up to its first zero byte is the preferred-language list
// (tags and POSIX locale names, "sr_RS.UTF-8@latin,de-CH"), what follows the number locale. A
// bundle with a table in each of a few languages answers the lookups made with them. Each
// setting is made once an input and left for the next one to replace (see SilenceWritersOnce).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "every_function.h"
#include "fuzz_files.h"
#include "qo/qo.h"
#include "quorvane.h"

namespace {

constexpr char kIdentifier[] = "org.quorvane.Quorvane";
// Folders covering the forms a choice tries: regions, scripts, retired codes and Bokmål.
constexpr std::array kLanguages = {"en", "de", "de-CH", "fr", "zh-Hans", "zh-Hant", "sr-Latn", "sr",
                                   "nb", "he", "id",    "pt", "pt-BR",   "es-419",  "en-GB"};

// A string table naming its language in each text, so a wrong choice shows in the result.
std::string TableFor(std::string_view language) {
  const std::string tag(language);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>MHzFormat</key><string>%d MHz " +
         tag +
         "</string>\n"
         "<key>GHzFormat</key><string>%@ GHz " +
         tag +
         "</string>\n"
         "<key>DecimalGB</key><string>%@ GB " +
         tag +
         "</string>\n"
         "<key>UnknownComputerModel</key><string>? " +
         tag +
         "</string>\n"
         "</dict>\n</plist>\n";
}

const qvn_fuzz::ScratchDirectory& Bundle() {
  static const qvn_fuzz::ScratchDirectory bundle("languages");
  static const bool filled = [] {
    for (const char* language : kLanguages) {
      qvn_fuzz::PutFile(bundle.path() / "strings" / language / "Quorvane.plist",
                        TableFor(language));
    }
    return QoSetupRegisterBundle(kIdentifier, bundle.path().c_str());
  }();
  if (!filled) __builtin_trap();
  return bundle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)Bundle();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string languages(input.substr(0, zero));
  const std::string locale(
      zero == std::string_view::npos ? "" : qvn_fuzz::UpToZero(input.substr(zero + 1)));
  qvn_fuzz::SilenceWritersOnce();
  QoSetupSetPreferredLanguages(languages.c_str());
  QoSetupSetCurrentLocale(locale.c_str());
  const QoPoolToken pool = QoPoolPush();
  QoBundleRef bundle = QoBundleGetWithIdentifier(QoStringMakeConstant(kIdentifier));
  QoRelease(QoBundleCopyChosenLanguage(bundle));
  QoRelease(QoBundleCopyLocalizedString(bundle, QoStringMakeConstant("MHzFormat"),
                                        QoStringMakeConstant("fallback"), nullptr));
  QoRelease(QVN_CopyBusSpeedDescription(133000000));
  QoRelease(QVN_CopyBusSpeedDescription(2660000000u));
  QoRelease(QVN_CopyRAMDescription(uint64_t{12} << 30));
  QoRelease(QVN_CopyDiskSizeDescription(500107862016));
  QoPoolPop(pool);
  return 0;
}
