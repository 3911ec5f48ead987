// SPDX-License-Identifier: MIT
// The storage line: each fixed disk's capacity as the disk-size text and its kind, solid-state
// disks first, joined by "+" ("1 TB SSD + 2 TB HDD", "274.88 GB Virtual Disk"). NULL when the
// machine states no disk.
#include <algorithm>
#include <string_view>

#include "computer/computer_entries.h"
#include "computer/list_join.h"
#include "frame/export.h"
#include "frame/list_properties.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::computer;

namespace {

// Turns two parallel registry lists, disk sizes and disk kinds, into one line. A size is paired
// with the kind at its own index and written as text, solid-state disks are moved to the front,
// and JoinWith makes the line. The sizes decide how many disks there can be; a missing or unknown
// kind only leaves the kind out.
struct DiskText {
  StringRef text;
  bool solid_state = false;
};

// The texts a call puts beside the sizes, each looked up in the table the first time a disk
// needs it: ten disks of one kind cost one lookup of their kind and one of the format.
class KindTexts {
 public:
  // The line of a disk of `size` and the stated `kind`; the size alone for a kind the
  // library does not know.
  StringRef Line(StringRef size, std::string_view kind) {
    for (Kind& known : kinds_) {
      if (kind != known.word) continue;
      if (!known.shown) known.shown = CopyText(known.key, known.fallback);
      if (!format_) format_ = CopyText(QVN_STR("DiskSizeAndKind"), QVN_STR("%1$@ %2$@"));
      StringRef line = CreateStringWithFormat(format_.get(), size, known.shown);
      return line ? std::move(line) : std::move(size);
    }
    return size;
  }

 private:
  struct Kind {
    std::string_view word;  // as the registry states it
    QoStringRef key;        // of its text in the library's table
    QoStringRef fallback;   // the text where the table has none
    StringRef shown;        // the text, once a disk of the kind asked for it
  };
  // The kinds of disk a machine states: solid-state, rotating, and a hypervisor's disks, which
  // are neither.
  Kind kinds_[3] = {
      {"SSD", QVN_STR("SSD"), QVN_STR("SSD"), {}},
      {"HDD", QVN_STR("HDD"), QVN_STR("HDD"), {}},
      {"virtual", QVN_STR("VirtualDisk"), QVN_STR("Virtual Disk"), {}},
  };
  StringRef format_;
};

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyStorageDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const Ref<QoDictionaryRef> properties = RegistryCopyProperties(kStorageEntryPath);
    std::vector<uint64_t> sizes = ReadBigEndianList(properties.get(), QVN_STR("disk-sizes"), 8);
    const std::vector<std::string_view> kinds =
        ReadNameList(properties.get(), QVN_STR("disk-kinds"));
    std::vector<DiskText> disks;
    KindTexts kind_texts;
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (sizes[i] == 0) continue;
      StringRef text = Adopt(QVN_CopyDiskSizeDescription(sizes[i]));
      if (!text) continue;
      const bool has_kind = i < kinds.size();
      if (has_kind) text = kind_texts.Line(std::move(text), kinds[i]);
      disks.push_back({std::move(text), has_kind && kinds[i] == "SSD"});
    }
    std::stable_partition(disks.begin(), disks.end(),
                          [](const DiskText& disk) { return disk.solid_state; });
    std::vector<StringRef> texts;
    for (DiskText& disk : disks) texts.push_back(std::move(disk.text));
    StringRef joiner = CopyText(QVN_STR("StorageJoin"), QVN_STR("%1$@ + %2$@"));
    return JoinWith(texts, joiner.get()).release();
  });
}
