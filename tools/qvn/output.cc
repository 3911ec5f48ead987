// SPDX-License-Identifier: MIT
#include "output.h"

#include <cerrno>
#include <cstdio>

namespace qvn_tool {

namespace {
// Only the main thread prints; `call`'s workers never do.
int first_write_error = 0;

void Remember(int error) {
  if (first_write_error == 0) first_write_error = error != 0 ? error : EIO;
}
}  // namespace

void Print(std::string_view text) {
  if (text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Remember(errno);
}

int FinishOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0) Remember(errno);
  // The library's own writes to standard output (during `call`) leave only the stream's flag.
  if (std::ferror(stdout)) Remember(EIO);
  errno = 0;
  if (std::fclose(stdout) != 0) Remember(errno);
  return first_write_error;
}

}  // namespace qvn_tool
