#include "frame/format_keys.h"

#include "frame/text.h"

namespace qvn {

namespace cpu {
FormatKey CPUInfoMHzFormatKey;
FormatKey kDefaultMHzFormat;
FormatKey CPUInfoGHzFormatKey;
FormatKey kDefaultGHzFormat;
FormatKey CPUInfoSpeedAndTypeFormatKey;
FormatKey kDefaultSpeedAndTypeFormat;
FormatKey CPUInfo1xCPUFormatKey;
FormatKey kDefault1xCPUFormat;
FormatKey CPUInfo2xCPUFormatKey;
FormatKey kDefault2xCPUFormat;
FormatKey CPUInfo3xCPUFormatKey;
FormatKey kDefault3xCPUFormat;
FormatKey CPUInfo4xCPUFormatKey;
FormatKey kDefault4xCPUFormat;
FormatKey CPUInfoNxCPUFormatKey;
FormatKey kDefaultNxCPUFormat;
FormatKey CPUInfoUnknownCPUKindKey;
FormatKey kDefaultUnknownCPUKind;
FormatKey kStringsTable;
FormatKey kHzSearchString;

bool CPUFormatKeyTableIsFilled() { return CPUInfoMHzFormatKey.IsSetAcquire(); }

void FillCPUFormatKeyTable() {
  if (CPUFormatKeyTableIsFilled()) return;
  kDefaultMHzFormat.Store(QVN_STR("%d MHz"));
  CPUInfoGHzFormatKey.Store(QVN_STR("GHzFormat"));
  kDefaultGHzFormat.Store(QVN_STR("%@ GHz"));
  CPUInfoSpeedAndTypeFormatKey.Store(QVN_STR("IntelSpeedAndTypeFormat"));
  kDefaultSpeedAndTypeFormat.Store(QVN_STR("%1$@ %2$@"));
  CPUInfo1xCPUFormatKey.Store(QVN_STR("Intel1xCPUFormat"));
  kDefault1xCPUFormat.Store(QVN_STR("%@"));
  CPUInfo2xCPUFormatKey.Store(QVN_STR("Intel2xCPUFormat"));
  kDefault2xCPUFormat.Store(QVN_STR("2 x %@"));
  CPUInfo3xCPUFormatKey.Store(QVN_STR("Intel3xCPUFormat"));
  kDefault3xCPUFormat.Store(QVN_STR("3 x %@"));
  CPUInfo4xCPUFormatKey.Store(QVN_STR("Intel4xCPUFormat"));
  kDefault4xCPUFormat.Store(QVN_STR("4 x %@"));
  CPUInfoNxCPUFormatKey.Store(QVN_STR("IntelNxCPUFormat"));
  kDefaultNxCPUFormat.Store(QVN_STR("%1$d x %2$@"));
  CPUInfoUnknownCPUKindKey.Store(QVN_STR("UnknownCPUKind"));
  kDefaultUnknownCPUKind.Store(QVN_STR("Unknown"));
  kStringsTable.Store(QVN_STR("Quorvane"));
  kHzSearchString.Store(QVN_STR("hz"));
  CPUInfoMHzFormatKey.Publish(QVN_STR("MHzFormat"));
}
}  // namespace cpu

namespace size {
FormatKey kStringsTable;
FormatKey kRAMInMBFormatKey;
FormatKey kDefaultRAMInMBFormat;
FormatKey kRAMInGBFormatKey;
FormatKey kDefaultRAMInGBFormat;
FormatKey kRAMInTBFormatKey;
FormatKey kDefaultRAMInTBFormat;
FormatKey kRAMInPBFormatKey;
FormatKey kDefaultRAMInPBFormat;
FormatKey kRAMInEBFormatKey;
FormatKey kDefaultRAMInEBFormat;
FormatKey kDecimalMBFormatKey;
FormatKey kDefaultDecimalMBFormat;
FormatKey kDecimalGBFormatKey;
FormatKey kDefaultDecimalGBFormat;
FormatKey kDecimalTBFormatKey;
FormatKey kDefaultDecimalTBFormat;
FormatKey kDecimalPBFormatKey;
FormatKey kDefaultDecimalPBFormat;
FormatKey kDecimalEBFormatKey;
FormatKey kDefaultDecimalEBFormat;

void FillStringsTable() {
  if (!kStringsTable.IsSetAcquire()) kStringsTable.Publish(QVN_STR("Quorvane"));
}

// Memory and disk sizes share the keys and defaults; only the step between units differs.
void FillRAMFormatKeyTable() {
  FillStringsTable();
  if (kRAMInMBFormatKey.IsSetAcquire()) return;
  kDefaultRAMInMBFormat.Store(QVN_STR("%d MB"));
  kRAMInGBFormatKey.Store(QVN_STR("DecimalGB"));
  kDefaultRAMInGBFormat.Store(QVN_STR("%@ GB"));
  kRAMInTBFormatKey.Store(QVN_STR("DecimalTB"));
  kDefaultRAMInTBFormat.Store(QVN_STR("%@ TB"));
  kRAMInPBFormatKey.Store(QVN_STR("DecimalPB"));
  kDefaultRAMInPBFormat.Store(QVN_STR("%@ PB"));
  kRAMInEBFormatKey.Store(QVN_STR("DecimalEB"));
  kDefaultRAMInEBFormat.Store(QVN_STR("%@ EB"));
  kRAMInMBFormatKey.Publish(QVN_STR("DecimalMB"));
}

void FillDiskFormatKeyTable() {
  FillStringsTable();
  if (kDecimalMBFormatKey.IsSetAcquire()) return;
  kDefaultDecimalMBFormat.Store(QVN_STR("%d MB"));
  kDecimalGBFormatKey.Store(QVN_STR("DecimalGB"));
  kDefaultDecimalGBFormat.Store(QVN_STR("%@ GB"));
  kDecimalTBFormatKey.Store(QVN_STR("DecimalTB"));
  kDefaultDecimalTBFormat.Store(QVN_STR("%@ TB"));
  kDecimalPBFormatKey.Store(QVN_STR("DecimalPB"));
  kDefaultDecimalPBFormat.Store(QVN_STR("%@ PB"));
  kDecimalEBFormatKey.Store(QVN_STR("DecimalEB"));
  kDefaultDecimalEBFormat.Store(QVN_STR("%@ EB"));
  kDecimalMBFormatKey.Publish(QVN_STR("DecimalMB"));
}
}  // namespace size

}  // namespace qvn
