#pragma once

// A Qt test whose rows all passed but one that could not be measured is not a pass: it
// ends with kSkippedExit, which ctest shows as skipped (set SKIP_RETURN_CODE to it). A
// failure still ends as one.

#include <QtTest>
#include <algorithm>

namespace skipped_rows {

constexpr int kSkippedExit = 77;

inline bool& anySkipped() {
    static bool skipped = false;
    return skipped;
}

// What main returns after QTest::qExec.
inline int exitCode(int failed) {
    if (failed == 0 && anySkipped()) {
        return kSkippedExit;
    }
    return std::min(failed, kSkippedExit - 1);
}

} // namespace skipped_rows

// QSKIP for a row that could not be measured (not for one that does not apply here).
#define SKIP_UNMEASURED(text)                                                                                          \
    do {                                                                                                               \
        skipped_rows::anySkipped() = true;                                                                             \
        QSKIP(text);                                                                                                   \
    } while (false)
