// SPDX-License-Identifier: MIT
#include "machine/host_linux/host_record.h"

#include <algorithm>

#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/source_probe.h"
#include "qo/reads_once.hpp"

namespace qo::machine {
namespace {

// What the record names a value that none of its row's sources gave: a fixed value the
// reader falls back on (a family code for a processor nothing identifies).
constexpr const char* kReadersDefault = "default";

// Whether `source` is the one named by a reader's answer ("CPUID" for a CPUID leaf).
bool IsAnswerSource(const FactSource& source, const std::string& answer) {
  if (source.kind == SourceKind::kCPUID) return answer == "CPUID";
  return source.path == answer;
}

FactRecord RecordOf(const FactRow& row, bool has_value, const HostFiles& files,
                    const HostSetting& setting) {
  FactRecord record{row.key, std::nullopt, {}};
  // Where the reader says which source it answered from, that one is the record's, and those
  // before it that hold something were passed over.
  std::optional<std::string> answer;
  if (has_value && row.answered_from != nullptr) answer = row.answered_from(files);
  const bool answer_listed =
      answer && std::any_of(row.sources.begin(), row.sources.end(), [&](const FactSource& source) {
        return IsAnswerSource(source, *answer);
      });
  for (const FactSource& source : row.sources) {
    if (answer_listed && IsAnswerSource(source, *answer)) {
      record.from = SourceName(source);
      return record;
    }
    if (source.companion) continue;
    SourceProbe probe = ProbeSource(files, setting, source);
    if (probe.usable && has_value && !answer_listed) {
      record.from = SourceName(source);
      return record;
    }
    if (probe.usable) probe.reason = answer_listed ? SourceReason::kNotApplicable : row.unused;
    record.tried.push_back(TriedSource{SourceName(source), probe.reason, probe.cause});
  }
  if (has_value) record.from = kReadersDefault;
  return record;
}

// "firmware" when the UUID came from the firmware's own file, else "machine-id".
std::optional<std::string> UUIDSource(const FactRecord& record, const FactRow& row) {
  if (!record.from) return std::nullopt;
  for (const FactSource& source : row.sources) {
    if (source.kind == SourceKind::kFirmware && SourceName(source) == *record.from) {
      return "firmware";
    }
  }
  return "machine-id";
}

}  // namespace

SourcesRecord MakeHostRecord(const Machine& machine, const HostFiles& files) {
  // Each row's reader runs again and its sources are probed: one reading of each file for all.
  const qo::ReadsOnce one_reading;
  const HostSetting setting = ReadHostSetting(files);
  SourcesRecord record;
  for (const FactRow& row : HostFactRows()) {
    record.facts.push_back(RecordOf(row, RowAnswered(machine, row), files, setting));
    if (row.kind == FactKind::kHostUUID) record.uuid_source = UUIDSource(record.facts.back(), row);
  }
  return record;
}

}  // namespace qo::machine
