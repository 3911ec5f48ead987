// SPDX-License-Identifier: MIT
// The computer's model name: the kernel's model identifier, looked up in the machine-types
// table and the main string table, with the fallbacks each missing piece leads to.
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

// The model identifier from the kernel, up to its first zero byte, as ASCII; empty when the
// read fails or the bytes are not ASCII. A value that fills the whole buffer without a zero
// byte is cut at the buffer's end rather than read past it.
StringRef CopyModelIdentifier() {
  uint8_t buffer[kModelBufferSize] = {};
  if (!Sysctl(kQoCtlHardware, kQoHardwareModel, buffer, sizeof buffer)) return nullptr;
  return CreateStringBeforeZero(buffer, kQoStringEncodingASCII);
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

StringRef CopyLocalizedModelName(StringRef identifier) {
  QoBundleRef bundle = GetQVNBundleRef();
  if (bundle == nullptr) return Adopt(UnknownModel());

  TypeRef machine_types = ReadResourceDictionary(bundle, QVN_STR("HxMachineTypes"));
  if (!machine_types) return CopyUnknownModelName(bundle);

  // A listed identifier names its key. The shipped table holds only strings; any other value
  // is taken as if the identifier were not listed, so the strip rule names the key.
  StringRef model_key;
  QoTypeRef listed = QoDictionaryGetValue(machine_types.get(), identifier.get());
  const bool is_listed = listed != nullptr && QoIsString(listed);
  if (is_listed) {
    model_key = Retain(static_cast<QoStringRef>(listed));
  } else {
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

  StringRef default_name = CopyDefaultModelName(is_listed);
  StringRef name = CopyLocalizedString(bundle, model_key.get(), default_name.get(), kStringsTable);
  if (name) return name;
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
    StringRef identifier = CopyModelIdentifier();
    if (!identifier) {
      if (!raw) {
        if (StringRef product = CopyMakersProductName()) return product.release();
        return CopyModelOfVirtualMachine().release();
      }
      return UnknownModel();
    }
    if (raw) return identifier.release();
    return CopyLocalizedModelName(std::move(identifier)).release();
  });
}
