// SPDX-License-Identifier: MIT
#include "processes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace qvn_fleet {

namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with `changes` (NAME=VALUE) put over it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  // Keyed by name, so a change replaces the inherited entry instead of standing beside it as a
  // duplicate: "PATH=/x" is stored under "PATH". Among changes of the same name the last one wins.
  std::map<std::string, std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    entries[text.substr(0, text.find('='))] = text;
  }
  for (const std::string& change : changes) entries[change.substr(0, change.find('='))] = change;
  std::vector<std::string> merged;
  for (const auto& [name, entry] : entries) merged.push_back(entry);
  return merged;
}

// Builds the null-terminated array that posix_spawnp takes for arguments and environment. The
// pointers lead into `texts`, which must outlive them and stay unmodified.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A socket descriptor closed when it goes.
class Socket {
 public:
  // Close-on-exec keeps a program started meanwhile from inheriting the descriptor and holding the
  // connection open.
  Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor twice.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped at 0 because poll() takes a negative timeout as "wait forever".
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until `deadline`; false when the time ran out.
bool Ready(int fd, short events, Clock::time_point deadline) {
  pollfd entry{.fd = fd, .events = events, .revents = 0};
  // poll() also counts an error or hang-up as ready, so a caller learns the real outcome from its
  // next socket call.
  return poll(&entry, 1, MillisecondsLeft(deadline)) == 1;
}

}  // namespace

bool HaveProgram(const std::string& program) {
  // The shell's own lookup decides, with its output discarded. `program` stands in single quotes
  // and so must not contain one.
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log,
                           const std::vector<std::string>& environment)
    : log_(log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Appending keeps what an earlier run left in the same log, so Log() returns that as well.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The actions run in the order they were added: descriptor 1 must already be the log when 2 is
  // made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, and a non-interactive shell cannot trap a signal
  // that was ignored when it started. Resetting them lets a script's traps work however the test
  // itself was launched.
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) sigaddset(&defaults, signal);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The signal mask is inherited too; a blocked SIGTERM would never reach the program.
  posix_spawnattr_setsigmask(&attributes, &none);
  // Group 0 means a new group numbered like the child's own pid, which is what lets kill(-pid_)
  // reach the program and its children.
  posix_spawnattr_setpgroup(&attributes, 0);
  // Without these flags the attributes set above are ignored.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<std::string> words = argv;
  std::vector<std::string> entries = EnvironmentWith(environment);
  pid_t pid = -1;
  // If the spawn fails, pid_ stays -1, and the other methods take that to mean there is no
  // process.
  if (posix_spawnp(&pid, words[0].c_str(), &actions, &attributes, Pointers(words).data(),
                   Pointers(entries).data()) == 0) {
    pid_ = pid;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() { Stop(); }

void ChildProcess::Signal(int signal) const {
  // A negative pid addresses the whole group. The guard matters: with pid_ at -1 the call would
  // signal process 1.
  if (pid_ > 0) kill(-pid_, signal);
}

std::optional<int> ChildProcess::WaitFor(seconds limit) {
  // A child can be reaped only once, so the status is kept and later calls return it without
  // another waitpid().
  if (pid_ <= 0 || status_) return status_;
  const Clock::time_point deadline = Clock::now() + limit;
  // The child is polled before the clock is checked, so even a limit of 0 looks once, which
  // Running() relies on.
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return status_;
}

bool ChildProcess::Running() { return pid_ > 0 && !WaitFor(seconds(0)); }

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  // SIGTERM gives the program 10 seconds to clean up. The second wait reaps it after SIGKILL, so
  // that no zombie remains.
  if (!status_) {
    Signal(SIGTERM);
    if (!WaitFor(seconds(10))) {
      Signal(SIGKILL);
      WaitFor(seconds(10));
    }
  }
  // What the program left behind in its group (a shell's children) goes too.
  kill(-pid_, SIGKILL);
}

std::string ChildProcess::Log() const { return ReadText(log_); }

Finished RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& log,
                  seconds limit, const std::vector<std::string>& environment) {
  ChildProcess child(argv, log, environment);
  Finished finished;
  const std::optional<int> status = child.WaitFor(limit);
  // A program ended by a signal, out of time or never started leaves the status at its default of
  // -1.
  if (status && WIFEXITED(*status)) finished.status = WEXITSTATUS(*status);
  // Stopping comes before reading the log, so that a program out of time, or children it left
  // behind, are ended first.
  child.Stop();
  finished.output = child.Log();
  return finished;
}

int FreeLoopbackPort() {
  const Socket probe;
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // Binding to port 0 makes the kernel choose, and getsockname() writes its choice into `address`.
  // The probe closes on return, which frees the port for the caller; 0 means failure.
  if (bind(probe.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

HttpAnswer HttpGet(int port, const std::string& target, seconds limit) {
  // One deadline covers connecting, sending and receiving together, not each step.
  const Clock::time_point deadline = Clock::now() + limit;
  const Socket connection;
  // Non-blocking, so that connect() returns at once with EINPROGRESS and the waiting is done in
  // Ready(), which knows the deadline.
  fcntl(connection.fd(), F_SETFL, O_NONBLOCK);
  const sockaddr_in address = Loopback(port);
  if (connect(connection.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS || !Ready(connection.fd(), POLLOUT, deadline)) return {};
    // A refused connection also becomes writable; SO_ERROR tells it from an established one.
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(connection.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) return {};
  }
  // HTTP/1.0: the server closes the connection after the whole body, unchunked.
  const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  // send() may take only part of the request, so the loop goes on from what was sent. MSG_NOSIGNAL
  // turns a closed peer into an error return instead of a SIGPIPE that would end the test.
  for (size_t sent = 0; sent < request.size();) {
    if (!Ready(connection.fd(), POLLOUT, deadline)) return {};
    const ssize_t wrote =
        send(connection.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return {};
    sent += static_cast<size_t>(wrote);
  }
  std::string response;
  char buffer[16384];
  for (;;) {
    // Running out of time midway discards what has arrived, so a caller never takes a partial body
    // for a whole one.
    if (!Ready(connection.fd(), POLLIN, deadline)) return {};
    const ssize_t got = recv(connection.fd(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got < 0) return {};
    if (got == 0) break;
    response.append(buffer, static_cast<size_t>(got));
  }
  const size_t head_end = response.find("\r\n\r\n");
  if (response.rfind("HTTP/1.", 0) != 0 || head_end == std::string::npos) return {};
  // In "HTTP/1.0 200 OK" the first space is at index 8, so atoi() reads from index 9 and stops
  // after 200. The 4 skips the blank line that ends the headers.
  return {.status = std::atoi(response.c_str() + response.find(' ') + 1),
          .body = response.substr(head_end + 4)};
}

std::string UrlEncoded(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  // Unsigned, because isalnum() and the digit lookup need a value from 0 to 255. Each byte is
  // encoded by itself: '{' is 0x7B and becomes "%7B".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kDigits[c >> 4];
      encoded += kDigits[c & 15];
    }
  }
  return encoded;
}

bool WaitUntil(const std::function<bool()>& done, seconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    // Asked before the clock is checked, so `done` runs at least once, and once more after the
    // last sleep. The wait can therefore overrun `limit` by a sleep and one call.
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text,
               std::filesystem::perms mode) {
  // The temporary stream is closed at the end of this statement, so the text is on file before the
  // mode changes, and a script can be executed right away. Setting the mode explicitly makes it
  // exact whatever the umask.
  std::ofstream(path, std::ios::binary) << text;
  std::filesystem::permissions(path, mode);
}

}  // namespace qvn_fleet
