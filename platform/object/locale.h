// SPDX-License-Identifier: MIT
// The current locale id for number formatting, read without a lock.
#ifndef QO_OBJECT_LOCALE_H
#define QO_OBJECT_LOCALE_H

#include <string>
#include <string_view>

#include "qo/base.h"

namespace qo::object {

// The locale id in use now: the one set up by QoSetupSetCurrentLocale, else the one the
// environment names. The string is immutable and lives for the whole process.
const std::string* CurrentLocaleId();

// A POSIX or ICU locale name as ICU names it: codeset and modifier dropped ("de_DE.UTF-8" is
// de_DE), "C" and "POSIX" are en_US_POSIX, and so is an empty name.
std::string NormalizeLocaleId(std::string_view name);

// The interned id a locale object holds; nullptr when `locale` is not a locale.
const std::string* LocaleIdOf(QoLocaleRef locale);

}  // namespace qo::object

#endif
