// SPDX-License-Identifier: MIT
// One reading of the computer while a qo::ReadsOnce lives on the thread: each file answers as
// it first read, for that thread only, until the outermost scope ends; past its bound a read
// reads afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "host_fixture.h"
#include "machine/host_linux/fact_rows.h"
#include "qo/reads_once.hpp"

namespace {

using qo::machine::HostFiles;

// Each test builds a small tree under a fake root, opens HostFiles on it and asks questions while
// a ReadsOnce is alive. The scope object is never handed to HostFiles; being alive on the thread
// is enough. The first and last tests change the tree between two identical questions, so an old
// answer shows a kept reading and a new one a fresh read. The middle test changes nothing and
// checks that different roots and kinds of question each get their own answer.
class ReadsOnce : public ::testing::Test {
 protected:
  HostFiles Files() const {
    return HostFiles(root_.path().string(), qo::machine::HostFirmwareFiles());
  }
  host_test::FakeRoot root_;
};

TEST_F(ReadsOnce, EachQuestionAnswersAsItFirstDidUntilTheOutermostScopeEnds) {
  root_.Write("proc/value", "one\n");
  root_.Write("sys/list/a", "");
  // Nothing exists at the link's target: ReadLink has to give the target's text without following
  // it.
  std::filesystem::create_symlink("one", root_.path() / "sys/link");
  const HostFiles files = Files();
  {
    const qo::ReadsOnce reading;
    EXPECT_EQ(files.Read("proc/value", kQoFileSysfsValue), "one\n");
    int error = 0;
    EXPECT_EQ(files.Read("proc/missing", kQoFileSysfsValue, &error), std::nullopt);
    // A failed read is an answer too: the error has to be kept with the empty result, as the
    // repeat after the file appears checks.
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(files.List("sys/list"), std::vector<std::string>{"a"});
    EXPECT_EQ(files.ReadLink("sys/link"), "one");
    EXPECT_FALSE(files.Exists("proc/later"));

    root_.Write("proc/value", "two\n");
    root_.Write("proc/missing", "here\n");
    root_.Write("sys/list/b", "");
    // create_symlink fails on a path that already exists, so the old link has to go first.
    std::filesystem::remove(root_.path() / "sys/link");
    std::filesystem::create_symlink("two", root_.path() / "sys/link");
    root_.Write("proc/later", "");
    {
      const qo::ReadsOnce nested;
      EXPECT_EQ(files.Read("proc/value", kQoFileSysfsValue), "one\n");
    }
    EXPECT_EQ(files.Read("proc/value", kQoFileSysfsValue), "one\n") << "a nested scope ended";
    // Cleared so that the ENOENT checked next cannot be left over from the first read.
    error = 0;
    EXPECT_EQ(files.Read("proc/missing", kQoFileSysfsValue, &error), std::nullopt);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(files.List("sys/list"), std::vector<std::string>{"a"});
    EXPECT_EQ(files.ReadLink("sys/link"), "one");
    EXPECT_FALSE(files.Exists("proc/later"));
    // Another thread reads afresh: the reading is this thread's.
    std::optional<std::string> elsewhere;
    // Joined before the comparison, so the other thread has finished writing the result.
    std::thread([&] { elsewhere = files.Read("proc/value", kQoFileSysfsValue); }).join();
    EXPECT_EQ(elsewhere, "two\n");
  }
  EXPECT_EQ(files.Read("proc/value", kQoFileSysfsValue), "two\n");
  EXPECT_EQ(files.Read("proc/missing", kQoFileSysfsValue), "here\n");
  EXPECT_EQ(files.List("sys/list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(files.ReadLink("sys/link"), "two");
  EXPECT_TRUE(files.Exists("proc/later"));
}

TEST_F(ReadsOnce, TwoRootsAndTwoKindsOfReadAreNotConfused) {
  host_test::FakeRoot other;
  root_.Write("proc/value", "mine\n");
  other.Write("proc/value", "other's\n");
  const HostFiles files = Files();
  const HostFiles others(other.path().string(), qo::machine::HostFirmwareFiles());
  const qo::ReadsOnce reading;
  EXPECT_EQ(files.Read("proc/value", kQoFileSysfsValue), "mine\n");
  EXPECT_EQ(others.Read("proc/value", kQoFileSysfsValue), "other's\n");
  // A prefix read until a plain function is content is its own question.
  bool (*const first_line)(std::string_view) = [](std::string_view text) {
    return text.find('\n') != std::string_view::npos;
  };
  // The whole file was already read under this path, so the kind of question has to count as well
  // as the path.
  EXPECT_EQ(files.ReadPrefix("proc/value", kQoFileSysfsValue, first_line), "mine\n");
  EXPECT_TRUE(files.Exists("proc/value"));
  EXPECT_EQ(files.List("proc"), std::vector<std::string>{"value"});
}

TEST_F(ReadsOnce, PastItsBoundAReadReadsAfresh) {
  constexpr int kFiles = 4200;  // more than the reading keeps
  for (int i = 0; i < kFiles; ++i) root_.Write("many/" + std::to_string(i), std::to_string(i));
  const HostFiles files = Files();
  const qo::ReadsOnce reading;
  for (int i = 0; i < kFiles; ++i) {
    ASSERT_EQ(files.Read("many/" + std::to_string(i), kQoFileSysfsValue), std::to_string(i));
  }
  // File 0 was read first and file 4199 last, so changing both tests one reading inside the bound
  // and one beyond it.
  root_.Write("many/0", "changed");
  root_.Write("many/" + std::to_string(kFiles - 1), "changed");
  EXPECT_EQ(files.Read("many/0", kQoFileSysfsValue), "0") << "kept";
  EXPECT_EQ(files.Read("many/" + std::to_string(kFiles - 1), kQoFileSysfsValue), "changed")
      << "past the bound";
}

}  // namespace
