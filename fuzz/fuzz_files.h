// SPDX-License-Identifier: MIT
// Helpers for the targets whose input is a few files: the input split into records, and a
// scratch directory of the process the records are written into.
//
// An input is a sequence of records "<file index byte><length, 2 bytes little-endian><bytes>";
// a record whose length runs past the end takes what is left. The index is taken modulo the
// target's number of files, so every byte is a valid index; records for the same file are
// joined in order. libFuzzer's mutations then change one file without moving the others.
#ifndef QVN_FUZZ_FUZZ_FILES_H
#define QVN_FUZZ_FUZZ_FILES_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qvn_fuzz {

// The files of one input, by index; nullopt for a file the input does not give.
inline std::vector<std::optional<std::string>> SplitRecords(const uint8_t* data, size_t size,
                                                            size_t file_count) {
  std::vector<std::optional<std::string>> files(file_count);
  size_t at = 0;
  while (at < size) {
    const size_t index = data[at] % file_count;
    size_t length = 0;
    if (at + 1 < size) length = data[at + 1];
    if (at + 2 < size) length |= static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    if (at > size) at = size;
    if (length > size - at) length = size - at;
    std::string& file = files[index].emplace(files[index].value_or(std::string()));
    file.append(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  return files;
}

// A directory of this process below the temporary folder, made on first use and removed at
// exit. The targets keep one for their whole run and rewrite its files for each input.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view name) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / ("qvn-fuzz-" + std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `content` to `file`, making its folders; a missing `content` removes the file.
inline void PutFile(const std::filesystem::path& file, const std::optional<std::string>& content) {
  std::error_code error;
  if (!content) {
    std::filesystem::remove(file, error);
    return;
  }
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << *content;
}

// The text before the first zero byte (C strings end there).
inline std::string UpToZero(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace qvn_fuzz

#endif
