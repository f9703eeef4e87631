// The conversion and media-information entries of codec_playback.h.
#include "calvorine_codec.h"
#include "codec_playback.h"

#include "codec_table.h"
#include "converter.h"
#include "encoder_params.h"
#include "handle_calls.h"
#include "media_info.h"
#include "muxer_table.h"
#include "playback_av.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace calvorine::codec {

namespace {

// Handle object for one conversion; tagsOnly is fixed at creation and becomes
// ConversionSettings::copyStreams when the converter is opened, with or without a parameter
// object.
struct ConverterObject : HandleObject {
    static constexpr HandleKind kKind = static_cast<HandleKind>(0x434f4e56); // "CONV"
    explicit ConverterObject(bool tagsOnly) : HandleObject(kKind), tagsOnly(tagsOnly) {}
    bool tagsOnly;
    Converter converter;
    int64_t rangeStartUs = 0;
    int64_t rangeLengthUs = 0;
};

// Handle object for reading media information; every cvcodec_info_* entry below reaches its
// MediaInfo through this wrapper.
struct InfoObject : HandleObject {
    static constexpr HandleKind kKind = static_cast<HandleKind>(0x494e464f); // "INFO"
    InfoObject() : HandleObject(kKind) {}
    MediaInfo info;
};

// Exactly nine speed presets, indexed by StreamSettings::speedPreset; chooseCodecs accepts only
// indices 0 to 8 so the lookup stays inside this array.
const char* const kPresets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                "medium",    "slow",      "slower",   "veryslow"};

// Maps a numeric profile to the name the converter takes: H.264 66, 77 and 100 give baseline, main
// and high, HEVC 1 and 2 give main and main10. Any other profile or codec gives an empty string.
std::string profileName(AVCodecID codec, int32_t profile) {
    if (codec == AV_CODEC_ID_H264) {
        switch (profile) {
        case 66:
            return "baseline";
        case 77:
            return "main";
        case 100:
            return "high";
        default:
            return {};
        }
    }
    if (codec == AV_CODEC_ID_HEVC) {
        return profile == 1 ? "main" : (profile == 2 ? "main10" : std::string());
    }
    return {};
}

// The first of the codec's encoders this build of the libraries has ("" if none).
std::string availableEncoder(const CodecEntry& codec) {
    // Null entries in the encoder list are skipped; the first name the libraries can find wins, so
    // list order sets the preference.
    for (const char* name : codec.encoders) {
        if (name && avcodec_find_encoder_by_name(name)) {
            return name;
        }
    }
    return {};
}

// A codec id of 0 marks the stream's codec as taken from the source; the flags are set before the
// lookup, whatever findCodec then returns.
void chooseCodecs(const StreamSettings& stream, ConversionSettings& s) {
    s.videoCodecFromSource = stream.videoCodecId == 0;
    s.audioCodecFromSource = stream.audioCodecId == 0;
    if (const CodecEntry* video = findCodec(stream.videoCodecId)) {
        s.videoCodec = video->avId;
        s.videoEncoderName = availableEncoder(*video);
        // The profile name is worked out from the codec that was found, so a profile number only
        // gets a name for H.264 or HEVC.
        s.videoProfile = profileName(video->avId, stream.profile);
        // The preset is set only for H.264 and HEVC with an index in range; otherwise
        // s.videoPreset keeps its default.
        if (stream.speedPreset >= 0 && stream.speedPreset <= 8 &&
            (video->avId == AV_CODEC_ID_H264 || video->avId == AV_CODEC_ID_HEVC)) {
            s.videoPreset = kPresets[stream.speedPreset];
        }
    }
    if (const CodecEntry* audio = findCodec(stream.audioCodecId)) {
        s.audioCodec = audio->avId;
        // An encoder name given by the caller overrides the table; only when it is empty is the
        // first available encoder of the codec used.
        s.audioEncoderName = stream.audioEncoderName.empty() ? availableEncoder(*audio) : stream.audioEncoderName;
    }
}

void copyStreamShape(const StreamSettings& stream, ConversionSettings& s) {
    s.width = stream.width;
    s.height = stream.height;
    s.frameRateNum = stream.frameRateNumerator;
    // A denominator of zero or below becomes 1, so the frame rate always has a positive
    // denominator, e.g. 30/0 is read as 30/1.
    s.frameRateDen = stream.frameRateDenominator > 0 ? stream.frameRateDenominator : 1;
    s.videoBitRate = stream.videoBitRate;
    // Quality is used only when no positive bit rate is asked for; a bit rate above zero leaves
    // s.quality untouched.
    if (stream.videoQuality >= 0 && stream.videoBitRate <= 0) {
        // Quality in percent (higher is better) as a constant-rate factor: 100 gives 18,
        // visually lossless for H.264; 0 gives 40.
        s.quality = std::clamp(40 - stream.videoQuality * 22 / 100, 0, 51);
    }
    s.sampleRate = stream.sampleRate;
    s.channels = stream.channels;
    s.audioBitRate = stream.audioBitRate;
}

// Copies the caller's watermark fields one to one; unlike the subtitle style, no zero value is
// replaced here.
WatermarkEdit watermarkFrom(const WatermarkSettings& mark) {
    WatermarkEdit w;
    w.imagePath = mark.imagePath;
    w.imageAlpha = mark.imageAlpha;
    w.imageX = mark.imageX;
    w.imageY = mark.imageY;
    w.imageScaleWidthPercent = mark.imageScaleWidth;
    w.imageScaleHeightPercent = mark.imageScaleHeight;
    w.text = mark.text;
    w.textAlpha = mark.textAlpha;
    w.textX = mark.textX;
    w.textY = mark.textY;
    w.fontName = mark.font;
    w.fontSizePoints = mark.fontSize;
    w.textColour = mark.colour;
    w.shadowColour = mark.shadowColour;
    w.outlineColour = mark.outlineColour;
    w.shadowOffset = mark.shadowOffset;
    w.outlineSize = mark.outlineSize;
    return w;
}

// Copies the subtitle settings and then fills in defaults for any style left at zero.
SubtitleEdit subtitlesFrom(const SubtitleSettings& sub) {
    SubtitleEdit s;
    s.file = sub.file;
    s.streamIndex = sub.stream;
    s.fontName = sub.font;
    s.fontSizePoints = sub.fontSize;
    s.colour = sub.colour;
    s.outlineColour = sub.outlineColour;
    s.outlineSize = sub.outlineSize;
    s.shadowColour = sub.shadowColour;
    s.shadowOffset = sub.shadowOffset;
    // A style left at zero (a conversion request that only chose the subtitles) would
    // burn invisible text: zero alpha, size and colour stand for the usual style.
    s.alpha = sub.alpha > 0 ? sub.alpha : 255;
    if (s.fontSizePoints <= 0) {
        s.fontSizePoints = 18;
    }
    if (s.colour == 0) {
        // A colour of exactly 0 becomes 0xffffffff; any other value, even one with zero in some
        // bytes, is kept as given.
        s.colour = 0xffffffff;
    }
    // The integer flags become booleans: any non-zero value means on.
    s.bold = sub.bold != 0;
    s.italic = sub.italic != 0;
    s.underline = sub.underline != 0;
    s.strikeOut = sub.strikeout != 0;
    return s;
}

// Builds the picture edit from the parameter object's picture, adjustment, rate, watermark and
// subtitle groups.
VideoEdit pictureEditFrom(const EncoderParams& p) {
    VideoEdit v;
    v.rotationDegrees = p.picture.rotationDegrees;
    v.mirrored = p.picture.mirrored != 0;
    // The rect is four values copied in order; the source array must hold at least four.
    std::copy(p.picture.rect, p.picture.rect + 4, v.rect);
    v.shapeWidth = p.picture.shapeWidth;
    v.shapeHeight = p.picture.shapeHeight;
    v.pad = p.picture.padding != 0;
    v.padColour = p.picture.padColour;
    v.brightness = p.adjust.brightness;
    v.saturationPercent = p.adjust.saturation;
    v.contrastPercent = p.adjust.contrast;
    v.hueDegrees = p.adjust.hue;
    // A speed of 0 was never meant: it stands for the unchanged 100%.
    v.speedPercent = p.rates.videoSpeed > 0 ? p.rates.videoSpeed : 100;
    // Only the first watermark slot is filled from the parameter object.
    v.watermarks[0] = watermarkFrom(p.watermark);
    v.subtitles = subtitlesFrom(p.subtitle);
    // Subtitles are burned in when either a file is named or a stream index of 0 or above is
    // chosen; the style is copied in both cases.
    v.subtitlesOn = !p.subtitle.file.empty() || p.subtitle.stream >= 0;
    return v;
}

// The encoder parameter object as the converter reads it.
ConversionSettings settingsFrom(const EncoderParams& p, bool tagsOnly) {
    // Order matters only in that the codec and shape steps fill separate fields; the picture edit
    // then replaces s.video as a whole.
    ConversionSettings s;
    s.copyStreams = tagsOnly;
    chooseCodecs(p.stream, s);
    copyStreamShape(p.stream, s);
    s.video = pictureEditFrom(p);

    AudioEdit& a = s.audio;
    // Each rate of 0 or below stands for the unchanged 100%, matching the video speed rule.
    a.volumePercent = p.rates.first > 0 ? p.rates.first : 100;
    a.effectVolumePercent = p.rates.third > 0 ? p.rates.third : 100;
    a.speedPercent = p.rates.audioSpeed > 0 ? p.rates.audioSpeed : 100;

    for (const auto& tag : p.tags) {
        // A tag named cover_image is not written as text: its bytes move into s.cover and it is
        // left out of s.tags. Every other tag is kept in order, duplicates included.
        if (tag.first == "cover_image") {
            s.cover.assign(tag.second.begin(), tag.second.end());
        } else {
            s.tags.push_back(tag);
        }
    }
    for (const Chapter& chapter : p.chapters) {
        // Chapters keep their start, length and title in microseconds and are passed through in
        // order.
        s.chapters.push_back(ConversionChapter{chapter.startUs, chapter.durationUs, chapter.title});
    }
    return s;
}

int openConverter(cvcodec_converter handle, const char* source, const char* destination, const char* muxer,
                  cvcodec_params params) {
    // Returns 0 without touching the converter when fromHandle yields no converter object, or the
    // source or destination is null.
    auto* c = fromHandle<ConverterObject>(handle);
    if (!c || !source || !destination) {
        return 0;
    }
    ConversionSettings settings;
    // Without a parameter object the converter gets default settings, only carrying the tags-only
    // choice.
    if (auto* p = fromHandle<EncoderParams>(params)) {
        settings = settingsFrom(*p, c->tagsOnly);
    } else {
        settings.copyStreams = c->tagsOnly;
    }
    std::string muxerName;
    // A null or empty muxer leaves the name empty. A name found in the muxer table is swapped for
    // its library name; any other name is passed on as given.
    if (muxer && *muxer) {
        const MuxerEntry* entry = findMuxer(muxer);
        muxerName = entry ? entry->avName : muxer;
    }
    return c->converter.open(source, destination, muxerName.c_str(), settings) ? 1 : 0;
}

} // namespace

} // namespace calvorine::codec

using namespace calvorine::codec;

extern "C" {

// Sets a single flag shared by all open calls, not tied to any handle; any non-zero value turns it
// on. Always reports success.
CVCODEC_API int cvcodec_set_open_interrupt(int32_t on) {
    av::setOpenInterrupted(on != 0);
    return 1;
}

// The int argument is ignored; the caller owns the returned handle until
// cvcodec_converter_release.
CVCODEC_API cvcodec_converter cvcodec_converter_create(int32_t) {
    return toHandle<cvcodec_converter>(new ConverterObject(false));
}

CVCODEC_API cvcodec_converter cvcodec_converter_create_tags_only(int32_t) {
    return toHandle<cvcodec_converter>(new ConverterObject(true));
}

// Deletes the object behind the handle; the handle must not be used after this returns 1.
CVCODEC_API int cvcodec_converter_release(cvcodec_converter handle) {
    auto* c = fromHandle<ConverterObject>(handle);
    if (!c) {
        return 0;
    }
    delete c;
    return 1;
}

CVCODEC_API int cvcodec_converter_open(cvcodec_converter c, const char* source, const char* destination,
                                       const char* muxer, cvcodec_params params) {
    return openConverter(c, source, destination, muxer, params);
}

// Takes the same path as cvcodec_converter_open; the two entries do not differ.
CVCODEC_API int cvcodec_converter_open_alternative(cvcodec_converter c, const char* source, const char* destination,
                                                   const char* muxer, cvcodec_params params) {
    return openConverter(c, source, destination, muxer, params);
}

// The range is handed straight to the converter.
CVCODEC_API int cvcodec_converter_set_range(cvcodec_converter handle, int64_t startUs, int64_t lengthUs) {
    return runOnObject<ConverterObject>(handle, [&](ConverterObject& c) { c.converter.setRange(startUs, lengthUs); });
}

CVCODEC_API int cvcodec_converter_start(cvcodec_converter handle) {
    return objectSucceeds<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.start(); });
}

CVCODEC_API int cvcodec_converter_is_finished(cvcodec_converter handle) {
    return objectSucceeds<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.isFinished(); });
}

CVCODEC_API int cvcodec_converter_is_stopped(cvcodec_converter handle) {
    return objectSucceeds<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.isStopped(); });
}

CVCODEC_API int cvcodec_converter_has_failed(cvcodec_converter handle) {
    return objectSucceeds<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.hasFailed(); });
}

// Asks the converter to give up an open in progress; the same applies to the info object below.
CVCODEC_API int cvcodec_converter_interrupt_open(cvcodec_converter handle) {
    return runOnObject<ConverterObject>(handle, [](ConverterObject& c) { c.converter.interruptOpen(); });
}

CVCODEC_API int cvcodec_info_interrupt_open(cvcodec_info handle) {
    return runOnObject<InfoObject>(handle, [](InfoObject& i) { i.info.interruptOpen(); });
}

CVCODEC_API int cvcodec_converter_stop(cvcodec_converter handle) {
    return objectSucceeds<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.stop(); });
}

// Closing leaves the object alive, unlike cvcodec_converter_release, which deletes it.
CVCODEC_API int cvcodec_converter_close(cvcodec_converter handle) {
    return runOnObject<ConverterObject>(handle, [&](ConverterObject& c) { c.converter.close(); });
}

CVCODEC_API uint64_t cvcodec_converter_position(cvcodec_converter handle) {
    return askObject<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.positionUs(); });
}

CVCODEC_API uint64_t cvcodec_converter_duration(cvcodec_converter handle) {
    return askObject<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.durationUs(); });
}

// Signed, unlike position and duration, so the converter's first packet delay is returned as a
// signed value.
CVCODEC_API int64_t cvcodec_converter_first_output_delay(cvcodec_converter handle) {
    return askObject<ConverterObject>(handle, [&](ConverterObject& c) { return c.converter.firstPacketDelayUs(); });
}

// ---- Media information ----

CVCODEC_API cvcodec_info cvcodec_info_create(int32_t) {
    return toHandle<cvcodec_info>(new InfoObject());
}

// Closes the media but keeps the object; use cvcodec_info_release to free it.
CVCODEC_API int cvcodec_info_close(cvcodec_info handle) {
    return runOnObject<InfoObject>(handle, [&](InfoObject& i) { i.info.close(); });
}

CVCODEC_API int cvcodec_info_release(cvcodec_info handle) {
    auto* i = fromHandle<InfoObject>(handle);
    if (!i) {
        return 0;
    }
    delete i;
    return 1;
}

CVCODEC_API int cvcodec_info_open(cvcodec_info handle, const char* path) {
    return objectSucceeds<InfoObject>(handle, [&](InfoObject& i) { return i.info.open(path); });
}

// Delegates to cvcodec_info_open with the same handle and path.
CVCODEC_API int cvcodec_info_open_alternative(cvcodec_info handle, const char* path) {
    return cvcodec_info_open(handle, path);
}

CVCODEC_API int cvcodec_info_set_open_subtitle(cvcodec_info handle, int32_t) {
    // The int argument is ignored; the result only tells whether the handle gives an info object.
    return fromHandle<InfoObject>(handle) ? 1 : 0;
}

CVCODEC_API int cvcodec_info_open_source(cvcodec_info, int32_t) {
    // Always reports failure and does nothing with either argument.
    return 0;
}

CVCODEC_API int cvcodec_info_has_picture(cvcodec_info handle) {
    return objectSucceeds<InfoObject>(handle, [&](InfoObject& i) { return i.info.hasPicture(); });
}

CVCODEC_API int32_t cvcodec_info_picture_width(cvcodec_info handle) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.pictureWidth(); });
}

CVCODEC_API int32_t cvcodec_info_picture_height(cvcodec_info handle) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.pictureHeight(); });
}

CVCODEC_API const void* cvcodec_info_tag(cvcodec_info handle, const char* key) {
    // The result points into the info object; for cover tags it can be read with
    // cvcodec_tag_value_data and cvcodec_tag_value_size.
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.tag(key); });
}

CVCODEC_API const void* cvcodec_tag_value_data(const void* value) {
    // The value is read as a MediaInfo::CoverValue; a null value gives null data and size 0.
    return value ? static_cast<const MediaInfo::CoverValue*>(value)->data : nullptr;
}

CVCODEC_API int32_t cvcodec_tag_value_size(const void* value) {
    return value ? static_cast<const MediaInfo::CoverValue*>(value)->size : 0;
}

// The six int arguments are ignored; the block comes from MediaInfo::picture and is given back
// with cvcodec_info_release_picture.
CVCODEC_API uint8_t* cvcodec_info_picture(cvcodec_info handle, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.picture(); });
}

CVCODEC_API int cvcodec_info_release_picture(cvcodec_info handle, uint8_t* block) {
    // Nothing is released unless the handle gives an info object and the block is non-null; the
    // handle only guards the call, the block is freed by MediaInfo::releasePicture itself.
    if (!fromHandle<InfoObject>(handle) || !block) {
        return 0;
    }
    MediaInfo::releasePicture(block);
    return 1;
}

CVCODEC_API int32_t cvcodec_picture_size(const uint8_t* block) {
    // Only a block starting with the bitmap signature "BM" is measured; anything else, or null,
    // gives 0.
    if (!block || block[0] != 'B' || block[1] != 'M') {
        return 0;
    }
    uint32_t size = 0;
    // The 32-bit size field right after the signature is copied byte-wise to avoid an unaligned
    // read and taken in host byte order.
    std::memcpy(&size, block + 2, 4);
    return static_cast<int32_t>(size);
}

CVCODEC_API uint32_t cvcodec_info_subtitle_count(cvcodec_info handle) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.subtitleCount(); });
}

CVCODEC_API int cvcodec_info_select_audio(cvcodec_info handle, int32_t index) {
    return objectSucceeds<InfoObject>(handle, [&](InfoObject& i) { return i.info.selectAudio(index); });
}

CVCODEC_API int cvcodec_info_select_subtitle(cvcodec_info handle, int32_t index) {
    return objectSucceeds<InfoObject>(handle, [&](InfoObject& i) { return i.info.selectSubtitle(index); });
}

CVCODEC_API int cvcodec_info_enable_subtitle(cvcodec_info handle, int32_t) {
    // The int argument is ignored; succeeds only when the info object has media open.
    return objectSucceeds<InfoObject>(handle, [&](InfoObject& i) { return i.info.isOpen(); });
}

CVCODEC_API int32_t cvcodec_info_chapter_count(cvcodec_info handle) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.chapterCount(); });
}

CVCODEC_API uint64_t cvcodec_info_chapter_start(cvcodec_info handle, int32_t index) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.chapterStart(index); });
}

CVCODEC_API uint64_t cvcodec_info_chapter_length(cvcodec_info handle, int32_t index) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.chapterLength(index); });
}

CVCODEC_API const char* cvcodec_info_chapter_title(cvcodec_info handle, int32_t index) {
    auto* i = fromHandle<InfoObject>(handle);
    // With no info object a static empty string is returned, so the result is never null from this
    // entry.
    return i ? i->info.chapterTitle(index) : "";
}

CVCODEC_API uint64_t cvcodec_info_duration(cvcodec_info handle) {
    return askObject<InfoObject>(handle, [&](InfoObject& i) { return i.info.durationUs(); });
}

CVCODEC_API int cvcodec_info_has_sound(cvcodec_info handle) {
    // Reports sound packets and, below, picture packets, separate from cvcodec_info_has_picture,
    // which asks MediaInfo::hasPicture.
    return objectSucceeds<InfoObject>(handle, [&](InfoObject& i) { return i.info.hasSoundPackets(); });
}

CVCODEC_API int cvcodec_info_has_pictures(cvcodec_info handle) {
    return objectSucceeds<InfoObject>(handle, [&](InfoObject& i) { return i.info.hasPicturePackets(); });
}

} // extern "C"
