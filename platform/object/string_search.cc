// SPDX-License-Identifier: MIT
// Searching strings: exact and case-folded substring search, splitting, character sets.
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <vector>

#include "object/string_object.h"
#include "qo/call_section.hpp"
#include "qo/collections.h"
#include "qo/guarded.hpp"

namespace {

// Location -1 cannot be a real match, so a miss stays distinct from a match at index 0.
constexpr QoRange kNotFound{-1, 0};

// Case-folded text plus, for every folded unit, whether a code point of the original starts
// there and at which original index; so a match in the folded text maps back to a range.
struct FoldedText {
  std::u16string folded;
  std::vector<int64_t> original_start;  // per folded unit, -1 inside a code point's folding
};

// Folds one code point, passed as its one or two units. Full case folding may lengthen it, but to
// no more than three units, so the buffer of 8 has room. If ICU reports an error the units come
// back unfolded and still take part in the search.
std::u16string FoldCodePoint(std::u16string_view unit_text) {
  UChar buffer[8];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length =
      u_strFoldCase(buffer, 8, reinterpret_cast<const UChar*>(unit_text.data()),
                    static_cast<int32_t>(unit_text.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return std::u16string(unit_text);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length));
}

FoldedText Fold(const std::u16string& text) {
  qo::ForeignLockSection icu;  // ICU's case data may take ICU's locks
  FoldedText result;
  result.folded.reserve(text.size());
  result.original_start.reserve(text.size() + 1);
  size_t index = 0;
  while (index < text.size()) {
    size_t next = index;
    UChar32 code_point;
    // Moves `next` past one unit or a surrogate pair. An unpaired surrogate is read as a code
    // point of its own, so the loop advances on malformed text too.
    U16_NEXT(text.data(), next, text.size(), code_point);
    if (code_point < 0x80) {  // ASCII folds to its lower case, one unit for one
      const bool upper = code_point >= 'A' && code_point <= 'Z';
      result.folded += static_cast<char16_t>(upper ? code_point - 'A' + 'a' : code_point);
      result.original_start.push_back(static_cast<int64_t>(index));
      index = next;
      continue;
    }
    std::u16string folded = FoldCodePoint(std::u16string_view(text).substr(index, next - index));
    for (size_t unit = 0; unit < folded.size(); ++unit) {
      // Only the first folded unit carries the index: "ß" at index 4 folds to "ss" and pushes 4,
      // then -1, so no match can begin or end between the two.
      result.original_start.push_back(unit == 0 ? static_cast<int64_t>(index) : -1);
    }
    result.folded += folded;
    index = next;
  }
  // Makes the vector one entry longer than `folded`, so a match that runs to the end of the text
  // can look up its end.
  result.original_start.push_back(static_cast<int64_t>(text.size()));  // the end boundary
  return result;
}

bool IsASCII(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; });
}

char16_t LowerASCII(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// ASCII folds unit for unit, so positions in the folded text are the original's.
QoRange FindFoldedASCII(const std::u16string& haystack, const std::u16string& needle) {
  auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char16_t a, char16_t b) { return LowerASCII(a) == LowerASCII(b); });
  if (at == haystack.end()) return kNotFound;
  return QoRange{static_cast<int64_t>(at - haystack.begin()), static_cast<int64_t>(needle.size())};
}

// Finds the first match that covers whole code points of the original. With "Straße" and "SS", the
// folded text is "strasse" and the starts are 0, 1, 2, 3, 4, -1, 5, 6; "ss" is found at 4, its end
// entry [6] is 5, and the result is {4, 1}: one original unit for a needle of two.
QoRange FindFolded(const std::u16string& haystack, const std::u16string& needle) {
  if (needle.empty()) return kNotFound;
  // Both texts must be ASCII: the Kelvin sign U+212A folds to "k", so an ASCII needle can match in
  // a haystack that is not ASCII.
  if (IsASCII(haystack) && IsASCII(needle)) return FindFoldedASCII(haystack, needle);
  FoldedText text = Fold(haystack);
  std::u16string folded_needle = Fold(needle).folded;
  if (folded_needle.empty()) return kNotFound;
  size_t at = text.folded.find(folded_needle);
  while (at != std::u16string::npos) {
    int64_t start = text.original_start[at];
    int64_t end = text.original_start[at + folded_needle.size()];
    // A -1 at either end means the match cuts a folding apart: "s" in "aß" is rejected at folded
    // positions 1 and 2, and nothing is found.
    if (start >= 0 && end >= 0) return QoRange{start, end - start};
    // Steps by one unit, not by the needle's length, so a candidate overlapping the rejected one
    // is still tried.
    at = text.folded.find(folded_needle, at + 1);
  }
  return kNotFound;
}

// Compares code units without normalization: a precomposed "é" does not match "e" followed by a
// combining accent.
QoRange FindExact(const std::u16string& haystack, const std::u16string& needle) {
  if (needle.empty()) return kNotFound;
  size_t at = haystack.find(needle);
  if (at == std::u16string::npos) return kNotFound;
  return QoRange{static_cast<int64_t>(at), static_cast<int64_t>(needle.size())};
}

QoArrayRef ArrayOfStrings(const std::vector<std::u16string>& pieces) {
  std::vector<QoTypeRef> strings;
  strings.reserve(pieces.size());
  for (const auto& piece : pieces) strings.push_back(qo::object::CreateStringFromUTF16(piece));
  QoArrayRef array = QoArrayCreate(strings.data(), strings.size());
  // Gives up the references made above, and only once the array has been created from them.
  for (QoTypeRef string : strings) QoRelease(string);
  return array;
}

}  // namespace

// Two strings' own texts: nothing a writer replaces is read.
QoRange QoStringFind(QoStringRef string, QoStringRef needle, QoCompareOptions options) {
  return qo::GuardedOutsideCalls<QoRange>(kNotFound, [&]() -> QoRange {
    const auto* haystack = qo::object::AsString(string);
    const auto* sought = qo::object::AsString(needle);
    if (haystack == nullptr || sought == nullptr) return kNotFound;
    // Only this bit is read; other option bits do not change the search.
    if ((options & kQoCompareCaseInsensitive) != 0)
      return FindFolded(haystack->utf16, sought->utf16);
    return FindExact(haystack->utf16, sought->utf16);
  });
}

// Empty pieces are kept, so n separators give n + 1 pieces: "a,,b" split at "," gives "a", "" and
// "b", and an empty text gives one empty piece. Separators are taken left to right without
// overlap: "aaa" split at "aa" gives "" and "a".
QoArrayRef QoStringCreateArrayBySeparatingStrings(QoStringRef string, QoStringRef separator) {
  return qo::Guarded<QoArrayRef>(nullptr, [&]() -> QoArrayRef {
    const auto* text = qo::object::AsString(string);
    const auto* between = qo::object::AsString(separator);
    if (text == nullptr || between == nullptr) return nullptr;
    std::vector<std::u16string> pieces;
    // An empty separator would be found at `start` again and again without moving it, and the loop
    // below would never end; the whole text is returned as one piece instead.
    if (between->utf16.empty()) {
      pieces.push_back(text->utf16);
      return ArrayOfStrings(pieces);
    }
    size_t start = 0;
    for (size_t at = text->utf16.find(between->utf16); at != std::u16string::npos;
         at = text->utf16.find(between->utf16, start)) {
      pieces.push_back(text->utf16.substr(start, at - start));
      start = at + between->utf16.size();
    }
    // After a trailing separator `start` equals the text's size, which substr accepts, giving an
    // empty last piece.
    pieces.push_back(text->utf16.substr(start));
    return ArrayOfStrings(pieces);
  });
}

namespace {
// Scans the set from its start for each call, so a search costs up to the text's length times the
// set's.
bool SetHasCodePoint(const std::u16string& set, UChar32 sought) {
  size_t index = 0;
  while (index < set.size()) {
    UChar32 code_point;
    U16_NEXT(set.data(), index, set.size(), code_point);
    if (code_point == sought) return true;
  }
  return false;
}
}  // namespace

// Compares whole code points, so a character outside the BMP in the set matches only itself
// (its surrogate halves alone do not).
bool QoStringFindCharacterFromSet(QoStringRef string, QoStringRef characterSet, QoRange* found) {
  return qo::Guarded<bool>(false, [&]() -> bool {
    const auto* text = qo::object::AsString(string);
    const auto* set = qo::object::AsString(characterSet);
    if (text == nullptr || set == nullptr) return false;
    size_t index = 0;
    while (index < text->utf16.size()) {
      size_t start = index;
      UChar32 code_point;
      U16_NEXT(text->utf16.data(), index, text->utf16.size(), code_point);
      if (SetHasCodePoint(set->utf16, code_point)) {
        // `found` may be null when only the answer matters, and is written only on a match. Its
        // length is 1 or 2 units: for "a😀" and a set holding "😀", it is {1, 2}.
        if (found != nullptr) {
          *found = QoRange{static_cast<int64_t>(start), static_cast<int64_t>(index - start)};
        }
        return true;
      }
    }
    return false;
  });
}
