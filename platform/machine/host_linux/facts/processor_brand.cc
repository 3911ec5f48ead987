// SPDX-License-Identifier: MIT
// The processor's brand string and the processor line it names.
#include "machine/host_linux/facts/processor_brand.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "machine/host_linux/sources/cpuid.h"
#include "machine/host_linux/tables/processor_lines.h"

namespace qo::machine {
namespace {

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
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    bool starts = at == 0 || text[at - 1] == ' ';
    size_t end = at + word.size();
    bool ends = end == text.size() || text[end] == ' ' || text[end] == '-';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> ReadProcessorBrand(const HostFiles& files, const CPUInfo& info) {
  if (files.IsRealSystem()) {
    if (auto brand = ReadCPUIDBrand(files)) return brand;
  }
  const std::string* model_name = info.First("model name");
  if (model_name == nullptr || model_name->empty()) return std::nullopt;
  return *model_name;
}

std::optional<Bytes> CPUTypeForBrand(std::string_view brand) {
  std::string plain = Plain(brand);
  if (plain.find("Intel") == std::string::npos) return std::nullopt;
  for (const tables::ProcessorLine& line : tables::kProcessorLines) {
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
        if (fraction_scale >= 1000000000ull) continue;
        fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
        fraction_scale *= 10;
      } else {
        if (whole > 100000) return std::nullopt;
        whole = whole * 10 + static_cast<uint64_t>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (!any_digit) return std::nullopt;
  uint64_t hertz = whole * scale + fraction * scale / fraction_scale;
  if (hertz == 0) return std::nullopt;
  return hertz;
}

}  // namespace qo::machine

namespace qo::machine {
namespace {

bool IsOrdinal(std::string_view word) {
  size_t digits = word.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string_view::npos) return false;
  std::string_view suffix = word.substr(digits);
  return suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th";
}

// "24-Core", "64-Cores", "32-core": the core count some brands add after the model.
bool IsCoreCount(std::string_view word) {
  size_t dash = word.find('-');
  if (dash == 0 || dash == std::string_view::npos) return false;
  if (word.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos) return false;
  std::string_view rest = word.substr(dash + 1);
  return rest == "Core" || rest == "Cores" || rest == "core" || rest == "cores";
}

}  // namespace

std::optional<std::string> TidyBrand(std::string_view brand) {
  std::string plain = Plain(brand.substr(0, brand.find('@')));
  std::vector<std::string_view> words;
  for (std::string_view rest = plain; !rest.empty();) {
    std::string_view word = common::TakePiece(rest, ' ');
    if (!word.empty()) words.push_back(word);
  }
  // "12th Gen Intel Core i7-12700H": the generation is not part of the name.
  if (words.size() > 2 && IsOrdinal(words[0]) && words[1] == "Gen") {
    words.erase(words.begin(), words.begin() + 2);
  }
  // Intel and AMD fill their brands with words that name no processor: "CPU", "Processor",
  // the core count, and the graphics that come with it ("with Radeon Graphics").
  bool filled = std::any_of(words.begin(), words.end(), [](std::string_view word) {
    return word == "Intel" || word == "AMD" || word == "Hygon";
  });
  std::string name;
  for (size_t at = 0; at < words.size(); ++at) {
    std::string_view word = words[at];
    if (filled) {
      if (word == "with" || word == "w/") break;
      if (word == "CPU" || word == "Processor" || word == "processor") continue;
      if (at > 0 && IsCoreCount(word)) continue;
    }
    if (!name.empty()) name += ' ';
    name += word;
  }
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace qo::machine
