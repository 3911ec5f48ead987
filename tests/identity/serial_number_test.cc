// SPDX-License-Identifier: MIT
// The serial number, its display form, and the configuration codes cut from it.
#include <gtest/gtest.h>

#include "identity/machine.h"
#include "quorvane.h"

namespace {

using identity_test::json;
using identity_test::Use;
using qvn_test::Take;

json MachineWithSerial(const json& serial) {
  return json{{"registry", {{"IOService:/", {{"IOPlatformSerialNumber", serial}}}}}};
}

TEST(SerialNumber, StringPropertyIsReturnedUnchanged) {
  qvn_test::UseShippedBundle();
  Use(MachineWithSerial("QX4HT7MK2PLV"));
  EXPECT_EQ(Take(QVN_CopyIOPlatformSerialNumberString()), "QX4HT7MK2PLV");
  EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), "QX4HT7MK2PLV");
  qvn_test::UseNoBundle();
  EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), "QX4HT7MK2PLV");
}

TEST(SerialNumber, MissingSerialGivesTheLocalizedNotFoundText) {
  qvn_test::CapturedLines lines;
  const json machines[] = {json::object(), json{{"registry", {{"IOService:/", json::object()}}}}};
  for (const json& machine : machines) {
    Use(machine);
    qvn_test::UseShippedBundle();
    QoSetupSetPreferredLanguages("de");
    EXPECT_EQ(Take(QVN_CopyIOPlatformSerialNumberString()), "<null>");
    EXPECT_EQ(Take(QVN_CopyMachineConfigurationCode()), "<null>");
    EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), "Nicht gefunden");
    qvn_test::UseNoBundle();
    EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), "NotFound");
  }
  EXPECT_TRUE(lines.lines().empty());
}

// The display form finds the bundle by its identifier alone: a fallback-only bundle is not
// consulted.
TEST(SerialNumber, NotFoundTextIgnoresTheFallbackBundle) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"NoSerialNumberFound", "No Serial"}});
  bundle.UseAsFallbackOnly();
  QoSetupSetPreferredLanguages("en");
  Use(json::object());
  qvn_test::PoolScope pool;
  EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), "NotFound");
  bundle.Register();
  EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), "No Serial");
}

TEST(SerialNumber, NonStringSerialIsReportedOnEveryRead) {
  qvn_test::UseShippedBundle();
  QoSetupSetPreferredLanguages("fr");
  const json values[] = {identity_test::Strings({"QX4HT7MK2PLV"}), json(42), json(true)};
  for (const json& value : values) {
    json machine = MachineWithSerial(value);
    machine["device_facts"] = {{"marketing-name", "Tiv Forge (Late 2013)"}};
    Use(machine);
    qvn_test::CapturedLines lines;
    EXPECT_EQ(Take(QVN_CopyIOPlatformSerialNumberString()), "<null>");
    EXPECT_EQ(Take(QVN_CopyMachineConfigurationCode()), "<null>");
    EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), "Introuvable");
    const std::string line = "Value for \"serial-number\" property is not a QoData.";
    EXPECT_EQ(lines.of(kQoWriterStdoutLine), (std::vector<std::string>{line, line, line}))
        << value.dump();
    EXPECT_EQ(lines.lines().size(), 3u);
  }
}

struct CodeCase {
  const char* serial;
  const char* expected;
};

TEST(ConfigurationCode, CutFromSerialsOfTwelveAndElevenCharacters) {
  qvn_test::UseNoBundle();  // no table is needed for these lengths
  const CodeCase cases[] = {
      {"QX4HT7MK2PLV", "2PLV"},     // 12: the last four
      {"C07ZR4KTJ9Q", "J9Q"},       // 11: the last three
      {"C07ZR4KTJ", "<null>"},      // 9
      {"QX4HT7MK2PLVX", "<null>"},  // 13
      {"", "<null>"},
      {"ÄÖÜ4HT7MK2ß€", "K2ß€"},  // counted in characters, not bytes
      // Counted in UTF-16 units: a character outside the BMP counts twice.
      {"😀ABCDEFGHIJ", "GHIJ"},  // 11 code points, 12 units
      {"😀😀ABCDEFG", "EFG"},     // 9 code points, 11 units
      {"ABCDEFGHI😀", "I😀"},     // 10 code points, 11 units: cut, not looked up
  };
  for (const CodeCase& c : cases) {
    json machine = MachineWithSerial(c.serial);
    machine["device_facts"] = {{"marketing-name", "Tiv Forge (Late 2013)"}};
    Use(machine);
    EXPECT_EQ(Take(QVN_CopyMachineConfigurationCode()), c.expected) << c.serial;
  }
}

}  // namespace
