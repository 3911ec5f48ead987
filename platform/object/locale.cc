// SPDX-License-Identifier: MIT
// The current locale: a set-up value published whole, else the environment (LC_ALL,
// LC_NUMERIC, LANG) read once. Published ids are never freed, so a reader holding an old
// pointer stays valid after a later change.
#include "object/locale.h"

#include <unicode/uloc.h>

#include <cstdlib>
#include <memory>

#include "object/string_object.h"
#include "qo/format.h"
#include "qo/guarded.hpp"
#include "qo/published.hpp"
#include "qo/setup.h"

namespace qo::object {

namespace {

constexpr const char* kPOSIXLocale = "en_US_POSIX";

// Trivially destructible, so it stays usable while other statics are torn down at exit.
Published<std::string> gSetUpId;

// The environment is read once: getenv is not safe against a concurrent setenv anyway.
const std::string* EnvironmentId() {
  static const std::string* const id = new std::string([] {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && value[0] != '\0') return NormalizeLocaleId(value);
    }
    return std::string(kPOSIXLocale);
  }());
  return id;
}

}  // namespace

std::string NormalizeLocaleId(std::string_view name) {
  std::string base(name.substr(0, name.find_first_of(".@")));
  if (base.empty() || base == "C" || base == "POSIX") return kPOSIXLocale;
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uloc_getName(base.c_str(), canonical, sizeof canonical, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) {
    return kPOSIXLocale;
  }
  return std::string(canonical, static_cast<size_t>(length));
}

const std::string* CurrentLocaleId() {
  const std::string* id = gSetUpId.Get();
  return id != nullptr ? id : EnvironmentId();
}

}  // namespace qo::object

void QoSetupSetCurrentLocale(const char* localeId) {
  qo::GuardedVoid([&] {
    qo::object::gSetUpId.Publish(localeId != nullptr ? std::make_unique<const std::string>(
                                                           qo::object::NormalizeLocaleId(localeId))
                                                     : nullptr);
  });
}

namespace {

struct QoLocaleObject final : QoObject {
  explicit QoLocaleObject(const std::string* locale_id) : QoObject(kQoTypeLocale), id(locale_id) {}
  std::string Describe() const override {
    return qo::object::DescribeKind("QoLocale") + " [" + *id + "]";
  }
  const std::string* const id;
};

// The locale object of the current id, immortal and made once per id in use: copying the
// current locale allocates nothing and writes nothing. A superseded one stays alive, as the
// id it names does.
qo::Published<QoLocaleObject> gCurrentLocale;

}  // namespace

QoLocaleRef QoLocaleCopyCurrent(void) {
  return qo::Guarded<QoLocaleRef>(nullptr, [&]() -> QoLocaleRef {
    const std::string* id = qo::object::CurrentLocaleId();
    const QoLocaleObject* current = gCurrentLocale.Get();
    if (current != nullptr && current->id == id) return current;
    auto made = std::make_unique<QoLocaleObject>(id);
    qo::object::MakeImmortal(made.get());
    QoLocaleRef locale = made.get();
    gCurrentLocale.Publish(std::move(made));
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
