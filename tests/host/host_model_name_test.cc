// SPDX-License-Identifier: MIT
// The computer's name from what real firmware leaves in its identity fields, on fake roots:
// placeholders in any field, retail boards under placeholder systems, type numbers, and
// makers' names tidied by one rule. Each row is one kind of firmware; the same row is tried
// as an ordinary user sees it (sys/class/dmi/id) and from an SMBIOS table given as a dump.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/host_answers.h"
#include "host/host_fixture.h"
#include "host/smbios_builder.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using host_test::Fact;
using host_test::FakeRoot;
using host_test::SmbiosTable;
using host_test::WriteDmi;

using Fields = std::vector<std::pair<std::string, std::string>>;

// One row is pure data, so a new kind of firmware is covered by adding a row and touching no test
// code. Both table-driven tests below walk the same rows: one lays the fields out as files under a
// fake root, the other packs them into a binary table, and the two must give the same name. A row
// may leave a field out altogether, which is not the same as giving it an empty text.
struct NameCase {
  // Printed when a comparison fails; with dozens of rows in one loop it is what tells which row
  // went wrong.
  const char* kind;  // what the row stands for
  // Field names paired with their texts. The names are matched exactly by Field(), so a misspelt
  // one would silently drop out of the SMBIOS table.
  Fields dmi;
  // Compared as a whole, maker included. The text "Unknown" has a second use: the first test takes
  // it to mean that the product-name fact must be absent too.
  const char* expected;  // the model name; "Unknown" where the firmware states no name at all
};

// Every row is firmware of our own making, in the shapes real firmware writes.
const NameCase kNameCases[] = {
    // Retail boards under placeholder system fields: the board's maker and name.
    {"ASUS board, system fields of the kit",
     {{"sys_vendor", "System manufacturer"},
      {"product_name", "System Product Name"},
      {"product_version", "System Version"},
      {"board_vendor", "ASUSTeK COMPUTER INC."},
      {"board_name", "PRIME H510M-R"}},
     "ASUS PRIME H510M-R"},
    {"ASRock board, O.E.M. texts",
     {{"sys_vendor", "To Be Filled By O.E.M."},
      {"product_name", "To Be Filled By O.E.M."},
      {"product_version", "To Be Filled By O.E.M."},
      {"board_vendor", "ASRock"},
      {"board_name", "B450M Pro4"}},
     "ASRock B450M Pro4"},
    {"Gigabyte board, shouting maker",
     {{"sys_vendor", "GIGABYTE"},
      {"product_name", "To be filled by O.E.M."},
      {"board_vendor", "GIGABYTE"},
      {"board_name", "F2A75M-D3H"}},
     "Gigabyte F2A75M-D3H"},
    {"Gigabyte board, legal words",
     {{"sys_vendor", "Gigabyte Technology Co., Ltd."},
      {"product_name", "Default string"},
      {"board_vendor", "Gigabyte Technology Co., Ltd."},
      {"board_name", "B550 AORUS ELITE"}},
     "Gigabyte B550 AORUS ELITE"},
    {"MSI board, Default string everywhere",
     {{"sys_vendor", "Default string"},
      {"product_name", "Default string"},
      {"product_version", "Default string"},
      {"board_vendor", "Micro-Star International Co., Ltd."},
      {"board_name", "MAG B550 TOMAHAWK (MS-7C91)"}},
     "MSI MAG B550 TOMAHAWK (MS-7C91)"},
    {"ASUS board, All Series product",
     {{"sys_vendor", "ASUS"},
      {"product_name", "All Series"},
      {"board_vendor", "ASUSTeK COMPUTER INC."},
      {"board_name", "Z97-A"}},
     "ASUS Z97-A"},
    {"board maker's Base Board texts",
     {{"sys_vendor", "OEM"},
      {"product_name", "Base Board Product Name"},
      {"board_vendor", "BIOSTAR Group"},
      {"board_name", "B450MH"}},
     "Biostar Group B450MH"},
    {"lower-case placeholder, empty maker",
     {{"sys_vendor", ""},
      {"product_name", "  system product name  "},
      {"board_vendor", "ASRock"},
      {"board_name", "X570 Phantom Gaming 4"}},
     "ASRock X570 Phantom Gaming 4"},
    {"INVALID product",
     {{"sys_vendor", "INVALID"},
      {"product_name", "INVALID"},
      {"board_vendor", "Halvern Boards"},
      {"board_name", "HB-210"}},
     "Halvern Boards HB-210"},
    {"Type1ProductConfigId product",
     {{"sys_vendor", "Not Applicable"},
      {"product_name", "Type1ProductConfigId"},
      {"board_vendor", "Tivvel Systems Inc."},
      {"board_name", "TS-9"}},
     "Tivvel Systems TS-9"},
    {"x.x and 0123456789 dummies",
     {{"sys_vendor", "O.E.M."},
      {"product_name", "0123456789"},
      {"product_version", "x.x"},
      {"board_vendor", "Halvern Boards GmbH"},
      {"board_name", "HB-88"}},
     "Halvern Boards HB-88"},
    {"None and Not Specified",
     {{"sys_vendor", "Not Specified"},
      {"product_name", "None"},
      {"board_vendor", "Halvern"},
      {"board_name", "Not Specified"}},
     "Unknown"},
    {"placeholder board too: nothing is stated",
     {{"sys_vendor", "To Be Filled By O.E.M."},
      {"product_name", "To Be Filled By O.E.M."},
      {"board_vendor", "To Be Filled By O.E.M."},
      {"board_name", "To Be Filled By O.E.M."}},
     "Unknown"},
    {"placeholder board maker: the board alone",
     {{"product_name", "System Product Name"},
      {"board_vendor", "Default string"},
      {"board_name", "H610M-K"}},
     "H610M-K"},
    {"real product, placeholder maker: the board's maker",
     {{"sys_vendor", "System manufacturer"},
      {"product_name", "Slab 14"},
      {"board_vendor", "Halvern"},
      {"board_name", "Slab Board"}},
     "Halvern Slab 14"},
    // Type numbers.
    {"Lenovo type number, version names the product",
     {{"sys_vendor", "LENOVO"},
      {"product_name", "20081"},
      {"product_version", "Lenovo G575"},
      {"board_name", "Kiwi"}},
     "Lenovo G575"},
    {"IBM type number, version only the maker: the family",
     {{"sys_vendor", "IBM"},
      {"product_name", "4810350"},
      {"product_version", "IBM"},
      {"product_family", "ThinkCentre A51"}},
     "IBM ThinkCentre A51"},
    {"type number, version a revision: the board",
     {{"sys_vendor", "Halvern Works"},
      {"product_name", "4810350"},
      {"product_version", "04"},
      {"board_vendor", "Halvern Works"},
      {"board_name", "Slab Mainboard"}},
     "Halvern Works Slab Mainboard"},
    {"type number, version 'Maker Product': the family",
     {{"sys_vendor", "LENOVO"},
      {"product_name", "20081"},
      {"product_version", "Lenovo Product"},
      {"product_family", "IdeaPad G575"}},
     "Lenovo IdeaPad G575"},
    {"type number, version V1.0, family a placeholder, board a number: kept",
     {{"sys_vendor", "Halvern Works"},
      {"product_name", "77231"},
      {"product_version", "V1.0"},
      {"product_family", "Default string"},
      {"board_name", "77231"}},
     "Halvern Works 77231"},
    {"Lenovo machine type with the name in the version",
     {{"sys_vendor", "LENOVO"},
      {"product_name", "20L5CTO1WW"},
      {"product_version", "ThinkPad T480"},
      {"product_family", "ThinkPad T480"}},
     "Lenovo ThinkPad T480"},
    {"Lenovo machine type, version only LENOVO: the family",
     {{"sys_vendor", "LENOVO"},
      {"product_name", "10RSS03Q00"},
      {"product_version", "LENOVO"},
      {"product_family", "ThinkCentre M920q"}},
     "Lenovo ThinkCentre M920q"},
    {"Lenovo machine type, nothing names it: kept",
     {{"sys_vendor", "LENOVO"}, {"product_name", "20L5CTO1WW"}, {"product_version", "None"}},
     "Lenovo 20L5CTO1WW"},
    {"digits with a letter are a name",
     {{"sys_vendor", "Halvern"}, {"product_name", "7231A"}, {"product_version", "Slab"}},
     "Halvern 7231A"},
    // Makers tidied by the one rule.
    {"Dell Inc.",
     {{"sys_vendor", "Dell Inc."}, {"product_name", "OptiPlex 7050"}},
     "Dell OptiPlex 7050"},
    {"lower-case hp", {{"sys_vendor", "hp"}, {"product_name", "Pavilion 15"}}, "HP Pavilion 15"},
    {"HP Inc. repeated in the product",
     {{"sys_vendor", "HP"}, {"product_name", "HP EliteDesk 800 G4"}},
     "HP EliteDesk 800 G4"},
    {"Hewlett Packard without the hyphen",
     {{"sys_vendor", "Hewlett Packard"}, {"product_name", "Compaq 6000"}},
     "HP Compaq 6000"},
    {"Corporation", {{"sys_vendor", "Tivvel Corporation"}, {"product_name", "T-1"}}, "Tivvel T-1"},
    {"Computer, Inc.",
     {{"sys_vendor", "Halvern Computer, Inc."}, {"product_name", "Desk 2"}},
     "Halvern Desk 2"},
    {"Co.,Ltd. written together",
     {{"sys_vendor", "HALVERN TECHNOLOGY CO.,LTD."}, {"product_name", "HX-10"}},
     "Halvern HX-10"},
    {"International Co., Ltd.",
     {{"sys_vendor", "Tivvel International Co., Ltd."}, {"product_name", "Mini 3"}},
     "Tivvel Mini 3"},
    {"GmbH",
     {{"sys_vendor", "Halvern Rechner GmbH"}, {"product_name", "R5"}},
     "Halvern Rechner R5"},
    {"shouting maker",
     {{"sys_vendor", "TOSHIBA"}, {"product_name", "Satellite C660"}},
     "Toshiba Satellite C660"},
    {"acronym kept",
     {{"sys_vendor", "QEMU"}, {"product_name", "Standard PC (i440FX + PIIX, 1996)"}},
     "QEMU Standard PC (i440FX + PIIX, 1996)"},
    {"Fujitsu's long legal name",
     {{"sys_vendor", "FUJITSU CLIENT COMPUTING LIMITED"}, {"product_name", "ESPRIMO D538"}},
     "Fujitsu ESPRIMO D538"},
    {"innotek",
     {{"sys_vendor", "innotek GmbH"}, {"product_name", "VirtualBox"}},
     "Oracle VirtualBox"},
    {"only legal words: as written",
     {{"sys_vendor", "Corporation"}, {"product_name", "Box"}},
     "Corporation Box"},
};

// The false argument asks for the name meant for people; the last test passes true to get the raw
// identifier instead. A null answer becomes "none", which no row expects, so it shows up as a
// failed comparison and not as a crash.
std::string ModelName() {
  QoStringRef name = QVN_CopyComputerModelName(false);
  // The text is copied into a std::string before the release below, since the pointer from
  // QoStringGetUTF8 must not be used once its string is gone.
  std::string text = name == nullptr ? "none" : QoStringGetUTF8(name);
  QoRelease(name);
  return text;
}

// Looks a field up by name; the first match wins. The pointer returned points into the row's own
// string, so it stays good only while the fields are alive and unchanged.
const char* Field(const Fields& fields, const std::string& name) {
  for (const auto& [key, value] : fields) {
    if (key == name) return value.c_str();
  }
  // Null means the row leaves the field out, while a field given as "" comes back as a pointer to
  // an empty text. TableOf treats the two alike.
  return nullptr;
}

// The same fields as an SMBIOS table: a system record (2.4, with its family) and a board record.
SmbiosTable TableOf(const Fields& fields) {
  SmbiosTable table;
  // The order here fixes the meaning of indexes[0] to indexes[3] below: maker, product, version,
  // family. Reordering this list means reordering the four stores into the record as well.
  const char* system_texts[] = {Field(fields, "sys_vendor"), Field(fields, "product_name"),
                                Field(fields, "product_version"), Field(fields, "product_family")};
  std::vector<std::string> strings;
  std::vector<uint8_t> indexes;
  for (const char* text : system_texts) {
    // SMBIOS records refer to their texts by number, counted from 1, and 0 says there is no text.
    // An absent or empty field therefore gets 0 and adds nothing to the string list, as an empty
    // string would end the list early.
    if (text == nullptr || *text == '\0') {
      indexes.push_back(0);
      continue;
    }
    strings.emplace_back(text);
    // The size after the append is the number of the text just added. For the row with an empty
    // sys_vendor and a product_name alone, the strings hold one entry and the indexes come out as
    // 0, 1, 0, 0.
    indexes.push_back(static_cast<uint8_t>(strings.size()));
  }
  // Type 1 is the system record. Its formatted part is 0x1B bytes long, which makes 0x1A, the
  // family's place, the last byte in it; a shorter record would have no room for the family.
  std::vector<uint8_t>& system = table.Add(1, 0x1B, strings);
  // The record opens with a four-byte header of type, length and handle, so the first text number
  // sits at 0x04. These bytes hold numbers into the string list, not the texts themselves.
  system[0x04] = indexes[0];
  system[0x05] = indexes[1];
  system[0x06] = indexes[2];
  system[0x1A] = indexes[3];
  // String numbers are local to a record, so the board starts a list of its own and counts from 1
  // again, even where its maker repeats the system's.
  std::vector<std::string> board_strings;
  uint8_t board_indexes[2] = {0, 0};
  const char* board_texts[] = {Field(fields, "board_vendor"), Field(fields, "board_name")};
  for (int i = 0; i < 2; ++i) {
    // The index keeps its initial 0 when skipped. With a placeholder-free board_name but no
    // board_vendor, the name becomes string 1 and the indexes are 0 and 1.
    if (board_texts[i] == nullptr || *board_texts[i] == '\0') continue;
    board_strings.emplace_back(board_texts[i]);
    board_indexes[i] = static_cast<uint8_t>(board_strings.size());
  }
  // The system record is filled in before this second Add, so nothing relies on the earlier
  // reference staying valid while the table grows.
  std::vector<uint8_t>& board = table.Add(2, 0x08, board_strings);
  board[0x04] = board_indexes[0];
  board[0x05] = board_indexes[1];
  return table;
}

class HostModelName : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected names are compared letter for letter, "Unknown" among them, so the bundle and
    // the language are fixed before each test and not taken from the surroundings.
    qvn_test::UseShippedBundle();
    QoSetupSetPreferredLanguages("en");
  }
  void TearDown() override {
    // The fake roots are locals of the test bodies and their directories are already removed by
    // now, so the setting must not be left naming the last of them.
    QoSetupUseHostMachine(nullptr);
    QoSetupSetPreferredLanguages(nullptr);
  }
};

TEST_F(HostModelName, FirmwareFieldsNameTheComputer) {
  for (const NameCase& test : kNameCases) {
    // A new root for each row keeps a field written by one row from being found by the next row
    // that leaves it out. Its destructor also checks, row by row, that no unlisted firmware file
    // was read.
    FakeRoot root;
    WriteDmi(root, test.dmi);
    root.Use();
    EXPECT_EQ(ModelName(), test.expected) << test.kind;
    const std::string fact = Fact("product-name");
    // The name falls back to "Unknown", but the fact reports "none" when nothing is stated.
    // Wrapping the expected text in std::string makes this a comparison of contents and not of
    // pointers.
    EXPECT_EQ(fact, std::string(test.expected) == "Unknown" ? "none" : test.expected) << test.kind;
  }
}

TEST_F(HostModelName, AnSmbiosDumpNamesTheComputerAlike) {
  for (const NameCase& test : kNameCases) {
    FakeRoot root;
    // The dump lies inside the scratch directory and goes away with it. No identity files are
    // written beside it, so the root itself offers no second source for the name.
    const std::string dump = (root.path() / "dump.bin").string();
    root.WriteBytes("dump.bin", TableOf(test.dmi).Bytes());
    // Zeroed so that the failure message below prints a valid, if empty, text even when nothing
    // was written into it.
    char error[256] = {};
    // An assertion that ends the test, unlike the expectation below: if the dump was not accepted,
    // the names asked for next would say nothing about this row.
    ASSERT_TRUE(QoSetupUseHostMachineAt(root.path().c_str(), dump.c_str(), error, sizeof error))
        << error;
    EXPECT_EQ(ModelName(), test.expected) << test.kind;
  }
}

// Without a model identifier at all (no product name in the firmware), the board names the
// computer where the firmware gives one; with nothing stated it is "Unknown" as before.
TEST_F(HostModelName, WithoutAnIdentifierTheBoardStillNamesIt) {
  FakeRoot board;
  WriteDmi(board, {{"board_vendor", "ASRock"}, {"board_name", "B450M Pro4"}});
  board.Use();
  EXPECT_EQ(ModelName(), "ASRock B450M Pro4");
  // The raw identifier does not borrow from the board: the same root that has just given "ASRock
  // B450M Pro4" must still answer "Unknown" here.
  QoStringRef raw = QVN_CopyComputerModelName(true);
  EXPECT_STREQ(QoStringGetUTF8(raw), "Unknown");
  QoRelease(raw);
  FakeRoot empty;
  // An empty cpuinfo gives the root a file without stating any identity. The board's root still
  // exists at this point, so the answer below also shows that switching roots leaves no earlier
  // name behind.
  empty.Write("proc/cpuinfo", "");
  empty.Use();
  EXPECT_EQ(ModelName(), "Unknown");
}

}  // namespace
