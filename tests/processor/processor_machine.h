// SPDX-License-Identifier: MIT
// Machine profiles for the processor tests, written from a few facts.
#ifndef QVN_TESTS_PROCESSOR_PROCESSOR_MACHINE_H
#define QVN_TESTS_PROCESSOR_PROCESSOR_MACHINE_H

#include <map>
#include <string>

#include "qo/qo.h"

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
    std::string json = "{\"kernel\": {";
    const char* separator = "";
    for (const auto& [name, value] : kernel) {
      json += separator + ("\"" + name + "\": " + value);
      separator = ", ";
    }
    json += "}";
    if (!hostPhysicalCPUs.empty()) json += ", \"host_physical_cpus\": " + hostPhysicalCPUs;
    if (!cpuType.empty()) {
      json += ", \"registry\": {\"" + cpuEntry + "\": {\"cpu-type\": " + cpuType + "}}";
    }
    return json + "}";
  }
};

// English tables and a locale with a decimal point, whatever the test machine's environment.
inline void UseEnglishTextsAndNumbers() {
  QoSetupSetPreferredLanguages("en");
  QoSetupSetCurrentLocale("en_US");
}

}  // namespace qvn_test

#endif
