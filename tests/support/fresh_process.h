// SPDX-License-Identifier: MIT
// Runs a test's body in a process of its own, started afresh from the test program, for the
// cases about what a new process sees: once-only fills, the environment read at the first
// lookup, settings before anything changed them.
#ifndef QVN_TESTS_SUPPORT_FRESH_PROCESS_H
#define QVN_TESTS_SUPPORT_FRESH_PROCESS_H

#include <functional>

namespace qvn_test {

// Starts this test program anew, running only the current test, and fails the test when that
// run fails; the failures it reported are shown in this test's failure. In the new process the
// call runs `body` itself, so the assertions in `body` are those of the fresh process.
//
//   TEST(Suite, FirstCallFillsTheTable) {
//     qvn_test::RunInFreshProcess([] { ... });
//   }
void RunInFreshProcess(const std::function<void()>& body);

}  // namespace qvn_test

#endif  // QVN_TESTS_SUPPORT_FRESH_PROCESS_H
