// SPDX-License-Identifier: MIT
// Many threads at once: decimals in different locales, locale changes, constants, shared
// retain/release and writer hook changes. Meaningful under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "object_test_util.h"

using qotest::Owned;
using qotest::Text;

namespace {

// Runs the object calls on several threads at once and checks that the results, reference counts
// and hook calls still come out right. Worker threads note failures in atomic counters or write to
// a slot of their own, and the main thread looks at the totals after joining them. The writer hook
// test sets its own thread and round numbers.
constexpr int kThreads = 8;
constexpr int kRounds = 300;

TEST(ObjectConcurrency, DecimalsConstantsAndLocaleChangesTogether) {
  int64_t live = QoLiveObjectCount();
  QoStringRef shared = QoStringCreateWithCString("shared", kQoStringEncodingASCII);
  std::atomic<int> wrong{0};
  std::atomic<bool> stop{false};
  std::thread switcher([&] {  // the set-up locale changes under the formatting threads
    const char* locales[] = {"en_US", "de_DE", "POSIX", "fr_FR"};
    // Runs until stop is set, which happens after the workers are joined, so locale changes can
    // fall anywhere in the formatting.
    for (int i = 0; !stop.load(); ++i) QoSetupSetCurrentLocale(locales[i % 4]);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Eight threads share three names, so several of them ask for the same constant at once.
      const std::string name = "constant-" + std::to_string(t % 3);
      for (int i = 0; i < kRounds; ++i) {
        Owned text(QoFormatLocalizedDecimal(2.66, 1, 2, nullptr));
        std::string value = Text(text);
        // Either decimal mark is right, depending on the locale at that moment: en_US writes a
        // dot, de_DE a comma.
        if (value != "2.66" && value != "2,66") wrong.fetch_add(1);
        QoStringRef constant = QoStringMakeConstant(name.c_str());
        if (constant != QoStringMakeConstant(name.c_str()) || Text(constant) != name) {
          wrong.fetch_add(1);
        }
        // Releasing a constant has no effect, so it can still be used as an argument below.
        QoRelease(constant);
        QoRelease(QoRetain(shared));
        QoFormatArg args[2] = {};
        args[0].kind = kQoFormatArgObject;
        args[0].value.object = constant;
        args[1].kind = kQoFormatArgInt;
        args[1].value.i = i;
        // The positions are swapped: %2$d takes args[1] and %1$@ takes args[0], so thread 0 in
        // round 7 gets "7 constant-0".
        Owned line(QoStringCreateWithFormatArgs(QoStringMakeConstant("%2$d %1$@"), args, 2));
        if (Text(line) != std::to_string(i) + " " + name) wrong.fetch_add(1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  stop.store(true);
  switcher.join();
  QoSetupSetCurrentLocale(nullptr);
  EXPECT_EQ(wrong.load(), 0);
  // 8 threads times 300 rounds make 2400 balanced retain and release pairs, which leave the
  // creator's one reference. A lost update would give another number.
  EXPECT_EQ(QoGetRetainCount(shared), 1);
  QoRelease(shared);
  // The constants made by the threads are not part of this count, so it matches the one taken
  // before they existed.
  EXPECT_EQ(QoLiveObjectCount(), live);
}

void CountLine(QoWriter, const char*, void* context) {
  // Several threads write lines at once, so the addition has to be atomic.
  static_cast<std::atomic<int>*>(context)->fetch_add(1);
}

TEST(ObjectConcurrency, WriterHookChangesWhileWriting) {
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  QoSetupSetWriterHook(CountLine, &first);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) QoStdoutLine("line");
    });
  }
  for (int i = 0; i < 100; ++i) QoSetupSetWriterHook(CountLine, i % 2 == 0 ? &second : &first);
  for (auto& thread : threads) thread.join();
  // The hook must go before the test returns, because its context points at local counters.
  QoSetupSetWriterHook(nullptr, nullptr);
  // 4 threads times 500 lines make 2000: each line must reach exactly one of the two counters,
  // wherever a hook change falls.
  EXPECT_EQ(first.load() + second.load(), 2000);
}

TEST(ObjectConcurrency, OnceUnderContention) {
  static QoOnceFlag flag = QO_ONCE_INIT;
  // It is also static so that the lambda can reach it without a capture; a capturing lambda would
  // not convert to the function pointer QoOnce takes.
  static int filled_value = 0;  // plain: the once makes its write visible to every caller
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      QoOnce(
          &flag, [](void*) { filled_value = 42; }, nullptr);
      if (filled_value != 42) wrong.fetch_add(1);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The UTF-8 form of a string made from UTF-16 text is made when first asked for; threads that
// ask at once all get the one form that was published, and it is the text's own.
TEST(ObjectConcurrency, FirstUTF8RequestsRaceToOneForm) {
  // The race exists only on a string's first request, so each round makes a new string.
  for (int round = 0; round < 50; ++round) {
    QoStringRef halves = QoStringCreateWithCString(
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", kQoStringEncodingUTF8);
    QoStringRef text = QoStringCreateWithSubstring(halves, QoRange{0, QoStringGetLength(halves)});
    std::vector<const char*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each thread writes to its own element, so the vector needs no lock.
      threads.emplace_back([&, t] { seen[t] = QoStringGetUTF8(text); });
    }
    for (std::thread& thread : threads) thread.join();
    // This compares addresses, not text: two equal copies of the form would fail.
    for (const char* form : seen) EXPECT_EQ(form, seen[0]);
    EXPECT_STREQ(seen[0], QoStringGetUTF8(halves));
    EXPECT_EQ(QoStringGetUTF8Length(text), QoStringGetUTF8Length(halves));
    QoRelease(text);
    QoRelease(halves);
  }
}

}  // namespace
