// SPDX-License-Identifier: MIT
// The processor's brand string and the processor line it names.
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "common/text.h"
#include "machine/host_linux/identity.h"

namespace qo::machine {
namespace {

// Finds the processor's brand string and derives a clock and a two-byte processor type from it. On
// the real system CPUID is asked first and proc/cpuinfo is the fallback; below another root only
// the file is used. The brand is then parsed as text: NominalHzFromBrand reads the speed after the
// "@", and CPUTypeForBrand strips the marks and searches an ordered table. A step that finds
// nothing returns nullopt, which lets ReadNominalHz go on to its next source.
std::optional<std::string> BrandFromCPUID() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Leaf 0x80000000 returns the highest extended leaf in EAX; the brand needs all of 0x80000002 to
  // 0x80000004.
  if (__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) == 0 || eax < 0x80000004u) {
    return std::nullopt;
  }
  // Three leaves of 16 bytes fill 48; the last byte stays NUL, so a brand of full length is still
  // terminated.
  char brand[49] = {0};
  for (unsigned leaf = 0; leaf < 3; ++leaf) {
    unsigned words[4] = {0, 0, 0, 0};
    __get_cpuid(0x80000002u + leaf, &words[0], &words[1], &words[2], &words[3]);
    std::memcpy(brand + leaf * 16, words, 16);
  }
  std::string text(common::Trim(brand));
  if (text.empty() || !common::IsASCII(text)) return std::nullopt;
  return text;
#else
  return std::nullopt;
#endif
}

// The first value of `field` in proc/cpuinfo; only the first processor's block is read.
std::optional<std::string> CPUInfoField(const HostFiles& files, std::string_view field) {
  std::optional<std::string> text = files.ReadPrefix("proc/cpuinfo", kQoFileCPUInfo);
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;  // a line cut by the prefix read
    std::string_view line = rest.substr(0, end);
    rest = rest.substr(end + 1);
    if (common::Trim(line).empty()) break;  // the end of the first processor's block
    size_t colon = line.find(':');
    // The whole trimmed name must match, so "model" does not take the "model name" line.
    if (colon == std::string_view::npos || common::Trim(line.substr(0, colon)) != field) continue;
    std::string value(common::Trim(line.substr(colon + 1)));
    // The first matching line decides: when its value is empty or not UTF-8, no later line is
    // tried.
    if (value.empty() || !common::IsValidUTF8(value)) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::optional<std::string> BrandFromCPUInfo(const HostFiles& files) {
  return CPUInfoField(files, "model name");
}

std::optional<uint64_t> BaseHzFromCPUID() {
#if defined(__x86_64__) || defined(__i386__)
  // A processor may answer a leaf above its maximum with another leaf's data, so the maximum is
  // checked first.
  if (static_cast<unsigned>(__get_cpuid_max(0, nullptr)) < 0x16u) return std::nullopt;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __get_cpuid(0x16u, &eax, &ebx, &ecx, &edx);
  // The low 16 bits of EAX are the base frequency in megahertz, 0 when not stated: 3700 gives
  // 3700000000 Hz.
  unsigned mhz = eax & 0xFFFFu;
  if (mhz == 0) return std::nullopt;
  return uint64_t{mhz} * 1000000;
#else
  return std::nullopt;
#endif
}

// "2450.000" megahertz as hertz, rounded to whole megahertz.
std::optional<uint64_t> MegahertzText(std::string_view text) {
  // The fraction is cut off, so "2893.902" gives 2893000000; without a point, find returns npos
  // and the whole text is taken.
  std::string_view whole = text.substr(0, text.find('.'));
  std::optional<uint64_t> mhz = ParseUnsigned(whole);
  if (!mhz || *mhz == 0 || *mhz > 1000000) return std::nullopt;
  return *mhz * 1000000;
}

// The brand without "(R)" and "(TM)" marks and with single blanks:
// "Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz" becomes "Intel Core i7-8700K CPU @ 3.70GHz".
std::string Plain(std::string_view brand) {
  std::string plain;
  for (size_t at = 0; at < brand.size();) {
    bool skipped = false;
    for (std::string_view mark : {"(R)", "(r)", "(TM)", "(tm)"}) {
      if (brand.substr(at, mark.size()) == mark) {
        at += mark.size();
        skipped = true;
        break;
      }
    }
    // Starts over at the new position, because another mark may follow directly or the text may
    // have ended.
    if (skipped) continue;
    char c = brand[at++];
    if (c == '\t') c = ' ';
    if (c == ' ' && (plain.empty() || plain.back() == ' ')) continue;
    plain += c;
  }
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

// Whether `word` stands in `text` as a word of its own, followed by a blank, a hyphen or the end.
bool HasWord(std::string_view text, std::string_view word) {
  // A hit inside a longer word does not end the search; it resumes one character further on.
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    bool starts = at == 0 || text[at - 1] == ' ';
    size_t end = at + word.size();
    // "Xeon W" matches "Xeon W-2145" but not "Xeon W3520", where a digit follows.
    bool ends = end == text.size() || text[end] == ' ' || text[end] == '-';
    if (starts && ends) return true;
  }
  return false;
}

// A row of the brand table: the words to find in the plain brand, and the major type they give.
struct Line {
  const char* words;
  uint8_t major;
};

}  // namespace

std::optional<std::string> ReadProcessorBrand(const HostFiles& files) {
  // CPUID describes the processor running this code, which need not be the one that files below
  // another root describe.
  if (files.IsRealSystem()) {
    if (auto brand = BrandFromCPUID()) return brand;
  }
  return BrandFromCPUInfo(files);
}

std::optional<uint64_t> ReadNominalHz(const HostFiles& files) {
  std::optional<std::string> brand = ReadProcessorBrand(files);
  if (brand) {
    if (std::optional<uint64_t> hertz = NominalHzFromBrand(*brand)) return hertz;
  }
  if (files.IsRealSystem()) {
    if (std::optional<uint64_t> hertz = BaseHzFromCPUID()) return hertz;
  }
  // Last resort: the first processor's current clock, which can differ from its nominal one.
  std::optional<std::string> mhz = CPUInfoField(files, "cpu MHz");
  return mhz ? MegahertzText(*mhz) : std::nullopt;
}

std::optional<Bytes> CPUTypeForBrand(std::string_view brand) {
  std::string plain = Plain(brand);
  if (plain.find("Intel") == std::string::npos) return std::nullopt;
  // Most specific first: "Xeon E5" before "Xeon", "Core i7" before "Core".
  static constexpr Line kLines[] = {
      {"Xeon W", 15},  {"Xeon E5", 10}, {"Xeon CPU E5", 10}, {"Xeon", 5},
      {"Core i9", 16}, {"Core i7", 7},  {"Core i5", 6},      {"Core i3", 9},
      {"Core m7", 14}, {"Core m5", 13}, {"Core m3", 12},     {"Core M", 11},
      {"Core2", 3},    {"Core 2", 3},   {"Core Duo", 2},     {"Core Solo", 2},
  };
  // The first match wins. "Intel(R) Xeon(R) CPU E5-2680" becomes "Intel Xeon CPU E5-2680", passes
  // "Xeon W" and "Xeon E5", and matches "Xeon CPU E5", giving the bytes 1, 10.
  for (const Line& line : kLines) {
    if (HasWord(plain, line.words)) return Bytes{1, line.major};  // minor type, major type
  }
  return std::nullopt;
}

std::optional<uint64_t> NominalHzFromBrand(std::string_view brand) {
  size_t at = brand.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view speed = common::Trim(brand.substr(at + 1));
  uint64_t scale = 0;
  size_t unit = speed.find("GHz");
  if (unit != std::string_view::npos) {
    scale = 1000000000ull;
  } else if ((unit = speed.find("MHz")) != std::string_view::npos) {
    scale = 1000000ull;
  } else {
    return std::nullopt;
  }
  std::string_view number = common::Trim(speed.substr(0, unit));
  uint64_t whole = 0, fraction = 0, fraction_scale = 1;
  bool after_point = false, any_digit = false;
  for (char c : number) {
    if (c == '.' && !after_point) {
      after_point = true;
    } else if (c >= '0' && c <= '9') {
      any_digit = true;
      if (after_point) {
        // Digits after the ninth decimal are dropped, which keeps fraction * scale below 10^18 and
        // so within 64 bits.
        if (fraction_scale >= 1000000000ull) continue;
        fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
        fraction_scale *= 10;
      } else {
        // Bounds the whole part before it grows, so that multiplying it by the scale cannot
        // overflow.
        if (whole > 100000) return std::nullopt;
        whole = whole * 10 + static_cast<uint64_t>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (!any_digit) return std::nullopt;
  // For "3.70GHz", whole is 3, fraction 70 and fraction_scale 100: 3000000000 + 70 * 1000000000 /
  // 100 = 3700000000. Multiplying before dividing keeps the decimals.
  uint64_t hertz = whole * scale + fraction * scale / fraction_scale;
  if (hertz == 0) return std::nullopt;
  return hertz;
}

}  // namespace qo::machine
