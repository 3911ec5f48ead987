// SPDX-License-Identifier: MIT
// The model name: the machine-types table, the strip rule, the pilot board and every fallback.
#include <gtest/gtest.h>

#include <filesystem>

#include "identity/machine.h"
#include "quorvane.h"

namespace {

using identity_test::json;
using identity_test::MachineWithModel;
using identity_test::Use;
using qvn_test::Take;

json WithModelString(json machine, const std::string& hwModel) {
  machine["device_facts"] = {{"HWModelStr", hwModel}};
  return machine;
}

// A bundle whose machine-types table and model names are the test's own.
class OwnModelTables : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle.AddResource(
        "HxMachineTypes.plist",
        qvn_test::PlistOfStrings(
            {{"Listed1,1", "ListedKey"}, {"Nameless2,1", "NoSuchKey"}, {"Numbers9,9", "Digits"}}));
    bundle.AddStrings("en", "Quorvane",
                      {{"ListedKey", "Listed Machine"},
                       {"ABC", "Alphabet Machine"},
                       {"Unlisted", "Unlisted Machine"},
                       {"UnknownComputerModel", "Mystery Machine"}});
    bundle.Register();
    QoSetupSetPreferredLanguages("en");
  }
  qvn_test::TempBundle bundle;
};

struct ModelCase {
  const char* identifier;
  const char* hwModel;  // nullptr: no device-facts answer
  const char* expected;
};

TEST_F(OwnModelTables, NamesEachIdentifierByTableOrStripRule) {
  const ModelCase cases[] = {
      {"Listed1,1", nullptr, "Listed Machine"},  // listed, key in the string table
      {"Nameless2,1", nullptr, "Tiv"},           // listed, key missing
      {"Nameless2,1", "K418bZX", "Halvern Pilot System"},
      {"Nameless2,1", "k418bzx", "Tiv"},  // the pilot board by exact case only
      {"Nameless2,1", "K418bZX ", "Tiv"},
      {"AB1C2,3", nullptr, "Alphabet Machine"},  // digits inside the letters go too
      {"Unlisted12,4", nullptr, "Unlisted Machine"},
      {"Other7,1", nullptr, "Tiv"},  // stripped key missing
      {"Other7,1", "K418bZX", "Halvern Pilot System"},
      {"12,3", nullptr, "12,3"},  // nothing left: the identifier itself
      {"12,3", "K418bZX", "12,3"},
      {",", nullptr, ","},
      {"Numbers9,9", nullptr, "Tiv"},  // listed wins over stripping ("Numbers")
  };
  for (const ModelCase& c : cases) {
    json machine = MachineWithModel(c.identifier);
    if (c.hwModel != nullptr) machine = WithModelString(machine, c.hwModel);
    Use(machine);
    EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), c.expected) << c.identifier;
    EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), c.identifier);
  }
}

// A machine whose maker names its product (a real computer's firmware) is called that where the
// table does not list its identifier and the string table lacks the stripped key; a listed
// identifier, a key the string table has and the pilot board answer as without the fact. An
// identifier of digits and commas alone is a type number ("20081"), which the maker's name
// names better; so is a machine without any identifier.
TEST_F(OwnModelTables, TheMakersProductNameStandsInForTivOnUnlistedIdentifiers) {
  const struct {
    const char* identifier;
    const char* hwModel;
    const char* expected;
  } cases[] = {
      {"20L5CTO1WW", nullptr, "Halvern Slab 14"},  // unlisted, stripped key "LCTOWW" missing
      {"Other7,1", nullptr, "Halvern Slab 14"},
      {"Other7,1", "K418bZX", "Halvern Pilot System"},  // the pilot board's name comes first
      {"Nameless2,1", nullptr, "Tiv"},                  // listed, key missing: as specified
      {"Listed1,1", nullptr, "Listed Machine"},
      {"Unlisted12,4", nullptr, "Unlisted Machine"},  // the string table has the stripped key
      {"12,3", nullptr, "Halvern Slab 14"},           // a type number: the maker's name for it
      {"20081", nullptr, "Halvern Slab 14"},
  };
  for (const auto& c : cases) {
    json machine = MachineWithModel(c.identifier);
    machine["device_facts"] = {{"product-name", "Halvern Slab 14"}};
    if (c.hwModel != nullptr) machine["device_facts"]["HWModelStr"] = c.hwModel;
    Use(machine);
    EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), c.expected) << c.identifier;
    EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), c.identifier);
  }
  json empty_name = MachineWithModel("Other7,1");
  empty_name["device_facts"] = {{"product-name", ""}};
  Use(empty_name);
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Tiv") << "an empty name names nothing";
  empty_name["kernel"]["6.2"] = "12,3";
  Use(empty_name);
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "12,3") << "an empty name names nothing";
}

// Without a model identifier the maker's product name, where the machine states one, is the
// name; without either the name is "Unknown" as before, and the raw form stays "Unknown".
TEST_F(OwnModelTables, TheMakersProductNameNamesAMachineWithoutAnIdentifier) {
  const struct {
    const char* product;  // nullptr: the machine states no product name
    const char* expected;
  } cases[] = {
      {"Halvern Slab 14", "Halvern Slab 14"},
      {"", "Unknown"},
      {nullptr, "Unknown"},
  };
  for (const auto& c : cases) {
    json machine = MachineWithModel("Other7,1");
    machine["kernel"].erase("6.2");
    if (c.product != nullptr) machine["device_facts"] = {{"product-name", c.product}};
    Use(machine);
    EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), c.expected) << (c.product ? c.product : "-");
    EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), "Unknown");
  }
}

TEST(ModelName, NonStringTableValueFallsBackToTheStripRule) {
  qvn_test::TempBundle bundle;
  bundle.AddResource("HxMachineTypes.plist",
                     identity_test::PlistDictionary("<key>Odd3,1</key><integer>7</integer>\n"
                                                    "<key>Array4,1</key><array/>\n"));
  bundle.AddStrings("en", "Quorvane", {{"Odd", "Odd Machine"}, {"Array", "Array Machine"}});
  bundle.Register();
  QoSetupSetPreferredLanguages("en");
  Use(MachineWithModel("Odd3,1"));
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Odd Machine");
  Use(MachineWithModel("Array4,1"));
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Array Machine");
}

// Without a usable machine-types table every identifier, also one that strips to nothing,
// gets the localized "UnknownComputerModel" text.
TEST(ModelName, MissingOrMalformedMachineTypesTableGivesTheUnknownText) {
  const char* tables[] = {
      nullptr,                // missing
      "not a property list",  // unreadable
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>TivForge10,1</string>"
      "</array></plist>",  // not a dictionary
  };
  for (const char* table : tables) {
    qvn_test::TempBundle bundle;
    if (table != nullptr) bundle.AddResource("HxMachineTypes.plist", table);
    bundle.AddStrings("en", "Quorvane", {{"UnknownComputerModel", "Mystery Machine"}});
    bundle.Register();
    QoSetupSetPreferredLanguages("en");
    for (const char* identifier : {"TivForge10,1", "12,3"}) {
      Use(MachineWithModel(identifier));
      EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Mystery Machine") << identifier;
      EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), identifier);
    }
  }
}

// The machine-types table is looked at on every call: a table rewritten, or removed, while
// the process runs names the model differently from the next call on.
TEST_F(OwnModelTables, AChangedMachineTypesTableShowsAtTheNextCall) {
  Use(MachineWithModel("Listed1,1"));
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Listed Machine");
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Listed Machine");
  bundle.AddResource("HxMachineTypes.plist", qvn_test::PlistOfStrings({{"Listed1,1", "ABC"}}));
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Alphabet Machine");
  bundle.AddResource("HxMachineTypes.plist", qvn_test::PlistOfStrings({{"Other1,1", "ABC"}}));
  // Unlisted now: the strip rule names the key "Listed", which has no text.
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Tiv");
  std::filesystem::remove(bundle.path() / "resources" / "HxMachineTypes.plist");
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Mystery Machine");
}

TEST(ModelName, WithoutTheBundleIsUnknownInEveryLanguage) {
  qvn_test::UseNoBundle();
  Use(MachineWithModel("TivForge10,1"));
  for (const char* language : {"en", "de", "fr", "ja"}) {
    QoSetupSetPreferredLanguages(language);
    EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Unknown") << language;
  }
  EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), "TivForge10,1");
}

TEST(ModelName, UnreadableIdentifierIsUnknownInBothForms) {
  qvn_test::UseShippedBundle();
  const json machines[] = {
      json::object(),                                                 // no 6.2 at all
      json{{"kernel", {{"6.2", {{"error", 5}}}}}},                    // the read fails
      json{{"kernel", {{"6.2", identity_test::Hex("54c3a97600")}}}},  // not ASCII
  };
  for (const json& machine : machines) {
    Use(machine);
    EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), "Unknown") << machine.dump();
    EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Unknown") << machine.dump();
  }
}

TEST(ModelName, IdentifierFillingTheWholeBufferIsCutAtItsEnd) {
  qvn_test::UseShippedBundle();
  // 1024 bytes and no zero byte among them.
  Use(json{{"kernel", {{"6.2", identity_test::Hex(std::string(2048, '5'))}}}});
  EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), std::string(1024, 'U'));
}

TEST(ModelName, RawFormIgnoresBundleAndTables) {
  qvn_test::UseNoBundle();
  Use(MachineWithModel("TivSlate7,2"));
  EXPECT_EQ(Take(QVN_CopyComputerModelName(true)), "TivSlate7,2");
  EXPECT_EQ(Take(QVN_CopyComputerModelName(0x80)), "TivSlate7,2");  // any non-zero byte is true
}

TEST(ModelName, FallbackBundleLocalizesTheName) {
  qvn_test::TempBundle bundle;
  bundle.AddResource("HxMachineTypes.plist", qvn_test::PlistOfStrings({{"Fb1,1", "FbKey"}}));
  bundle.AddStrings("en", "Quorvane", {{"FbKey", "Fallback Machine"}});
  bundle.UseAsFallbackOnly();
  QoSetupSetPreferredLanguages("en");
  Use(MachineWithModel("Fb1,1"));
  qvn_test::PoolScope pool;
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Fallback Machine");
}

struct ShippedCase {
  const char* identifier;
  const char* language;
  const char* expected;
};

TEST(ModelName, ShippedTablesNameTheFamilyInEachLanguage) {
  qvn_test::UseShippedBundle();
  const ShippedCase cases[] = {
      {"TivForge10,1", "en", "Tiv Forge"},
      {"TivForge12,1", "en", "Tiv Forge"},  // a later generation, not yet listed
      {"TivSlate7,2", "de", "Tiv Slate"},
      {"TivBookPro8,2", "en", "Tiv Book Pro"},
      {"TivMini7,1", "ja", "Tiv mini"},
      {"TivStation2,1", "en", "Tiv Workstation"},
      {"TivStation2,1", "de", "Tiv Arbeitsstation"},
      {"TivStation2,1", "fr", "Station de travail Tiv"},
      {"TivStation2,1", "fr-CA", "Station de travail Tiv"},
      {"TivStation2,1", "ja", "Tiv ワークステーション"},
      {"TivServe3,1", "fr", "Serveur Tiv"},
      {"TivProto1,1", "en", "Tiv"},  // listed; its name comes from the pilot rule alone
  };
  for (const ShippedCase& c : cases) {
    QoSetupSetPreferredLanguages(c.language);
    Use(MachineWithModel(c.identifier));
    EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), c.expected)
        << c.identifier << " " << c.language;
  }
  Use(WithModelString(MachineWithModel("TivProto1,1"), "K418bZX"));
  EXPECT_EQ(Take(QVN_CopyComputerModelName(false)), "Halvern Pilot System");
}

TEST(ModelName, ReleasesEverythingButTheResult) {
  qvn_test::TempBundle bundle;
  bundle.AddResource("HxMachineTypes.plist", qvn_test::PlistOfStrings({{"Listed1,1", "Key"}}));
  bundle.AddStrings("en", "Quorvane", {{"Key", "Listed"}});
  bundle.Register();
  QoSetupSetPreferredLanguages("en");
  const json machines[] = {
      WithModelString(MachineWithModel("Listed1,1"), "K418bZX"),
      MachineWithModel("Strip5,5"),
      MachineWithModel("12,3"),
      json::object(),
  };
  for (const json& machine : machines) {
    Use(machine);
    for (QVNBoolean raw : {QVNBoolean{0}, QVNBoolean{1}}) {
      QoRelease(QVN_CopyComputerModelName(raw));  // warms the bundle's own caches
      const int64_t before = QoLiveObjectCount();
      QoStringRef name = QVN_CopyComputerModelName(raw);
      QoRelease(name);
      EXPECT_EQ(QoLiveObjectCount(), before) << machine.dump() << " raw " << int{raw};
    }
  }
}

}  // namespace
