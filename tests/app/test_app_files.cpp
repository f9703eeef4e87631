// The settings, history, format-setting and language files: missing file, missing
// section, damaged file (kept as .bad), atomic saves, and their edge cases.
#include "tests/support/PrivateUserFolders.h"

#include "app/AppGlobals.h"
#include "app/FormatSettingFile.h"
#include "app/HistoryFile.h"
#include "app/LanguageFile.h"
#include "app/ParserXML.h"
#include "app/SettingsFile.h"
#include "tests/support/DescriptorPath.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ReadOnlyFile.h"

#include <QDirIterator>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// While a ReadsFail lives, reads of its files fail with EIO after their first bytes.
std::atomic<bool> g_readsFail{false};
// Paths whose reads are made to fail; each is compared, as an exact string, with the path
// descriptors::pathOf gives back for the descriptor being read.
QStringList g_failingPaths;
// How many bytes a failing file hands out before its reads fail; the same allowance holds for
// every path in the list.
long g_bytesBeforeFailure = 0;
// Bytes already handed out, keyed by descriptor number rather than by path. The counts are cleared
// only when a ReadsFail is made, so during one ReadsFail's life a count carries over to any later
// descriptor that has the same number.
QHash<int, long> g_bytesRead; // by descriptor

// Looks the descriptor's path up again on every read. It is only called while the flag is raised,
// so reads made outside a ReadsFail never pay for the lookup.
bool isFailingFile(int fd) {
    return g_failingPaths.contains(QString::fromStdString(descriptors::pathOf(fd)));
}

// Scoped switch for the read hook below. It sets the paths, the allowance and fresh counts, then
// raises the flag, so read() never sees the flag raised with the previous test's setup.
struct ReadsFail {
    ReadsFail(const QStringList& paths, long bytesBeforeFailure) {
        g_failingPaths = paths;
        g_bytesBeforeFailure = bytesBeforeFailure;
        g_bytesRead.clear();
        // Raised last, once the paths and the cleared counts are in place.
        g_readsFail = true;
    }
    // Lowering the flag is enough to restore normal reads: read() checks it before it looks at the
    // paths or the counts.
    ~ReadsFail() { g_readsFail = false; }
};

} // namespace

// Every read of the process passes here (the XML files' among them).
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    // Within a ReadsFail only the listed files are affected; reads of every other descriptor fall
    // through to the plain call at the end.
    if (g_readsFail && isFailingFile(fd)) {
        // The part of the allowance still unread. With an allowance of 16 and 10 bytes already
        // read, left is 6, so the next read returns at most 6 bytes and the read after it fails.
        const long left = g_bytesBeforeFailure - g_bytesRead.value(fd);
        // Once the allowance is used up, every further read fails with EIO, as a failing disk
        // would. The file still opens and its first bytes arrive, but no read reaches its end.
        if (left <= 0) {
            errno = EIO;
            return -1;
        }
        // Calls the kernel through syscall rather than read(), which would land back in this
        // function. The request is cut down to what is left: a 4096-byte read with 16 left asks
        // for only 16.
        const ssize_t got = syscall(SYS_read, fd, buffer, std::min<size_t>(count, size_t(left)));
        // Only bytes actually delivered are counted; a failed read (-1) or end of file (0) leaves
        // the count as it is.
        if (got > 0) {
            g_bytesRead[fd] += long(got);
        }
        return got;
    }
    // Reads of all other files, and every read while the flag is down, go straight to the kernel.
    return syscall(SYS_read, fd, buffer, count);
}

namespace {

// Gives an empty array for a file that is missing and also for one that cannot be opened, so a
// comparison with stored bytes fails in either case.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// If the open fails, QVERIFY marks the test failed and returns from this helper only, so the
// calling test carries on without the file.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened or parsed yields a null document; tag and attribute checks on it
// then see null elements and fail.
QDomDocument parse(const QString& path) {
    QDomDocument document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        document.setContent(&file);
    }
    return document;
}

// Hears of the damaged files set aside while it lives: each file's path and where it is
// kept (those of earlier tests, handed over when it begins, are left out).
struct DamagedFilesHeard {
    // Filled in pairs, in the order reported: the damaged file's path, then the path its bytes
    // were kept under.
    QStringList told;
    DamagedFilesHeard() {
        // The list is cleared after the handler is installed, not before. That is what drops any
        // reports the handler receives as it is installed, so a test counts only its own.
        setDamagedXmlFileHandler([this](const QString& path, const QString& keptAs) { told << path << keptAs; });
        told.clear();
    }
    // The lambda holds this object's address, so the handler is reset before the object goes away;
    // a damaged file found later then cannot write into a destroyed list.
    ~DamagedFilesHeard() { setDamagedXmlFileHandler({}); }
};

// Fills every stored field with a fixed value so round trips can be compared field by field.
// extraText is given a value so tests can check it is left out of the file, and isNew starts true
// so tests can watch the mark being cleared.
HistoryXmlItem makeItem(const QString& path, const QString& title) {
    HistoryXmlItem item;
    item.mediaPath = path;
    item.thumbnailPath = QStringLiteral("/tmp/thumb.jpg");
    item.title = title;
    item.resolution = QStringLiteral("640*480");
    item.duration = QStringLiteral("00:00:05");
    item.size = QStringLiteral("1.50 MB");
    item.creationTime = QStringLiteral("01-02-2024 10:11");
    item.format = QStringLiteral("MP4");
    item.extension = QStringLiteral("mp4");
    item.artist = QStringLiteral("Artist");
    item.album = QStringLiteral("Album");
    item.genre = QStringLiteral("Genre");
    item.preferencePath = QStringLiteral("/out");
    item.extraText = QStringLiteral("not stored");
    item.isVideo = true;
    item.isNew = true;
    return item;
}

} // namespace

// Each test slot runs with its own private user folders, made in init and dropped in cleanup.
// Every file the app code reads or writes lies under the data folder they provide.
class TestAppFiles : public QObject {
    Q_OBJECT
private:
    // Replaced for every test, so no test sees files left by an earlier one.
    std::unique_ptr<PrivateUserFolders> m_folders;

private slots:
    // Runs before each test. The comparison checks that the app's data folder is the private one
    // before any file is touched.
    void init() {
        m_folders = std::make_unique<PrivateUserFolders>();
        QVERIFY(m_folders->isValid());
        QCOMPARE(getAppDataProductDir(), m_folders->dataFolder());
    }
    // Dropping the folders here means the next init starts from fresh ones.
    void cleanup() { m_folders.reset(); }

    // Runs `body` in a child process as the user the test's folders belong to: as the
    // test's own user, or, where that is root (which reads and writes past any
    // permission), as another user the folders are handed to meanwhile. The child's
    // exit code (see other_user::runInChild).
    int runAsFolderOwner(const std::function<int()>& body) {
        // For a user other than root, permissions already apply, so the body runs in a child as
        // that same user.
        if (geteuid() != 0) {
            return other_user::runInChild(getuid(), body);
        }
        // Hands the whole tree to one user: chown for the root folder, lchown for every entry
        // below it, so that symbolic links change owner themselves and their targets are left
        // alone. It returns true only if every change succeeded.
        const auto handTo = [this](uid_t user) {
            const QByteArray root = QFile::encodeName(m_folders->root());
            bool all = ::chown(root.constData(), user, user) == 0;
            QDirIterator it(m_folders->root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                // The lchown call comes first in the expression, so every entry is still handed
                // over after an earlier one failed; a single failure keeps the result false.
                all = ::lchown(QFile::encodeName(it.next()).constData(), user, user) == 0 && all;
            }
            return all;
        };
        // If the tree could not be handed to the other user, it is handed back to root and -2 is
        // returned. Any negative code is what callers read as "could not run".
        if (!handTo(other_user::kOtherUser)) {
            handTo(0);
            return -2;
        }
        const int code = other_user::runInChild(other_user::kOtherUser, body);
        // The tree goes back to root afterwards. If that fails, -2 is returned even when the body
        // itself succeeded.
        return handTo(0) ? code : -2;
    }

    // ---- settings file ----

    void settingsMissingFileIsCreatedWithTheSection() {
        // The folders are fresh, so no settings file exists yet.
        QVERIFY(!QFile::exists(settingsFilePath()));
        // Reading from a missing file returns the default and, as the checks below show, creates
        // the file holding the asked section.
        QCOMPARE(readSettingValue("XML_KEEP_SCALE", "KEEP_SCALE", "N"), QString("N"));
        const QDomDocument document = parse(settingsFilePath());
        QCOMPARE(document.documentElement().tagName(), QString("ROOTITEM"));
        const QDomElement section = document.documentElement().firstChildElement();
        QCOMPARE(section.tagName(), QString("XML_KEEP_SCALE"));
        // The section is created empty: the default is returned to the caller but not stored.
        QVERIFY(section.attributes().isEmpty());
        QVERIFY(section.nextSiblingElement().isNull());
    }

    // The write creates the file with one section; the read that follows must append a second
    // section and leave the first as it was.
    void settingsMissingSectionIsAppended() {
        writeSettingValue("OTOOL_MSG", "Hide_otool_msg", "N");
        QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("Y"));
        const QDomDocument document = parse(settingsFilePath());
        QVERIFY(!firstRootChildNamed(document, "CLOSE_ITEM").isNull());
        QCOMPARE(readSettingValue("OTOOL_MSG", "Hide_otool_msg", "Y"), QString("N"));
    }

    void settingsWriteThenRead() {
        writeSettingValue("SHORTCUT_SET", "Stop_shortcut", "201326592*16777274");
        // A second attribute in the same section; both values must survive together.
        writeSettingValue("SHORTCUT_SET", "Pause_shortcut", "201326592*16777275");
        QCOMPARE(readSettingValue("SHORTCUT_SET", "Stop_shortcut", ""), QString("201326592*16777274"));
        QCOMPARE(readSettingValue("SHORTCUT_SET", "Pause_shortcut", ""), QString("201326592*16777275"));
        // UTF-8, indent 4, no declaration.
        const QByteArray text = readAll(settingsFilePath());
        // The saved text has no XML declaration and uses a four-space indent; the history test
        // further down relies on the same indent to find its entries.
        QVERIFY(!text.startsWith("<?xml"));
        QVERIFY(text.contains("\n    <SHORTCUT_SET"));
    }

    void settingsReadOfAnExistingSectionLeavesTheFile() {
        // QFile creates no folders, so the data folder is made before the file is written into it.
        QDir().mkpath(m_folders->dataFolder());
        const QByteArray text = "<ROOTITEM><CLOSE_ITEM bIsCloseDlg=\"N\"/></ROOTITEM>";
        writeAll(settingsFilePath(), text);
        QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
        // An attribute missing from an existing section gives its default. The byte comparison
        // below shows the file is not rewritten for it either; since the stored text has no
        // indentation, any rewrite would change its bytes.
        QCOMPARE(readSettingValue("CLOSE_ITEM", "missing", "x"), QString("x"));
        QCOMPARE(readAll(settingsFilePath()), text);
    }

    void settingsEmptyAttributeReadsAsDefault() {
        // An attribute that is present but empty reads as the default, not as an empty string.
        writeAll(settingsFilePath(), "<ROOTITEM><UPDATES_ITEM bIsAutoUpdate=\"\"/></ROOTITEM>");
        QCOMPARE(readSettingValue("UPDATES_ITEM", "bIsAutoUpdate", "N"), QString("N"));
    }

    void settingsOnlyFirstOfTwoSectionsIsUsed() {
        // Two sections with the same name: reads use the first, and the write below changes only
        // the first, leaving the second in place.
        writeAll(settingsFilePath(), "<ROOTITEM><A k=\"1\"/><A k=\"2\"/></ROOTITEM>");
        QCOMPARE(readSettingValue("A", "k", "0"), QString("1"));
        writeSettingValue("A", "k", "3");
        const QDomDocument document = parse(settingsFilePath());
        const QDomElement first = document.documentElement().firstChildElement();
        QCOMPARE(first.attribute("k"), QString("3"));
        QCOMPARE(first.nextSiblingElement().attribute("k"), QString("2"));
    }

    // A damaged settings file is kept as .bad; every value that can still be read from it
    // is kept: the sections before the damage, the attributes of the broken section read
    // whole before it, and the sections after it. The user is told once.
    void settingsDamagedFileKeepsReadableValues() {
        DamagedFilesHeard heard;
        QStringList& told = heard.told;
        // The broken section's start tag was read, its end was not.
        QByteArray damaged = "<ROOTITEM><CLOSE_ITEM bIsCloseDlg=\"N\"></ROOT";
        writeAll(settingsFilePath(), damaged);
        QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
        // The .bad copy holds the damaged bytes unchanged.
        QCOMPARE(readAll(settingsFilePath() + ".bad"), damaged);
        QCOMPARE(told, QStringList({settingsFilePath(), settingsFilePath() + ".bad"}));
        // The new file holds the recovered section and nothing after it, because nothing past the
        // damage was readable.
        QVERIFY(firstRootChildNamed(parse(settingsFilePath()), "CLOSE_ITEM").nextSiblingElement().isNull());

        // Six values in four sections. path_value holds non-ASCII text and markup characters, so
        // escaping has to round-trip through the damaged-file path as well.
        const QList<QStringList> values = {{"CLOSE_ITEM", "bIsCloseDlg", "N"},
                                           {"CURSOR_OPTION", "Cursor_Show_Value", "N"},
                                           {"CURSOR_OPTION", "Cursor_Hight_Index", "3"},
                                           {"CURSOR_OPTION", "Cursor_Hight_Click_Index", "2"},
                                           {"OutPut_path", "path_value", "/home/u/Vidéos & <clips>/"},
                                           {"UPDATES_ITEM", "bIsAutoUpdate", "Y"}};
        // The file is rebuilt from nothing to get a whole copy. The .bad from the first part
        // stays, so the damaged copies below are kept as .2.bad.
        QFile::remove(settingsFilePath());
        for (const QStringList& value : values) {
            QVERIFY(writeSettingValue(value[0], value[1], value[2]));
        }
        const QByteArray whole = readAll(settingsFilePath());
        // The attributes of a section are written in no fixed order: the damage lies in
        // the cursor section's last one, and those before it are whole.
        const QStringList cursorKeys = {"Cursor_Show_Value", "Cursor_Hight_Index", "Cursor_Hight_Click_Index"};
        // The largest offset of the three cursor keys, which is the start of the section's
        // last-written attribute. With the keys at 120, 160 and 200, brokenValue is 200.
        int brokenValue = 0;
        for (const QString& key : cursorKeys) {
            brokenValue = std::max(brokenValue, int(whole.indexOf(key.toUtf8())));
        }
        // Cut short inside the cursor section: what lies before the cut is kept.
        const QByteArray cut = whole.left(brokenValue + 10);
        // Garbage inside the cursor section: the sections after it are kept too.
        QByteArray garbled = whole;
        // Overwrites six bytes at the same spot and keeps the length, so everything after the
        // cursor section stays at the same offsets and is still readable.
        garbled.replace(brokenValue, 6, QByteArray("\x01<\"&\x02=", 6));
        for (const QByteArray& bytes : {cut, garbled}) {
            // Cleared for each copy, so each round checks its own single report.
            told.clear();
            writeAll(settingsFilePath(), bytes);
            QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
            // Kept as .2.bad because .bad is still held by the first damaged file of this test.
            QCOMPARE(told, QStringList({settingsFilePath(), settingsFilePath() + ".2.bad"}));
            QCOMPARE(readAll(settingsFilePath() + ".2.bad"), bytes);
            // Removing it lets the next round's copy land on .2.bad again.
            QVERIFY(QFile::remove(settingsFilePath() + ".2.bad"));
            for (const QStringList& value : values.mid(1, 3)) {
                // A cursor value is expected only if its key came before the broken one. Using the
                // offsets above, a key at 120 is under 200 and is read, while the broken key at
                // 200 is not under 200 and reads as "-".
                const bool read = whole.indexOf(value[1].toUtf8()) < brokenValue;
                QCOMPARE(readSettingValue(value[0], value[1], "-"), read ? value[2] : QString("-"));
            }
            // Only the garbled copy still has the sections after the cursor section; the cut copy
            // ends inside it.
            const bool afterKept = bytes == garbled;
            QCOMPARE(readSettingValue("OutPut_path", "path_value", "-"),
                     afterKept ? QString("/home/u/Vidéos & <clips>/") : QString("-"));
            QCOMPARE(readSettingValue("UPDATES_ITEM", "bIsAutoUpdate", "N"), afterKept ? QString("Y") : QString("N"));
            // Read and saved once: the user is told once.
            QCOMPARE(told.size(), 2);
        }
    }

    void settingsEmptyFileIsDamaged() {
        // An empty file counts as damaged: it is set aside as .bad and replaced, and the write
        // that follows is kept.
        writeAll(settingsFilePath(), "");
        writeSettingValue("CLOSE_ITEM", "bIsCloseDlg", "N");
        QVERIFY(QFile::exists(settingsFilePath() + ".bad"));
        QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
    }

    void settingsUnreadableFileGivesDefaultsAndIsLeftAlone() {
        const QByteArray stored = "<ROOTITEM><CLOSE_ITEM bIsCloseDlg=\"N\"/></ROOTITEM>";
        writeAll(settingsFilePath(), stored);
        // The owner may write the file but not read it, so it exists yet cannot be read. root
        // would read it anyway, which is why the check runs as the folders' owner.
        QFile::setPermissions(settingsFilePath(), QFile::WriteOwner);
        // The child returns 1 if the read did not give the default; the write it then tries must
        // not replace the unreadable file.
        const int code = runAsFolderOwner([] {
            if (readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y") != QLatin1String("Y")) {
                return 1;
            }
            writeSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y");
            return 0;
        });
        // Negative codes mean the child could not run as the owner; 1 means the defaults were not
        // given.
        QVERIFY2(code >= 0, "could not run as the folders' owner");
        QVERIFY2(code != 1, "an unreadable settings file did not give the defaults");
        QCOMPARE(code, 0);
        // Read permission comes back before the file is read and compared.
        QFile::setPermissions(settingsFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(settingsFilePath()), stored);
        // An unreadable file is not treated as damaged, so no .bad copy is made.
        QVERIFY(!QFile::exists(settingsFilePath() + ".bad"));
        QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
    }

    void saveFailureKeepsOldContent() {
        writeSettingValue("CLOSE_ITEM", "bIsCloseDlg", "N");
        const QByteArray before = readAll(settingsFilePath());
        // A save that cannot complete (here: the folder refuses new files, as a full disk
        // would refuse the bytes) leaves the old file untouched.
        QDomDocument document;
        document.appendChild(document.createElement("ROOTITEM"));
        // With the folder missing, the save fails and reports false.
        QVERIFY(!ParserXML::writeOperateXml(m_folders->root() + "/no-such-folder/VideoDefaultSetting.xml", document));
        // The folder becomes read and list only, while the settings file keeps its own
        // permissions. The save below is still expected to fail, which holds only because it must
        // make a new file in the folder.
        QFile::setPermissions(m_folders->dataFolder(), QFile::ReadOwner | QFile::ExeOwner);
        const int code =
            runAsFolderOwner([&document] { return ParserXML::writeOperateXml(settingsFilePath(), document) ? 1 : 0; });
        // Permissions come back before any check can end the test, so the folder can still be
        // cleaned up if one fails.
        QFile::setPermissions(m_folders->dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(code >= 0, "could not run as the folders' owner");
        QVERIFY2(code == 0, "a save into a folder that refuses new files was reported as done");
        QCOMPARE(readAll(settingsFilePath()), before);
    }

    void readXmlDocumentNeverChangesTheFile() {
        const QString path = m_folders->root() + "/edit.xml";
        writeAll(path, "");
        QDomDocument document;
        // An empty file fails to parse; the two checks that follow show it is neither moved nor
        // copied to .bad.
        QVERIFY(!ParserXML::readXmlDocument(path, &document));
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(path + ".bad"));
        QVERIFY(!ParserXML::readXmlDocument(m_folders->root() + "/missing.xml", &document));
        writeAll(path, "<ROOTITEM><A/></ROOTITEM>");
        QVERIFY(ParserXML::readXmlDocument(path, &document));
        QCOMPARE(document.documentElement().firstChildElement().tagName(), QString("A"));
    }

    // ---- history file ----

    void historyMissingFile() {
        QVERIFY(!findHistoryItem("/v/a.mp4").has_value());
        QVERIFY(readHistoryPreferencePath("/v/a.mp4").isEmpty());
        QVERIFY(listHistoryFiles().isEmpty());
        QList<HistoryXmlItem> items;
        readAllHistoryItems(&items);
        QVERIFY(items.isEmpty());
        // Removing or renaming in a missing history creates no file; the existence check below
        // shows it.
        removeHistoryItem("/v/a.mp4");
        renameHistoryItem("/v/a.mp4", "/v/b.mp4");
        QVERIFY(!QFile::exists(historyFilePath()));
        // The first add is what creates the file.
        addHistoryItem(makeItem("/v/a.mp4", "A"));
        QVERIFY(QFile::exists(historyFilePath()));
    }

    void historyAddTwiceKeepsOneEntryWithTheSecondValues() {
        addHistoryItem(makeItem("/v/a.mp4", "first"));
        HistoryXmlItem second = makeItem("/v/a.mp4", "second");
        second.isVideo = false;
        // The same path a second time, with isVideo false, must replace the entry's values rather
        // than add a second entry.
        addHistoryItem(second);
        const QDomDocument document = parse(historyFilePath());
        const QDomElement entry = document.documentElement().firstChildElement();
        QCOMPARE(entry.tagName(), QString("Path_item"));
        QVERIFY(entry.nextSiblingElement().isNull());
        const QDomElement info = entry.firstChildElement();
        QCOMPARE(info.tagName(), QString("CONVERTED_INFO_"));
        QCOMPARE(info.attribute("Title_"), QString("second"));
        QCOMPARE(info.attribute("Video_file"), QString("N"));
        QCOMPARE(info.attribute("New_file"), QString("Y"));
        // extraText was set by makeItem but is not stored.
        QVERIFY(!info.hasAttribute("extraText"));
    }

    void historyFindNormalisesSlashesAndReturnsAValue() {
        // Stored with backslashes. The lookup with forward slashes still finds it, and the
        // result's path comes back with forward slashes.
        addHistoryItem(makeItem("C:\\v\\a.mp4", "A"));
        addHistoryItem(makeItem("/v/b.mp4", "B"));
        const std::optional<HistoryXmlItem> a = findHistoryItem("C:/v/a.mp4");
        QVERIFY(a.has_value());
        QCOMPARE(a->mediaPath, QString("C:/v/a.mp4"));
        QCOMPARE(a->title, QString("A"));
        QCOMPARE(a->format, QString("MP4"));
        QCOMPARE(a->resolution, QString("640*480"));
        QCOMPARE(a->preferencePath, QString("/out"));
        QVERIFY(a->isVideo);
        QVERIFY(a->extraText.isEmpty());
        // A later call does not disturb the earlier result (values, not a shared record).
        const std::optional<HistoryXmlItem> b = findHistoryItem("/v/b.mp4");
        QCOMPARE(b->title, QString("B"));
        QCOMPARE(a->title, QString("A"));
        // The preference path is found through the same slash-insensitive lookup.
        QCOMPARE(readHistoryPreferencePath("C:/v/a.mp4"), QString("/out"));
        QVERIFY(!findHistoryItem("/v/c.mp4").has_value());
    }

    void historyReadAllClearsNewMarks() {
        addHistoryItem(makeItem("/v/a.mp4", "A"));
        HistoryXmlItem old = makeItem("C:\\v\\b.mp4", "B");
        old.isNew = false;
        addHistoryItem(old);
        QList<HistoryXmlItem> items;
        // The first full read returns each entry's mark as it was, and clears the marks in the
        // file.
        readAllHistoryItems(&items);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].mediaPath, QString("/v/a.mp4"));
        QVERIFY(items[0].isNew);
        QCOMPARE(items[0].format, QString("MP4")); // the stored format spares the list a probe
        QCOMPARE(items[1].mediaPath, QString("C:/v/b.mp4"));
        QVERIFY(!items[1].isNew);
        // In the file, the first entry's New_file is now N even though the list just returned
        // showed it as new.
        QCOMPARE(
            parse(historyFilePath()).documentElement().firstChildElement().firstChildElement().attribute("New_file"),
            QString("N"));
        QList<HistoryXmlItem> again;
        readAllHistoryItems(&again);
        // The second full read sees the cleared mark.
        QVERIFY(!again[0].isNew);
    }

    void historyListDropsMissingFiles() {
        const QString existing = m_folders->root() + "/exists.mp4";
        writeAll(existing, "x");
        addHistoryItem(makeItem("/nowhere/a.mp4", "A"));
        addHistoryItem(makeItem(existing, "E"));
        addHistoryItem(makeItem("/nowhere/b.mp4", "B"));
        // Only the entry whose media file exists is listed, and the missing ones are removed from
        // the file.
        QCOMPARE(listHistoryFiles(), QStringList{existing});
        QFile::remove(existing);
        // After the last media file is removed, the history becomes a root element with no
        // entries.
        QVERIFY(listHistoryFiles().isEmpty());
        const QDomDocument document = parse(historyFilePath());
        QCOMPARE(document.documentElement().tagName(), QString("ROOTITEM"));
        QVERIFY(document.documentElement().firstChildElement().isNull());
    }

    // The tidying saves of a history file that cannot be written say so to the caller;
    // what was read comes all the same, and the file keeps what it held.
    void historyTidyingThatCannotBeSavedSaysSo() {
        const QString existing = m_folders->root() + "/exists.mp4";
        writeAll(existing, "x");
        addHistoryItem(makeItem(existing, "E"));
        addHistoryItem(makeItem("/nowhere/a.mp4", "A"));
        const QByteArray bytes = readAll(historyFilePath());
        {
            ReadOnlyFile readOnly(historyFilePath());
            QVERIFY(readOnly.isReadOnly());
            bool saved = true;
            // The list is still returned, while saved reports that removing the missing entry
            // could not be stored.
            QCOMPARE(listHistoryFiles(&saved), QStringList{existing});
            QVERIFY(!saved);
            QList<HistoryXmlItem> items;
            // The full read also returns false when its save fails, yet it still fills in every
            // entry.
            QVERIFY(!readAllHistoryItems(&items));
            QCOMPARE(items.size(), 2);
            // Still new, since clearing the marks could not be saved.
            QVERIFY(items[0].isNew);
            QCOMPARE(readAll(historyFilePath()), bytes);
        }
        bool saved = false;
        // Writable again: the tidying now saves and reports true.
        QCOMPARE(listHistoryFiles(&saved), QStringList{existing});
        QVERIFY(saved);
        QList<HistoryXmlItem> items;
        QVERIFY(readAllHistoryItems(&items));
        // The entry is still new because the earlier clearing was never stored.
        QVERIFY(items[0].isNew);
        // Nothing left to change: nothing to save, and that is no failure.
        QList<HistoryXmlItem> again;
        QVERIFY(readAllHistoryItems(&again));
        QVERIFY(!again[0].isNew);
        // Nothing is left to remove, so there is nothing to save, and saved still reports true.
        QVERIFY(listHistoryFiles(&saved).size() == 1 && saved);
    }

    void historyRemoveAndRename() {
        addHistoryItem(makeItem("/v/a.mp4", "A"));
        addHistoryItem(makeItem("/v/b.mp4", "B"));
        const QDateTime before = QFileInfo(historyFilePath()).lastModified();
        const QByteArray bytes = readAll(historyFilePath());
        // The wait lets a rewrite show up as a later modification time.
        QTest::qWait(20);
        // Renaming an unknown path must leave the file as it was, both its bytes and its time.
        renameHistoryItem("/v/none.mp4", "/v/x.mp4");
        QCOMPARE(readAll(historyFilePath()), bytes);
        QCOMPARE(QFileInfo(historyFilePath()).lastModified(), before);
        // Matched despite the backslashes. The new path is stored as given, backslashes included,
        // as the attribute check below shows.
        renameHistoryItem("\\v\\a.mp4", "D:\\w\\c.mp4");
        QVERIFY(!findHistoryItem("/v/a.mp4").has_value());
        QCOMPARE(parse(historyFilePath()).documentElement().firstChildElement().attribute("Converted_path_"),
                 QString("D:\\w\\c.mp4"));
        QCOMPARE(findHistoryItem("D:/w/c.mp4")->title, QString("A"));
        // The renamed entry is unaffected by removing the other one.
        removeHistoryItem("/v/b.mp4");
        QVERIFY(!findHistoryItem("/v/b.mp4").has_value());
        QVERIFY(findHistoryItem("D:/w/c.mp4").has_value());
    }

    void historyDamagedFileIsKeptAsBad() {
        const QByteArray damaged = "<ROOTITEM><Path_item Converted_path_=\"/v/a.mp4\">";
        QDir().mkpath(m_folders->dataFolder());
        writeAll(historyFilePath(), damaged);
        // Nothing could be read from the damaged file; its bytes are kept as .bad.
        QVERIFY(!findHistoryItem("/v/a.mp4").has_value());
        QCOMPARE(readAll(historyFilePath() + ".bad"), damaged);
        addHistoryItem(makeItem("/v/b.mp4", "B"));
        QCOMPARE(findHistoryItem("/v/b.mp4")->title, QString("B"));
        // The later save leaves the first .bad as it was.
        QCOMPARE(readAll(historyFilePath() + ".bad"), damaged);
        // A second damaged file is kept beside the first, which stays as it was.
        const QByteArray damagedAgain = "<ROOTITEM><Path_item";
        writeAll(historyFilePath(), damagedAgain);
        // A second damaged file goes to .2.bad, and the add still succeeds on a new file.
        QVERIFY(addHistoryItem(makeItem("/v/c.mp4", "C")));
        QCOMPARE(readAll(historyFilePath() + ".bad"), damaged);
        QCOMPARE(readAll(historyFilePath() + ".2.bad"), damagedAgain);
        // b is gone: it was in the file that was replaced, and the damaged bytes now in place hold
        // no complete entry.
        QVERIFY(!findHistoryItem("/v/b.mp4").has_value());
        QCOMPARE(findHistoryItem("/v/c.mp4")->title, QString("C"));
    }

    // A damaged history keeps every entry that can still be read whole, with all its
    // values, in the new file, whatever broke it: cut short (a crash, a full disk), garbage
    // in the middle, an entry's end lost. Only the entries the damage lies in are lost;
    // the damaged file is kept as .bad and the user is told once.
    void historyDamagedFileKeepsItsWholeEntries() {
        QList<HistoryXmlItem> stored;
        // Eighteen entries whose paths and titles hold non-ASCII text and markup characters. Their
        // new marks alternate, so the comparisons can tell kept marks from lost ones.
        for (int i = 0; i < 18; ++i) {
            stored.append(makeItem(QStringLiteral("/v/Clip %1 é€.mp4").arg(i), QStringLiteral("T<%1> & \"ü\"").arg(i)));
            stored.last().isNew = i % 2 == 0;
            QVERIFY(addHistoryItem(stored.last()));
        }
        const QByteArray whole = readAll(historyFilePath());
        // Each entry's bytes, from its line's start to its end tag's end.
        QList<QPair<int, int>> spans;
        // Each span runs from the newline and four-space indent that begin an entry to the end of
        // its end tag, which relies on the saved indent of four.
        for (int start = whole.indexOf("\n    <Path_item"); start >= 0;
             start = whole.indexOf("\n    <Path_item", start + 1)) {
            spans.append({start, whole.indexOf("</Path_item>", start) + int(strlen("</Path_item>"))});
        }
        // Exactly eighteen spans confirms one span per entry.
        QCOMPARE(spans.size(), 18);
        // 300 bytes of a fixed pattern, the same on every run.
        QByteArray garbage;
        for (int i = 0; i < 300; ++i) {
            garbage.append(char((i * 37 + 11) & 0xFF));
        }
        // With a file of 10,000 bytes, the garbage covers offsets 4,000 to 4,300.
        const int garbageAt = whole.size() * 2 / 5;
        QByteArray endLost = whole;
        // Removes the fourth entry's end tag only, and leaves every other byte in place.
        endLost.remove(spans[3].second - int(strlen("</Path_item>")), int(strlen("</Path_item>")));
        struct Damage {
            QByteArray bytes;
            QPair<int, int> broken; // the bytes the damage lies in
        };
        // Cut at half: everything from the cut to the end is broken. Garbage: the overwritten
        // range. End tag lost: the last byte of the fourth entry, so only that entry overlaps the
        // range, since the next entry starts where it ended.
        const QList<Damage> damages = {
            {whole.left(whole.size() / 2), {whole.size() / 2, whole.size()}},
            {QByteArray(whole).replace(garbageAt, garbage.size(), garbage), {garbageAt, garbageAt + garbage.size()}},
            {endLost, {spans[3].second - 1, spans[3].second}}};
        for (const Damage& damage : damages) {
            DamagedFilesHeard heard;
            writeAll(historyFilePath(), damage.bytes);
            QList<HistoryXmlItem> read;
            QVERIFY(readAllHistoryItems(&read));
            QList<HistoryXmlItem> expected;
            for (int i = 0; i < 18; ++i) {
                // An entry is expected when it ends at or before the broken range starts, or
                // starts at or after the range ends.
                if (spans[i].second <= damage.broken.first || spans[i].first >= damage.broken.second) {
                    expected.append(stored[i]);
                }
            }
            // Each kind of damage must lose at least one entry and keep at least eight, so the
            // check tests both recovery and loss.
            QVERIFY2(expected.size() >= 8 && expected.size() < 18, qPrintable(QString::number(expected.size())));
            QCOMPARE(read.size(), expected.size());
            for (int i = 0; i < read.size(); ++i) {
                QCOMPARE(read[i].mediaPath, expected[i].mediaPath);
                QCOMPARE(read[i].title, expected[i].title);
                QCOMPARE(read[i].isNew, expected[i].isNew);
                QCOMPARE(read[i].creationTime, expected[i].creationTime);
                QCOMPARE(read[i].preferencePath, expected[i].preferencePath);
            }
            // Each round's damaged copy lands on .bad, because the previous round removed its
            // copy.
            QCOMPARE(readAll(historyFilePath() + ".bad"), damage.bytes);
            QCOMPARE(heard.told, QStringList({historyFilePath(), historyFilePath() + ".bad"}));
            // The new file holds them (and their cleared marks); nothing more is told.
            read.clear();
            QVERIFY(readAllHistoryItems(&read));
            QCOMPARE(read.size(), expected.size());
            // The second read sees every mark cleared by the first, including those the damaged
            // file still showed as new.
            QVERIFY(std::none_of(read.begin(), read.end(), [](const HistoryXmlItem& item) { return item.isNew; }));
            QCOMPARE(heard.told.size(), 2);
            // Removed so that the next round's copy lands on .bad again.
            QVERIFY(QFile::remove(historyFilePath() + ".bad"));
        }
    }

    // A history or settings file that exists but cannot be read (a folder in its place:
    // no open; a disk that fails under it: no read to the end) may still be whole: it is
    // left where it is, nothing is written over it or beside it, and the user is told
    // once per file.
    void unreadableFilesAreLeftAsTheyAreAndToldOnce() {
        QStringList told;
        setUnreadableXmlFileHandler([&told](const QString& path) { told << path; });
        // A folder in the history file's place: it exists but cannot be opened as a file.
        QDir().mkpath(historyFilePath());
        // The add fails and nothing is written over or beside the folder.
        QVERIFY(!addHistoryItem(makeItem("/v/b.mp4", "B")));
        QVERIFY(!findHistoryItem("/v/b.mp4").has_value());
        QVERIFY(listHistoryFiles().isEmpty());
        QVERIFY(QFileInfo(historyFilePath()).isDir());
        // Three calls, one report.
        QCOMPARE(told, QStringList{historyFilePath()});
        QVERIFY(QDir(historyFilePath()).removeRecursively());

        QVERIFY(writeSettingValue("CLOSE_ITEM", "bIsCloseDlg", "N"));
        QVERIFY(addHistoryItem(makeItem("/v/a.mp4", "A")));
        const QByteArray settings = readAll(settingsFilePath());
        const QByteArray history = readAll(historyFilePath());
        {
            // Both files open, hand out 16 bytes, then fail, so neither can be read to its end.
            ReadsFail failing({settingsFilePath(), historyFilePath()}, 16);
            QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("Y"));
            // The write fails rather than replace a file it could not read.
            QVERIFY(!writeSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"));
            QVERIFY(!addHistoryItem(makeItem("/v/b.mp4", "B")));
            QVERIFY(!findHistoryItem("/v/a.mp4").has_value());
        }
        QCOMPARE(readAll(settingsFilePath()), settings);
        QCOMPARE(readAll(historyFilePath()), history);
        // Only the two files are there: no .bad copy and no other file was left beside them.
        QCOMPARE(QDir(m_folders->dataFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"History.xml", "VideoDefaultSetting.xml"}));
        // History is reported only once, although it failed again while ReadsFail was active;
        // settings is reported once, from the ReadsFail block.
        QCOMPARE(told, QStringList({historyFilePath(), settingsFilePath()}));
        // Readable again, both are whole.
        QCOMPARE(findHistoryItem("/v/a.mp4")->title, QString("A"));
        QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
        // Reset because the handler holds a reference to the local list.
        setUnreadableXmlFileHandler({});
    }

    // Every change that could not be saved (here: no file may grow, as on a full disk)
    // says so, and the file keeps its content.
    void savesThatFailAreReported() {
        QVERIFY(addHistoryItem(makeItem("/v/a.mp4", "A")));
        QVERIFY(writeSettingValue("CLOSE_ITEM", "bIsCloseDlg", "N"));
        QVERIFY(writeFormatAttribute("4000", "QUALITY_VALUE", "1"));
        const QByteArray history = readAll(historyFilePath());
        const QByteArray formats = readAll(formatSettingFilePath());
        {
            // No file may grow while this lives, so every save fails.
            FileSizeLimit full(0);
            // Each failed save logs a warning naming writeOperateXml. ignoreMessage before each
            // call expects exactly one such warning for it.
            const QRegularExpression failed("writeOperateXml");
            QTest::ignoreMessage(QtWarningMsg, failed);
            QVERIFY(!addHistoryItem(makeItem("/v/b.mp4", "B")));
            QTest::ignoreMessage(QtWarningMsg, failed);
            QVERIFY(!removeHistoryItem("/v/a.mp4"));
            QTest::ignoreMessage(QtWarningMsg, failed);
            QVERIFY(!renameHistoryItem("/v/a.mp4", "/v/c.mp4"));
            QTest::ignoreMessage(QtWarningMsg, failed);
            QVERIFY(!writeSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"));
            QTest::ignoreMessage(QtWarningMsg, failed);
            QVERIFY(!writeFormatAttribute("4000", "QUALITY_VALUE", "0"));
            QTest::ignoreMessage(QtWarningMsg, failed);
            QVERIFY(!writeFormatSetting("4000", FormatSetting()));
        }
        QCOMPARE(readAll(historyFilePath()), history);
        QCOMPARE(readAll(formatSettingFilePath()), formats);
        // The setting still reads N, so the failed write left the settings file as it was.
        QCOMPARE(readSettingValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
    }

    // ---- format-setting file ----

    void formatMissingFile() {
        QVERIFY(!readFormatSetting("4000").has_value());
        QVERIFY(readFormatAttribute("4000", "QUALITY_VALUE").isEmpty());
        FormatSetting setting;
        setting.videoEncoder = "H.264";
        setting.videoResolution = "1280*720";
        setting.audioEncoder = "AAC";
        setting.audioChannels = "2";
        // Creates the file with a FORMAT_ element for the id and a single Format_Custom inside it.
        writeFormatSetting("4000", setting);
        const QDomDocument document = parse(formatSettingFilePath());
        const QDomElement format = document.documentElement().firstChildElement();
        QCOMPARE(format.tagName(), QString("FORMAT_"));
        QCOMPARE(format.attribute("Format_ID"), QString("4000"));
        QVERIFY(format.nextSiblingElement().isNull());
        QCOMPARE(format.firstChildElement().tagName(), QString("Format_Custom"));
        QVERIFY(format.firstChildElement().nextSiblingElement().isNull());
        const std::optional<FormatSetting> back = readFormatSetting("4000");
        QVERIFY(back.has_value());
        QCOMPARE(back->videoEncoder, QString("H.264"));
        QCOMPARE(back->videoResolution, QString("1280*720"));
        QCOMPARE(back->audioChannels, QString("2"));
        // onlyAudio reads false when it was not set.
        QVERIFY(!back->onlyAudio);
    }

    void formatOnlyAudioReadsEmptyVideoTexts() {
        QDir().mkpath(m_folders->dataFolder());
        writeAll(formatSettingFilePath(),
                 "<ROOTITEM><FORMAT_ Format_ID=\"5000\"><Format_Custom OnlyAudio=\"Y\" V_Encoder=\"H.264\" "
                 "V_BitRate=\"900\" A_Encoder=\"MP3\" A_SampleRate=\"44100\"/></FORMAT_></ROOTITEM>");
        // With OnlyAudio set to Y, the video texts read as empty even though the file stores them.
        const std::optional<FormatSetting> setting = readFormatSetting("5000");
        QVERIFY(setting.has_value());
        QVERIFY(setting->onlyAudio);
        QVERIFY(setting->videoEncoder.isEmpty());
        QVERIFY(setting->videoBitRate.isEmpty());
        QCOMPARE(setting->audioEncoder, QString("MP3"));
        QCOMPARE(setting->audioSampleRate, QString("44100"));
    }

    void formatAttributes() {
        // A clean file: the attribute is stored with its element (issue 4's reset).
        writeFormatAttribute("4000", "QUALITY_VALUE", "1");
        QCOMPARE(readFormatAttribute("4000", "QUALITY_VALUE"), QString("1"));
        QVERIFY(!readFormatSetting("4000").has_value()); // no Format_Custom yet
        FormatSetting setting;
        setting.videoQuality = "70 %";
        // Writing the setting keeps the attribute written before it.
        writeFormatSetting("4000", setting);
        // The Video_Quality attribute is kept apart from the setting's videoQuality, as the reads
        // below show.
        writeFormatAttribute("4000", "Video_Quality", "70");
        QCOMPARE(readFormatAttribute("4000", "QUALITY_VALUE"), QString("1"));
        QCOMPARE(readFormatAttribute("4000", "Video_Quality"), QString("70"));
        QCOMPARE(readFormatSetting("4000")->videoQuality, QString("70 %"));
        QVERIFY(readFormatAttribute("4001", "QUALITY_VALUE").isEmpty());
        QVERIFY(readFormatAttribute("4000", "missing").isEmpty());
    }

    void formatMissingSectionAndDamagedFile() {
        writeFormatSetting("4000", FormatSetting());
        QVERIFY(!readFormatSetting("9999").has_value());
        const QByteArray damaged = "<ROOTITEM><FORMAT_ Format_ID=";
        writeAll(formatSettingFilePath(), damaged);
        // The damaged file yields nothing, and its bytes are kept as .bad.
        QVERIFY(!readFormatSetting("4000").has_value());
        QCOMPARE(readAll(formatSettingFilePath() + ".bad"), damaged);
        FormatSetting setting;
        setting.audioBitRate = "192";
        // The next write starts a new file, and its value reads back.
        writeFormatSetting("4000", setting);
        QCOMPARE(readFormatSetting("4000")->audioBitRate, QString("192"));
    }

    // ---- language list ----

    void languageList() {
        const QString path = m_folders->root() + "/Language.xml";
        // A missing list gives an item with empty texts.
        QCOMPARE(readLanguageItem(path, "German").languageFile, QString());
        writeAll(path, "<LANGUAGES><L Language_Name=\"German\" Language_File=\"de1.qm\" Language_Type=\"de\"/>"
                       "<L Language_Name=\"French\" Language_File=\"fr.qm\" Language_Type=\"fr\"/>"
                       "<L Language_Name=\"German\" Language_File=\"de2.qm\" Language_Type=\"de_DE\"/></LANGUAGES>");
        const LanguageItem german = readLanguageItem(path, "German");
        // Of two German entries the last one wins, unlike settings, where the first section is
        // used.
        QCOMPARE(german.languageFile, QString("de2.qm"));
        QCOMPARE(german.languageType, QString("de_DE"));
        QCOMPARE(readLanguageItem(path, "French").languageFile, QString("fr.qm"));
        // Names are matched with case: "german" finds nothing.
        QVERIFY(readLanguageItem(path, "german").languageFile.isEmpty());
        // Shipped data: a damaged list reads as empty and is left where it is.
        writeAll(path, "<LANGUAGES><L");
        QVERIFY(readLanguageItem(path, "German").languageFile.isEmpty());
        // The damaged list is left as it was: not moved, not rewritten.
        QCOMPARE(readAll(path), QByteArray("<LANGUAGES><L"));
    }

    // ---- a process killed during saves ----

    void killedDuringSaveLeavesOldOrNewContent() {
        // A helper program beside the test binary, which saves the files in a loop.
        const QString writer = QCoreApplication::applicationDirPath() + "/app_file_writer";
        QVERIFY2(QFile::exists(writer), qPrintable(writer));
        // Write the files first so there is always an "old" content.
        writeSettingValue("FIRST", "value", "0");
        addHistoryItem(makeItem("/first.mp4", "first"));
        writeFormatSetting("4000", FormatSetting());
        // A fixed seed gives the same kill times on every run.
        QRandomGenerator random(12345);
        int kills = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(writer, QStringList());
            QVERIFY(process.waitForStarted());
            // Waits for the helper's first output, which shows its save loop has started.
            QVERIFY(process.waitForReadyRead(5000)); // it prints once it is saving in a loop
            // Kills the helper 1 to 39 ms into its saves, at a varying point in them.
            QTest::qSleep(static_cast<int>(random.bounded(1, 40)));
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished(5000));
            ++kills;
            for (const QString& path : {settingsFilePath(), historyFilePath(), formatSettingFilePath()}) {
                const QByteArray bytes = readAll(path);
                // Each file must be non-empty, well-formed and rooted at ROOTITEM, holding either
                // the old or the new content.
                QVERIFY2(!bytes.isEmpty(), qPrintable(path + " is empty after a kill"));
                QDomDocument document;
                QVERIFY2(document.setContent(bytes), qPrintable(path + " is not well-formed after a kill"));
                QCOMPARE(document.documentElement().tagName(), QString("ROOTITEM"));
                // A file the kill caught mid-save must not be treated as damaged.
                QVERIFY(!QFile::exists(path + ".bad"));
            }
            // The entry written before the first kill must survive every round.
            QVERIFY(findHistoryItem("/first.mp4").has_value());
        }
        QCOMPARE(kills, 25);
    }
};

// Runs the tests on a core application, without a GUI.
QTEST_GUILESS_MAIN(TestAppFiles)
#include "test_app_files.moc"
