// SPDX-License-Identifier: MIT
// The writers, observed through the writer hook.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "object_test_util.h"

using qotest::Owned;

namespace {

using Line = std::pair<QoWriter, std::string>;

// Installs Capture as the process-wide writer hook and checks which writer each call reports and
// with what text. The fixture passes its own vector as the hook's context, so lines arrive in call
// order and start empty for each test. The last test runs without the fixture, and so without a
// hook, to see the same writers reach stdout and stderr.
void Capture(QoWriter writer, const char* text, void* context) {
  static_cast<std::vector<Line>*>(context)->emplace_back(writer, text);
}

class Writers : public ::testing::Test {
 protected:
  void SetUp() override { QoSetupSetWriterHook(Capture, &lines_); }
  // Runs even after a failed ASSERT has ended a test early, so neither a hook pointing at a
  // destroyed vector nor a disabled error log carries over to later tests.
  void TearDown() override {
    QoSetupSetWriterHook(nullptr, nullptr);
    QoSetupSetErrorLogEnabled(true);
  }
  std::vector<Line> lines_;
};

// The bytes 1, 0 are described in memory order as 0x0100, while a string is described by its bare
// text.
TEST_F(Writers, HookTakesEveryWritersLineWithoutLineEnd) {
  const uint8_t bytes[] = {1, 0};
  Owned data(QoDataCreate(bytes, sizeof bytes));
  QoLogErrorLine("QVN - CopySpeedDescription: QoLocaleCopyCurrent returned NULL");
  QoSystemLogLine("OVERRIDE IS SET, Override Exists and is set to: 1");
  QoStdoutText("cpu-type data length incorrect size, expect 2, received 3");
  QoStdoutLine("Value for \"serial-number\" property is not a QoData.");
  QoStderrDescription(data.get());
  QoStderrDescription(QoStringMakeConstant("plain"));
  // ASSERT keeps the indexed checks below from reading past the end when a line is missing.
  ASSERT_EQ(lines_.size(), 6u);
  EXPECT_EQ(lines_[0], Line(kQoWriterErrorLog,
                            "QVN - CopySpeedDescription: QoLocaleCopyCurrent returned NULL"));
  EXPECT_EQ(lines_[1],
            Line(kQoWriterSystemLog, "OVERRIDE IS SET, Override Exists and is set to: 1"));
  EXPECT_EQ(lines_[2],
            Line(kQoWriterStdoutText, "cpu-type data length incorrect size, expect 2, received 3"));
  EXPECT_EQ(lines_[3],
            Line(kQoWriterStdoutLine, "Value for \"serial-number\" property is not a QoData."));
  EXPECT_EQ(lines_[4], Line(kQoWriterStderrDescription, "<QoData>{length = 2, bytes = 0x0100}"));
  EXPECT_EQ(lines_[5], Line(kQoWriterStderrDescription, "plain"));
}

// Three lines are sent and two arrive, so a dropped line must not reach the hook at all, not even
// as empty text.
TEST_F(Writers, DisabledErrorLevelWritesNoErrorLogLine) {
  QoSetupSetErrorLogEnabled(false);
  QoLogErrorLine("dropped");
  QoSystemLogLine("kept");  // priority lines do not depend on the level setting
  QoSetupSetErrorLogEnabled(true);
  QoLogErrorLine("written");
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], Line(kQoWriterSystemLog, "kept"));
  EXPECT_EQ(lines_[1], Line(kQoWriterErrorLog, "written"));
}

// QoStdoutText adds no line end and QoStdoutLine adds one, so the two calls join into a single
// line.
TEST(WritersStreams, WithoutHookTextGoesToTheStreams) {
  ::testing::internal::CaptureStdout();
  QoStdoutText("no end");
  QoStdoutLine(" line");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "no end line\n");
  ::testing::internal::CaptureStderr();
  QoStderrDescription(QoStringMakeConstant("described"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "described\n");
}

}  // namespace
