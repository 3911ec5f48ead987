// SPDX-License-Identifier: MIT
// Memory as an ordinary user sees it, from udev's database on fake roots: devices typed as
// flash, ROM or other non-volatile memory are not system memory (udev gives no array use per
// device), and "Reserved" or out-of-range types are no type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_answers.h"
#include "host/host_fixture.h"
#include "host/smbios_builder.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using host_test::Data;
using host_test::FakeRoot;
using host_test::Kernel;
using host_test::Property;
using host_test::Texts;

// Turns small lists of memory devices into udev database text and checks the memory size, module
// types and slot names answered from it. Each case goes through UdevData into a file of its own
// FakeRoot, and root.Use() has to come after that write and before the questions. Answers are
// compared as text, so a number and a failure such as "errno 2" are checked in the same way. The
// chosen host outlives each turn of the loop and is reset once at the end.
struct UdevDevice {
  const char* size;  // bytes
  const char* type;
  const char* locator;
};

// A device's index is part of its keys, so the second device of a case writes MEMORY_DEVICE_1_SIZE
// and so on. Speed and form factor are the same for all devices, as no expectation here looks at
// them.
std::string UdevData(const std::vector<UdevDevice>& devices) {
  std::string text = "E:ID_VENDOR=Halvern\n";
  for (size_t i = 0; i < devices.size(); ++i) {
    const std::string prefix = "E:MEMORY_DEVICE_" + std::to_string(i) + "_";
    // Presence follows from the size text: exactly "0" makes an empty slot with PRESENT=0 and
    // SIZE=0, anything else counts as fitted.
    text += prefix + "PRESENT=" + (std::string(devices[i].size) == "0" ? "0" : "1") + "\n";
    text += prefix + "SIZE=" + devices[i].size + "\n";
    text += prefix + "SPEED_MTS=3200\n";
    text += prefix + "TYPE=" + devices[i].type + "\n";
    text += prefix + "FORM_FACTOR=SODIMM\n";
    text += prefix + "LOCATOR=" + devices[i].locator + "\n";
  }
  return text;
}

constexpr const char* k8G = "8589934592";
constexpr const char* k16M = "16777216";

struct UdevCase {
  const char* what;
  std::vector<UdevDevice> devices;
  const char* memory_size;  // kernel 6.24, as text; "errno 2" where only meminfo would give it
  // While one module has a type, untyped ones hold their place as empty text, as in {"", "DDR4"};
  // when none has, the list is left empty.
  std::vector<std::string> types;  // dimm-types; empty: the property is absent
  // An empty list here means the slot names are not checked, not that none are expected.
  std::vector<std::string> slots;  // slot names after the four zero bytes
};

TEST(HostUdevMemory, TypesTellSystemMemoryFromFlashAndNoType) {
  // Sizes tell whether a device was counted: 8589934592 beside a flash device of 16777216 must
  // stay 8589934592, not become 8606711808.
  const UdevCase cases[] = {
      {"two DDR4 modules",
       {{k8G, "DDR4", "DIMM A"}, {k8G, "DDR4", "DIMM B"}},
       "17179869184",
       {"DDR4", "DDR4"},
       {"DIMM A", "DIMM B"}},
      {"a flash device beside the module",
       {{k8G, "DDR4", "DIMM A"}, {k16M, "Flash", "SYSTEM ROM"}},
       "8589934592",
       {"DDR4"},
       {"DIMM A"}},
      {"ROM, EEPROM and other non-volatile memory",
       {{k16M, "ROM", "BIOS"},
        {k8G, "DDR5", "DIMM A"},
        {k16M, "EEPROM", "NVRAM"},
        {k16M, "Logical non-volatile device", "NVDIMM"}},
       "8589934592",
       {"DDR5"},
       {"DIMM A"}},
      {"flash written in capitals",
       {{k8G, "LPDDR4", "Onboard"}, {k16M, "FLASH", "SPI"}},
       "8589934592",
       {"LPDDR4"},
       {"Onboard"}},
      {"Reserved is no type",
       {{k8G, "Reserved", "DIMM A"}, {k8G, "DDR4", "DIMM B"}},
       "17179869184",
       {"", "DDR4"},
       {"DIMM A", "DIMM B"}},
      {"out-of-range types are no type",
       {{k8G, "0x3F", "DIMM A"}, {k8G, "0x40", "DIMM B"}},
       "17179869184",
       {},
       {"DIMM A", "DIMM B"}},
      {"Unknown and Other are no type",
       {{k8G, "Unknown", "DIMM A"}, {k8G, "Other", "DIMM B"}},
       "17179869184",
       {},
       {"DIMM A", "DIMM B"}},
      {"an empty slot keeps its name",
       {{k8G, "DDR3", "DIMM A"}, {"0", "Unknown", "DIMM B"}},
       "8589934592",
       {"DDR3", ""},
       {"DIMM A", "DIMM B"}},
      {"only flash: no modules", {{k16M, "Flash", "SYSTEM ROM"}}, "errno 2", {}, {}},
  };
  for (const UdevCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRoot root;
    root.Write("run/udev/data/+dmi:id", UdevData(c.devices));
    root.Use();
    EXPECT_EQ(Kernel("6.24", 8), c.memory_size);
    const std::string types = Property("IODeviceTree:/memory", "dimm-types");
    if (c.types.empty()) {
      EXPECT_EQ(types, "none");
    } else {
      EXPECT_EQ(types, Data(Texts(c.types)));
    }
    if (!c.slots.empty()) {
      // The four zero bytes need the counted constructor, since a literal of zeros would end at
      // its first one. "DIMM A" and "DIMM B" then add 7 bytes each with their closing zero, 18
      // bytes in all.
      EXPECT_EQ(Property("IODeviceTree:/memory", "slot-names"), Data(std::string(4, '\0') + [&] {
                  std::string texts;
                  for (const std::string& slot : c.slots) texts += slot + '\0';
                  return texts;
                }()));
    }
  }
  QoSetupUseHostMachine(nullptr);
}

// udev writes the record from the firmware's tables when the system starts: like them it is read
// once for a host machine, and again for the next one.
TEST(HostUdevMemory, TheRecordIsReadOnceForAHostMachine) {
  FakeRoot root;
  root.Write("run/udev/data/+dmi:id", UdevData({{k8G, "DDR4", "DIMM A"}}));
  root.Use();
  EXPECT_EQ(Kernel("6.24", 8), "8589934592");
  root.Write("run/udev/data/+dmi:id", UdevData({{k8G, "DDR4", "DIMM A"}, {k8G, "DDR4", "DIMM B"}}));
  EXPECT_EQ(Kernel("6.24", 8), "8589934592");
  root.Use();
  EXPECT_EQ(Kernel("6.24", 8), "17179869184");
  QoSetupUseHostMachine(nullptr);
}

}  // namespace
