// SPDX-License-Identifier: MIT
// The storage line of ten disks whose partition table is unchanged, beside its floor,
// PartitionTableFloor: one read of that table, which is all such a call reads of the disks.
// The storage line on fake roots with many block devices, beside its floor, StorageListFloor:
// listing the same sys/block directory alone (opendir and readdir, nothing opened in it). The
// call lists the directory once, reads one file of each entry that is no disk and a few of each
// disk, and each md array's members once: its time grows with the entries, a small multiple of
// the floor's. Args: entries under sys/block; a second argument > 0 makes that many of them
// members of one md array.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

namespace fs = std::filesystem;

std::string EntryName(int64_t index) {
  std::string name = "sd";
  for (int place = 3; place >= 0; --place) {
    int64_t digit = index;
    for (int i = 0; i < place; ++i) digit /= 26;
    name += static_cast<char>('a' + digit % 26);
  }
  return name;
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A root with `entries` folders under sys/block (none a disk of its own) and, with `members`,
// an md array whose members are partitions of the first of them.
fs::path MakeBlockRoot(int64_t entries, int64_t members) {
  const fs::path root =
      fs::temp_directory_path() / ("qvn-storage-bench-" + std::to_string(entries) + "-" +
                                   std::to_string(members) + "-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path block = root / "sys/block";
  for (int64_t i = 0; i < entries; ++i) {
    const std::string name = EntryName(i);
    fs::create_directories(block / name);
    if (i < members) WriteFile(block / name / (name + "1") / "partition", "1\n");
  }
  if (members > 0) {
    WriteFile(block / "md0/size", "2000000\n");
    for (int64_t i = 0; i < members; ++i)
      WriteFile(block / "md0/slaves" / (EntryName(i) + "1"), "");
  }
  return root;
}

void StorageListFloor(benchmark::State& state) {
  const fs::path root = MakeBlockRoot(state.range(0), 0);
  const std::string block = (root / "sys/block").string();
  for (auto _ : state) {
    DIR* directory = ::opendir(block.c_str());
    int64_t names = 0;
    while (const dirent* entry = ::readdir(directory)) names += entry->d_name[0] != '.';
    ::closedir(directory);
    benchmark::DoNotOptimize(names);
  }
  fs::remove_all(root);
}
BENCHMARK(StorageListFloor)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The storage line of the host below `root`, asked again and again; the root is removed after.
void TimeStorageLine(benchmark::State& state, const fs::path& root) {
  QoSetupUseHostMachine(root.c_str());
  QoSetupSetPreferredLanguages("en");
  for (auto _ : state) {
    QoStringRef text = QVN_CopyStorageDescription();
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
  fs::remove_all(root);
}

void StorageOfManyEntries(benchmark::State& state) {
  TimeStorageLine(state, MakeBlockRoot(state.range(0), state.range(1)));
}
BENCHMARK(StorageOfManyEntries)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMillisecond);

// A root with ten SATA disks and the kernel's partition table naming them.
fs::path MakeTenDiskRoot() {
  const fs::path root =
      fs::temp_directory_path() / ("qvn-storage-bench-ten-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::string partitions = "major minor  #blocks  name\n\n";
  for (int i = 0; i < 10; ++i) {
    const std::string name = std::string("sd") + static_cast<char>('a' + i);
    const fs::path folder = root / "sys/block" / name;
    WriteFile(folder / "size", std::to_string(1953525168 + i * 2048) + "\n");
    WriteFile(folder / "removable", "0\n");
    WriteFile(folder / "queue/rotational", i % 2 == 0 ? "0\n" : "1\n");
    WriteFile(folder / "device/model", "Halvern Disk " + std::to_string(i) + "\n");
    partitions +=
        "   8 " + std::to_string(16 * i) + " " + std::to_string(976762584 + i) + " " + name + "\n";
  }
  WriteFile(root / "proc/partitions", partitions);
  return root;
}

void PartitionTableFloor(benchmark::State& state) {
  const fs::path root = MakeTenDiskRoot();
  const std::string table = (root / "proc/partitions").string();
  char buffer[4096];
  for (auto _ : state) {
    const int file = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(::read(file, buffer, sizeof(buffer)));
    ::close(file);
  }
  fs::remove_all(root);
}
BENCHMARK(PartitionTableFloor)->Unit(benchmark::kMicrosecond);

void StorageOfTenDisks(benchmark::State& state) { TimeStorageLine(state, MakeTenDiskRoot()); }
BENCHMARK(StorageOfTenDisks)->Unit(benchmark::kMicrosecond);

}  // namespace
