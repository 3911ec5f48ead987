// The memory line with the module speed: the memory size text, a blank and the speed the
// device tree states in "dimm-speeds" ("8 GB 1600 MHz"). Whenever the speed cannot be had,
// the size text alone.
#include <array>
#include <cstdint>

#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "memory/dimm_speeds.h"
#include "memory/memory_entry.h"
#include "quorvane.h"

namespace {

using qvn::StringRef;

// Processor families whose machines state no module speed.
constexpr std::array<uint32_t, 3> kFamiliesWithoutSpeed = {0xCEE41549u, 0x77C184AEu,
                                                           0xED76D8AAu};

bool FamilyStatesModuleSpeed() {
  uint32_t family = 0;
  if (!qvn::SysctlByName("hw.cpufamily", &family, sizeof family)) return false;
  for (const uint32_t without : kFamiliesWithoutSpeed) {
    if (family == without) return false;
  }
  return true;
}

StringRef CopyModuleSpeed() {
  if (!FamilyStatesModuleSpeed()) return nullptr;
  const qvn::Ref<QoDictionaryRef> properties =
      qvn::RegistryCopyProperties(qvn::memory::kMemoryEntryPath);
  if (!properties) return nullptr;
  const qvn::memory::ByteProperty speeds =
      qvn::memory::GetByteProperty(properties.get(), QVN_STR("dimm-speeds"));
  if (!speeds.found) return nullptr;
  const StringRef speeds_text = qvn::memory::CreateDimmSpeedsText(speeds.bytes);
  if (!speeds_text) return nullptr;
  return qvn::memory::CopyChosenSpeed(speeds_text.get());
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentRAMDescription(void) {
  return qvn::Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    StringRef size_text = qvn::Adopt(QVN_CopyRAMDescription(QVN_PhysicalMemorySize()));
    // No size text means no line to describe; a speed on its own would read as a size.
    if (!size_text) return nullptr;
    const StringRef speed = CopyModuleSpeed();
    if (!speed) return size_text.release();
    StringRef line = qvn::CreateStringWithFormat(QVN_STR("%@ %@"), size_text, speed);
    return line ? line.release() : size_text.release();
  });
}
