// SPDX-License-Identifier: MIT
// The storage line: each fixed disk's capacity as the disk-size text and its kind, solid-state
// disks first, joined by "+" ("1 TB SSD + 2 TB HDD", "274.88 GB Virtual Disk"). NULL when the
// machine states no disk.
#include <algorithm>

#include "computer/computer_entries.h"
#include "computer/list_join.h"
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::computer;

namespace {

struct DiskText {
  StringRef text;
  bool solid_state = false;
};

struct KindText {
  QoStringRef word;  // as the registry states it
  QoStringRef key;   // of its text in the library's table
  QoStringRef text;  // the text where the table has none
};

StringRef CopyDiskText(uint64_t bytes, const StringRef* kind) {
  StringRef size = Adopt(QVN_CopyDiskSizeDescription(bytes));
  if (!size || kind == nullptr) return size;
  // The kinds of disk a machine states: solid-state, rotating, and a hypervisor's disks, which
  // are neither.
  const KindText kinds[] = {
      {QVN_STR("SSD"), QVN_STR("SSD"), QVN_STR("SSD")},
      {QVN_STR("HDD"), QVN_STR("HDD"), QVN_STR("HDD")},
      {QVN_STR("virtual"), QVN_STR("VirtualDisk"), QVN_STR("Virtual Disk")},
  };
  for (const KindText& known : kinds) {
    if (!QoStringEqual(kind->get(), known.word)) continue;
    StringRef kind_text = CopyText(known.key, known.text);
    StringRef format = CopyText(QVN_STR("DiskSizeAndKind"), QVN_STR("%1$@ %2$@"));
    StringRef text = CreateStringWithFormat(format.get(), size, kind_text);
    return text ? std::move(text) : std::move(size);
  }
  return size;
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyStorageDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const Ref<QoDictionaryRef> properties = RegistryCopyProperties(kStorageEntryPath);
    std::vector<uint64_t> sizes = ReadBigEndianList(properties.get(), QVN_STR("disk-sizes"), 8);
    std::vector<StringRef> kinds = CopyNameList(properties.get(), QVN_STR("disk-kinds"));
    std::vector<DiskText> disks;
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (sizes[i] == 0) continue;
      const StringRef* kind = i < kinds.size() ? &kinds[i] : nullptr;
      StringRef text = CopyDiskText(sizes[i], kind);
      if (!text) continue;
      disks.push_back(
          {std::move(text), kind != nullptr && QoStringEqual(kind->get(), QVN_STR("SSD"))});
    }
    std::stable_partition(disks.begin(), disks.end(),
                          [](const DiskText& disk) { return disk.solid_state; });
    std::vector<StringRef> texts;
    for (DiskText& disk : disks) texts.push_back(std::move(disk.text));
    StringRef joiner = CopyText(QVN_STR("StorageJoin"), QVN_STR("%1$@ + %2$@"));
    return JoinWith(texts, joiner.get()).release();
  });
}
