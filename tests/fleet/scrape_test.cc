// SPDX-License-Identifier: MIT
// docs/fleet.md's Prometheus set-up run for real on three simulated computers: the docs' script
// writes each one's file, Debian's node_exporter (configured by the docs' ARGS line) serves it,
// and a Prometheus server scrapes them all and answers the docs' queries through its HTTP API.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "fleet_doc.h"
#include "processes.h"
#include "support/fixtures.h"

namespace qvn_fleet {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNodeExporter = "prometheus-node-exporter";
constexpr const char* kPrometheus = "prometheus";

// A sample's value in the shortest text that reads back as the same number: node_exporter writes
// 512110190592 as 5.12110190592e+11.
std::string ShortestValue(const std::string& value) {
  char text[64];
  const double number = std::strtod(value.c_str(), nullptr);
  return std::string(text, std::to_chars(text, text + sizeof text, number).ptr);
}

// A sample line of the text format in one form: its labels in name order (node_exporter writes
// them so), its value in the shortest form.
std::string InOneForm(const std::string& line) {
  const size_t value_start = line.rfind(' ') + 1;
  const std::string value = ShortestValue(line.substr(value_start));
  const size_t open = line.find('{');
  if (open == std::string::npos) return line.substr(0, value_start) + value;
  std::vector<std::string> labels;
  size_t at = open + 1;
  while (at < line.size() && line[at] != '}') {
    const size_t value_start = line.find("=\"", at) + 2;
    size_t end = value_start;
    while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    labels.push_back(line.substr(at, end + 1 - at));
    at = end + 1;
    if (at < line.size() && line[at] == ',') ++at;
  }
  std::sort(labels.begin(), labels.end());
  std::string sorted;
  for (const std::string& label : labels) sorted += (sorted.empty() ? "" : ",") + label;
  return line.substr(0, open) + "{" + sorted + "} " + value;
}

// The sample lines of `text` whose metric starts with "quorvane_", each in one form, sorted.
std::vector<std::string> QuorvaneSamples(const std::string& text) {
  std::vector<std::string> samples;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("quorvane_", 0) == 0) samples.push_back(InOneForm(line));
  }
  std::sort(samples.begin(), samples.end());
  return samples;
}

// A server started on a loopback port of its own; `Start` tries a few ports, as one picked free
// may have been taken since.
struct Server {
  std::unique_ptr<ChildProcess> process;
  int port = 0;
};
Server Start(const std::function<std::vector<std::string>(int port)>& command, const fs::path& log,
             const std::string& ready_path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Server server{.process = nullptr, .port = FreeLoopbackPort()};
    server.process = std::make_unique<ChildProcess>(command(server.port), log);
    if (WaitUntil(
            [&] {
              return !server.process->Running() || HttpGet(server.port, ready_path).status == 200;
            },
            seconds(30)) &&
        server.process->Running()) {
      return server;
    }
  }
  ADD_FAILURE() << "did not start: " << ReadText(log);
  return {};
}

// One simulated computer with its textfile written and its node_exporter serving it.
struct Node {
  std::string name;
  Computer computer;
  Server exporter;
};

class FleetScrape : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram(kNodeExporter)) {
      GTEST_SKIP() << "node_exporter (Debian package prometheus-node-exporter) is not installed";
    }
    const fs::path slate_a = scratch_.path() / "slate-a.json";
    const fs::path slate_b = scratch_.path() / "slate-b.json";
    WriteText(slate_a, SlateProfileJson("HV7K2M9Q4TLR", 8ULL << 30));
    WriteText(slate_b, SlateProfileJson("HV7K2M9Q4TLS", 16ULL << 30));
    for (const auto& [name, profile] :
         {std::pair<std::string, std::string>{"tower", SampleMachine("tiv-forge-tower.json")},
          {"slate-a", slate_a.string()},
          {"slate-b", slate_b.string()}}) {
      nodes_.push_back(Node{.name = name,
                            .computer = SetUpComputer(scratch_.path() / name, profile),
                            .exporter = {}});
      Node& node = nodes_.back();
      const Finished wrote = RunToEnd({node.computer.script().string()},
                                      node.computer.root / "script.log", seconds(60));
      ASSERT_EQ(wrote.status, 0) << wrote.output;
      node.exporter = StartNodeExporter(node.computer);
      ASSERT_TRUE(node.exporter.process) << name;
    }
  }

  // node_exporter as Debian's service starts it: the docs' /etc/default line, sourced, gives its
  // flags; the test adds its own address and leaves out the collectors of the real computer.
  Server StartNodeExporter(const Computer& computer) {
    const std::string defaults = Replaced(Snippet("/etc/default/prometheus-node-exporter"),
                                          DocsTextfileFolder(), computer.textfiles().string());
    EXPECT_NE(defaults.find("ARGS="), std::string::npos) << defaults;
    EXPECT_NE(defaults.find(computer.textfiles().string()), std::string::npos)
        << "the docs' ARGS do not name the script's folder:\n"
        << defaults;
    const fs::path defaults_file = computer.root / "prometheus-node-exporter";
    WriteText(defaults_file, defaults);
    return Start(
        [&](int port) -> std::vector<std::string> {
          return {"/bin/sh",
                  "-c",
                  std::string(". \"$1\" && shift && exec ") + kNodeExporter + " $ARGS \"$@\"",
                  "sh",
                  defaults_file.string(),
                  "--web.listen-address=127.0.0.1:" + std::to_string(port),
                  "--collector.disable-defaults",
                  "--collector.textfile",
                  "--web.disable-exporter-metrics"};
        },
        computer.root / "node-exporter.log", "/metrics");
  }

  qvn_test::ScratchDirectory scratch_;
  std::vector<Node> nodes_;
};

TEST_F(FleetScrape, NodeExporterServesEverySampleOfTheFile) {
  for (const Node& node : nodes_) {
    SCOPED_TRACE(node.name);
    const HttpAnswer scrape = HttpGet(node.exporter.port, "/metrics");
    ASSERT_EQ(scrape.status, 200);
    EXPECT_NE(scrape.body.find("\nnode_textfile_scrape_error 0\n"), std::string::npos)
        << scrape.body;
    // Every sample, each of two identical disks or controllers included: none dropped as a
    // repeat of another.
    EXPECT_EQ(QuorvaneSamples(scrape.body), QuorvaneSamples(ReadText(node.computer.written())))
        << node.exporter.process->Log();
  }
}

TEST_F(FleetScrape, ScrapesWhileTheScriptRewritesTheFileSeeItWhole) {
  const Node& tower = nodes_.front();
  const std::vector<std::string> whole = QuorvaneSamples(ReadText(tower.computer.written()));
  std::atomic<bool> writing = true;
  std::thread rewrites([&] {
    for (int run = 0; run < 40; ++run) {
      RunToEnd({tower.computer.script().string()}, tower.computer.root / "rewrites.log",
               seconds(60));
    }
    writing = false;
  });
  int scrapes = 0;
  // The script's runs go on to their end whatever a scrape shows: the thread is always joined.
  for (bool whole_so_far = true; writing && whole_so_far; ++scrapes) {
    const HttpAnswer scrape = HttpGet(tower.exporter.port, "/metrics");
    EXPECT_EQ(scrape.status, 200);
    EXPECT_EQ(QuorvaneSamples(scrape.body), whole) << "scrape " << scrapes;
    whole_so_far = scrape.status == 200 && QuorvaneSamples(scrape.body) == whole;
  }
  rewrites.join();
  RecordProperty("scrapes", scrapes);
  EXPECT_EQ(ReadText(tower.computer.root / "rewrites.log"), "");
}

// What a query answered: one line a sample, its labels in name order with each node_exporter's
// address replaced by its computer's name, then its value; sorted.
using Answer = std::vector<std::string>;

class FleetQueries : public FleetScrape {
 protected:
  void SetUp() override {
    FleetScrape::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!HaveProgram(kPrometheus)) {
      GTEST_SKIP() << "the Prometheus server (Debian package prometheus) is not installed";
    }
    std::string targets;
    for (const Node& node : nodes_) {
      const std::string address = "127.0.0.1:" + std::to_string(node.exporter.port);
      targets += (targets.empty() ? "'" : ", '") + address + "'";
      names_[address] = node.name;
    }
    const fs::path config = scratch_.path() / "prometheus.yml";
    WriteText(config,
              "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
              "scrape_configs:\n  - job_name: node\n    static_configs:\n      - targets: [" +
                  targets + "]\n");
    prometheus_ = Start(
        [&](int port) -> std::vector<std::string> {
          return {kPrometheus, "--config.file=" + config.string(),
                  "--storage.tsdb.path=" + (scratch_.path() / "data").string(),
                  "--web.listen-address=127.0.0.1:" + std::to_string(port)};
        },
        scratch_.path() / "prometheus.log", "/-/ready");
    ASSERT_TRUE(prometheus_.process);
    // Every computer scraped at least once.
    ASSERT_TRUE(
        WaitUntil([&] { return Query("count(quorvane_info)") == Answer{"{} 3"}; }, seconds(60)))
        << prometheus_.process->Log();
  }

  Answer Query(const std::string& query) {
    const HttpAnswer answer = HttpGet(prometheus_.port, "/api/v1/query?query=" + UrlEncoded(query));
    const nlohmann::json reply = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !reply.is_object() || reply.value("status", "") != "success") {
      return {"error " + std::to_string(answer.status) + ": " + answer.body};
    }
    Answer samples;
    for (const nlohmann::json& sample : reply["data"]["result"]) {
      std::string labels;
      for (const auto& [name, value] : sample["metric"].items()) {
        const std::string text = value.get<std::string>();
        const auto alias = names_.find(text);
        labels += (labels.empty() ? "" : ",") + name + "=\"" +
                  (name == "instance" && alias != names_.end() ? alias->second : text) + "\"";
      }
      samples.push_back("{" + labels + "} " + sample["value"][1].get<std::string>());
    }
    std::sort(samples.begin(), samples.end());
    return samples;
  }

  Server prometheus_;
  std::map<std::string, std::string> names_;  // node_exporter's address -> computer
};

// Each query of the page and what it answers for the three computers: a Tiv Forge tower with
// 32 GiB, two Tiv Slates with 8 and 16 GiB (512 MiB of it not usable), each with two identical
// disks and display controllers.
const std::map<std::string, Answer>& DocsQueryAnswers() {
  static const std::map<std::string, Answer> answers = {
      {"count by (model) (quorvane_info)",
       {R"({model="Tiv Forge"} 1)", R"({model="Tiv Slate"} 2)"}},
      {"quorvane_memory_bytes < 16 * 1024^3",
       {R"({__name__="quorvane_memory_bytes",instance="slate-a",job="node"} 8589934592)"}},
      {"quorvane_memory_bytes * on(instance, job) group_left(model, serial) quorvane_info",
       {R"({instance="slate-a",job="node",model="Tiv Slate",serial="HV7K2M9Q4TLR"} 8589934592)",
        R"({instance="slate-b",job="node",model="Tiv Slate",serial="HV7K2M9Q4TLS"} 17179869184)",
        R"({instance="tower",job="node",model="Tiv Forge",serial="QX4HT7MK2PLV"} 34359738368)"}},
      {"quorvane_memory_bytes - quorvane_memory_usable_bytes",
       {R"({instance="slate-a",job="node"} 536870912)",
        R"({instance="slate-b",job="node"} 536870912)"}},
      {"sum by (instance, job) (quorvane_disk_bytes)",
       {R"({instance="slate-a",job="node"} 1024220381184)",
        R"({instance="slate-b",job="node"} 1024220381184)"}},
      {"count by (name) (quorvane_gpu_info)", {R"({name="HDV Vireo HX 40"} 4)"}},
      {"quorvane_cpu_frequency_hertz / 1e9 * on(instance, job) group_left(model) quorvane_info",
       {R"({instance="slate-a",job="node",model="Tiv Slate"} 4.4)",
        R"({instance="slate-b",job="node",model="Tiv Slate"} 4.4)",
        R"({instance="tower",job="node",model="Tiv Forge"} 3.7)"}},
  };
  return answers;
}

TEST_F(FleetQueries, PrometheusAnswersEveryQueryOfTheDocs) {
  std::vector<std::string> documented;
  for (const std::string& block : Blocks("promql")) {
    const std::string query = block.substr(0, block.find_last_not_of('\n') + 1);
    documented.push_back(query);
    SCOPED_TRACE(query);
    const auto expected = DocsQueryAnswers().find(query);
    if (expected == DocsQueryAnswers().end()) {
      ADD_FAILURE() << "a query of docs/fleet.md this test does not know; it answers "
                    << testing::PrintToString(Query(query));
      continue;
    }
    EXPECT_EQ(Query(query), expected->second);
  }
  for (const auto& [query, answer] : DocsQueryAnswers()) {
    EXPECT_NE(std::find(documented.begin(), documented.end(), query), documented.end())
        << "no longer in docs/fleet.md: " << query;
  }
}

}  // namespace
}  // namespace qvn_fleet
