// SPDX-License-Identifier: MIT
// A small per-thread cache of ICU decimal formatters, replaced round-robin when full, over
// ICU's C interface to its number formatter, reached through the formatting library loaded the
// first time a text needs it.
#include "object/formatter_cache.h"

#include <dlfcn.h>
#include <unicode/locid.h>
#include <unicode/unumberformatter.h>

#include <array>

#include "qo/call_section.hpp"
#include "qo/made_once.hpp"

namespace qo::object {

namespace {

// A symbol's name as the library exports it: ICU renames every C function by its version
// ("unumf_close" is "unumf_close_72").
#define QO_ICU_TEXT(name) #name
#define QO_ICU_NAME(name) QO_ICU_TEXT(name)

// The functions of ICU's formatting library this file calls.
struct FormattingLibrary {
  decltype(&unumf_openForSkeletonAndLocale) open_formatter = nullptr;
  decltype(&unumf_close) close_formatter = nullptr;
  decltype(&unumf_openResult) open_result = nullptr;
  decltype(&unumf_closeResult) close_result = nullptr;
  decltype(&unumf_formatDouble) format_double = nullptr;
  decltype(&unumf_resultToString) result_to_string = nullptr;
};

template <class Function>
bool Find(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

// The library of the ICU version the platform was built with, loaded once and kept for the
// process; nullptr when it cannot be loaded. A thread that loses the race to make it leaves
// one more count on the same loaded library, which is kept anyway.
struct LoadedFormatting {
  bool found = false;
  FormattingLibrary functions;
};

const FormattingLibrary* Formatting() {
  static MadeOnce<LoadedFormatting> loaded;
  const LoadedFormatting& made = loaded.Get([] {
    LoadedFormatting result;
    void* library =
        dlopen("libicui18n.so." QO_ICU_NAME(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return result;
    FormattingLibrary& functions = result.functions;
    result.found =
        Find(library, QO_ICU_NAME(unumf_openForSkeletonAndLocale), &functions.open_formatter) &&
        Find(library, QO_ICU_NAME(unumf_close), &functions.close_formatter) &&
        Find(library, QO_ICU_NAME(unumf_openResult), &functions.open_result) &&
        Find(library, QO_ICU_NAME(unumf_closeResult), &functions.close_result) &&
        Find(library, QO_ICU_NAME(unumf_formatDouble), &functions.format_double) &&
        Find(library, QO_ICU_NAME(unumf_resultToString), &functions.result_to_string);
    return result;
  });
  return made.found ? &made.functions : nullptr;
}

#undef QO_ICU_NAME
#undef QO_ICU_TEXT

// The precision skeleton of min..max fraction digits: ".0#" is one or two, ".##" none to two.
std::u16string PrecisionSkeleton(int32_t min_digits, int32_t max_digits) {
  if (max_digits == 0) return u"precision-integer";
  std::u16string skeleton = u".";
  skeleton.append(static_cast<size_t>(min_digits), u'0');
  skeleton.append(static_cast<size_t>(max_digits - min_digits), u'#');
  return skeleton;
}

// Looks up a formatter by locale id and fraction digits in the calling thread's own slots, and
// builds one through ICU on a miss. The new one overwrites the slot whose turn it is, however
// recently that was used. The caller gets a pointer into the slot, so a later miss on the same
// thread can replace what it points at.
constexpr size_t kCachedFormatters = 8;

class CachedFormatter {
 public:
  CachedFormatter() = default;
  CachedFormatter(const CachedFormatter&) = delete;
  CachedFormatter& operator=(const CachedFormatter&) = delete;
  ~CachedFormatter() { Close(); }

  bool Is(const std::string& locale_id, int32_t min_digits, int32_t max_digits) const {
    return formatter_ != nullptr && min_digits_ == min_digits && max_digits_ == max_digits &&
           locale_id_ == locale_id;
  }
  UNumberFormatter* formatter() const { return formatter_; }

  void Replace(const std::string& locale_id, int32_t min_digits, int32_t max_digits,
               UNumberFormatter* formatter) {
    Close();
    locale_id_ = locale_id;
    min_digits_ = min_digits;
    max_digits_ = max_digits;
    formatter_ = formatter;
  }

 private:
  void Close() {
    if (formatter_ != nullptr) Formatting()->close_formatter(formatter_);
    formatter_ = nullptr;
  }

  std::string locale_id_;
  int32_t min_digits_ = 0;
  int32_t max_digits_ = 0;
  UNumberFormatter* formatter_ = nullptr;  // owned
};

struct ThreadFormatters {
  std::array<CachedFormatter, kCachedFormatters> entries;
  size_t next_victim = 0;
};

thread_local ThreadFormatters thread_formatters;

UNumberFormatter* MakeFormatter(const FormattingLibrary& icu, const std::string& locale_id,
                                int32_t min_digits, int32_t max_digits) {
  if (icu::Locale(locale_id.c_str()).isBogus()) return nullptr;
  const std::u16string skeleton = PrecisionSkeleton(min_digits, max_digits);
  UErrorCode status = U_ZERO_ERROR;
  UNumberFormatter* formatter =
      icu.open_formatter(reinterpret_cast<const UChar*>(skeleton.data()),
                         static_cast<int32_t>(skeleton.size()), locale_id.c_str(), &status);
  if (U_FAILURE(status)) {
    if (formatter != nullptr) icu.close_formatter(formatter);
    return nullptr;
  }
  return formatter;
}

// The calling thread's formatter for the locale and digits; valid until the thread's next
// call here. nullptr when ICU cannot make one.
UNumberFormatter* ThreadFormatter(const FormattingLibrary& icu, const std::string& locale_id,
                                  int32_t min_digits, int32_t max_digits) {
  ThreadFormatters& cache = thread_formatters;
  for (const CachedFormatter& entry : cache.entries) {
    if (entry.Is(locale_id, min_digits, max_digits)) return entry.formatter();
  }
  UNumberFormatter* formatter = MakeFormatter(icu, locale_id, min_digits, max_digits);
  if (formatter == nullptr) return nullptr;
  CachedFormatter& slot = cache.entries[cache.next_victim];
  cache.next_victim = (cache.next_victim + 1) % kCachedFormatters;
  slot.Replace(locale_id, min_digits, max_digits, formatter);
  return formatter;
}

// Closes the formatted result on every path.
class Result {
 public:
  explicit Result(const FormattingLibrary& icu) : icu_(icu) {
    UErrorCode status = U_ZERO_ERROR;
    result_ = icu_.open_result(&status);
    if (U_FAILURE(status) && result_ != nullptr) {
      icu_.close_result(result_);
      result_ = nullptr;
    }
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() {
    if (result_ != nullptr) icu_.close_result(result_);
  }
  UFormattedNumber* get() const { return result_; }

 private:
  const FormattingLibrary& icu_;
  UFormattedNumber* result_ = nullptr;
};

}  // namespace

std::optional<std::u16string> FormatDecimalWithICU(const std::string& locale_id, double value,
                                                   int32_t min_fraction_digits,
                                                   int32_t max_fraction_digits) {
  // Loading the library, ICU's locale data and its formatters take ICU's (and the loader's)
  // locks.
  const ForeignLockSection locks;
  const FormattingLibrary* icu = Formatting();
  if (icu == nullptr) return std::nullopt;
  UNumberFormatter* formatter =
      ThreadFormatter(*icu, locale_id, min_fraction_digits, max_fraction_digits);
  if (formatter == nullptr) return std::nullopt;
  const Result result(*icu);
  if (result.get() == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu->format_double(formatter, value, result.get(), &status);
  if (U_FAILURE(status)) return std::nullopt;
  std::array<char16_t, 64> buffer;
  int32_t length = icu->result_to_string(result.get(), reinterpret_cast<UChar*>(buffer.data()),
                                         static_cast<int32_t>(buffer.size()), &status);
  if (U_SUCCESS(status) && length <= static_cast<int32_t>(buffer.size())) {
    return std::u16string(buffer.data(), static_cast<size_t>(length));
  }
  if (status != U_BUFFER_OVERFLOW_ERROR || length < 0) return std::nullopt;
  std::u16string text(static_cast<size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  icu->result_to_string(result.get(), reinterpret_cast<UChar*>(text.data()), length, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

}  // namespace qo::object
