// SPDX-License-Identifier: MIT
// Making a finished object and everything inside it immortal, for values shared by every
// caller (parsed resource tables) or lent by an owner (a machine's registry values): handing
// one out then writes nothing, not even a count. A lent object never leaves a call: what the
// caller is handed instead is a counted copy that outlives the owner (for a lent string, the
// calling thread's last copy of it where there is one).
#include <vector>

#include "object/object.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"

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

// A counted copy of a lent object and of everything in it.
QoTypeRef CopyLent(QoTypeRef lent);

void CopyEntryInto(QoTypeRef key, QoTypeRef value, void* dictionary) {
  QoTypeRef key_copy = Owned(key);
  QoTypeRef value_copy = Owned(value);
  if (key_copy != nullptr && value_copy != nullptr) {
    QoDictionarySetValue(static_cast<QoMutableDictionaryRef>(dictionary), key_copy, value_copy);
  }
  QoRelease(key_copy);
  QoRelease(value_copy);
}

QoTypeRef CopyLent(QoTypeRef lent) {
  switch (lent->kind) {
    case kQoTypeString: {
      // An immutable string's copy is the thread's last one where it copied the same string
      // (its text never changes, and each caller's reference keeps it); a mutable one is
      // copied as it is now.
      const QoStringObject* string = AsString(lent);
      if (!string->is_mutable) return string->CallerCopy();
      return QoStringCreateCopy(lent);  // its UTF-8 form too
    }
    case kQoTypeData: return QoDataCreate(QoDataGetBytePtr(lent), QoDataGetLength(lent));
    case kQoTypeNumber: {
      int64_t integer = 0;
      if (!QoNumberIsFloat(lent) && QoNumberGetInt64(lent, &integer)) {
        return QoNumberCreateInt64(integer);
      }
      return QoNumberCreateDouble(QoNumberGetDouble(lent));
    }
    case kQoTypeArray: {
      QoMutableArrayRef array = QoArrayCreateMutable();
      for (size_t index = 0, count = QoArrayGetCount(lent); array != nullptr && index < count;
           ++index) {
        QoTypeRef element = Owned(QoArrayGetValueAtIndex(lent, index));
        QoArrayAppendValue(array, element);
        QoRelease(element);
      }
      return array;
    }
    case kQoTypeDictionary: {
      QoMutableDictionaryRef dictionary = QoDictionaryCreateMutable();
      if (dictionary != nullptr) QoDictionaryApplyFunction(lent, CopyEntryInto, dictionary);
      return dictionary;
    }
    default: return nullptr;  // no other kind is ever lent
  }
}

}  // namespace

void MarkLent(QoTypeRef object) {
  auto* lent = const_cast<QoObject*>(object);
  lent->lent = true;
  if (auto* string = AsMutable<QoStringObject>(lent, kQoTypeString)) string->MarkLent();
}

QoTypeRef Owned(QoTypeRef object) {
  if (object == nullptr) return nullptr;
  if (!object->lent) return QoRetain(object);
  return CopyLent(object);
}

void MakeTreeImmortal(QoTypeRef root, std::vector<QoTypeRef>* made) { MakeOneImmortal(root, made); }

void FreeMadeImmortal(const std::vector<QoTypeRef>& made) {
  // A container's release of what it holds does nothing to immortal values, so each object
  // is freed exactly once, in any order.
  for (QoTypeRef object : made) delete object;
}

}  // namespace qo::object

namespace qo {

QoTypeRef HandOut(QoTypeRef result) {
  if (result == nullptr || !result->lent) return result;
  return object::Owned(result);
}

}  // namespace qo
