// SPDX-License-Identifier: MIT
#include "computer/virtualization.h"

#include <string_view>

#include "computer/computer_entries.h"
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "qo/virtualization_ids.hpp"
#include "quorvane.h"

using namespace qvn::frame;

namespace qvn::computer {
namespace {

// The product name of the id word the root entry states under `key`; an empty Ref for none.
StringRef CopyStatedProduct(QoStringRef key) {
  // The one property: the root entry's others (the memory's feature word) cost reads of their own.
  TypeRef value = RegistryCopyProperty(kServiceRootPath, key);
  if (!value || !QoIsString(value.get())) return nullptr;
  StringRef id = Retain(static_cast<QoStringRef>(value.get()));
  if (QoStringGetLength(id.get()) == 0) return nullptr;
  return CopyVirtualizationProductName(id.get());
}

StringRef CopyStatedName(QoStringRef key, QoStringRef format_key, QoStringRef format) {
  StringRef product = CopyStatedProduct(key);
  if (!product) return nullptr;
  StringRef localized = CopyText(format_key, format);
  return CreateStringWithFormat(localized.get(), product);
}

}  // namespace

StringRef CopyVirtualizationProductName(QoStringRef id) {
  const char* text = QoStringGetUTF8(id);
  const std::string_view word(text, QoStringGetUTF8Length(id));
  for (const qo::virtualization::Product& product : qo::virtualization::kProducts) {
    if (product.id == word) {
      return Adopt(QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(product.name.data()),
                                           product.name.size(), kQoStringEncodingUTF8));
    }
  }
  return Retain(id);
}

StringRef CopyVirtualMachineName() {
  return CopyStatedName(QVN_STR("hypervisor"), QVN_STR("VirtualMachineFormat"),
                        QVN_STR("%@ Virtual Machine"));
}

StringRef CopyContainerProduct() { return CopyStatedProduct(QVN_STR("container")); }

StringRef CopyHypervisorProduct() { return CopyStatedProduct(QVN_STR("hypervisor")); }

StringRef CopyContainerName() {
  return CopyStatedName(QVN_STR("container"), QVN_STR("ContainerFormat"), QVN_STR("%@ Container"));
}

}  // namespace qvn::computer

// Both where a container runs inside a virtual machine ("Docker Container on KVM"); else the
// container or the virtual machine; the empty string on bare metal.
extern "C" QVN_EXPORT QoStringRef QVN_CopyVirtualizationDescription(void) {
  return Guarded(QVN_STR(""), []() -> QoStringRef {
    StringRef container = qvn::computer::CopyContainerProduct();
    StringRef hypervisor = qvn::computer::CopyHypervisorProduct();
    if (container && hypervisor) {
      StringRef format = qvn::computer::CopyText(QVN_STR("ContainerOnHostFormat"),
                                                 QVN_STR("%1$@ Container on %2$@"));
      if (StringRef both = CreateStringWithFormat(format.get(), container, hypervisor)) {
        return both.release();
      }
    }
    if (StringRef name = qvn::computer::CopyContainerName()) return name.release();
    if (StringRef machine = qvn::computer::CopyVirtualMachineName()) return machine.release();
    return QVN_STR("");
  });
}
