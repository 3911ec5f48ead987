// SPDX-License-Identifier: MIT
// Short, stable names for the cases of a parameterized test, so test lists show what each case
// is rather than its index or its raw bytes.
#ifndef QVN_TESTS_SUPPORT_CASE_NAME_H
#define QVN_TESTS_SUPPORT_CASE_NAME_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qvn_test {

// `text` as a valid test name: letters and digits kept, each run of anything else one '_', none
// at either end, cut to a readable length; `if_empty` when nothing is left.
std::string CaseName(std::string_view text, std::string_view if_empty = "empty");

// The name of cases[index] from `text_of(case)`; where another case of the table would get the
// same name, the case's index tells them apart.
template <class Case, size_t N, class TextOf>
std::string UniqueCaseName(const Case (&cases)[N], size_t index, TextOf text_of) {
  std::string name = CaseName(text_of(cases[index]));
  for (size_t other = 0; other < N; ++other) {
    if (other != index && CaseName(text_of(cases[other])) == name) {
      return name + "_" + std::to_string(index);
    }
  }
  return name;
}

}  // namespace qvn_test

#endif  // QVN_TESTS_SUPPORT_CASE_NAME_H
