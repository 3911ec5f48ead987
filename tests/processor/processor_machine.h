// SPDX-License-Identifier: MIT
// Machine profiles for the processor tests, written from a few facts.
#ifndef QVN_TESTS_PROCESSOR_PROCESSOR_MACHINE_H
#define QVN_TESTS_PROCESSOR_PROCESSOR_MACHINE_H

#include <map>
#include <string>

#include "qo/qo.h"
#include "support/profile_builder.h"

namespace qvn_test {

struct ProcessorMachine {
  // The JSON value of the "cpu-type" property; empty: no such property anywhere.
  std::string cpuType = R"({"hex": "0107"})";
  // The registry entry that carries it.
  std::string cpuEntry = "IODeviceTree:/cpus/cpu0";
  // Kernel variables: name to JSON value. A missing name cannot be read.
  std::map<std::string, std::string> kernel = {{"machdep.cpu.core_count", "4"}};
  // The host basic information's physical-processor count as a JSON value; empty: the call fails.
  std::string hostPhysicalCPUs;

  std::string Json() const {
    Profile profile;
    profile.Member("kernel", qvn_test::Json::object());
    for (const auto& [name, value] : kernel) profile.Kernel(name, JsonText(value));
    if (!hostPhysicalCPUs.empty()) profile.Member("host_physical_cpus", JsonText(hostPhysicalCPUs));
    if (!cpuType.empty()) profile.Property(cpuEntry, "cpu-type", JsonText(cpuType));
    return profile.Text();
  }
};

// English tables and a locale with a decimal point, whatever the test machine's environment.
inline void UseEnglishTextsAndNumbers() {
  QoSetupSetPreferredLanguages("en");
  QoSetupSetCurrentLocale("en_US");
}

}  // namespace qvn_test

#endif
