// SPDX-License-Identifier: MIT
#include "memory/size_scale.h"

#include <cmath>

namespace qvn::memory {

using frame::SizeUnit;

namespace {

// A value this close above a whole number (or tenth) is shown without that digit.
constexpr float kFractionThreshold = 0.01f;
constexpr float kBinaryStep = 1024.0f;
constexpr float kBinaryScale = 1.0f / 1024.0f;
constexpr float kDecimalStep = 1000.0f;

}  // namespace

ScaledSize ScaleBinary(uint64_t bytes) {
  // Whole MiB first, rounded to the nearest float, then GiB.
  float value = static_cast<float>(bytes >> 20) * kBinaryScale;
  if (value < kBinaryStep) return {SizeUnit::kGB, value};
  value *= kBinaryScale;
  if (value < kBinaryStep) return {SizeUnit::kTB, value};
  value *= kBinaryScale;
  if (value < kBinaryStep) return {SizeUnit::kPB, value};
  return {SizeUnit::kEB, value * kBinaryScale};
}

ScaledSize ScaleDecimal(uint64_t bytes) {
  float value = static_cast<float>(bytes / 1000000u) / kDecimalStep;
  if (value < kDecimalStep) return {SizeUnit::kGB, value};
  value /= kDecimalStep;
  if (value < kDecimalStep) return {SizeUnit::kTB, value};
  value /= kDecimalStep;
  if (value < kDecimalStep) return {SizeUnit::kPB, value};
  return {SizeUnit::kEB, value / kDecimalStep};
}

int32_t FractionDigits(float value) {
  if (value - std::floor(value) < kFractionThreshold) return 0;
  const float tenths = value * 10.0f;
  if (tenths - std::floor(tenths) < kFractionThreshold) return 1;
  return 2;
}

}  // namespace qvn::memory
