// SPDX-License-Identifier: MIT
// The current locale: a set-up value published whole, else the environment (LC_ALL,
// LC_NUMERIC, LANG) read once. Ids are interned and never freed, so a reader holding an old
// pointer stays valid after a later change, and setting the same locale again and again
// keeps nothing: memory grows with the number of different locales, not of set-up calls.
#include "object/locale.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <cstdlib>
#include <memory>

#include "common/published_table.h"
#include "common/setup_generation.h"
#include "object/string_object.h"
#include "qo/call_section.hpp"
#include "qo/format.h"
#include "qo/guarded.hpp"
#include "qo/made_once.hpp"
#include "qo/published.hpp"
#include "qo/setup_object.h"

namespace qo::object {

namespace {

constexpr const char* kPOSIXLocale = "en_US_POSIX";
// For a name ICU cannot make a locale of (a language part of 12 letters or more, say): its
// formatters would not be made, and a text the caller is promised would be missing.
constexpr const char* kRootLocale = "root";

// Trivially destructible, so they stay usable while other statics are torn down at exit.
common::PublishedTable<std::string> gInternedIds;
// The set-up id, interned; the box is freed once unread, the id it points at never.
Published<const std::string*> gSetUpId;

const std::string* Interned(const std::string& id) {
  return &gInternedIds.FindOrAdd(id, [&] { return id; });
}

// The environment is read once: getenv is not safe against a concurrent setenv anyway.
const std::string* EnvironmentId() {
  static MadeOnce<std::string> id;
  return &id.Get([] {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && value[0] != '\0') return NormalizeLocaleId(value);
    }
    return std::string(kPOSIXLocale);
  });
}

}  // namespace

std::string NormalizeLocaleId(std::string_view name) {
  ForeignLockSection icu;  // ICU's locale data takes ICU's locks
  std::string base(name.substr(0, name.find_first_of(".@")));
  if (base.empty() || base == "C" || base == "POSIX") return kPOSIXLocale;
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uloc_getName(base.c_str(), canonical, sizeof canonical, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) {
    return kPOSIXLocale;
  }
  std::string id(canonical, static_cast<size_t>(length));
  if (icu::Locale(id.c_str()).isBogus()) return kRootLocale;
  return id;
}

const std::string* CurrentLocaleId() {
  const std::string* const* id = gSetUpId.Get();
  return id != nullptr ? *id : EnvironmentId();
}

}  // namespace qo::object

void QoSetupSetCurrentLocale(const char* localeId) {
  qo::GuardedVoid([&] {
    using qo::object::Interned;
    qo::object::gSetUpId.Publish(localeId != nullptr
                                     ? std::make_unique<const std::string* const>(
                                           Interned(qo::object::NormalizeLocaleId(localeId)))
                                     : nullptr);
    qo::common::AdvanceSetupGeneration();
  });
}

namespace {

// Read by every caller: alone on its cache line, so that no thread's writes nearby slow the
// others' reads.
struct alignas(64) QoLocaleObject final : QoObject {
  explicit QoLocaleObject(const std::string* locale_id) : QoObject(kQoTypeLocale), id(locale_id) {}
  std::string Describe() const override {
    return qo::object::DescribeKind("QoLocale") + " [" + *id + "]";
  }
  const std::string* const id;
};

// The locale objects, immortal and made once per id (an id's address is its key): copying the
// current locale allocates nothing and writes nothing. The last one used is published for the
// fast path; its box is freed once unread, the object never.
qo::common::PublishedTable<const QoLocaleObject*> gLocales;
qo::Published<const QoLocaleObject*> gCurrentLocale;

std::string AddressKey(const void* address) {
  return std::string(reinterpret_cast<const char*>(&address), sizeof address);
}

}  // namespace

QoLocaleRef QoLocaleCopyCurrent(void) {
  return qo::Guarded<QoLocaleRef>(nullptr, [&]() -> QoLocaleRef {
    const std::string* id = qo::object::CurrentLocaleId();
    const QoLocaleObject* const* current = gCurrentLocale.Get();
    if (current != nullptr && (*current)->id == id) return *current;
    const std::string key = AddressKey(id);
    const QoLocaleObject* const* found = gLocales.Find(key);
    const QoLocaleObject* locale = found != nullptr ? *found : nullptr;
    if (locale == nullptr) {
      const QoLocaleObject* mine = qo::object::MakeImmortal(new QoLocaleObject(id));
      locale = gLocales.FindOrAdd(key, [&] { return mine; });
      if (locale != mine) qo::object::FreeMadeImmortal({mine});  // nobody saw it
    }
    gCurrentLocale.Publish(std::make_unique<const QoLocaleObject* const>(locale));
    return locale;
  });
}

const char* QoLocaleGetIdentifier(QoLocaleRef locale) {
  const auto* source = qo::object::As<QoLocaleObject>(locale, kQoTypeLocale);
  return source != nullptr ? source->id->c_str() : nullptr;
}

namespace qo::object {
const std::string* LocaleIdOf(QoLocaleRef locale) {
  const auto* source = As<QoLocaleObject>(locale, kQoTypeLocale);
  return source != nullptr ? source->id : nullptr;
}
}  // namespace qo::object
