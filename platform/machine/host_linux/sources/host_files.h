// SPDX-License-Identifier: MIT
// Reading the files of a Linux system below a root directory ("/" for the real system, a
// mounted image, a fixture tree in tests). Below a root other than "/", every path, link and
// ".." is resolved inside it, as inside a chroot: the image's files, never the reader's. Every read
// reads afresh, except the firmware's own facts (the SMBIOS table, the DMI identity and udev's
// record made of them), which cannot change while the system runs: those are read once, on
// first use; and within a
// qo::ReadsOnce on the thread (the record of sources, a summary), where each file is read once.
// Nothing is printed.
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_HOST_FILES_H
#define QO_MACHINE_HOST_LINUX_SOURCES_HOST_FILES_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_tree.h"
#include "machine/host_linux/sources/firmware_file.h"
#include "qo/runtime.h"
#include "qo/setup_files.h"

namespace qo::machine {

class HostFiles {
 public:
  // `firmware` lists the identity files read together, once (FirmwareText); `smbios_table`,
  // when given, is the SMBIOS table to use instead of the one below the root (a table taken
  // from a dump file), and the DMI files among `firmware` are made from it.
  HostFiles(std::string root, std::span<const FirmwareFile> firmware,
            std::optional<std::string> smbios_table = std::nullopt);
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // Whether this is the real system's root ("/").
  bool IsRealSystem() const { return tree_.IsRealRoot(); }

  // The whole file, at most the cap of its kind; nullopt when it cannot be read (missing, no
  // permission, not a regular file, too long); `error` (if given) then gets the error number
  // (ENOENT, EACCES, EFBIG for a file past its cap).
  std::optional<std::string> Read(std::string_view relative, QoFileKind kind,
                                  int* error = nullptr) const;
  // At most the first bytes the cap of `kind` allows (for files that are long or slow to
  // produce in full, such as proc/cpuinfo); nullopt when it cannot be read.
  // With `enough`, reading stops once it holds for what was read so far.
  std::optional<std::string> ReadPrefix(
      std::string_view relative, QoFileKind kind,
      const std::function<bool(std::string_view)>& enough = nullptr) const;
  // Whether `relative` names anything, a dangling link included.
  bool Exists(std::string_view relative) const;
  // A one-value file as a decimal unsigned number.
  std::optional<uint64_t> ReadUnsigned(std::string_view relative) const;
  // The text of a link (not followed); nullopt when it is not one or cannot be read.
  std::optional<std::string> ReadLink(std::string_view relative) const;
  // Names in a directory (without "." and ".."), sorted; empty when unreadable.
  std::vector<std::string> List(std::string_view relative) const;

  // The SMBIOS table (sys/firmware/dmi/tables/DMI, root only, or the one given), read once.
  const std::optional<std::string>& SmbiosTable() const;
  // Why the table could not be read (the error number of its read); 0 when it was.
  int SmbiosTableError() const;
  // udev's record of the firmware's DMI data (run/udev/data/+dmi:id: the memory devices, which
  // udev writes from the SMBIOS table when the system starts), read once with the firmware;
  // nullopt when unreadable, UdevDmiRecordError() then telling why.
  const std::optional<std::string>& UdevDmiRecord() const;
  int UdevDmiRecordError() const;
  // A firmware identity file (sys/class/dmi/id/product_name, proc/device-tree/model), read
  // once with the others of its set; nullopt when unreadable. A file not in the set reads as
  // nullopt and is counted (UnlistedFirmwareReads): a reader that asks for a file no fact
  // lists is a fault the tests catch.
  std::optional<std::string> FirmwareText(std::string_view relative) const;
  // Why a firmware identity file of the set could not be read (ENOENT also where its folder
  // is missing, or a table given from elsewhere lacks the field); 0 when it was read.
  int FirmwareError(std::string_view relative) const;
  // How many FirmwareText calls in this process asked for a file not in their set.
  static uint64_t UnlistedFirmwareReads();

 private:
  friend class PinnedFiles;
  void ReadFirmware() const;
  void FillFirmware() const;

  common::FileTree tree_;
  std::span<const FirmwareFile> firmware_;
  std::optional<std::string> given_table_;
  // Filled once by ReadFirmware; never changed afterwards.
  mutable QoOnceFlag firmware_read_ = QO_ONCE_INIT;
  mutable std::optional<std::string> smbios_table_;
  mutable int smbios_error_ = 0;
  mutable std::optional<std::string> udev_dmi_record_;
  mutable int udev_dmi_error_ = 0;
  mutable std::map<std::string, std::optional<std::string>, std::less<>> firmware_texts_;
  mutable std::map<std::string, int, std::less<>> firmware_errors_;
};

// The same reads as HostFiles' with the root opened once while this lives: for a walk over
// thousands of entries (every block device), where reopening the root for each read would
// cost more than the read. Keep it for the walk only.
class PinnedFiles {
 public:
  explicit PinnedFiles(const HostFiles& files) : tree_(files.tree_.Pinned()) {}

  std::optional<std::string> Read(std::string_view relative, QoFileKind kind) const;
  std::optional<uint64_t> ReadUnsigned(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  std::vector<std::string> List(std::string_view relative) const;

 private:
  common::FileTree tree_;
};

// A decimal unsigned number making up all of `text` (after trimming).
std::optional<uint64_t> ParseUnsigned(std::string_view text);

}  // namespace qo::machine

#endif
