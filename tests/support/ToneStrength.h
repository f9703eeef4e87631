// How strongly one frequency sounds in decoded samples (the Goertzel filter): how the
// recording tests tell a tone from silence, and one source's tone from another's; and a
// file's sound as ffmpeg decodes it.
#pragma once

#include "tests/support/RunTool.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace soundtest {

// Signed 16-bit mono samples; about 1 for a full-scale sine, 0 for none at all.
inline double toneStrength(const int16_t* samples, int count, int rateHz, double frequencyHz) {
    if (count <= 0) {
        return 0.0;
    }
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequencyHz / rateHz);
    double s1 = 0.0;
    double s2 = 0.0;
    for (int i = 0; i < count; ++i) {
        const double s0 = samples[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / count;
}

inline double toneStrength(const std::vector<int16_t>& samples, int rateHz, double frequencyHz) {
    return toneStrength(samples.data(), int(samples.size()), rateHz, frequencyHz);
}

// The moments (seconds) where a steady tone goes missing between two moments: 10 ms
// windows whose strength falls below half the tone's usual (median) strength there.
// Empty also when the span holds no tone at all: the caller checks that first.
inline std::vector<double> toneDropouts(const std::vector<int16_t>& samples, int rateHz, double frequencyHz,
                                        double fromSeconds, double toSeconds) {
    const int window = rateHz / 100;
    const int end = std::min(int(toSeconds * rateHz), int(samples.size()));
    std::vector<std::pair<int, double>> strengths;
    for (int at = std::max(0, int(fromSeconds * rateHz)); at + window <= end; at += window) {
        strengths.emplace_back(at, toneStrength(samples.data() + at, window, rateHz, frequencyHz));
    }
    std::vector<double> sorted;
    for (const auto& s : strengths) {
        sorted.push_back(s.second);
    }
    std::vector<double> missing;
    if (sorted.empty()) {
        return missing;
    }
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double usual = sorted[sorted.size() / 2];
    for (const auto& s : strengths) {
        if (s.second < usual / 2) {
            missing.push_back(s.first / double(rateHz));
        }
    }
    return missing;
}

// Where a steady tone goes missing for a few milliseconds or more between two moments
// (seconds): the start and length (seconds) of each run of two or more of its periods
// without it. A period holds the tone when the tone sounds in it at half its usual
// (median) strength there, or, where the tone's phase jumps inside it (the sound after a
// pause goes on from another point of the tone, and the period's halves cancel), when
// it is that loud. The usual strength goes to usualStrength (0 for no tone at all). The
// rate must hold a whole number of periods.
inline std::vector<std::pair<double, double>> toneGaps(const std::vector<int16_t>& samples, int rateHz,
                                                       double frequencyHz, double fromSeconds, double toSeconds,
                                                       double& usualStrength) {
    const int period = int(std::lround(rateHz / frequencyHz));
    const int end = std::min(int(toSeconds * rateHz), int(samples.size()));
    std::vector<std::pair<int, double>> strengths;
    std::vector<double> levels;
    for (int at = std::max(0, int(fromSeconds * rateHz)); at + period <= end; at += period) {
        strengths.emplace_back(at, toneStrength(samples.data() + at, period, rateHz, frequencyHz));
        double squares = 0;
        for (int i = at; i < at + period; ++i) {
            squares += double(samples[size_t(i)]) * samples[size_t(i)];
        }
        levels.push_back(std::sqrt(2.0 * squares / period) / 32768.0); // a sine's amplitude
    }
    std::vector<std::pair<double, double>> gaps;
    usualStrength = 0;
    if (strengths.empty()) {
        return gaps;
    }
    std::vector<double> sorted;
    for (const auto& s : strengths) {
        sorted.push_back(s.second);
    }
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    usualStrength = sorted[sorted.size() / 2];
    size_t run = 0;
    for (size_t i = 0; i <= strengths.size(); ++i) {
        if (i < strengths.size() && std::max(strengths[i].second, levels[i]) < usualStrength / 2) {
            ++run;
            continue;
        }
        if (run >= 2) {
            gaps.emplace_back(strengths[i - run].first / double(rateHz), double(run * size_t(period)) / rateHz);
        }
        run = 0;
    }
    return gaps;
}

// Where a steady tone begins in decoded samples (seconds), to about a millisecond: the
// first 5 ms window, in steps of 1 ms, that holds at least half the tone's usual (median)
// strength holds 2.5 ms of it. -1 when no window does.
inline double toneOnset(const std::vector<int16_t>& samples, int rateHz, double frequencyHz) {
    const int window = rateHz / 200;
    const int step = rateHz / 1000;
    std::vector<double> strengths;
    for (int at = 0; at + window <= int(samples.size()); at += step) {
        strengths.push_back(toneStrength(samples.data() + at, window, rateHz, frequencyHz));
    }
    if (strengths.empty()) {
        return -1;
    }
    std::vector<double> sorted = strengths;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double usual = sorted[sorted.size() / 2];
    for (size_t i = 0; i < strengths.size(); ++i) {
        if (usual > 0 && strengths[i] >= usual / 2) {
            return (double(i) * step + window / 2.0) / rateHz;
        }
    }
    return -1;
}

// The file's first sound stream as ffmpeg decodes it, mono 16-bit at the given rate, or
// at the file's own with a rate of 0 (samples judged one by one are not resampled).
inline std::vector<int16_t> decodedMono(const QString& path, int rateHz) {
    QStringList arguments{"-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1"};
    if (rateHz > 0) {
        arguments << "-ar" << QString::number(rateHz);
    }
    arguments << "-f"
              << "s16le"
              << "-";
    const runtool::Result decoded = runtool::run(QStringLiteral("ffmpeg"), arguments);
    std::vector<int16_t> samples(size_t(decoded.out.size()) / 2);
    std::copy_n(decoded.out.constData(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

// The quarter seconds of decoded samples, from the first to the one before the last, that
// hold less than 0.05 of a steady tone; empty when every one holds it. A quarter's strength
// is the mean of its five 50 ms parts': a pause joins the tone with its phase stepped by
// the time left out, and a step of half a cycle near the middle of a quarter cancels the
// two halves read as one (0.05 of a 0.7 tone, as if 232 ms of it were silent). Silence
// weighs the same either way.
inline QStringList quartersWithoutTone(const std::vector<int16_t>& samples, int rateHz, double frequencyHz) {
    const int quarter = rateHz / 4;
    const int part = rateHz / 20;
    QStringList missing;
    for (int at = 0; at + 2 * quarter <= int(samples.size()); at += quarter) {
        double strength = 0;
        for (int i = 0; i < 5; ++i) {
            strength += toneStrength(samples.data() + at + i * part, part, rateHz, frequencyHz) / 5;
        }
        if (strength < 0.05) {
            missing << QStringLiteral("quarter at %1 s: %2").arg(at / double(rateHz)).arg(strength, 0, 'f', 3);
        }
    }
    return missing;
}

// Where a steady tone is missing from decoded samples: its quarter seconds
// (quartersWithoutTone) and, when those all hold it, 10 ms windows from
// windowsFromSeconds to the last quarter second, or to the end with toTheEnd
// (toneDropouts). Empty when it is whole.
inline QStringList missingTone(const std::vector<int16_t>& samples, int rateHz, double frequencyHz,
                               double windowsFromSeconds, bool toTheEnd = false) {
    QStringList missing = quartersWithoutTone(samples, rateHz, frequencyHz);
    if (missing.isEmpty()) {
        const double seconds = double(samples.size()) / rateHz;
        for (double at :
             toneDropouts(samples, rateHz, frequencyHz, windowsFromSeconds, toTheEnd ? seconds : seconds - 0.25)) {
            missing << QStringLiteral("10 ms at %1 s").arg(at, 0, 'f', 2);
        }
    }
    return missing;
}

} // namespace soundtest
