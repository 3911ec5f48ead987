// SPDX-License-Identifier: MIT
// Data, numbers, booleans, arrays, dictionaries, UUIDs, dates and descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_test_util.h"

using qotest::Owned;
using qotest::Str;
using qotest::Text;

namespace {

// Creates data, numbers, booleans, arrays, dictionaries and UUIDs, then checks what they hold, how
// they compare and how they are described. Tests that compare QoLiveObjectCount keep their objects
// in an inner block, so that the Owned holders have let go before the second count is taken.
// Collect gathers a dictionary's entries in visiting order, which lets a test compare them as
// plain vectors.
TEST(ObjectCollections, DataCopiesItsBytesAndDescribesThem) {
  uint8_t bytes[] = {0x02, 0x00, 0x00, 0x00};
  Owned data(QoDataCreate(bytes, sizeof bytes));
  // Changing the source after creation shows whether the object kept its own bytes: the first must
  // still read 0x02.
  bytes[0] = 0xFF;
  ASSERT_EQ(QoDataGetLength(data.get()), 4u);
  EXPECT_EQ(QoDataGetBytePtr(data.get())[0], 0x02);
  Owned copy(QoDataCreateCopy(data.get()));
  // The copy is a separate object, so the equality below has to come from the bytes and not from
  // the pointer.
  EXPECT_NE(copy.get(), data.get());
  EXPECT_TRUE(QoEqual(copy.get(), data.get()));
  Owned description(QoCopyDescription(data.get()));
  std::string text = Text(description);
  EXPECT_EQ(text, "<QoData>{length = 4, bytes = 0x02000000}");
  // A null pointer is refused when it comes with a length, but null with length 0 gives valid
  // empty data.
  EXPECT_EQ(QoDataCreate(nullptr, 1), nullptr);
  Owned empty(QoDataCreate(nullptr, 0));
  EXPECT_EQ(QoDataGetLength(empty.get()), 0u);
}

TEST(ObjectCollections, NumbersKeepIntegersAndDoubles) {
  Owned small(QoNumberCreateInt32(-5));
  // This is 1099511627776, above the int32 maximum of 2147483647, so the 32-bit read must return
  // false while the 64-bit read succeeds.
  Owned big(QoNumberCreateInt64(INT64_C(1) << 40));
  Owned real(QoNumberCreateDouble(2.5));
  int32_t value32 = 0;
  int64_t value64 = 0;
  EXPECT_TRUE(QoNumberGetInt32(small.get(), &value32));
  EXPECT_EQ(value32, -5);
  EXPECT_FALSE(QoNumberGetInt32(big.get(), &value32));  // does not fit
  EXPECT_TRUE(QoNumberGetInt64(big.get(), &value64));
  EXPECT_EQ(value64, INT64_C(1) << 40);
  // A stored 2.5 is refused as an integer, not cut down to 2.
  EXPECT_FALSE(QoNumberGetInt64(real.get(), &value64));
  EXPECT_TRUE(QoNumberIsFloat(real.get()));
  EXPECT_DOUBLE_EQ(QoNumberGetDouble(real.get()), 2.5);
  EXPECT_DOUBLE_EQ(QoNumberGetDouble(small.get()), -5.0);
  Owned whole(QoNumberCreateDouble(-5.0));
  // Numbers compare by value across storage kinds: the int32 -5 equals the double -5.0.
  EXPECT_TRUE(QoEqual(small.get(), whole.get()));
  EXPECT_FALSE(QoEqual(small.get(), real.get()));
}

TEST(ObjectCollections, BooleansAreTwoImmortals) {
  QoBooleanRef yes = QoBooleanGetTrue();
  EXPECT_EQ(yes, QoBooleanGetTrue());
  EXPECT_NE(yes, QoBooleanGetFalse());
  EXPECT_TRUE(QoBooleanGetValue(yes));
  EXPECT_FALSE(QoBooleanGetValue(QoBooleanGetFalse()));
  // A counted object would be gone after its last reference was released; the booleans ignore the
  // count, so surplus releases do no harm.
  for (int i = 0; i < 100; ++i) QoRelease(yes);
  EXPECT_TRUE(QoBooleanGetValue(yes));
  EXPECT_TRUE(QoIsBoolean(yes));
}

TEST(ObjectCollections, ArraysRetainTheirValues) {
  int64_t live = QoLiveObjectCount();
  {
    QoStringRef value = QoStringCreateWithCString("slot", kQoStringEncodingASCII);
    Owned array(QoArrayCreate(&value, 1));
    QoRelease(value);  // the array's own reference keeps it
    EXPECT_EQ(Text(QoArrayGetValueAtIndex(array.get(), 0)), "slot");
    // Index 1 is one past the end of this one-element array and gives null.
    EXPECT_EQ(QoArrayGetValueAtIndex(array.get(), 1), nullptr);
    Owned grown(QoArrayCreateMutable());
    QoArrayAppendValue(const_cast<QoMutableArrayRef>(grown.get()), QoStringMakeConstant("a"));
    // The first array is now held by its Owned and by grown. The live count returns to its start
    // only if grown drops its reference when it is freed.
    QoArrayAppendValue(const_cast<QoMutableArrayRef>(grown.get()), array.get());
    EXPECT_EQ(QoArrayGetCount(grown.get()), 2u);
    // The cast satisfies the compiler only; whether the array may change is decided at run time by
    // how it was made.
    QoArrayAppendValue(const_cast<QoMutableArrayRef>(array.get()), QoStringMakeConstant("b"));
    EXPECT_EQ(QoArrayGetCount(array.get()), 1u);  // made immutable: unchanged
    QoTypeRef with_null[] = {QoStringMakeConstant("x"), nullptr};
    // One null among the values refuses the whole array; the null is not skipped.
    EXPECT_EQ(QoArrayCreate(with_null, 2), nullptr);
  }
  EXPECT_EQ(QoLiveObjectCount(), live);
}

// Index i in both vectors belongs to the same entry, because Collect appends to the two together.
struct Collected {
  std::vector<std::string> keys;
  std::vector<std::string> values;
};

// Called once for each entry, with context pointing at the Collected to fill. The texts are stored
// as std::string, so they do not depend on the dictionary staying alive.
void Collect(QoTypeRef key, QoTypeRef value, void* context) {
  auto* collected = static_cast<Collected*>(context);
  collected->keys.push_back(Text(key));
  collected->values.push_back(Text(value));
}

TEST(ObjectCollections, DictionaryReplacesOnSetAndKeepsFirstSetOrder) {
  int64_t live = QoLiveObjectCount();
  {
    Owned dictionary(QoDictionaryCreateMutable());
    auto* target = const_cast<QoMutableDictionaryRef>(dictionary.get());
    // TivSlate is set twice: D replaces B but keeps second place, so four sets leave three entries
    // with the values A, D, C.
    const char* pairs[][2] = {
        {"TivForge", "A"}, {"TivSlate", "B"}, {"TivMini", "C"}, {"TivSlate", "D"}};
    for (const auto& pair : pairs) {
      Owned key = Str(pair[0]);  // a fresh key object each time: matched by equality
      Owned value = Str(pair[1]);
      QoDictionarySetValue(target, key.get(), value.get());
    }
    EXPECT_EQ(QoDictionaryGetCount(dictionary.get()), 3u);
    EXPECT_EQ(Text(QoDictionaryGetValue(dictionary.get(), QoStringMakeConstant("TivSlate"))), "D");
    // Keys match case-sensitively, so the lower-case spelling finds nothing.
    EXPECT_EQ(QoDictionaryGetValue(dictionary.get(), QoStringMakeConstant("tivslate")), nullptr);
    Collected collected;
    QoDictionaryApplyFunction(dictionary.get(), Collect, &collected);
    EXPECT_EQ(collected.keys, (std::vector<std::string>{"TivForge", "TivSlate", "TivMini"}));
    EXPECT_EQ(collected.values, (std::vector<std::string>{"A", "D", "C"}));
  }
  EXPECT_EQ(QoLiveObjectCount(), live);
}

TEST(ObjectCollections, DictionaryKeysOfOtherKindsAndMutableKeys) {
  Owned dictionary(QoDictionaryCreateMutable());
  auto* target = const_cast<QoMutableDictionaryRef>(dictionary.get());
  Owned seven(QoNumberCreateInt32(7));
  // The entry is stored under an int32 key and looked up with an int64 one; equal numbers must
  // find the same entry whatever their width.
  Owned seven_again(QoNumberCreateInt64(7));
  QoDictionarySetValue(target, seven.get(), QoStringMakeConstant("seven"));
  EXPECT_EQ(Text(QoDictionaryGetValue(dictionary.get(), seven_again.get())), "seven");
  // A mutable key is copied: changing the caller's string later does not move the entry.
  Owned key(QoStringCreateMutableCopy(QoStringMakeConstant("board")));
  QoDictionarySetValue(target, key.get(), QoStringMakeConstant("id"));
  QoStringAppend(key.mut(), QoStringMakeConstant("-x"));
  EXPECT_EQ(Text(QoDictionaryGetValue(dictionary.get(), QoStringMakeConstant("board"))), "id");
  // The caller's key now reads "board-x", a text that was never stored.
  EXPECT_EQ(QoDictionaryGetValue(dictionary.get(), key.get()), nullptr);
  QoDictionarySetValue(target, nullptr, QoStringMakeConstant("ignored"));
  // The set with a null key was ignored, which leaves the entries for 7 and "board".
  EXPECT_EQ(QoDictionaryGetCount(dictionary.get()), 2u);
}

TEST(ObjectCollections, UUIDTextIs36UpperCaseCharactersGrouped8_4_4_4_12) {
  const uint8_t bytes[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                             0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  Owned uuid(QoUUIDCreateFromBytes(bytes));
  Owned text(QoUUIDCreateString(uuid.get()));
  // Bytes are written in memory order, with no swapping in the first groups. Sixteen bytes give 32
  // digits, and four hyphens bring the length to 36.
  EXPECT_EQ(Text(text), "00112233-4455-6677-8899-AABBCCDDEEFF");
  EXPECT_EQ(QoStringGetLength(text.get()), 36);
  uint8_t back[16] = {};
  QoUUIDGetBytes(uuid.get(), back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 16), std::vector<uint8_t>(bytes, bytes + 16));
  Owned same(QoUUIDCreateFromBytes(bytes));
  EXPECT_TRUE(QoEqual(uuid.get(), same.get()));
}

TEST(ObjectCollections, ContainerDescriptions) {
  Owned dictionary(QoDictionaryCreateMutable());
  Owned number(QoNumberCreateInt32(3));
  QoDictionarySetValue(const_cast<QoMutableDictionaryRef>(dictionary.get()),
                       QoStringMakeConstant("count"), number.get());
  Owned described(QoCopyDescription(dictionary.get()));
  // Each entry takes a line of its own, indented by four spaces and closed with a semicolon.
  EXPECT_EQ(Text(described), "{\n    count = 3;\n}");
  // Null has no description: the result is null, not an empty string.
  EXPECT_EQ(QoCopyDescription(nullptr), nullptr);
}

}  // namespace
