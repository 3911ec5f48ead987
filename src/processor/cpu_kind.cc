// SPDX-License-Identifier: MIT
#include "processor/cpu_kind.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "qo/published.hpp"
#include "quorvane.h"

namespace qvn::processor {

using namespace frame;

namespace {

// One answer of the lookup, published whole and never changed afterwards, so a reader on any
// thread sees either a complete earlier entry or a complete later one. A superseded entry and
// its strings are freed once no call can still read it: answers are copies, so nothing a
// caller holds points into an entry. Every caller reads it: it has its cache lines to itself,
// so that no thread's own writes nearby slow the others' reads.
struct alignas(64) CPUKindCacheEntry {
  int32_t lastFoundRegMajorType;
  int32_t lastFoundRegMinorType;
  int32_t lastFoundRegNumberOfCores;
  StringRef clastFoundCPURegMarketingName;
  StringRef clastFoundCPURegTechnicalName;  // empty when the row has none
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
  return entry != nullptr && entry->clastFoundCPURegMarketingName &&
         entry->lastFoundRegMajorType == codes.majorType &&
         entry->lastFoundRegMinorType == codes.minorType &&
         entry->lastFoundRegNumberOfCores == cores;
}

// The row's name as a constant: the table's names are a fixed few, so making each once for
// the process bounds what is kept, and a constant key is one the localized lookups remember.
StringRef CreateName(const char* utf8) {
  if (utf8 == nullptr) return nullptr;
  return Adopt(QoStringMakeConstant(utf8));
}

// A new entry keyed by this call's codes, holding the row's names; nullptr when they cannot be
// made (nothing is then published).
std::unique_ptr<const CPUKindCacheEntry> MakeEntry(const CPUTypeCodes& codes, int32_t cores,
                                                   const MajorMinorTypeEntry& row) {
  StringRef marketing = CreateName(row.marketingName);
  if (!marketing) return nullptr;
  StringRef technical = CreateName(row.technicalName);
  return std::make_unique<const CPUKindCacheEntry>(CPUKindCacheEntry{
      codes.majorType, codes.minorType, cores, std::move(marketing), std::move(technical)});
}

StringRef CopyAnswer(const CPUKindCacheEntry& entry, bool technical) {
  QoStringRef name = technical && entry.clastFoundCPURegTechnicalName
                         ? entry.clastFoundCPURegTechnicalName.get()
                         : entry.clastFoundCPURegMarketingName.get();
  return Adopt(QoStringCreateCopy(name));
}

}  // namespace

const MajorMinorTypeEntry* FindMajorMinorTypeRow(int32_t major_type, int32_t minor_type,
                                                 int32_t number_of_cores) {
  const MajorMinorTypeEntry* remembered = nullptr;
  for (size_t i = 0; i < kMajorMinorTypesRowCount; ++i) {
    const MajorMinorTypeEntry& row = gMajorMinorTypesTable[i];
    if (row.majorType != major_type || row.numberOfCores != number_of_cores) continue;
    remembered = &row;
    if (row.minorType == minor_type) break;
  }
  return remembered;
}

StringRef CopyCPUKindUsingRegistryEntry(bool technical) {
  // The last lookup that found a row. A hit is one acquire load; a miss publishes a new entry
  // (the one it replaces is freed once unread).
  static qo::Published<CPUKindCacheEntry> last_found;

  CPUTypeCodes codes{};
  if (!ReadCPUTypeCodes(&codes)) return {};
  const int32_t cores = ReadCoreCount();

  const CPUKindCacheEntry* entry = last_found.Get();
  if (AnswersFor(entry, codes, cores)) return CopyAnswer(*entry, technical);
  const MajorMinorTypeEntry* row = FindMajorMinorTypeRow(codes.majorType, codes.minorType, cores);
  if (row == nullptr) return {};  // the cache keeps its earlier answer
  std::unique_ptr<const CPUKindCacheEntry> made = MakeEntry(codes, cores, *row);
  if (!made) return {};
  const CPUKindCacheEntry& answer = *made;
  last_found.Publish(std::move(made));
  return CopyAnswer(answer, technical);
}

StringRef CopyProcessorName() {
  TypeRef value = RegistryCopyProperty("IODeviceTree:/cpus/cpu0", QVN_STR("processor-name"));
  if (!value || !QoIsString(value.get())) return {};
  const auto name = static_cast<QoStringRef>(value.get());
  if (QoStringGetLength(name) == 0) return {};
  return Adopt(QoStringCreateCopy(name));
}

StringRef CopyCPUKind(bool technical) {
  if (StringRef kind = CopyCPUKindUsingRegistryEntry(technical)) return kind;
  return CopyProcessorName();
}

}  // namespace qvn::processor

extern "C" QVN_EXPORT QoStringRef QVN_CopyCPUKind(QVNBoolean technical) {
  return qvn::frame::Guarded<QoStringRef>(
      nullptr, [technical] { return qvn::processor::CopyCPUKind(technical != 0).release(); });
}
