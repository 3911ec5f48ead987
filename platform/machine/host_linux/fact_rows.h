// SPDX-License-Identifier: MIT
// Every fact the host machine answers, one row a fact: its key, its reader, the sources the
// reader tries in order (the firmware identity files among them), the registry entry it
// belongs to, and what docs/linux.md says of it (the meaning on Linux, the source, whether it
// needs root). The host machine's answers, its registry tree, the identity files read once,
// the record of where each value came from, the facts a profile dump captures and the tables
// of docs/linux.md all come from these rows.
#ifndef QO_MACHINE_HOST_LINUX_FACT_ROWS_H
#define QO_MACHINE_HOST_LINUX_FACT_ROWS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "machine/fact_record.h"
#include "machine/host_linux/facts/fact_reader.h"
#include "machine/host_linux/sources/fact_source.h"
#include "machine/host_linux/sources/firmware_file.h"
#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

enum class FactKind : uint8_t {
  kKernel,    // a kernel variable, in the order a profile dump lists them
  kRegistry,  // a registry property; rows of one entry that share a reader are read together
  kDevice,    // a device fact
  kHostUUID,  // the host UUID (one row)
};

// What docs/linux.md says of a fact.
struct FactDocs {
  std::string_view meaning;
  std::string_view source;
  std::string_view root;  // whether it needs root
};

using DeviceFactReader = std::optional<std::string> (*)(const HostFiles&);
using HostUUIDReader = std::optional<UUIDBytes> (*)(const HostFiles&);
// The source a reader took its answer from, by its path ("CPUID" for the CPUID leaf); nullopt
// where the reader does not say, and the record probes the sources in order instead.
using AnswerSource = std::optional<std::string> (*)(const HostFiles&);
using AnyFactReader =
    std::variant<FactReader<KernelValue>, FactReader<Properties>, DeviceFactReader, HostUUIDReader>;

struct FactRow {
  FactKind kind;
  std::string entry;  // registry rows: the entry ("IOService:/"); empty for the others
  std::string key;    // the variable, property or fact; the host UUID row's label
  std::string label;  // kernel rows: what a numeric key stands for ("(model identifier)")
  uint8_t width;      // kernel rows: the bytes of an integer value; 0 for text and the others
  AnyFactReader reader;
  std::vector<FactSource> sources;  // in the order the reader tries them
  FactDocs docs;
  // Why a source that holds something did not give the fact a value: where the fact simply
  // does not apply to every machine (a feature word, an Intel processor line), that; else
  // the reader could not make a value of it.
  SourceReason unused = SourceReason::kUnparseable;
  // For a reader that passes over sources holding something (a product named by its version
  // where its name is a type number; a hypervisor named by the DMI vendor beside a
  // sys/hypervisor/type it does not take): where the answer came from.
  AnswerSource answered_from = nullptr;
};

// Every row, kernel variables first, then registry properties, device facts, the host UUID.
const std::vector<FactRow>& HostFactRows();

// Whether `machine` gives the row's fact a value.
bool RowAnswered(const Machine& machine, const FactRow& row);

// The identity files among the sources of all rows, each once, in row order.
const std::vector<FirmwareFile>& HostFirmwareFiles();

// The registry's entries, each with the entries directly below it, in row order: the rows'
// entries and every entry above them ("IODeviceTree:/cpus" above "IODeviceTree:/cpus/cpu0").
struct RegistryNode {
  std::string path;
  std::vector<std::string> children;
};
const std::vector<RegistryNode>& HostRegistryTree();

}  // namespace qo::machine

#endif
