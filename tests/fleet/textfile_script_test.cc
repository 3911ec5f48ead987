// SPDX-License-Identifier: MIT
// The textfile script of docs/fleet.md as cron and systemd run it: the whole file or the old one,
// and never a temporary file left behind, however the run ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <set>
#include <sstream>

#include "fleet_doc.h"
#include "processes.h"
#include "support/fixtures.h"

namespace qvn_fleet {
namespace {

namespace fs = std::filesystem;

// The names in `folder`, hidden ones included.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

const std::set<std::string> kOnlyTheFile = {"quorvane.prom"};
const std::string kOldFile = "# written by an earlier run\nquorvane_info 1\n";

TEST(FleetTextfileScript, CronsEnvironmentReplacesTheFileWhole) {
  const std::string script_path = "/usr/local/sbin/quorvane-textfile";
  const std::string script = Snippet(script_path);
  EXPECT_NE(script.find("\nPATH=/usr/local/bin:/usr/bin"), std::string::npos)
      << "qvn is installed in /usr/local/bin or /usr/bin; cron's PATH has only the second";

  // "17 * * * * root COMMAND": five schedule fields, the user, the command.
  std::istringstream cron(Snippet("/etc/cron.d/quorvane"));
  std::string field, user, command;
  for (int schedule = 0; schedule < 5; ++schedule) cron >> field;
  cron >> user;
  std::getline(cron >> std::ws, command);
  EXPECT_EQ(user, "root");
  ASSERT_EQ(command, script_path);

  const qvn_test::ScratchDirectory scratch;
  const std::string machine = SampleMachine("tiv-forge-tower.json");
  const Computer computer = SetUpComputer(scratch.path() / "tower", machine);
  WriteText(computer.written(), kOldFile);
  // What cron gives a job: an environment of its own, PATH=/usr/bin:/bin, and the line run by sh.
  const Finished run =
      RunToEnd({"env", "-i", "PATH=/usr/bin:/bin", "HOME=/root", "LOGNAME=root", "SHELL=/bin/sh",
                "/bin/sh", "-c", Replaced(command, script_path, computer.script().string())},
               scratch.path() / "cron.log", seconds(60));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadText(computer.written()), QvnOutput(machine, "info --format prometheus"));
  EXPECT_EQ(fs::status(computer.written()).permissions(), fs::perms(0644))
      << "node_exporter runs as a user of its own: the file must be readable by all";
  EXPECT_EQ(Names(computer.textfiles()), kOnlyTheFile);
}

TEST(FleetTextfileScript, AFailedRunKeepsTheOldFile) {
  const qvn_test::ScratchDirectory scratch;
  // A qvn that writes half its output and fails, as on a full disk.
  const Computer computer =
      SetUpComputer(scratch.path() / "tower", SampleMachine("tiv-forge-tower.json"),
                    "echo quorvane_info; exit 3\n");
  WriteText(computer.written(), kOldFile);
  const Finished run =
      RunToEnd({computer.script().string()}, scratch.path() / "run.log", seconds(60));
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_EQ(ReadText(computer.written()), kOldFile);
  EXPECT_EQ(Names(computer.textfiles()), kOnlyTheFile);
}

TEST(FleetTextfileScript, ASignalMidRunRemovesTheTemporaryFileAndKeepsTheOldOne) {
  // systemd stops a unit (or ends one out of time) with SIGTERM to all its processes, a terminal
  // sends SIGINT or SIGHUP to its process group: qvn is stopped along with the script.
  const struct {
    int signal;
    int status;
  } kCases[] = {{SIGHUP, 129}, {SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& [signal, status] : kCases) {
    SCOPED_TRACE(strsignal(signal));
    const qvn_test::ScratchDirectory scratch;
    const fs::path started = scratch.path() / "started";
    const Computer computer =
        SetUpComputer(scratch.path() / "tower", SampleMachine("tiv-forge-tower.json"),
                      "echo quorvane_info; : > '" + started.string() + "'; exec sleep 30\n");
    WriteText(computer.written(), kOldFile);
    ChildProcess run({computer.script().string()}, scratch.path() / "run.log");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(started); }, seconds(30))) << run.Log();
    run.Signal(signal);
    const std::optional<int> ended = run.WaitFor(seconds(30));
    ASSERT_TRUE(ended) << "the script goes on after " << strsignal(signal);
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == status)
        << "wait status " << *ended << ": the shell ended by the signal, without its traps";
    EXPECT_EQ(ReadText(computer.written()), kOldFile);
    EXPECT_EQ(Names(computer.textfiles()), kOnlyTheFile);
  }
}

}  // namespace
}  // namespace qvn_fleet
