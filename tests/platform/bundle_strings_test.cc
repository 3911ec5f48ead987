// SPDX-License-Identifier: MIT
// Localized-string lookups: defaults, missing and malformed tables, table names from outside.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include <string>

#include "platform/bundle_test_util.h"

namespace {

using bundle_test::Localized;
using bundle_test::MakeBundle;
using bundle_test::WriteFile;

// Drives localized lookups against string tables written into temporary directories. The usual
// order is to write tables under strings/<language>, set the preferred language, make the bundle,
// then look up with a default that differs from the table's text, so the result shows which of the
// two answered. The language and the read cap are set without naming a bundle and outlast the test
// that sets them, so tests choose their own language and those that lower the cap set it to 0 at
// the end.
TEST(BundleStrings, NoBundleGivesTheDefaultsText) {
  QoStringRef key = qvn_test::MakeString("Key");
  QoStringRef fallback = QoStringMakeConstant("Default text");
  // The caller owns the result even when it is the default itself, so each lookup is paired with a
  // release.
  QoStringRef text = QoBundleCopyLocalizedString(nullptr, key, fallback, nullptr);
  EXPECT_EQ(qvn_test::Text(text), "Default text");
  QoRelease(text);
  QoRelease(text);  // a constant default survives extra releases
  EXPECT_EQ(qvn_test::Text(fallback), "Default text");
  // Without a default the key stands in.
  EXPECT_EQ(qvn_test::Take(QoBundleCopyLocalizedString(nullptr, key, nullptr, nullptr)), "Key");
  QoRelease(key);
}

// The contents fail at different points. Array is well formed but its root is no dictionary, and
// Truncated holds a complete key and text before the cut, so a half-parsed table must be dropped
// whole and not used as far as it goes.
TEST(BundleStrings, TablesThatGiveNoKeys) {
  qvn_test::TempBundle dir;
  QoSetupSetPreferredLanguages("en");
  const std::filesystem::path en = dir.path() / "strings" / "en";
  struct Case {
    const char* table;
    std::string content;
  } cases[] = {
      {"Garbage", "this is not a property list"},
      {"Binary", std::string("bplist00\xd1\x01\x02", 11)},
      {"Array", "<plist><array><string>Key</string></array></plist>"},
      {"Truncated", "<plist><dict><key>Key</key><string>text</string>"},
      {"Empty", ""},
  };
  for (const Case& test : cases) WriteFile(en / (std::string(test.table) + ".plist"), test.content);
  // On POSIX systems a directory can be opened for reading and fails only at the read, so a
  // successful open is not enough to accept a table.
  std::filesystem::create_directories(en / "Directory.plist");
  QoBundleRef bundle = MakeBundle(dir.path());
  for (const char* table :
       {"Garbage", "Binary", "Array", "Truncated", "Empty", "Directory", "Missing"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Localized(bundle, "Key", "default", table), "default");
  }
  QoRelease(bundle);
}

TEST(BundleStrings, ATableLongerThanItsCapGivesNoKeys) {
  qvn_test::TempBundle dir;
  const std::string fits = "<plist><dict><key>Key</key><string>kept</string></dict></plist>";
  // The extra "!" makes this table 64 bytes against 63 for the other. With the cap at 63, the pair
  // shows that a file of exactly the cap is accepted and one byte more is not.
  const std::string longer = "<plist><dict><key>Key</key><string>kept!</string></dict></plist>";
  WriteFile(dir.path() / "strings" / "en" / "Fits.plist", fits);
  WriteFile(dir.path() / "strings" / "en" / "Longer.plist", longer);
  QoSetupSetPreferredLanguages("en");
  QoSetupLimitFileReads(kQoFileStringTable, fits.size());
  QoBundleRef bundle = MakeBundle(dir.path());
  EXPECT_EQ(Localized(bundle, "Key", "default", "Fits"), "kept");
  EXPECT_EQ(Localized(bundle, "Key", "default", "Longer"), "default");
  // Without this, later tests in the same process would run under the 63-byte cap.
  QoSetupLimitFileReads(kQoFileStringTable, 0);
  QoRelease(bundle);
}

// A table that is no plain file of sensible size gives no keys, and the lookup returns at
// once: a FIFO nobody writes is not waited on, a device is not read, and a huge sparse file
// is read only to one byte past the cap.
TEST(BundleStrings, TablesThatAreNoPlainFileWithinTheCapGiveNoKeysAtOnce) {
  qvn_test::TempBundle dir;
  const std::filesystem::path en = dir.path() / "strings" / "en";
  WriteFile(en / "Plain.plist", "<plist><dict><key>Key</key><string>kept</string></dict></plist>");
  // Opening a FIFO for reading normally blocks until a writer opens it, so a plain open would hang
  // the test instead of failing it.
  ASSERT_EQ(::mkfifo((en / "Fifo.plist").c_str(), 0600), 0);
  // Reads from this device never reach an end, and the path is a link, so what counts is the kind
  // of the link's target.
  std::filesystem::create_symlink("/dev/zero", en / "Zero.plist");
  WriteFile(en / "Sparse.plist", "<plist><dict><key>Key</key><string>kept</string>");
  // The added part reads as zeros: 1,073,741,824 bytes against a cap of 65,536. Reading it in full
  // would cost time and memory although it takes hardly any disk space.
  std::filesystem::resize_file(en / "Sparse.plist", std::uintmax_t{1} << 30);  // 1 GiB, no blocks
  QoSetupSetPreferredLanguages("en");
  QoSetupLimitFileReads(kQoFileStringTable, 64 * 1024);
  QoBundleRef bundle = MakeBundle(dir.path());
  // An ordinary table still loads under this cap, so the defaults below are due to the files
  // themselves and not to the setup.
  EXPECT_EQ(Localized(bundle, "Key", "default", "Plain"), "kept");
  for (const char* table : {"Fifo", "Zero", "Sparse"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Localized(bundle, "Key", "default", table), "default");
  }
  QoSetupLimitFileReads(kQoFileStringTable, 0);
  QoRelease(bundle);
}

TEST(BundleStrings, NonStringValuesAreSkippedAndTheRestKept) {
  qvn_test::TempBundle dir;
  WriteFile(dir.path() / "strings" / "en" / "Mixed.plist",
            "<plist><dict><key>Number</key><integer>5</integer>"
            "<key>List</key><array><string>x</string></array>"
            "<key>Text</key><string>kept</string>"
            "<key>Empty</key><string></string></dict></plist>");
  QoSetupSetPreferredLanguages("en");
  QoBundleRef bundle = MakeBundle(dir.path());
  // The integer is not turned into the text "5"; a value of another type counts as a missing key.
  EXPECT_EQ(Localized(bundle, "Number", "default", "Mixed"), "default");
  EXPECT_EQ(Localized(bundle, "List", "default", "Mixed"), "default");
  EXPECT_EQ(Localized(bundle, "Text", "default", "Mixed"), "kept");
  // An empty string is a value like any other, so it wins over the default. Only an absent or
  // skipped key falls back.
  EXPECT_EQ(Localized(bundle, "Empty", "default", "Mixed"), "");
  QoRelease(bundle);
}

TEST(BundleStrings, TableNamesCannotLeaveTheLanguageDirectory) {
  qvn_test::TempBundle dir;
  dir.AddStrings("en", "Main", {{"Key", "inside"}});
  // Tables a crafted name would reach if it were joined to the path unchecked.
  WriteFile(dir.path() / "strings" / "Outside.plist",
            qvn_test::PlistOfStrings({{"Key", "outside"}}));
  // This file lies inside the language directory, so refusing names that climb out is not enough:
  // a separator in the name must be refused too.
  WriteFile(dir.path() / "strings" / "en" / "sub" / "Nested.plist",
            qvn_test::PlistOfStrings({{"Key", "nested"}}));
  QoSetupSetPreferredLanguages("en");
  QoBundleRef bundle = MakeBundle(dir.path());
  EXPECT_EQ(Localized(bundle, "Key", "default", "Main"), "inside");
  // Joined unchecked, "../Outside" becomes strings/en/../Outside.plist, the file written above,
  // and the lookup would give "outside".
  for (const char* table : {"../Outside", "sub/Nested", "..", ".", ""}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Localized(bundle, "Key", "default", table), "default");
  }
  QoRelease(bundle);
}

TEST(BundleStrings, TextsKeepTheirUnicodeAndEscapes) {
  qvn_test::TempBundle dir;
  // The ampersand and angle brackets are markup characters in XML and must come back as plain
  // text. The text of two spaces would be lost if the parser trimmed its strings.
  dir.AddStrings("ja", "Main", {{"Unknown", "不明"}, {"Amp", "a & <b>"}, {"Spaces", "  "}});
  // Only a ja directory exists, so the region has to be dropped to find it.
  QoSetupSetPreferredLanguages("ja-JP");
  QoBundleRef bundle = MakeBundle(dir.path());
  EXPECT_EQ(Localized(bundle, "Unknown", "Unknown", "Main"), "不明");
  EXPECT_EQ(Localized(bundle, "Amp", "-", "Main"), "a & <b>");
  EXPECT_EQ(Localized(bundle, "Spaces", "-", "Main"), "  ");
  QoRelease(bundle);
}

TEST(BundleStrings, LookupsReleaseWhatTheyMake) {
  qvn_test::TempBundle dir;
  dir.AddStrings("en", "Main", {{"Key", "text"}});
  QoSetupSetPreferredLanguages("en");
  QoBundleRef bundle = MakeBundle(dir.path());
  Localized(bundle, "Key", "d", "Main");  // first lookup loads the table
  // The loaded table stays alive between lookups, so a count taken before the first one would make
  // it look like a leak.
  const int64_t live = QoLiveObjectCount();
  for (int i = 0; i < 10; ++i) {
    Localized(bundle, "Key", "d", "Main");
    // A missing key returns the default, which is a different path of ownership. One object leaked
    // per lookup would raise the count by 20 over the loop.
    Localized(bundle, "Missing", "d", "Main");
  }
  EXPECT_EQ(QoLiveObjectCount(), live);
  QoRelease(bundle);
}

}  // namespace
