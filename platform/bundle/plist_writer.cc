// Writing property lists as XML text (UTF-8), for tools and tests.
#include <string>

#include "bundle/plist_reader.h"
#include "bundle/plist_values.h"
#include "common/guard.h"
#include "qo/bundle.h"
#include "qo/collections.h"
#include "qo/string.h"

namespace qo::bundle {
namespace {

// Serializes an object tree to XML property-list text. QoPropertyListCreateXMLString adds the
// lines around it and calls Write, which picks a form by type and recurses through arrays and
// dictionaries, with `depth` serving as both indentation and nesting count. Output is appended to
// the one `text` buffer as the walk goes, so after a false result it holds an unfinished document
// and must be discarded.
class XMLWriter {
 public:
  // False when `value` (or something inside it) has no property-list form.
  bool Write(QoTypeRef value, size_t depth) {
    // Bounds the recursion, which also makes a container that holds itself fail instead of
    // recursing without end.
    if (depth > kMaxPropertyListDepth) return false;
    switch (QoGetTypeKind(value)) {
      case kQoTypeString: return Element("string", Escaped(TextOf(value)), depth);
      case kQoTypeData: {
        std::string_view bytes(reinterpret_cast<const char*>(QoDataGetBytePtr(value)),
                               QoDataGetLength(value));
        return Element("data", EncodeBase64(bytes), depth);
      }
      case kQoTypeNumber: return WriteNumber(value, depth);
      case kQoTypeBoolean: return Line(QoBooleanGetValue(value) ? "<true/>" : "<false/>", depth);
      case kQoTypeArray: return WriteArray(value, depth);
      case kQoTypeDictionary: return WriteDict(value, depth);
      default: return false;
    }
  }

  std::string text;

 private:
  static std::string_view TextOf(QoStringRef string) {
    return {QoStringGetUTF8(string), QoStringGetUTF8Length(string)};
  }

  // Going byte by byte cannot split a character, since the bytes of longer UTF-8 sequences are all
  // above ASCII. Quotes stay as they are because the text is used only as element content, not in
  // attributes.
  static std::string Escaped(std::string_view raw) {
    std::string escaped;
    for (char c : raw) {
      switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '\r': escaped += "&#13;"; break;  // a raw CR would read back as LF
        default: escaped += c;
      }
    }
    return escaped;
  }

  // The result is true in every case, so that callers can return it as their own.
  bool Line(std::string_view line, size_t depth) {
    text.append(depth, '\t');
    text += line;
    text += '\n';
    return true;
  }

  // `content` goes in as it is; text that may hold markup characters has to pass through Escaped
  // first.
  bool Element(const std::string& name, const std::string& content, size_t depth) {
    return Line("<" + name + ">" + content + "</" + name + ">", depth);
  }

  bool WriteNumber(QoNumberRef number, size_t depth) {
    int64_t integer = 0;
    // A number that is not floating-point but cannot be had as int64 falls through and is written
    // as a real.
    if (!QoNumberIsFloat(number) && QoNumberGetInt64(number, &integer)) {
      return Element("integer", std::to_string(integer), depth);
    }
    return Element("real", FormatReal(QoNumberGetDouble(number)), depth);
  }

  bool WriteArray(QoArrayRef array, size_t depth) {
    size_t count = QoArrayGetCount(array);
    if (count == 0) return Line("<array/>", depth);
    Line("<array>", depth);
    for (size_t i = 0; i < count; ++i) {
      if (!Write(QoArrayGetValueAtIndex(array, i), depth + 1)) return false;
    }
    return Line("</array>", depth);
  }

  // What WriteEntry needs, handed through the void pointer of the dictionary callback. `ok` turns
  // false at the first failure and stays so.
  struct DictContext {
    XMLWriter* writer;
    size_t depth;
    bool ok;
  };

  static void WriteEntry(QoTypeRef key, QoTypeRef value, void* context) {
    auto* state = static_cast<DictContext*>(context);
    // The callback has no result with which to end the iteration, so entries after a failure are
    // passed over one by one.
    if (!state->ok) return;
    if (!QoIsString(key)) {
      state->ok = false;
      return;
    }
    // Key and value are siblings in the XML, hence the same depth for both.
    state->writer->Element("key", Escaped(TextOf(key)), state->depth);
    state->ok = state->writer->Write(value, state->depth);
  }

  bool WriteDict(QoDictionaryRef dict, size_t depth) {
    if (QoDictionaryGetCount(dict) == 0) return Line("<dict/>", depth);
    Line("<dict>", depth);
    DictContext context{this, depth + 1, true};
    QoDictionaryApplyFunction(dict, WriteEntry, &context);
    // The context's depth is that of the entries; the closing tag goes back to the dictionary's
    // own.
    return context.ok && Line("</dict>", depth);
  }
};

}  // namespace
}  // namespace qo::bundle

// Gives nullptr for a null `plist` and for one with a value that has no XML form; partial text is
// not handed out.
QoStringRef QoPropertyListCreateXMLString(QoTypeRef plist) {
  if (plist == nullptr) return nullptr;
  return qo::common::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    qo::bundle::XMLWriter writer;
    // The wrapper does not count as a level, so the root value starts at depth 0, without
    // indentation.
    writer.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!writer.Write(plist, 0)) return nullptr;
    writer.text += "</plist>\n";
    return QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(writer.text.data()),
                                   writer.text.size(), kQoStringEncodingUTF8);
  });
}
