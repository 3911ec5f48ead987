// SPDX-License-Identifier: MIT
// The record of where each host fact came from, on small fake roots: the source that gave the
// value, and every source tried before it with why it gave nothing (each reason at least once),
// the likely cause of an absent firmware source, and the UUID's two sources.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_fixture.h"
#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/host_machine.h"
#include "machine/host_linux/source_probe.h"
#include "qo/qo.h"
#include "quorvane.h"

namespace {

using Json = nlohmann::json;
using host_test::FakeRoot;

// Pairs a root with the list of firmware files the fact rows name, so that the agreement test at
// the end can read a file below any root through HostFiles itself.
struct HostFilesForRoot {
  explicit HostFilesForRoot(const std::string& root)
      : files(root, qo::machine::HostFirmwareFiles()) {}
  qo::machine::HostFiles files;
};

// The three cpuinfo texts differ in one respect each: this one has a model name and no hypervisor
// flag, the next lacks the model name line, and the third adds "hypervisor" to the flags.
constexpr const char* kCPUInfoX86 =
    "processor\t: 0\nvendor_id\t: GenuineTiv\ncpu family\t: 6\nmodel\t\t: 85\n"
    "model name\t: Tiv Xeon Gold 6130 CPU @ 2.10GHz\nflags\t\t: fpu sse2\n\n";
constexpr const char* kCPUInfoWithoutModelName =
    "processor\t: 0\nvendor_id\t: GenuineTiv\ncpu family\t: 6\nmodel\t\t: 85\n"
    "flags\t\t: fpu sse2\n\n";
constexpr const char* kCPUInfoUnderHypervisor =
    "processor\t: 0\nvendor_id\t: GenuineTiv\ncpu family\t: 6\nmodel\t\t: 85\n"
    "model name\t: Tiv Core i5-8250U CPU @ 1.60GHz\nflags\t\t: fpu sse2 hypervisor\n\n";
// Relative, with a slash at the end: it is joined to file names as a string and to root.path()
// with operator/, where a leading slash would make the result drop the fake root and name the real
// machine's file.
constexpr const char* kDmi = "sys/class/dmi/id/";

// Gives a null Json when there is no text, which callers catch with is_object() or which makes
// at() throw. The parsed record holds its own strings, so the text can be released before
// returning.
Json RecordOfMachineInUse() {
  QoStringRef text = QoMachineCopyFactSources();
  if (text == nullptr) return Json();
  Json record = Json::parse(QoStringGetUTF8(text));
  QoRelease(text);
  return record;
}

// Points the host machine at the root only while the record is copied. The returned Json does not
// depend on the root, so a caller may pass a short-lived one.
Json RecordOf(const FakeRoot& root) {
  root.Use();
  Json record = RecordOfMachineInUse();
  QoSetupUseHostMachine(nullptr);
  return record;
}

// The tried entry for `source` of `fact`; null when the fact did not try it.
Json Tried(const Json& record, const std::string& fact, const std::string& source) {
  // at() throws for a fact the record does not hold, so a misspelled fact key fails the test
  // instead of passing for a source that was not tried.
  for (const Json& tried : record.at("facts").at(fact).at("tried")) {
    if (tried.at("source") == source) return tried;
  }
  return Json();
}

// One row of the reason table: a root to build, the fact to look up in its record, and what the
// entry for one source must say.
struct ReasonCase {
  const char* name;
  // Fills an empty root. The makers return void because ASSERT_EQ, which the FIFO makers use,
  // compiles only in such a function.
  void (*make)(const FakeRoot&);
  const char* fact;
  const char* source;
  // nullptr: the source must not stand in the tried list at all.
  const char* reason;
  const char* cause;  // nullptr: none recorded
  const char* from;   // nullptr: the fact has no value
};

// Writes cpuinfo and nothing below sys/class/dmi/id, so the firmware sources are absent; with no
// sign of a hypervisor or container the expected cause is "no-firmware-tables".
void NoDmi(const FakeRoot& root) { root.Write("proc/cpuinfo", kCPUInfoX86); }
void VirtualMachineWithoutTables(const FakeRoot& root) {
  root.Write("proc/cpuinfo", kCPUInfoUnderHypervisor);
}
// The cpuinfo carries no hypervisor flag, so the cause "container" can come only from the marker
// file, which is empty.
void ContainerWithoutTables(const FakeRoot& root) {
  root.Write("proc/cpuinfo", kCPUInfoX86);
  root.Write("run/.containerenv", "");
}
// The product name is filler text, so the search has to go on: product_name is recorded as
// "placeholder" and the answer comes from board_name, HV-4400.
void PlaceholderProductName(const FakeRoot& root) {
  root.Write(std::string(kDmi) + "product_name", "To Be Filled By O.E.M.\n");
  root.Write(std::string(kDmi) + "board_vendor", "Halvern\n");
  root.Write(std::string(kDmi) + "board_name", "HV-4400\n");
}
// The udev entry exists but has no memory device keys, so that source counts as "absent" although
// its file was there, and MemTotal answers for 6.24.
void UdevWithoutMemoryDevices(const FakeRoot& root) {
  root.Write(std::string(kDmi) + "product_name", "Tiv Forge\n");
  root.Write("run/udev/data/+dmi:id", "E:ID_VENDOR=Halvern\nE:MODALIAS=dmi:bvnHalvern\n");
  root.Write("proc/meminfo", "MemTotal:        8048576 kB\nMemFree:  1000 kB\n");
}
void CPUInfoWithoutModelName(const FakeRoot& root) {
  root.Write("proc/cpuinfo", kCPUInfoWithoutModelName);
}
// 65536 bytes without a newline, over the cap for a sysfs value. The reader must refuse the file
// rather than use a cut-off name, and HWModelStr then comes from the device tree.
void OversizedProductName(const FakeRoot& root) {
  root.Write(std::string(kDmi) + "product_name", std::string(64 * 1024, 'T'));
  root.Write("proc/device-tree/model", "Tiv Board 3\n");
}
void UnparseableChassisType(const FakeRoot& root) {
  root.Write(std::string(kDmi) + "chassis_type", "desk\n");
}
// An all-zero UUID has the right form but identifies no machine, so it must be recorded as
// "placeholder" and leave the answer to machine-id.
void ZeroFirmwareUUID(const FakeRoot& root) {
  root.Write(std::string(kDmi) + "product_uuid", "00000000-0000-0000-0000-000000000000\n");
  root.Write("etc/machine-id", "6e1b2a0c93d44f57a2c81d0b7e3f9a41\n");
}

// The bus has one device, and its class does not begin with 03, PCI's base class for displays. The
// folder can be listed, yet gpu-ids gets no value and records "absent".
void NoDisplayController(const FakeRoot& root) {
  root.Write("sys/devices/pci0000:00/0000:00:1f.3/class", "0x040300\n");
  std::filesystem::create_directories(root.path() / "sys/bus/pci/devices");
  // The target is relative to the link's own folder: three steps up from sys/bus/pci/devices is
  // sys, so the link resolves inside the fake root. An absolute target would leave it.
  std::filesystem::create_symlink("../../../devices/pci0000:00/0000:00:1f.3",
                                  root.path() / "sys/bus/pci/devices/0000:00:1f.3");
}
// The fallback for the three makers below: each spoils etc/os-release in its own way, and os-name
// must still be answered from here.
void GoodLibOSRelease(const FakeRoot& root) {
  root.Write("usr/lib/os-release", "PRETTY_NAME=\"Halvern OS 3\"\n");
}
void OSReleaseFIFO(const FakeRoot& root) {
  GoodLibOSRelease(root);
  // mkfifo does not create parent folders, and so far only usr/lib has been written.
  std::filesystem::create_directories(root.path() / "etc");
  ASSERT_EQ(::mkfifo((root.path() / "etc/os-release").c_str(), 0644), 0);
}
void OSReleaseDirectory(const FakeRoot& root) {
  GoodLibOSRelease(root);
  std::filesystem::create_directories(root.path() / "etc/os-release");
}
// The name stands in the first 16 bytes, and 1048576 filler bytes follow. Expecting "too-large"
// shows that a file over the cap is rejected whole, not read up to the cap.
void OSReleaseOversized(const FakeRoot& root) {
  GoodLibOSRelease(root);
  root.Write("etc/os-release", "PRETTY_NAME=Tiv\n" + std::string(1 << 20, '#'));
}
// A product name made only of digits is recorded as "not-applicable", and product_version gives
// the readable name, Tivbook 5.
void TypeNumberProductName(const FakeRoot& root) {
  root.Write(std::string(kDmi) + "sys_vendor", "Halvern\n");
  root.Write(std::string(kDmi) + "product_name", "4810350\n");
  root.Write(std::string(kDmi) + "product_version", "Tivbook 5\n");
}
// The hypervisor file can be read, but its value is expected to be "not-applicable", so the vendor
// string QEMU decides the fact.
void HypervisorFileBesideDmiVendor(const FakeRoot& root) {
  root.Write("sys/hypervisor/type", "tiv\n");
  root.Write(std::string(kDmi) + "sys_vendor", "QEMU\n");
}
void DockerMarker(const FakeRoot& root) { root.Write(".dockerenv", ""); }
// The marker is written as well, so the case shows both that the FIFO is recorded as "unparseable"
// without blocking and that the next source still answers.
void ContainerFileIsAFIFO(const FakeRoot& root) {
  DockerMarker(root);
  std::filesystem::create_directories(root.path() / "run/systemd");
  ASSERT_EQ(::mkfifo((root.path() / "run/systemd/container").c_str(), 0644), 0);
}

// Used twice: each row is a test of its own here, and TheRecordAndTheAnswersAgreeOnEveryRoot
// builds every row's root again. The first column becomes part of the test name, so it must be
// unique and hold only characters googletest allows.
const ReasonCase kReasonCases[] = {
    {"NoDisplayController", NoDisplayController, "gpu-ids", "/sys/bus/pci/devices", "absent",
     nullptr, nullptr},
    {"OSReleaseFIFO", OSReleaseFIFO, "os-name", "/etc/os-release", "unparseable", nullptr,
     "/usr/lib/os-release"},
    {"OSReleaseDirectory", OSReleaseDirectory, "os-name", "/etc/os-release", "unparseable", nullptr,
     "/usr/lib/os-release"},
    {"OSReleaseOversized", OSReleaseOversized, "os-name", "/etc/os-release", "too-large", nullptr,
     "/usr/lib/os-release"},
    {"TypeNumberProductName", TypeNumberProductName, "product-name",
     "/sys/class/dmi/id/product_name", "not-applicable", nullptr,
     "/sys/class/dmi/id/product_version"},
    {"HypervisorFromDmiVendor", HypervisorFileBesideDmiVendor, "hypervisor", "/sys/hypervisor/type",
     "not-applicable", nullptr, "/sys/class/dmi/id/sys_vendor"},
    {"ContainerMarker", DockerMarker, "container", "/run/systemd/container", "absent", nullptr,
     "/.dockerenv"},
    {"ContainerFileIsAFIFO", ContainerFileIsAFIFO, "container", "/run/systemd/container",
     "unparseable", nullptr, "/.dockerenv"},
    {"RootWithoutDmi", NoDmi, "IOPlatformSerialNumber", "/sys/class/dmi/id/product_serial",
     "absent", "no-firmware-tables", nullptr},
    {"SmbiosOfRootWithoutDmi", NoDmi, "6.14", "SMBIOS type 4 external clock", "absent",
     "no-firmware-tables", nullptr},
    {"VirtualMachineWithoutTables", VirtualMachineWithoutTables, "board-id",
     "/sys/class/dmi/id/board_name", "absent", "virtual-machine", nullptr},
    {"ContainerWithoutTables", ContainerWithoutTables, "HWModelStr",
     "/sys/class/dmi/id/product_name", "absent", "container", nullptr},
    {"PlaceholderProductName", PlaceholderProductName, "product-name",
     "/sys/class/dmi/id/product_name", "placeholder", nullptr, "/sys/class/dmi/id/board_name"},
    {"UdevWithoutMemoryDevices", UdevWithoutMemoryDevices, "6.24", "udev MEMORY_DEVICE_n_SIZE",
     "absent", nullptr, "/proc/meminfo MemTotal"},
    {"CPUInfoWithoutModelName", CPUInfoWithoutModelName, "cpu-type", "/proc/cpuinfo model name",
     "absent", nullptr, nullptr},
    {"CPUIDBelowAnotherRoot", CPUInfoWithoutModelName, "cpu-type", "CPUID leaf 0x80000002",
     "not-applicable", "other-root", nullptr},
    {"ArmFieldOnX86", NoDmi, "hw.cpufamily", "/proc/cpuinfo CPU implementer", nullptr, nullptr,
     "/proc/cpuinfo cpu family"},
    {"OversizedProductName", OversizedProductName, "HWModelStr", "/sys/class/dmi/id/product_name",
     "too-large", nullptr, "/proc/device-tree/model"},
    {"UnparseableChassisType", UnparseableChassisType, "chassis-type",
     "/sys/class/dmi/id/chassis_type", "unparseable", nullptr, nullptr},
    {"ZeroFirmwareUUID", ZeroFirmwareUUID, "host UUID", "/sys/class/dmi/id/product_uuid",
     "placeholder", nullptr, "/etc/machine-id"},
};

class HostFactRecordReason : public ::testing::TestWithParam<ReasonCase> {};

// Checks the winner first and then the loser: `from` must name the source that answered, or be
// null, and the entry for c.source must give the expected reason and cause.
TEST_P(HostFactRecordReason, NamesWhyTheSourceGaveNothing) {
  const ReasonCase& c = GetParam();
  FakeRoot root;
  c.make(root);
  const Json record = RecordOf(root);
  ASSERT_TRUE(record.is_object());
  const Json& fact = record.at("facts").at(c.fact);
  if (c.from != nullptr) {
    EXPECT_EQ(fact.at("from"), c.from) << fact;
  } else {
    EXPECT_TRUE(fact.at("from").is_null()) << fact;
  }
  const Json tried = Tried(record, c.fact, c.source);
  // Nothing is left to compare once the source is known to be missing from the list, and the at()
  // calls below would throw on a null entry.
  if (c.reason == nullptr) {
    EXPECT_TRUE(tried.is_null()) << "a source of another architecture is not tried: " << fact;
    return;
  }
  ASSERT_TRUE(tried.is_object()) << c.source << " not tried: " << fact;
  EXPECT_EQ(tried.at("reason"), c.reason) << fact;
  if (c.cause != nullptr) {
    // value() yields "" for a missing cause, so the test reports a mismatch instead of throwing.
    EXPECT_EQ(tried.value("cause", ""), c.cause) << fact;
  } else {
    EXPECT_FALSE(tried.contains("cause")) << fact;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostFactRecordReason, ::testing::ValuesIn(kReasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Arm's field is tried nowhere on x86: a source of another architecture is "not applicable".
TEST(HostFactRecord, ASourceOfAnotherArchitectureIsNotApplicable) {
  FakeRoot root;
  // Without a model name line the search for processor-name goes on to the Arm source, which gets
  // an entry only because it was reached.
  root.Write("proc/cpuinfo", kCPUInfoWithoutModelName);
  const Json tried = Tried(RecordOf(root), "processor-name", "/proc/cpuinfo CPU implementer");
  ASSERT_TRUE(tried.is_object());
  EXPECT_EQ(tried.at("reason"), "not-applicable");
  EXPECT_EQ(tried.at("cause"), "architecture");
}

// The UUID is the firmware's where the firmware states one, the installation's otherwise, and
// the record says which.
TEST(HostFactRecord, TheUUIDsTwoSources) {
  FakeRoot firmware;
  firmware.Write(std::string(kDmi) + "product_uuid", "3f2504e0-4f89-11d3-9a0c-0305e82c3301\n");
  // Both files are present, so "firmware" proves precedence, and the empty tried list shows that
  // product_uuid was asked first.
  firmware.Write("etc/machine-id", "6e1b2a0c93d44f57a2c81d0b7e3f9a41\n");
  const Json with_firmware = RecordOf(firmware);
  EXPECT_EQ(with_firmware.at("uuid_source"), "firmware");
  EXPECT_EQ(with_firmware.at("facts").at("host UUID").at("from"), "/sys/class/dmi/id/product_uuid");
  EXPECT_TRUE(with_firmware.at("facts").at("host UUID").at("tried").empty());

  FakeRoot installation;
  installation.Write("etc/machine-id", "6e1b2a0c93d44f57a2c81d0b7e3f9a41\n");
  const Json with_machine_id = RecordOf(installation);
  EXPECT_EQ(with_machine_id.at("uuid_source"), "machine-id");
  EXPECT_EQ(with_machine_id.at("facts").at("host UUID").at("from"), "/etc/machine-id");

  FakeRoot neither;
  // The key must be present even when neither source exists, because at() throws on a missing one;
  // only its value is null.
  EXPECT_TRUE(RecordOf(neither).at("uuid_source").is_null());
}

// A product_serial of mode 0400, read by a user who is not root: "permission". As root the
// reader drops to an unprivileged user in a child process; as another user the file is made
// unreadable to its owner too (an owner may read mode 0400).
TEST(HostFactRecord, ARootOnlyFileIsPermission) {
  FakeRoot root;
  const std::string serial = (root.path() / kDmi / "product_serial").string();
  root.Write(std::string(kDmi) + "product_serial", "QX4HT7MK2PLV\n");
  root.Write(std::string(kDmi) + "product_name", "Tiv Forge\n");
  const bool as_root = geteuid() == 0;
  // Mode bits do not stop root from reading, so as root the file gets 0400 and the child changes
  // user; for another user mode 0 shuts out even the owner.
  ASSERT_EQ(chmod(serial.c_str(), as_root ? 0400 : 0), 0);
  // The child's user must be able to pass through every folder. Otherwise product_name would be
  // unreadable too, and the last check would fail.
  for (auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
    if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
  }
  // The iterator visits what lies below the root but not the root folder itself.
  chmod(root.path().c_str(), 0755);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // Dropping the user cannot be undone, so it happens in a child, which sends the record back
  // through the pipe.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_ends[0]);
    // The group goes first, because after setuid the process may no longer change it. Each failing
    // step has its own exit code, which the parent prints inside the raw wait status: code 3 shows
    // as 768.
    if (as_root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    root.Use();
    QoStringRef text = QoMachineCopyFactSources();
    if (text == nullptr) _exit(4);
    const std::string out = QoStringGetUTF8(text);
    if (write(pipe_ends[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(5);
    // _exit runs no destructors or exit handlers, so the child does not tear down the root and
    // test state it shares with the parent.
    _exit(0);
  }
  // While the parent holds a write end of its own, read() never reports the end of the data and
  // the loop below would hang.
  close(pipe_ends[1]);
  std::string out;
  char buffer[4096];
  // The pipe is drained before waitpid: a record larger than the pipe's buffer would block the
  // child in write(), and neither process would go on.
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const Json record = Json::parse(out);
  const Json tried = Tried(record, "IOPlatformSerialNumber", "/sys/class/dmi/id/product_serial");
  ASSERT_TRUE(tried.is_object()) << record;
  EXPECT_EQ(tried.at("reason"), "permission");
  EXPECT_EQ(record.at("facts").at("HWModelStr").at("from"), "/sys/class/dmi/id/product_name")
      << "the readable files of the same folder are read";
}

// Every fact row has a record, in the rows' order, and every reason is one of the fixed words.
TEST(HostFactRecord, EveryRowHasARecordWithFixedReasonWords) {
  FakeRoot root;
  NoDmi(root);
  const Json record = RecordOf(root);
  const std::vector<std::string> words = {"absent",      "permission", "placeholder",
                                          "unparseable", "too-large",  "not-applicable"};
  // Counted because the loop checks nothing when the record is empty; the final bound makes such a
  // record fail.
  size_t facts = 0;
  for (const auto& [fact, origin] : record.at("facts").items()) {
    ++facts;
    for (const Json& tried : origin.at("tried")) {
      EXPECT_NE(std::find(words.begin(), words.end(), tried.at("reason")), words.end()) << tried;
    }
  }
  EXPECT_GT(facts, 20u);
}

// The record is made once per host machine: asked again it is the same text, and a new host
// machine makes its own.
TEST(HostFactRecord, MadeOncePerHostMachine) {
  FakeRoot root;
  root.Write("etc/machine-id", "6e1b2a0c93d44f57a2c81d0b7e3f9a41\n");
  root.Use();
  const Json first = RecordOfMachineInUse();
  // With the only UUID source gone, a record made again would have a null uuid_source, so an equal
  // record must be the kept one.
  std::filesystem::remove(root.path() / "etc/machine-id");
  EXPECT_EQ(RecordOfMachineInUse(), first) << "kept, not made again on the next call";
  // The same root put in use again counts as a new host machine, and its record now shows the
  // missing file.
  root.Use();
  EXPECT_TRUE(RecordOfMachineInUse().at("uuid_source").is_null()) << "a new machine, a new record";
  QoSetupUseHostMachine(nullptr);
}

// A profile dump of the host holds the record; replayed, the profile's record is the host's.
TEST(HostFactRecord, TheDumpHoldsTheRecord) {
  FakeRoot root;
  NoDmi(root);
  root.Use();
  // Taken before the replay, because afterwards the same call answers from the replayed profile.
  const Json record = RecordOfMachineInUse();
  std::string dump;
  ASSERT_TRUE(host_test::ReplayOwnDump(&dump));
  EXPECT_EQ(Json::parse(dump).at("sources"), record);
  EXPECT_EQ(RecordOfMachineInUse(), record) << "the replayed profile says why, as the host did";
  QoSetupUseHostMachine(nullptr);
}

// For every fact on every fake root: a fact with a value has a `from` that is one of its
// row's sources (or the reader's fixed default), one without has none, and a file the record
// names as read from can be read.
TEST(HostFactRecord, TheRecordAndTheAnswersAgreeOnEveryRoot) {
  std::vector<std::string> roots;
  for (const char* name : {"laptop", "kvm-guest", "arm-board"}) {
    roots.push_back(std::string(QVN_TEST_SOURCE_DIR) + "/tests/host/roots/" + name);
  }
  // Owns the made roots until the test ends, while `roots` holds only their paths.
  std::vector<std::unique_ptr<FakeRoot>> made;
  for (const ReasonCase& c : kReasonCases) {
    made.push_back(std::make_unique<FakeRoot>());
    c.make(*made.back());
    roots.push_back(made.back()->path().string());
  }
  for (const std::string& root : roots) {
    // The answers and the record come from the same machine object, so a difference between them
    // cannot come from two separate readings of the root.
    const auto machine = qo::machine::MakeHostMachine(root, std::nullopt);
    const HostFilesForRoot files(root);
    const Json record = Json::parse(machine->DescribeSources());
    for (const qo::machine::FactRow& row : qo::machine::HostFactRows()) {
      const Json& fact = record.at("facts").at(row.key);
      const bool answered = qo::machine::RowAnswered(*machine, row);
      // Fatal, because an answered fact with a null `from` would throw when it is converted to a
      // string below.
      ASSERT_EQ(!fact.at("from").is_null(), answered) << root << " " << row.key << ": " << fact;
      if (!answered) continue;
      const std::string from = fact.at("from");
      // Stays null when `from` matches none of the row's sources, which is accepted only for the
      // fixed word "default".
      const qo::machine::FactSource* named = nullptr;
      for (const qo::machine::FactSource& source : row.sources) {
        if (qo::machine::SourceName(source) == from) named = &source;
      }
      EXPECT_TRUE(named != nullptr || from == "default") << root << " " << row.key << ": " << from;
      // Only plain file sources with a check of their own are read back; the other kinds, and
      // those marked kAny, are held only to the name check above.
      if (named != nullptr && named->kind == qo::machine::SourceKind::kFile &&
          named->check != qo::machine::SourceCheck::kAny) {
        EXPECT_TRUE(files.files.Read(named->path, kQoFileSysfsValue).has_value())
            << root << " " << row.key << ": " << from << " cannot be read";
      }
    }
  }
}

}  // namespace
