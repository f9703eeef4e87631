#pragma once

// A Qt test whose rows all passed but one that could not be measured is not a pass: it
// ends with kSkippedExit, which ctest shows as skipped (set SKIP_RETURN_CODE to it). A
// failure still ends as one.

#include <QtTest>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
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

// QTEST_GUILESS_MAIN and QTEST_MAIN of a test that may skip rows unmeasured: its exit code
// as exitCode gives it.
#define SKIPPED_ROWS_GUILESS_MAIN(TestObject)                                                                          \
    int main(int argc, char** argv) {                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return skipped_rows::exitCode(QTest::qExec(&test, argc, argv));                                                \
    }

#ifdef QT_WIDGETS_LIB
#define SKIPPED_ROWS_MAIN(TestObject)                                                                                  \
    int main(int argc, char** argv) {                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return skipped_rows::exitCode(QTest::qExec(&test, argc, argv));                                                \
    }
#endif
