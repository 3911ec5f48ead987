// SPDX-License-Identifier: MIT
// What `qvn info` reports, asked of the library once: each fact's display text in the chosen
// language and locale beside its raw value, and nothing (nullopt) for a fact the machine does
// not state.
#ifndef QVN_TOOL_MACHINE_FACTS_H
#define QVN_TOOL_MACHINE_FACTS_H

#include <cstdint>
#include <optional>
#include <string>

namespace qvn_tool {

struct MachineFacts {
  std::optional<std::string> model_name;
  std::optional<std::string> model_identifier;
  std::optional<std::string> processor;
  std::optional<uint64_t> cpu_hz;
  std::optional<uint64_t> packages;
  std::optional<uint64_t> cores;
  std::optional<uint64_t> logical_cpus;
  std::optional<std::string> memory;
  std::optional<uint64_t> memory_bytes;
  std::optional<bool> memory_upgradable;
  std::optional<std::string> bus_speed;
  std::optional<uint64_t> bus_hz;
  std::optional<std::string> serial;
  std::optional<std::string> configuration_code;
  std::optional<std::string> board_identifier;
  std::optional<std::string> uuid;
};

// Facts that root could read on this computer but this process could not: marked in the
// summary, with the footnote saying so.
struct RootOnlyFacts {
  bool memory = false;  // the memory modules (speed and type)
  bool bus_speed = false;
  bool serial = false;
  bool uuid = false;  // the firmware's UUID (without root the installation's id stands in)
  bool any() const { return memory || bus_speed || serial || uuid; }
};

MachineFacts AskMachine();

// What root would add to `facts` on the computer the process runs on; nothing when the facts
// come from elsewhere (a machine profile) or the process is root already.
RootOnlyFacts FactsRootWouldShow(const MachineFacts& facts, bool on_this_computer);

}  // namespace qvn_tool

#endif
