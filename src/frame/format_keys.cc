// SPDX-License-Identifier: MIT
#include "frame/format_keys.h"

#include <memory>

#include "frame/text.h"
#include "qo/published.hpp"

namespace qvn::frame {
namespace {

// Supplies the keys and default formats for processor and size texts, each table built on first
// request and held in a slot of its own. An accessor hands its slot and a maker to Filled, which
// returns the table already there or publishes a new one. The AreFilled checks read the same slots
// without building, so they answer false until a table has been published.
qo::Published<CPUFormatKeyTable> gCPUFormatKeys;
qo::Published<SizeFormatKeyTable> gRAMFormatKeys;
qo::Published<SizeFormatKeyTable> gDiskFormatKeys;

std::unique_ptr<const CPUFormatKeyTable> MakeCPUFormatKeys() {
  return std::make_unique<const CPUFormatKeyTable>(CPUFormatKeyTable{
      .CPUInfoMHzFormatKey = QVN_STR("MHzFormat"),
      .kDefaultMHzFormat = QVN_STR("%d MHz"),
      .CPUInfoGHzFormatKey = QVN_STR("GHzFormat"),
      .kDefaultGHzFormat = QVN_STR("%@ GHz"),
      .CPUInfoSpeedAndTypeFormatKey = QVN_STR("IntelSpeedAndTypeFormat"),
      .kDefaultSpeedAndTypeFormat = QVN_STR("%1$@ %2$@"),
      .CPUInfo1xCPUFormatKey = QVN_STR("Intel1xCPUFormat"),
      .kDefault1xCPUFormat = QVN_STR("%@"),
      .CPUInfo2xCPUFormatKey = QVN_STR("Intel2xCPUFormat"),
      .kDefault2xCPUFormat = QVN_STR("2 x %@"),
      .CPUInfo3xCPUFormatKey = QVN_STR("Intel3xCPUFormat"),
      .kDefault3xCPUFormat = QVN_STR("3 x %@"),
      .CPUInfo4xCPUFormatKey = QVN_STR("Intel4xCPUFormat"),
      .kDefault4xCPUFormat = QVN_STR("4 x %@"),
      .CPUInfoNxCPUFormatKey = QVN_STR("IntelNxCPUFormat"),
      .kDefaultNxCPUFormat = QVN_STR("%1$d x %2$@"),
      .CPUInfoUnknownCPUKindKey = QVN_STR("UnknownCPUKind"),
      .kDefaultUnknownCPUKind = QVN_STR("Unknown"),
      .kHzSearchString = QVN_STR("hz"),
  });
}

// There are no separate keys for memory sizes: both size tables hold these.
std::unique_ptr<const SizeFormatKeyTable> MakeSizeFormatKeys() {
  // Both lists run in the same order, MB to EB, so one index picks a key and its format. Only the
  // MB format takes an integer (%d); the others take an object (%@), and the argument passed must
  // match.
  return std::make_unique<const SizeFormatKeyTable>(SizeFormatKeyTable{
      {QVN_STR("DecimalMB"), QVN_STR("DecimalGB"), QVN_STR("DecimalTB"), QVN_STR("DecimalPB"),
       QVN_STR("DecimalEB")},
      {QVN_STR("%d MB"), QVN_STR("%@ GB"), QVN_STR("%@ TB"), QVN_STR("%@ PB"), QVN_STR("%@ EB")},
  });
}

template <class Table>
const Table& Filled(qo::Published<Table>& table, std::unique_ptr<const Table> (*make)()) {
  // Nothing here replaces a published table, so the returned reference outlives the call.
  return *table.GetOrPublish(make);
}

}  // namespace

const CPUFormatKeyTable& CPUFormatKeys() { return Filled(gCPUFormatKeys, &MakeCPUFormatKeys); }
const SizeFormatKeyTable& RAMFormatKeys() { return Filled(gRAMFormatKeys, &MakeSizeFormatKeys); }
const SizeFormatKeyTable& DiskFormatKeys() { return Filled(gDiskFormatKeys, &MakeSizeFormatKeys); }

bool CPUFormatKeysAreFilled() { return gCPUFormatKeys.Get() != nullptr; }
bool RAMFormatKeysAreFilled() { return gRAMFormatKeys.Get() != nullptr; }
bool DiskFormatKeysAreFilled() { return gDiskFormatKeys.Get() != nullptr; }

}  // namespace qvn::frame
