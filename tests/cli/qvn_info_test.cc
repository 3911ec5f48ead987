// SPDX-License-Identifier: MIT
// `qvn info` as people and programs read it: absent facts, localized labels, the JSON schema.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/qvn_runner.h"

namespace {

using Json = nlohmann::json;
using qvn_test::Lines;
using qvn_test::QvnRun;

using qvn_test::WriteProfile;

// Runs `info --json` with `words` as the options before it and returns the parsed output.
// `environment` is a command prefix such as `env LANG=POSIX`. The checks are EXPECT, not ASSERT,
// because ASSERT can return only from a void function; output that is not JSON makes `parse`
// throw.
Json InfoJson(const std::string& words, const std::string& environment = "") {
  const QvnRun run = qvn_test::RunQvnWithin(environment, words + " info --json", "");
  EXPECT_EQ(run.status, 0) << words;
  // The first line end must also be the last character, so the whole object sits on one line.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
  return Json::parse(run.out);
}

// Numbers, booleans and plain identifiers, which must be the same under any language or locale; a
// test below compares these keys between two environments.
const char* const kRawKeys[] = {"memory_bytes",
                                "usable_memory_bytes",
                                "cpu_hz",
                                "bus_hz",
                                "packages",
                                "cores",
                                "logical_cpus",
                                "serial",
                                "uuid",
                                "model_identifier",
                                "memory_upgradable"};
// Texts made for people, which may change with language and locale. A new key in the JSON belongs
// in one of these three lists, or the count in the next test fails.
const char* const kDisplayKeys[] = {"model_name",         "processor",        "memory",
                                    "usable_memory",      "bus_speed",        "serial_number",
                                    "configuration_code", "board_identifier", "hardware_uuid"};
// The rest of the computer: display texts and raw values, null where the machine states none.
const char* const kComputerKeys[] = {"graphics",         "gpus",
                                     "storage",          "disks",
                                     "firmware",         "firmware_fields",
                                     "virtualization",   "virtualization_ids",
                                     "operating_system", "os_release"};

TEST(QvnInfoJson, SchemaOneFirstThenEveryKeyNullWhereTheMachineStatesNothing) {
  const QvnRun run = qvn_test::RunQvn("--machine " + WriteProfile("{}") + " info -J");
  ASSERT_EQ(run.status, 0);
  // Checked on the raw text, since the parsed object sorts its keys and no longer shows which came
  // first.
  EXPECT_EQ(run.out.rfind("{\"schema\": 1, ", 0), 0u) << run.out;
  const Json info = Json::parse(run.out);
  for (const char* key : kRawKeys) EXPECT_TRUE(info.at(key).is_null()) << key;
  for (const char* key : kDisplayKeys) EXPECT_TRUE(info.at(key).is_null()) << key;
  for (const char* key : kComputerKeys) EXPECT_TRUE(info.at(key).is_null()) << key;
  EXPECT_TRUE(info.at("uuid_source").is_null()) << "a profile does not say";
  EXPECT_TRUE(info.at("sources").is_object());
  // One for `schema`, 11 raw, 9 display and 10 computer keys, and two for `uuid_source` and
  // `sources`: 33. A key added without a list entry is caught here, as the loops above look up
  // known names alone.
  EXPECT_EQ(info.size(),
            1 + std::size(kRawKeys) + std::size(kDisplayKeys) + std::size(kComputerKeys) + 2);
}

TEST(QvnInfoJson, RawValuesBesideTheirDisplayTexts) {
  const Json info =
      InfoJson("--locale en_US --machine " + qvn_test::SampleProfile("tiv-forge-tower.json"));
  // 32 GB in the text is 32 × 1024³ bytes, while the clocks below are decimal: 100000000 Hz is 100
  // MHz.
  EXPECT_EQ(info.at("memory_bytes"), 34359738368ULL);
  EXPECT_EQ(info.at("memory"), "32 GB 1333 MHz DDR3 ECC");
  EXPECT_EQ(info.at("cpu_hz"), 3700000000ULL);
  EXPECT_EQ(info.at("bus_hz"), 100000000);
  EXPECT_EQ(info.at("bus_speed"), "100 MHz");
  EXPECT_EQ(info.at("packages"), 1);
  EXPECT_EQ(info.at("cores"), 8);
  EXPECT_TRUE(info.at("logical_cpus").is_null()) << "the profile does not state it";
  EXPECT_EQ(info.at("model_identifier"), "TivForge9,1");
  EXPECT_EQ(info.at("serial"), "QX4HT7MK2PLV");
  EXPECT_EQ(info.at("uuid"), "6E1B2A0C-93D4-4F57-A2C8-1D0B7E3F9A41");
  EXPECT_EQ(info.at("memory_upgradable"), true) << "its feature word lacks the bit";
  // The sample leaves the logical count null, so a second profile that states `hw.logicalcpu`
  // shows the key being filled.
  const Json counted =
      InfoJson("--machine " + WriteProfile(R"({"kernel": {"hw.logicalcpu": 16}})"));
  EXPECT_EQ(counted.at("logical_cpus"), 16);
}

TEST(QvnInfoJson, RawValuesNeverFollowTheLanguageOrLocale) {
  const std::string machine = "--machine " + qvn_test::SampleProfile("tiv-forge-tower.json");
  // LC_ALL, LC_NUMERIC and LANGUAGE take precedence over LANG. They are removed so that the
  // environment of whoever runs the tests cannot decide the result.
  const Json german = InfoJson(machine, "env -u LC_ALL -u LC_NUMERIC -u LANGUAGE LANG=de_DE.UTF-8");
  const Json posix = InfoJson(machine, "env -u LC_ALL -u LC_NUMERIC -u LANGUAGE LANG=POSIX");
  for (const char* key : kRawKeys) EXPECT_EQ(german.at(key), posix.at(key)) << key;
  // The display texts do follow them.
  EXPECT_EQ(german.at("processor"), "3,7 GHz 8-Core Intel Xeon E5");
  EXPECT_EQ(posix.at("processor"), "3.7 GHz 8-Core Intel Xeon E5");
}

TEST(QvnInfoJson, MemoryUpgradableOnlyWhenTheMachineSaysSo) {
  // Three answers are possible: true, false and null for not stated. A feature word of 00 gives
  // true and 02 gives false. The model TivSlate3,1 alone gives false, but an override word of 00
  // wins over it. The text "02" is not bytes, so it counts as no word at all.
  const struct {
    const char* name;
    const char* profile;
    // Held as Json so that nullptr, true and false all compare directly with the parsed value.
    Json expected;
  } cases[] = {
      {"no-word.json", R"({"kernel": {"6.2": "TivForge9,1"}})", nullptr},
      {"zero-word.json", R"({"registry": {"IOService:/": {"platform-feature": {"hex": "00"}}}})",
       true},
      {"fixed-word.json", R"({"registry": {"IOService:/": {"platform-feature": {"hex": "02"}}}})",
       false},
      {"fixed-model.json", R"({"kernel": {"6.2": "TivSlate3,1"}})", false},
      {"override.json",
       R"({"kernel": {"6.2": "TivSlate3,1"},
           "registry": {"IODeviceTree:/options": {"DebugPlatformFeatureOverrideKey": {"hex": "00"}}}})",
       true},
      {"word-as-text.json", R"({"registry": {"IOService:/": {"platform-feature": "02"}}})",
       nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InfoJson("--machine " + WriteProfile(c.profile)).at("memory_upgradable"), c.expected)
        << c.name;
  }
}

TEST(QvnInfoJson, ProcessorKindAloneWhenItsClockIsNotStated) {
  // States a core count and a processor type but no clock. The text then starts with the core
  // count as a word, 4 giving "Quad-Core", and has no "GHz" part.
  const std::string machine = WriteProfile(R"({
      "kernel": {"machdep.cpu.core_count": 4, "hw.packages": 1},
      "registry": {"IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107"}}}})");
  const Json info = InfoJson("--machine " + machine);
  EXPECT_EQ(info.at("processor"), "Quad-Core Intel Core i7");
  EXPECT_TRUE(info.at("cpu_hz").is_null());
}

TEST(QvnInfoText, AbsentFactsReadUnknownInTheChosenLanguage) {
  const std::string machine = "--machine " + WriteProfile("{}");
  const struct {
    const char* language;
    const char* model_line;
    const char* bus_line;
  } cases[] = {
      {"en", "Model Name:         unknown", "Bus Speed:          unknown"},
      {"de", "Modellname:                 unbekannt", "Bustakt:                    unbekannt"},
  };
  for (const auto& c : cases) {
    const QvnRun run = qvn_test::RunQvn(machine + " --language " + c.language + " info");
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    // All thirteen lines are printed even when nothing is known, which keeps the fixed indexes in
    // these tests valid.
    ASSERT_EQ(lines.size(), 13u) << run.out;
    EXPECT_EQ(lines.front(), c.model_line);
    EXPECT_EQ(lines[8], c.bus_line);
    // An unknown bus speed must not turn into a number with a unit, such as 0 MHz.
    EXPECT_EQ(run.out.find("MHz"), std::string::npos) << run.out;
    // The library's own model name for an unknown machine is "Unknown" with a capital; it must not
    // show through in place of the localized word.
    EXPECT_EQ(run.out.find("Unknown"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('*'), std::string::npos) << "a profile needs no root: " << run.out;
  }
}

// Firmware and profile texts reach the terminal with their control characters written out:
// no escape sequence is sent, and no line end forges a line of its own.
TEST(QvnInfoText, ControlCharactersInTextsAreShownEscaped) {
  const std::string machine = "--machine " + WriteProfile(R"({"registry": {"IOService:/": {
        "IOPlatformSerialNumber": "TIV\u001b[2J1\nModel Name: forged\t\u007f\u0085"}}})");
  const QvnRun run = qvn_test::RunQvn(machine + " --language en info");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> lines = Lines(run.out);
  // Still thirteen: the line end inside the serial number did not start a forged "Model Name"
  // line.
  ASSERT_EQ(lines.size(), 13u) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(R"(TIV\x1b[2J1\nModel Name: forged\t\x7f\u{85})"), std::string::npos)
      << run.out;
}

TEST(QvnInfoText, LabelsLocalizedAndAlignedByDisplayWidth) {
  const std::string machine = "--machine " + qvn_test::SampleProfile("tiv-forge-tower.json");
  // --language picks the labels and the words, --locale the decimal comma in "3,7 GHz".
  const QvnRun german = qvn_test::RunQvn(machine + " --language de --locale de_DE info");
  ASSERT_EQ(german.status, 0);
  // The widest German label: 27 columns and one space, so values start after 28. The "ü" is two
  // bytes but one column; padding by bytes would shift the other lines.
  EXPECT_EQ(Lines(german.out)[7], "Arbeitsspeicher aufrüstbar: ja");
  EXPECT_EQ(Lines(german.out)[2], "Prozessor:                  3,7 GHz 8-Core Intel Xeon E5");
  // Japanese labels are two columns a character: the widest, "プロセッサパッケージ:", takes 21.
  const QvnRun japanese = qvn_test::RunQvn(machine + " --language ja info");
  ASSERT_EQ(japanese.status, 0);
  // Six characters and a colon take 13 columns, so nine spaces fill up to 22, the widest label's
  // 21 plus one.
  EXPECT_EQ(Lines(japanese.out)[1], "モデル識別子:         TivForge9,1");
  EXPECT_EQ(Lines(japanese.out)[3], "プロセッサパッケージ: 1");
  EXPECT_EQ(Lines(japanese.out)[4], "コア:                 8");
}

TEST(QvnInfoText, EnglishWithoutABundleIsTheEnglishTable) {
  const std::string machine = "--machine " + WriteProfile("{}");
  const QvnRun table = qvn_test::RunQvn(machine + " --language en info");
  // With the bundle and the fallback both off, the texts come from the program itself and must
  // match the English table byte for byte.
  const QvnRun built_in = qvn_test::RunQvn(machine + " --no-bundle --no-fallback info");
  ASSERT_EQ(table.status, 0);
  EXPECT_EQ(built_in.out, table.out);
}

// Whether the record of sources says a source only root may read was not readable.
bool RecordNeedsRoot(const std::string& record_text) {
  // The record holds `facts`, each with a `tried` list of sources and the reason they gave
  // nothing. One "permission" anywhere is enough.
  const Json record = Json::parse(record_text);
  for (const auto& [fact, origin] : record.at("facts").items()) {
    for (const Json& tried : origin.at("tried")) {
      if (tried.at("reason") == "permission") return true;
    }
  }
  return false;
}

// Only root reads some facts of a Linux computer: run as another user, qvn marks them and says
// so once, where such a source exists on the computer (not on one without firmware tables); as
// root, or from a profile, it marks nothing.
TEST(QvnInfoText, RootFootnoteOnlyWhereRootWouldShowMore) {
  const std::string footnote = "* Only root can read this on Linux: run qvn as root to see it.";
  // An ordinary user sees the marks directly. Root must first see none, then the run is repeated
  // below with the privileges dropped.
  if (geteuid() != 0) {
    const std::string out = qvn_test::RunQvn("--language en info").out;
    // Whether marks are due is taken from the library's own record, so the test holds on computers
    // with and without root-only sources.
    if (!RecordNeedsRoot(qvn_test::RunQvn("call QVN_CopyFactSources").out)) {
      EXPECT_EQ(out.find('*'), std::string::npos) << "no root-only source here\n" << out;
      return;
    }
    EXPECT_NE(out.find(" *\n"), std::string::npos) << out;
    EXPECT_EQ(Lines(out).back(), footnote) << out;
    return;
  }
  const std::string out = qvn_test::RunQvn("--language en info").out;
  EXPECT_EQ(out.find('*'), std::string::npos) << out;
  if (system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
  // 65534 is the usual id of `nobody`. The supplementary groups are cleared too, since one of them
  // could still grant access to a file.
  const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  // A checkout below a directory only root may enter cannot be run as another user at all.
  if (qvn_test::RunQvnWithin(as_nobody, "--version", "").status != 0) {
    GTEST_SKIP() << "the build tree cannot be run by an unprivileged user here";
  }
  const QvnRun user = qvn_test::RunQvnWithin(as_nobody, "--language en info", "");
  ASSERT_EQ(user.status, 0) << user.out;
  const std::vector<std::string> lines = Lines(user.out);
  const QvnRun record = qvn_test::RunQvnWithin(as_nobody, "call QVN_CopyFactSources", "");
  ASSERT_EQ(record.status, 0);
  if (!RecordNeedsRoot(record.out)) {
    EXPECT_EQ(user.out.find('*'), std::string::npos) << "no root-only source here\n" << user.out;
    return;
  }
  // Thirteen lines of the summary, the lines of the rest of the computer this one states, the
  // footnote.
  ASSERT_GE(lines.size(), 14u) << user.out;
  EXPECT_EQ(lines.back(), footnote);
  EXPECT_EQ(lines[12].rfind("Hardware UUID:", 0), 0u) << user.out;
  EXPECT_EQ(lines[12].substr(lines[12].size() - 2), " *") << "the UUID is the firmware's for root";
  // The first and the last place it is found are the same, so the footnote appears a single time
  // however many lines are marked.
  EXPECT_EQ(user.out.find(footnote), user.out.rfind(footnote)) << "once";
}

}  // namespace
