// SPDX-License-Identifier: MIT
// The memory line with the module speed: the memory size text, a blank and the speed the
// device tree states in "dimm-speeds" ("8 GB 1600 MHz"). Whenever the speed cannot be had,
// the size text alone.
#include <cstdint>

#include "frame/cpu_family.h"
#include "frame/export.h"
#include "frame/list_properties.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "memory/dimm_speeds.h"
#include "memory/ram_description.h"
#include "qo/fact_keys.hpp"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::memory;

namespace {

// The special families' machines state no module speed, and neither does a machine whose
// family cannot be read.
bool FamilyStatesModuleSpeed() {
  const std::optional<uint32_t> family = ReadCPUFamily();
  return family && !IsSpecialCPUFamily(*family);
}

StringRef CopyModuleSpeed(QoDictionaryRef properties) {
  if (!FamilyStatesModuleSpeed() || properties == nullptr) return nullptr;
  const ByteProperty speeds = GetByteProperty(properties, QVN_STR("dimm-speeds"));
  if (!speeds.found) return nullptr;
  return CopyChosenSpeed(speeds.bytes);
}

}  // namespace

namespace qvn::memory {

StringRef CopyRAMLine(QoDictionaryRef memory_entry) {
  StringRef size_text = Adopt(QVN_CopyRAMDescription(QVN_PhysicalMemorySize()));
  // No size text means no line to describe; a speed on its own would read as a size.
  if (!size_text) return nullptr;
  const StringRef speed = CopyModuleSpeed(memory_entry);
  if (!speed) return size_text;
  StringRef line = CreateStringWithFormat(QVN_STR("%@ %@"), size_text, speed);
  return line ? std::move(line) : std::move(size_text);
}

}  // namespace qvn::memory

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentRAMDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const Ref<QoDictionaryRef> properties = RegistryCopyProperties(qo::facts::kMemoryEntry);
    return CopyRAMLine(properties.get()).release();
  });
}
