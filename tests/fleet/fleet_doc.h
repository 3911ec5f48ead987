// SPDX-License-Identifier: MIT
// The snippets of docs/fleet.md, taken from the page itself so that the tests run what a reader
// pastes, and the computers the tests set up with them: a folder a computer, with the docs'
// textfile script pointed at it and a qvn on its PATH that answers for a machine profile.
#ifndef QVN_TESTS_FLEET_FLEET_DOC_H
#define QVN_TESTS_FLEET_FLEET_DOC_H

#include <filesystem>
#include <string>
#include <vector>

namespace qvn_fleet {

// The text of docs/fleet.md.
const std::string& FleetDoc();

// The fenced block that follows the line naming `caption` in backquotes (the line ends in ':',
// as in "`/etc/cron.d/quorvane`:"); "" when the page has none.
std::string Snippet(const std::string& caption);

// Every fenced block whose opening fence names `language` ("promql"), in page order.
std::vector<std::string> Blocks(const std::string& language);

// The folder the docs' textfile script writes to (its `dir=` line).
std::string DocsTextfileFolder();

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// One simulated computer: `root`/bin/qvn runs the built qvn for `profile` (a path); `root`/textfile
// is its node_exporter folder; `root`/quorvane-textfile is the docs' script with its folder
// pointed at that one and /usr/local/bin on its PATH at `root`/bin.
struct Computer {
  std::filesystem::path root;
  std::filesystem::path bin() const { return root / "bin"; }
  std::filesystem::path textfiles() const { return root / "textfile"; }
  std::filesystem::path script() const { return root / "quorvane-textfile"; }
  std::filesystem::path written() const { return textfiles() / "quorvane.prom"; }
};
// Sets up `root` as a computer answering for `profile`, with the qvn stand-in `qvn_body` (shell
// lines run before qvn; "" for none).
Computer SetUpComputer(const std::filesystem::path& root, const std::string& profile,
                       const std::string& qvn_body = "");

// What the built qvn writes for `profile` with `words` ("info --format prometheus").
std::string QvnOutput(const std::string& profile, const std::string& words);

// The sample machine profiles/<name>, and a machine the tests write: a Tiv Slate with two identical
// disks and two identical display controllers, `memory` bytes of memory of which the kernel can
// use all but 512 MiB, and its own serial number.
std::string SampleMachine(const std::string& name);
std::string SlateProfileJson(const std::string& serial, unsigned long long memory);

}  // namespace qvn_fleet

#endif
