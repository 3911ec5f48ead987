// SPDX-License-Identifier: MIT
// The memory line with the module speed: the memory size text, a blank and the speed the
// device tree states in "dimm-speeds" ("8 GB 1600 MHz"). Whenever the speed cannot be had,
// the size text alone.
#include <cstdint>
#include <optional>
#include <string>

#include "frame/cpu_family.h"
#include "frame/export.h"
#include "frame/list_properties.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "memory/dimm_speeds.h"
#include "memory/ram_description.h"
#include "qo/ascii.hpp"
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

// Appends a blank and the module speed the property states, when it states one.
void AppendModuleSpeed(const ByteProperty* speeds, std::string& line) {
  if (speeds == nullptr || !speeds->found || !FamilyStatesModuleSpeed()) return;
  const size_t size_end = line.size();
  line += ' ';
  if (!AppendChosenSpeed(speeds->bytes, line)) line.resize(size_end);
}

}  // namespace

namespace qvn::memory {

std::optional<std::string> MemoryLineText(const ByteProperty* dimm_speeds) {
  constexpr size_t kUsualLineBytes = 48;  // "1,024.00 GB 1600 MHz DDR3 ECC" and more
  std::string line;
  line.reserve(kUsualLineBytes);
  // No size text means no line to describe; a speed on its own would read as a size.
  if (!AppendRAMDescription(QVN_PhysicalMemorySize(), line)) return std::nullopt;
  AppendModuleSpeed(dimm_speeds, line);
  return line;
}

StringRef CreateLineString(const std::string& line) {
  // ASCII, the usual line, is made without decoding.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  return Adopt(
      QoStringCreateWithBytes(bytes.data(), bytes.size(),
                              qo::IsASCII(bytes) ? kQoStringEncodingASCII : kQoStringEncodingUTF8));
}

}  // namespace qvn::memory

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentRAMDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const Ref<QoDictionaryRef> properties = RegistryCopyProperties(qo::facts::kMemoryEntry);
    std::optional<ByteProperty> speeds;
    if (properties) speeds = GetByteProperty(properties.get(), QVN_STR("dimm-speeds"));
    const std::optional<std::string> line = MemoryLineText(speeds ? &*speeds : nullptr);
    if (!line) return nullptr;
    return CreateLineString(*line).release();
  });
}
