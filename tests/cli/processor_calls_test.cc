// qvn calls of the processor functions, as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ProcessorRun {
  int status = -1;
  std::string out;
};

// Runs qvn with `words` (fixed, already quoted); standard error is discarded.
ProcessorRun RunQvn(const std::string& words) {
  const std::string command = std::string("'") + QVN_TEST_QVN_PATH + "' " + words + " 2>/dev/null";
  ProcessorRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), got);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string WriteProcessorProfile(const std::string& name, const std::string& json) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("qvn-cli-processor-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(path) << json;
  return path.string();
}

TEST(QvnProcessorCalls, PrintTheProcessorTexts) {
  const std::string machine = WriteProcessorProfile(
      "cpu.json",
      R"({"kernel": {"machdep.cpu.core_count": 4, "hw.packages": 2, "hw.cpufrequency_max": 2930000000},
          "registry": {"IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107"}}}})");
  const struct {
    const char* words;
    const char* output;
  } cases[] = {
      {"call --json QVN_CopyCPUDescription 2 2660000000 'Quad-Core Intel Xeon'",
       "{\"result\": \"2 x 2.66 GHz Quad-Core Intel Xeon\"}\n"},
      {"call --json QVN_CopyCPUDescription 2 2400000000", "{\"result\": \"2 x 2.4 GHz Unknown\"}\n"},
      {"call QVN_CopyCPUDescription 6 2400000000 'Intel Core i5'", "6 x 2.4 GHz Intel Core i5\n"},
      {"call --json QVN_CopyCPUKind true", "{\"result\": \"Quad-Core Intel Core i7\"}\n"},
      {"call QVN_NumberOfCPUs", "2\n"},
      {"call QVN_CPUSpeedInHz", "2930000000\n"},
      {"call QVN_CopyCurrentCPUDescription", "2 x 2.93 GHz Quad-Core Intel Core i7\n"},
      {"call QVN_GetCurrentCPUDescriptionWithFormat 0", "Quad-Core Intel Core i7\n"},
      {"call QVN_GetCurrentCPUDescriptionWithFormat 0x10003", "2.93 GHz Quad-Core Intel Core i7\n"},
      {"--language de call QVN_GetLocalizedCPUDescriptionForCPUDescription 'Unknown Intel Xeon'",
       "Unbekannter Intel Xeon\n"},
      {"call --json QVN_GetLocalizedMarketingName", "{\"result\": \"\"}\n"},
      {"--no-bundle --no-fallback call QVN_CopyCurrentCPUDescription", "Quorvane\n"},
  };
  for (const auto& c : cases) {
    const ProcessorRun run =
        RunQvn("--machine '" + machine + "' --language en --locale en_US " + c.words);
    EXPECT_EQ(run.status, 0) << c.words;
    EXPECT_EQ(run.out, c.output) << c.words;
  }
  std::filesystem::remove(machine);
}

TEST(QvnProcessorCalls, LengthMessageStandsBeforeTheResult) {
  const std::string machine = WriteProcessorProfile(
      "cpu3.json",
      R"({"kernel": {"machdep.cpu.core_count": 4},
          "registry": {"IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107FF"}}}})");
  const ProcessorRun run = RunQvn("--machine '" + machine + "' call --json QVN_CopyCPUKind false");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "cpu-type data length incorrect size, expect 2, received 3"
            "{\"result\": \"Quad-Core Intel Core i7\"}\n");
  std::filesystem::remove(machine);
}

}  // namespace
