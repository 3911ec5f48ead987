// SPDX-License-Identifier: MIT
// Bundles registered by identifier, fallback paths, and lookups racing with changes.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bundle_test_util.h"
#include "support/fresh_process.h"

namespace {

using bundle_test::Localized;

// Gives null for an unknown identifier. The bundle is borrowed from the registry, so callers
// normally do not release it; the name is this function's own and is released once the lookup is
// done.
QoBundleRef Registered(const char* identifier) {
  QoStringRef name = qvn_test::MakeString(identifier);
  QoBundleRef bundle = QoBundleGetWithIdentifier(name);
  QoRelease(name);
  return bundle;
}

// Both tests start where a new process starts: nothing registered, no path overridden.
TEST(BundleRegistry, RegisterReplaceAndRemove) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle one, two;
    one.AddStrings("en", "T", {{"Which", "one"}});
    two.AddStrings("en", "T", {{"Which", "two"}});
    // Both directories have English tables only, so the language is pinned to keep the environment
    // from choosing another.
    QoSetupSetPreferredLanguages("en");
    EXPECT_EQ(Registered("org.example.A"), nullptr);

    ASSERT_TRUE(QoSetupRegisterBundle("org.example.A", one.path().c_str()));
    // Kept through the replacement below, to compare the old bundle with the new registration.
    QoBundleRef first = Registered("org.example.A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Localized(first, "Which", "-", "T"), "one");
    EXPECT_EQ(Registered("org.example.B"), nullptr);

    // Registering an identifier again replaces its bundle; the next lookup returns the new one.
    ASSERT_TRUE(QoSetupRegisterBundle("org.example.A", two.path().c_str()));
    EXPECT_EQ(Localized(Registered("org.example.A"), "Which", "-", "T"), "two");
    // A bundle handed out before the replacement stays usable.
    EXPECT_EQ(Localized(first, "Which", "-", "T"), "one");

    // A path that is no directory registers nothing and keeps what was there.
    EXPECT_FALSE(QoSetupRegisterBundle("org.example.A", (two.path() / "missing").c_str()));
    EXPECT_EQ(Localized(Registered("org.example.A"), "Which", "-", "T"), "two");

    // A null path removes the registration and reports success. A null identifier is refused even
    // with a good path.
    EXPECT_TRUE(QoSetupRegisterBundle("org.example.A", nullptr));
    EXPECT_EQ(Registered("org.example.A"), nullptr);
    EXPECT_FALSE(QoSetupRegisterBundle(nullptr, one.path().c_str()));
  });
}

// The lookup gives no ownership, yet two surplus releases must not destroy the bundle: the
// registry has to return the same pointer afterwards, and the object must still answer for its
// type.
TEST(BundleRegistry, RegisteredBundlesSurviveCallerReleases) {
  qvn_test::TempBundle dir;
  ASSERT_TRUE(QoSetupRegisterBundle("org.example.A", dir.path().c_str()));
  QoBundleRef bundle = Registered("org.example.A");
  QoRelease(bundle);
  QoRelease(bundle);
  EXPECT_EQ(Registered("org.example.A"), bundle);
  EXPECT_EQ(QoGetTypeKind(bundle), kQoTypeBundle);
}

TEST(BundleFallbackPath, OverrideReplacesTheCompiledDefaultUntilCleared) {
  qvn_test::RunInFreshProcess([&] {
    // The second argument is returned as long as no override exists for that identifier. An
    // override for A leaves B on its own default, and makes even a null default acceptable for A.
    EXPECT_STREQ(QoSetupGetFallbackPath("org.example.A", "/usr/share/a"), "/usr/share/a");
    QoSetupSetFallbackPath("org.example.A", "/tmp/first");
    const char* first = QoSetupGetFallbackPath("org.example.A", "/usr/share/a");
    EXPECT_STREQ(first, "/tmp/first");
    EXPECT_STREQ(QoSetupGetFallbackPath("org.example.B", "/usr/share/b"), "/usr/share/b");
    QoSetupSetFallbackPath("org.example.A", "/tmp/second");
    EXPECT_STREQ(QoSetupGetFallbackPath("org.example.A", nullptr), "/tmp/second");
    EXPECT_STREQ(first, "/tmp/first");  // a path handed out stays valid
    QoSetupSetFallbackPath("org.example.A", nullptr);
    EXPECT_STREQ(QoSetupGetFallbackPath("org.example.A", "/usr/share/a"), "/usr/share/a");
  });
}

// Readers look up bundles, paths and strings (first table loads race too) while a writer keeps
// replacing the registration, the fallback path and the preferred languages.
TEST(BundleRegistry, ConcurrentLookupsWhileSettingsChange) {
  qvn_test::TempBundle one, two;
  // Both directories hold the same texts, so a reader may meet either bundle in either language
  // and still get "english" or "deutsch". Anything else, "default" included, means a lookup saw a
  // half-made state.
  for (auto* dir : {&one, &two}) {
    dir->AddStrings("en", "T", {{"Key", "english"}});
    dir->AddStrings("de", "T", {{"Key", "deutsch"}});
  }
  // Registered before any thread starts, and the writer only ever replaces it, so readers can rely
  // on finding a bundle.
  ASSERT_TRUE(QoSetupRegisterBundle("org.example.A", one.path().c_str()));
  std::atomic<bool> start{false};
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 8; ++t) {
    readers.emplace_back([&] {
      // Threads spin here until all of them exist, so that their first table loads overlap.
      while (!start.load()) {
      }
      for (int i = 0; i < 300 && !stop.load(); ++i) {
        // Borrowed, and the writer may replace the registration while it is in use; the lookup
        // that follows depends on replaced bundles staying usable.
        QoBundleRef bundle = Registered("org.example.A");
        std::string text = Localized(bundle, "Key", "default", "T");
        if (text != "english" && text != "deutsch") wrong.fetch_add(1);
        const char* path = QoSetupGetFallbackPath("org.example.A", "/default");
        // The path is "/default" until the writer's first change, then "/first" or "/second", so a
        // leading slash holds in every valid state.
        if (path == nullptr || path[0] != '/') wrong.fetch_add(1);
        // Unlike the registered bundle this one is owned, so each round releases it, which mixes
        // creation and release into the race.
        QoBundleRef made = bundle_test::MakeBundle(two.path());
        if (Localized(made, "Key", "default", "T").empty()) wrong.fetch_add(1);
        QoRelease(made);
      }
    });
  }
  std::thread writer([&] {
    while (!start.load()) {
    }
    for (int i = 0; i < 100; ++i) {
      // Even rounds set two, "/second" and en, odd rounds one, "/first" and de. The three calls
      // are separate, so readers can also see mixtures of them.
      QoSetupRegisterBundle("org.example.A", (i % 2 ? one : two).path().c_str());
      QoSetupSetFallbackPath("org.example.A", i % 2 ? "/first" : "/second");
      QoSetupSetPreferredLanguages(i % 2 ? "de" : "en");
    }
  });
  start.store(true);
  // The writer is joined before stop is set, so all 100 changes are made; readers still running
  // then leave early. Every thread must be joined before the directories and counters it refers to
  // go out of scope.
  writer.join();
  stop.store(true);
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

// One thread kept alive across the test, running what it is given, so that whatever it
// remembers between calls stays remembered.
class Worker {
 public:
  Worker() : thread_([this] { Serve(); }) {}
  ~Worker() {
    Run([this] { done_ = true; });
    thread_.join();
  }
  // Runs `task` on the worker and waits until it is done.
  void Run(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = std::move(task);
    ready_.notify_all();
    ready_.wait(lock, [this] { return !task_; });
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      ready_.wait(lock, [this] { return static_cast<bool>(task_); });
      task_();
      task_ = nullptr;
      ready_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::function<void()> task_;
  bool done_ = false;
  std::thread thread_;
};

// Lookups by constant identifiers, keys and table names are the ones a thread may answer from
// what it remembers: a set-up call made on another thread shows in its very next lookup.
TEST(BundleRegistry, ASetUpCallShowsInTheNextLookupOfEveryThread) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle one, two;
    for (const char* language : {"en", "de", "fr"}) {
      one.AddStrings(language, "T", {{"Which", std::string("one ") + language}});
    }
    two.AddStrings("en", "T", {{"Which", "two en"}});
    two.AddStrings("de", "T", {});
    const QoStringRef identifier = QoStringMakeConstant("org.example.Seen");
    const QoStringRef key = QoStringMakeConstant("Which");
    const QoStringRef table = QoStringMakeConstant("T");
    const QoStringRef fallback = QoStringMakeConstant("no text");
    auto text_now = [&] {
      QoBundleRef bundle = QoBundleGetWithIdentifier(identifier);
      if (bundle == nullptr) return std::string("no bundle");
      return qvn_test::Take(QoBundleCopyLocalizedString(bundle, key, fallback, table));
    };
    Worker reader;
    std::string seen;
    auto read = [&] {
      reader.Run([&] {
        // Twice: the second answer is the remembered one.
        seen = text_now();
        if (text_now() != seen) seen = "changed between two lookups";
      });
      return seen;
    };

    EXPECT_EQ(read(), "no bundle");
    ASSERT_TRUE(QoSetupRegisterBundle("org.example.Seen", one.path().c_str()));
    QoSetupSetPreferredLanguages("fr");
    EXPECT_EQ(read(), "one fr");
    QoSetupSetPreferredLanguages("de");
    EXPECT_EQ(read(), "one de");
    ASSERT_TRUE(QoSetupRegisterBundle("org.example.Seen", two.path().c_str()));
    EXPECT_EQ(read(), "no text");  // two's German table lacks the key
    QoSetupSetPreferredLanguages("en");
    EXPECT_EQ(read(), "two en");
    ASSERT_TRUE(QoSetupRegisterBundle("org.example.Seen", nullptr));
    EXPECT_EQ(read(), "no bundle");
    // The thread that made the set-up calls answers the same.
    EXPECT_EQ(text_now(), "no bundle");
  });
}

}  // namespace
