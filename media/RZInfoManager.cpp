/*
 * Reads a media file's tags, cover picture and chapters through a codec information handle, and
 * writes edited tags back through the audio-tag library. RZInfoClass stores the handle as an
 * integer. Each of its members forwards to one cvcodec_info call and returns 0, false, null or an
 * empty text when no handle exists. RZInfoManager owns one RZInfoClass, which ensureInfo creates
 * and open points at a file; readTags, coverImage and chapterList read from whatever was opened
 * last. Writing reopens the file by path through the tag library and does not use the handle.
 */
#include "media/RZInfoManager.h"

#include "app/Utilities.h"
#include "platform/codec/calvorine_codec.h"
#include "tags/audiotagfile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// The handle is kept as uintptr_t and cast back to the library's type on every call.
cvcodec_info asInfo(uintptr_t handle) {
    return reinterpret_cast<cvcodec_info>(handle);
}

// Tag text as the tag library takes it: UTF-16 from UTF-8 when the bytes are UTF-8, else
// from the local 8-bit code page.
QString tagText(const std::string& bytes) {
    // An empty input gives an empty QString, so writeTags' isEmpty test adds no item for that
    // field.
    if (bytes.empty()) {
        return {};
    }
    // Bytes that pass the UTF-8 check are decoded as UTF-8; any others are read in the local code
    // page.
    return isValidUtf8(bytes.c_str()) ? QString::fromUtf8(bytes.c_str()) : QString::fromLocal8Bit(bytes.c_str());
}

// The text the year field is written with. The tags tab shows only the year of a full
// date ("2016" of "2016-05-01"): while the year still reads as the date's own year the
// user did not change it, and the full date is written back instead of being cut short.
const std::string& yearToWrite(const VEAudioTagInfo& tags) {
    const std::string& year = tags.year;
    const std::string& date = tags.date;
    // Example: year "2016" and date "2016-05-01" match, and the next character is '-', so the date
    // is written. Year "201" with that date fails because the next character, '6', is a digit, so
    // "201" is written. An empty year never matches.
    const bool dateOfThatYear = !year.empty() && date.size() > year.size() && date.compare(0, year.size(), year) == 0 &&
                                !std::isdigit(static_cast<unsigned char>(date[year.size()]));
    return dateOfThatYear ? date : year;
}

} // namespace

// ---- RZInfoClass ----

RZInfoClass::RZInfoClass(QObject* parent) : QObject(parent) {}

RZInfoClass::~RZInfoClass() {
    // The handle is closed before it is released, then zeroed so no later call reaches it.
    if (m_handle != 0) {
        cvcodec_info_close(asInfo(m_handle));
        cvcodec_info_release(asInfo(m_handle));
        m_handle = 0;
    }
}

void RZInfoClass::createHandle(int reserved) {
    // The call does nothing when a handle already exists; a create that returns 0 leaves isValid
    // false.
    if (m_handle == 0) {
        m_handle = reinterpret_cast<uintptr_t>(cvcodec_info_create(reserved));
    }
}

bool RZInfoClass::open(const char* pathUtf8) {
    // Fails without a handle; any nonzero library result counts as success.
    return m_handle != 0 && cvcodec_info_open(asInfo(m_handle), pathUtf8) != 0;
}

bool RZInfoClass::openSource(int sourceIndex) {
    return m_handle != 0 && cvcodec_info_open_source(asInfo(m_handle), sourceIndex) != 0;
}

bool RZInfoClass::hasPicture() const {
    return m_handle != 0 && cvcodec_info_has_picture(asInfo(m_handle)) != 0;
}

int RZInfoClass::openHintA() const {
    // Forwards the picture width query and gives 0 when there is no handle; openHintB does the
    // same with the height.
    return m_handle != 0 ? cvcodec_info_picture_width(asInfo(m_handle)) : 0;
}

int RZInfoClass::openHintB() const {
    return m_handle != 0 ? cvcodec_info_picture_height(asInfo(m_handle)) : 0;
}

const void* RZInfoClass::tag(const char* key) const {
    return m_handle != 0 ? cvcodec_info_tag(asInfo(m_handle), key) : nullptr;
}

unsigned char* RZInfoClass::picture(int a, int b, int c, int d, int e, int f) const {
    return m_handle != 0 ? cvcodec_info_picture(asInfo(m_handle), a, b, c, d, e, f) : nullptr;
}

bool RZInfoClass::releasePicture(unsigned char* block) const {
    return m_handle != 0 && cvcodec_info_release_picture(asInfo(m_handle), block) != 0;
}

unsigned int RZInfoClass::subtitleCount() const {
    return m_handle != 0 ? cvcodec_info_subtitle_count(asInfo(m_handle)) : 0;
}

bool RZInfoClass::selectAudio(int index) const {
    return m_handle != 0 && cvcodec_info_select_audio(asInfo(m_handle), index) != 0;
}

bool RZInfoClass::selectSubtitle(int index) const {
    return m_handle != 0 && cvcodec_info_select_subtitle(asInfo(m_handle), index) != 0;
}

bool RZInfoClass::enableSubtitle(int on) const {
    return m_handle != 0 && cvcodec_info_enable_subtitle(asInfo(m_handle), on) != 0;
}

int RZInfoClass::chapterCount() const {
    return m_handle != 0 ? cvcodec_info_chapter_count(asInfo(m_handle)) : 0;
}

uint64_t RZInfoClass::chapterStart(int index) const {
    return m_handle != 0 ? cvcodec_info_chapter_start(asInfo(m_handle), index) : 0;
}

uint64_t RZInfoClass::chapterLength(int index) const {
    return m_handle != 0 ? cvcodec_info_chapter_length(asInfo(m_handle), index) : 0;
}

const char* RZInfoClass::chapterTitle(int index) const {
    return m_handle != 0 ? cvcodec_info_chapter_title(asInfo(m_handle), index) : "";
}

uint64_t RZInfoClass::duration() const {
    return m_handle != 0 ? cvcodec_info_duration(asInfo(m_handle)) : 0;
}

bool RZInfoClass::hasSound() const {
    return m_handle != 0 && cvcodec_info_has_sound(asInfo(m_handle)) != 0;
}

bool RZInfoClass::hasPictures() const {
    return m_handle != 0 && cvcodec_info_has_pictures(asInfo(m_handle)) != 0;
}

// ---- RZInfoManager ----

RZInfoManager::RZInfoManager(QObject* parent) : QObject(parent) {}

RZInfoManager::~RZInfoManager() {
    delete m_info;
    m_info = nullptr;
}

void RZInfoManager::ensureInfo() {
    // A missing object or one whose handle could not be made is replaced. Deleting a QObject child
    // also takes it off its parent, so the destructor's delete later does not free it twice.
    if (!m_info || !m_info->isValid()) {
        delete m_info;
        m_info = new RZInfoClass(this);
        m_info->createHandle(-1);
    }
}

bool RZInfoManager::open(const QString& path) {
    // The path is stored before the checks, so saveTags targets it even when this open fails.
    m_path = path;
    // Fails if ensureInfo has not produced a valid handle yet.
    if (!QFileInfo::exists(path) || !m_info || !m_info->isValid()) {
        return false;
    }
    return m_info->open(path.toUtf8().constData());
}

VEAudioTagInfo RZInfoManager::readTags() const {
    VEAudioTagInfo tags;
    if (!m_info) {
        return tags;
    }
    struct Field {
        const char* key;
        std::string VEAudioTagInfo::*member;
    };
    // Each table entry ties a tag key to the record member that receives its text; the values
    // array below is indexed in the same order.
    static const Field fields[] = {
        {"title", &VEAudioTagInfo::title},
        {"artist", &VEAudioTagInfo::artist},
        {"album_artist", &VEAudioTagInfo::album_artist},
        {"composer", &VEAudioTagInfo::composer},
        {"album", &VEAudioTagInfo::album},
        {"genre", &VEAudioTagInfo::genre},
        {"disc", &VEAudioTagInfo::disc},
        {"track", &VEAudioTagInfo::track},
        {"year", &VEAudioTagInfo::year},
        {"date", &VEAudioTagInfo::date},
        {"grouping", &VEAudioTagInfo::grouping},
        {"comment", &VEAudioTagInfo::comment},
        {"copyright", &VEAudioTagInfo::copyright},
    };
    const char* values[sizeof fields / sizeof fields[0]] = {};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
        // Pointers belong to the library; they are copied into the record's strings further down.
        values[i] = static_cast<const char*>(m_info->tag(fields[i].key));
    }
    if (const void* cover = m_info->tag("cover_image")) {
        const int32_t size = cvcodec_tag_value_size(cover);
        const auto* bytes = static_cast<const char*>(cvcodec_tag_value_data(cover));
        // A cover counts only with a positive size and non-null data; coverSize is set to the
        // number of bytes copied.
        if (size > 0 && bytes) {
            tags.cover_image.assign(bytes, static_cast<size_t>(size));
            tags.coverSize = size;
        }
    }
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
        // A key the file lacks leaves that member empty.
        if (values[i]) {
            tags.*(fields[i].member) = values[i];
        }
    }
    // Year and date fall back on each other. With only a date "2016-05-01", year becomes the same
    // full text; with only "2016", date becomes "2016".
    if (tags.year.empty()) {
        tags.year = tags.date;
    }
    if (tags.date.empty()) {
        tags.date = tags.year;
    }
    return tags;
}

QImage RZInfoManager::scaleImage(const QImage& image, int maxSide) {
    if (image.isNull() || maxSide <= 0) {
        return image;
    }
    // Only the shorter side is brought down to maxSide, keeping the aspect ratio; images already
    // within it come back unchanged.
    const int shorter = qMin(image.width(), image.height());
    if (shorter <= maxSide) {
        return image;
    }
    QSize target;
    if (image.width() <= image.height()) {
        // The product is computed in 64 bits to avoid int overflow. Example: 2000x3000 with
        // maxSide 300 gives 300x450.
        target = QSize(maxSide, int(qint64(image.height()) * maxSide / image.width()));
    } else {
        target = QSize(int(qint64(image.width()) * maxSide / image.height()), maxSide);
    }
    // For large reductions, a fast pass to four times the target runs first, then a smooth pass.
    // Example: shorter side 2000 > 1200 goes to 1200x1800, then 300x450.
    if (shorter > 4 * maxSide) {
        const QImage quick = image.scaled(target * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return quick.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage RZInfoManager::coverImage(int maxSide) const {
    if (!m_info || !m_info->isValid()) {
        return {};
    }
    QImage result;
    if (const void* cover = m_info->tag("cover_image")) {
        const int32_t size = cvcodec_tag_value_size(cover);
        const auto* bytes = static_cast<const uchar*>(cvcodec_tag_value_data(cover));
        if (size > 0 && bytes) {
            // QImage::fromData detects the format from the bytes; a cover that fails to decode
            // stays null, and the picture fallback below is tried.
            result = scaleImage(QImage::fromData(bytes, size), maxSide);
        }
    }
    if (result.isNull() && m_info->hasPicture()) {
        if (unsigned char* block = m_info->picture(0, 0, 0, 0, 0, 0)) {
            uint32_t size = 0;
            // The block's total size is read from byte 2 and is used as the BMP data length.
            std::memcpy(&size, block + 2, 4);
            result = scaleImage(QImage::fromData(block, int(size), "BMP"), maxSide);
            // The decoded QImage holds its own pixels, so the block is handed back after decoding.
            m_info->releasePicture(block);
        }
    }
    return result;
}

QList<VEChapterInfo> RZInfoManager::chapterList() const {
    QList<VEChapterInfo> chapters;
    if (!m_info || !m_info->isValid()) {
        return chapters;
    }
    const int count = m_info->chapterCount();
    // Without chapters there is no list at all, not even the whole-file entry.
    if (count <= 0) {
        return chapters;
    }
    // Entry 0 spans the whole duration under the translated name "Current"; the file's chapters
    // follow as entries 1 to count.
    VEChapterInfo whole;
    whole.index = 0;
    whole.start = 0;
    whole.length = m_info->duration();
    whole.end = whole.start + whole.length;
    whole.title = QCoreApplication::translate("RZInfoManager", "Current").toUtf8().toStdString();
    whole.caption =
        QStringLiteral("%1, %2-%3")
            .arg(QString::fromStdString(whole.title), formatTimeSpan(whole.start), formatTimeSpan(whole.end))
            .toUtf8()
            .toStdString();
    chapters.append(whole);
    for (int i = 0; i < count; ++i) {
        VEChapterInfo chapter;
        chapter.index = i + 1;
        chapter.start = m_info->chapterStart(i);
        chapter.length = m_info->chapterLength(i);
        chapter.end = chapter.start + chapter.length;
        chapter.title = m_info->chapterTitle(i);
        QString number = QString::number(chapter.index);
        // Single-digit numbers get two leading spaces so captions line up, e.g. "  3,
        // 00:01:00-00:02:30 (Intro)".
        if (chapter.index < 10) {
            number = QStringLiteral("  %1").arg(number);
        }
        chapter.caption = QStringLiteral("%1, %2-%3 (%4)")
                              .arg(number, formatTimeSpan(chapter.start), formatTimeSpan(chapter.end),
                                   QString::fromStdString(chapter.title))
                              .toUtf8()
                              .toStdString();
        chapters.append(chapter);
    }
    return chapters;
}

bool RZInfoManager::saveTags(VEAudioTagInfo tags) {
    return writeTags(m_path, tags);
}

bool RZInfoManager::canWriteTags(const QString& path) {
    // A negative type means the library has no writer for that extension.
    return calvorine::tags::audioFileTypeFromPath(reinterpret_cast<const char16_t*>(path.utf16())) >= 0;
}

bool RZInfoManager::canHoldCover(const QString& path) {
    return calvorine::tags::audioFileTypeFromPath(reinterpret_cast<const char16_t*>(path.utf16())) !=
           calvorine::tags::FileWav;
}

bool RZInfoManager::hasCover(const VEAudioTagInfo& tags) {
    // The smaller of coverSize and the byte count decides, so a zero coverSize hides stored bytes
    // and vice versa.
    return qMin<int>(tags.coverSize, int(tags.cover_image.size())) > 0;
}

bool RZInfoManager::writeTags(const QString& path, VEAudioTagInfo tags) {
    using namespace calvorine::tags;
    if (path.isEmpty()) {
        return false;
    }
    if (!canWriteTags(path)) {
        return false;
    }
    IAudioTagFile* file = createAudioTagFile();
    if (!file) {
        return false;
    }
    // A nonzero result is a failure; every exit after creation releases the file object.
    if (file->open(reinterpret_cast<const char16_t*>(path.utf16())) != 0) {
        releaseAudioTagFile(file);
        return false;
    }
    // A WAV file's INFO chunk holds no picture: a cover given for one would be dropped
    // while the save reports success, so the save is refused and the file kept as it is.
    if (hasCover(tags) && file->fileType() == FileWav) {
        file->close();
        releaseAudioTagFile(file);
        return false;
    }
    // Only the fields the record carries are replaced; others (the lyrics) stay.
    for (int field = FieldTitle; field <= FieldDisc; ++field) {
        if (field != FieldLyrics) {
            file->removeByField(field);
        }
    }
    // Indexed by field number. The null slots are skipped, and FieldPicture is checked before that
    // test. yearToWrite returns a reference into this local copy, valid for the whole loop.
    const std::string* texts[14] = {
        &tags.title,        &tags.artist,   &tags.album,     &tags.genre, &yearToWrite(tags),
        &tags.track,        &tags.comment,  &tags.copyright, nullptr,     nullptr,
        &tags.album_artist, &tags.composer, &tags.grouping,  &tags.disc};
    for (int field = 0; field < 14; ++field) {
        if (field == FieldPicture) {
            const int size = qMin<int>(tags.coverSize, int(tags.cover_image.size()));
            if (size > 0) {
                file->addItem(-1, FieldPicture, TagValueBinary, size, tags.cover_image.data());
            }
            continue;
        }
        if (!texts[field]) {
            continue;
        }
        const QString text = tagText(*texts[field]);
        if (!text.isEmpty()) {
            // Length is given in bytes: two per UTF-16 unit, with no terminator.
            file->addItem(-1, field, TagValueText, text.size() * 2, text.utf16());
        }
    }
    // Zero means saved; the file is closed and released whatever the result.
    const bool saved = file->save() == 0;
    file->close();
    releaseAudioTagFile(file);
    return saved;
}

QString formatTimeSpan(uint64_t microseconds) {
    // Example: 3723500000 µs gives 3723500 ms, so "01:02:03". Fractions of a second are dropped,
    // and hours do not wrap.
    const uint64_t ms = microseconds / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'));
}
