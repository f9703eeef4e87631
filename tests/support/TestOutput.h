// What a test keeps for a person to look at (screenshots of each state): files under the
// build folder's test-output/, whose path the test target gives as CALVORINE_TEST_OUTPUT_DIR.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace testoutput {

// The path of test-output/<name>.png, its folder made.
inline QString pngPath(const QString& name) {
    const QString folder = QStringLiteral(CALVORINE_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Copies the files to test-output/<name>/ (a test that failed keeps what it made, say a
// recording the program found unplayable, which its temporary folder would take with it).
// The copies of an earlier run of the same name are replaced.
inline void keepFiles(const QString& name, const QStringList& files) {
    if (files.isEmpty()) {
        return;
    }
    QDir folder(QStringLiteral(CALVORINE_TEST_OUTPUT_DIR) + QLatin1Char('/') + name);
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    for (const QString& file : files) {
        const QString copy = folder.filePath(QFileInfo(file).fileName());
        if (!QFile::copy(file, copy)) {
            qWarning("could not keep %s as %s", qPrintable(file), qPrintable(copy));
        }
    }
}

// The running test's function and row, as a file name ("cutKeepsTheSound-mp4").
inline QString currentTestName() {
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    const char* tag = QTest::currentDataTag();
    if (tag != nullptr && *tag != 0) {
        name += QLatin1Char('-') + QString::fromUtf8(tag);
    }
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-')) {
            c = QLatin1Char('_');
        }
    }
    return name;
}

} // namespace testoutput
