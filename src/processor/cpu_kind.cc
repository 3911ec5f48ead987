#include "processor/cpu_kind.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <new>

#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

namespace qvn {
namespace {

// One answer of the lookup, published whole and never changed or freed afterwards, so a
// reader on any thread sees either a complete earlier entry or a complete later one, and
// every string that was ever cached stays valid for the life of the process.
struct CPUKindCacheEntry {
  int32_t lastFoundIORegMajorType;
  int32_t lastFoundIORegMinorType;
  int32_t lastFoundIORegNumberOfCores;
  QoStringRef clastFoundCPUIORegMarketingName;
  QoStringRef clastFoundCPUIORegTechnicalName;  // nullptr when the row has none
  // The entry this one replaced: superseded entries stay reachable, never freed.
  const CPUKindCacheEntry* superseded;
};

struct CPUTypeCodes {
  int32_t majorType;
  int32_t minorType;
};

void WriteLengthMessage(size_t length) {
  const auto shown = static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
  StringRef message = CreateStringWithFormat(
      QVN_STR("cpu-type data length incorrect size, expect 2, received %d"), shown);
  if (message) QoStdoutText(QoStringGetUTF8(message.get()));
}

// "cpu-type" below "IODeviceTree:/cpus": byte 0 the minor type, byte 1 the major type. A value
// longer than two bytes is read from its first two; shorter or not byte data gives nothing.
bool ReadCPUTypeCodes(CPUTypeCodes* codes) {
  TypeRef value = RegistrySearchProperty("IODeviceTree:/cpus", "IODeviceTree", QVN_STR("cpu-type"));
  if (!value || !QoIsData(value.get())) return false;
  const size_t length = QoDataGetLength(value.get());
  if (length != 2) {
    WriteLengthMessage(length);
    if (length < 2) return false;
  }
  const uint8_t* bytes = QoDataGetBytePtr(value.get());
  codes->minorType = bytes[0];
  codes->majorType = bytes[1];
  return true;
}

int32_t ReadCoreCount() {
  int32_t cores = 0;
  if (!SysctlByName("machdep.cpu.core_count", &cores, sizeof cores)) return 1;
  return cores;
}

bool AnswersFor(const CPUKindCacheEntry* entry, const CPUTypeCodes& codes, int32_t cores) {
  return entry != nullptr && entry->clastFoundCPUIORegMarketingName != nullptr &&
         entry->lastFoundIORegMajorType == codes.majorType &&
         entry->lastFoundIORegMinorType == codes.minorType &&
         entry->lastFoundIORegNumberOfCores == cores;
}

QoStringRef CreateName(const char* utf8) {
  return utf8 == nullptr ? nullptr : QoStringCreateWithCString(utf8, kQoStringEncodingUTF8);
}

// A new entry keyed by this call's codes, holding strings made from the row's names; nullptr
// when it cannot be made (nothing is then published).
CPUKindCacheEntry* MakeEntry(const CPUTypeCodes& codes, int32_t cores,
                             const MajorMinorTypeEntry& row) {
  StringRef marketing = Adopt(CreateName(row.marketingName));
  if (!marketing) return nullptr;
  StringRef technical = Adopt(CreateName(row.technicalName));
  auto* entry = new (std::nothrow) CPUKindCacheEntry{
      codes.majorType, codes.minorType, cores, marketing.get(), technical.get(), nullptr};
  if (entry == nullptr) return nullptr;
  // The entry now holds both references for the rest of the process.
  (void)marketing.release();
  (void)technical.release();
  return entry;
}

void Publish(std::atomic<const CPUKindCacheEntry*>& cache, CPUKindCacheEntry* entry) {
  const CPUKindCacheEntry* current = cache.load(std::memory_order_acquire);
  do {
    entry->superseded = current;
  } while (!cache.compare_exchange_weak(current, entry, std::memory_order_acq_rel,
                                        std::memory_order_acquire));
}

StringRef CopyAnswer(const CPUKindCacheEntry& entry, bool technical) {
  QoStringRef name = technical && entry.clastFoundCPUIORegTechnicalName != nullptr
                         ? entry.clastFoundCPUIORegTechnicalName
                         : entry.clastFoundCPUIORegMarketingName;
  return Adopt(QoStringCreateCopy(name));
}

}  // namespace

const MajorMinorTypeEntry* FindMajorMinorTypeRow(int32_t majorType, int32_t minorType,
                                                 int32_t numberOfCores) {
  const MajorMinorTypeEntry* remembered = nullptr;
  for (size_t i = 0; i < kMajorMinorTypesRowCount; ++i) {
    const MajorMinorTypeEntry& row = gMajorMinorTypesTable[i];
    if (row.majorType != majorType || row.numberOfCores != numberOfCores) continue;
    remembered = &row;
    if (row.minorType == minorType) break;
  }
  return remembered;
}

StringRef CopyCPUKindUsingIORegistryEntry(bool technical) {
  // The last lookup that found a row. A hit is one acquire load; a miss publishes a new entry.
  static std::atomic<const CPUKindCacheEntry*> lastFoundCPUKind{nullptr};

  CPUTypeCodes codes{};
  if (!ReadCPUTypeCodes(&codes)) return {};
  const int32_t cores = ReadCoreCount();

  const CPUKindCacheEntry* entry = lastFoundCPUKind.load(std::memory_order_acquire);
  if (!AnswersFor(entry, codes, cores)) {
    const MajorMinorTypeEntry* row = FindMajorMinorTypeRow(codes.majorType, codes.minorType, cores);
    if (row == nullptr) return {};  // the cache keeps its earlier answer
    CPUKindCacheEntry* made = MakeEntry(codes, cores, *row);
    if (made == nullptr) return {};
    Publish(lastFoundCPUKind, made);
    entry = made;
  }
  return CopyAnswer(*entry, technical);
}

StringRef CopyCPUKind(bool technical) { return CopyCPUKindUsingIORegistryEntry(technical); }

}  // namespace qvn

extern "C" QVN_EXPORT QoStringRef QVN_CopyCPUKind(QVNBoolean technical) {
  return qvn::Guarded<QoStringRef>(nullptr,
                                   [technical] { return qvn::CopyCPUKind(technical != 0).release(); });
}
