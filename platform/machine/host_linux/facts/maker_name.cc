// SPDX-License-Identifier: MIT
// Makers' names as users know them, by one rule for every maker: the legal words at the end
// dropped, shouting fixed; a short table keeps only the names the rule cannot derive.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "machine/host_linux/facts/firmware_names.h"
#include "machine/host_linux/tables/maker_names.h"

namespace qo::machine {
namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

std::string Bare(std::string_view word) {
  std::string bare;
  for (char c : word) {
    if (c != '.' && c != ',')
      bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return bare;
}

bool IsLegalWord(std::string_view word) {
  const std::string bare = Bare(word);
  for (std::string_view legal : tables::kLegalWords) {
    if (bare == legal) return true;
  }
  return false;
}

bool IsPCIGenericWord(std::string_view word) {
  const std::string bare = Bare(word);
  for (std::string_view generic : tables::kPCIGenericWords) {
    if (bare == generic) return true;
  }
  return IsLegalWord(word);
}

// The name a table gives the maker, if any.
const tables::MakerName* KnownMaker(std::string_view text) {
  for (const tables::MakerName& maker : tables::kMakerNames) {
    if (common::StartsWithWord(text, maker.firmware)) return &maker;
  }
  return nullptr;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  while (!joined.empty() && (joined.back() == ',' || joined.back() == ' ')) joined.pop_back();
  return joined;
}

// "LENOVO" is "Lenovo" (five letters or more in capitals: a name, not an acronym such as
// "MSI" or "QEMU"); "hp" is "HP" (three letters or fewer in small letters); "medion" is
// "Medion".
std::string FixCase(std::string word) {
  size_t letters = 0, upper = 0, lower = 0;
  for (char c : word) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalpha(u)) continue;
    ++letters;
    upper += std::isupper(u) ? 1 : 0;
    lower += std::islower(u) ? 1 : 0;
  }
  if (letters == 0) return word;
  bool first = true;
  for (char& c : word) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalpha(u)) continue;
    if (upper == letters && letters >= 5) {
      c = static_cast<char>(first ? c : std::tolower(u));
    } else if (lower == letters) {
      c = static_cast<char>(letters <= 3 || first ? std::toupper(u) : c);
    }
    first = false;
  }
  return word;
}

}  // namespace

std::string TidyMakerName(std::string_view firmware_text) {
  if (const tables::MakerName* maker = KnownMaker(firmware_text)) return std::string(maker->tidy);
  std::vector<std::string> words = Words(firmware_text);
  while (words.size() > 1 && IsLegalWord(words.back())) words.pop_back();
  for (std::string& word : words) word = FixCase(std::move(word));
  std::string tidy = JoinWords(words);
  if (tidy.empty()) return std::string(firmware_text);
  return tidy;
}

std::string TidyPCIMakerName(std::string_view vendor) {
  if (const tables::MakerName* maker = KnownMaker(vendor)) return std::string(maker->tidy);
  std::vector<std::string> words = Words(vendor);
  while (words.size() > 1 && IsPCIGenericWord(words.back())) words.pop_back();
  std::string tidy = JoinWords(words);
  if (tidy.empty()) return std::string(common::Trim(vendor));
  return tidy;
}

}  // namespace qo::machine
