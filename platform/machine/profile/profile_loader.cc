// SPDX-License-Identifier: MIT
// Reads machine-profile JSON strictly: an unknown member, a value of the wrong kind, bad
// hexadecimal, invalid UTF-8 or a duplicate member makes the whole profile unreadable, with a
// message that names the member's path (registry."IODeviceTree:/memory"."reg".hex: ...).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/text.h"
#include "machine/profile/profile.h"
#include "qo/fact_keys.hpp"

namespace qo::machine {
namespace {

using Json = nlohmann::ordered_json;

// Documents deeper than this are refused before anything recurses over them.
constexpr size_t kMaxNesting = 64;

struct LoadError {
  std::string message;
};

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::string Quoted(std::string_view key) {
  return Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A member's place in the file, written the way messages show it.
class Path {
 public:
  // A fixed member name (hex, error, kernel): bare when it is a plain word.
  Path Member(std::string_view name) const {
    return Join(IsPlainName(name) ? std::string(name) : Quoted(name));
  }
  // A name the profile chooses (a variable, a registry path, a property key): quoted.
  Path Key(std::string_view key) const { return Join(Quoted(key)); }
  Path Index(size_t index) const {
    Path next = *this;
    next.text_ += "[" + std::to_string(index) + "]";
    return next;
  }
  [[noreturn]] void Fail(std::string_view problem) const {
    throw LoadError{text_.empty() ? std::string(problem) : text_ + ": " + std::string(problem)};
  }
  const std::string& text() const { return text_; }

 private:
  Path Join(const std::string& segment) const {
    Path next = *this;
    next.text_ += (text_.empty() ? "" : ".") + segment;
    return next;
  }
  std::string text_;
};

// --- Reading: the document is built in one pass that also catches syntax, UTF-8, duplicate
// members and nesting, with the path of the fault.

// Whether the keys of the object at `depth` (0 = the top level) are names the profile
// chooses, which messages quote: kernel."6.2", registry."IOService:/"."board-id".
bool KeysAreQuoted(size_t depth, std::string_view top_member) {
  if (depth == 1) {
    return top_member == "kernel" || top_member == "registry" || top_member == "device_facts";
  }
  return depth == 2 && top_member == "registry";
}

// Whether a string token the lexer stopped in (`token` starts at its opening quote) holds
// text that is not UTF-8: ill-formed bytes, or a \u escape naming half a surrogate pair.
bool IsBadStringText(std::string_view token) {
  if (token.empty() || token.front() != '"') return false;
  if (!common::IsValidUTF8(token)) return true;
  auto escape_at = [&](size_t at) -> std::optional<unsigned> {
    if (at + 6 > token.size() || token[at] != '\\' || token[at + 1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (size_t digit = at + 2; digit < at + 6; ++digit) {
      int nibble = common::HexDigitValue(token[digit]);
      if (nibble < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(nibble);
    }
    return value;
  };
  for (size_t at = 1; at < token.size(); ++at) {
    if (token[at] != '\\') continue;
    std::optional<unsigned> unit = escape_at(at);
    if (!unit) {
      ++at;  // another escape: skip the escaped character
      continue;
    }
    if (*unit >= 0xDC00 && *unit <= 0xDFFF) return true;  // a low half alone
    if (*unit >= 0xD800 && *unit <= 0xDBFF) {
      if (at + 6 >= token.size()) return true;  // nothing follows the high half
      std::optional<unsigned> low = escape_at(at + 6);
      if (!low) return token.compare(at + 6, 2, "\\u") != 0;  // \u with too few digits is not
      if (*low < 0xDC00 || *low > 0xDFFF) return true;
      at += 6;
    }
    at += 5;
  }
  return false;
}

class DocumentReader final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Add(Json(nullptr)); }
  bool boolean(bool value) override { return Add(Json(value)); }
  bool number_integer(number_integer_t value) override { return Add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Add(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return Add(Json(value)); }
  bool string(string_t& value) override { return Add(Json(std::move(value))); }
  bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    Level& level = levels_.back();
    if (!level.keys.insert(name).second) {
      level.key = name;
      level.key_pending = true;
      error_ = ValuePath().text() + ": duplicate member";
      return false;
    }
    level.key = name;
    level.key_pending = true;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& last_token,
                   const Json::exception& fault) override {
    std::string place = Place(position);
    if (IsBadStringText(last_token) && !levels_.empty()) {
      Level& level = levels_.back();
      if (level.is_object && !level.key_pending) {
        error_ = Prefix(ContainerPath()) + "invalid UTF-8 in a member name (" + place + ")";
      } else {
        error_ = Prefix(ValuePath()) + "invalid UTF-8 (" + place + ")";
      }
    } else {
      error_ = place + ": " + Detail(fault);
    }
    return false;
  }

  const std::string& error() const { return error_; }
  Json& document() { return document_; }
  explicit DocumentReader(std::string_view text) : text_(text) {}

 private:
  // "line L, column C" of the last byte the parser read (1-based).
  std::string Place(size_t position) const {
    size_t last = std::min(position, text_.size());
    last = last == 0 ? 0 : last - 1;
    size_t line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < last; ++i) {
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(last - line_start + 1);
  }

  struct Level {
    bool is_object = false;
    std::string key;
    bool key_pending = false;
    size_t index = 0;
    std::unordered_set<std::string> keys;  // a hash, so a wide object loads in linear time
  };

  static std::string Prefix(const Path& path) {
    return path.text().empty() ? std::string() : path.text() + ": ";
  }

  // The parser's own words after its "line L, column C: " (the place is written from the
  // byte position instead).
  static std::string Detail(const Json::exception& fault) {
    std::string_view what = fault.what();
    size_t at = what.find("column ");
    size_t colon = at == std::string_view::npos ? at : what.find(": ", at);
    return std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
  }

  // Puts `value` where the parser is: the document, the open array or the pending member.
  Json* Put(Json value) {
    if (open_.empty()) {
      document_ = std::move(value);
      return &document_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    // The key is new (key() refused a duplicate): append it without the map's linear search.
    Json::object_t& members = container.get_ref<Json::object_t&>();
    members.emplace_back(levels_.back().key, std::move(value));
    return &members.back().second;
  }
  bool Add(Json value) {
    Put(std::move(value));
    return ValueDone();
  }

  bool Open(bool is_object) {
    if (levels_.size() >= kMaxNesting) {
      error_ = Prefix(ValuePath()) + "nested too deeply";
      return false;
    }
    // A container stays where it is while it is open: its parent gets nothing new meanwhile.
    open_.push_back(Put(is_object ? Json::object() : Json::array()));
    levels_.push_back(Level{is_object, {}, false, 0, {}});
    return true;
  }
  bool Close() {
    levels_.pop_back();
    open_.pop_back();
    return ValueDone();
  }
  bool ValueDone() {
    if (levels_.empty()) return true;
    Level& level = levels_.back();
    if (level.is_object) {
      level.key_pending = false;
    } else {
      ++level.index;
    }
    return true;
  }

  Path Extend(Path path, size_t depth) const {
    const Level& level = levels_[depth];
    if (!level.is_object) return path.Index(level.index);
    std::string_view top = levels_[0].key;
    return KeysAreQuoted(depth, top) ? path.Key(level.key) : path.Member(level.key);
  }
  // The path of the value being read now.
  Path ValuePath() const {
    Path path;
    for (size_t depth = 0; depth < levels_.size(); ++depth) path = Extend(path, depth);
    return path;
  }
  // The path of the innermost open object or array.
  Path ContainerPath() const {
    Path path;
    for (size_t depth = 0; depth + 1 < levels_.size(); ++depth) path = Extend(path, depth);
    return path;
  }

  std::string_view text_;
  std::vector<Level> levels_;
  std::vector<Json*> open_;  // the containers being filled, innermost last
  Json document_;
  std::string error_;
};

// --- Second pass: the meaning of each member.

Bytes ParseHex(const Path& path, const std::string& text) {
  Bytes bytes;
  int high = -1;
  for (size_t position = 0; position < text.size(); ++position) {
    char c = text[position];
    if (c == ' ' || c == '\t') continue;
    int digit = common::HexDigitValue(c);
    if (digit < 0) path.Fail("not a hexadecimal digit at position " + std::to_string(position));
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) path.Fail("odd number of digits");
  return bytes;
}

const std::string& RequireString(const Path& path, const Json& value) {
  if (!value.is_string()) path.Fail("expected a string");
  return value.get_ref<const std::string&>();
}

const Json& RequireObject(const Path& path, const Json& value) {
  if (!value.is_object()) path.Fail("expected an object");
  return value;
}

void AppendBytes(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

Bytes LoadBytes(const Path& path, const Json& value) {
  if (!value.is_object()) path.Fail("expected a byte-data object");
  const Json* chosen = nullptr;
  std::string chosen_name;
  for (const auto& [name, member] : value.items()) {
    if (name != "hex" && name != "text" && name != "strings" && name != "parts") {
      path.Member(name).Fail("unknown member");
    }
    if (chosen != nullptr) path.Fail("byte data needs exactly one of hex, text, strings, parts");
    chosen = &member;
    chosen_name = name;
  }
  if (chosen == nullptr) path.Fail("byte data needs exactly one of hex, text, strings, parts");
  Path inner = path.Member(chosen_name);
  Bytes bytes;
  if (chosen_name == "hex") return ParseHex(inner, RequireString(inner, *chosen));
  if (chosen_name == "text") {
    AppendBytes(bytes, RequireString(inner, *chosen));
    return bytes;
  }
  if (!chosen->is_array()) inner.Fail("expected an array");
  for (size_t index = 0; index < chosen->size(); ++index) {
    Path item = inner.Index(index);
    if (chosen_name == "strings") {
      AppendBytes(bytes, RequireString(item, (*chosen)[index]));
      bytes.push_back(0);
    } else {
      Bytes part = LoadBytes(item, (*chosen)[index]);
      bytes.insert(bytes.end(), part.begin(), part.end());
    }
  }
  return bytes;
}

bool IsErrorObject(const Json& value) { return value.is_object() && value.contains("error"); }

ErrorNumber LoadErrorNumber(const Path& path, const Json& value) {
  ErrorNumber error;
  for (const auto& [name, member] : value.items()) {
    Path inner = path.Member(name);
    if (name != "error") inner.Fail("unknown member");
    bool positive_int = (member.is_number_unsigned() || member.is_number_integer()) &&
                        member.get<int64_t>() > 0 && member.get<int64_t>() <= INT_MAX;
    if (!positive_int) inner.Fail("expected a positive error number");
    error.number = static_cast<int>(member.get<int64_t>());
  }
  return error;
}

std::optional<Integer> AsInteger(const Json& value) {
  if (value.is_number_unsigned()) return Integer::Unsigned(value.get<uint64_t>());
  if (value.is_number_integer()) return Integer::Signed(value.get<int64_t>());
  return std::nullopt;
}

std::string LoadKernelText(const Path& path, const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) path.Fail("not ASCII text");
    if (c == 0) path.Fail("contains a zero byte");
  }
  return text;
}

// A string is its ASCII bytes and a zero byte, which a numeric variable reads in its width as
// well ("abc" is 6513249 in 32 bits). A variable that holds a text has no width to write an
// integer in, so an integer for one is refused.
KernelValue LoadKernelValue(const Path& path, const std::string& name, const Json& value) {
  const std::optional<facts::KernelVariable> known = facts::FindKernelVariable(name);
  if (known && known->width == 0 && value.is_number()) path.Fail("expected a string");
  if (std::optional<Integer> integer = AsInteger(value)) return *integer;
  if (value.is_number_float()) path.Fail("expected an integer within 64 bits");
  if (value.is_string()) return LoadKernelText(path, value.get_ref<const std::string&>());
  if (IsErrorObject(value)) return LoadErrorNumber(path, value);
  if (value.is_object()) return LoadBytes(path, value);
  path.Fail("expected an integer, a string, a byte-data object or an error object");
}

// A name of digits and dots is a numeric path, which sysctl only reaches in the form it writes
// itself: two levels without leading zeros ("6.24", not "6.024" or "6").
bool IsReachableName(std::string_view name) {
  if (name.find_first_not_of("0123456789.") != std::string_view::npos) return true;
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  for (std::string_view level : {name.substr(0, dot), name.substr(dot + 1)}) {
    if (level.empty() || level.size() > 10 || level.find('.') != std::string_view::npos) {
      return false;
    }
    if (level.size() > 1 && level[0] == '0') return false;
    if (std::stoull(std::string(level)) > INT_MAX) return false;
  }
  return true;
}

void LoadKernel(const Path& path, const Json& value, Profile& profile) {
  for (const auto& [name, member] : RequireObject(path, value).items()) {
    Path inner = path.Key(name);
    if (name.empty()) inner.Fail("empty variable name");
    if (!IsReachableName(name)) inner.Fail("a numeric variable is written TOP.SECOND, as 6.24");
    profile.kernel.emplace_back(name, LoadKernelValue(inner, name, member));
  }
}

CPUCount LoadCPUCount(const Path& path, const Json& value) {
  if (IsErrorObject(value)) return LoadErrorNumber(path, value);
  std::optional<Integer> integer = AsInteger(value);
  if (!integer) path.Fail("expected an integer or an error object");
  int64_t count = integer->AsSigned();
  if (integer->negative ? count < INT32_MIN : integer->bits > INT32_MAX) {
    path.Fail("outside the 32-bit range");
  }
  return static_cast<int32_t>(count);
}

PropertyValue LoadProperty(const Path& path, const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>();
  if (std::optional<Integer> integer = AsInteger(value)) {
    if (!integer->negative && integer->bits > INT64_MAX) path.Fail("outside the 64-bit range");
    return *integer;
  }
  if (value.is_number_float()) path.Fail("expected an integer within 64 bits");
  if (value.is_object()) return LoadBytes(path, value);
  path.Fail("expected a string, an integer, true, false or a byte-data object");
}

void LoadRegistry(const Path& path, const Json& value, Profile& profile) {
  for (const auto& [entry_path, entry] : RequireObject(path, value).items()) {
    Path inner = path.Key(entry_path);
    if (!IsPlaneQualifiedPath(entry_path)) {
      inner.Fail("not a plane-qualified path (Plane:/name/...)");
    }
    if (std::count(entry_path.begin(), entry_path.end(), '/') > static_cast<long>(kMaxNesting)) {
      inner.Fail("nested too deeply");
    }
    ProfileEntry loaded{entry_path, {}};
    for (const auto& [key, property] : RequireObject(inner, entry).items()) {
      loaded.properties.emplace_back(key, LoadProperty(inner.Key(key), property));
    }
    profile.registry.push_back(std::move(loaded));
  }
}

void LoadDeviceFacts(const Path& path, const Json& value, Profile& profile) {
  for (const auto& [key, answer] : RequireObject(path, value).items()) {
    profile.device_facts.emplace_back(key, RequireString(path.Key(key), answer));
  }
}

HostUUID LoadHostUUID(const Path& path, const Json& value) {
  if (IsErrorObject(value)) return LoadErrorNumber(path, value);
  if (!value.is_string()) path.Fail("expected a UUID string or an error object");
  std::optional<UUIDBytes> bytes = common::ParseUUID(value.get_ref<const std::string&>());
  if (!bytes) path.Fail("expected 32 hexadecimal digits");
  return *bytes;
}

Profile LoadTop(const Json& root) {
  if (!root.is_object()) throw LoadError{"the profile is not a JSON object"};
  Profile profile;
  Path top;
  for (const auto& [name, value] : root.items()) {
    Path path = top.Member(name);
    if (name == "kernel") {
      LoadKernel(path, value, profile);
    } else if (name == "host_physical_cpus") {
      profile.host_physical_cpus = LoadCPUCount(path, value);
    } else if (name == "registry") {
      LoadRegistry(path, value, profile);
    } else if (name == "device_facts") {
      LoadDeviceFacts(path, value, profile);
    } else if (name == "host_uuid") {
      profile.host_uuid = LoadHostUUID(path, value);
    } else if (name == "sources") {
      profile.sources =
          RequireObject(path, value).dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
      path.Fail("unknown member");
    }
  }
  return profile;
}

}  // namespace

bool IsPlaneQualifiedPath(std::string_view path) {
  size_t separator = path.find(":/");
  if (separator == std::string_view::npos || separator == 0) return false;
  std::string_view plane = path.substr(0, separator);
  if (plane.find('/') != std::string_view::npos || plane.find(':') != std::string_view::npos) {
    return false;
  }
  std::string_view rest = path.substr(separator + 2);
  if (rest.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t slash = rest.find('/', start);
    size_t end = slash == std::string_view::npos ? rest.size() : slash;
    if (end == start) return false;  // empty name: "//" or a trailing slash
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::optional<std::string_view> ParentPath(std::string_view path) {
  size_t separator = path.find(":/");
  if (separator == std::string_view::npos) return std::nullopt;
  size_t root_end = separator + 2;
  if (path.size() <= root_end) return std::nullopt;
  size_t slash = path.rfind('/');
  if (slash < root_end) return path.substr(0, root_end);
  return path.substr(0, slash);
}

std::optional<Profile> ParseProfile(std::string_view text, std::string* error) {
  try {
    // The JSON reader takes a zero byte for the end of the text: whatever follows one would be
    // ignored unseen, so a text holding one is refused.
    if (size_t zero = text.find('\0'); zero != std::string_view::npos) {
      *error = "a zero byte at offset " + std::to_string(zero) + " (a profile is JSON text)";
      return std::nullopt;
    }
    DocumentReader reader(text);
    if (!Json::sax_parse(text.begin(), text.end(), &reader)) {
      *error = reader.error();
      return std::nullopt;
    }
    return LoadTop(reader.document());
  } catch (const LoadError& fault) {
    *error = fault.message;
  } catch (const std::exception& fault) {
    *error = fault.what();
  }
  return std::nullopt;
}

}  // namespace qo::machine
