// SPDX-License-Identifier: MIT
// Below a root other than "/", every lookup stays inside the root, as inside a chroot: a link
// that points at an absolute path or climbs with ".." reaches the image's own file of that
// name, never the file of the computer doing the reading.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/file.h"
#include "common/file_tree.h"
#include "host/host_fixture.h"
#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/sources/host_files.h"
#include "quorvane.h"

namespace {

namespace fs = std::filesystem;

// A root holding the image's own "etc/secret", a file of the same name outside it (the
// inspecting computer's), and links of every shape below sys/class/dmi/id.
class EscapingLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("etc/secret", "image\n");
    outside_ = (outside_dir_.path() / "etc").string();
    fs::create_directories(outside_);
    std::ofstream(outside_ + "/secret") << "reader\n";
    fs::create_directories(root_.path() / "sys/class/dmi/id");
  }
  void Link(const std::string& target, const std::string& relative) const {
    fs::path link = root_.path() / relative;
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
  }
  // The path of the outside file, written to climb out of the root with "..".
  std::string Climbing() const {
    std::string up;
    for (int level = 0; level < 12; ++level) up += "../";
    return up + outside_.substr(1) + "/secret";
  }

  host_test::FakeRoot root_;
  qvn_test::ScratchDirectory outside_dir_;
  std::string outside_;
};

struct LinkCase {
  const char* name;
  std::string target;  // "@outside" for the outside file's absolute path, "@climb" for ".."
  std::optional<std::string> read;  // what reading the link gives; nullopt: unreadable
};

const LinkCase kLinkCases[] = {
    {"AbsoluteToTheImagesFile", "/etc/secret", "image\n"},
    {"AbsoluteToTheReadersFile", "@outside", std::nullopt},
    {"ClimbingOutStopsAtTheRoot", "@climb", std::nullopt},
    {"ClimbingToTheImagesFile", "../../../../../../../../etc/secret", "image\n"},
    {"RelativeInside", "../../../../etc/secret", "image\n"},
    {"ThroughADirectoryLink", "/imgetc/secret", "image\n"},
    {"ToItself", "product_serial", std::nullopt},
    {"Dangling", "/nowhere", std::nullopt},
};

class ConfinedLink : public EscapingLinks, public ::testing::WithParamInterface<LinkCase> {
 protected:
  std::string Target() const {
    const std::string& target = GetParam().target;
    if (target == "@outside") return outside_ + "/secret";
    if (target == "@climb") return Climbing();
    return target;
  }
};

TEST_P(ConfinedLink, HostReaderReadsInsideTheRoot) {
  Link("/etc", "imgetc");
  Link(Target(), "sys/class/dmi/id/product_serial");
  qo::machine::HostFiles files(root_.path().string(), qo::machine::HostFirmwareFiles());
  EXPECT_EQ(files.Read("sys/class/dmi/id/product_serial", kQoFileSysfsValue), GetParam().read);
  EXPECT_EQ(files.FirmwareText("sys/class/dmi/id/product_serial"), GetParam().read);
  EXPECT_TRUE(files.Exists("sys/class/dmi/id/product_serial")) << "the link itself is there";
}

TEST_P(ConfinedLink, WalkWithoutTheKernelGivesTheSame) {
  Link("/etc", "imgetc");
  Link(Target(), "sys/class/dmi/id/product_serial");
  qo::common::FileHandle root(::open(root_.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(root.IsOpen());
  qo::common::FileHandle file =
      qo::common::OpenInRootByWalk(root.fd(), "sys/class/dmi/id/product_serial", O_RDONLY, nullptr);
  std::optional<std::string> read =
      file.IsOpen() ? qo::common::ReadToEnd(file, 4096) : std::nullopt;
  EXPECT_EQ(read, GetParam().read);
}

// A rename anywhere in the system while a lookup climbs a ".." makes the kernel refuse the
// confined lookup for that moment (EAGAIN), as sysfs' device links climb: the file is still
// read, never reported missing because another program renamed something meanwhile.
TEST(ConfinedLookup, ALinkThatClimbsIsReadWhileOthersRename) {
  host_test::FakeRoot root;
  root.Write("sys/devices/pci0000:00/0000:00:02.0/vendor", "0x1f4a\n");
  fs::create_directories(root.path() / "sys/bus/pci/devices");
  fs::create_symlink("../../../devices/pci0000:00/0000:00:02.0",
                     root.path() / "sys/bus/pci/devices/0000:00:02.0");
  qvn_test::ScratchDirectory elsewhere;
  std::atomic<bool> renaming{true};
  std::thread renamer([&] {
    const fs::path a = elsewhere.path() / "a", b = elsewhere.path() / "b";
    std::ofstream(a) << "x";
    while (renaming.load()) {
      std::error_code ignored;
      fs::rename(a, b, ignored);
      fs::rename(b, a, ignored);
    }
  });
  const qo::common::FileTree tree(root.path().string());
  int unreadable = 0;
  for (int read = 0; read < 20000; ++read) {
    if (!tree.Open("sys/bus/pci/devices/0000:00:02.0/vendor", O_RDONLY).IsOpen()) ++unreadable;
  }
  renaming = false;
  renamer.join();
  EXPECT_EQ(unreadable, 0);
}

INSTANTIATE_TEST_SUITE_P(EachLink, ConfinedLink, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EscapingLinks, ListingAndDirectoryLinksStayInside) {
  root_.Write("sys/devices/system/cpu/cpu0/online", "1\n");
  Link("/sys/devices/system/cpu", "sys/cpus");
  Link(outside_dir_.path().string(), "sys/away");
  qo::machine::HostFiles files(root_.path().string(), qo::machine::HostFirmwareFiles());
  EXPECT_EQ(files.List("sys/cpus"), std::vector<std::string>{"cpu0"});
  EXPECT_TRUE(files.List("sys/away").empty());
  EXPECT_EQ(qo::common::ListDirectory(qo::common::FileTree(root_.path().string()), "sys", true),
            (std::vector<std::string>{"class", "cpus", "devices"}));
}

TEST_F(EscapingLinks, WalkFollowsLinksAtMostFortyTimes) {
  for (int step = 0; step < 45; ++step) {
    Link("l" + std::to_string(step + 1), "l" + std::to_string(step));
  }
  root_.Write("l45", "end\n");
  qo::common::FileHandle root(::open(root_.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  int error = 0;
  EXPECT_FALSE(qo::common::OpenInRootByWalk(root.fd(), "l0", O_RDONLY, &error).IsOpen());
  EXPECT_EQ(error, ELOOP);
  EXPECT_TRUE(qo::common::OpenInRootByWalk(root.fd(), "l10", O_RDONLY, &error).IsOpen());
}

TEST_F(EscapingLinks, TheMachinesAnswersComeFromTheImage) {
  Link("/etc/secret", "sys/class/dmi/id/product_serial");
  Link(outside_ + "/secret", "etc/machine-id");
  root_.Use();
  std::string serial = qvn_test::Take(QVN_CopyIOPlatformSerialNumberString());
  EXPECT_NE(serial.find("image"), std::string::npos) << serial;
  EXPECT_EQ(serial.find("reader"), std::string::npos) << serial;
  QoSetupUseHostMachine(nullptr);
}

}  // namespace
