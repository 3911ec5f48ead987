// SPDX-License-Identifier: MIT
// A fact's reader: one that reads files, or one that works from what the host machine keeps
// (the processor's and the firmware's unchanging facts, the topology of the online processors,
// the fixed disks, the display controllers and the virtualization).
#ifndef QO_MACHINE_HOST_LINUX_FACTS_FACT_READER_H
#define QO_MACHINE_HOST_LINUX_FACTS_FACT_READER_H

#include <optional>

#include <vector>

#include "machine/host_linux/facts/cpu_topology.h"
#include "machine/host_linux/facts/firmware.h"
#include "machine/host_linux/facts/graphics.h"
#include "machine/host_linux/facts/processor_facts.h"
#include "machine/host_linux/facts/storage.h"
#include "machine/host_linux/facts/virtualization.h"
#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

template <class Value>
struct FactReader {
  using FromFiles = Value (*)(const HostFiles&);
  using FromProcessor = Value (*)(const ProcessorFacts&);
  using FromTopology = Value (*)(const std::optional<CPUTopology>&);
  using FromGraphics = Value (*)(const std::vector<GraphicsDevice>&);
  using FromVirtualization = Value (*)(const Virtualization&);
  using FromDisks = Value (*)(const std::vector<Disk>&);
  using FromFirmware = Value (*)(const FirmwareFacts&);

  FromFiles files = nullptr;
  FromProcessor processor = nullptr;
  FromTopology topology = nullptr;
  FromGraphics graphics = nullptr;
  FromVirtualization virtualization = nullptr;
  FromDisks disks = nullptr;
  FromFirmware firmware = nullptr;

  constexpr FactReader(FromFiles read) : files(read) {}
  constexpr FactReader(FromProcessor read) : processor(read) {}
  constexpr FactReader(FromTopology read) : topology(read) {}
  constexpr FactReader(FromGraphics read) : graphics(read) {}
  constexpr FactReader(FromVirtualization read) : virtualization(read) {}
  constexpr FactReader(FromDisks read) : disks(read) {}
  constexpr FactReader(FromFirmware read) : firmware(read) {}
  bool operator==(const FactReader&) const = default;
};

}  // namespace qo::machine

#endif
