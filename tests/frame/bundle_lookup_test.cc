// Finding the library bundle and reading its resources.
#include <gtest/gtest.h>

#include "frame/bundle.h"
#include "frame/text.h"
#include "support/fixtures.h"
#include "support/fresh_process.h"

namespace {

using qvn_test::Take;

TEST(LibraryBundle, RegisteredWhenTheLibraryIsLoaded) {
  qvn_test::RunInFreshProcess([&] {
    QoBundleRef bundle = qvn::FindBundleByIdentifier();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(qvn::GetQVNBundleRef(), bundle);
  });
}

TEST(LibraryBundle, FoundAtTheFallbackPathOnly) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"Key", "from fallback"}});
  bundle.UseAsFallbackOnly();
  QoSetupSetPreferredLanguages("en");
  EXPECT_EQ(qvn::FindBundleByIdentifier(), nullptr);
  qvn_test::PoolScope pool;
  const size_t pendingBefore = QoPoolPendingCount();
  QoBundleRef found = qvn::GetQVNBundleRef();
  ASSERT_NE(found, nullptr);
  // Each call that reaches the fallback parks its own reference in the pool.
  EXPECT_EQ(QoPoolPendingCount(), pendingBefore + 1);
  EXPECT_EQ(Take(qvn::CopyLocalizedString(found, QVN_STR("Key"), QVN_STR("default"),
                                          QVN_STR("Quorvane"))
                     .release()),
            "from fallback");
}

TEST(LibraryBundle, FallbackReferencesLiveUntilThePoolDrainsAndNoLonger) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"Key", "from fallback"}});
  bundle.UseAsFallbackOnly();
  QoSetupSetPreferredLanguages("en");
  const int64_t liveBefore = QoLiveObjectCount();
  {
    qvn_test::PoolScope pool;
    const size_t pendingBefore = QoPoolPendingCount();
    QoBundleRef first = qvn::GetQVNBundleRef();
    QoBundleRef second = qvn::GetQVNBundleRef();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QoPoolPendingCount(), pendingBefore + 2);
    EXPECT_EQ(QoLiveObjectCount(), liveBefore + 2);
    EXPECT_EQ(QoGetRetainCount(first), 1);  // the pool's reference, nobody else's
  }
  EXPECT_EQ(QoLiveObjectCount(), liveBefore);
}

TEST(LibraryBundle, NoBundleAnywhere) {
  qvn_test::UseNoBundle();
  qvn_test::PoolScope pool;
  EXPECT_EQ(qvn::GetQVNBundleRef(), nullptr);
  EXPECT_EQ(Take(qvn::CopyLocalizedString(nullptr, QVN_STR("Key"), QVN_STR("default"),
                                          QVN_STR("Quorvane"))
                     .release()),
            "default");
}

struct ResourceCase {
  const char* name;
  const char* content;  // nullptr: the resource is not there
  bool is_property_list;
  bool is_dictionary;
};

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
    if (resource.content) bundle.AddResource(std::string(resource.name) + ".plist", resource.content);
  }
  bundle.Register();
  QoBundleRef found = qvn::FindBundleByIdentifier();
  for (const ResourceCase& resource : cases) {
    qvn::StringRef name = qvn::Adopt(qvn_test::MakeString(resource.name));
    EXPECT_EQ(bool(qvn::ReadResourcePropertyList(found, name.get())), resource.is_property_list)
        << resource.name;
    EXPECT_EQ(bool(qvn::ReadResourceDictionary(found, name.get())), resource.is_dictionary)
        << resource.name;
  }
}

}  // namespace
