// SPDX-License-Identifier: MIT
// The XML is parsed into a DOM first; the DOM is then turned into objects with an explicit
// stack, so hostile nesting cannot exhaust the call stack.
#include "bundle/plist_reader.h"

#include <pugixml.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

#include "bundle/plist_values.h"
#include "common/text.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"
#include "qo/ref.hpp"
#include "qo/string.h"

namespace qo::bundle {

using Owned = Ref<QoTypeRef>;
namespace {

// Turns XML property-list bytes into one owned object, or nullptr with a message. ReadPropertyList
// screens the bytes, ReadDocument has pugixml parse them and strips an optional plist wrapper, and
// TreeReader walks the resulting DOM. The walk keeps its own stack of unfinished containers: a
// step takes one child of the innermost container or closes it, and a finished value goes to its
// parent or, with the stack empty, becomes the result. Errors inside travel as exceptions, and
// ReadPropertyList turns them into the message.
constexpr std::string_view kBinaryMagic = "bplist";

// A malformed property list; the message says what and where.
struct Malformed : std::runtime_error {
  // For an element, pugixml gives the offset of its name, just after the angle bracket: a dict at
  // the very start of the input is reported at byte 1.
  Malformed(const pugi::xml_node& node, const std::string& what)
      : std::runtime_error(what + " at byte " + std::to_string(node.offset_debug())) {}
};

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Property-list text: well-formed UTF-8 without NUL, which XML cannot carry.
bool IsPlistText(std::string_view text) {
  return common::IsValidUTF8(text) && text.find('\0') == std::string_view::npos;
}

bool IsText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The next element from `node` on, skipping blank text; other text is an error.
pugi::xml_node NextElement(pugi::xml_node node) {
  for (; node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) return node;
    // Indentation between elements arrives here as blank text nodes, because ReadDocument asks the
    // parser to keep white space.
    if (IsText(node) && !IsBlank(node.value())) throw Malformed(node, "stray text");
  }
  return {};
}

// The text content of a scalar element; an element inside it is an error.
std::string TextContent(const pugi::xml_node& element) {
  std::string text;
  for (pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_element) {
      throw Malformed(child, std::string("element inside <") + element.name() + ">");
    }
    // Content may be split over several nodes: plain "a", a CDATA section "b" and plain "c" are
    // three children and join to "abc".
    if (IsText(child)) text += child.value();
  }
  // The parser expands character references after the input bytes were checked, so the result is
  // checked again: a reference to the surrogate D800 would give bytes that are not valid UTF-8.
  if (!IsPlistText(text)) throw Malformed(element, "invalid text");
  return text;
}

Owned MakeString(const pugi::xml_node& element) {
  std::string text = TextContent(element);
  QoStringRef string = object::CreateStringFromUTF8(text);
  if (string == nullptr) throw Malformed(element, "invalid text");
  return qo::Adopt(string);
}

template <class T>
T Checked(const std::optional<T>& value, const pugi::xml_node& element, const char* what) {
  if (!value) throw Malformed(element, what);
  return *value;
}

// A value that holds no other value; nullptr for dict and array.
Owned MakeScalar(const pugi::xml_node& element) {
  std::string_view name = element.name();
  if (name == "string") return MakeString(element);
  if (name == "integer") {
    return qo::Adopt(
        QoNumberCreateInt64(Checked(ParseInteger(TextContent(element)), element, "bad <integer>")));
  }
  if (name == "real") {
    return qo::Adopt(
        QoNumberCreateDouble(Checked(ParseReal(TextContent(element)), element, "bad <real>")));
  }
  if (name == "true" || name == "false") {
    if (!IsBlank(TextContent(element))) throw Malformed(element, "text inside a boolean");
    return qo::Adopt(name == "true" ? QoBooleanGetTrue() : QoBooleanGetFalse());
  }
  if (name == "data") {
    std::string bytes =
        Checked(DecodeBase64(TextContent(element)), element, "bad base64 in <data>");
    return qo::Adopt(QoDataCreate(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  throw Malformed(element, "unknown element <" + std::string(name) + ">");
}

// A dict or array being filled.
struct Container {
  // Kept so that an error found when the container closes can still give its position.
  pugi::xml_node element;
  pugi::xml_node next;  // the next child to look at
  bool is_dict = false;
  std::vector<Owned> items;  // array values
  Owned dict;                // dict being filled
  Owned pending_key;         // a dict key still waiting for its value
};

class TreeReader {
 public:
  // `depth`: the containers the value read lies in.
  explicit TreeReader(size_t depth = 0) : depth_(depth) {}

  // A scalar root is delivered by Begin at once, leaving nothing to step through; a container root
  // stays on the stack until its last child is done.
  Owned Read(const pugi::xml_node& root) {
    Begin(root);
    while (!open_.empty()) Step();
    return std::move(result_);
  }

 private:
  void Begin(const pugi::xml_node& element) {
    std::string_view name = element.name();
    if (name != "dict" && name != "array") {
      Deliver(MakeScalar(element), element);
      return;
    }
    if (depth_ + open_.size() >= kMaxPropertyListDepth) {
      throw Malformed(element, "nested too deeply");
    }
    Container container;
    container.element = element;
    container.next = element.first_child();
    container.is_dict = name == "dict";
    if (container.is_dict) container.dict.reset(QoDictionaryCreateMutable());
    open_.push_back(std::move(container));
  }

  void Step() {
    Container& top = open_.back();
    pugi::xml_node child = NextElement(top.next);
    if (!child) {
      Finish();
      return;
    }
    // Must come before Begin: a nested container is pushed onto open_, which may move the vector's
    // elements and leave `top` dangling. It also makes the walk resume after this child once the
    // nested container is closed.
    top.next = child.next_sibling();
    // Dict children alternate. Without a pending key the child must be a key, which is stored for
    // the next step; with one, the child is its value, whatever its type.
    if (top.is_dict && !top.pending_key) {
      if (std::string_view(child.name()) != "key")
        throw Malformed(child, "dict value without <key>");
      top.pending_key = MakeString(child);
      return;
    }
    Begin(child);
  }

  void Finish() {
    Container top = std::move(open_.back());
    open_.pop_back();
    if (top.pending_key) throw Malformed(top.element, "<key> without value");
    if (top.is_dict) {
      Deliver(std::move(top.dict), top.element);
      return;
    }
    std::vector<QoTypeRef> values;
    values.reserve(top.items.size());
    for (const Owned& item : top.items) values.push_back(item.get());
    Deliver(qo::Adopt(QoArrayCreate(values.data(), values.size())), top.element);
  }

  void Deliver(Owned value, const pugi::xml_node& element) {
    if (!value) throw Malformed(element, "value could not be made");
    if (open_.empty()) {
      result_ = std::move(value);
      return;
    }
    Container& top = open_.back();
    if (!top.is_dict) {
      top.items.push_back(std::move(value));
      return;
    }
    // The cast is possible because Begin created this object as a mutable dictionary. Step lets a
    // value through only after a key, so pending_key is set here.
    QoDictionarySetValue(const_cast<QoMutableDictionaryRef>(top.dict.get()), top.pending_key.get(),
                         value.get());
    // Tells Step that the next child has to be a key again.
    top.pending_key.reset();
  }

  size_t depth_;
  std::vector<Container> open_;
  Owned result_;
};

// The one element under `parent`; none or more than one is an error.
pugi::xml_node OnlyElement(const pugi::xml_node& parent, const char* what) {
  pugi::xml_node first = NextElement(parent.first_child());
  if (!first) throw Malformed(parent, std::string("no value in ") + what);
  if (pugi::xml_node second = NextElement(first.next_sibling())) {
    throw Malformed(second, std::string("more than one value in ") + what);
  }
  return first;
}

// The document's top value, parsed into `document`.
pugi::xml_node TopValue(pugi::xml_document& document, std::string_view bytes) {
  if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) {
    throw std::runtime_error("binary property lists are not read");
  }
  if (!IsPlistText(bytes)) throw std::runtime_error("not valid UTF-8");
  unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata;
  pugi::xml_parse_result parsed =
      document.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    throw std::runtime_error(std::string("not XML: ") + parsed.description() + " at byte " +
                             std::to_string(parsed.offset));
  }
  pugi::xml_node root = OnlyElement(document, "the document");
  if (std::string_view(root.name()) == "plist") root = OnlyElement(root, "<plist>");
  return root;
}

// A top dictionary's string values by key, every other value read the way the whole list is
// read (and so held to the same rules) but not kept: what a string table needs of the list,
// without making the dictionary, its keys and what it drops.
StringEntries ReadTopStrings(const pugi::xml_node& root) {
  StringEntries entries;
  if (std::string_view(root.name()) != "dict") {
    TreeReader().Read(root);
    return entries;
  }
  pugi::xml_node child = NextElement(root.first_child());
  for (; child; child = NextElement(child.next_sibling())) {
    if (std::string_view(child.name()) != "key") throw Malformed(child, "dict value without <key>");
    std::string key = TextContent(child);
    pugi::xml_node value = NextElement(child.next_sibling());
    if (!value) throw Malformed(root, "<key> without value");
    if (std::string_view(value.name()) == "string") {
      entries.insert_or_assign(std::move(key), MakeString(value));
    } else {
      TreeReader(1).Read(value);
      entries.erase(key);  // the dictionary's value under the key is the last one
    }
    child = value;
  }
  return entries;
}

// Runs `read`, giving `fallback` and *error (if given) for a list that cannot be read.
template <class Result, class Read>
Result Reading(std::string* error, Result fallback, Read read) {
  try {
    return read();
  } catch (const std::exception& failure) {
    if (error != nullptr) *error = failure.what();
  } catch (...) {
    if (qo::IsCancellation()) throw;
    if (error != nullptr) *error = "property list could not be read";
  }
  return fallback;
}

}  // namespace

QoTypeRef ReadPropertyList(std::string_view bytes, std::string* error) {
  return Reading<QoTypeRef>(error, nullptr, [&] {
    pugi::xml_document document;
    return TreeReader().Read(TopValue(document, bytes)).release();
  });
}

StringEntries ReadStringEntries(std::string_view bytes, std::string* error) {
  return Reading<StringEntries>(error, {}, [&] {
    pugi::xml_document document;
    return ReadTopStrings(TopValue(document, bytes));
  });
}

}  // namespace qo::bundle
