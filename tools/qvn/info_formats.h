// SPDX-License-Identifier: MIT
// The forms `qvn info` writes its facts in, each from the rows of InfoFacts().
#ifndef QVN_TOOL_INFO_FORMATS_H
#define QVN_TOOL_INFO_FORMATS_H

#include <string>
#include <vector>

#include "machine_facts.h"

namespace qvn_tool {

// One labelled line a fact, labels in the chosen language and aligned to the widest; a fact root
// could show is marked " *", and a footnote line under the summary says so once. With
// `explain`, under each line, indented, where its value came from and why each source tried
// before gave nothing, in the chosen language.
std::string InfoAsText(const std::vector<AskedFact>& facts, bool explain = false);

// One JSON object on one line: "schema" first, then each display text beside its raw value,
// then "sources" (each fact's origin) and "uuid_source".
std::string InfoAsJson(const AskedMachine& machine);

// Metrics in the Prometheus text format, for node_exporter's textfile collector.
std::string InfoAsPrometheus(const AskedMachine& machine);

}  // namespace qvn_tool

#endif
