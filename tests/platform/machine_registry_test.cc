// SPDX-License-Identifier: MIT
// Registry entries from a profile: values by kind, implied ancestors, search order and the
// order of properties.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/machine_test_support.h"
#include "qo/call_section.hpp"

namespace {

using machine_test::DataHex;
using machine_test::LoadProfile;
using machine_test::StringText;

// Most tests load this profile of two planes, open entries by path and read their properties one
// at a time, by search or as a whole dictionary. Entry and Owned release what the calls return at
// the end of a scope, so the helpers can hand back a value after closing the entry it came from.
// The order of the members matters: cpu1 is listed before cpu0, and the search results depend on
// it. The last tests settle ownership: an open entry stays with the machine it was opened on, and
// values are shared, not copied.
constexpr const char* kRegistryProfile = R"({
  "registry": {
    "IOService:/": {
      "IOPlatformSerialNumber": "QX4HT7MK2PLV",
      "board-id": {"strings": ["Tiv-5C1E0B77D4A09F32"]},
      "small": 7,
      "wide": 17179869184,
      "negative": -3,
      "yes": true,
      "no": false
    },
    "IODeviceTree:/cpus/cpu1/core": {"cpu-type": {"hex": "0107"}, "depth": "deep"},
    "IODeviceTree:/cpus/cpu0": {"depth": "shallow"},
    "IODeviceTree:/cpus/cpu2": {"cpu-type": {"hex": "0106"}},
    "IODeviceTree:/cpus": {"cpu-count": 3},
    "IODeviceTree:/memory": {
      "reg": {"hex": "00000080 00000000"},
      "dimm-types": {"strings": ["DDR3", "DDR3"]},
      "dimm-speeds": {"strings": ["1600 MHz"]}
    },
    "IODeviceTree:/options": {}
  }
})";

// Holds one entry for the length of a scope. An unknown path gives null, which is kept and passed
// to the release call like any other entry. Copying is deleted because two holders would release
// the same entry twice.
class Entry {
 public:
  explicit Entry(const char* path) : entry_(QoRegistryEntryFromPath(path)) {}
  ~Entry() { QoRegistryEntryRelease(entry_); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  QoRegistryEntryRef get() const { return entry_; }

 private:
  QoRegistryEntryRef entry_;
};

// An owned object, released at scope end.
class Owned {
 public:
  explicit Owned(QoTypeRef object) : object_(object) {}
  ~Owned() { QoRelease(object_); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  QoTypeRef get() const { return object_; }

 private:
  QoTypeRef object_;
};

// The caller owns the result. The entry and the key are released on return, so the value has to
// outlive both. An unknown path passes a null entry on and yields null.
QoTypeRef Copy(const char* path, const char* key) {
  Entry entry(path);
  Owned key_string(QoStringCreateWithCString(key, kQoStringEncodingUTF8));
  return QoRegistryEntryCopyProperty(entry.get(), key_string.get());
}

// Differs from Copy in that descendants are looked at too; the plane names the tree in which they
// are followed. The caller owns the result here as well.
QoTypeRef Search(const char* path, const char* plane, const char* key) {
  Entry entry(path);
  Owned key_string(QoStringCreateWithCString(key, kQoStringEncodingUTF8));
  return QoRegistryEntrySearchProperty(entry.get(), plane, key_string.get());
}

class RegistryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on with a machine
  // left by an earlier one.
  void SetUp() override { ASSERT_EQ(LoadProfile(kRegistryProfile), ""); }
};

TEST_F(RegistryTest, ValuesHaveTheirKinds) {
  Owned serial(Copy("IOService:/", "IOPlatformSerialNumber"));
  EXPECT_EQ(StringText(serial.get()), "QX4HT7MK2PLV");
  Owned board(Copy("IOService:/", "board-id"));
  // The "strings" form ends each string with a zero byte: 20 characters and the final 00 make 21
  // bytes, or 42 digits.
  EXPECT_EQ(DataHex(board.get()), "5469762D3543314530423737443441303946333200");
  struct NumberCase {
    const char* key;
    int64_t value;
  };
  // 17179869184 is 2^34, so it would be lost if registry integers were kept in 32 bits.
  for (NumberCase c :
       {NumberCase{"small", 7}, NumberCase{"wide", 17179869184}, NumberCase{"negative", -3}}) {
    Owned number(Copy("IOService:/", c.key));
    ASSERT_TRUE(number.get() != nullptr && QoIsNumber(number.get())) << c.key;
    int64_t value = 0;
    EXPECT_TRUE(QoNumberGetInt64(number.get(), &value));
    EXPECT_EQ(value, c.value) << c.key;
  }
  Owned yes(Copy("IOService:/", "yes"));
  Owned no(Copy("IOService:/", "no"));
  // The null and kind checks are fatal, so the getters below are not handed a null or an object of
  // another kind.
  ASSERT_TRUE(yes.get() != nullptr && QoIsBoolean(yes.get()));
  ASSERT_TRUE(no.get() != nullptr && QoIsBoolean(no.get()));
  EXPECT_TRUE(QoBooleanGetValue(yes.get()));
  EXPECT_FALSE(QoBooleanGetValue(no.get()));
  // A property that is not listed gives null, which differs from "no": that one is an object
  // holding false.
  Owned missing(Copy("IOService:/", "absent"));
  EXPECT_EQ(missing.get(), nullptr);
}

TEST_F(RegistryTest, AncestorsOfListedEntriesExist) {
  // "IODeviceTree:/" and cpu1 are not listed themselves; they exist because entries below them
  // are.
  for (const char* path :
       {"IODeviceTree:/", "IODeviceTree:/cpus", "IODeviceTree:/cpus/cpu1",
        "IODeviceTree:/cpus/cpu1/core", "IODeviceTree:/options", "IOService:/"}) {
    Entry entry(path);
    EXPECT_NE(entry.get(), nullptr) << path;
  }
  // Paths match exactly. A slash at the end or a missing slash after the colon finds nothing, and
  // "/memory" exists in the other plane only.
  for (const char* path : {"IODeviceTree:/cpus/cpu3", "IODeviceTree:/cpus/", "IODeviceTree:cpus",
                           "IOPower:/", "IOService:/memory", ""}) {
    Entry entry(path);
    EXPECT_EQ(entry.get(), nullptr) << path;
  }
  EXPECT_EQ(QoRegistryEntryFromPath(nullptr), nullptr);
  // An implied ancestor has no properties: an empty dictionary, not nothing.
  Entry cpu1("IODeviceTree:/cpus/cpu1");
  Owned properties(QoRegistryEntryCopyProperties(cpu1.get()));
  ASSERT_NE(properties.get(), nullptr);
  EXPECT_EQ(QoDictionaryGetCount(properties.get()), 0u);
}

TEST_F(RegistryTest, SearchVisitsDescendantsDepthFirstInListedOrder) {
  struct SearchCase {
    const char* path;
    const char* plane;
    const char* key;
    const char* expected;  // text or hex; nullptr: nothing found
  };
  // The "depth" case tells depth first from breadth first: the search goes from cpus to cpu1,
  // which has no properties, then to its child core and finds "deep". Going level by level would
  // reach cpu0 first and give "shallow".
  const SearchCase cases[] = {
      // cpu1 (and its child) are listed before cpu0 and cpu2.
      {"IODeviceTree:/cpus", "IODeviceTree", "cpu-type", "0107"},
      {"IODeviceTree:/cpus", "IODeviceTree", "depth", "deep"},
      {"IODeviceTree:/cpus/cpu2", "IODeviceTree", "cpu-type", "0106"},
      {"IODeviceTree:/", "IODeviceTree", "cpu-type", "0107"},
      // The entry itself comes first.
      {"IODeviceTree:/cpus/cpu0", "IODeviceTree", "depth", "shallow"},
      // Another plane: only the entry itself.
      {"IODeviceTree:/cpus", "IOService", "cpu-type", nullptr},
      {"IODeviceTree:/cpus", "IOService", "cpu-count", "3"},
      {"IODeviceTree:/memory", "IODeviceTree", "cpu-type", nullptr},
  };
  for (const SearchCase& c : cases) {
    Owned found(Search(c.path, c.plane, c.key));
    SCOPED_TRACE(std::string(c.path) + " " + c.key);
    // The kind of the object found decides how it is compared: data as hex digits, a number in
    // decimal and the rest as text. That is why the cpu-count of 3 is expected as "3".
    if (c.expected == nullptr) {
      EXPECT_EQ(found.get(), nullptr);
    } else if (found.get() != nullptr && QoIsData(found.get())) {
      EXPECT_EQ(DataHex(found.get()), c.expected);
    } else if (found.get() != nullptr && QoIsNumber(found.get())) {
      int64_t value = 0;
      QoNumberGetInt64(found.get(), &value);
      EXPECT_EQ(std::to_string(value), c.expected);
    } else {
      EXPECT_EQ(StringText(found.get()), c.expected);
    }
  }
}

// Called once for each pair. The context is the vector handed to QoDictionaryApplyFunction, and
// each key is stored as a string of its own, independent of the dictionary.
void CollectKeys(QoTypeRef key, QoTypeRef, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(StringText(key));
}

TEST_F(RegistryTest, PropertiesKeepTheListedOrder) {
  Entry memory("IODeviceTree:/memory");
  Owned properties(QoRegistryEntryCopyProperties(memory.get()));
  ASSERT_NE(properties.get(), nullptr);
  std::vector<std::string> keys;
  QoDictionaryApplyFunction(properties.get(), CollectKeys, &keys);
  // This is the profile's order; sorted by name, "reg" would come last.
  EXPECT_EQ(keys, (std::vector<std::string>{"reg", "dimm-types", "dimm-speeds"}));
  Owned reg_key(QoStringCreateWithCString("reg", kQoStringEncodingUTF8));
  // The space between the two hex groups is dropped. The value belongs to the dictionary and is
  // not released here, so it may be used only while properties is alive.
  EXPECT_EQ(DataHex(QoDictionaryGetValue(properties.get(), reg_key.get())), "0000008000000000");
  Entry options("IODeviceTree:/options");
  Owned none(QoRegistryEntryCopyProperties(options.get()));
  ASSERT_NE(none.get(), nullptr);
  // An entry listed as {} gives an empty dictionary, just as an implied ancestor does.
  EXPECT_EQ(QoDictionaryGetCount(none.get()), 0u);
}

TEST_F(RegistryTest, NullArgumentsFindNothing) {
  Entry root("IOService:/");
  EXPECT_EQ(QoRegistryEntryCopyProperty(root.get(), nullptr), nullptr);
  EXPECT_EQ(QoRegistryEntrySearchProperty(root.get(), nullptr, QoStringMakeConstant("x")), nullptr);
  // The profile lists "board-id", so null here comes from the missing entry and not from an
  // unknown key.
  EXPECT_EQ(QoRegistryEntryCopyProperty(nullptr, QoStringMakeConstant("board-id")), nullptr);
  EXPECT_EQ(QoRegistryEntryCopyProperties(nullptr), nullptr);
  // Entry's destructor does the same for each path that was not found, so releasing null has to do
  // nothing.
  QoRegistryEntryRelease(nullptr);
}

TEST_F(RegistryTest, OpenEntryKeepsReadingItsOwnMachine) {
  Entry root("IOService:/");
  // The entry is opened before this load and read after it. It still gives the old serial, while a
  // fresh lookup of the same path gives "NEW".
  ASSERT_EQ(LoadProfile(R"({"registry": {"IOService:/": {"IOPlatformSerialNumber": "NEW"}}})"), "");
  Owned key(QoStringCreateWithCString("IOPlatformSerialNumber", kQoStringEncodingUTF8));
  Owned old_serial(QoRegistryEntryCopyProperty(root.get(), key.get()));
  EXPECT_EQ(StringText(old_serial.get()), "QX4HT7MK2PLV");
  Owned new_serial(Copy("IOService:/", "IOPlatformSerialNumber"));
  EXPECT_EQ(StringText(new_serial.get()), "NEW");
}

// A value as kind and text, so that reads made different ways can be compared.
std::string Describe(QoTypeRef value) {
  if (value == nullptr) return "none";
  if (QoIsString(value)) return "string " + StringText(value);
  if (QoIsData(value)) return "data " + DataHex(value);
  if (QoIsBoolean(value)) return QoBooleanGetValue(value) ? "true" : "false";
  if (QoIsNumber(value)) {
    int64_t number = 0;
    QoNumberGetInt64(value, &number);
    return "number " + std::to_string(number);
  }
  if (QoIsDictionary(value)) {
    std::vector<std::string> keys;
    QoDictionaryApplyFunction(static_cast<QoDictionaryRef>(value), CollectKeys, &keys);
    std::string text = "dictionary";
    for (const std::string& key : keys) text += " " + key;
    return text;
  }
  return "other";
}

// The reads at a path answer what opening the entry, reading and releasing it answers, for
// entries that exist, implied ancestors, paths with no entry and missing keys, and leave
// nothing behind.
TEST_F(RegistryTest, ReadsAtAPathAnswerAsTheEntryDoes) {
  struct PathCase {
    const char* path;
    const char* plane;
    const char* key;
  };
  const PathCase cases[] = {
      {"IOService:/", "IOService", "IOPlatformSerialNumber"},
      {"IOService:/", "IOService", "board-id"},
      {"IOService:/", "IOService", "wide"},
      {"IOService:/", "IOService", "no"},
      {"IOService:/", "IOService", "absent"},
      {"IODeviceTree:/cpus", "IODeviceTree", "cpu-type"},
      {"IODeviceTree:/cpus", "IOService", "cpu-type"},
      {"IODeviceTree:/", "IODeviceTree", "depth"},
      {"IODeviceTree:/cpus/cpu1", "IODeviceTree", "depth"},
      {"IODeviceTree:/memory", "IODeviceTree", "dimm-types"},
      {"IODeviceTree:/options", "IODeviceTree", "anything"},
      {"IODeviceTree:/cpus/cpu3", "IODeviceTree", "cpu-type"},
      {"IOService:/memory", "IOService", "reg"},
      {"", "IODeviceTree", "cpu-type"},
  };
  const int64_t before = QoLiveObjectCount();
  for (const PathCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.key);
    Owned key(QoStringCreateWithCString(c.key, kQoStringEncodingUTF8));
    Owned copied(QoRegistryCopyPropertyAtPath(c.path, key.get()));
    Owned entry_copied(Copy(c.path, c.key));
    EXPECT_EQ(Describe(copied.get()), Describe(entry_copied.get()));
    Owned searched(QoRegistrySearchPropertyAtPath(c.path, c.plane, key.get()));
    Owned entry_searched(Search(c.path, c.plane, c.key));
    EXPECT_EQ(Describe(searched.get()), Describe(entry_searched.get()));
    Owned properties(QoRegistryCopyPropertiesAtPath(c.path));
    Entry entry(c.path);
    Owned entry_properties(QoRegistryEntryCopyProperties(entry.get()));
    EXPECT_EQ(Describe(properties.get()), Describe(entry_properties.get()));
  }
  EXPECT_EQ(QoRegistryCopyPropertyAtPath(nullptr, QoStringMakeConstant("board-id")), nullptr);
  EXPECT_EQ(QoRegistryCopyPropertyAtPath("IOService:/", nullptr), nullptr);
  EXPECT_EQ(QoRegistrySearchPropertyAtPath("IOService:/", nullptr, QoStringMakeConstant("x")),
            nullptr);
  EXPECT_EQ(QoRegistryCopyPropertiesAtPath(nullptr), nullptr);
  EXPECT_EQ(QoLiveObjectCount(), before);
}

TEST(Registry, EmptyProfileHasNoEntries) {
  // The root of a plane is not built in: it exists if the profile lists it or something below it.
  ASSERT_EQ(LoadProfile(R"({"kernel": {}})"), "");
  Entry root("IOService:/");
  EXPECT_EQ(root.get(), nullptr);
}

TEST(Registry, ResultsAreOwnedAndNothingLeaks) {
  ASSERT_EQ(LoadProfile(kRegistryProfile), "");
  // Counting after the load puts the profile's own objects in the baseline, so only what the
  // lookups leave behind can change the number.
  int64_t before = QoLiveObjectCount();
  for (int round = 0; round < 3; ++round) {
    Owned a(Copy("IOService:/", "board-id"));
    Owned b(Search("IODeviceTree:/cpus", "IODeviceTree", "cpu-type"));
    Entry memory("IODeviceTree:/memory");
    Owned c(QoRegistryEntryCopyProperties(memory.get()));
  }
  EXPECT_EQ(QoLiveObjectCount(), before);
}

// A lent string reaches a thread's callers as the thread's own copy: the same one again for
// the same value, another for the next value, and on another thread another copy, so that
// threads asking at once touch no count of each other's. Each outlives its machine unchanged,
// and nothing is left once every caller has released its copy and the threads have ended.
TEST(Registry, ALentStringsCopyIsTheThreadsOwnAndLeavesNothing) {
  ASSERT_EQ(LoadProfile(kRegistryProfile), "");
  const int64_t before = QoLiveObjectCount();
  constexpr int kThreads = 8;
  std::vector<QoTypeRef> first(kThreads), again(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&first, &again, t] {
      first[t] = Copy("IOService:/", "IOPlatformSerialNumber");
      again[t] = Copy("IOService:/", "IOPlatformSerialNumber");
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(again[t], first[t]);
    if (t > 0) {
      EXPECT_NE(first[t], first[0]);
    }
    EXPECT_EQ(StringText(first[t]), "QX4HT7MK2PLV");
  }
  Owned mine(Copy("IOService:/", "IOPlatformSerialNumber"));
  Owned still(Copy("IOService:/", "IOPlatformSerialNumber"));
  EXPECT_EQ(still.get(), mine.get());
  ASSERT_EQ(LoadProfile(R"({"registry": {"IOService:/": {"IOPlatformSerialNumber": "B"}}})"), "");
  EXPECT_EQ(StringText(first[0]), "QX4HT7MK2PLV");  // unchanged by the switch
  Owned next(Copy("IOService:/", "IOPlatformSerialNumber"));
  EXPECT_EQ(StringText(next.get()), "B");
  EXPECT_NE(next.get(), mine.get());
  for (int t = 0; t < kThreads; ++t) {
    QoRelease(first[t]);
    QoRelease(again[t]);
  }
  // `mine` is the callers' alone now (the thread keeps `next` instead, which counts with the
  // values it was copied from); the ended threads kept nothing.
  EXPECT_EQ(QoLiveObjectCount(), before + 1);
}

// A profile never changes, so its values are handed out by reference: every copy of a value is
// the same immortal object (handing it out writes nothing), and so is a property dictionary.
// Inside a library call (the library's own reads), a profile's values are lent: the same
// object each time, without a count. What reaches a caller outside every call is its own: a
// counted copy that outlives the machine. A lent string's copy is the thread's last one of it:
// each caller holds a reference of its own to the same immutable text.
TEST_F(RegistryTest, ProfileValuesAreLentInsideACallAndCopiedForTheCaller) {
  const QoStringRef serial_key = QoStringMakeConstant("IOPlatformSerialNumber");
  const QoStringRef cpu_type = QoStringMakeConstant("cpu-type");
  {
    qo::CallSection call;
    Entry root("IOService:/");
    Entry cpus("IODeviceTree:/cpus");
    QoTypeRef first = QoRegistryEntryCopyProperty(root.get(), serial_key);
    EXPECT_EQ(QoRegistryEntryCopyProperty(root.get(), serial_key), first);
    EXPECT_EQ(QoGetRetainCount(first), INT64_MAX);
    QoTypeRef found = QoRegistryEntrySearchProperty(cpus.get(), "IODeviceTree", cpu_type);
    EXPECT_EQ(QoRegistryEntrySearchProperty(cpus.get(), "IODeviceTree", cpu_type), found);
    QoDictionaryRef properties = QoRegistryEntryCopyProperties(cpus.get());
    EXPECT_EQ(QoRegistryEntryCopyProperties(cpus.get()), properties);
    // A format of only "%@" copies a lent string: what it makes may leave the call.
    const QoFormatArg arg{kQoFormatArgObject, {.object = first}};
    Owned formatted(QoStringCreateWithFormatArgs(QoStringMakeConstant("%@"), &arg, 1));
    EXPECT_NE(formatted.get(), first);
    EXPECT_EQ(QoGetRetainCount(formatted.get()), 1);
  }
  Owned mine(Copy("IOService:/", "IOPlatformSerialNumber"));
  const int64_t references = QoGetRetainCount(mine.get());
  EXPECT_LT(references, INT64_MAX);  // counted: not the lent value itself
  Owned again(Copy("IOService:/", "IOPlatformSerialNumber"));
  EXPECT_EQ(mine.get(), again.get());  // the thread's copy, handed out again
  EXPECT_EQ(QoGetRetainCount(mine.get()), references + 1);
  EXPECT_EQ(StringText(mine.get()), "QX4HT7MK2PLV");
  const QoStringRef copied = QoStringCreateCopy(mine.get());  // the caller's: itself, retained
  EXPECT_EQ(copied, mine.get());
  QoRelease(copied);
  Entry cpus("IODeviceTree:/cpus");
  Owned found(QoRegistryEntrySearchProperty(cpus.get(), "IODeviceTree", cpu_type));
  EXPECT_EQ(QoGetRetainCount(found.get()), 1);
  EXPECT_EQ(DataHex(found.get()), "0107");
  Owned properties(QoRegistryEntryCopyProperties(cpus.get()));
  EXPECT_EQ(QoGetRetainCount(properties.get()), 1);
  ASSERT_EQ(QoDictionaryGetCount(properties.get()), 1u);
  QoTypeRef count = QoDictionaryGetValue(properties.get(), QoStringMakeConstant("cpu-count"));
  int32_t value = 0;
  EXPECT_TRUE(QoNumberGetInt32(count, &value));
  EXPECT_EQ(value, 3);
  ASSERT_EQ(LoadProfile(R"({"registry": {"IOService:/": {}}})"), "");
  EXPECT_EQ(StringText(mine.get()), "QX4HT7MK2PLV");  // the machine it came from is gone
  EXPECT_EQ(StringText(again.get()), "QX4HT7MK2PLV");
  EXPECT_EQ(DataHex(found.get()), "0107");
}

}  // namespace
