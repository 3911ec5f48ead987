// SPDX-License-Identifier: MIT
// Finding the library bundle and reading its resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/bundle.h"
#include "frame/text.h"
#include "support/fixtures.h"
#include "support/fresh_process.h"

namespace {

using qvn_test::Take;

// The lookup runs in a process of its own because other tests here change which bundle is
// registered, and what loading alone registered could no longer be told apart.
TEST(LibraryBundle, RegisteredWhenTheLibraryIsLoaded) {
  qvn_test::RunInFreshProcess([&] {
    QoBundleRef bundle = qvn::frame::FindBundleByIdentifier();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(qvn::frame::GetQVNBundleRef(), bundle);
  });
}

TEST(LibraryBundle, FoundAtTheFallbackPathOnly) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"Key", "from fallback"}});
  bundle.UseAsFallbackOnly();
  QoSetupSetPreferredLanguages("en");
  // The null result shows that the lookup by identifier misses, so the bundle found below can only
  // have come by way of the fallback path.
  EXPECT_EQ(qvn::frame::FindBundleByIdentifier(), nullptr);
  qvn_test::PoolScope pool;
  // Counted after the scope opens and just before the lookup, so a difference can only come from
  // GetQVNBundleRef.
  const size_t pendingBefore = QoPoolPendingCount();
  QoBundleRef found = qvn::frame::GetQVNBundleRef();
  ASSERT_NE(found, nullptr);
  // The fallback path's bundle is made once: a call that reaches it parks nothing.
  EXPECT_EQ(QoPoolPendingCount(), pendingBefore);
  // The stored text differs from the default passed in, so a lookup that missed the table would
  // return "default" and fail here.
  EXPECT_EQ(Take(qvn::frame::CopyLocalizedString(found, QVN_STR("Key"), QVN_STR("default"),
                                                 QVN_STR("Quorvane"))
                     .release()),
            "from fallback");
}

// The fallback bundle is made once per path and outlives every pool: a thread without a pool
// of its own (whose releases wait until it ends) gains nothing per call.
TEST(LibraryBundle, FallbackBundleIsMadeOncePerPathAndOutlivesThePool) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"Key", "from fallback"}});
  bundle.UseAsFallbackOnly();
  QoSetupSetPreferredLanguages("en");
  QoBundleRef first = nullptr;
  {
    // This pool drains at the closing brace while `first` is still in use below; a bundle owned by
    // the pool would be gone by then.
    qvn_test::PoolScope pool;
    first = qvn::frame::GetQVNBundleRef();
    ASSERT_NE(first, nullptr);
  }
  // Both baselines are taken after the first lookup and the drain, so making the bundle is not
  // counted. One object left behind per call would show as 1000 more at the end.
  const int64_t liveBefore = QoLiveObjectCount();
  const size_t pendingBefore = QoPoolPendingCount();  // the thread's base pool
  for (int call = 0; call < 1000; ++call) EXPECT_EQ(qvn::frame::GetQVNBundleRef(), first);
  EXPECT_EQ(QoPoolPendingCount(), pendingBefore);
  EXPECT_EQ(QoLiveObjectCount(), liveBefore);
  EXPECT_EQ(Take(qvn::frame::CopyLocalizedString(first, QVN_STR("Key"), QVN_STR("default"),
                                                 QVN_STR("Quorvane"))
                     .release()),
            "from fallback");
}

TEST(LibraryBundle, NoBundleAnywhere) {
  qvn_test::UseNoBundle();
  qvn_test::PoolScope pool;
  EXPECT_EQ(qvn::frame::GetQVNBundleRef(), nullptr);
  // With a null bundle there is no table to read, and the caller still gets a string: the default
  // it passed.
  EXPECT_EQ(Take(qvn::frame::CopyLocalizedString(nullptr, QVN_STR("Key"), QVN_STR("default"),
                                                 QVN_STR("Quorvane"))
                     .release()),
            "default");
}

// A library finds its bundle from where its own file lies: here the test program stands in for
// the library, and the bundle lies at a path relative to the program's directory.
TEST(LibraryBundle, RegisteredBesideTheLoadedFile) {
  // An identifier used only by this test keeps the registration apart from the library's own
  // bundle.
  constexpr const char* kIdentifier = "org.quorvane.BesideTest";
  // The address of a function linked into the test program tells the registration which loaded
  // file to start from.
  const void* in_this_file = reinterpret_cast<const void*>(&qvn_test::MakeString);
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"Key", "beside"}});
  const std::filesystem::path program_directory =
      std::filesystem::canonical("/proc/self/exe").parent_path();
  // Climbs from the program's directory to the scratch bundle: from /build/tests to /tmp/b the
  // path is ../../tmp/b.
  const std::string beside =
      std::filesystem::relative(std::filesystem::canonical(bundle.path()), program_directory);
  const qvn::frame::StringRef identifier = qvn::frame::Adopt(qvn_test::MakeString(kIdentifier));

  // The first place that is a directory.
  const std::string missing = beside + "/no-such-bundle";
  // The missing directory must be passed over, and the search must stop at the second place. "."
  // exists too but is the program's own directory, so choosing it would not give the text
  // "beside". The array borrows its pointers from `missing` and `beside`, which must outlive the
  // call.
  const char* const places[] = {missing.c_str(), beside.c_str(), "."};
  ASSERT_TRUE(QoBundleRegisterBesideObject(kIdentifier, in_this_file, places, std::size(places)));
  QoBundleRef found = QoBundleGetWithIdentifier(identifier.get());
  ASSERT_NE(found, nullptr);
  QoSetupSetPreferredLanguages("en");
  EXPECT_EQ(Take(qvn::frame::CopyLocalizedString(found, QVN_STR("Key"), QVN_STR("default"),
                                                 QVN_STR("Quorvane"))
                     .release()),
            "beside");

  // Nothing usable: false, and the bundle registered before stays.
  const struct {
    const char* what;
    // Null and 16 stand for two different failures: no address at all, and one that is not null
    // but lies in the lowest page, where no file is loaded.
    const void* address;
    std::string relative;
  } refused[] = {
      {"no address", nullptr, beside},
      {"an address in no loaded file", reinterpret_cast<const void*>(uintptr_t{16}), beside},
      {"no directory there", in_this_file, beside + "/no-such-bundle"},
  };
  // Each row spoils one input and keeps the other good, so a refusal can be traced to that input.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const char* const place = c.relative.c_str();
    // Uses the identifier already registered, so a failed call that cleared or replaced the entry
    // would show in the next check.
    EXPECT_FALSE(QoBundleRegisterBesideObject(kIdentifier, c.address, &place, 1));
    EXPECT_EQ(QoBundleGetWithIdentifier(identifier.get()), found);
  }
  // An empty list of places is refused as well, even though the address is good.
  EXPECT_FALSE(QoBundleRegisterBesideObject(kIdentifier, in_this_file, nullptr, 0));
  EXPECT_EQ(QoBundleGetWithIdentifier(identifier.get()), found);
}

struct ResourceCase {
  const char* name;
  const char* content;  // nullptr: the resource is not there
  bool is_property_list;
  bool is_dictionary;
};

// ArrayTop tells the two readers apart: it parses as a property list, so the first returns a
// result, but its top level is an array, so the second returns none. JSON text counts as neither.
TEST(ResourcePropertyList, OnlyADictionaryCountsAsATable) {
  const ResourceCase cases[] = {
      {"Missing", nullptr, false, false},
      {"NotAPlist", "this is not XML at all", false, false},
      {"JsonTable", "{\"TivForge10,1\": \"TivForge\"}", false, false},
      {"ArrayTop",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
       true, false},
      {"DictTop",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string></dict>"
       "</plist>",
       true, true},
  };
  qvn_test::TempBundle bundle;
  for (const ResourceCase& resource : cases) {
    // A null content writes no file, but the second loop still asks for that name, which covers
    // the absent resource.
    if (resource.content)
      bundle.AddResource(std::string(resource.name) + ".plist", resource.content);
  }
  bundle.Register();
  QoBundleRef found = qvn::frame::FindBundleByIdentifier();
  for (const ResourceCase& resource : cases) {
    // The name is passed without its extension: the file DictTop.plist is asked for as "DictTop".
    qvn::frame::StringRef name = qvn::frame::Adopt(qvn_test::MakeString(resource.name));
    EXPECT_EQ(bool(qvn::frame::ReadResourcePropertyList(found, name.get())),
              resource.is_property_list)
        << resource.name;
    EXPECT_EQ(bool(qvn::frame::ReadResourceDictionary(found, name.get())), resource.is_dictionary)
        << resource.name;
  }
}

}  // namespace
