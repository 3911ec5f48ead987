// SPDX-License-Identifier: MIT
// The computer's summary in one call: its forms, the order it lists GPUs in, the usable memory
// beside the installed, and metrics whose samples never share their name and labels.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using Json = nlohmann::json;
using qvn_test::Take;

class ComputerSummary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample machines state no host UUID, which the library says on standard output.
    QoSetupSetWriterHook([](QoWriter, const char*, void*) {}, nullptr);
    qvn_test::UseShippedBundle();
    QoSetupSetPreferredLanguages("en");
    QoSetupSetCurrentLocale("en_US");
  }
  void TearDown() override {
    QoSetupUseHostMachine("/");
    QoSetupSetWriterHook(nullptr, nullptr);
  }
};

std::string Summary(const char* form) { return Take(QVN_CopyComputerSummary(form)); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The samples of the Prometheus form: every line that is not a comment.
std::vector<std::string> Samples(const std::string& metrics) {
  std::vector<std::string> samples;
  for (const std::string& line : Lines(metrics)) {
    if (!line.empty() && line[0] != '#') samples.push_back(line);
  }
  return samples;
}

// A sample's name and labels, without its value.
std::string Series(const std::string& sample) { return sample.substr(0, sample.rfind(' ')); }

constexpr const char* kTwoOfEach = R"({
  "kernel": {"6.24": 17179869184},
  "registry": {
    "IODeviceTree:/graphics": {
      "gpu-ids": {"hex": "1f4a3e92 1f4a3e92"},
      "gpu-names": {"strings": ["Tivra 620", "Tivra 620"]},
      "gpu-kinds": {"strings": ["integrated", "integrated"]}},
    "IODeviceTree:/storage": {
      "disk-sizes": {"hex": "0000007470c06000 0000007470c06000"},
      "disk-kinds": {"strings": ["SSD", "SSD"]},
      "disk-models": {"strings": ["Tiv Drive 500", "Tiv Drive 500"]}}}})";

TEST_F(ComputerSummary, EachFormByNameAndNullForAnyOther) {
  qvn_test::UseProfile(kTwoOfEach);
  for (const char* form : {"text", "explain", "json", "prometheus"}) {
    const std::string summary = Summary(form);
    ASSERT_FALSE(summary.empty()) << form;
    EXPECT_EQ(summary.back(), '\n') << form;
  }
  for (const char* other : {"", "Text", "json ", "html", "text\n"}) {
    EXPECT_EQ(QVN_CopyComputerSummary(other), nullptr) << '"' << other << '"';
  }
  EXPECT_EQ(QVN_CopyComputerSummary(nullptr), nullptr);
  // The explanation is the text with each fact's sources under its line.
  std::vector<std::string> explained;
  for (const std::string& line : Lines(Summary("explain"))) {
    if (line.rfind("    ", 0) != 0) explained.push_back(line);
  }
  EXPECT_EQ(explained, Lines(Summary("text")));
  EXPECT_TRUE(Json::parse(Summary("json")).is_object());
}

TEST_F(ComputerSummary, JsonListsTheGpusInTheOrderTheTextNamesThem) {
  qvn_test::UseProfile(R"({"registry": {"IODeviceTree:/graphics": {
      "gpu-ids": {"hex": "1a030001 1f4a3e92 1e2b1c8d 1f4a3e93"},
      "gpu-names": {"strings": ["Halvern BMC", "Tivra 620", "Vireo 40", "Tivra 630"]},
      "gpu-kinds": {"strings": ["onboard", "integrated", "discrete", "integrated"]}}}})");
  const Json info = Json::parse(Summary("json"));
  EXPECT_EQ(info.at("graphics"), "Vireo 40, Tivra 620, Tivra 630, and Halvern BMC");
  std::vector<std::string> names;
  for (const Json& gpu : info.at("gpus")) names.push_back(gpu.at("name"));
  EXPECT_EQ(names, (std::vector<std::string>{"Vireo 40", "Tivra 620", "Tivra 630", "Halvern BMC"}));
  EXPECT_EQ(info.at("gpus").at(0).at("device_id"), "1c8d");
}

// Two identical disks or GPUs are two series: each sample carries the kernel's device name or
// the PCI address where the machine states them, else its place in the list; one whose name
// repeats an earlier one takes its place instead.
TEST_F(ComputerSummary, IdenticalDisksAndGpusAreDistinctSeries) {
  const struct {
    const char* devices;  // extra registry properties of the storage and graphics entries
    std::vector<std::string> disks;
    std::vector<std::string> gpus;
  } cases[] = {
      {"", {"disk0", "disk1"}, {"gpu0", "gpu1"}},
      {R"("disk-devices": {"strings": ["nvme0n1", "nvme1n1"]}|)"
       R"("gpu-addresses": {"strings": ["0000:00:02.0", "0000:01:00.0"]})",
       {"nvme0n1", "nvme1n1"},
       {"0000:00:02.0", "0000:01:00.0"}},
      {R"("disk-devices": {"strings": ["sda", "sda"]}|"gpu-addresses": {"strings": [""]})",
       {"sda", "disk1"},
       {"gpu0", "gpu1"}},
  };
  for (const auto& c : cases) {
    std::string profile = kTwoOfEach;
    const std::string devices = c.devices;
    const size_t bar = devices.find('|');
    if (bar != std::string::npos) {
      profile.replace(profile.find("\"disk-sizes\""), 0, devices.substr(0, bar) + ", ");
      profile.replace(profile.find("\"gpu-ids\""), 0, devices.substr(bar + 1) + ", ");
    }
    qvn_test::UseProfile(profile);
    const std::vector<std::string> samples = Samples(Summary("prometheus"));
    std::vector<std::string> disks;
    std::vector<std::string> gpus;
    for (const std::string& sample : samples) {
      if (sample.rfind("quorvane_disk_bytes{", 0) == 0) {
        disks.push_back(sample);
        EXPECT_NE(sample.find("kind=\"SSD\",model=\"Tiv Drive 500\"} 500107862016"),
                  std::string::npos)
            << sample;
      }
      if (sample.rfind("quorvane_gpu_info{", 0) == 0) gpus.push_back(sample);
    }
    ASSERT_EQ(disks.size(), c.disks.size()) << c.devices;
    for (size_t i = 0; i < disks.size(); ++i) {
      EXPECT_EQ(disks[i].rfind("quorvane_disk_bytes{device=\"" + c.disks[i] + "\",", 0), 0u)
          << disks[i];
    }
    ASSERT_EQ(gpus.size(), c.gpus.size()) << c.devices;
    for (size_t i = 0; i < gpus.size(); ++i) {
      EXPECT_EQ(gpus[i].rfind("quorvane_gpu_info{address=\"" + c.gpus[i] + "\",", 0), 0u)
          << gpus[i];
    }
    std::set<std::string> series;
    for (const std::string& sample : samples) {
      EXPECT_TRUE(series.insert(Series(sample)).second) << "twice: " << sample;
    }
    // The JSON records are the same as without device names.
    const Json info = Json::parse(Summary("json"));
    EXPECT_EQ(info.at("disks").at(1),
              Json::parse(R"({"bytes": 500107862016, "kind": "SSD", "model": "Tiv Drive 500"})"));
  }
}

TEST_F(ComputerSummary, UsableMemoryHasALineOnlyWhereItDiffersFromTheInstalled) {
  const struct {
    const char* usable;  // the kernel variable's JSON value; nullptr: not stated
    const char* line;    // the text's line; nullptr: none
    Json bytes;
    Json text;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr},
      {"17179869184", nullptr, 17179869184ULL, "16 GB"},
      {"16642998272", "Usable Memory:      15.5 GB", 16642998272ULL, "15.5 GB"},
      {"0", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    std::string kernel = R"("6.24": 17179869184)";
    if (c.usable != nullptr) kernel += std::string(R"(, "hw.memsize_usable": )") + c.usable;
    qvn_test::UseProfile(R"({"kernel": {)" + kernel + "}}");
    const std::vector<std::string> lines = Lines(Summary("text"));
    const auto memory = std::find(lines.begin(), lines.end(), "Memory:             16 GB");
    ASSERT_NE(memory, lines.end()) << Summary("text");
    const bool has_line = memory + 1 != lines.end() && (memory + 1)->rfind("Usable", 0) == 0;
    if (c.line != nullptr) {
      ASSERT_TRUE(has_line) << c.usable;
      EXPECT_EQ(*(memory + 1), c.line);
    } else {
      EXPECT_FALSE(has_line) << (c.usable != nullptr ? c.usable : "not stated");
    }
    const Json info = Json::parse(Summary("json"));
    EXPECT_EQ(info.at("usable_memory_bytes"), c.bytes);
    EXPECT_EQ(info.at("usable_memory"), c.text);
    const std::string metrics = Summary("prometheus");
    EXPECT_EQ(metrics.find("\nquorvane_memory_usable_bytes ") != std::string::npos,
              !c.bytes.is_null())
        << metrics;
  }
}

// The rated clock above 32 bits is written whole; an unstated or empty text is no label.
TEST_F(ComputerSummary, WholeClockAndNoEmptyLabel) {
  qvn_test::UseProfile(R"({"kernel": {"hw.cpufrequency_max": 5200000000},
      "registry": {"IOService:/": {"board-id": {"strings": [""]}}}})");
  const std::string metrics = Summary("prometheus");
  EXPECT_NE(metrics.find("\nquorvane_cpu_frequency_hertz 5200000000\n"), std::string::npos)
      << metrics;
  EXPECT_EQ(metrics.find("=\"\""), std::string::npos) << metrics;
  EXPECT_EQ(Json::parse(Summary("json")).at("cpu_hz"), 5200000000ULL);
}

// Each call reads one machine from start to end: threads asking while the machine in use is
// switched between two profiles get the whole summary of one or the other, never a mix (the
// record of sources the summary keeps included).
TEST_F(ComputerSummary, ThreadsAskingWhileTheMachineChangesGetOneMachineWhole) {
  const std::string first = R"({"kernel": {"6.2": "TivForge9,1", "6.24": 17179869184}})";
  const std::string second = R"({"kernel": {"6.2": "TivPilot1,1", "hw.packages": 2}})";
  qvn_test::UseProfile(first);
  const std::string first_json = Summary("json");
  qvn_test::UseProfile(second);
  const std::string second_json = Summary("json");
  ASSERT_NE(first_json, second_json);
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) {
    askers.emplace_back([&] {
      while (!done.load()) {
        const std::string json = Take(QVN_CopyComputerSummary("json"));
        if (json != first_json && json != second_json) mixed.fetch_add(1);
      }
    });
  }
  for (int round = 0; round < 200; ++round) qvn_test::UseProfile(round % 2 == 0 ? first : second);
  done.store(true);
  for (std::thread& asker : askers) asker.join();
  EXPECT_EQ(mixed.load(), 0);
}

}  // namespace
