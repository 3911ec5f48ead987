// SPDX-License-Identifier: MIT
// The graphics line: every display controller's name, discrete ones first, then the integrated
// ones, then the board's own (a management controller's VGA, "onboard"), joined as the
// language joins a list ("Halvern HX 40 and Tivworks Tivra 620"). A controller no database
// names is written by its ids ("1f4a:3e92"). NULL when the machine states no controller.
#include <algorithm>
#include <cstdio>

#include "computer/computer_entries.h"
#include "computer/list_join.h"
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::computer;

namespace {

struct Controller {
  StringRef name;
  int rank = 1;  // 0 discrete, 1 integrated (and any other kind), 2 onboard
};

int RankOf(const StringRef* kind) {
  if (kind == nullptr) return GraphicsPlace("");
  return GraphicsPlace(
      std::string_view(QoStringGetUTF8(kind->get()), QoStringGetUTF8Length(kind->get())));
}

StringRef CopyIdsName(uint64_t ids) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", static_cast<unsigned>(ids >> 16),
                static_cast<unsigned>(ids & 0xffff));
  return Adopt(QoStringCreateWithCString(text, kQoStringEncodingUTF8));
}

std::vector<Controller> ReadControllers(QoDictionaryRef properties) {
  std::vector<StringRef> names = CopyNameList(properties, QVN_STR("gpu-names"));
  std::vector<StringRef> kinds = CopyNameList(properties, QVN_STR("gpu-kinds"));
  std::vector<uint64_t> ids = ReadBigEndianList(properties, QVN_STR("gpu-ids"), 4);
  const size_t count = std::max(names.size(), ids.size());
  std::vector<Controller> controllers;
  for (size_t i = 0; i < count; ++i) {
    Controller controller;
    if (i < names.size() && QoStringGetLength(names[i].get()) != 0) {
      controller.name = std::move(names[i]);
    } else if (i < ids.size() && ids[i] != 0) {
      controller.name = CopyIdsName(ids[i]);
    }
    if (!controller.name) continue;
    controller.rank = RankOf(i < kinds.size() ? &kinds[i] : nullptr);
    controllers.push_back(std::move(controller));
  }
  std::stable_sort(controllers.begin(), controllers.end(),
                   [](const Controller& a, const Controller& b) { return a.rank < b.rank; });
  return controllers;
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyGraphicsDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const Ref<QoDictionaryRef> properties = RegistryCopyProperties(kGraphicsEntryPath);
    std::vector<StringRef> names;
    for (Controller& controller : ReadControllers(properties.get())) {
      names.push_back(std::move(controller.name));
    }
    return JoinAsList(names).release();
  });
}
