// SPDX-License-Identifier: MIT
// Format parsing and the conversions %d %i %u %x %X %o %c %s %@ %%, with flags, width,
// precision, length modifiers (accepted; the tagged argument carries its own width) and the
// positional form %N$.
#include "object/format_expand.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "object/string_object.h"

namespace qo::object {
namespace {

enum class Length { kDefault, kChar, kShort, kLong };

struct Directive {
  bool left_align = false;
  bool zero_pad = false;
  bool plus_sign = false;
  bool space_sign = false;
  bool alternate = false;
  size_t width = 0;
  std::optional<size_t> precision;
  Length length = Length::kDefault;
  size_t argument = 0;  // 1-based when positional, 0 for the next in sequence
  char16_t conversion = 0;
};

class Parser {
 public:
  explicit Parser(std::u16string_view format) : format_(format) {}

  bool AtEnd() const { return at_ >= format_.size(); }
  char16_t Peek() const { return AtEnd() ? u'\0' : format_[at_]; }
  char16_t Take() { return format_[at_++]; }
  size_t Position() const { return at_; }
  void Rewind(size_t position) { at_ = position; }

  // Decimal digits, if any; false when the number is larger than allowed.
  bool Number(size_t* value, bool* present) {
    *value = 0;
    *present = false;
    while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9') {
      *present = true;
      *value = *value * 10 + static_cast<size_t>(Take() - u'0');
      if (*value > kMaxFormatWidth) return false;
    }
    return true;
  }

  // Everything after '%' up to and including the conversion character.
  bool Conversion(Directive* directive) {
    if (!Positional(directive) || !Flags(directive) || !Width(directive) || !Precision(directive))
      return false;
    LengthModifier(directive);
    if (AtEnd()) return false;
    directive->conversion = Take();
    return true;
  }

 private:
  bool Positional(Directive* directive) {
    size_t start = Position();
    size_t number;
    bool present;
    if (!Number(&number, &present)) {
      Rewind(start);
      return true;  // not positional; Width refuses the over-long number
    }
    if (present && Peek() == u'$') {
      Take();
      if (number == 0) return false;
      directive->argument = number;
      return true;
    }
    Rewind(start);
    return true;
  }
  bool Flags(Directive* directive) {
    for (;;) {
      switch (Peek()) {
        case u'-': directive->left_align = true; break;
        case u'0': directive->zero_pad = true; break;
        case u'+': directive->plus_sign = true; break;
        case u' ': directive->space_sign = true; break;
        case u'#': directive->alternate = true; break;
        default: return true;
      }
      Take();
    }
  }
  bool Width(Directive* directive) {
    bool present;
    return Number(&directive->width, &present);
  }
  bool Precision(Directive* directive) {
    if (Peek() != u'.') return true;
    Take();
    size_t digits;
    bool present;
    if (!Number(&digits, &present)) return false;
    directive->precision = digits;
    return true;
  }
  void LengthModifier(Directive* directive) {
    switch (Peek()) {
      case u'h':
        Take();
        directive->length = Length::kShort;
        if (Peek() == u'h') {
          Take();
          directive->length = Length::kChar;
        }
        return;
      case u'l':
        Take();
        if (Peek() == u'l') Take();
        directive->length = Length::kLong;
        return;
      case u'q':
      case u'j':
      case u'z':
      case u't':
        Take();
        directive->length = Length::kLong;
        return;
      default: return;
    }
  }

  std::u16string_view format_;
  size_t at_ = 0;
};

void AppendASCII(std::u16string& out, std::string_view text) {
  if (!text.empty()) out.append(text.begin(), text.end());
}

void Pad(std::u16string& out, size_t count, char16_t fill) {
  if (count > 0) out.append(count, fill);
}

// `body` padded to the width with spaces, on the left or (with '-') on the right.
void AppendPadded(std::u16string& out, const Directive& directive, std::u16string_view body) {
  size_t padding = directive.width > body.size() ? directive.width - body.size() : 0;
  if (!directive.left_align) Pad(out, padding, u' ');
  out.append(body);
  if (directive.left_align) Pad(out, padding, u' ');
}

// An integer argument as its magnitude and sign, reinterpreted as C would for the conversion.
struct IntegerValue {
  uint64_t magnitude = 0;
  bool negative = false;
};

bool IsSignedConversion(char16_t conversion) { return conversion == u'd' || conversion == u'i'; }

IntegerValue SignedValue(const QoFormatArg& arg, Length length) {
  if (arg.kind == kQoFormatArgUnsigned) {
    uint64_t value = arg.value.u;
    if (length == Length::kChar) value = static_cast<uint8_t>(value);
    if (length == Length::kShort) value = static_cast<uint16_t>(value);
    return {value, false};
  }
  int64_t value = arg.value.i;
  if (length == Length::kChar) value = static_cast<int8_t>(value);
  if (length == Length::kShort) value = static_cast<int16_t>(value);
  if (value < 0) return {0 - static_cast<uint64_t>(value), true};
  return {static_cast<uint64_t>(value), false};
}

// An unsigned conversion of a signed value uses the value's own width: 32 bits for a value in
// the int32 range without a long modifier (so %x of -1 is ffffffff), otherwise 64 bits.
IntegerValue UnsignedValue(const QoFormatArg& arg, Length length) {
  uint64_t value;
  if (arg.kind == kQoFormatArgUnsigned) {
    value = arg.value.u;
  } else {
    int64_t signed_value = arg.value.i;
    bool fits_int32 = signed_value >= INT32_MIN && signed_value <= INT32_MAX;
    value = (length == Length::kDefault && fits_int32)
                ? static_cast<uint32_t>(static_cast<int32_t>(signed_value))
                : static_cast<uint64_t>(signed_value);
  }
  if (length == Length::kChar) value = static_cast<uint8_t>(value);
  if (length == Length::kShort) value = static_cast<uint16_t>(value);
  return {value, false};
}

int BaseOf(char16_t conversion) {
  if (conversion == u'x' || conversion == u'X') return 16;
  if (conversion == u'o') return 8;
  return 10;
}

std::string Digits(uint64_t magnitude, char16_t conversion) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, BaseOf(conversion));
  std::string digits(buffer, result.ptr);
  if (conversion == u'X') {
    for (char& digit : digits) {
      if (digit >= 'a' && digit <= 'f') digit = static_cast<char>(digit - 'a' + 'A');
    }
  }
  return digits;
}

void AppendInteger(std::u16string& out, const Directive& directive, const QoFormatArg& arg) {
  bool is_signed = IsSignedConversion(directive.conversion);
  IntegerValue value =
      is_signed ? SignedValue(arg, directive.length) : UnsignedValue(arg, directive.length);
  std::string digits = Digits(value.magnitude, directive.conversion);
  if (directive.precision) {
    if (*directive.precision == 0 && value.magnitude == 0) digits.clear();
    if (digits.size() < *directive.precision)
      digits.insert(0, *directive.precision - digits.size(), '0');
  }
  std::string prefix;
  if (is_signed) {
    if (value.negative)
      prefix = "-";
    else if (directive.plus_sign)
      prefix = "+";
    else if (directive.space_sign)
      prefix = " ";
  } else if (directive.alternate) {
    if (directive.conversion == u'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
    if (directive.conversion == u'x' && value.magnitude != 0) prefix = "0x";
    if (directive.conversion == u'X' && value.magnitude != 0) prefix = "0X";
  }
  size_t body = prefix.size() + digits.size();
  size_t padding = directive.width > body ? directive.width - body : 0;
  bool zero_fill = directive.zero_pad && !directive.left_align && !directive.precision;
  if (!zero_fill && !directive.left_align) Pad(out, padding, u' ');
  AppendASCII(out, prefix);
  if (zero_fill) Pad(out, padding, u'0');
  AppendASCII(out, digits);
  if (directive.left_align) Pad(out, padding, u' ');
}

// %c: a Unicode scalar value; 0x80..0xFF are the Latin-1 characters of those codes.
bool AppendCharacter(std::u16string& out, const Directive& directive, const QoFormatArg& arg) {
  int64_t code;
  if (arg.kind == kQoFormatArgUnsigned) {
    if (arg.value.u > 0x10FFFF) return false;
    code = static_cast<int64_t>(arg.value.u);
  } else {
    code = arg.value.i;
  }
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  std::u16string character;
  auto scalar = static_cast<UChar32>(code);
  if (U16_LENGTH(scalar) == 1) {
    character.push_back(static_cast<char16_t>(scalar));
  } else {
    character.push_back(static_cast<char16_t>(U16_LEAD(scalar)));
    character.push_back(static_cast<char16_t>(U16_TRAIL(scalar)));
  }
  AppendPadded(out, directive, character);
  return true;
}

// Text cut to the precision (in UTF-16 units, never splitting a surrogate pair), then padded.
void AppendText(std::u16string& out, const Directive& directive, std::u16string_view text) {
  if (directive.precision && text.size() > *directive.precision) {
    size_t keep = *directive.precision;
    if (keep > 0 && U16_IS_LEAD(text[keep - 1]) && U16_IS_TRAIL(text[keep])) --keep;
    text = text.substr(0, keep);
  }
  AppendPadded(out, directive, text);
}

void AppendObject(std::u16string& out, const Directive& directive, QoTypeRef object) {
  if (object == nullptr) return AppendText(out, directive, u"(null)");
  if (const auto* string = AsString(object)) return AppendText(out, directive, string->utf16);
  AppendText(out, directive, DecodeUTF8Lenient(object->Describe()));
}

void AppendCString(std::u16string& out, const Directive& directive, const char* text) {
  if (text == nullptr) return AppendText(out, directive, u"(null)");
  AppendText(out, directive, DecodeUTF8Lenient(std::string_view(text, std::strlen(text))));
}

bool IsInteger(const QoFormatArg& arg) {
  return arg.kind == kQoFormatArgInt || arg.kind == kQoFormatArgUnsigned;
}

// One conversion with its argument; false when the kind does not match or it is unknown.
bool Convert(std::u16string& out, const Directive& directive, const QoFormatArg& arg) {
  switch (directive.conversion) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o':
      if (!IsInteger(arg)) return false;
      AppendInteger(out, directive, arg);
      return true;
    case u'c': return IsInteger(arg) && AppendCharacter(out, directive, arg);
    case u's':
      if (arg.kind != kQoFormatArgCString) return false;
      AppendCString(out, directive, arg.value.cstring);
      return true;
    case u'@':
      if (arg.kind != kQoFormatArgObject) return false;
      AppendObject(out, directive, arg.value.object);
      return true;
    default: return false;
  }
}

// Room for the format and the strings passed, so a usual expansion grows its text only once;
// never more than an expansion may make.
size_t ExpectedLength(std::u16string_view format, const QoFormatArg* args, size_t count) {
  constexpr size_t kRoomPerArgument = 16;
  size_t length = format.size();
  for (size_t index = 0; index < count; ++index) {
    const QoFormatArg& arg = args[index];
    const auto* string = arg.kind == kQoFormatArgObject ? AsString(arg.value.object) : nullptr;
    length += string != nullptr ? string->utf16.size() : kRoomPerArgument;
    if (length > kMaxFormatOutput) return kMaxFormatOutput;
  }
  return length;
}

// Room for the decimal text of any 64-bit integer and its sign.
using IntegerText = std::array<char16_t, 24>;

// The text a simple directive stands for: "%@" with a string argument or "%d" with an integer,
// either also as "%N$" (N a single digit), without flags, width, precision or length; `at` is
// just past the '%' and moves past the directive, and an integer's text is written in `digits`.
// nullopt for any other directive or argument: the general expansion takes them.
// `text_of` gives an object argument's text (nullopt: not a string).
template <class TextOf>
std::optional<std::u16string_view> SimpleDirective(std::u16string_view format, size_t* at,
                                                   size_t* next_in_sequence,
                                                   const QoFormatArg* args, size_t count,
                                                   IntegerText& digits, const TextOf& text_of) {
  size_t position = *at;
  std::optional<size_t> index;
  if (position + 2 < format.size() && format[position] >= u'1' && format[position] <= u'9' &&
      format[position + 1] == u'$') {
    index = static_cast<size_t>(format[position] - u'1');
    position += 2;
  }
  if (position >= format.size()) return std::nullopt;
  const char16_t conversion = format[position];
  if (conversion != u'@' && conversion != u'd') return std::nullopt;
  if (!index) index = (*next_in_sequence)++;
  if (*index >= count) return std::nullopt;
  const QoFormatArg& arg = args[*index];
  std::u16string_view text;
  if (conversion == u'@') {
    if (arg.kind != kQoFormatArgObject) return std::nullopt;
    const std::optional<std::u16string_view> string = text_of(arg);
    if (!string) return std::nullopt;
    text = *string;
  } else {
    if (!IsInteger(arg)) return std::nullopt;
    const IntegerValue value = SignedValue(arg, Length::kDefault);
    char16_t* end = digits.data() + digits.size();
    char16_t* write = end;
    uint64_t magnitude = value.magnitude;
    do {
      *--write = static_cast<char16_t>(u'0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value.negative) *--write = u'-';
    text = std::u16string_view(write, static_cast<size_t>(end - write));
  }
  *at = position + 1;
  return text;
}

// The expansion of a format whose directives are all simple ones (SimpleDirective) or "%%":
// what the general expansion writes, measured first and written into a text of exactly its
// length. nullopt leaves the format to the general expansion.
template <class TextOf>
std::optional<std::u16string> ExpandSimpleFormat(std::u16string_view format,
                                                 const QoFormatArg* args, size_t count,
                                                 const TextOf& text_of) {
  constexpr size_t kMostDirectives = 4;
  struct Piece {  // trivial: the pieces are written before they are read
    const char16_t* data;
    size_t size;
  };
  Piece pieces[2 * kMostDirectives + 1];
  IntegerText integers[kMostDirectives];
  size_t piece_count = 0;
  size_t length = 0;
  size_t directives = 0;
  size_t next_in_sequence = 0;
  size_t start = 0;
  size_t at = 0;
  const auto add = [&](std::u16string_view text) {
    pieces[piece_count++] = Piece{text.data(), text.size()};
    length += text.size();
  };
  while (at < format.size()) {
    if (format[at] != u'%') {
      ++at;
      continue;
    }
    if (directives == kMostDirectives) return std::nullopt;
    add(format.substr(start, at - start));
    ++at;
    if (at < format.size() && format[at] == u'%') {
      add(u"%");
      ++at;
    } else {
      auto text = SimpleDirective(format, &at, &next_in_sequence, args, count, integers[directives],
                                  text_of);
      if (!text) return std::nullopt;
      add(*text);
    }
    ++directives;
    start = at;
  }
  add(format.substr(start));
  if (length > kMaxFormatOutput) return std::nullopt;
  std::u16string out(length, u'\0');
  char16_t* write = out.data();
  for (size_t index = 0; index < piece_count; ++index) {
    write = std::copy(pieces[index].data, pieces[index].data + pieces[index].size, write);
  }
  return out;
}

// A string argument's own text; nullopt for any other object.
std::optional<std::u16string_view> StringText(const QoFormatArg& arg) {
  const QoStringObject* string = AsString(arg.value.object);
  if (string == nullptr) return std::nullopt;
  return std::u16string_view(string->utf16);
}

}  // namespace

std::optional<std::u16string> ExpandSimpleFormatWithText(std::u16string_view format,
                                                         std::u16string_view text) {
  QoFormatArg argument{};
  argument.kind = kQoFormatArgObject;  // stands for `text`: never read as an object
  return ExpandSimpleFormat(format, &argument, 1,
                            [text](const QoFormatArg&) { return std::optional(text); });
}

std::optional<std::u16string> ExpandFormat(std::u16string_view format, const QoFormatArg* args,
                                           size_t count) {
  if (args == nullptr) count = 0;
  if (auto simple = ExpandSimpleFormat(format, args, count, StringText)) return simple;
  std::u16string out;
  out.reserve(ExpectedLength(format, args, count));
  Parser parser(format);
  size_t next_in_sequence = 0;
  while (!parser.AtEnd()) {
    // Checked before each step: one step adds at most a width's padding or one argument's text.
    if (out.size() > kMaxFormatOutput) return std::nullopt;
    char16_t unit = parser.Take();
    if (unit != u'%') {
      out.push_back(unit);
      continue;
    }
    if (parser.Peek() == u'%') {
      parser.Take();
      out.push_back(u'%');
      continue;
    }
    Directive directive;
    if (!parser.Conversion(&directive)) return std::nullopt;
    size_t index = directive.argument != 0 ? directive.argument - 1 : next_in_sequence++;
    if (index >= count) return std::nullopt;
    if (!Convert(out, directive, args[index])) return std::nullopt;
  }
  if (out.size() > kMaxFormatOutput) return std::nullopt;
  return out;
}

}  // namespace qo::object
