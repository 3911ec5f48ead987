// SPDX-License-Identifier: MIT
// The forms the computer's summary is written in, each from the entries of the catalogue.
#ifndef QVN_SUMMARY_SUMMARY_FORMS_H
#define QVN_SUMMARY_SUMMARY_FORMS_H

#include <string>

#include "summary/catalogue.h"

namespace qvn::summary {

// One labelled line a fact, labels in the chosen language and aligned to the widest, control
// characters of the values escaped; a fact root could show is marked " *", and a footnote line
// under the summary says so once. With `explain`, under each line, indented, where its value
// came from and why each source tried before gave nothing, in the chosen language.
std::string SummaryAsText(const AskedMachine& machine, bool explain);

// One JSON object on one line: "schema" first, then each display text beside its raw value,
// then "sources" (each fact's origin) and "uuid_source".
std::string SummaryAsJson(const AskedMachine& machine);

// Metrics in the Prometheus text format, for node_exporter's textfile collector.
std::string SummaryAsPrometheus(const AskedMachine& machine);

}  // namespace qvn::summary

#endif
