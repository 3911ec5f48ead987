// SPDX-License-Identifier: MIT
// Immutable strings: creation with validation, copies, substrings, length, text and equality.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "common/text.h"
#include "object/live_count.h"
#include "object/string_object.h"
#include "qo/guarded.hpp"

// Both mutable and immutable strings get the same kind, so QoEqual can compare one with the other.
// UTF-8 given here must be the same text as the UTF-16, since nothing compares them later.
QoStringObject::QoStringObject(std::u16string text_utf16, std::optional<std::string> text_utf8,
                               bool mutable_text)
    : QoObject(kQoTypeString),
      utf16(std::move(text_utf16)),
      is_mutable(mutable_text),
      given_utf8_(std::move(text_utf8)) {}

QoStringObject::~QoStringObject() { FreeUTF8(made_utf8_.load(std::memory_order_relaxed)); }

// One block, not a string object and its buffer: a text handed out and read as UTF-8 costs
// one allocation for its form.
QoStringObject::MadeUTF8* QoStringObject::MakeUTF8(std::u16string_view text) {
  auto block = [](size_t length) {
    auto* made = static_cast<MadeUTF8*>(::operator new(sizeof(MadeUTF8) + length + 1));
    made->length = length;
    made->Bytes()[length] = '\0';
    return made;
  };
  if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; })) {
    MadeUTF8* made = block(text.size());
    std::transform(text.begin(), text.end(), made->Bytes(),
                   [](char16_t unit) { return static_cast<char>(unit); });
    return made;
  }
  const std::string encoded = qo::object::EncodeUTF8(text);
  // A text too long to encode has no UTF-8 form, rather than an empty one that disagrees.
  if (encoded.empty()) throw std::length_error("string too long for UTF-8");
  MadeUTF8* made = block(encoded.size());
  std::memcpy(made->Bytes(), encoded.data(), encoded.size());
  return made;
}

void QoStringObject::FreeUTF8(MadeUTF8* made) { ::operator delete(made); }

namespace {

// The copy of a lent string this thread handed out last, with one reference of its own, which
// the live count leaves out (the copy belongs to the thread's hand-outs, like the lent values
// to their owner); dropped for the next lent string, and when the thread ends.
struct LastCopy {
  uint64_t lent_id = 0;
  QoStringObject* copy = nullptr;
  void Drop() {
    if (copy == nullptr) return;
    qo::object::detail::CountLiveObjects(1);  // now the callers' alone, if they hold it
    QoRelease(std::exchange(copy, nullptr));
    lent_id = 0;
  }
};

// Reached through a constant-initialised pointer; the owner, whose destructor drops the copy
// when the thread ends, is touched once, on the thread's first hand-out.
struct LastCopyOwner {
  LastCopy last;
  ~LastCopyOwner();
};
constinit thread_local LastCopy* tLastCopy = nullptr;
constinit thread_local bool tLastCopyGone = false;  // the thread's end dropped it: copy afresh
thread_local LastCopyOwner tLastCopyOwner;

LastCopyOwner::~LastCopyOwner() {
  tLastCopyGone = true;
  tLastCopy = nullptr;
  last.Drop();
}

std::atomic<uint64_t> gLentIds{0};

}  // namespace

void QoStringObject::MarkLent() { lent_id_ = gLentIds.fetch_add(1, std::memory_order_relaxed) + 1; }

QoStringRef QoStringObject::CallerCopy() const {
  LastCopy* last = tLastCopy;
  if (last != nullptr && last->copy != nullptr && last->lent_id == lent_id_) {
    return QoRetain(last->copy);
  }
  const std::optional<std::string_view> utf8 = KnownUTF8();
  auto* made = qo::object::Make<QoStringObject>(
      utf16, utf8 ? std::optional<std::string>(*utf8) : std::nullopt, false);
  if (last == nullptr) {
    if (tLastCopyGone) return made;  // the thread is ending: the caller's copy only
    last = &tLastCopyOwner.last;
    tLastCopy = last;
  }
  last->Drop();
  qo::object::detail::UncountLiveObject();  // the thread's reference
  last->lent_id = lent_id_;
  last->copy = made;
  return QoRetain(made);
}

std::optional<std::string_view> QoStringObject::KnownUTF8() const {
  if (given_utf8_) return *given_utf8_;
  if (MadeUTF8* made = made_utf8_.load(std::memory_order_acquire)) return made->Text();
  return std::nullopt;
}

std::string_view QoStringObject::UTF8() const {
  if (std::optional<std::string_view> known = KnownUTF8()) return *known;
  MadeUTF8* made = MakeUTF8(utf16);
  MadeUTF8* published = nullptr;
  if (made_utf8_.compare_exchange_strong(published, made, std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
    return made->Text();
  }
  FreeUTF8(made);  // another thread's is the same text
  return published->Text();
}

void QoStringObject::ForgetUTF8() {
  // A mutable string is changed by one thread at a time: no other thread publishes meanwhile.
  given_utf8_.reset();
  if (MadeUTF8* made = made_utf8_.load(std::memory_order_relaxed)) {
    made_utf8_.store(nullptr, std::memory_order_relaxed);
    FreeUTF8(made);
  }
}

// Compares UTF-16 units, without normalization or regard to mutability. Hash uses the same units,
// so equal strings have equal hashes.
bool QoStringObject::Equals(const QoObject& other) const {
  const auto* string = qo::object::AsString(&other);
  return string != nullptr && string->utf16 == utf16;
}

// Dictionary keys are hashed on every lookup: an immutable string remembers its hash.
size_t QoStringObject::Hash() const {
  // A mutable string's text can change, so a remembered hash would go stale; it is computed anew
  // each time.
  if (is_mutable) return std::hash<std::u16string>{}(utf16);
  // Zero stands for "not computed yet", so a text whose hash really is 0 is merely hashed again.
  // Threads racing here store the same value, and no other data depends on it, so relaxed order is
  // enough.
  size_t hash = known_hash_.load(std::memory_order_relaxed);
  if (hash == 0) {
    hash = std::hash<std::u16string>{}(utf16);
    known_hash_.store(hash, std::memory_order_relaxed);
  }
  return hash;
}

// Any UTF-8 form is dropped with the old text, or UTF8() would go on returning it. Pointers
// obtained from QoStringGetUTF8 earlier are invalid after this.
void QoStringObject::SetText(std::u16string text) {
  ForgetUTF8();
  utf16 = std::move(text);
}

void QoStringObject::AppendText(std::u16string_view tail) {
  ForgetUTF8();
  utf16 += tail;
}

namespace qo::object {

// Null when the bytes do not decode. The original bytes are kept beside the UTF-16 text, so UTF8()
// has nothing to encode later.
QoStringRef CreateStringFromUTF8(std::string_view utf8) {
  auto text = DecodeUTF8(utf8);
  if (!text) return nullptr;
  return Make<QoStringObject>(std::move(*text), std::string(utf8), false);
}

// The units are taken as they are, and a UTF-8 form is only made if someone asks for it.
QoStringRef CreateStringFromUTF16(std::u16string text) {
  return Make<QoStringObject>(std::move(text), std::nullopt, false);
}

QoMutableStringRef CreateMutableStringFromUTF16(std::u16string text) {
  return Make<QoStringObject>(std::move(text), std::nullopt, true);
}

}  // namespace qo::object

namespace {

QoStringRef CreateFromBytes(std::string_view bytes, QoStringEncoding encoding) {
  switch (encoding) {
    case kQoStringEncodingASCII:
      if (!qo::common::IsASCII(bytes)) return nullptr;
      // Each ASCII byte is one UTF-16 unit of the same value, so widening the bytes is the whole
      // decoding, and the bytes serve as the UTF-8 form as well.
      return qo::object::Make<QoStringObject>(std::u16string(bytes.begin(), bytes.end()),
                                              std::string(bytes), false);
    case kQoStringEncodingUTF8: return qo::object::CreateStringFromUTF8(bytes);
  }
  // Reached for an encoding value outside the cases above, which callers can pass in.
  return nullptr;
}

// The range inside a text of `length` units, or false when it reaches outside.
bool RangeInside(QoRange range, size_t length) {
  // Compares length with what is left after location instead of adding the two, which could
  // overflow. For 5 units, location 3 allows a length up to 2, and location 5 allows only 0, an
  // empty range at the end. The location test must come first so that the subtraction cannot wrap.
  return range.location >= 0 && range.length >= 0 &&
         static_cast<uint64_t>(range.location) <= length &&
         static_cast<uint64_t>(range.length) <= length - static_cast<uint64_t>(range.location);
}

}  // namespace

QoStringRef QoStringCreateWithCString(const char* text, QoStringEncoding encoding) {
  return qo::GuardedNew<QoStringRef>(nullptr, [&]() -> QoStringRef {
    if (text == nullptr) return nullptr;
    return CreateFromBytes(std::string_view(text), encoding);
  });
}

QoStringRef QoStringCreateWithBytes(const uint8_t* bytes, size_t length,
                                    QoStringEncoding encoding) {
  return qo::GuardedNew<QoStringRef>(nullptr, [&]() -> QoStringRef {
    if (bytes == nullptr && length != 0) return nullptr;
    if (length == 0) return CreateFromBytes(std::string_view(), encoding);
    return CreateFromBytes(std::string_view(reinterpret_cast<const char*>(bytes), length),
                           encoding);
  });
}

QoStringRef QoStringCreateCopy(QoStringRef string) {
  return qo::GuardedNew<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* source = qo::object::AsString(string);
    if (source == nullptr) return nullptr;
    if (qo::object::IsConstant(string)) return string;  // a constant is its own copy
    // An immutable string with a count is shared: the caller's reference keeps it, and its text
    // never changes. A lent string, valid only inside the call, is handed out as its copy.
    if (!source->is_mutable && !source->immortal) return QoRetain(string);
    if (!source->is_mutable && source->lent) return source->CallerCopy();
    const std::optional<std::string_view> utf8 = source->KnownUTF8();
    return qo::object::Make<QoStringObject>(
        source->utf16, utf8 ? std::optional<std::string>(*utf8) : std::nullopt, false);
  });
}

QoStringRef QoStringCreateWithSubstring(QoStringRef string, QoRange range) {
  return qo::GuardedNew<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* source = qo::object::AsString(string);
    if (source == nullptr || !RangeInside(range, source->utf16.size())) return nullptr;
    return qo::object::CreateStringFromUTF16(source->utf16.substr(
        static_cast<size_t>(range.location), static_cast<size_t>(range.length)));
  });
}

int64_t QoStringGetLength(QoStringRef string) {
  const auto* source = qo::object::AsString(string);
  return source != nullptr ? static_cast<int64_t>(source->utf16.size()) : 0;
}

// A string's text is its own: reading it reads nothing a writer replaces.
const char* QoStringGetUTF8(QoStringRef string) {
  return qo::GuardedOutsideCalls<const char*>(nullptr, [&]() -> const char* {
    const auto* source = qo::object::AsString(string);
    return source != nullptr ? source->UTF8().data() : nullptr;
  });
}

size_t QoStringGetUTF8Length(QoStringRef string) {
  return qo::GuardedOutsideCalls<size_t>(0, [&]() -> size_t {
    const auto* source = qo::object::AsString(string);
    return source != nullptr ? source->UTF8().size() : 0;
  });
}

// Unlike QoEqual, two nulls are not equal here: both sides have to be strings.
bool QoStringEqual(QoStringRef a, QoStringRef b) {
  const auto* left = qo::object::AsString(a);
  const auto* right = qo::object::AsString(b);
  return left != nullptr && right != nullptr && (left == right || left->utf16 == right->utf16);
}

// An empty prefix matches every string. The view avoids copying the text for the test.
bool QoStringHasPrefix(QoStringRef string, QoStringRef prefix) {
  const auto* text = qo::object::AsString(string);
  const auto* start = qo::object::AsString(prefix);
  return text != nullptr && start != nullptr &&
         std::u16string_view(text->utf16).starts_with(start->utf16);
}

// As with prefixes, an empty suffix matches every string, and a suffix longer than the text never
// does.
bool QoStringHasSuffix(QoStringRef string, QoStringRef suffix) {
  const auto* text = qo::object::AsString(string);
  const auto* end = qo::object::AsString(suffix);
  return text != nullptr && end != nullptr &&
         std::u16string_view(text->utf16).ends_with(end->utf16);
}
