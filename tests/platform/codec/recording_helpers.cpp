/*
 * Builds synthetic pictures and tones, feeds them to a codec recorder, and reads back what was
 * written. makePicture and makeTone make predictable BGRA patterns and sine samples. pushSound and
 * pushRealTime put them into a recorder on the monotonic clock, and pushRealTime reuses one
 * picture frame and one sound frame for the whole run. pictureMiddles and decodeAudio run an
 * ffmpeg process and parse its raw standard output, while probe and threadCount report on the file
 * and the process.
 */
#include "recording_helpers.h"

#include "platform/system/clock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace codectest {

std::vector<uint8_t> makePicture(int width, int height, int index) {
    // Four bytes per pixel with no row padding, which is why the plane stride given to the
    // recorder is width * 4.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* at = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            at[0] = uint8_t(x + index * 4);
            at[1] = uint8_t(y + index * 2);
            // The third byte forms 16 x 16 squares of 30 or 220, and index flips the parity each
            // frame: at x=0, y=0 it is 30 for index 0 and 220 for index 1.
            at[2] = uint8_t((x / 16 + y / 16 + index) % 2 ? 220 : 30);
            at[3] = 255;
        }
    }
    return pixels;
}

std::vector<int16_t> makeTone(int frequencyHz, int sampleRate, int channels, int64_t first, int count) {
    std::vector<int16_t> samples(size_t(count) * size_t(channels));
    for (int i = 0; i < count; ++i) {
        // Time comes from the absolute sample position first + i, so a chunk that starts where the
        // last one ended keeps the phase; amplitude 12000 stays inside the int16 range.
        const double t = double(first + i) / sampleRate;
        const auto value = int16_t(std::lround(std::sin(2.0 * M_PI * frequencyHz * t) * 12000.0));
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}

bool pushSound(cvcodec_recorder recorder, cvcodec_frame sound, const std::vector<int16_t>& samples, int64_t stampUs,
               int sampleRate) {
    cvcodec_frame_set_sample_format(sound, CVCODEC_SAMPLE_S16);
    cvcodec_frame_set_sample_rate(sound, sampleRate);
    cvcodec_frame_set_channels(sound, 2);
    // The count is per channel, and halving assumes the vector holds interleaved stereo, matching
    // the two channels set above.
    cvcodec_frame_set_samples(sound, samples.data(), int(samples.size() / 2));
    cvcodec_frame_set_timestamp(sound, stampUs);
    return cvcodec_recorder_push_audio(recorder, sound) != 0;
}

cvcodec_params makeParams(int width, int height, int videoCodec, int audioCodec) {
    cvcodec_params params = cvcodec_params_create();
    cvcodec_params_set_video_codec(params, videoCodec);
    cvcodec_params_set_audio_codec(params, audioCodec);
    if (videoCodec == CVCODEC_H264) {
        cvcodec_params_set_speed_preset(params, 2);
        cvcodec_params_set_profile(params, 66);
    }
    cvcodec_params_set_video_size(params, width, height);
    cvcodec_params_set_frame_rate(params, 30, 1);
    cvcodec_params_set_video_quality(params, 50);
    cvcodec_params_set_channels(params, 2);
    cvcodec_params_set_sample_rate(params, 44100);
    cvcodec_params_set_audio_bit_rate(params, 128000);
    return params;
}

int pushRealTime(cvcodec_recorder recorder, const PushPlan& plan) {
    using calvorine::platform::monotonicMicroseconds;
    const int64_t begin = monotonicMicroseconds();
    const int64_t endUs = int64_t(plan.seconds * 1e6);
    cvcodec_frame picture = cvcodec_frame_create();
    cvcodec_frame sound = cvcodec_frame_create();
    int64_t nextPictureUs = 0;
    int64_t nextSoundUs = 0;
    int pictureIndex = 0;
    int64_t soundSamples = 0;
    constexpr int64_t kPictureUs = 1000000 / 30;
    // One flag per 1/30 s slot, rounded up: kPictureUs is 33333, so 1.0 s gives (1000000 + 33332)
    // / 33333 = 31 slots.
    std::vector<bool> slotFilled(size_t((endUs + kPictureUs - 1) / kPictureUs), false);
    auto pushNextSound = [&] {
        const int count = 441;
        std::vector<int16_t> samples = makeTone(plan.toneHz, 44100, 2, soundSamples, count);
        // The stamp follows the sample position, not the wall clock: 441 samples at 44.1 kHz is
        // 441 * 1000000 / 44100 = 10000 us, the same step as nextSoundUs.
        pushSound(recorder, sound, samples, begin - plan.audioClockOriginUs + soundSamples * 1000000 / 44100);
        soundSamples += count;
        nextSoundUs += 10000;
    };
    for (;;) {
        const int64_t elapsed = monotonicMicroseconds() - begin;
        if (elapsed >= endUs)
            break;
        // At most one picture per pass, and nextPictureUs moves one slot, so a late thread catches
        // up over later passes; the slot marked comes from elapsed, so a late picture fills a
        // later slot.
        if (elapsed >= nextPictureUs) {
            std::vector<uint8_t> pixels = makePicture(plan.width, plan.height, pictureIndex++);
            cvcodec_frame_set_pixel_format(picture, CVCODEC_PIXEL_BGRA);
            cvcodec_frame_set_size(picture, plan.width, plan.height);
            cvcodec_frame_set_plane(picture, 0, pixels.data(), plan.width * 4);
            cvcodec_recorder_push_video(recorder, picture);
            slotFilled[size_t(elapsed / kPictureUs)] = true; // elapsed lies before the plan's end
            nextPictureUs += kPictureUs;
        }
        // Sound that fell behind (the thread was not scheduled) is caught up at once.
        while (plan.audio && elapsed >= nextSoundUs) {
            pushNextSound();
        }
        // Polls every 2 ms, well under the 10 ms sound step and the 33 ms picture step.
        calvorine::platform::sleepForMicroseconds(2000);
    }
    // Sound is pushed to the plan's end, though the thread was kept from running near it:
    // it is stamped by its place, so the push holds the plan's seconds of it.
    while (plan.audio && nextSoundUs < endUs) {
        pushNextSound();
    }
    cvcodec_frame_release(picture);
    cvcodec_frame_release(sound);
    // The count of slots that no picture landed in.
    return int(std::count(slotFilled.begin(), slotFilled.end(), false));
}

QJsonObject probe(const QString& path) {
    return ffprobe::probe(path, ffprobe::FrameCount::Counted);
}

std::vector<std::array<int, 3>> pictureMiddles(const QString& path) {
    QProcess decode;
    // Shrinks every picture to 4 x 4 rgb24 and writes it raw to standard output.
    decode.start("ffmpeg", {"-v", "error", "-i", path, "-vf", "scale=4:4", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // A process that does not finish within 60 s, or exits non-zero, gives an empty result.
    if (!decode.waitForFinished(60000) || decode.exitCode() != 0)
        return {};
    const QByteArray pixels = decode.readAllStandardOutput();
    constexpr int kFrameBytes = 4 * 4 * 3;
    std::vector<std::array<int, 3>> middles;
    // A trailing part-frame shorter than 48 bytes is ignored.
    for (int at = 0; at + kFrameBytes <= pixels.size(); at += kFrameBytes) {
        // Pixel (1, 1) starts at (row 1 * 4 + column 1) * 3 = byte 15 of each frame.
        const auto* middle = reinterpret_cast<const uint8_t*>(pixels.constData()) + at + (1 * 4 + 1) * 3;
        middles.push_back({middle[0], middle[1], middle[2]});
    }
    return middles;
}

std::vector<int16_t> decodeAudio(const QString& path, int sampleRate) {
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", QString::number(sampleRate),
                             "-f", "s16le", "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QByteArray bytes = process.readAllStandardOutput();
    // An odd trailing byte is dropped by the halving.
    std::vector<int16_t> samples(size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

int threadCount() {
    // On Linux, /proc/self/task holds one directory per thread of the process.
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace codectest
