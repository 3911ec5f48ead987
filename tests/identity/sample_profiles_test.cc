// SPDX-License-Identifier: MIT
// The sample machines shipped in profiles/: each shows the identity facts it was made for.
#include <gtest/gtest.h>

#include <string>

#include "quorvane.h"
#include "support/fixtures.h"
#include "support/fresh_process.h"

namespace {

using qvn_test::Take;
using qvn_test::Text;

// Runs one table of machine profile files through the identity functions and compares each answer
// with the row's expected text. A single fresh process serves all rows: bundle and language are
// set once, then each pass of the loop loads its profile before asking anything, since the answers
// come from the machine in use.
struct ProfileCase {
  const char* file;
  const char* modelName;
  const char* modelIdentifier;
  const char* formattedSerial;
  // The last four characters of a twelve-character serial or the last three of an eleven-character
  // one; the ten-character F5KM2HXQ7D gives PBC7, which is not cut from it.
  const char* configCode;
  const char* board;
  const char* uuid;
  bool upgradable;
};

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void UseProfileFile(const std::string& file) {
  const std::string path = std::string(QVN_TEST_SOURCE_DIR) + "/profiles/" + file;
  char error[512] = {0};
  ASSERT_TRUE(QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error)) << error;
}

TEST(SampleProfiles, ShowTheirIdentity) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::UseShippedBundle();
    // The text for a missing serial is localized, so the pilot row's "NotFound" depends on this
    // language.
    QoSetupSetPreferredLanguages("en");
    const ProfileCase cases[] = {
        {"tiv-forge-tower.json", "Tiv Forge", "TivForge9,1", "QX4HT7MK2PLV", "2PLV",
         "Tiv-4B5C2A9E81F07D36", "6E1B2A0C-93D4-4F57-A2C8-1D0B7E3F9A41", true},
        {"tiv-forge-rack.json", "Tiv Forge", "TivForge11,1", "C07ZR4KTJ9Q", "J9Q",
         "Tiv-9B03E6F1C28A4D75", "A7C3E915-2B0D-4E6F-8C14-5F9D0B2A7E63", true},
        {"tiv-slate-builtin.json", "Tiv Slate", "TivSlate7,2", "FVFXK2H3J1WL", "J1WL",
         "Tiv-E13F8A2D9C0B4657", "0D4F6A2B-7C19-4E38-B5A0-93E2C1F8D764", false},
        {"tiv-pilot.json", "Halvern Pilot System", "TivProto1,1", "NotFound", "<null>", "",
         "<null>", false},
        {"tiv-mini-override.json", "Tiv mini", "TivMini7,1", "C07NQ3LDG1HV", "G1HV",
         "Tiv-7A3E0C5B91D248F6", "5B8E0F3A-1C7D-4296-8E4B-F0A13D6C2957", false},
        {"tiv-forge-config-lookup.json", "Tiv Forge", "TivForge10,1", "F5KM2HXQ7D", "PBC7",
         "Tiv-3D7F19A0C4E25B86", "C41E7B09-3A5F-4D82-9E6C-2B8F0A1D5E37", false},
    };
    for (const ProfileCase& c : cases) {
      UseProfileFile(c.file);
      qvn_test::PoolScope pool;
      qvn_test::CapturedLines lines;  // keeps the pilot's UUID message and override lines quiet
      EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), c.modelName) << c.file;
      EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), c.modelIdentifier) << c.file;
      EXPECT_EQ(Take(QVN_CopyFormattedSerialNumber()), c.formattedSerial) << c.file;
      EXPECT_EQ(Take(QVN_CopyMachineConfigurationCode()), c.configCode) << c.file;
      // A Get result is not the caller's to release, so it is read with Text; Take gives up the
      // reference that a Copy function returned.
      EXPECT_EQ(Text(QVN_GetComputerUniqueIdentfier()), c.board) << c.file;
      EXPECT_EQ(Take(QVN_CopyHostUUID()), c.uuid) << c.file;
      EXPECT_EQ(QVN_PhysicalMemoryIsUpgradable() != 0, c.upgradable) << c.file;
    }
  });
}

}  // namespace
