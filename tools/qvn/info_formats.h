// SPDX-License-Identifier: MIT
// The forms `qvn info` writes its facts in, each from the rows of InfoFacts().
#ifndef QVN_TOOL_INFO_FORMATS_H
#define QVN_TOOL_INFO_FORMATS_H

#include <string>
#include <vector>

#include "machine_facts.h"

namespace qvn_tool {

// One labelled line a fact, labels in the chosen language and aligned to the widest; a fact root
// could show is marked " *", and a footnote line under the summary says so once.
std::string InfoAsText(const std::vector<AskedFact>& facts);

// One JSON object on one line: "schema" first, then each display text beside its raw value.
std::string InfoAsJson(const std::vector<AskedFact>& facts);

// Metrics in the Prometheus text format, for node_exporter's textfile collector.
std::string InfoAsPrometheus(const std::vector<AskedFact>& facts);

}  // namespace qvn_tool

#endif
