// SPDX-License-Identifier: MIT
// The words of the computer's summary, from the Summary string table of the library's bundle in
// the language the library chose; English without a bundle. The labels of its lines stand in the
// catalogue, each beside its fact; the other words ("unknown", yes and no, the root footnote, the
// words of the explanations) are listed here.
#ifndef QVN_SUMMARY_SUMMARY_WORDS_H
#define QVN_SUMMARY_SUMMARY_WORDS_H

#include <string>
#include <string_view>

namespace qvn::summary {

struct SummaryWord {
  const char* key;      // its key in the Summary table
  const char* english;  // the same text as strings/en/Summary.plist, for a missing bundle or key
};

// The keys of the Summary table other than the labels.
inline constexpr SummaryWord kSummaryWords[] = {
    {"Kernel", "kernel"},
    {"Unknown", "unknown"},
    {"Yes", "yes"},
    {"No", "no"},
    {"RootFootnote", "* Only root can read this on Linux: run qvn as root to see it."},
    {"ExplainFrom", "read from"},
    {"ExplainDefault", "a fixed value, as nothing identifies it further"},
    {"ReasonAbsent", "not there"},
    {"ReasonPermission", "only root can read it"},
    {"ReasonPlaceholder", "a placeholder the firmware left"},
    {"ReasonUnparseable", "not in a form that can be read"},
    {"ReasonTooLarge", "larger than such a file may be"},
    {"ReasonNotApplicable", "does not apply to this computer"},
    {"CauseNoFirmwareTables", "no firmware tables"},
    {"CauseVirtualMachine", "a virtual machine without firmware tables"},
    {"CauseContainer", "a container"},
    {"CauseArchitecture", "not on this processor architecture"},
    {"CauseOtherRoot", "the running processor's, not the captured system's"},
};

// A key of kSummaryWords, found when the library is compiled: a key the list lacks does not
// build.
class WordKey {
 public:
  consteval WordKey(const char* key) : word_(&Find(key)) {}  // NOLINT: from a literal key
  const SummaryWord& word() const { return *word_; }

 private:
  static consteval const SummaryWord& Find(std::string_view key) {
    for (const SummaryWord& word : kSummaryWords) {
      if (std::string_view(word.key) == key) return word;
    }
    throw "not a key of kSummaryWords";  // not a constant expression: the build stops here
  }
  const SummaryWord* word_;
};

// The word's text in the chosen language; its English text when the table lacks it.
std::string WordText(const SummaryWord& word);
inline std::string WordText(WordKey key) { return WordText(key.word()); }

}  // namespace qvn::summary

#endif
