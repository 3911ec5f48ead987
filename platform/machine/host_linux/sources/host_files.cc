// SPDX-License-Identifier: MIT
#include "machine/host_linux/sources/host_files.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <utility>

#include "common/file.h"
#include "common/text.h"
#include "machine/host_linux/sources/read_memo.h"
#include "machine/host_linux/sources/smbios.h"

namespace qo::machine {

namespace {

// Turns each read below a root into a question (a letter, a file kind and a path) that the
// thread's open memo answers if it has met it before, and the file tree otherwise. HostFiles and
// PinnedFiles go through the same helpers, so one can be answered by what the other read when
// their trees report the same root. The firmware set works apart from this: the first call to any
// of its accessors fills all its texts and error numbers in one pass, and later calls only look
// them up.
std::atomic<uint64_t> unlisted_firmware_reads{0};

// The answer of `read` for the question, read once for this thread's reading where one is open
// (qo::ReadsOnce), else afresh.
template <class Read>
RememberedRead Asked(const common::FileTree& tree, char question, QoFileKind kind,
                     std::string_view path, Read read) {
  ReadMemo* memo = ReadMemo::Current();
  if (memo == nullptr) return read();
  // Remembered may hand back its single slot for answers past the bound, which the next question
  // overwrites, so the answer is copied out by value here.
  return memo->Remembered(ReadMemo::Key(tree.root(), question, kind, path), read);
}

// The same for a question answered by one field of the remembered read, which `read` gives.
template <auto kField, class Read>
auto AskedField(const common::FileTree& tree, char question, QoFileKind kind, std::string_view path,
                Read read) {
  // Only the one field is filled and the others keep their defaults, so a question letter must
  // stay tied to one field: asking 'e' for names would find a remembered empty list.
  RememberedRead answer = Asked(tree, question, kind, path, [&] {
    RememberedRead made;
    made.*kField = read();
    return made;
  });
  return std::move(answer.*kField);
}

std::optional<std::string> ReadText(const common::FileTree& tree, std::string_view relative,
                                    QoFileKind kind, int* error) {
  // The error number is remembered with the text, so a repeated question about an unreadable file
  // gives the same reason as the first.
  const RememberedRead answer = Asked(tree, 'r', kind, relative, [&] {
    RememberedRead read;
    read.text = common::ReadFile(tree, relative, kind, &read.error);
    return read;
  });
  // On success the caller's variable is left untouched, which lets callers preset it.
  if (!answer.text && answer.error != 0 && error != nullptr) *error = answer.error;
  return answer.text;
}

bool NameExists(const common::FileTree& tree, std::string_view relative) {
  // The existence check takes no kind; the one given here only completes the key, and 'e' keeps it
  // apart from a read of the same path.
  return AskedField<&RememberedRead::exists>(tree, 'e', kQoFileSysfsValue, relative,
                                             [&] { return common::Exists(tree, relative); });
}

std::vector<std::string> Listing(const common::FileTree& tree, std::string_view relative) {
  return AskedField<&RememberedRead::names>(tree, 'l', kQoFileSysfsValue, relative,
                                            [&] { return common::ListDirectory(tree, relative); });
}

}  // namespace

// Nothing is read here. The firmware list is held as a span, not copied, so its array must outlive
// this object.
HostFiles::HostFiles(std::string root, std::span<const FirmwareFile> firmware,
                     std::optional<std::string> smbios_table)
    : tree_(std::move(root)), firmware_(firmware), given_table_(std::move(smbios_table)) {}

std::optional<std::string> HostFiles::Read(std::string_view relative, QoFileKind kind,
                                           int* error) const {
  return ReadText(tree_, relative, kind, error);
}

std::optional<std::string> HostFiles::ReadPrefix(
    std::string_view relative, QoFileKind kind,
    const std::function<bool(std::string_view)>& enough) const {
  // A prefix depends on when it was enough: one read with a plain function is remembered for
  // that function (the path is followed by the function's address).
  using Enough = bool (*)(std::string_view);
  // target() finds only an exact function pointer. A lambda passed directly is stored as its own
  // type and gives nullptr here, even without captures.
  const Enough* plain = enough ? enough.target<Enough>() : nullptr;
  auto read = [&] { return common::ReadFilePrefix(tree_, relative, kind, enough); };
  // A callable that may carry state has no address to identify it by, so its read bypasses the
  // memo.
  if (enough && plain == nullptr) return read();
  std::string question(relative);
  question += '\0';
  // Without `enough` nothing follows the NUL, so the prefix read up to the cap has a key of its
  // own.
  question.append(reinterpret_cast<const char*>(plain), plain != nullptr ? sizeof(*plain) : 0);
  return AskedField<&RememberedRead::text>(tree_, 'p', kind, question, read);
}

bool HostFiles::Exists(std::string_view relative) const { return NameExists(tree_, relative); }

std::optional<uint64_t> HostFiles::ReadUnsigned(std::string_view relative) const {
  std::optional<std::string> text = Read(relative, kQoFileSysfsValue);
  if (!text) return std::nullopt;
  return ParseUnsigned(*text);
}

std::optional<std::string> HostFiles::ReadLink(std::string_view relative) const {
  return AskedField<&RememberedRead::text>(tree_, 'k', kQoFileSysfsValue, relative,
                                           [&] { return common::ReadLinkText(tree_, relative); });
}

std::vector<std::string> HostFiles::List(std::string_view relative) const {
  return Listing(tree_, relative);
}

void HostFiles::ReadFirmware() const {
  // A read that throws (or that a cancellation cuts short) leaves the flag unset, so the next
  // call reads again; the platform's once-only fill is also taken over in a forked child.
  auto fill = [](void* context) {
    const HostFiles* self = static_cast<const HostFiles*>(context);
    self->FillFirmware();
  };
  // The cast only fits the callback's void pointer: fill turns it back to const, and the members
  // it sets are mutable.
  QoOnce(&firmware_read_, fill, const_cast<HostFiles*>(this));
}

void HostFiles::FillFirmware() const {
  {
    int table_error = 0;
    std::optional<std::string> table =
        given_table_ ? given_table_
                     : Read("sys/firmware/dmi/tables/DMI", kQoFileSmbiosTable, &table_error);
    // A table given from elsewhere brings its own identity: the kernel's DMI files describe
    // this computer, not the one the table was taken from.
    std::optional<std::map<std::string, std::string, std::less<>>> given_identity;
    if (given_table_) given_identity = DmiTextsOfTable(*given_table_, firmware_);
    constexpr std::string_view kDmiFolder = "sys/class/dmi/id/";
    // Without the folder (a virtual machine without firmware tables, a device-tree board)
    // none of its files is there to try.
    const bool dmi_folder = Exists(kDmiFolder.substr(0, kDmiFolder.size() - 1));
    std::map<std::string, std::optional<std::string>, std::less<>> texts;
    std::map<std::string, int, std::less<>> errors;
    for (const FirmwareFile& firmware : firmware_) {
      std::string_view file = firmware.path;
      std::optional<std::string> text;
      // Stands when no read is tried below: the given table lacks the field, or the DMI folder is
      // missing.
      int error = ENOENT;
      const bool in_dmi_folder = file.substr(0, kDmiFolder.size()) == kDmiFolder;
      if (given_identity && in_dmi_folder) {
        // The table's texts are keyed by bare name, so "sys/class/dmi/id/product_name" is looked
        // up as "product_name".
        auto found = given_identity->find(file.substr(kDmiFolder.size()));
        if (found != given_identity->end()) text = found->second;
      } else if (dmi_folder || !in_dmi_folder) {
        text = Read(file, kQoFileSysfsValue, &error);
      }
      errors.emplace(std::string(file), text ? 0 : error);
      texts.emplace(std::string(file), std::move(text));
    }
    int udev_error = 0;
    std::optional<std::string> udev_record =
        Read("run/udev/data/+dmi:id", kQoFileSystemTable, &udev_error);
    // Members are set only after the last read, so a read that throws leaves them as they were for
    // the next attempt.
    smbios_table_ = std::move(table);
    // A failure that brought no number becomes ENOENT, since 0 means the record was read. This
    // must be worked out before the record is moved away.
    udev_dmi_error_ = udev_record ? 0 : (udev_error != 0 ? udev_error : ENOENT);
    udev_dmi_record_ = std::move(udev_record);
    smbios_error_ = smbios_table_ ? 0 : (table_error != 0 ? table_error : ENOENT);
    firmware_texts_ = std::move(texts);
    firmware_errors_ = std::move(errors);
  }
}

const std::optional<std::string>& HostFiles::SmbiosTable() const {
  ReadFirmware();
  return smbios_table_;
}

std::optional<std::string> HostFiles::FirmwareText(std::string_view relative) const {
  ReadFirmware();
  auto found = firmware_texts_.find(relative);
  // A listed file that could not be read also ends here, as nullopt, and is not counted.
  if (found != firmware_texts_.end()) return found->second;
  unlisted_firmware_reads.fetch_add(1, std::memory_order_relaxed);
  return std::nullopt;
}

int HostFiles::SmbiosTableError() const {
  ReadFirmware();
  return smbios_error_;
}

const std::optional<std::string>& HostFiles::UdevDmiRecord() const {
  ReadFirmware();
  return udev_dmi_record_;
}

int HostFiles::UdevDmiRecordError() const {
  ReadFirmware();
  return udev_dmi_error_;
}

int HostFiles::FirmwareError(std::string_view relative) const {
  ReadFirmware();
  auto found = firmware_errors_.find(relative);
  // An unlisted file gives ENOENT too, but does not raise the count.
  return found != firmware_errors_.end() ? found->second : ENOENT;
}

uint64_t HostFiles::UnlistedFirmwareReads() {
  return unlisted_firmware_reads.load(std::memory_order_relaxed);
}

std::optional<std::string> PinnedFiles::Read(std::string_view relative, QoFileKind kind) const {
  return ReadText(tree_, relative, kind, nullptr);
}

std::optional<uint64_t> PinnedFiles::ReadUnsigned(std::string_view relative) const {
  std::optional<std::string> text = Read(relative, kQoFileSysfsValue);
  return text ? ParseUnsigned(*text) : std::nullopt;
}

bool PinnedFiles::Exists(std::string_view relative) const { return NameExists(tree_, relative); }

std::vector<std::string> PinnedFiles::List(std::string_view relative) const {
  return Listing(tree_, relative);
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
  text = common::Trim(text);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "0-3" stops at the dash and gives nullopt, as do "-1" and a
  // number past 64 bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace qo::machine
