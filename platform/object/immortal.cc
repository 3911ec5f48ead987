// SPDX-License-Identifier: MIT
// Making a finished object and everything inside it immortal, for values shared by every
// caller (parsed resource tables): handing one out then writes nothing, not even a count.
#include <vector>

#include "object/object.h"
#include "qo/collections.h"

namespace qo::object {
namespace {

void MakeOneImmortal(QoTypeRef ref, std::vector<QoTypeRef>* made);

void MakeEntryImmortal(QoTypeRef key, QoTypeRef value, void* made) {
  MakeOneImmortal(key, static_cast<std::vector<QoTypeRef>*>(made));
  MakeOneImmortal(value, static_cast<std::vector<QoTypeRef>*>(made));
}

void MakeOneImmortal(QoTypeRef ref, std::vector<QoTypeRef>* made) {
  if (ref == nullptr || ref->immortal) return;
  MakeImmortal(const_cast<QoObject*>(ref));
  if (made != nullptr) made->push_back(ref);
  if (QoIsDictionary(ref)) {
    QoDictionaryApplyFunction(ref, MakeEntryImmortal, made);
  } else if (QoIsArray(ref)) {
    for (size_t index = 0, count = QoArrayGetCount(ref); index < count; ++index) {
      MakeOneImmortal(QoArrayGetValueAtIndex(ref, index), made);
    }
  }
}

}  // namespace

void MakeTreeImmortal(QoTypeRef root, std::vector<QoTypeRef>* made) { MakeOneImmortal(root, made); }

void FreeMadeImmortal(const std::vector<QoTypeRef>& made) {
  // A container's release of what it holds does nothing to immortal values, so each object
  // is freed exactly once, in any order.
  for (QoTypeRef object : made) delete object;
}

}  // namespace qo::object
