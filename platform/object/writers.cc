// SPDX-License-Identifier: MIT
// The writers through which a library's lines leave the process: the system log (error level
// and error priority), standard output and standard error. A writer hook set up for tests
// takes every line instead; it is published whole (function and context in one immutable
// pair), so writers take no lock.
#include <syslog.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "object/object.h"
#include "qo/call_section.hpp"
#include "qo/guarded.hpp"
#include "qo/published.hpp"
#include "qo/runtime.h"
#include "qo/setup_object.h"
#include "qo/string.h"

namespace {

struct Hook {
  QoWriterHook function;
  void* context;
};

// A replaced hook's pair is freed once no writer can still be reading it: writers read it
// inside a call section.
qo::Published<Hook> writer_hook;
std::atomic<bool> error_log_enabled{true};

// True when the hook took the line.
bool ToHook(QoWriter writer, const char* text) {
  qo::EntrySection section;  // nested in the library's own calls: a look at the depth
  const Hook* hook = writer_hook.Get();
  if (hook == nullptr) return false;
  hook->function(writer, text, hook->context);
  return true;
}

// The log keeps the calling program's own identity and facility: a library has no business
// renaming the process's log lines, and every line says where it comes from.
void ToSystemLog(const char* text) {
  qo::ForeignLockSection log;  // the C library's log lock, which a child does not get back
  syslog(LOG_ERR, "%s", text);
}

// The text and the line end written together, so lines of two threads never interleave.
void WriteLine(FILE* stream, const char* text) {
  flockfile(stream);
  std::fputs(text, stream);
  std::fputc('\n', stream);
  funlockfile(stream);
  std::fflush(stream);
}

}  // namespace

void QoSetupSetWriterHook(QoWriterHook hook, void* context) {
  qo::GuardedVoid([&] {
    writer_hook.Publish(hook != nullptr ? std::make_unique<const Hook>(Hook{hook, context})
                                        : nullptr);
  });
}

void QoSetupSetErrorLogEnabled(bool enabled) {
  error_log_enabled.store(enabled, std::memory_order_relaxed);
}

void QoLogErrorLine(const char* text) {
  if (text == nullptr || !error_log_enabled.load(std::memory_order_relaxed)) return;
  if (!ToHook(kQoWriterErrorLog, text)) ToSystemLog(text);
}

void QoSystemLogLine(const char* text) {
  if (text == nullptr) return;
  if (!ToHook(kQoWriterSystemLog, text)) ToSystemLog(text);
}

void QoStdoutText(const char* text) {
  if (text == nullptr || ToHook(kQoWriterStdoutText, text)) return;
  std::fwrite(text, 1, std::char_traits<char>::length(text), stdout);
  std::fflush(stdout);
}

void QoStdoutLine(const char* text) {
  if (text == nullptr || ToHook(kQoWriterStdoutLine, text)) return;
  WriteLine(stdout, text);
}

void QoStderrDescription(QoTypeRef object) {
  qo::GuardedVoid([&] {
    std::string description = object != nullptr ? object->Describe() : "(null)";
    if (ToHook(kQoWriterStderrDescription, description.c_str())) return;
    WriteLine(stderr, description.c_str());
  });
}
