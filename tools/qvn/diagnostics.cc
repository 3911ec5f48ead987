// SPDX-License-Identifier: MIT
#include "diagnostics.h"

#include <syslog.h>

#include <cstdio>

namespace qvn_tool {

namespace {

// The library's notes that restate a fact the summary already shows as unknown, by their
// fixed start.
constexpr std::string_view kRestatingNotes[] = {
    "Unable to determine UUID for host.",
};

bool IsLogLine(QoWriter writer) {
  return writer == kQoWriterErrorLog || writer == kQoWriterSystemLog;
}

}  // namespace

bool AddsToSummary(QoWriter writer, std::string_view line) {
  // The system log's lines trace the debug override the machine sets (its value shows in the
  // summary), the object descriptions dump a raw value.
  if (writer == kQoWriterSystemLog || writer == kQoWriterStderrDescription) return false;
  for (std::string_view note : kRestatingNotes) {
    if (line.starts_with(note)) return false;
  }
  return true;
}

LibraryDiagnostics::LibraryDiagnostics(bool verbose) : verbose_(verbose) {
  QoSetupSetWriterHook(&LibraryDiagnostics::Take, this);
}

LibraryDiagnostics::~LibraryDiagnostics() { QoSetupSetWriterHook(nullptr, nullptr); }

bool LibraryDiagnostics::Shows(QoWriter writer, const char* text) {
  if (verbose_) return true;
  if (!AddsToSummary(writer, text)) return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  return shown_.emplace(text).second;
}

void LibraryDiagnostics::Take(QoWriter writer, const char* text, void* context) {
  if (IsLogLine(writer)) syslog(LOG_ERR, "%s", text);
  if (!static_cast<LibraryDiagnostics*>(context)->Shows(writer, text)) return;
  // One write a line, so lines of two threads never interleave.
  flockfile(stderr);
  std::fputs("qvn: ", stderr);
  std::fputs(text, stderr);
  std::fputc('\n', stderr);
  funlockfile(stderr);
}

}  // namespace qvn_tool
