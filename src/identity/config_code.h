// SPDX-License-Identifier: MIT
// The marketing-name to configuration-code dictionary, merged once per process from the
// bundle's config-code tables.
#ifndef QVN_IDENTITY_CONFIG_CODE_H
#define QVN_IDENTITY_CONFIG_CODE_H

#include "qo/qo.h"

namespace qvn::identity {

// The configuration code recorded for `marketing_name`, held by the process-wide dictionary
// (not owned), or nullptr. The first call fills the dictionary; callers arriving during the
// fill wait for it.
QoStringRef ConfigCodeForMarketingName(QoStringRef marketing_name);

// Merges the pairs of the config-code table `name` into `dictionary`; does nothing without a
// dictionary, without the registered bundle, or when the table is missing or not a dictionary.
void LoadConfigCodes(QoMutableDictionaryRef dictionary, QoStringRef name);

// Applied to every pair of a table: sets `value` for `key`, replacing what an earlier table set.
void LoadConfigCodeInto(QoTypeRef key, QoTypeRef value, void* dictionary);

}  // namespace qvn::identity

#endif
