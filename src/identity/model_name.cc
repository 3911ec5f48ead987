// SPDX-License-Identifier: MIT
// The computer's model name: the kernel's model identifier, looked up in the machine-types
// table and the main string table, with the fallbacks each missing piece leads to.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "computer/virtualization.h"
#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;

namespace {

constexpr size_t kModelBufferSize = 1024;

QoStringRef UnknownModel() { return QVN_STR("Unknown"); }

// The model identifier the kernel states, read into a buffer of the caller's.
class ModelIdentifier {
 public:
  // Up to the first zero byte, when the read succeeds and those bytes are ASCII. A value that
  // fills the whole buffer without a zero byte is cut at the buffer's end rather than read
  // past it.
  std::optional<std::string_view> Read() {
    if (!Sysctl(kQoCtlHardware, kQoHardwareModel, buffer_.data(), buffer_.size())) {
      return std::nullopt;
    }
    const auto end = std::find(buffer_.begin(), buffer_.end(), '\0');
    const std::string_view text(buffer_.data(), static_cast<size_t>(end - buffer_.begin()));
    if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
      return std::nullopt;
    }
    return text;
  }

 private:
  std::array<char, kModelBufferSize> buffer_{};  // zeros after what the read writes
};

StringRef CreateIdentifierString(std::string_view identifier) {
  return Adopt(QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(identifier.data()),
                                       identifier.size(), kQoStringEncodingASCII));
}

// What the machine-types table says of an identifier: the key of its model name when it
// lists the identifier with a string, else nothing (nullptr).
QoStringRef ListedModelKey(QoDictionaryRef machine_types, QoStringRef identifier) {
  QoTypeRef listed = QoDictionaryGetValue(machine_types, identifier);
  return listed != nullptr && QoIsString(listed) ? static_cast<QoStringRef>(listed) : nullptr;
}

// The answers of ListedModelKey a thread had last, by the identifier's bytes. A resource
// table is immortal and never changed (a changed file is read into a new one), so its address
// names what it lists for good, and so do the keys it holds. Fixed entries in the thread's own
// memory; a longer identifier is looked up every time.
constexpr size_t kRememberedIdentifierBytes = 48;
struct ListedAnswer {
  QoDictionaryRef table = nullptr;
  size_t length = 0;
  std::array<char, kRememberedIdentifierBytes> identifier{};
  QoStringRef key = nullptr;
};
constexpr size_t kListedAnswers = 2;
constinit thread_local std::array<ListedAnswer, kListedAnswers> tListedAnswers{};
constinit thread_local size_t tNextListedAnswer = 0;

struct ListedKey {
  QoStringRef key;       // nullptr: not listed
  StringRef identifier;  // the identifier's string when one was made for the lookup
};

ListedKey FindListedModelKey(QoDictionaryRef machine_types, std::string_view identifier) {
  for (const ListedAnswer& answer : tListedAnswers) {
    if (answer.table == machine_types && answer.length == identifier.size() &&
        std::memcmp(answer.identifier.data(), identifier.data(), identifier.size()) == 0) {
      return {answer.key, nullptr};
    }
  }
  StringRef string = CreateIdentifierString(identifier);
  if (!string) return {nullptr, nullptr};
  QoStringRef key = ListedModelKey(machine_types, string.get());
  // Only an immortal table (as every resource list read once per version is) is remembered.
  const bool immortal = QoGetRetainCount(machine_types) == INT64_MAX;
  if (immortal && identifier.size() <= kRememberedIdentifierBytes) {
    ListedAnswer& answer = tListedAnswers[tNextListedAnswer];
    tNextListedAnswer = (tNextListedAnswer + 1) % kListedAnswers;
    answer = ListedAnswer{machine_types, identifier.size(), {}, key};
    std::memcpy(answer.identifier.data(), identifier.data(), identifier.size());
  }
  return {key, std::move(string)};
}

// The identifier with every digit and comma removed, deleting the first such character until
// none is left.
Ref<QoMutableStringRef> CopyStrippedIdentifier(QoStringRef identifier) {
  auto stripped = Adopt(QoStringCreateMutableCopy(identifier));
  if (!stripped) return stripped;
  QoStringRef strip_set = QVN_STR("0123456789,");
  QoRange found{};
  while (QoStringFindCharacterFromSet(stripped.get(), strip_set, &found)) {
    QoStringDelete(stripped.get(), found);
  }
  return stripped;
}

// The product name the machine's maker states (a real computer's firmware), or empty when
// the machine states none. Where it is stated it names the computer whether or not the
// kernel has a model identifier; the machines that state none answer as the identifier rules
// say.
StringRef CopyMakersProductName() {
  StringRef product = DeviceFactCopyAnswer(QVN_STR("product-name"));
  if (product && QoStringGetLength(product.get()) != 0) return product;
  return nullptr;
}

// The default text for a model-name key the string table lacks: the pilot board's own name
// (told by its exact device-facts model string); else, for an identifier the machine-types
// table does not list, the product name the machine's maker states (a real computer's
// firmware: "Lenovo ThinkPad T480"); else "Tiv".
StringRef CopyDefaultModelName(bool listed) {
  StringRef answer = DeviceFactCopyAnswer(QVN_STR("HWModelStr"));
  if (answer && QoStringEqual(answer.get(), QVN_STR("K418bZX"))) {
    return Adopt(QVN_STR("Halvern Pilot System"));
  }
  if (!listed) {
    if (StringRef product = CopyMakersProductName()) return product;
  }
  return Adopt(QVN_STR("Tiv"));
}

StringRef CopyUnknownModelName(QoBundleRef bundle) {
  StringRef text =
      CopyLocalizedString(bundle, QVN_STR("UnknownComputerModel"), UnknownModel(), kStringsTable);
  if (text) return text;
  return Adopt(UnknownModel());
}

StringRef CopyLocalizedModelName(std::string_view identifier_text) {
  QoBundleRef bundle = GetQVNBundleRef();
  if (bundle == nullptr) return Adopt(UnknownModel());

  TypeRef machine_types = ReadResourceDictionary(bundle, QVN_STR("HxMachineTypes"));
  if (!machine_types) return CopyUnknownModelName(bundle);

  // A listed identifier names its key. The shipped table holds only strings; any other value
  // is taken as if the identifier were not listed, so the strip rule names the key.
  StringRef model_key;
  ListedKey listed =
      FindListedModelKey(static_cast<QoDictionaryRef>(machine_types.get()), identifier_text);
  const bool is_listed = listed.key != nullptr;
  if (is_listed) {
    model_key = Retain(listed.key);
  } else {
    StringRef identifier = std::move(listed.identifier);
    if (!identifier) identifier = CreateIdentifierString(identifier_text);
    if (!identifier) return CopyUnknownModelName(bundle);
    auto stripped = CopyStrippedIdentifier(identifier.get());
    if (!stripped) return CopyUnknownModelName(bundle);
    // Nothing but digits and commas: a type number, which the maker's product name (where the
    // machine states one) names better; else the identifier itself is the best name there is.
    if (QoStringGetLength(stripped.get()) == 0) {
      if (StringRef product = CopyMakersProductName()) return product;
      return identifier;
    }
    model_key = Adopt(static_cast<QoStringRef>(stripped.release()));
  }

  // The default is worked out only when the table lacks the key.
  std::optional<StringRef> name = FindLocalizedString(bundle, model_key.get(), kStringsTable);
  if (!name) name = CopyDefaultModelName(is_listed);
  if (*name) return std::move(*name);
  return CopyUnknownModelName(bundle);
}

// A machine without a model of its own (no firmware tables, no device-tree model) that runs
// under a hypervisor it names is that hypervisor's virtual machine ("KVM Virtual Machine").
StringRef CopyModelOfVirtualMachine() {
  if (StringRef name = qvn::computer::CopyVirtualMachineName()) return name;
  return Adopt(UnknownModel());
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyComputerModelName(QVNBoolean raw) {
  return Guarded(UnknownModel(), [raw] {
    CPUFormatKeys();  // every call fills the CPU format-key table first, the raw form too
    ModelIdentifier buffer;
    const std::optional<std::string_view> identifier = buffer.Read();
    if (!identifier) {
      if (!raw) {
        if (StringRef product = CopyMakersProductName()) return product.release();
        return CopyModelOfVirtualMachine().release();
      }
      return UnknownModel();
    }
    if (raw) return CreateIdentifierString(*identifier).release();
    return CopyLocalizedModelName(*identifier).release();
  });
}
