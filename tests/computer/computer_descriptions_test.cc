// SPDX-License-Identifier: MIT
// The four descriptions of the rest of the computer, from machine profiles: the order, the
// joining and the fallbacks; and the shipped sample machines, which state none of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using qvn_test::Take;

// Bundle, language, locale and machine are set by free functions and not held in an object, so
// they outlast a test. SetUp fixes the first three; the machine is left to the test, which loads
// its own profile.
class ComputerDescriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    qvn_test::UseShippedBundle();
    QoSetupSetPreferredLanguages("en");
    QoSetupSetCurrentLocale("en_US");
  }
  // Goes back to the real computer, so that a profile does not leak into the next test.
  void TearDown() override { QoSetupUseHostMachine("/"); }
};

TEST_F(ComputerDescriptions, SampleMachinesStateNoneOfIt) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QVN_TEST_SOURCE_DIR) + "/profiles")) {
    // Other files may lie beside the profiles; loading one as a profile would fail the assertion
    // below.
    if (entry.path().extension() != ".json") continue;
    // Starts as an empty string, so printing it is well defined even if the call fails without
    // writing a message.
    char error[512] = {0};
    ASSERT_TRUE(QoSetupUseMachineProfileFile(entry.path().c_str(), error, sizeof error)) << error;
    EXPECT_EQ(QVN_CopyGraphicsDescription(), nullptr) << entry.path();
    EXPECT_EQ(QVN_CopyStorageDescription(), nullptr) << entry.path();
    EXPECT_EQ(QVN_CopyFirmwareDescription(), nullptr) << entry.path();
    // Virtualization differs from the three above: with nothing stated it gives an empty string,
    // not null. `Take` shows a null as "<null>", so the two cannot be confused.
    EXPECT_EQ(Take(QVN_CopyVirtualizationDescription()), "") << entry.path();
  }
}

// Makes a profile with one graphics entry and returns its description. `properties` goes between
// the entry's braces, so it must be a list of JSON members without braces of its own. The profile
// stays in use after the call.
std::string Graphics(const std::string& properties) {
  qvn_test::UseProfile(R"({"registry": {"IODeviceTree:/graphics": {)" + properties + "}}}");
  return Take(QVN_CopyGraphicsDescription());
}

// Sorted by kind, with the given order kept inside a kind: A, B, C, D as integrated, discrete,
// integrated, discrete becomes B, D, A, C. The names and kinds are parallel lists matched by
// position. An id is four bytes shown as two halves, 1f4a3e92 as 1f4a:3e92, so three bytes make no
// record.
TEST_F(ComputerDescriptions, GraphicsDiscreteFirstJoinedAsAList) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("gpu-names": {"strings": ["Tivra 620"]}, "gpu-kinds": {"strings": ["integrated"]})",
       "Tivra 620"},
      {R"("gpu-names": {"strings": ["Tivra 620", "Vireo 40"]},
          "gpu-kinds": {"strings": ["integrated", "discrete"]})",
       "Vireo 40 and Tivra 620"},
      {R"("gpu-names": {"strings": ["A", "B", "C", "D"]},
          "gpu-kinds": {"strings": ["integrated", "discrete", "integrated", "discrete"]})",
       "B, D, A, and C"},
      // A management controller's VGA after the processor's graphics; an unknown kind counts
      // as integrated.
      {R"("gpu-names": {"strings": ["BMC VGA", "Tivra 620", "Vireo 40", "Other"]},
          "gpu-kinds": {"strings": ["onboard", "integrated", "discrete", "tivkind"]})",
       "Vireo 40, Tivra 620, Other, and BMC VGA"},
      // Unnamed: the ids; without kinds, in the order given.
      {R"("gpu-ids": {"hex": "1f4a3e92 1e2b1c8d"}, "gpu-names": {"strings": ["", "Vireo 40"]})",
       "1f4a:3e92 and Vireo 40"},
      {R"("gpu-ids": {"hex": "1f4a3e92"})", "1f4a:3e92"},
      {R"("gpu-names": {"hex": "ff00"})", "<null>"},  // not UTF-8
      {R"("gpu-names": "Tivra 620")", "<null>"},      // not a list
      {R"("gpu-ids": {"hex": "1f4a3e"})", "<null>"},  // shorter than one record
  };
  for (const auto& [properties, expected] : cases)
    EXPECT_EQ(Graphics(properties), expected) << properties;
}

// A size is eight bytes, highest first, and is shown in powers of 1000 with at most two decimals:
// 0x773C256000 is 512110190592 bytes, or 512.11 GB, and 0xE8E0DB5000 is 1000204881920, which
// rounds to 1 TB. Sizes decide which disks exist; kinds alone give null.
TEST_F(ComputerDescriptions, StorageSolidStateFirstInDecimalSizes) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("disk-sizes": {"hex": "000000773C256000"}, "disk-kinds": {"strings": ["SSD"]})",
       "512.11 GB SSD"},
      {R"("disk-sizes": {"hex": "000001D1C1116000 000000E8E0DB5000"},
          "disk-kinds": {"strings": ["HDD", "SSD"]})",
       "1 TB SSD + 2 TB HDD"},
      // A hypervisor's disk says so; solid-state disks still first.
      {R"("disk-sizes": {"hex": "000000E8E0DB5000 000000773C256000"},
          "disk-kinds": {"strings": ["virtual", "SSD"]})",
       "512.11 GB SSD + 1 TB Virtual Disk"},
      // A kind not known, or none: the size alone; an empty disk is left out.
      {R"("disk-sizes": {"hex": "000000E8E0DB5000 0000000000000000 000001D1C1116000"},
          "disk-kinds": {"strings": ["Tape"]})",
       "1 TB + 2 TB"},
      // Kinds are matched as they are written; a list that is not UTF-8, or not a list, states
      // none, and the sizes keep their order.
      {R"("disk-sizes": {"hex": "000001D1C1116000 000000E8E0DB5000"},
          "disk-kinds": {"strings": ["ssd", "SSD "]})",
       "2 TB + 1 TB"},
      {R"("disk-sizes": {"hex": "000001D1C1116000 000000E8E0DB5000"},
          "disk-kinds": {"hex": "48444400ff00"})",
       "2 TB + 1 TB"},
      {R"("disk-sizes": {"hex": "000001D1C1116000 000000E8E0DB5000"}, "disk-kinds": "SSD")",
       "2 TB + 1 TB"},
      // More disks than kinds: the rest have their size alone.
      {R"("disk-sizes": {"hex": "000001D1C1116000 000000E8E0DB5000"},
          "disk-kinds": {"strings": ["HDD"]})",
       "2 TB HDD + 1 TB"},
      {R"("disk-kinds": {"strings": ["SSD"]})", "<null>"},
  };
  for (const auto& [properties, expected] : cases) {
    qvn_test::UseProfile(R"({"registry": {"IODeviceTree:/storage": {)" + properties + "}}}");
    EXPECT_EQ(Take(QVN_CopyStorageDescription()), expected) << properties;
  }
}

// The date stands in parentheses after a vendor or version, and bare when it is all there is. An
// empty vendor and a version that is a number both count as not stated, which leaves nothing and
// gives null.
TEST_F(ComputerDescriptions, FirmwareWithWhatIsStated) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("firmware-vendor": "Halvern", "firmware-version": "1.24.0", "firmware-date": "2023-05-12")",
       "Halvern 1.24.0 (2023-05-12)"},
      {R"("firmware-vendor": "Halvern")", "Halvern"},
      {R"("firmware-version": "1.24.0", "firmware-date": "2023-05-12")", "1.24.0 (2023-05-12)"},
      {R"("firmware-date": "2023-05-12")", "2023-05-12"},
      {R"("firmware-vendor": "", "firmware-version": 7)", "<null>"},
  };
  for (const auto& [properties, expected] : cases) {
    qvn_test::UseProfile(R"({"registry": {"IODeviceTree:/efi": {)" + properties + "}}}");
    EXPECT_EQ(Take(QVN_CopyFirmwareDescription()), expected) << properties;
  }
}

TEST_F(ComputerDescriptions, VirtualizationAndTheModelOfAVirtualMachine) {
  struct Case {
    // `service` and `kernel` are JSON members for the `IOService:/` entry and the `kernel` object;
    // an empty string leaves a valid empty object.
    std::string service;
    std::string kernel;
    const char* virtualization;
    const char* model;
  };
  // Known ids get a product name, kvm becoming KVM and microsoft Hyper-V, while one that is not
  // known is shown as written. A container alone does not name the model, so the "lxc" case stays
  // "Unknown".
  const Case cases[] = {
      {R"("hypervisor": "kvm")", "", "KVM Virtual Machine", "KVM Virtual Machine"},
      {R"("hypervisor": "microsoft")", "", "Hyper-V Virtual Machine", "Hyper-V Virtual Machine"},
      {R"("hypervisor": "tivvisor")", "", "tivvisor Virtual Machine", "tivvisor Virtual Machine"},
      // A container inside a virtual machine: both, the container first.
      {R"("hypervisor": "kvm", "container": "docker")", "", "Docker Container on KVM",
       "KVM Virtual Machine"},
      {R"("container": "lxc")", "", "LXC Container", "Unknown"},
      // A machine with a model of its own keeps it.
      {R"("hypervisor": "kvm")", R"("6.2": "TivForge9,1")", "KVM Virtual Machine", "Tiv Forge"},
      {"", "", "", "Unknown"},
  };
  for (const Case& test : cases) {
    qvn_test::UseProfile(R"({"kernel": {)" + test.kernel + R"(}, "registry": {"IOService:/": {)" +
                         test.service + "}}}");
    EXPECT_EQ(Take(QVN_CopyVirtualizationDescription()), test.virtualization) << test.service;
    // With `false`, a machine without a model of its own is named after its hypervisor.
    EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), test.model) << test.service;
    // With `true`, the hypervisor does not stand in for the model, so the answer is "Unknown" for
    // the same profiles. The case that states a model is left out, as it has a real name.
    if (test.kernel.empty()) {
      EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), "Unknown");
    }
  }
}

TEST_F(ComputerDescriptions, EveryShippedLanguageJoinsAndNames) {
  qvn_test::UseProfile(R"({"registry": {
      "IODeviceTree:/graphics": {"gpu-names": {"strings": ["A", "B", "C"]}},
      "IODeviceTree:/storage": {"disk-sizes": {"hex": "000000E8E0DB5000 000001D1C1116000"},
                                "disk-kinds": {"strings": ["SSD", "HDD"]}},
      "IOService:/": {"hypervisor": "kvm"}}})");
  // The directories under `strings` are named for their languages, so a newly shipped language is
  // tested without a change here.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QVN_TEST_BUNDLE_DIR) + "/strings")) {
    const std::string language = entry.path().filename().string();
    QoSetupSetPreferredLanguages(language.c_str());
    const std::string graphics = Take(QVN_CopyGraphicsDescription());
    // The word for "and" and the separators vary by language, so the test asks for the names and
    // their order, not for a full sentence.
    EXPECT_NE(graphics.find('A'), std::string::npos) << language << ": " << graphics;
    EXPECT_NE(graphics.find('C'), std::string::npos) << language << ": " << graphics;
    EXPECT_LT(graphics.find('A'), graphics.find('C')) << language;
    const std::string storage = Take(QVN_CopyStorageDescription());
    EXPECT_NE(storage.find("SSD"), std::string::npos) << language << ": " << storage;
    EXPECT_NE(storage.find(" + "), std::string::npos) << language << ": " << storage;
    const std::string machine = Take(QVN_CopyVirtualizationDescription());
    EXPECT_NE(machine.find("KVM"), std::string::npos) << language << ": " << machine;
    // An English result here would mean the language has no text of its own for a virtual machine
    // and fell back.
    if (language != "en") {
      EXPECT_NE(machine, "KVM Virtual Machine") << language;
    }
  }
  // The loop leaves the language of the last directory in force, in whatever order the file system
  // listed them.
  QoSetupSetPreferredLanguages("en");
}

}  // namespace
