// SPDX-License-Identifier: MIT
// The layout every Qo object shares. Internal to the platform: the bundle and machine parts
// derive their own object kinds from it; callers only see the opaque references.
#ifndef QO_OBJECT_OBJECT_H
#define QO_OBJECT_OBJECT_H

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qo/base.h"

struct QoObject {
  explicit QoObject(QoTypeKind object_kind);
  QoObject(const QoObject&) = delete;
  QoObject& operator=(const QoObject&) = delete;
  virtual ~QoObject();

  // The text QoCopyDescription gives and the object-description writer prints.
  virtual std::string Describe() const;
  // Structural equality where the kind has one; identity otherwise.
  virtual bool Equals(const QoObject& other) const { return this == &other; }
  virtual size_t Hash() const;

  const QoTypeKind kind;
  std::atomic<int64_t> references{1};
  bool immortal = false;  // retain and release do nothing: constants, and lent objects
  // Lent by an owner that frees it when it goes (a machine): valid only inside the library
  // call that was handed it. Nothing lent leaves a call: the outermost guard, a deferred
  // release and a copy each hand the caller an object of its own instead (object::Owned).
  bool lent = false;
};

namespace qo::object {

// Allocates an object with one reference, owned by the caller.
template <class T, class... Args>
T* Make(Args&&... args) {
  return new T(std::forward<Args>(args)...);
}

namespace detail {
// Takes an object out of the live count (it became a constant).
void UncountLiveObject();
}  // namespace detail

// Marks a freshly made object immortal; it is never freed and no longer counts as live.
template <class T>
T* MakeImmortal(T* object) {
  object->immortal = true;
  detail::UncountLiveObject();
  return object;
}

// Makes `root` and every value inside it (dictionary keys and values, array elements)
// immortal. Immortal containers are never changed again, so share only finished values. The
// objects made immortal here (not those that already were) are added to `made` when given.
void MakeTreeImmortal(QoTypeRef root, std::vector<QoTypeRef>* made = nullptr);
// Frees objects MakeTreeImmortal listed, once their owner is sure nobody holds them any more.
void FreeMadeImmortal(const std::vector<QoTypeRef>& made);

// Whether `object` lives until the process ends (a constant): its address names it for good.
inline bool IsConstant(QoTypeRef object) { return object->immortal && !object->lent; }

// An object the caller owns with what `object` holds: `object` itself retained, or for a lent
// one a counted copy (of its contents too, for containers). NULL for NULL.
QoTypeRef Owned(QoTypeRef object);

// Marks a finished immortal object lent by its owner (a string also gets its lent id).
void MarkLent(QoTypeRef object);

// Objects an owner lends: handed out inside calls without a count, freed when the owner goes
// (once no call can hold them). Whatever leaves a call is a copy of its own (Owned).
class LentObjects {
 public:
  LentObjects() = default;
  LentObjects(const LentObjects&) = delete;
  LentObjects& operator=(const LentObjects&) = delete;
  ~LentObjects() { FreeMadeImmortal(made_); }

  // Makes the owned reference `root` and everything in it lent by this owner.
  template <class Ref>
  Ref Adopt(Ref root) {
    const size_t first = made_.size();
    MakeTreeImmortal(root, &made_);
    for (size_t index = first; index < made_.size(); ++index) MarkLent(made_[index]);
    return root;
  }

 private:
  std::vector<QoTypeRef> made_;
};

// Checked down-casts: nullptr when the reference is not of that kind.
template <class T>
const T* As(QoTypeRef ref, QoTypeKind kind) {
  return (ref != nullptr && ref->kind == kind) ? static_cast<const T*>(ref) : nullptr;
}
template <class T>
T* AsMutable(QoTypeRef ref, QoTypeKind kind) {
  return const_cast<T*>(As<T>(ref, kind));
}

}  // namespace qo::object

#endif
