// SPDX-License-Identifier: MIT
// Making a finished object and everything inside it immortal, for values shared by every
// caller (parsed resource tables): handing one out then writes nothing, not even a count.
#include "object/object.h"
#include "qo/collections.h"

namespace qo::object {
namespace {

void MakeOneImmortal(QoTypeRef ref);

void MakeEntryImmortal(QoTypeRef key, QoTypeRef value, void*) {
  MakeOneImmortal(key);
  MakeOneImmortal(value);
}

void MakeOneImmortal(QoTypeRef ref) {
  if (ref == nullptr || ref->immortal) return;
  MakeImmortal(const_cast<QoObject*>(ref));
  if (QoIsDictionary(ref)) {
    QoDictionaryApplyFunction(ref, MakeEntryImmortal, nullptr);
  } else if (QoIsArray(ref)) {
    for (size_t index = 0, count = QoArrayGetCount(ref); index < count; ++index) {
      MakeOneImmortal(QoArrayGetValueAtIndex(ref, index));
    }
  }
}

}  // namespace

void MakeTreeImmortal(QoTypeRef root) { MakeOneImmortal(root); }

}  // namespace qo::object
