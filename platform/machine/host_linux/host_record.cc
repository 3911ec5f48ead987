// SPDX-License-Identifier: MIT
#include "machine/host_linux/host_record.h"

#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/source_probe.h"

namespace qo::machine {
namespace {

// What the record names a value that none of its row's sources gave: a fixed value the
// reader falls back on (a family code for a processor nothing identifies).
constexpr const char* kReadersDefault = "default";

FactRecord RecordOf(const FactRow& row, bool has_value, const HostFiles& files,
                    const HostSetting& setting) {
  FactRecord record{row.key, std::nullopt, {}};
  for (const FactSource& source : row.sources) {
    if (source.companion) continue;
    SourceProbe probe = ProbeSource(files, setting, source);
    if (probe.usable && has_value) {
      record.from = SourceName(source);
      return record;
    }
    if (probe.usable) probe.reason = row.unused;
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
  const HostSetting setting = ReadHostSetting(files);
  SourcesRecord record;
  for (const FactRow& row : HostFactRows()) {
    record.facts.push_back(RecordOf(row, RowAnswered(machine, row), files, setting));
    if (row.kind == FactKind::kHostUUID) record.uuid_source = UUIDSource(record.facts.back(), row);
  }
  return record;
}

}  // namespace qo::machine
