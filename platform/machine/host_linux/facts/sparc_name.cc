// SPDX-License-Identifier: MIT
// SPARC processors as they are known, from the kernel's "cpu" text: the fab or seller's word
// in front and the code name in brackets go ("TI UltraSparc II  (BlackBird)" is "UltraSparc
// II", "Sun UltraSparc T2 (Niagara2)" is "UltraSparc T2"); the rest keeps its words.
#include <string>

#include "common/text.h"
#include "machine/host_linux/facts/processor_name.h"

namespace qo::machine {

std::optional<std::string> SparcName(std::string_view cpu) {
  std::string_view text = common::Trim(cpu.substr(0, cpu.find('(')));
  for (std::string_view seller : {"TI ", "Sun "}) {
    if (text.substr(0, seller.size()) == seller) text.remove_prefix(seller.size());
  }
  std::string name;
  for (char c : text) {
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;  // single blanks
    name += c;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || !common::IsASCII(name)) return std::nullopt;
  return name;
}

}  // namespace qo::machine
