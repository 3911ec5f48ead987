// SPDX-License-Identifier: MIT
#include "support/case_name.h"

namespace qvn_test {

namespace {

// Builds a name in one pass: a run of other characters only sets a flag, and its '_' is written
// when the next kept character arrives, so none leads or trails.
constexpr size_t kLongestCaseName = 64;

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string CaseName(std::string_view text, std::string_view if_empty) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    if (!IsNameCharacter(c)) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
  }
  if (name.size() > kLongestCaseName) {
    // The cut can fall right after a '_', which is then dropped.
    name.resize(kLongestCaseName);
    while (name.back() == '_') name.pop_back();
  }
  return name.empty() ? std::string(if_empty) : name;
}

}  // namespace qvn_test
