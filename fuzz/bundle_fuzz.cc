// SPDX-License-Identifier: MIT
// Bundle loading with a language choice: a tiny bundle whose string tables, model-name resource,
// language folder name, preferred languages and number locale are records of the input
// (fuzz_files.h); then every library function on a fixed machine, and the bundle's own lookups.
// The settings are left in place for the next input to replace (see SilenceWritersOnce).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "every_function.h"
#include "fuzz_files.h"
#include "qo/qo.h"

namespace {

enum Record : size_t {
  kStringTable,     // strings/<language>/Quorvane.plist
  kProcessorTable,  // strings/<language>/Processors.plist
  kEnglishTable,    // strings/en/Quorvane.plist (the development language)
  kMachineTypes,    // resources/HxMachineTypes.plist
  kLanguageFolder,  // <language>
  kPreferred,       // the preferred languages ("de-CH,fr")
  kLocale,          // the number locale ("de_DE")
  kRecordCount
};

constexpr char kIdentifier[] = "org.quorvane.Quorvane";
constexpr char kMachine[] =
    R"({"kernel": {"6.2": "TivForge10,1", "6.14": 100000000, "6.24": 17179869184,
        "hw.cpufrequency": 2660000000, "hw.packages": 2, "machdep.cpu.core_count": 8},
        "host_physical_cpus": 2,
        "registry": {"IOService:/": {"IOPlatformSerialNumber": "QX4HT7MK2PLV"},
                     "IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107"}}},
        "device_facts": {"HWModelStr": "K418bZX"}})";

// A folder name made of the record: tag characters only, never a path step; "en" otherwise.
std::string LanguageFolderOf(const std::optional<std::string>& record) {
  std::string folder;
  for (char c : record.value_or("")) {
    const bool tag_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '@' || c == '.';
    if (tag_char && folder.size() < 40) folder += c;
  }
  if (folder.find_first_not_of('.') == std::string::npos) return "en";
  return folder;
}

void LookUp(QoBundleRef bundle) {
  QoStringRef fallback = QoStringMakeConstant("fallback");
  for (const char* key : {"MHzFormat", "GHzFormat", "DecimalGB", "TivForge", "UnknownCPUKind"}) {
    QoRelease(QoBundleCopyLocalizedString(bundle, QoStringMakeConstant(key), fallback, nullptr));
  }
  QoRelease(QoBundleCopyLocalizedString(bundle, QoStringMakeConstant("Quad-Core"), fallback,
                                        QoStringMakeConstant("Processors")));
  QoRelease(QoBundleCopyChosenLanguage(bundle));
  QoRelease(QoBundleCopyResourceLocation(bundle, QoStringMakeConstant("HxMachineTypes"),
                                         QoStringMakeConstant("plist")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qvn_fuzz::ScratchDirectory scratch("bundle");
  static const bool machine_loaded = [] {
    char error[256];
    return QoSetupUseMachineProfileText(kMachine, sizeof kMachine - 1, error, sizeof error);
  }();
  if (!machine_loaded) __builtin_trap();
  // The platform keeps what it read of a bundle directory for the life of the process, so each
  // input is a bundle at a path of its own; the files are removed once the input is done.
  static uint64_t inputs = 0;
  const std::filesystem::path bundle = scratch.path() / std::to_string(inputs++);
  const auto records = qvn_fuzz::SplitRecords(data, size, kRecordCount);
  const std::filesystem::path strings = bundle / "strings";
  const std::filesystem::path language = strings / LanguageFolderOf(records[kLanguageFolder]);
  qvn_fuzz::PutFile(strings / "en" / "Quorvane.plist", records[kEnglishTable]);
  qvn_fuzz::PutFile(language / "Quorvane.plist", records[kStringTable]);
  qvn_fuzz::PutFile(language / "Processors.plist", records[kProcessorTable]);
  qvn_fuzz::PutFile(bundle / "resources" / "HxMachineTypes.plist", records[kMachineTypes]);
  std::filesystem::create_directories(strings);

  qvn_fuzz::SilenceWritersOnce();
  const std::string preferred = qvn_fuzz::UpToZero(records[kPreferred].value_or("en"));
  const std::string locale = qvn_fuzz::UpToZero(records[kLocale].value_or("en_US"));
  QoSetupSetPreferredLanguages(preferred.c_str());
  QoSetupSetCurrentLocale(locale.c_str());
  QoSetupRegisterBundle(kIdentifier, bundle.c_str());
  qvn_fuzz::CallEveryFunction();
  QoStringRef identifier = QoStringMakeConstant(kIdentifier);
  LookUp(QoBundleGetWithIdentifier(identifier));
  std::error_code error;
  std::filesystem::remove_all(bundle, error);
  return 0;
}
