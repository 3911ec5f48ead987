// SPDX-License-Identifier: MIT
// What the library writes while qvn tells what the machine is (`qvn info`, `qvn dump-profile`):
// qvn's output stays its own, and each line of the library's reaches the user as qvn's own
// diagnostic, "qvn: ..." on standard error, where it adds something to what qvn shows.
// `qvn call` shows the library's lines exactly as the library writes them and takes none of this.
#ifndef QVN_TOOL_DIAGNOSTICS_H
#define QVN_TOOL_DIAGNOSTICS_H

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "qo/qo.h"

namespace qvn_tool {

// Whether the library's `line`, written through `writer`, adds something to qvn's summary. A
// note that restates a fact the summary shows as unknown (the UUID it could not read: the
// Hardware UUID line and --explain say so) does not, nor a trace of the debug override in effect
// or a dump of a raw value; a line about malformed machine data or an internal failure does.
bool AddsToSummary(QoWriter writer, std::string_view line);

// While alive, every line the library writes goes through qvn: shown as "qvn: LINE" on standard
// error where it adds something and was not shown before in this run, or always when `verbose`
// (-v); log lines go to the system log as well, where the library sends them.
class LibraryDiagnostics {
 public:
  explicit LibraryDiagnostics(bool verbose);
  ~LibraryDiagnostics();
  LibraryDiagnostics(const LibraryDiagnostics&) = delete;
  LibraryDiagnostics& operator=(const LibraryDiagnostics&) = delete;

 private:
  static void Take(QoWriter writer, const char* text, void* context);
  // Whether `text` is to be shown now.
  bool Shows(QoWriter writer, const char* text);

  const bool verbose_;
  std::mutex mutex_;
  std::set<std::string> shown_;  // the lines shown so far, each once
};

}  // namespace qvn_tool

#endif
