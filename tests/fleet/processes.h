// SPDX-License-Identifier: MIT
// Programs a fleet test starts (node_exporter, Prometheus, ansible, the textfile script) and talks
// to over loopback HTTP. Every wait is bounded: a program that does not answer in time fails the
// test, it never hangs it.
#ifndef QVN_TESTS_FLEET_PROCESSES_H
#define QVN_TESTS_FLEET_PROCESSES_H

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qvn_fleet {

using std::chrono::seconds;

// True when `program` is found on PATH.
bool HaveProgram(const std::string& program);

// A program started in a process group of its own, its standard output and error going to a log
// file, with the default dispositions of the signals a shell traps. Stopping (or destroying the
// object) sends the group SIGTERM, waits a bounded time and then SIGKILLs what is left.
class ChildProcess {
 public:
  // `environment`: NAME=VALUE entries added to (and replacing those of) this process's own.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log,
               const std::vector<std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Sends `signal` to the whole process group.
  void Signal(int signal) const;
  // The raw wait status once the program has ended within `limit`, else nullopt (it goes on).
  std::optional<int> WaitFor(seconds limit);
  bool Running();
  void Stop();
  // What the program wrote so far.
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path log_;
};

// Runs `argv` to its end within `limit`; the exit status (-1: killed or out of time) and its
// output.
struct Finished {
  int status = -1;
  std::string output;
};
Finished RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& log,
                  seconds limit, const std::vector<std::string>& environment = {});

// A TCP port on 127.0.0.1 that was free a moment ago (the kernel picked it).
int FreeLoopbackPort();

struct HttpAnswer {
  int status = 0;  // 0 when no answer came
  std::string body;
};
// GET `target` ("/metrics") from 127.0.0.1:`port`, within `limit`.
HttpAnswer HttpGet(int port, const std::string& target, seconds limit = seconds(10));

// `text` percent-encoded for a URL's query.
std::string UrlEncoded(const std::string& text);

// Asks `done` every 200 ms until it says yes or `limit` has passed; its last answer.
bool WaitUntil(const std::function<bool()>& done, seconds limit);

// A whole file's text ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& path);
// Writes `text` to `path` with `mode`.
void WriteText(const std::filesystem::path& path, const std::string& text,
               std::filesystem::perms mode = std::filesystem::perms(0644));

}  // namespace qvn_fleet

#endif
