// SPDX-License-Identifier: MIT
// Bundles made from directories, and locating and reading their resources.
#include <gtest/gtest.h>

#include <string>

#include "platform/bundle_test_util.h"

namespace {

using bundle_test::MakeBundle;
using bundle_test::WriteFile;

// The check is made when the bundle is created: a regular file, a missing path and a null location
// all give null, so callers learn of a bad path from the null and not from a later lookup.
TEST(BundleLocation, OnlyAnExistingDirectoryMakesABundle) {
  qvn_test::TempBundle dir;
  WriteFile(dir.path() / "file.txt", "x");
  QoBundleRef bundle = MakeBundle(dir.path());
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(QoGetTypeKind(bundle), kQoTypeBundle);
  EXPECT_EQ(qvn_test::Take(QoBundleCopyPath(bundle)), dir.path().string());
  QoRelease(bundle);
  EXPECT_EQ(MakeBundle(dir.path() / "file.txt"), nullptr);
  EXPECT_EQ(MakeBundle(dir.path() / "missing"), nullptr);
  EXPECT_EQ(QoBundleCreateWithLocation(nullptr), nullptr);
  // An empty path already fails at the URL, before any bundle is asked for.
  EXPECT_EQ(QoURLCreateWithFileSystemPath("", true), nullptr);
}

TEST(BundleLocation, BundlesForOnePathShareTheirTables) {
  qvn_test::TempBundle dir;
  dir.AddStrings("en", "Main", {{"Key", "first"}});
  // The directory has an English table only, so the language is pinned for both lookups.
  QoSetupSetPreferredLanguages("en");
  QoBundleRef first = MakeBundle(dir.path());
  EXPECT_EQ(bundle_test::Localized(first, "Key", "-", "Main"), "first");
  // Released before the second bundle is made, so the tables read must outlast the caller's
  // reference to the first.
  QoRelease(first);
  // The table was read once; a later bundle for the same directory (spelled with a trailing
  // slash) uses what was read.
  dir.AddStrings("en", "Main", {{"Key", "rewritten"}});
  QoBundleRef second = MakeBundle(dir.path().string() + "/");
  EXPECT_EQ(bundle_test::Localized(second, "Key", "-", "Main"), "first");
  QoRelease(second);
}

TEST(BundleResources, LocatesPlainResourceFilesOnly) {
  qvn_test::TempBundle dir;
  dir.AddResource("HxMachineTypes.plist", "<plist><dict/></plist>");
  dir.AddResource("README", "no extension");
  // Decoys: these exist on disk, so a null location for them shows that the name was refused, not
  // that nothing was there. Joined naively, "../secret" would lead from resources/ to this first
  // file.
  WriteFile(dir.path() / "secret.plist", "outside resources/");
  WriteFile(dir.path() / "resources" / "sub" / "inner.plist", "in a subdirectory");
  std::filesystem::create_directories(dir.path() / "resources" / "folder.plist");
  QoBundleRef bundle = MakeBundle(dir.path());
  // A null type and an empty one both mean a name without extension. Names and types containing
  // path parts find nothing, subdirectories are not searched ("inner" fails although
  // sub/inner.plist exists), and a directory called folder.plist is no resource.
  struct Case {
    const char* name;
    const char* type;
    const char* file;  // nullptr: no location
  } cases[] = {
      {"HxMachineTypes", "plist", "resources/HxMachineTypes.plist"},
      {"README", nullptr, "resources/README"},
      {"README", "", "resources/README"},
      {"Missing", "plist", nullptr},
      {"HxMachineTypes", "json", nullptr},
      {"../secret", "plist", nullptr},
      {"..", "plist", nullptr},
      {"sub/inner", "plist", nullptr},
      {"inner", "plist", nullptr},
      {"folder", "plist", nullptr},
      {"HxMachineTypes", "plist/../../secret", nullptr},
      {"", "plist", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.name) + " . " + (test.type ? test.type : "(none)"));
    QoStringRef name = qvn_test::MakeString(test.name);
    QoStringRef type = test.type ? qvn_test::MakeString(test.type) : nullptr;
    QoURLRef url = QoBundleCopyResourceLocation(bundle, name, type);
    if (test.file == nullptr) {
      EXPECT_EQ(url, nullptr);
    } else {
      ASSERT_NE(url, nullptr);
      EXPECT_EQ(QoURLGetFileSystemPath(url), (dir.path() / test.file).string());
    }
    // `url` is null in the rows without a location and `type` in the row without a type, so this
    // relies on QoRelease accepting null.
    QoRelease(url);
    QoRelease(name);
    QoRelease(type);
  }
  QoRelease(bundle);
}

// The resource a caller reads: located, streamed, parsed. Whether the content has the shape
// the caller wants is the caller's decision.
QoTypeRef ReadResource(QoBundleRef bundle, const char* resource, std::string* error) {
  // Returns a property list the caller must release, or null if the resource is not found, cannot
  // be opened or does not parse. `error` is written only when the parser gives a reason, so it
  // keeps its old text otherwise.
  QoStringRef name = qvn_test::MakeString(resource);
  QoURLRef url = QoBundleCopyResourceLocation(bundle, name, QoStringMakeConstant("plist"));
  QoRelease(name);
  if (url == nullptr) return nullptr;
  QoReadStreamRef stream = QoReadStreamCreateWithFile(url);
  QoTypeRef plist = nullptr;
  if (QoReadStreamOpen(stream)) {
    // The parser hands over a string to be released here; it stays null if there is nothing to
    // report.
    QoStringRef why = nullptr;
    plist = QoPropertyListCreateWithStream(stream, &why);
    if (why != nullptr) *error = qvn_test::Text(why);
    QoRelease(why);
    // The property list does not depend on the stream, which is closed and released before the
    // caller uses the result.
    QoReadStreamClose(stream);
  }
  QoRelease(stream);
  QoRelease(url);
  return plist;
}

// The same in one call, which finds the file and its version with one look.
QoTypeRef ReadResourceAtOnce(QoBundleRef bundle, const char* resource, std::string*) {
  // Takes an error argument just to match Reader::read; this route reports failure by null alone
  // and leaves the string untouched.
  QoStringRef name = qvn_test::MakeString(resource);
  QoTypeRef plist = QoBundleCopyResourcePropertyList(bundle, name, QoStringMakeConstant("plist"));
  QoRelease(name);
  return plist;
}

// The same by a constant name, as the library asks: the calling thread may remember the list
// while the file stays the version it was read from.
QoTypeRef ReadConstantResourceAtOnce(QoBundleRef bundle, const char* resource, std::string*) {
  return QoBundleCopyResourcePropertyList(bundle, QoStringMakeConstant(resource),
                                          QoStringMakeConstant("plist"));
}

struct Reader {
  const char* name;
  QoTypeRef (*read)(QoBundleRef bundle, const char* resource, std::string* error);
};
const Reader kReaders[] = {{"stream", ReadResource},
                           {"at once", ReadResourceAtOnce},
                           {"at once, by a constant name", ReadConstantResourceAtOnce}};
const Reader kAtOnceReaders[] = {kReaders[1], kReaders[2]};

// Only what a location is found for is read.
TEST(BundleResources, ReadAtOnceOnlyWhatALocationIsFoundFor) {
  qvn_test::TempBundle dir;
  dir.AddResource("A.plist", "<plist><true/></plist>");
  WriteFile(dir.path() / "secret.plist", "<plist><true/></plist>");
  std::filesystem::create_directories(dir.path() / "resources" / "folder.plist");
  QoBundleRef bundle = MakeBundle(dir.path());
  std::string error;
  for (const Reader& reader : kAtOnceReaders) {
    SCOPED_TRACE(reader.name);
    EXPECT_EQ(reader.read(bundle, "A", &error), QoBooleanGetTrue());
    for (const char* name : {"Missing", "../secret", "..", "folder", ""}) {
      EXPECT_EQ(reader.read(bundle, name, &error), nullptr) << name;
    }
  }
  EXPECT_EQ(QoBundleCopyResourcePropertyList(nullptr, QoStringMakeConstant("A"),
                                             QoStringMakeConstant("plist")),
            nullptr);
  EXPECT_EQ(QoBundleCopyResourcePropertyList(bundle, nullptr, QoStringMakeConstant("plist")),
            nullptr);
  QoRelease(bundle);
}

TEST(BundleResources, ReadsAResourcePropertyListOfAnyShape) {
  qvn_test::TempBundle dir;
  dir.AddResource("Table.plist", "<plist><dict><key>A</key><string>B</string></dict></plist>");
  dir.AddResource("List.plist", "<plist><array><string>A</string></array></plist>");
  dir.AddResource("Broken.plist", "<plist><dict><key>A</key></dict></plist>");
  QoBundleRef bundle = MakeBundle(dir.path());
  // Counted once the bundle exists, so the comparison at the end covers what the three reads leave
  // behind, including the tree begun for Broken.plist before its parse failed.
  const int64_t live = QoLiveObjectCount();
  std::string error;
  QoTypeRef table = ReadResource(bundle, "Table", &error);
  ASSERT_TRUE(QoIsDictionary(table));
  EXPECT_EQ(qvn_test::Text(QoDictionaryGetValue(table, QoStringMakeConstant("A"))), "B");
  QoRelease(table);
  // An array is returned just as readily as a dictionary; callers that need one kind must check
  // for it themselves.
  QoTypeRef list = ReadResource(bundle, "List", &error);
  EXPECT_TRUE(QoIsArray(list));
  QoRelease(list);
  // The key A has no value, so the whole parse fails: the result is null, not a partial
  // dictionary, and the reason names the problem.
  EXPECT_EQ(ReadResource(bundle, "Broken", &error), nullptr);
  EXPECT_NE(error.find("without value"), std::string::npos) << error;
  EXPECT_EQ(QoLiveObjectCount(), live);
  QoRelease(bundle);
}

// A resource is parsed once per version of its file and shared; a rewritten file (even one of
// the same size, rewritten within the same second), or a resources directory replaced whole,
// is read again by the next call.
TEST(BundleResources, ParsedOncePerVersionOfTheFile) {
  // "first", "other" and "third" have five letters each, so the rewritten files are equal in size
  // and a check of the size alone would miss the change.
  auto table = [](const char* value) {
    return std::string("<plist><dict><key>A</key><string>") + value + "</string></dict></plist>";
  };
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    qvn_test::TempBundle dir;
    dir.AddResource("Table.plist", table("first"));
    QoBundleRef bundle = MakeBundle(dir.path());
    const QoStringRef key = QoStringMakeConstant("A");
    std::string error;
    QoTypeRef first = reader.read(bundle, "Table", &error);
    QoTypeRef again = reader.read(bundle, "Table", &error);
    ASSERT_NE(first, nullptr);
    // The same pointer, not merely equal content, shows that the second read did not build a tree
    // of its own.
    EXPECT_EQ(again, first);
    EXPECT_EQ(QoGetRetainCount(first), INT64_MAX);  // shared: handing it out writes nothing
    // A caller that tries to change the shared table changes nothing.
    QoDictionarySetValue(const_cast<QoMutableDictionaryRef>(first), key,
                         QoStringMakeConstant("changed"));
    EXPECT_EQ(qvn_test::Text(QoDictionaryGetValue(again, key)), "first");

    // The rewrites follow each other at once, so a modification time in whole seconds could not
    // tell them apart either. `first` is still held meanwhile, and must not be what comes back.
    for (const char* value : {"other", "third"}) {
      dir.AddResource("Table.plist", table(value));
      QoTypeRef reread = reader.read(bundle, "Table", &error);
      EXPECT_EQ(qvn_test::Text(QoDictionaryGetValue(reread, key)), value);
      QoRelease(reread);
    }
    const std::filesystem::path resources = dir.path() / "resources";
    // The new directory is prepared alongside and then swapped in by two renames. The old one has
    // to move away first, because a rename cannot replace a directory that still has files in it.
    // Table.plist keeps its path but is now another file.
    WriteFile(dir.path() / "next" / "Table.plist", table("replaced"));
    std::filesystem::rename(resources, dir.path() / "old");
    std::filesystem::rename(dir.path() / "next", resources);
    QoTypeRef replaced = reader.read(bundle, "Table", &error);
    EXPECT_EQ(qvn_test::Text(QoDictionaryGetValue(replaced, key)), "replaced");
    QoRelease(replaced);
    std::filesystem::remove(resources / "Table.plist");
    // With the file gone the answer is null, although earlier parses of it are still held here: a
    // kept version is never served for a missing file.
    EXPECT_EQ(reader.read(bundle, "Table", &error), nullptr);
    QoRelease(first);
    QoRelease(again);
    QoRelease(bundle);
  }
}

// A list read before is not given for a file that has since grown past what a resource may
// hold, nor for a file that is gone; the unchanged file is read again once the cap allows.
TEST(BundleResources, AListReadBeforeObeysTheCapAndTheFileOfNow) {
  for (const Reader& reader : kAtOnceReaders) {
    SCOPED_TRACE(reader.name);
    qvn_test::TempBundle dir;
    const std::string text = "<plist><string>a resource of some length</string></plist>";
    dir.AddResource("Capped.plist", text);
    QoBundleRef bundle = MakeBundle(dir.path());
    std::string error;
    QoTypeRef first = reader.read(bundle, "Capped", &error);
    ASSERT_TRUE(QoIsString(first));
    QoSetupLimitFileReads(kQoFileResource, text.size() - 1);
    EXPECT_EQ(reader.read(bundle, "Capped", &error), nullptr);
    QoSetupLimitFileReads(kQoFileResource, 0);
    EXPECT_EQ(reader.read(bundle, "Capped", &error), first);
    std::filesystem::remove(dir.path() / "resources" / "Capped.plist");
    EXPECT_EQ(reader.read(bundle, "Capped", &error), nullptr);
    QoRelease(bundle);
  }
}

// A stream read to its end has nothing left for a second parse, kept version or not.
TEST(BundleResources, AStreamReadOnceIsNotParsedFromTheStartAgain) {
  qvn_test::TempBundle dir;
  dir.AddResource("A.plist", "<plist><true/></plist>");
  QoURLRef url = QoURLCreateWithFileSystemPath((dir.path() / "resources/A.plist").c_str(), false);
  // The second round meets a file that has been parsed before. If its result came from a kept
  // version without using up the stream, the next parse would succeed again from the start.
  for (int round = 0; round < 2; ++round) {
    QoReadStreamRef stream = QoReadStreamCreateWithFile(url);
    ASSERT_TRUE(QoReadStreamOpen(stream));
    EXPECT_EQ(QoPropertyListCreateWithStream(stream, nullptr), QoBooleanGetTrue());
    QoTypeRef rest = QoPropertyListCreateWithStream(stream, nullptr);
    // Just "not the value again" is required; the result may be null or something else, and is
    // released either way.
    EXPECT_NE(rest, QoBooleanGetTrue());
    QoRelease(rest);
    QoReadStreamClose(stream);
    QoRelease(stream);
  }
  QoRelease(url);
}

TEST(BundleResources, StreamsMustBeOpenAndOnAFile) {
  qvn_test::TempBundle dir;
  dir.AddResource("A.plist", "<plist><true/></plist>");
  QoURLRef url = QoURLCreateWithFileSystemPath((dir.path() / "resources/A.plist").c_str(), false);
  QoReadStreamRef stream = QoReadStreamCreateWithFile(url);
  QoStringRef error = nullptr;
  // Parsing before opening fails with a reason but does not spoil the stream: the same one is
  // opened and parsed below. Passing null for the error, as done there, is allowed.
  EXPECT_EQ(QoPropertyListCreateWithStream(stream, &error), nullptr);  // not opened yet
  EXPECT_NE(error, nullptr);
  QoRelease(error);
  ASSERT_TRUE(QoReadStreamOpen(stream));
  EXPECT_EQ(QoPropertyListCreateWithStream(stream, nullptr), QoBooleanGetTrue());
  QoReadStreamClose(stream);
  QoRelease(stream);
  QoRelease(url);

  // A stream can be created for a missing file or a directory; the failure shows when it is
  // opened. Callers must therefore test the result of QoReadStreamOpen, and a stream that did not
  // open is released without being closed.
  for (const std::filesystem::path& path :
       {dir.path() / "missing.plist", dir.path() / "resources"}) {
    QoURLRef other = QoURLCreateWithFileSystemPath(path.c_str(), false);
    QoReadStreamRef unreadable = QoReadStreamCreateWithFile(other);
    EXPECT_FALSE(QoReadStreamOpen(unreadable)) << path;
    QoRelease(unreadable);
    QoRelease(other);
  }
}

}  // namespace
