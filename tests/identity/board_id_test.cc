// SPDX-License-Identifier: MIT
// The board identifier with its rack-mount substitution, and the host UUID text.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "identity/machine.h"
#include "quorvane.h"

namespace {

using identity_test::Hex;
using identity_test::json;
using identity_test::Strings;
using identity_test::Use;
using qvn_test::Text;

// Describes machines as JSON and checks the board identifier, who holds that result, and the host
// UUID with its error line. A BoardCase becomes a machine in MachineWith, Use makes it the current
// one, and the library is then asked; each Use replaces the machine before it, so it must precede
// the question. Board results belong to the calling thread's pool, so those tests open a PoolScope
// first, while UUID texts are copies handed to Take.
constexpr const char* kSharedBoard = "Tiv-5C1E0B77D4A09F32";
constexpr const char* kRackBoard = "Tiv-9B03E6F1C28A4D75";

struct BoardCase {
  const char* what;
  json boardId;  // null: no "board-id"
  json chassis;  // null: no "chassis-type"
  // Registry path that receives "chassis-type"; it has no effect when chassis is null.
  const char* chassisEntry;
  const char* expected;
};

// The "IOService:/" entry exists even when boardId is null, so a missing property is a different
// case from a missing registry. Indexing by chassisEntry creates that entry on demand.
json MachineWith(const BoardCase& c) {
  json machine{{"registry", {{"IOService:/", json::object()}}}};
  if (!c.boardId.is_null()) machine["registry"]["IOService:/"]["board-id"] = c.boardId;
  if (!c.chassis.is_null()) machine["registry"][c.chassisEntry]["chassis-type"] = c.chassis;
  return machine;
}

TEST(BoardIdentifier, RackMountSubstitutionAndFallbacks) {
  const char* platform = "IODeviceTree:/efi/platform";
  // The substitute appears only when the board equals kSharedBoard and the chassis text equals
  // "Rack Mount", both with case respected, and the chassis entry is the platform or lies below
  // it. The board's last byte is dropped whatever it is: "Tiv-1X" gives "Tiv-1", and a single zero
  // byte gives an empty text, not "Unknown". Empty data, invalid UTF-8 and values that are not
  // data give "Unknown".
  const BoardCase cases[] = {
      {"other board", Strings({"Tiv-27A1C3E5F7092B4D"}), Strings({"Rack Mount"}), platform,
       "Tiv-27A1C3E5F7092B4D"},
      {"rack mount", Strings({kSharedBoard}), Strings({"Rack Mount"}), platform, kRackBoard},
      {"tower", Strings({kSharedBoard}), Strings({"Tower"}), platform, kSharedBoard},
      {"no chassis", Strings({kSharedBoard}), nullptr, platform, kSharedBoard},
      {"case differs", Strings({kSharedBoard}), Strings({"rack mount"}), platform, kSharedBoard},
      {"board case differs", Strings({"tiv-5c1e0b77d4a09f32"}), Strings({"Rack Mount"}), platform,
       "tiv-5c1e0b77d4a09f32"},
      {"bytes after the zero byte", Strings({kSharedBoard}), Hex("5261636b204d6f756e74 00 ff41"),
       platform, kRackBoard},
      {"chassis without zero byte", Strings({kSharedBoard}), json{{"text", "Rack Mount"}}, platform,
       kRackBoard},
      {"chassis longer", Strings({kSharedBoard}), Strings({"Rack Mount Chassis"}), platform,
       kSharedBoard},
      {"chassis as string object", Strings({kSharedBoard}), "Rack Mount", platform, kSharedBoard},
      {"chassis not UTF-8", Strings({kSharedBoard}), Hex("ff00"), platform, kSharedBoard},
      {"chassis on a descendant", Strings({kSharedBoard}), Strings({"Rack Mount"}),
       "IODeviceTree:/efi/platform/chassis", kRackBoard},
      {"chassis elsewhere", Strings({kSharedBoard}), Strings({"Rack Mount"}),
       "IODeviceTree:/efi/other", kSharedBoard},
      {"one zero byte", Hex("00"), nullptr, platform, ""},
      {"last byte dropped", json{{"text", "Tiv-1X"}}, nullptr, platform, "Tiv-1"},
      {"no board-id", nullptr, nullptr, platform, "Unknown"},
      {"empty data", Hex(""), nullptr, platform, "Unknown"},
      {"string object", kSharedBoard, nullptr, platform, "Unknown"},
      {"number", 7, nullptr, platform, "Unknown"},
      {"not UTF-8", Hex("c3 28 00"), nullptr, platform, "Unknown"},
  };
  for (const BoardCase& c : cases) {
    Use(MachineWith(c));
    // Opened inside the loop, so each case's result is let go before the next machine is set.
    qvn_test::PoolScope pool;
    EXPECT_EQ(Text(QVN_GetComputerUniqueIdentfier()), c.expected) << c.what;
  }
  Use(json::object());  // no registry at all
  qvn_test::PoolScope pool;
  EXPECT_EQ(Text(QVN_GetComputerUniqueIdentfier()), "Unknown");
}

// The caller does not own the result: it lives in the calling thread's pool until it drains.
TEST(BoardIdentifier, ResultIsParkedInTheCallersPool) {
  Use(json{{"registry", {{"IOService:/", {{"board-id", Strings({"Tiv-27A1C3E5F7092B4D"})}}}}}});
  // Counted after Use, so objects made while setting the machine are not taken for a leak of the
  // call below.
  const int64_t live = QoLiveObjectCount();
  {
    qvn_test::PoolScope pool;
    const size_t pending = QoPoolPendingCount();
    QoStringRef board = QVN_GetComputerUniqueIdentfier();
    // Exactly one object may be added to the pool. With the retain count of 1 checked below, this
    // shows that the pool's reference is the only one.
    EXPECT_EQ(QoPoolPendingCount(), pending + 1);
    EXPECT_EQ(Text(board), "Tiv-27A1C3E5F7092B4D");
    EXPECT_EQ(QoGetRetainCount(board), 1);
  }
  // The inner braces have closed the pool by now, so the count is back only if draining it
  // released the string.
  EXPECT_EQ(QoLiveObjectCount(), live);
}

TEST(HostUUID, TextIsUpperCaseInGroups) {
  // The 32 digits are grouped 8-4-4-4-12. Input is accepted with or without dashes, and leading
  // zeros are kept.
  Use(json{{"host_uuid", "3f2504e04f8911d39a0c0305e82c3301"}});
  qvn_test::CapturedLines lines;
  EXPECT_EQ(qvn_test::Take(QVN_CopyHostUUID()), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
  Use(json{{"host_uuid", "00000000-0000-0000-0000-0000000000ab"}});
  EXPECT_EQ(qvn_test::Take(QVN_CopyHostUUID()), "00000000-0000-0000-0000-0000000000AB");
  // Success must write nothing; only the failure path has output.
  EXPECT_TRUE(lines.lines().empty());
}

TEST(HostUUID, FailureWritesTheErrorWithoutLineEnd) {
  // A stated error number is passed through, and a machine without a UUID counts as ENOENT.
  const std::pair<json, int> machines[] = {
      {json{{"host_uuid", {{"error", EIO}}}}, EIO}, {json::object(), ENOENT},  // no UUID at all
  };
  for (const auto& [machine, error] : machines) {
    Use(machine);
    // Made anew for each machine, so the count of one line below covers this call alone.
    qvn_test::CapturedLines lines;
    EXPECT_EQ(QVN_CopyHostUUID(), nullptr);
    // Built with strerror in the same process, so the wording follows the platform. ENOENT, for
    // example, gives "Error: 2 " and then its message, with no newline after it.
    const std::string expected =
        "Unable to determine UUID for host. Error: " + std::to_string(error) + " " +
        std::strerror(error);
    EXPECT_EQ(lines.of(kQoWriterStdoutText), std::vector<std::string>{expected});
    // Counts the lines of all writers, so a second message sent anywhere else would fail too.
    EXPECT_EQ(lines.lines().size(), 1u);
  }
}

}  // namespace
