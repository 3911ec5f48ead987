// SPDX-License-Identifier: MIT
// Processor packages and cores from sys/devices/system/cpu/cpuN/topology. One processor's
// sibling list ("0-3,8-11") names every processor of its package (or core), so only one
// processor of each is read: a call costs a file per package, not one per processor.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "machine/host_linux/host_facts.h"

namespace qo::machine {
namespace {

constexpr uint64_t kMaxCPUNumber = 1 << 16;

std::optional<uint64_t> CPUNumber(const std::string& name) {
  if (name.size() <= 3 || name.compare(0, 3, "cpu") != 0) return std::nullopt;
  if (name.find_first_not_of("0123456789", 3) != std::string::npos) return std::nullopt;
  return ParseUnsigned(std::string_view(name).substr(3));
}

// The processors of a kernel CPU list ("0-3,8"); nullopt when it is not one.
std::optional<std::set<uint64_t>> ParseCPUList(std::string_view text) {
  text = common::Trim(text);
  if (text.empty()) return std::nullopt;
  std::set<uint64_t> cpus;
  while (!text.empty()) {
    std::string_view range = common::TakePiece(text, ',');
    size_t dash = range.find('-');
    std::optional<uint64_t> first = ParseUnsigned(range.substr(0, dash));
    std::optional<uint64_t> last =
        dash == std::string_view::npos ? first : ParseUnsigned(range.substr(dash + 1));
    if (!first || !last || *first > *last || *last > kMaxCPUNumber) return std::nullopt;
    for (uint64_t cpu = *first; cpu <= *last; ++cpu) cpus.insert(cpu);
  }
  return cpus;
}

// Counts the groups (packages or cores) the processors form. A processor already named by an
// earlier sibling list is skipped; one without a list is told apart by its id instead.
class GroupCount {
 public:
  GroupCount(const HostFiles& files, std::vector<const char*> lists)
      : files_(files), lists_(std::move(lists)) {}

  // Returns false when the processor has no topology (it is offline).
  template <class ReadId>
  bool Add(uint64_t cpu, const std::string& topology, ReadId read_id) {
    if (covered_.count(cpu) != 0) return true;
    for (const char* list : lists_) {
      std::optional<std::string> text = files_.Read(topology + list, kQoFileSysfsValue);
      if (!text) continue;
      std::optional<std::set<uint64_t>> siblings = ParseCPUList(*text);
      if (!siblings || siblings->count(cpu) == 0) break;
      covered_.insert(siblings->begin(), siblings->end());
      ++listed_;
      return true;
    }
    std::optional<std::pair<uint64_t, uint64_t>> id = read_id();
    if (!id) return false;
    ids_.insert(*id);
    return true;
  }
  uint32_t count() const { return static_cast<uint32_t>(listed_ + ids_.size()); }

 private:
  const HostFiles& files_;
  std::vector<const char*> lists_;
  std::set<uint64_t> covered_;
  std::set<std::pair<uint64_t, uint64_t>> ids_;
  size_t listed_ = 0;
};

}  // namespace

std::optional<CPUTopology> ReadCPUTopology(const HostFiles& files, bool with_cores) {
  GroupCount packages(files, {"package_cpus_list", "core_siblings_list"});
  GroupCount cores(files, {"core_cpus_list", "thread_siblings_list"});
  for (const std::string& name : files.List("sys/devices/system/cpu")) {
    std::optional<uint64_t> cpu = CPUNumber(name);
    if (!cpu || *cpu > kMaxCPUNumber) continue;
    std::string topology = "sys/devices/system/cpu/" + name + "/topology/";
    auto package_id = [&]() -> std::optional<std::pair<uint64_t, uint64_t>> {
      std::optional<uint64_t> package = files.ReadUnsigned(topology + "physical_package_id");
      if (!package) return std::nullopt;
      return std::make_pair(*package, uint64_t{0});
    };
    // An offline processor has no topology; it is not counted.
    if (!packages.Add(*cpu, topology, package_id)) continue;
    if (!with_cores) continue;
    cores.Add(*cpu, topology, [&]() -> std::optional<std::pair<uint64_t, uint64_t>> {
      std::optional<std::pair<uint64_t, uint64_t>> package = package_id();
      std::optional<uint64_t> core = files.ReadUnsigned(topology + "core_id");
      if (!package || !core) return std::nullopt;
      return std::make_pair(package->first, *core);
    });
  }
  if (packages.count() == 0) return std::nullopt;
  return CPUTopology{packages.count(), cores.count()};
}

}  // namespace qo::machine
