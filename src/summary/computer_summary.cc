// SPDX-License-Identifier: MIT
// The whole computer in one call: the summary of the machine in use, asked once and written in
// the form the caller names.
#include <cstring>

#include "frame/export.h"
#include "quorvane.h"
#include "summary/summary_forms.h"

namespace {

enum class Form { kText, kExplain, kJson, kPrometheus };

// The names match exactly, case included; a null or unknown name gives nullopt, which the caller
// turns into a null result.
std::optional<Form> FormNamed(const char* name) {
  if (name == nullptr) return std::nullopt;
  if (std::strcmp(name, "text") == 0) return Form::kText;
  if (std::strcmp(name, "explain") == 0) return Form::kExplain;
  if (std::strcmp(name, "json") == 0) return Form::kJson;
  if (std::strcmp(name, "prometheus") == 0) return Form::kPrometheus;
  return std::nullopt;
}

std::string Written(Form form, const qvn::summary::AskedMachine& machine) {
  using namespace qvn::summary;
  switch (form) {
    case Form::kText: return SummaryAsText(machine, false);
    case Form::kExplain: return SummaryAsText(machine, true);
    case Form::kJson: return SummaryAsJson(machine);
    case Form::kPrometheus: return SummaryAsPrometheus(machine);
  }
  // Reached only by a value outside the enumerators, as each of them returns above; a new form
  // needs its case there and its name in FormNamed.
  return {};
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyComputerSummary(const char* form) {
  const std::optional<Form> chosen = FormNamed(form);
  // Checked before the machine is asked, so an unknown form reads nothing.
  if (!chosen) return nullptr;
  return qvn::frame::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    // The machine is asked once for each call, and the text is a local that must live until the
    // string is created from its bytes and length.
    const std::string text = Written(*chosen, qvn::summary::AskMachine());
    return QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                   kQoStringEncodingUTF8);
  });
}
