// SPDX-License-Identifier: MIT
// docs/fleet.md's Ansible play run by ansible-core against this computer (a local connection),
// with its facts folder in the test's own folder, where no such folder exists yet; then the docs'
// ad-hoc command reading the fact it installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "fleet_doc.h"
#include "processes.h"
#include "support/fixtures.h"

namespace qvn_fleet {
namespace {

namespace fs = std::filesystem;

TEST(FleetAnsible, ThePlayInstallsTheFactOnAFreshComputerAndTheAdHocCommandReadsIt) {
  if (!HaveProgram("ansible-playbook")) {
    GTEST_SKIP() << "ansible-playbook (Debian package ansible-core) is not installed";
  }
  const qvn_test::ScratchDirectory scratch;
  const Computer computer =
      SetUpComputer(scratch.path() / "tower", SampleMachine("tiv-forge-tower.json"));
  const fs::path playbook = scratch.path() / "quorvane-facts.yml";
  WriteText(playbook, Snippet("quorvane-facts.yml"));
  const fs::path facts = scratch.path() / "etc" / "ansible" / "facts.d";
  // ansible keeps its own files under the test's folder, and finds the test's qvn first on PATH.
  const std::vector<std::string> environment = {
      "PATH=" + computer.bin().string() + ":/usr/bin:/bin",
      "HOME=" + scratch.path().string(),
      "ANSIBLE_HOME=" + (scratch.path() / "ansible").string(),
      "ANSIBLE_LOCAL_TEMP=" + (scratch.path() / "ansible-tmp").string(),
      "ANSIBLE_NOCOLOR=1",
  };
  // This computer by a local connection, as whichever user runs the test: without become, which
  // would ask for sudo.
  const std::vector<std::string> connection = {"-i", "localhost,",
                                               "-c", "local",
                                               "-e", "ansible_python_interpreter=/usr/bin/python3",
                                               "-e", "ansible_become=false"};

  std::vector<std::string> play = {"ansible-playbook", "-e", "facts_dir=" + facts.string()};
  play.insert(play.end(), connection.begin(), connection.end());
  play.push_back(playbook.string());
  const Finished played = RunToEnd(play, scratch.path() / "play.log", seconds(120), environment);
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find(R"("msg": "Tiv Forge: 34359738368 bytes, serial QX4HT7MK2PLV")"),
            std::string::npos)
      << played.output;
  const fs::path fact = facts / "quorvane.fact";
  EXPECT_EQ(ReadText(fact), Snippet("/etc/ansible/facts.d/quorvane.fact"));
  EXPECT_EQ(fs::status(fact).permissions(), fs::perms(0755));

  // The docs' ad-hoc command (plain words), told the test's inventory, connection and facts
  // folder in place of its inventory file.
  std::vector<std::string> ad_hoc;
  for (const std::string& block : Blocks("sh")) {
    if (block.rfind("ansible all ", 0) != 0) continue;
    std::istringstream words(block);
    for (std::string word; words >> word;) ad_hoc.push_back(word);
  }
  const std::vector<std::string> inventory = {"-i", "inventory"};
  const auto named = std::search(ad_hoc.begin(), ad_hoc.end(), inventory.begin(), inventory.end());
  ASSERT_NE(named, ad_hoc.end()) << "docs/fleet.md has no `ansible all -i inventory` command";
  ad_hoc.erase(named, named + 2);
  for (std::string& word : ad_hoc) {
    if (word == "filter=ansible_local") word += " fact_path=" + facts.string();
  }
  ad_hoc.insert(ad_hoc.end(), connection.begin(), connection.end());
  const Finished read = RunToEnd(ad_hoc, scratch.path() / "ad-hoc.log", seconds(120), environment);
  EXPECT_EQ(read.status, 0) << read.output;
  for (const char* member :
       {R"("model_name": "Tiv Forge")", R"("serial": "QX4HT7MK2PLV")", R"("disks": null)"}) {
    EXPECT_NE(read.output.find(member), std::string::npos) << member << "\n" << read.output;
  }
}

}  // namespace
}  // namespace qvn_fleet
