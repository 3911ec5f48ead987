#include "frame/format_keys.h"

#include <memory>

#include "frame/text.h"
#include "qo/published.hpp"

namespace qvn::frame {
namespace {

qo::Published<CPUFormatKeyTable> gCPUFormatKeys;
qo::Published<SizeFormatKeyTable> gRAMFormatKeys;
qo::Published<SizeFormatKeyTable> gDiskFormatKeys;

std::unique_ptr<const CPUFormatKeyTable> MakeCPUFormatKeys() {
  return std::make_unique<const CPUFormatKeyTable>(CPUFormatKeyTable{
      QVN_STR("MHzFormat"),        QVN_STR("%d MHz"),
      QVN_STR("GHzFormat"),        QVN_STR("%@ GHz"),
      QVN_STR("IntelSpeedAndTypeFormat"), QVN_STR("%1$@ %2$@"),
      QVN_STR("Intel1xCPUFormat"), QVN_STR("%@"),
      QVN_STR("Intel2xCPUFormat"), QVN_STR("2 x %@"),
      QVN_STR("Intel3xCPUFormat"), QVN_STR("3 x %@"),
      QVN_STR("Intel4xCPUFormat"), QVN_STR("4 x %@"),
      QVN_STR("IntelNxCPUFormat"), QVN_STR("%1$d x %2$@"),
      QVN_STR("UnknownCPUKind"),   QVN_STR("Unknown"),
      QVN_STR("hz"),
  });
}

// There are no separate keys for memory sizes: both size tables hold these.
std::unique_ptr<const SizeFormatKeyTable> MakeSizeFormatKeys() {
  return std::make_unique<const SizeFormatKeyTable>(SizeFormatKeyTable{
      {QVN_STR("DecimalMB"), QVN_STR("DecimalGB"), QVN_STR("DecimalTB"), QVN_STR("DecimalPB"),
       QVN_STR("DecimalEB")},
      {QVN_STR("%d MB"), QVN_STR("%@ GB"), QVN_STR("%@ TB"), QVN_STR("%@ PB"), QVN_STR("%@ EB")},
  });
}

template <class Table>
const Table& Filled(qo::Published<Table>& table, std::unique_ptr<const Table> (*make)()) {
  if (const Table* filled = table.Get()) return *filled;
  table.Publish(make());
  return *table.Get();
}

}  // namespace

const CPUFormatKeyTable& CPUFormatKeys() { return Filled(gCPUFormatKeys, &MakeCPUFormatKeys); }
const SizeFormatKeyTable& RAMFormatKeys() { return Filled(gRAMFormatKeys, &MakeSizeFormatKeys); }
const SizeFormatKeyTable& DiskFormatKeys() { return Filled(gDiskFormatKeys, &MakeSizeFormatKeys); }

bool CPUFormatKeysAreFilled() { return gCPUFormatKeys.Get() != nullptr; }
bool RAMFormatKeysAreFilled() { return gRAMFormatKeys.Get() != nullptr; }
bool DiskFormatKeysAreFilled() { return gDiskFormatKeys.Get() != nullptr; }

}  // namespace qvn::frame
