// The property-list reader against lists written by Python's plistlib (the independent
// writer) and against hand-made hostile binary lists.
#include "media/PlistReader.h"
#include "tests/support/SkippedRows.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <ctime>
#include <functional>
#include <sstream>

using Plist::Array;
using Plist::Data;
using Plist::Dictionary;

namespace {

// Runs the read and turns its failure into text, so tests can compare reader messages exactly; any
// change to a message text in the reader must be matched here. Only std::runtime_error and
// boost::bad_any_cast are caught; any other exception escapes to the test framework and fails the
// slot.
QString errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    } catch (const boost::bad_any_cast&) {
        return QStringLiteral("bad_any_cast");
    }
    return QStringLiteral("(no error)");
}

// Parses the bytes through the in-memory overload into a throwaway dictionary, keeping only the
// error text.
QString errorOfData(const QByteArray& bytes) {
    return errorOf([&] {
        Dictionary dict;
        Plist::readPlist(bytes.constData(), bytes.size(), dict);
    });
}

// Returns the parsed root dictionary; a reader error is not caught here, so it fails the calling
// test as an unexpected exception.
Dictionary readData(const QByteArray& bytes) {
    Dictionary dict;
    Plist::readPlist(bytes.constData(), bytes.size(), dict);
    return dict;
}

// Wraps one root element in the XML declaration and the plist element, so the tests can write just
// the tree.
QByteArray xmlList(const QByteArray& root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + root + "</plist>\n";
}

// Compares two trees; on a difference `where` names the path.
bool sameTree(const boost::any& a, const boost::any& b, const QString& path, QString* where) {
    *where = path;
    // Types are checked first, so the by-value any_cast on `b` in each branch below cannot throw.
    // `where` is overwritten on entry at every level, so after a mismatch it holds the deepest
    // path reached, such as "/array[2][1]/four".
    if (a.type() != b.type())
        return false;
    if (const auto* text = boost::any_cast<std::string>(&a))
        return *text == boost::any_cast<std::string>(b);
    if (const auto* number = boost::any_cast<int64_t>(&a))
        return *number == boost::any_cast<int64_t>(b);
    if (const auto* real = boost::any_cast<double>(&a))
        return *real == boost::any_cast<double>(b);
    if (const auto* flag = boost::any_cast<bool>(&a))
        return *flag == boost::any_cast<bool>(b);
    if (const auto* date = boost::any_cast<PlistDate>(&a))
        return *date == boost::any_cast<PlistDate>(b);
    if (const auto* bytes = boost::any_cast<Data>(&a))
        return *bytes == boost::any_cast<Data>(b);
    // Arrays must match in length and then element by element, and the comparison stops at the
    // first difference.
    if (const auto* array = boost::any_cast<Array>(&a)) {
        const Array& other = boost::any_cast<const Array&>(b);
        if (array->size() != other.size())
            return false;
        for (size_t i = 0; i < array->size(); ++i) {
            if (!sameTree((*array)[i], other[i], path + QStringLiteral("[%1]").arg(i), where))
                return false;
        }
        return true;
    }
    if (const auto* dict = boost::any_cast<Dictionary>(&a)) {
        const Dictionary& other = boost::any_cast<const Dictionary&>(b);
        if (dict->size() != other.size())
            return false;
        // Sizes are already equal, so finding every key of `a` in `b` with an equal value proves
        // that both dictionaries hold the same keys.
        for (const auto& entry : *dict) {
            const auto found = other.find(entry.first);
            if (found == other.end()) {
                *where = path + "/" + QString::fromStdString(entry.first);
                return false;
            }
            if (!sameTree(entry.second, found->second, path + "/" + QString::fromStdString(entry.first), where))
                return false;
        }
        return true;
    }
    // A stored type not listed above never compares equal, not even to itself, so a new value type
    // in the reader needs its own branch here.
    return false;
}

// A binary list made by hand: "bplist00", the objects as given, the offset table and
// the trailer. References inside the objects are written by the caller.
struct BinaryList {
    // The raw bytes of each object in order; an object's number is its index, and index 0 is the
    // root because the trailer names object 0 as the top.
    QList<QByteArray> objects;
    // Written to the trailer and used for every offset-table entry; values wider than this are cut
    // to their low bytes by bigEndian.
    int offsetWidth = 1;
    // Only written to the trailer: the references inside the objects are whatever bytes the caller
    // put there, so they must match this width.
    int referenceWidth = 1;
    QMap<int, quint64> offsetOverrides; // object number -> offset written instead
    // A negative value means the real position of the offset table is written.
    qint64 tableOffsetOverride = -1;

    // Offsets count from the start of the file, so the first object sits at 8, right after the
    // header. For dictionaryHolding(marker(0x09)) the objects take bytes 8–10, 11–12 and 13, the
    // table 08 0B 0D starts at 14, and the 32-byte trailer ends the list at 49 bytes.
    QByteArray bytes() const {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& object : objects) {
            offsets << quint64(out.size());
            out += object;
        }
        const quint64 tableOffset = quint64(out.size());
        for (int i = 0; i < offsets.size(); ++i)
            out += bigEndian(offsetOverrides.value(i, offsets[i]), offsetWidth);
        // The trailer is six unused bytes, the two widths, then three 8-byte big-endian fields:
        // the object count, the top object (0 here), and the offset-table position.
        out += QByteArray(6, '\0');
        out += char(offsetWidth);
        out += char(referenceWidth);
        out += bigEndian(quint64(objects.size()), 8);
        out += bigEndian(0, 8);
        out += bigEndian(tableOffsetOverride >= 0 ? quint64(tableOffsetOverride) : tableOffset, 8);
        return out;
    }

    // Writes the low `width` bytes of value, most significant first. For example,
    // bigEndian(0x1234, 1) gives the single byte 0x34, and a width of 0 gives nothing.
    static QByteArray bigEndian(quint64 value, int width) {
        QByteArray out;
        for (int i = width - 1; i >= 0; --i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    }
};

// One raw byte, used for the type markers of the binary format.
QByteArray marker(int byte) {
    return QByteArray(1, char(byte));
}

// A root dictionary {"a": object 2} with object 2 supplied by the caller.
BinaryList dictionaryHolding(const QByteArray& value) {
    // 0xD1 is a dictionary of one pair whose key is object 1 and value object 2, using one-byte
    // references. Object 1, 0x51 followed by 'a', is the one-character ASCII string "a".
    BinaryList list;
    list.objects << (marker(0xD1) + marker(1) + marker(2))
                 << QByteArray("\x51"
                               "a",
                               2)
                 << value;
    return list;
}

} // namespace

class TestPlistReader : public QObject {
    Q_OBJECT

private:
    // Shared by all slots; Python writes its lists here, and the folder is removed with the test
    // object.
    QTemporaryDir m_dir;

    // Runs a Python snippet with plistlib imported and `folder` set to the test folder.
    void runPython(const QString& code) {
        // A failed QVERIFY2 returns only from this helper, so the calling slot goes on and then
        // usually fails on a missing or empty file. If python3 cannot be started, waitForFinished
        // returns false and the first check fails.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), QStringLiteral("import plistlib, datetime\nfolder = %1\n%2")
                                                .arg(QStringLiteral("'") + m_dir.path() + "'", code)});
        QVERIFY2(python.waitForFinished(60000), "python3 did not finish");
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    }

    // Returns an empty array when the file cannot be opened, so callers fail on content checks
    // rather than throw.
    QByteArray fileBytes(const QString& name) {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The same value is written as XML and as binary; the binary reader is checked against the XML
    // reader, and then the XML tree is checked against the values Python was given.
    void xmlAndBinaryReadToTheSameTree() {
        // The integers cover one-, two-, four- and eight-byte encodings and both 64-bit limits.
        // The 100-character string and the 300-item list exceed 15 elements, so their counts
        // follow the marker as a separate integer, and the large object count makes plistlib use
        // two-byte references.
        runPython(
            QStringLiteral("value = {\n"
                           "    'string': 'a & <b> \\'c\\'', 'empty string': '', 'long string': 'x' * 100,\n"
                           "    'integer': 42, 'negative': -7, 'byte': 200, 'short': 60000, 'word': 4000000000,\n"
                           "    'big': 2 ** 40, 'max': 2 ** 63 - 1, 'min': -2 ** 63,\n"
                           "    'real': 29.97, 'tiny': 1.5e-300, 'whole real': 30.0,\n"
                           "    'true': True, 'false': False,\n"
                           "    'date': datetime.datetime(2021, 3, 4, 5, 6, 7),\n"
                           "    'data': bytes(range(256)), 'empty data': b'',\n"
                           "    'array': [1, 'two', [3.5, {'four': 4}], []], 'empty dict': {},\n"
                           "    'many': ['item %d' % i for i in range(300)],\n"
                           "}\n"
                           "for name, fmt in (('tree.xml', plistlib.FMT_XML), ('tree.bin', plistlib.FMT_BINARY)):\n"
                           "    with open(folder + '/' + name, 'wb') as f:\n"
                           "        plistlib.dump(value, f, fmt=fmt)\n"));
        // Guards against a silent fallback to XML, which would make the comparison below prove
        // nothing about the binary reader.
        QVERIFY(fileBytes("tree.bin").startsWith("bplist00"));
        Dictionary fromXml, fromBinary;
        Plist::readPlist(m_dir.filePath("tree.xml").toStdString(), fromXml);
        Plist::readPlist(m_dir.filePath("tree.bin").toStdString(), fromBinary);
        QString where;
        QVERIFY2(sameTree(fromXml, fromBinary, QString(), &where), qPrintable(where));

        // And the tree holds what Python wrote.
        QCOMPARE(fromXml.size(), size_t(22));
        QCOMPARE(boost::any_cast<std::string>(fromXml["string"]), std::string("a & <b> 'c'"));
        QCOMPARE(boost::any_cast<int64_t>(fromXml["word"]), int64_t(4000000000));
        QCOMPARE(boost::any_cast<int64_t>(fromXml["max"]), std::numeric_limits<int64_t>::max());
        QCOMPARE(boost::any_cast<int64_t>(fromXml["min"]), std::numeric_limits<int64_t>::min());
        QCOMPARE(boost::any_cast<int64_t>(fromXml["negative"]), int64_t(-7));
        QCOMPARE(boost::any_cast<double>(fromXml["real"]), 29.97);
        QCOMPARE(boost::any_cast<bool>(fromXml["true"]), true);
        // plistlib writes a date without a zone as UTC, so the expected seconds are computed in
        // UTC.
        const qint64 expectedDate = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC).toSecsSinceEpoch();
        QCOMPARE(boost::any_cast<PlistDate>(fromXml["date"]).secondsSinceEpoch(), expectedDate);
        const Data data = boost::any_cast<Data>(fromXml["data"]);
        QCOMPARE(data.size(), size_t(256));
        QCOMPARE(static_cast<unsigned char>(data[255]), static_cast<unsigned char>(255));
        const Array many = boost::any_cast<Array>(fromXml["many"]);
        QCOMPARE(boost::any_cast<std::string>(many[299]), std::string("item 299"));
        // Element 2 of "array" is [3.5, {'four': 4}], so nested[1] is the inner dictionary.
        const Array nested = boost::any_cast<Array>(boost::any_cast<Array>(fromXml["array"])[2]);
        QCOMPARE(boost::any_cast<int64_t>(boost::any_cast<Dictionary>(nested[1])["four"]), int64_t(4));
        // No conversion between types: a real is not an integer.
        QVERIFY_EXCEPTION_THROWN(boost::any_cast<int64_t>(fromXml["whole real"]), boost::bad_any_cast);
    }

    void shippedCatalogueReadsTheSameInBinaryForm() {
        // If the variable is unset the path starts at the filesystem root and the existence check
        // fails.
        const QString shipped = qEnvironmentVariable("CALVORINE_SOURCE_DIR") + "/resources/profile/profiles_win.plist";
        QVERIFY(QFile::exists(shipped));
        // Python loads the shipped XML catalogue and writes it back as binary, giving a real-sized
        // binary list to compare against.
        runPython(
            QStringLiteral("plistlib.dump(plistlib.load(open('%1', 'rb')), open(folder + '/catalogue.bin', 'wb'), "
                           "fmt=plistlib.FMT_BINARY)")
                .arg(shipped));
        Dictionary fromXml, fromBinary;
        Plist::readPlist(shipped.toStdString(), fromXml);
        Plist::readPlist(m_dir.filePath("catalogue.bin").toStdString(), fromBinary);
        QString where;
        QVERIFY2(sameTree(fromXml, fromBinary, QString(), &where), qPrintable(where));
        // Confirms the trees hold real content, so an equal pair of empty trees cannot pass.
        QVERIFY(fromXml.count("Categories"));
    }

    void binaryFormsPythonWritesThatAreRefused() {
        // UTF-16 strings and integers beyond 64 bits are binary forms the reader does not take.
        runPython(QStringLiteral(
            "plistlib.dump({'name': 'Gr\\u00fc\\u00dfe'}, open(folder + '/utf16.bin', 'wb'), fmt=plistlib.FMT_BINARY)\n"
            "plistlib.dump({'name': 2 ** 64 - 1}, open(folder + '/int128.bin', 'wb'), fmt=plistlib.FMT_BINARY)\n"
            "plistlib.dump({'name': 'Gr\\u00fc\\u00dfe'}, open(folder + '/utf8.xml', 'wb'), fmt=plistlib.FMT_XML)\n"));
        QCOMPARE(errorOfData(fileBytes("utf16.bin")), QStringLiteral("This type is not supported"));
        QCOMPARE(errorOfData(fileBytes("int128.bin")), QStringLiteral("Plist: integer wider than 8 bytes"));
        // The XML form keeps the UTF-8 bytes as stored.
        Dictionary dict = readData(fileBytes("utf8.xml"));
        // The bytes are the UTF-8 encodings of ü and ß, unchanged from the file.
        QCOMPARE(boost::any_cast<std::string>(dict["name"]), std::string("Gr\xc3\xbc\xc3\x9f"
                                                                         "e"));
    }

    void xmlValues() {
        // Integers take leading blanks and a plus sign, stop at the first non-digit, and read 0
        // when there are no digits at all. Base64 skips whitespace inside the text. "SGVsbG8"
        // splits into "SGVs", giving "Hel", and a three-character remainder, which is dropped.
        // "=SGVs" gives no bytes. A repeated key keeps its last value.
        const Dictionary dict = readData(xmlList("<dict>"
                                                 "<key>blanks</key><integer>  12abc</integer>"
                                                 "<key>plus</key><integer>+5</integer>"
                                                 "<key>none</key><integer>abc</integer>"
                                                 "<key>min</key><integer>-9223372036854775808</integer>"
                                                 "<key>real</key><real> 2.5e3</real>"
                                                 "<key>hello</key><data>SGVs\n\tbG8=</data>"
                                                 "<key>hell</key><data>SGVsbA==</data>"
                                                 "<key>cut</key><data>SGVsbG8</data>"
                                                 "<key>padded first</key><data>=SGVs</data>"
                                                 "<key>twice</key><string>first</string>"
                                                 "<key>twice</key><string>second</string>"
                                                 "<key>escaped</key><string>a&amp;b</string>"
                                                 "<key>empty</key><dict/>"
                                                 "<key>date</key><date>2000-01-02T03:04:05Z</date>"
                                                 "</dict>"));
        // at() throws std::out_of_range on a missing key, which errorOf does not catch, so a
        // missing key fails the slot as an uncaught exception.
        auto integer = [&](const char* key) { return boost::any_cast<int64_t>(dict.at(key)); };
        auto bytes = [&](const char* key) {
            const Data data = boost::any_cast<Data>(dict.at(key));
            return QByteArray(data.data(), int(data.size()));
        };
        QCOMPARE(integer("blanks"), int64_t(12));
        QCOMPARE(integer("plus"), int64_t(5));
        QCOMPARE(integer("none"), int64_t(0));
        QCOMPARE(integer("min"), std::numeric_limits<int64_t>::min());
        QCOMPARE(boost::any_cast<double>(dict.at("real")), 2500.0);
        QCOMPARE(bytes("hello"), QByteArray("Hello"));
        QCOMPARE(bytes("hell"), QByteArray("Hell"));
        QCOMPARE(bytes("cut"), QByteArray("Hel")); // a group cut short yields nothing
        QCOMPARE(bytes("padded first"), QByteArray());
        QCOMPARE(boost::any_cast<std::string>(dict.at("twice")), std::string("second"));
        QCOMPARE(boost::any_cast<std::string>(dict.at("escaped")), std::string("a&b"));
        QVERIFY(boost::any_cast<Dictionary>(dict.at("empty")).empty());
        QCOMPARE(boost::any_cast<PlistDate>(dict.at("date")).secondsSinceEpoch(),
                 QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5), Qt::UTC).toSecsSinceEpoch());
    }

    // The check only means something if the locale really changes how atof reads numbers, which
    // commaLocale confirms.
    void xmlRealsIgnoreTheUserLocale() {
        // Under a locale with a decimal comma the C library's atof reads "29.97" as 29.
        QTemporaryDir locales;
        QProcess localedef;
        // Builds a German locale into a private folder, so the test does not depend on locales
        // installed on the machine.
        localedef.start(QStringLiteral("localedef"),
                        {"-i", "de_DE", "-f", "UTF-8", locales.filePath(QStringLiteral("de_DE.UTF-8"))});
        // An exit code of 1 is let through; only higher codes or a timeout skip the test.
        if (!localedef.waitForFinished(60000) || localedef.exitCode() > 1)
            SKIP_UNMEASURED("cannot build a German locale here");
        // LOCPATH makes the C library look for locales in the folder just built.
        qputenv("LOCPATH", locales.path().toLocal8Bit());
        // Copied into a std::string because the next setlocale call may overwrite the text the
        // returned pointer refers to.
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            SKIP_UNMEASURED("German locale not loadable");
        // Measured while the German locale is active: atof("2,5") giving 2.5 proves the decimal
        // comma is in effect.
        const bool commaLocale = std::atof("2,5") == 2.5;
        const Dictionary dict = readData(xmlList("<dict><key>rate</key><real>29.97</real></dict>"));
        // The locale and LOCPATH are restored before any check, because a failing QVERIFY returns
        // at once and would otherwise leave later slots running under the German locale.
        std::setlocale(LC_NUMERIC, previous.c_str());
        qunsetenv("LOCPATH");
        QVERIFY(commaLocale);
        QCOMPARE(boost::any_cast<double>(dict.at("rate")), 29.97);
    }

    void xmlErrors() {
        auto xmlError = [](const QByteArray& root) { return errorOfData(xmlList(root)); };
        // Only the prefix is fixed; the parser's own detail follows it, and the next line checks
        // that some detail is present.
        QVERIFY(errorOfData("<plist><dict></plist>").startsWith(QStringLiteral("Plist: XML parsed with error ")));
        QVERIFY(errorOfData("<plist><dict></plist>").size() > int(strlen("Plist: XML parsed with error ")));
        QCOMPARE(xmlError("<dict><key>a</key><set/></dict>"), QStringLiteral("Plist: XML unknown node type set"));
        QCOMPARE(xmlError("<dict><string>a</string></dict>"),
                 QStringLiteral("Plist: XML dictionary key expected but not found"));
        QCOMPARE(xmlError("<dict><key>a</key></dict>"),
                 QStringLiteral("Plist: XML dictionary value expected for key abut not found"));
        QCOMPARE(xmlError("<dict><key>a</key><key>b</key><string/></dict>"),
                 QStringLiteral("Plist: XML dictionary value expected for key abut found another key node"));
        // Integers that do not fit are refused, not wrapped.
        QCOMPARE(xmlError("<dict><key>a</key><integer>9223372036854775808</integer></dict>"),
                 QStringLiteral("Plist: XML integer out of range 9223372036854775808"));
        QCOMPARE(xmlError("<dict><key>a</key><integer>-9223372036854775809</integer></dict>"),
                 QStringLiteral("Plist: XML integer out of range -9223372036854775809"));
        QCOMPARE(xmlError("<dict><key>a</key><integer>99999999999999999999999</integer></dict>"),
                 QStringLiteral("Plist: XML integer out of range 99999999999999999999999"));
        // Month 13 passes the date pattern but is rejected as a date, with the same message as
        // text that matches no pattern.
        QCOMPARE(xmlError("<dict><key>a</key><date>2021-13-01T00:00:00Z</date></dict>"),
                 QStringLiteral("PlistDate::set() date invalid"));
        QCOMPARE(xmlError("<dict><key>a</key><date>yesterday</date></dict>"),
                 QStringLiteral("PlistDate::set() date invalid"));
        QCOMPARE(errorOfData("<plist></plist>"), QStringLiteral("Plist: XML root object not found"));
        // The reader fills a Dictionary, so an array root surfaces as a failed any_cast rather
        // than a reader message.
        QCOMPARE(xmlError("<array><string>a</string></array>"), QStringLiteral("bad_any_cast"));
        QByteArray deep;
        // 600 nested arrays exceed the reader's depth limit, so the reader gives a plain error
        // here rather than running out of stack.
        for (int i = 0; i < 600; ++i)
            deep += "<array>";
        for (int i = 0; i < 600; ++i)
            deep += "</array>";
        QCOMPARE(xmlError("<dict><key>a</key>" + deep + "</dict>"), QStringLiteral("Plist: nesting too deep"));
    }

    void binaryStructureFaults() {
        // 28 bytes in all, fewer than the 8-byte header plus the 32-byte trailer.
        QCOMPARE(errorOfData(QByteArray("bplist00") + QByteArray(20, '\0')),
                 QStringLiteral("Plist: binary data too short"));

        // The well-formed base list: 0x09 is true, stored under "a". Each fault below copies it
        // and changes one field.
        BinaryList good = dictionaryHolding(marker(0x09));
        QVERIFY(boost::any_cast<bool>(readData(good.bytes()).at("a")));

        BinaryList zeroOffsets = good;
        zeroOffsets.offsetWidth = 0;
        QCOMPARE(errorOfData(zeroOffsets.bytes()), QStringLiteral("Plist: offset width of 0"));
        BinaryList zeroReferences = good;
        zeroReferences.referenceWidth = 0;
        QCOMPARE(errorOfData(zeroReferences.bytes()), QStringLiteral("Plist: object reference width of 0"));
        BinaryList wide = good;
        wide.referenceWidth = 9;
        // Only the trailer field changes; the width of 9 is refused before any reference is read.
        QCOMPARE(errorOfData(wide.bytes()), QStringLiteral("Plist: offset or reference width above 8 bytes"));

        BinaryList tableBeyondTrailer = good;
        // 1000 lies past the 49-byte list. The maximum qint64 in the next case checks that adding
        // the table size to the offset cannot wrap past the bounds check.
        tableBeyondTrailer.tableOffsetOverride = 1000;
        QCOMPARE(errorOfData(tableBeyondTrailer.bytes()), QStringLiteral("Plist: offset table out of bounds"));
        BinaryList hugeTableOffset = good;
        hugeTableOffset.tableOffsetOverride = std::numeric_limits<qint64>::max();
        QCOMPARE(errorOfData(hugeTableOffset.bytes()), QStringLiteral("Plist: offset table out of bounds"));

        // An object offset that points past the objects, also one that would wrap around.
        BinaryList outside = good;
        // 200 fits the one-byte table entry but points past the end of the list.
        outside.offsetOverrides[2] = 200;
        QCOMPARE(errorOfData(outside.bytes()), QStringLiteral("Out of bounds getRange"));
        BinaryList wrapping = good;
        // An 8-byte width lets the whole all-ones offset be stored, so adding an object's length
        // to it would wrap around.
        wrapping.offsetWidth = 8;
        wrapping.offsetOverrides[2] = std::numeric_limits<quint64>::max();
        QCOMPARE(errorOfData(wrapping.bytes()), QStringLiteral("Out of bounds getRange"));

        // 0xA1 is an array of one element whose reference, 9, is beyond the three objects.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0xA1) + marker(9)).bytes()),
                 QStringLiteral("Plist: object reference out of range"));
        // Counts that claim more than the file holds.
        QCOMPARE(
            errorOfData(
                dictionaryHolding(marker(0xAF) + marker(0x13) + BinaryList::bigEndian(quint64(1) << 62, 8)).bytes()),
            QStringLiteral("Out of bounds getRange"));
        QCOMPARE(
            errorOfData(dictionaryHolding(marker(0xDF) + marker(0x13) + BinaryList::bigEndian(~quint64(0), 8)).bytes()),
            QStringLiteral("Out of bounds getRange"));
        // 0x5F followed by the one-byte integer 0x10 0xFF claims a 255-character string, but only
        // "abc" comes before the offset table.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x5F) + marker(0x10) + marker(0xFF) + "abc").bytes()),
                 QStringLiteral("Out of bounds getRange"));
        // The count object after 0x5F is the string "a", not an integer.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x5F) + marker(0x51) + "a").bytes()),
                 QStringLiteral("Plist: object count is not an integer"));
        // 0x13 needs eight value bytes, but only two come before the offset table, and the read is
        // refused rather than running on into the table.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x13) + "\x01\x02").bytes()),
                 QStringLiteral("Out of bounds getRange"));
    }

    void binaryCyclesAndBlowUps() {
        // An array that holds itself, and a dictionary reached again through its value.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0xA1) + marker(2)).bytes()),
                 QStringLiteral("Plist: object reference cycle"));
        BinaryList rootInValue;
        // The value reference 0 points back at the root dictionary.
        rootInValue.objects << (marker(0xD1) + marker(1) + marker(0))
                            << QByteArray("\x51"
                                          "a",
                                          2);
        QCOMPARE(errorOfData(rootInValue.bytes()), QStringLiteral("Plist: object reference cycle"));
        // Shared objects are fine as long as no path loops.
        BinaryList shared;
        // Both elements of the array at object 2 refer to object 3, false; reaching one object
        // twice is not a cycle.
        shared.objects << (marker(0xD1) + marker(1) + marker(2))
                       << QByteArray("\x51"
                                     "a",
                                     2)
                       << (marker(0xA2) + marker(3) + marker(3)) << marker(0x08);
        QCOMPARE(boost::any_cast<Array>(readData(shared.bytes()).at("a")).size(), size_t(2));

        BinaryList deep;
        // Two-byte references and offsets are needed because there are more than 255 objects here,
        // 701 in all.
        deep.referenceWidth = 2;
        deep.offsetWidth = 2;
        deep.objects << (marker(0xD1) + BinaryList::bigEndian(1, 2) + BinaryList::bigEndian(2, 2))
                     << QByteArray("\x51"
                                   "a",
                                   2);
        // Objects 2 to 699 each hold the next one, giving 698 nested arrays ending in false at
        // object 700.
        for (int i = 2; i < 700; ++i)
            deep.objects << (marker(0xA1) + BinaryList::bigEndian(quint64(i + 1), 2));
        deep.objects << marker(0x08);
        QCOMPARE(errorOfData(deep.bytes()), QStringLiteral("Plist: nesting too deep"));

        // 40 levels of [next, next]: a tiny file describing 2^40 values.
        BinaryList doubling;
        doubling.objects << (marker(0xD1) + marker(1) + marker(2))
                         << QByteArray("\x51"
                                       "a",
                                       2);
        // Objects 2 to 41 each refer twice to the next, so expanding the tree would give 2^40
        // copies of the final false; the reader refuses on the value count instead of building
        // them.
        for (int i = 2; i < 42; ++i)
            doubling.objects << (marker(0xA2) + marker(i + 1) + marker(i + 1));
        doubling.objects << marker(0x08);
        QCOMPARE(errorOfData(doubling.bytes()), QStringLiteral("Plist: too many values"));
    }

    void binaryObjectFaults() {
        BinaryList numberKey;
        // Both the key and the value are object 1, the one-byte integer 7, so the key is not a
        // string.
        numberKey.objects << (marker(0xD1) + marker(1) + marker(1)) << (marker(0x10) + marker(7));
        QCOMPARE(errorOfData(numberKey.bytes()),
                 QStringLiteral("Error parsing dictionary.  Key can't be parsed as a string"));
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x00)).bytes()),
                 QStringLiteral("Plist: null byte encountered, unsure how to parse"));
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x0F)).bytes()),
                 QStringLiteral("Plist: fill byte encountered, unsure how to parse"));
        // The unknown marker byte is appended to the message as a raw character.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x0C)).bytes()),
                 QStringLiteral("Plist: unknown header ") + QChar(0x0C));
        // 0x80 is a one-byte UID, which the reader does not take.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x80) + marker(1)).bytes()),
                 QStringLiteral("This type is not supported"));
        // 0x21 is a two-byte real, a size the reader does not take.
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x21) + "\x01\x02").bytes()),
                 QStringLiteral("Plist: real of unsupported size"));
        // 0x33 is an 8-byte date, a double giving seconds. Both NaN here and the largest finite
        // double in the next case are refused.
        const QByteArray nan = BinaryList::bigEndian(0x7FF8000000000000ULL, 8);
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x33) + nan).bytes()),
                 QStringLiteral("Plist: date out of range"));
        QCOMPARE(errorOfData(dictionaryHolding(marker(0x33) + BinaryList::bigEndian(0x7FEFFFFFFFFFFFFFULL, 8)).bytes()),
                 QStringLiteral("Plist: date out of range"));
        BinaryList arrayRoot;
        // The root is an array holding true; as in the XML case, it surfaces as a failed any_cast.
        arrayRoot.objects << (marker(0xA1) + marker(1)) << marker(0x09);
        QCOMPARE(errorOfData(arrayRoot.bytes()), QStringLiteral("bad_any_cast"));

        // Narrow integers are unsigned; eight bytes are two's complement.
        const Dictionary narrow = readData(dictionaryHolding(marker(0x11) + "\xff\xfe").bytes());
        QCOMPARE(boost::any_cast<int64_t>(narrow.at("a")), int64_t(0xfffe));
        const Dictionary wide =
            readData(dictionaryHolding(marker(0x13) + BinaryList::bigEndian(~quint64(0), 8)).bytes());
        QCOMPARE(boost::any_cast<int64_t>(wide.at("a")), int64_t(-1));
    }

    void inputForms() {
        // An empty path and a path of non-UTF-8 bytes both return without throwing, and the
        // dictionary keeps its single entry.
        Dictionary kept;
        kept["mark"] = std::string("unchanged");
        Plist::readPlist(std::string(), kept);
        Plist::readPlist(std::string("\xff\xfe.plist"), kept);
        QCOMPARE(kept.size(), size_t(1));

        const std::string missing = m_dir.filePath("missing.plist").toStdString();
        QCOMPARE(errorOf([&] { Plist::readPlist(missing, kept); }),
                 QString::fromStdString("Can't open file: " + missing));
        // A directory cannot be read as a file, so it gets the same message as a missing one.
        QCOMPARE(errorOf([&] { Plist::readPlist(m_dir.path().toStdString(), kept); }),
                 QString::fromStdString("Can't open file: " + m_dir.path().toStdString()));
        QFile empty(m_dir.filePath("empty.plist"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QCOMPARE(errorOf([&] { Plist::readPlist(empty.fileName().toStdString(), kept); }),
                 QStringLiteral("Can't read zero length data"));
        // A null pointer with a nonzero size, and a zero size with a valid pointer, give the same
        // message.
        QCOMPARE(errorOf([&] { Plist::readPlist(nullptr, 10, kept); }), QStringLiteral("Plist: Empty plist data"));
        QCOMPARE(errorOf([&] { Plist::readPlist("x", 0, kept); }), QStringLiteral("Plist: Empty plist data"));
        QCOMPARE(errorOf([] { Plist::vecData(std::vector<char>()); }),
                 QStringLiteral("Plist::vecData trying to get pointer to empty std::vector"));

        // The stream form reads from the current position on.
        std::istringstream stream("garbage" + xmlList("<dict><key>k</key><true/></dict>").toStdString());
        stream.seekg(7);
        Dictionary fromStream;
        Plist::readPlist(stream, fromStream);
        QVERIFY(boost::any_cast<bool>(fromStream.at("k")));
    }

    void dates() {
        // A default-built date holds the current time, checked to within five seconds.
        PlistDate date;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(qAbs(date.secondsSinceEpoch() - now) < 5);
        // The arguments are month, day, year, hour, minute, second, then a flag that marks the
        // time as UTC; 29 February tests a leap day.
        date.set(2, 29, 2024, 23, 59, 58, true);
        QCOMPARE(date.secondsSinceEpoch(),
                 QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC).toSecsSinceEpoch());
        // Local time, in a zone without daylight saving so that the season does not matter.
        const QByteArray zone = qgetenv("TZ");
        // Kolkata is UTC+5:30 all year, so noon local time is 06:30 UTC. tzset makes the C library
        // re-read TZ.
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        date.set(7, 1, 2024, 12, 0, 0, false);
        // TZ is restored, or removed if it was unset, before the comparison, so a failure does not
        // leave the zone changed for later slots.
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
        QCOMPARE(date.secondsSinceEpoch(), QDateTime(QDate(2024, 7, 1), QTime(6, 30, 0), Qt::UTC).toSecsSinceEpoch());
        // Month 0 and hour 24 are both outside the accepted ranges.
        QCOMPARE(errorOf([&] { date.set(0, 1, 2024, 0, 0, 0, true); }),
                 QStringLiteral("PlistDate::set() date invalid"));
        QCOMPARE(errorOf([&] { date.set(1, 1, 2024, 24, 0, 0, true); }),
                 QStringLiteral("PlistDate::set() date invalid"));
    }
};

SKIPPED_ROWS_GUILESS_MAIN(TestPlistReader)
#include "tst_plist_reader.moc"
