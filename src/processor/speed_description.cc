#include "processor/speed_description.h"

#include <cmath>

#include "frame/bundle.h"
#include "frame/format_keys.h"
#include "frame/text.h"

namespace qvn {

namespace {

// The megahertz value, computed in single precision: 2,537,499,777 Hz becomes exactly 2537.5
// and goes to the even 2538.
uint32_t RoundedMegahertz(uint32_t hz) {
  const float quotient = static_cast<float>(hz) / 1000000.0f;
  return static_cast<uint32_t>(std::nearbyint(quotient));
}

// The adjustment that snaps the last two digits e to a nearby mark.
int SnapAdjustment(int e) {
  if (e <= 4) return -e;
  if (e <= 28) return 0;
  if (e <= 37) return 33 - e;
  if (e <= 45) return 0;
  if (e <= 54) return 50 - e;
  if (e <= 61) return 0;
  if (e <= 70) return 66 - e;
  if (e <= 79) return 75 - e;
  if (e <= 95) return 0;
  return 100 - e;
}

StringRef CopyFormat(QoBundleRef bundle, bool localize, const FormatKey& key,
                     const FormatKey& defaultFormat) {
  if (!localize) return Adopt(QoStringCreateCopy(defaultFormat.get()));
  return CopyLocalizedString(bundle, key.get(), defaultFormat.get(), cpu::kStringsTable.get());
}

void LogFailedDecimalStep(QoDecimalStep step) {
  switch (step) {
    case kQoDecimalStepLocale:
      QoLogErrorLine("QVN - CopySpeedDescription: QoLocaleCopyCurrent returned NULL");
      break;
    case kQoDecimalStepFormatter:
      QoLogErrorLine("QVN - CopySpeedDescription: QoNumberFormatterCreate returned NULL");
      break;
    case kQoDecimalStepMaxDigits:
      QoLogErrorLine("QVN - CopySpeedDescription: QoNumberCreate (maxDigits) returned NULL");
      break;
    case kQoDecimalStepMinDigits:
      QoLogErrorLine("QVN - CopySpeedDescription: QoNumberCreate (minDigits) returned NULL");
      break;
    case kQoDecimalStepText:
      QoLogErrorLine("QVN - CopySpeedDescription: QoStringCreateWithFormat returned NULL");
      break;
    case kQoDecimalStepNone:
      break;
  }
}

StringRef CopyMegahertzText(QoBundleRef bundle, uint32_t megahertz, bool localize) {
  StringRef format = CopyFormat(bundle, localize, cpu::CPUInfoMHzFormatKey, cpu::kDefaultMHzFormat);
  if (!format) return nullptr;
  return CreateStringWithFormat(format.get(), static_cast<int32_t>(megahertz));
}

StringRef CopyGigahertzText(QoBundleRef bundle, uint32_t megahertz, bool localize) {
  const double gigahertz = megahertz / 1000.0;
  int32_t minimumDigits = 1;
  int32_t maximumDigits = 2;
  if (megahertz % 1000 == 0) {
    minimumDigits = maximumDigits = 0;
  } else if (megahertz % 100 == 0) {
    minimumDigits = 0;
    maximumDigits = 1;
  }
  StringRef format = CopyFormat(bundle, localize, cpu::CPUInfoGHzFormatKey, cpu::kDefaultGHzFormat);
  if (!format) return nullptr;
  QoDecimalStep failedStep = kQoDecimalStepNone;
  StringRef number =
      Adopt(QoFormatLocalizedDecimal(gigahertz, minimumDigits, maximumDigits, &failedStep));
  if (!number) {
    LogFailedDecimalStep(failedStep);
    return nullptr;
  }
  return CreateStringWithFormat(format.get(), number);
}

}  // namespace

uint32_t SnappedMegahertz(uint32_t hz, bool roundUp66) {
  uint32_t megahertz = RoundedMegahertz(hz);
  megahertz = static_cast<uint32_t>(static_cast<int>(megahertz) +
                                    SnapAdjustment(static_cast<int>(megahertz % 100)));
  if (megahertz % 100 == 66 && (megahertz >= 666 || roundUp66)) megahertz += 1;
  if (megahertz % 1000 == 925 && megahertz > 1000) megahertz += 5;
  return megahertz;
}

StringRef CopySpeedDescription(QoBundleRef bundle, uint32_t hz, bool roundUp66, bool localize) {
  const uint32_t megahertz = SnappedMegahertz(hz, roundUp66);
  if (megahertz < 1000) return CopyMegahertzText(bundle, megahertz, localize);
  return CopyGigahertzText(bundle, megahertz, localize);
}

}  // namespace qvn
