// SPDX-License-Identifier: MIT
// Reference counting, kind tests, equality and descriptions shared by every object kind.
#include "object/object.h"

#include <functional>
#include <limits>

#include "object/live_count.h"
#include "object/string_object.h"
#include "qo/guarded.hpp"

// Each new object adds one to the live count. The destructor takes it back, unless the object
// became immortal in between.
QoObject::QoObject(QoTypeKind object_kind) : kind(object_kind) {
  qo::object::detail::CountLiveObjects(1);
}

// MakeImmortal already took an immortal object out of the live count. Subtracting again here would
// count it twice when FreeMadeImmortal frees it.
QoObject::~QoObject() {
  if (!immortal) qo::object::detail::CountLiveObjects(-1);
}

std::string QoObject::Describe() const { return qo::object::DescribeKind("QoObject"); }

// Hashes the address, which matches the identity comparison of the base Equals. A kind that
// overrides Equals must override Hash too, or equal objects would land in different buckets.
size_t QoObject::Hash() const { return std::hash<const void*>{}(this); }

namespace qo::object {
namespace detail {
void UncountLiveObject() { CountLiveObjects(-1); }
}  // namespace detail

std::string DescribeKind(const char* kind_name) { return std::string("<") + kind_name + ">"; }
}  // namespace qo::object

QoTypeRef QoRetain(QoTypeRef object) {
  if (object != nullptr && !object->immortal) {
    // Relaxed is enough: the caller already holds a reference, so the count cannot reach zero
    // meanwhile and no other memory has to be ordered by this step.
    const_cast<QoObject*>(object)->references.fetch_add(1, std::memory_order_relaxed);
  }
  return object;
}

void QoRelease(QoTypeRef object) {
  if (object == nullptr || object->immortal) return;
  auto* owned = const_cast<QoObject*>(object);
  // The only reference is the caller's: nobody else can retain the object meanwhile, so it is
  // freed without a locked instruction (most objects live and die in one call this way).
  if (owned->references.load(std::memory_order_acquire) == 1 ||
      owned->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Both tests acquire, so writes other threads made before dropping their references are
    // visible to the destructor, which is virtual and runs the kind's own cleanup.
    delete owned;
  }
}

// A snapshot only: other threads may change the count before the caller looks at it. Null gives 0
// and an immortal object the largest int64_t.
int64_t QoGetRetainCount(QoTypeRef object) {
  if (object == nullptr) return 0;
  if (object->immortal) return std::numeric_limits<int64_t>::max();
  return object->references.load(std::memory_order_relaxed);
}

QoTypeKind QoGetTypeKind(QoTypeRef object) {
  return object != nullptr ? object->kind : static_cast<QoTypeKind>(0);
}

static bool IsKind(QoTypeRef object, QoTypeKind kind) {
  return object != nullptr && object->kind == kind;
}
bool QoIsString(QoTypeRef object) { return IsKind(object, kQoTypeString); }
bool QoIsData(QoTypeRef object) { return IsKind(object, kQoTypeData); }
bool QoIsNumber(QoTypeRef object) { return IsKind(object, kQoTypeNumber); }
bool QoIsBoolean(QoTypeRef object) { return IsKind(object, kQoTypeBoolean); }
bool QoIsArray(QoTypeRef object) { return IsKind(object, kQoTypeArray); }
bool QoIsDictionary(QoTypeRef object) { return IsKind(object, kQoTypeDictionary); }

// Two nulls are equal, one null never is. Kinds are compared before the virtual call, so Equals
// only meets an object of its own kind.
bool QoEqual(QoTypeRef a, QoTypeRef b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr || a->kind != b->kind) return false;
  return a->Equals(*b);
}

// The caller owns the returned string. The result is null for a null object, and also when the
// description is not valid UTF-8.
QoStringRef QoCopyDescription(QoTypeRef object) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    if (object == nullptr) return nullptr;
    return qo::object::CreateStringFromUTF8(object->Describe());
  });
}

int64_t QoLiveObjectCount(void) { return qo::object::detail::SumLiveObjects(); }
