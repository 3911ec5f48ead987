// SPDX-License-Identifier: MIT
// A fake Linux root directory for host-machine tests, removed when the fixture ends.
#ifndef QVN_TESTS_HOST_HOST_FIXTURE_H
#define QVN_TESTS_HOST_HOST_FIXTURE_H

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/host_linux/sources/host_files.h"
#include "qo/qo.h"
#include "support/fixtures.h"

namespace host_test {

class FakeRoot {
 public:
  FakeRoot() = default;
  // A reader that asked for an identity file no fact row lists read nothing: the row must name
  // it (platform/machine/host_linux/fact_rows.cc), or the fact is silently missing.
  ~FakeRoot() {
    EXPECT_EQ(qo::machine::HostFiles::UnlistedFirmwareReads(), unlisted_at_start_)
        << "a firmware file was read that no fact row lists";
  }
  FakeRoot(const FakeRoot&) = delete;
  FakeRoot& operator=(const FakeRoot&) = delete;

  // Writes `content` to `relative` below the root, making directories on the way.
  void Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path file = path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    Write(relative, std::string(bytes.begin(), bytes.end()));
  }
  // A processor with its package and core.
  void AddCPU(int cpu, int package, int core) const {
    std::string topology = "sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    Write(topology + "physical_package_id", std::to_string(package) + "\n");
    Write(topology + "core_id", std::to_string(core) + "\n");
  }
  void Use() const { QoSetupUseHostMachine(path().c_str()); }
  const std::filesystem::path& path() const { return directory_.path(); }

 private:
  qvn_test::ScratchDirectory directory_;
  uint64_t unlisted_at_start_ = qo::machine::HostFiles::UnlistedFirmwareReads();
};

// A kernel variable as an unsigned number of `width` bytes; -1 when the read fails (errno set).
inline long long ReadUnsigned(const char* name, size_t width) {
  uint64_t value = 0;
  size_t length = width;
  int result;
  if (std::strchr(name, '.') != nullptr && name[0] >= '0' && name[0] <= '9') {
    int levels[2] = {std::atoi(name), std::atoi(std::strchr(name, '.') + 1)};
    result = qo_sysctl(levels, 2, &value, &length);
  } else {
    result = qo_sysctlbyname(name, &value, &length);
  }
  if (result != 0) return -1;
  if (width == 4) {
    uint32_t narrow = 0;
    std::memcpy(&narrow, &value, 4);
    return narrow;
  }
  return static_cast<long long>(value);
}

// Dumps the machine in use as a profile into `text` and makes that profile the machine in use,
// so what is answered next comes from the dump alone.
inline ::testing::AssertionResult ReplayOwnDump(std::string* text) {
  QoStringRef dump = QoSetupCopyMachineProfile();
  if (dump == nullptr) return ::testing::AssertionFailure() << "no profile dump";
  *text = QoStringGetUTF8(dump);
  QoRelease(dump);
  char error[256];
  if (!QoSetupUseMachineProfileText(text->data(), text->size(), error, sizeof error)) {
    return ::testing::AssertionFailure() << error << "\n" << *text;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace host_test

#endif
