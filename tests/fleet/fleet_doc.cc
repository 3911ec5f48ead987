// SPDX-License-Identifier: MIT
#include "fleet_doc.h"

#include <gtest/gtest.h>

#include "processes.h"
#include "support/qvn_runner.h"

namespace qvn_fleet {

namespace {

// The lines of the fenced block that opens at or after `from`; "" without one.
std::string BlockFrom(const std::vector<std::string>& lines, size_t from) {
  // Passing the index of a fence itself works too, as Blocks() does, because the search starts at
  // `from`. When there is no fence, `open` ends at lines.size() and the loop below never runs.
  size_t open = from;
  while (open < lines.size() && lines[open].rfind("```", 0) != 0) ++open;
  std::string block;
  for (size_t line = open + 1; line < lines.size(); ++line) {
    // Only a bare fence closes the block, so one that is never closed yields "" rather than the
    // rest of the page.
    if (lines[line] == "```") return block;
    block += lines[line] + "\n";
  }
  return "";
}

// Single quotes keep the shell from expanding anything in `text`, which must therefore hold no
// single quote itself.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

const std::string& FleetDoc() {
  // Read on the first call and kept until the process ends, so the returned reference stays valid
  // and later calls cost no file access.
  static const std::string text = ReadText(QVN_TEST_SOURCE_DIR "/docs/fleet.md");
  return text;
}

std::string Snippet(const std::string& caption) {
  const std::vector<std::string> lines = qvn_test::Lines(FleetDoc());
  for (size_t line = 0; line < lines.size(); ++line) {
    const std::string& text = lines[line];
    if (text.find("`" + caption + "`") != std::string::npos && text.ends_with(":")) {
      // The search begins below the caption, so prose between the caption and its fence is
      // skipped.
      return BlockFrom(lines, line + 1);
    }
  }
  ADD_FAILURE() << "docs/fleet.md has no snippet under `" << caption << "`";
  return "";
}

std::vector<std::string> Blocks(const std::string& language) {
  const std::vector<std::string> lines = qvn_test::Lines(FleetDoc());
  std::vector<std::string> blocks;
  for (size_t line = 0; line < lines.size(); ++line) {
    if (lines[line] == "```" + language) blocks.push_back(BlockFrom(lines, line));
  }
  return blocks;
}

std::string DocsTextfileFolder() {
  for (const std::string& line : qvn_test::Lines(Snippet("/usr/local/sbin/quorvane-textfile"))) {
    // 4 is the length of "dir=", so "dir=/a/b" gives "/a/b".
    if (line.rfind("dir=", 0) == 0) return line.substr(4);
  }
  ADD_FAILURE() << "the docs' textfile script sets no dir=";
  return "";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Stepping past the inserted text keeps a `to` that contains `from` from being matched again:
  // "aa" with "a" replaced by "ab" becomes "abab" and the loop ends. `from` must not be empty,
  // since it would match at every position.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

Computer SetUpComputer(const std::filesystem::path& root, const std::string& profile,
                       const std::string& qvn_body) {
  const Computer computer{root};
  std::filesystem::create_directories(computer.bin());
  std::filesystem::create_directories(computer.textfiles());
  // `qvn_body` runs first and must end in a newline, or its last line would run into the exec. The
  // exec puts qvn in the shell's place, so the caller gets qvn's own exit status, and "$@" hands
  // on each argument unsplit.
  WriteText(computer.bin() / "qvn",
            "#!/bin/sh\n" + qvn_body + "exec " + Quoted(QVN_TEST_QVN_PATH) + " --machine " +
                Quoted(profile) + " \"$@\"\n",
            std::filesystem::perms(0755));
  // The script exactly as the page has it, but for the two places a test cannot use: the
  // system's textfile folder and /usr/local/bin, where the test's qvn stands instead.
  std::string script = Snippet("/usr/local/sbin/quorvane-textfile");
  // The newlines on both sides tie the match to the whole line, leaving other mentions of the
  // folder alone.
  script = Replaced(script, "\ndir=" + DocsTextfileFolder() + "\n",
                    "\ndir=" + computer.textfiles().string() + "\n");
  script = Replaced(script, "\nPATH=/usr/local/bin:", "\nPATH=" + computer.bin().string() + ":");
  // Replaced() changes nothing when it finds no match, so these two checks are what notices a page
  // whose script no longer has the expected lines. They are EXPECTs because gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  EXPECT_NE(script.find("\ndir=" + computer.textfiles().string() + "\n"), std::string::npos)
      << "the script's folder is not the test's:\n"
      << script;
  EXPECT_NE(script.find("\nPATH=" + computer.bin().string() + ":"), std::string::npos)
      << "the script's PATH does not start with /usr/local/bin:\n"
      << script;
  WriteText(computer.script(), script, std::filesystem::perms(0755));
  return computer;
}

std::string QvnOutput(const std::string& profile, const std::string& words) {
  // The profile is quoted as one argument, while `words` goes in bare so that it can carry
  // several.
  return qvn_test::RunQvn("--machine " + Quoted(profile) + " " + words).out;
}

std::string SampleMachine(const std::string& name) {
  return QVN_TEST_SOURCE_DIR "/profiles/" + name;
}

std::string SlateProfileJson(const std::string& serial, unsigned long long memory) {
  // The usable size is an unsigned subtraction, so `memory` must be at least 512 MiB. With 8ULL <<
  // 30 the two sizes are 8589934592 and 8053063680.
  return R"({"kernel": {"6.2": "TivSlate3,1", "6.14": 100000000, "6.24": )" +
         std::to_string(memory) + R"(, "hw.memsize_usable": )" +
         std::to_string(memory - (512 << 20)) +
         R"(, "hw.packages": 1,
            "hw.cpufrequency": 4400000000, "hw.cpufrequency_max": 4400000000,
            "machdep.cpu.core_count": 4, "hw.logicalcpu": 8},
 "registry": {
   "IOService:/": {"IOPlatformSerialNumber": ")" +
         serial + R"("},
   "IODeviceTree:/storage": {"disk-sizes": {"hex": "000000773C256000 000000773C256000"},
                             "disk-kinds": {"strings": ["SSD", "SSD"]},
                             "disk-models": {"strings": ["TIV NV512", "TIV NV512"]},
                             "disk-devices": {"strings": ["nvme0n1", "nvme1n1"]}},
   "IODeviceTree:/graphics": {"gpu-ids": {"hex": "1e2b1c8d 1e2b1c8d"},
                              "gpu-names": {"strings": ["HDV Vireo HX 40", "HDV Vireo HX 40"]},
                              "gpu-kinds": {"strings": ["discrete", "discrete"]},
                              "gpu-addresses": {"strings": ["0000:01:00.0", "0000:02:00.0"]}}}})";
}

}  // namespace qvn_fleet
