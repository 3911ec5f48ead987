// SPDX-License-Identifier: MIT
// The machine behind the registry, kernel-variable, host-information, device-facts and
// host-UUID calls. Two kinds answer them: a machine profile (profile/) and the Linux computer
// the process runs on (host_linux/). The C functions of qo/machine.h ask the machine in use,
// published whole by machine_registry.cc.
#ifndef QO_MACHINE_MACHINE_H
#define QO_MACHINE_MACHINE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/text.h"
#include "qo/base.h"
#include "qo/sources_record.hpp"

namespace qo::machine {

using Bytes = std::vector<uint8_t>;

// A 64-bit integer that is either unsigned (non-negative) or signed and negative, so that the
// whole range from INT64_MIN to UINT64_MAX is representable.
struct Integer {
  uint64_t bits = 0;
  bool negative = false;

  static Integer Unsigned(uint64_t value) { return {value, false}; }
  static Integer Signed(int64_t value) { return {static_cast<uint64_t>(value), value < 0}; }
  int64_t AsSigned() const { return static_cast<int64_t>(bits); }
  bool operator==(const Integer&) const = default;
};

// A read that fails with this error number.
struct ErrorNumber {
  int number = 0;
  bool operator==(const ErrorNumber&) const = default;
};

using KernelValue = std::variant<Integer, std::string, Bytes, ErrorNumber>;
using PropertyValue = std::variant<std::string, Integer, bool, Bytes>;
using Properties = std::vector<std::pair<std::string, PropertyValue>>;
using UUIDBytes = common::UUIDBytes;
using CPUCount = std::variant<int32_t, ErrorNumber>;
using HostUUID = std::variant<UUIDBytes, ErrorNumber>;
using qo::MachineSources;

// Every method is const and may be called from any number of threads at once.
class Machine {
 public:
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  virtual ~Machine() = default;

  // Registry. Paths are plane-qualified ("IODeviceTree:/cpus").
  virtual bool EntryExists(const std::string& path) const = 0;
  virtual std::optional<PropertyValue> Property(const std::string& path,
                                                const std::string& key) const = 0;
  // Every property in the entry's order; nullopt when the entry does not exist.
  virtual std::optional<Properties> AllProperties(const std::string& path) const = 0;
  // The full paths of the entries directly below `path`, in registry order.
  virtual std::vector<std::string> Children(const std::string& path) const = 0;
  // `key` on the entry, then on its descendants in `plane`, depth first in registry order.
  virtual std::optional<PropertyValue> Search(const std::string& path, std::string_view plane,
                                              const std::string& key) const;

  // The same answers as owned objects (the caller releases them), for the registry calls. By
  // default made afresh from the values above; a machine whose values never change keeps
  // objects of its own and lends those (object::LentObjects): valid inside the call only.
  virtual QoTypeRef CopyPropertyObject(std::string_view path, std::string_view key) const;
  virtual QoTypeRef SearchPropertyObject(std::string_view path, std::string_view plane,
                                         std::string_view key) const;
  virtual QoDictionaryRef CopyPropertiesObject(std::string_view path) const;

  // Kernel variable by key: a dotted name ("hw.packages") or numeric levels ("6.24").
  // ErrorNumber{ENOENT} when the machine has no such variable.
  virtual KernelValue Kernel(std::string_view key) const = 0;
  // The variable written into a caller's buffer as the kernel-variable calls write it
  // (WriteKernelValue): 0 or an error number. By default from Kernel(); a machine that keeps
  // its values writes them without copying one.
  virtual int WriteKernel(std::string_view key, void* buffer, size_t* length) const;
  virtual CPUCount HostPhysicalCPUs() const = 0;
  virtual std::optional<std::string> DeviceFact(const std::string& key) const = 0;
  virtual HostUUID HostUUIDValue() const = 0;

  // The machine's facts as machine-profile JSON text; loading it gives the same answers.
  virtual std::string DescribeAsProfile() const = 0;
  // Where each fact came from and why the sources tried before gave nothing (fact_record.h);
  // made once for the machine and kept.
  virtual const MachineSources& Sources() const = 0;
  // The same as its JSON text.
  std::string DescribeSources() const { return MachineSourcesJson(Sources()); }
  // Whether the machine is the computer the process runs on, read at "/" with its own firmware
  // tables.
  virtual bool IsThisComputer() const { return false; }
};

// A kernel variable's value into `buffer` of *length bytes (nullptr asks for the length):
// integers in the buffer's width, texts with their terminating zero; 0 or an error number.
int WriteKernelValue(const KernelValue& value, void* buffer, size_t* length);

// The plane of a plane-qualified path ("IODeviceTree" for "IODeviceTree:/cpus"); empty when
// the path has none.
std::string_view PlaneOf(std::string_view path);

}  // namespace qo::machine

#endif
