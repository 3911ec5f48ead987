// SPDX-License-Identifier: MIT
// The keyed table behind bundle registration, bundle data and string tables: a value once found
// stays valid, the newest change of a key wins, removal hides a key, a value set again is the
// one kept before, and readers on other threads only ever see whole values while writers add
// keys.
#include "common/published_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using qo::common::PublishedTable;

// Tables live for the whole process, like the ones they model (their nodes are never freed, so a
// value found stays valid): each test's table is static.

TEST(PublishedTable, NewestChangeWinsAndFoundValuesStayValid) {
  static PublishedTable<std::string> table;
  EXPECT_EQ(table.Find("TivForge"), nullptr);
  table.Update("TivForge", std::string("first"));
  const std::string* first = table.Find("TivForge");
  ASSERT_NE(first, nullptr);
  table.Update("TivForge", std::string("second"));
  EXPECT_EQ(*table.Find("TivForge"), "second");
  EXPECT_EQ(*first, "first");  // still readable by whoever found it
  table.Update("TivForge", std::nullopt);
  EXPECT_EQ(table.Find("TivForge"), nullptr);
  table.Update("TivSlate", std::nullopt);  // removing what is not there changes nothing
  EXPECT_EQ(table.Find("TivSlate"), nullptr);
  EXPECT_EQ(table.FindOrAdd("TivSlate", [] { return std::string("made"); }), "made");
  EXPECT_EQ(table.FindOrAdd("TivSlate", [] { return std::string("again"); }), "made");
}

// A value set before is kept once: setting it again makes that same copy current, so a
// program that sets two values in turn for good keeps two values, not one a change.
TEST(PublishedTable, AValueSetAgainIsTheOneKeptBefore) {
  static PublishedTable<std::string> table;
  table.Update("Halvern", std::string("/bundles/one"));
  const std::string* one = table.Find("Halvern");
  table.Update("Halvern", std::string("/bundles/two"));
  const std::string* two = table.Find("Halvern");
  for (int round = 0; round < 3; ++round) {
    table.Update("Halvern", std::string("/bundles/one"));
    EXPECT_EQ(table.Find("Halvern"), one);
    table.Update("Halvern", std::nullopt);
    table.Update("Halvern", std::string("/bundles/two"));
    EXPECT_EQ(table.Find("Halvern"), two);
  }
  EXPECT_EQ(*one, "/bundles/one");
}

// Many keys, as a program that opens many bundles by path makes: each stays found.
TEST(PublishedTable, ManyKeysEachStayFound) {
  static PublishedTable<int> table;
  constexpr int kKeys = 5000;
  for (int i = 0; i < kKeys; ++i) table.Update("/bundles/Tiv" + std::to_string(i), i);
  for (int i = 0; i < kKeys; ++i) {
    const int* found = table.Find("/bundles/Tiv" + std::to_string(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
  }
}

TEST(PublishedTable, ReadersSeeWholeValuesWhileWritersAdd) {
  static PublishedTable<std::string> table;
  table.Update("Halvern", std::string(64, 'a'));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::string* value = table.Find("Halvern");
        if (value == nullptr || value->size() != 64 ||
            value->find_first_not_of((*value)[0]) != std::string::npos) {
          ++torn;
        }
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    table.Update("Halvern", std::string(64, static_cast<char>('a' + i % 26)));
    table.Update("TivMini" + std::to_string(i), std::string("x"));
  }
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
