// SPDX-License-Identifier: MIT
#include "support/fresh_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace qvn_test {

namespace {

// Holds the name of the test a fresh process was started for.
constexpr std::string_view kFreshProcessVariable = "QVN_TEST_FRESH_PROCESS";
// A fresh process that runs longer than this is stopped and the test fails.
constexpr auto kFreshProcessDeadline = std::chrono::seconds(90);
// The output kept from a fresh process; more is dropped.
constexpr size_t kLongestOutput = 1 << 20;

std::string CurrentTestName() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(test->test_suite_name()) + "." + test->name();
}

bool IsFreshProcessOf(const std::string& test) {
  const char* running = std::getenv(std::string(kFreshProcessVariable).c_str());
  return running != nullptr && test == running;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// This program's environment for the fresh process: its own GoogleTest settings (sharding,
// report files) dropped, since the fresh process runs one test and must not write the reports.
std::vector<std::string> FreshEnvironment(const std::string& test) {
  const std::string marker = std::string(kFreshProcessVariable) + "=";
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("GTEST_") || variable.starts_with(marker)) continue;
    variables.emplace_back(variable);
  }
  variables.push_back(std::string(kFreshProcessVariable) + "=" + test);
  return variables;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct FreshRun {
  bool started = false;
  bool timed_out = false;
  int status = 0;      // as waitpid reports it
  std::string output;  // standard output and standard error together
};

// Reads `fd` until its end or the deadline; false when the deadline came first.
bool ReadUntilEnd(int fd, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + kFreshProcessDeadline;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready < 0;  // a failed poll ends the read like the end of output
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    output.append(buffer, std::min(static_cast<size_t>(got), kLongestOutput - output.size()));
  }
}

FreshRun RunFreshProcess(const std::string& test) {
  FreshRun run;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return run;
  FileDescriptor read_end(ends[0]);
  FileDescriptor write_end(ends[1]);

  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> arguments = {program, "--gtest_filter=" + test, "--gtest_color=no"};
  std::vector<std::string> environment = FreshEnvironment(test);
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDERR_FILENO);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  run.started = true;
  write_end.reset();

  run.timed_out = !ReadUntilEnd(read_end.get(), run.output);
  if (run.timed_out) kill(pid, SIGKILL);
  while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

// Whether the fresh process ran the test and it passed; a filter that matched nothing would
// exit with success too, so the count of tests it started is checked as well.
bool Passed(const FreshRun& run) {
  return run.started && !run.timed_out && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 &&
         run.output.find("] Running 1 test from 1 test suite.") != std::string::npos;
}

std::string Ending(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

}  // namespace

void RunInFreshProcess(const std::function<void()>& body) {
  const std::string test = CurrentTestName();
  if (IsFreshProcessOf(test)) {
    body();
    return;
  }
  const FreshRun run = RunFreshProcess(test);
  if (Passed(run)) return;
  if (!run.started) {
    ADD_FAILURE() << "could not start a fresh process for " << test;
  } else if (run.timed_out) {
    ADD_FAILURE() << "the fresh process for " << test << " did not finish in time:\n" << run.output;
  } else {
    ADD_FAILURE() << "the fresh process for " << test << " failed (" << Ending(run.status) << "):\n"
                  << run.output;
  }
}

}  // namespace qvn_test
