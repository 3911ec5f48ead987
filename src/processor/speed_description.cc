// SPDX-License-Identifier: MIT
#include "processor/speed_description.h"

#include <cmath>
#include <cstdint>

#include "frame/bundle.h"
#include "frame/format_keys.h"
#include "frame/text.h"

namespace qvn::processor {

using namespace frame;

namespace {

// The megahertz value, computed in single precision: 2,537,499,777 Hz becomes exactly 2537.5
// and goes to the even 2538.
uint32_t RoundedMegahertz(uint32_t hz) {
  const float quotient = static_cast<float>(hz) / 1000000.0f;
  // Ties go to the even neighbour under the default rounding mode. The largest input,
  // 4,294,967,295 Hz, gives 4295, so the result always fits.
  return static_cast<uint32_t>(std::nearbyint(quotient));
}

// The adjustment that snaps the last two digits e to a nearby mark.
int SnapAdjustment(int e) {
  // The caller passes the megahertz modulo 100, so e runs from 0 to 99. The marks are 0, 33, 50,
  // 66, 75 and 100; values in the gaps between their ranges, such as 60 or 80, stay as measured.
  if (e <= 4) return -e;
  if (e <= 28) return 0;
  if (e <= 37) return 33 - e;
  if (e <= 45) return 0;
  if (e <= 54) return 50 - e;
  if (e <= 61) return 0;
  if (e <= 70) return 66 - e;
  if (e <= 79) return 75 - e;
  if (e <= 95) return 0;
  // 96 to 99 carry into the next hundred: 2997 becomes 3000.
  return 100 - e;
}

StringRef CopyFormat(QoBundleRef bundle, bool localize, QoStringRef key,
                     QoStringRef default_format) {
  // A copy, so that the caller owns the result in both modes.
  if (!localize) return Adopt(QoStringCreateCopy(default_format));
  return CopyLocalizedString(bundle, key, default_format, kStringsTable);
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
    case kQoDecimalStepNone: break;
  }
}

StringRef CopyMegahertzText(QoBundleRef bundle, uint32_t megahertz, bool localize) {
  const CPUFormatKeyTable& keys = CPUFormatKeys();
  StringRef format = CopyFormat(bundle, localize, keys.CPUInfoMHzFormatKey, keys.kDefaultMHzFormat);
  if (!format) return nullptr;
  return CreateStringWithFormat(format.get(), static_cast<int32_t>(megahertz));
}

StringRef CopyGigahertzText(QoBundleRef bundle, uint32_t megahertz, bool localize) {
  const double gigahertz = megahertz / 1000.0;
  int32_t minimum_digits = 1;
  int32_t maximum_digits = 2;
  // The whole-thousand test comes first because such values also divide by 100. 3000 is written
  // with no decimals, 2800 with at most one, and the rest, such as 2667, with one or two (2.67).
  if (megahertz % 1000 == 0) {
    minimum_digits = maximum_digits = 0;
  } else if (megahertz % 100 == 0) {
    minimum_digits = 0;
    maximum_digits = 1;
  }
  const CPUFormatKeyTable& keys = CPUFormatKeys();
  StringRef format = CopyFormat(bundle, localize, keys.CPUInfoGHzFormatKey, keys.kDefaultGHzFormat);
  if (!format) return nullptr;
  QoDecimalStep failed_step = kQoDecimalStepNone;
  StringRef text = Adopt(QoStringCreateWithFormatAndLocalizedDecimal(
      format.get(), gigahertz, minimum_digits, maximum_digits, &failed_step));
  if (!text) LogFailedDecimalStep(failed_step);  // nothing when the format failed
  return text;
}

// The snap of SnappedMegahertz, from a megahertz value already rounded.
uint32_t SnapMegahertz(uint32_t megahertz, bool round_up_66) {
  // Signed arithmetic, since the adjustment may be negative. It cannot take the sum below zero: it
  // subtracts at most the last two digits.
  megahertz = static_cast<uint32_t>(static_cast<int>(megahertz) +
                                    SnapAdjustment(static_cast<int>(megahertz % 100)));
  // Runs after the snap, which brings 62 to 70 to 66. 2667 thus goes to 2666 and back to 2667,
  // while 267 ends as 266 unless round_up_66 is set.
  if (megahertz % 100 == 66 && (megahertz >= 666 || round_up_66)) megahertz += 1;
  // 25 lies in a gap of the snap, so 2925 arrives here unchanged and becomes 2930, written as
  // 2.93. 925 itself stays.
  if (megahertz % 1000 == 925 && megahertz > 1000) megahertz += 5;
  return megahertz;
}

}  // namespace

uint32_t SnappedMegahertz(uint32_t hz, bool round_up_66) {
  return SnapMegahertz(RoundedMegahertz(hz), round_up_66);
}

StringRef CopySpeedDescription(QoBundleRef bundle, uint32_t hz, bool round_up_66, bool localize) {
  // A 32-bit value always takes the single-precision branch there, so both entry points agree.
  return CopyWideSpeedDescription(bundle, hz, round_up_66, localize);
}

StringRef CopyWideSpeedDescription(QoBundleRef bundle, uint64_t hz, bool round_up_66,
                                   bool localize) {
  // Past 32 bits the megahertz are rounded in double precision (single precision would lose
  // whole megahertz there); the snap is the same.
  const uint32_t megahertz =
      hz <= UINT32_MAX
          ? SnappedMegahertz(static_cast<uint32_t>(hz), round_up_66)
          : SnapMegahertz(static_cast<uint32_t>(std::nearbyint(static_cast<double>(hz) / 1e6)),
                          round_up_66);
  // The unit is chosen after snapping: 996,000,000 Hz snaps to 1000 and is written in gigahertz,
  // not as 1000 MHz.
  if (megahertz < 1000) return CopyMegahertzText(bundle, megahertz, localize);
  return CopyGigahertzText(bundle, megahertz, localize);
}

}  // namespace qvn::processor
