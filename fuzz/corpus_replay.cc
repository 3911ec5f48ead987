// SPDX-License-Identifier: MIT
// Replays saved inputs through a fuzz target without libFuzzer, so that any compiler builds it
// and the ordinary test run checks every seed. Each argument is an input file or a folder whose
// files are all inputs (sorted by name, so a run is repeatable); a crash, a sanitizer report or
// a leak fails the run, and the input named last is the one that caused it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The files an argument names; none when it names nothing readable.
std::vector<fs::path> InputsOf(const fs::path& argument) {
  std::error_code error;
  if (!fs::is_directory(argument, error)) {
    if (fs::is_regular_file(argument, error)) return {argument};
    return {};
  }
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
    if (entry.is_regular_file(error)) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Feeds one file to the target, in a buffer of exactly its size so that a read past the end
// is a read past the allocation.
bool Replay(const fs::path& input) {
  std::ifstream file(input, std::ios::binary);
  std::error_code error;
  const uintmax_t size = fs::file_size(input, error);
  if (!file || error) return false;
  std::unique_ptr<uint8_t[]> data(new uint8_t[size == 0 ? 1 : size]);
  if (!file.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(size))) {
    return false;
  }
  std::printf("%s\n", input.c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(data.get(), static_cast<size_t>(size));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER_OR_FILE...\n", argv[0]);
    return 2;
  }
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> inputs = InputsOf(argv[i]);
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no inputs\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      if (!Replay(input)) {
        std::fprintf(stderr, "%s: unreadable\n", input.c_str());
        return 1;
      }
      ++replayed;
    }
  }
  std::printf("replayed %zu inputs\n", replayed);
  return 0;
}
