// SPDX-License-Identifier: MIT
// The configuration-code tables, merged in their fixed order (a later table wins a name that
// two tables hold) into one dictionary that is filled exactly once and only read afterwards.
#include "identity/config_code.h"

#include "frame/bundle.h"
#include "frame/text.h"
#include "qo/guarded.hpp"

namespace qvn::identity {

using namespace frame;

namespace {

// The config-code tables in the order they are merged.
const char* const kConfigCodeTables[] = {
    "HxConfigCodes",      "HxConfigCodes-R210",  "HxConfigCodes-R221",  "HxConfigCodes-R223",
    "HxConfigCodes-R231", "HxConfigCodes-R232",  "HxConfigCodes-R340g", "HxConfigCodes-R222",
    "HxConfigCodes-R224", "HxConfigCodes-R340s", "HxConfigCodes-R311",  "HxConfigCodes-R313",
    "HxConfigCodes-R150",
};

// Runs under QoOnce: creates the dictionary and merges every table into it. A failure
// part-way keeps what was merged; only a cancelled thread's unwind goes on (and QoOnce then
// leaves the fill to the next caller).
void FillConfigCodes(void* context) {
  auto* slot = static_cast<QoMutableDictionaryRef*>(context);
  QoMutableDictionaryRef dictionary = QoDictionaryCreateMutable();
  try {
    for (const char* table : kConfigCodeTables) {
      LoadConfigCodes(dictionary, QoStringMakeConstant(table));
    }
  } catch (...) {
    if (qo::IsCancellation()) {
      QoRelease(dictionary);
      throw;
    }
  }
  *slot = dictionary;
}

}  // namespace

void LoadConfigCodeInto(QoTypeRef key, QoTypeRef value, void* dictionary) {
  // The shipped tables hold only strings; a pair with any other key or value is skipped, so
  // every lookup result is a string.
  if (!QoIsString(key) || !QoIsString(value)) return;
  QoDictionarySetValue(static_cast<QoMutableDictionaryRef>(dictionary), key, value);
}

void LoadConfigCodes(QoMutableDictionaryRef dictionary, QoStringRef name) {
  if (dictionary == nullptr) return;
  QoBundleRef bundle = FindBundleByIdentifier();
  if (bundle == nullptr) return;
  TypeRef table = ReadResourceDictionary(bundle, name);
  if (!table) return;
  QoDictionaryApplyFunction(table.get(), &LoadConfigCodeInto, dictionary);
}

QoStringRef ConfigCodeForMarketingName(QoStringRef marketing_name) {
  // Created and filled once, never changed afterwards and kept for the life of the process;
  // QoOnce publishes it to every later caller, so lookups take no lock.
  static QoMutableDictionaryRef marketingNameToConfigCode = nullptr;
  static QoOnceFlag onceToken = QO_ONCE_INIT;
  QoOnce(&onceToken, &FillConfigCodes, &marketingNameToConfigCode);
  if (marketingNameToConfigCode == nullptr || marketing_name == nullptr) return nullptr;
  return static_cast<QoStringRef>(QoDictionaryGetValue(marketingNameToConfigCode, marketing_name));
}

}  // namespace qvn::identity
