#include "media/QRecordAudioObject.h"

#include "app/QRecordAreaInfo.h"
#include "app/Utilities.h"
#include "media/QAudioFrameBuffer.h"

#include <QDebug>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using calvorine::platform::SoundFormat;
using calvorine::platform::SoundPacket;
using calvorine::platform::SoundSource;
using calvorine::platform::SoundSourceKind;
using calvorine::platform::StreamClock;

namespace {

// The capture loop's poll interval.
constexpr int64_t kPollUs = 10'000;
// Without a packet for this long a block of silence keeps the track going.
constexpr int64_t kSilenceAfterUs = 1'000'000;
// A silence block is stamped this far in the past.
constexpr int64_t kSilenceLeadUs = 100'000;
constexpr int kSilenceFrames = 64;
// Packets held back before the oldest is handed on (one after a silence block).
constexpr int kQueueDepth = 4;
// How far a packet's stamped end may lie beyond the moment it was read: the jitter of a
// source's age figure, below the encoder's resynchronisation threshold.
constexpr int64_t kAheadSlackUs = 20'000;
// Sound read while nothing is recorded (before a start, during a pause) is kept this long:
// a start or a resume reaches the capture thread a little after its moment (the engine's
// thread waited for a core on a loaded machine, or a file opened meanwhile), and the
// sound read since that moment is the recording's. Kept for twice kAheadSlackUs only, a
// call 150 ms late left 110 ms of silence at the file's start or at the join.
constexpr int64_t kKeptUnplacedUs = 1'000'000;
// A packet that ends more than this after the moment it is read came ahead of time and
// waits for it. Placed at once, it goes on where the sound before it ended, which can lie
// a little past the moment the source tells; one that ended up to kAheadSlackUs ahead
// (the second and third of a stretch a source hands out ahead of time, as the stretch
// before ran out) ended beyond that slack there now and then, and was left out: 10 ms cut
// from the middle of the sound.
constexpr int64_t kPlaceAheadUs = 5'000;
// Sound a source hands out ahead of time is held until its time has come, up to this
// much of it (a sine source is two seconds ahead); beyond it the newest is dropped.
constexpr int64_t kMaxEarlyUs = 5'000'000;
// A device's clock is never exactly the machine's (a null output of the sound server
// runs a tenth of a millisecond a second fast): the device's own time, its frames counted
// from an anchor, is followed to the moments the packets were captured. Those moments
// swing by tens of milliseconds with how the reads fall against the server's blocks, and
// a delay only ever makes a packet look later: each window of kClockWindowUs gives one
// figure, how far its least delayed packets (the fifth lowest, kLowShare) lay from the
// device's time, plus the spread found between that and the window's middle (so that the
// clock stands where the packets lie on the whole; the spread is a low one of the windows
// read in time, since a spread that grew with the machine's load would move the clock,
// and the pitch with it). The offset is
// drawn to that figure by kOffsetGain a window; the rate is the slope of the low figures
// over the last kRateWindows windows, taken once it is known to within kRateTrust (a
// steady source in a few seconds, a server that hands out its sound in blocks in a few
// more): a device's clock runs off by tens to hundreds of ppm and changes slowly, and a
// rate read from a few jittery windows bends the pitch. Two minutes of them: a loaded
// sound server hands out its sound a little late for several seconds and then catches up,
// and over the half minute read before, such a step swung the rate by over a hundred ppm
// for tens of seconds, the sound's stamps a millisecond and more from the device's clock
// (drawn back only slowly, see kGentlePull). Before, once it is known to within
// kRateGuessTrust, the part of it that both halves of the windows bear out and that stands
// clear of its uncertainty is taken. Neither before kRateLeastWindows windows: from four,
// a machine whose load eased over the first seconds passed for a device's clock hundreds
// of ppm off, the four windows' line straight enough; waiting longer, a device 500 ppm
// off ran milliseconds from the picture before its rate was taken.
constexpr int64_t kClockWindowUs = 1'000'000;
constexpr double kOffsetGain = 0.25;
constexpr size_t kLowShare = 5;
constexpr size_t kRateWindows = 120;
constexpr size_t kRateLeastWindows = 5;
constexpr double kRateTrust = 20e-6;
constexpr double kRateGuessTrust = 100e-6;
constexpr double kMaxRate = 0.002;
// Packets below the least delayed ones by more than kGapAfterUs (sound handed out early
// or twice) start the followed clock anew, and so do kClockLateWindows windows whose
// least delayed packets lay over it by kClockJumpUs (sound the device lost), or a packet
// kClockGapUs over it (a device that had nothing for a while): late reads do not, as long
// as a loaded machine makes them (a busy machine can starve the capture and the sound
// server for seconds, every packet late by the same tens of milliseconds; started anew
// there, the clock would place the sound that late, then drop as much when the reads
// come in time again). The offset follows the least of the last kEnvelopeWindows windows.
constexpr int64_t kClockJumpUs = 20'000;
constexpr int kClockLateWindows = 5;
constexpr int64_t kClockGapUs = 300'000;
constexpr size_t kEnvelopeWindows = 5;
// The spread the clock adds is the one a kSpreadShare-th of the last kSpreadWindows
// windows read in time lie below (the least, while there are fewer than kSpreadShare).
constexpr size_t kSpreadWindows = 60;
constexpr size_t kSpreadShare = 10;
// The sound handed on is stamped one packet after the other at the device's rate as the
// clock found it. Once it is more than kPullBandUs off the clock's moment, it is drawn
// toward it by what lies beyond over kPullSpanUs: by at most kGentlePull while it is
// within kGentleBandUs (a start placed by a clock still young, the clock's own jitter: a
// tone keeps its pitch to a few thousandths of a per cent), kKnownGentlePull once the
// device's rate is known (a sound server's rate wanders by a hundred ppm for a minute
// at a time, faster than the rate read over two minutes follows: drawn back by the least,
// the sound ran up to 2.5 ms from its clock and back over a few minutes; a tone keeps its
// pitch to a hundredth of a per cent), by more the further beyond,
// up to kMaxPull as far off as sound is still carried on (kGapAfterUs): a pull that
// stepped from the least to the most at the band's edge bent the pitch by 0.2 % each
// time the sound came to it. The recorder stretches or shrinks the sound by as much,
// smoothly, never by leaving out or doubling a sample.
constexpr int64_t kPullBandUs = 250;
constexpr double kPullSpanUs = 1'000'000;
constexpr int64_t kGentleBandUs = 5'000;
constexpr double kGentlePull = 30e-6;
constexpr double kKnownGentlePull = 60e-6;
constexpr double kMaxPull = 0.002;
// How far the device's clock may put a packet from the end of the sound before it and
// still be jitter: packets come in bursts (the server's fragments, the capture's poll, a
// loaded machine), and one found far off starts the clock anew. Within it the sound goes
// on where the last packet ended, sample after sample; beyond it the device lost sound
// (or sent it twice) and the clock places it.
constexpr int64_t kGapAfterUs = 60'000;
// The recording's first sound, read while the device's clock is young, waits until the
// clock has followed this much of the device's sound (or settled), and is placed where
// the clock puts it then. Placed at once, it went where its very first packet put the
// clock, late by whatever delayed that one read: the sound began milliseconds after its
// moment and was drawn back toward the clock for the rest of the file, its pitch off by
// a hundred ppm and more. The recorder waits far longer than this for a late source.
constexpr int64_t kFirstPlaceUs = 200'000;
// A source that failed is opened again at this interval.
constexpr int64_t kReopenEveryUs = 500'000;
// A chosen device missing this long after its source failed is taken as gone for good:
// the default input is recorded instead.
constexpr int64_t kChosenGraceUs = 3'000'000;

std::mutex g_factoryMutex;
QRecordAudioObject::SourceFactory g_factory;

int trackCallback(void*, int32_t) {
    return 0;
}

int64_t framesToUs(int64_t frames, int rateHz) {
    return rateHz > 0 ? frames * 1'000'000 / rateHz : 0;
}

// How many of a packet's frames, the first stamped stampUs, were captured before a moment:
// split there, no sample is lost or given to both sides.
int framesBefore(int64_t momentUs, int64_t stampUs, int frames, int rateHz) {
    return int(std::clamp<int64_t>(((momentUs - stampUs) * rateHz + 999'999) / 1'000'000, 0, int64_t(frames)));
}

// The value a share-th of the values lie below (reorders them).
template <typename T> T valueAtShare(std::vector<T>& values, size_t share) {
    auto at = values.begin() + std::ptrdiff_t(values.size() / share);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The least-squares slope of (moment, offset) figures, and how far off it can be from how
// far the figures lie from their line (none below three figures).
struct LineFit {
    double slope = 0;
    double uncertainty = std::numeric_limits<double>::infinity();
    bool valid = false;
};
using Figures = std::vector<std::pair<double, double>>;
LineFit fitLine(Figures::const_iterator begin, Figures::const_iterator end) {
    LineFit fit;
    const double n = double(end - begin);
    if (n < 2) {
        return fit;
    }
    double meanX = 0;
    double meanY = 0;
    for (auto it = begin; it != end; ++it) {
        meanX += it->first / n;
        meanY += it->second / n;
    }
    double xx = 0;
    double xy = 0;
    for (auto it = begin; it != end; ++it) {
        xx += (it->first - meanX) * (it->first - meanX);
        xy += (it->first - meanX) * (it->second - meanY);
    }
    if (xx <= 0) {
        return fit;
    }
    fit.slope = xy / xx;
    fit.valid = true;
    if (n > 2) {
        double squares = 0;
        for (auto it = begin; it != end; ++it) {
            const double off = it->second - meanY - fit.slope * (it->first - meanX);
            squares += off * off;
        }
        fit.uncertainty = std::sqrt(squares / (n - 2) / xx);
    }
    return fit;
}

} // namespace

void QRecordAudioObject::setSourceFactory(SourceFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

QRecordAudioObject::QRecordAudioObject(int sourceType, QObject* parent)
    : QObject(parent), m_sourceType(sourceType == Microphone ? Microphone : SystemSound),
      m_frame(cvcodec_frame_create()) {}

QRecordAudioObject::~QRecordAudioObject() {
    stop();
    m_frameQueue.reset();
    cvcodec_frame_release(m_frame);
    cvcodec_track_release(m_track.exchange(nullptr));
}

void QRecordAudioObject::start() {
    m_stopRequested = false;
    m_started = false;
    m_soundCame = false;
    m_holdFromUs = -1;
    m_held = false;
    m_recordingActive = false;
    m_paused = false;
    if (!QUtilThread::start()) {
        return;
    }
    // Until the capture runs (or gave up): the thread tells at once, no polling.
    std::unique_lock<std::mutex> lock(m_startLock);
    while (!m_started && isRunning()) {
        m_startWake.wait_for(lock, std::chrono::milliseconds(100));
    }
}

void QRecordAudioObject::markStarted() {
    {
        std::lock_guard<std::mutex> lock(m_startLock);
        m_started = true;
    }
    m_startWake.notify_all();
}

void QRecordAudioObject::stop() {
    m_stopRequested = true;
    stopAndWait();
    m_recordingActive = false;
}

void QRecordAudioObject::setLevelMeterEnabled(bool on) {
    m_levelMetering = on;
}

void QRecordAudioObject::setRecorder(cvcodec_recorder recorder) {
    m_recorder = recorder;
}

cvcodec_recorder QRecordAudioObject::recorder() const {
    return m_recorder;
}

void QRecordAudioObject::setDeviceName(const QString& name) {
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    m_deviceName = name.toStdString();
}

void QRecordAudioObject::beginRecording(int64_t startTimeUs) {
    m_startTimeUs = startTimeUs;
    // The capture thread takes the new start (and ends a hold) before it places anything
    // more: sound held over a cut goes on into this recording.
    m_startCount.fetch_add(1);
    m_paused = false;
    m_recordingActive = true;
}

bool QRecordAudioObject::holdFrom(int64_t cutAtUs, int timeoutMs) {
    m_held = false;
    m_holdFromUs = cutAtUs;
    if (!isCapturing() || !m_recordingActive || m_paused) {
        return true; // nothing is being handed on now
    }
    std::unique_lock<std::mutex> lock(m_waitLock);
    return m_waitWake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return m_held || !isCapturing();
    }) && m_held;
}

bool QRecordAudioObject::isCapturing() const {
    return isRunning() && !m_stopRequested;
}

bool QRecordAudioObject::waitForSound(int timeoutMs) {
    // The capture thread wakes this wait with the first sound; its end is polled.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_waitLock);
    while (!m_soundCame && isCapturing() && std::chrono::steady_clock::now() < deadline) {
        m_waitWake.wait_for(lock, std::chrono::milliseconds(20));
    }
    return m_soundCame;
}

void QRecordAudioObject::wakeWaiters() {
    { std::lock_guard<std::mutex> lock(m_waitLock); }
    m_waitWake.notify_all();
}

void QRecordAudioObject::setPaused(bool paused, int64_t atUs) {
    // Stamps stay on the recording's clock: the recorder leaves the paused span out of
    // the output, so the sound after the pause continues where it stopped. The moment is
    // stored before the state, which the capture thread reads first.
    const int64_t at = atUs >= 0 ? atUs : getMicroseconds();
    if (paused) {
        m_pausedAtUs = at;
    } else {
        m_resumedAtUs = at;
    }
    m_paused = paused;
}

cvcodec_track QRecordAudioObject::audioTrack() const {
    return m_track;
}

int QRecordAudioObject::levelOfBlock(const uint8_t* block) {
    if (!block) {
        return 0;
    }
    uint32_t bytes = 0;
    std::memcpy(&bytes, block + CVCODEC_LEVEL_SIZE_OFFSET_AGAIN, sizeof bytes);
    const uint32_t count = bytes / 2;
    if (count == 0) {
        return 0;
    }
    // Samples are signed: their magnitudes are averaged (read as unsigned, a quiet
    // signal would show as half scale).
    uint64_t sum = 0;
    const uint8_t* samples = block + CVCODEC_LEVEL_HEADER_BYTES;
    for (uint32_t i = 0; i < count; ++i) {
        int16_t sample = 0;
        std::memcpy(&sample, samples + size_t(i) * 2, sizeof sample);
        sum += uint64_t(sample < 0 ? -int32_t(sample) : int32_t(sample));
    }
    return int(sum / count);
}

float QRecordAudioObject::volume() const {
    return m_volume;
}

void QRecordAudioObject::setVolume(float volume) {
    m_volume = volume;
}

void QRecordAudioObject::resetRecorder() {
    stop();
    if (m_sourceType == Microphone && QRecordAreaInfo::instance()->isDevicePresent(QRecordAreaInfo::Microphone)) {
        start();
    }
}

std::unique_ptr<SoundSource> QRecordAudioObject::makeSource(const std::string& deviceName) const {
    std::unique_ptr<SoundSource> source;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        if (g_factory) {
            source = g_factory(SourceType(m_sourceType), deviceName);
        }
    }
    if (!source) {
        source = calvorine::platform::createSoundCapture(
            m_sourceType == Microphone ? SoundSourceKind::Microphone : SoundSourceKind::SystemSound, deviceName);
    }
    // A stop does not wait for a server that hangs.
    source->setGiveUp(&m_stopRequested);
    return source;
}

void QRecordAudioObject::run() {
    // A track of an earlier run must not be handed to a recording whose capture fails.
    cvcodec_track_release(m_track.exchange(nullptr));
    std::string deviceName;
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        deviceName = m_deviceName;
    }
    std::unique_ptr<SoundSource> source = makeSource(deviceName);
    if (source->open()) {
        captureLoop(source, deviceName);
        source->close();
    } else {
        qWarning().noquote() << "audio capture--------------------------"
                             << (m_sourceType == Microphone ? "microphone" : "system sound")
                             << "not captured:" << QString::fromStdString(source->lastError());
    }
    markStarted();
    emit emitVolume(-10000);
}

void QRecordAudioObject::makeTrack(const SoundFormat& format) {
    cvcodec_track_release(m_track.exchange(nullptr));
    cvcodec_track track = cvcodec_track_create(CVCODEC_TRACK_AUDIO);
    cvcodec_track_set_format(track, CVCODEC_TRACK_FORMAT_AUDIO_FRAMES);
    cvcodec_track_set_sample_rate(track, format.sampleRateHz);
    cvcodec_track_set_channels(track, format.channels);
    if (format.channelMask != 0) {
        cvcodec_track_set_channel_mask(track, format.channelMask, 0);
    }
    cvcodec_track_set_sample_format(track, int32_t(format.sampleFormat));
    cvcodec_track_set_bits_per_sample(track, format.bitsPerSample);
    cvcodec_track_set_callback(track, &trackCallback, nullptr);
    m_track = track;
}

void QRecordAudioObject::setFrameFormat(cvcodec_frame frame) const {
    cvcodec_frame_set_sample_format(frame, int32_t(m_format.sampleFormat));
    cvcodec_frame_set_sample_rate(frame, m_format.sampleRateHz);
    cvcodec_frame_set_channels(frame, m_format.channels);
    if (m_format.channelMask != 0) {
        cvcodec_frame_set_channel_mask(frame, m_format.channelMask, 0);
    }
}

int64_t QRecordAudioObject::recordingNow(int64_t nowUs) const {
    return nowUs - m_stampOriginUs;
}

void QRecordAudioObject::followStart() {
    const int count = m_startCount;
    if (count == m_followedStarts) {
        return;
    }
    m_followedStarts = count;
    const int64_t start = m_startTimeUs;
    // A moment on the old start plus clockShiftUs is the same moment on the new one: the
    // device's followed clock goes on. Before the first start nothing was placed.
    const int64_t clockShiftUs = m_stampOriginUs - start;
    m_clockAnchorUs += clockShiftUs;
    m_clockWindowEndUs += clockShiftUs;
    const int64_t shiftUs = m_haveStart ? clockShiftUs : 0;
    m_nextExactUs = m_haveStart ? std::max(m_nextExactUs + double(shiftUs), 0.0) : 0.0;
    m_nextTimestampUs = int64_t(std::llround(m_nextExactUs));
    if (m_nextTimestampUs <= 0) {
        m_runFrames = 0;
    }
    m_placeFromUs = 0;
    m_stampOriginUs = start;
    m_haveStart = true;
    m_holdFromUs = -1;
    m_held = false;
    // Sound still queued for the recorder or the track was placed on the old start: on
    // the new one it lies before the file (it belonged to the one before, now finished).
    auto queued = std::make_unique<QAudioFrameBuffer>();
    while (const QAudioFrameBuffer::Frame* frame = m_frameQueue->front()) {
        if (frame->timestamp + shiftUs >= 0) {
            queued->push(frame->data.get(), frame->length, frame->timestamp + shiftUs);
        }
        m_frameQueue->popFront();
    }
    m_frameQueue = std::move(queued);
    for (auto* kept : {&m_unplaced, &m_firstSound}) {
        for (Unplaced& packet : *kept) {
            packet.deviceUs += clockShiftUs;
            packet.readAtUs += clockShiftUs;
        }
    }
    while (const QAudioFrameBuffer::Frame* frame = m_heldQueue->front()) {
        const int64_t stamp = frame->timestamp + shiftUs;
        if (stamp >= 0) {
            deliver(frame->data.get(), frame->length / m_format.bytesPerFrame, stamp);
        }
        m_heldQueue->popFront();
    }
}

bool QRecordAudioObject::writing() {
    followStart();
    const bool on = m_recordingActive && !m_paused && m_haveStart;
    if (on && m_wasPaused) {
        m_placeFromUs = std::max(m_placeFromUs, recordingNow(m_resumedAtUs));
    }
    m_wasPaused = !on;
    return on;
}

bool QRecordAudioObject::holdsFrom(const uint8_t* data, int frames, int64_t stampUs) {
    const int64_t holdFromUs = m_holdFromUs;
    if (holdFromUs < 0) {
        return false;
    }
    const int64_t cutUs = holdFromUs - m_stampOriginUs;
    // Split at the cut's own sample: the samples captured before it go on, the rest waits.
    const int rate = m_format.sampleRateHz;
    const int before = framesBefore(cutUs, stampUs, frames, rate);
    if (before >= frames) {
        return false; // all of it before the cut
    }
    if (before > 0) {
        deliver(data, before, stampUs);
    }
    if (!m_held && m_frameQueue) {
        // Sound queued for the recorder or the track can lie after the cut as well: read
        // before the cut, it was placed where the device's clock put it, a little after
        // that read. It is the next file's, not sound to drop past the first one's end.
        auto kept = std::make_unique<QAudioFrameBuffer>();
        while (const QAudioFrameBuffer::Frame* frame = m_frameQueue->front()) {
            const int queued = frame->length / m_format.bytesPerFrame;
            const int beforeCut = framesBefore(cutUs, frame->timestamp, queued, rate);
            if (beforeCut > 0) {
                kept->push(frame->data.get(), beforeCut * m_format.bytesPerFrame, frame->timestamp);
            }
            holdPart(frame->data.get(), queued, frame->timestamp, cutUs);
            m_frameQueue->popFront();
        }
        m_frameQueue = std::move(kept);
    }
    holdPart(data, frames, stampUs, cutUs);
    if (!m_held) {
        // Everything before the cut is placed (stamps only go forward): it goes on now.
        sendAll();
        m_held = true;
        wakeWaiters();
    }
    return true;
}

void QRecordAudioObject::holdPart(const uint8_t* data, int frames, int64_t stampUs, int64_t cutUs) {
    const int rate = m_format.sampleRateHz;
    const int before = framesBefore(cutUs, stampUs, frames, rate);
    if (before >= frames) {
        return;
    }
    // The first sound held, within a sample of the cut, begins the next file: its first
    // sample at the cut itself. Stamped with its rounded moment, it lay before the next
    // file's start (and was left out) or a sample after it (silence there).
    int64_t heldUs = std::max(cutUs, stampUs + framesToUs(before, rate));
    if (m_heldQueue->count() == 0 && heldUs - cutUs <= framesToUs(1, rate)) {
        heldUs = cutUs;
    }
    m_heldQueue->push(data + size_t(before) * size_t(m_format.bytesPerFrame),
                      (frames - before) * m_format.bytesPerFrame, heldUs);
}

void QRecordAudioObject::sendFrame(const uint8_t* data, int frames, int64_t timestampUs) {
    setFrameFormat(m_frame);
    cvcodec_frame_set_samples(m_frame, data, frames);
    cvcodec_frame_set_timestamp(m_frame, timestampUs);
    if (cvcodec_recorder recorder = m_recorder) {
        cvcodec_recorder_push_audio(recorder, m_frame);
    } else if (cvcodec_track track = m_track) {
        cvcodec_track_push_frame(track, m_frame);
    }
}

void QRecordAudioObject::sendOldest() {
    const QAudioFrameBuffer::Frame* frame = m_frameQueue->front();
    if (!frame) {
        return;
    }
    sendFrame(frame->data.get(), frame->length / m_format.bytesPerFrame, frame->timestamp);
    m_frameQueue->popFront();
}

void QRecordAudioObject::sendAll() {
    while (m_frameQueue && m_frameQueue->count() > 0) {
        sendOldest();
    }
}

void QRecordAudioObject::pushSilence(int64_t nowUs) {
    // Stamped a little in the past, but never before the end of what was sent already:
    // the recorder's clock must not run backwards.
    int64_t stamp = std::max<int64_t>(recordingNow(nowUs) - kSilenceLeadUs, 0);
    stamp = std::max(stamp, m_nextTimestampUs);
    const std::vector<uint8_t> zeros(size_t(kSilenceFrames) * size_t(m_format.bytesPerFrame), 0);
    continueRun(stamp, kSilenceFrames);
    if (holdsFrom(zeros.data(), kSilenceFrames, stamp)) {
        return;
    }
    m_frameQueue->push(zeros.data(), int(zeros.size()), stamp);
    if (m_frameQueue->count() > 1) {
        sendOldest();
    }
}

void QRecordAudioObject::continueRun(int64_t stampUs, int frames, double stretch) {
    // Counted exactly from where the run began: summing each packet's length in whole
    // microseconds would drift from the sound's real length.
    if (m_runFrames == 0 || stampUs != m_nextTimestampUs) {
        m_nextExactUs = double(stampUs);
        m_runFrames = 0;
    }
    m_runFrames += frames;
    m_nextExactUs += double(frames) * 1e6 / m_format.sampleRateHz * (1.0 + stretch);
    m_nextTimestampUs = int64_t(std::llround(m_nextExactUs));
}

void QRecordAudioObject::forgetDeviceClock() {
    m_clockKnown = false;
    m_clockRate = 0;
    m_clockRateKnown = false;
    m_clockHistory.clear();
    m_clockSpreadUs = 0;
    m_clockSpreads.clear();
}

int64_t QRecordAudioObject::lowFound() {
    // Not the least itself: a source can hand out one packet of each block far off the
    // others (the first of a stretch handed out ahead of time).
    return foundAt(kLowShare);
}

int64_t QRecordAudioObject::foundAt(size_t share) {
    // The window's found moment that a share-th of them lie below.
    return valueAtShare(m_clockWindowFound, share);
}

void QRecordAudioObject::learnRate(int64_t atUs, double offsetUs) {
    m_clockHistory.emplace_back(double(atUs), offsetUs);
    if (m_clockHistory.size() > kRateWindows) {
        m_clockHistory.erase(m_clockHistory.begin());
    }
    const size_t n = m_clockHistory.size();
    if (n < kRateLeastWindows) {
        return;
    }
    const auto begin = m_clockHistory.cbegin();
    const auto end = m_clockHistory.cend();
    const LineFit all = fitLine(begin, end);
    if (!all.valid) {
        return;
    }
    if (all.uncertainty <= kRateTrust) {
        m_clockRate = std::clamp(all.slope, -kMaxRate, kMaxRate);
        m_clockRateKnown = true;
    } else if (!m_clockRateKnown) {
        // Until then a guess, made anew from every window: a device a hundred and fifty
        // ppm off takes fifteen windows to be known to kRateTrust, and the sound stamped
        // at the machine's rate meanwhile would end up milliseconds from its clock, drawn
        // back only slowly. It is the slope only as far as both halves of the windows
        // read so far bear it out (the least of the three, where they agree), and of that
        // as much as stands out of its uncertainty: a device on the machine's clock gets
        // no rate from its jitter, nor from windows a starved machine read late, nor from
        // the first seconds of a machine whose load eases (every window read a little
        // earlier than the one before, then in time: taken for the rate, that bent the
        // pitch by hundreds of ppm for the rest of the recording, the clock running away
        // from the sound). Where the windows do not bear one out, a guess made before
        // keeps as much as the slope of all of them still gives (a loaded machine's
        // windows scatter for a minute and more, and a device a hundred ppm off dropped
        // to the machine's rate drew the sound 10 ms from the picture), and goes once the
        // slope turns.
        const auto least = [](double a, double b) { return std::abs(a) < std::abs(b); };
        const LineFit first = fitLine(begin, begin + ptrdiff_t(n / 2));
        const LineFit last = fitLine(end - ptrdiff_t(n / 2), end);
        if (all.uncertainty <= kRateGuessTrust && first.valid && last.valid && first.slope * all.slope > 0 &&
            last.slope * all.slope > 0) {
            const double slope = std::min({all.slope, first.slope, last.slope}, least);
            const double share = 1.0 - std::pow(2.0 * all.uncertainty / std::abs(slope), 2.0);
            m_clockRate = std::clamp(slope * std::max(share, 0.0), -kMaxRate, kMaxRate);
        } else {
            m_clockRate = m_clockRate * all.slope > 0 ? std::min(m_clockRate, all.slope, least) : 0.0;
        }
    }
}

int64_t QRecordAudioObject::followDeviceClock(const SoundPacket& packet, int64_t readAtUs) {
    // The packet's first frame was captured at least as long before it was read as the
    // source held (by the machine's clock: the source's own age figure follows the
    // device's clock), else backlog frames before. Read just after a start, it can lie
    // before it (a source that hands out its sound in chunks): that moment is kept as it
    // is, below zero, so that the clock goes on and placePacket leaves that part out.
    // A source that hands out sound ahead of time holds its future as well: when its
    // stream's clock finds the packet far newer than what it holds, the held sound was
    // not all captured yet, and the stream's clock tells the packet's moment (a sine
    // source's two seconds at once, on time or late).
    const int nearFrames = int(StreamClock::kNearUs * m_format.sampleRateHz / 1'000'000);
    // Either moment bounds the capture from above: the frames the reader found waiting,
    // and, from a source that tells when its sound came, the block it came in (which does
    // not wait for the reader). The earlier is the nearer. Sound that holds its future
    // bounds it by the stream's clock alone.
    auto capturedFor = [&](bool holdsFuture) {
        const int held = packet.bufferedFrames > 0 && !holdsFuture ? packet.bufferedFrames : packet.backlogFrames;
        const int64_t capturedUs = readAtUs - framesToUs(std::max(held, packet.frameCount), m_format.sampleRateHz);
        return packet.capturedAtUs > 0 && !holdsFuture ? std::min(capturedUs, recordingNow(packet.capturedAtUs))
                                                       : capturedUs;
    };
    const int64_t streamCapturedUs = capturedFor(true);
    int64_t capturedUs =
        packet.bufferedFrames - packet.backlogFrames > nearFrames ? streamCapturedUs : capturedFor(false);
    int64_t nominalUs = m_clockAnchorUs + framesToUs(m_clockFrames, m_format.sampleRateHz);
    int64_t deviceUs = nominalUs + int64_t(m_clockOffsetUs);
    // Young, the clock stands at the middle of a few packets, each of which may lie a
    // server's block off it; settled, at the least delayed ones plus the usual spread,
    // and a delay only makes a packet look later. One far below it is sound handed out
    // early or twice, and the device's time starts anew there. Young, one far over it
    // was read late (a machine that stood still), as a settled clock has it: started
    // anew there, the clock placed the sound after it that much later, a silence in the
    // file's first second. Settled, late ones move it only as whole windows do.
    auto overClock = [&](int64_t atUs) { return double(atUs - deviceUs) + (m_clockSettled ? m_clockSpreadUs : 0.0); };
    // A source that hands out its sound ahead of time can hold less of its future than
    // kNearUs, the first pieces of a stretch with tens of milliseconds after them (the
    // desktop's sine microphone on a loaded machine): taken for captured already, that
    // made the packet look that much early, the clock started anew 60 ms back, and the
    // packet overlapped the sound sent before it by as much and was left out, 10 ms cut
    // from the middle of the sound. Where the stream's own clock finds it newer and in
    // its place, its figure holds.
    if (m_clockKnown && overClock(capturedUs) < -double(kGapAfterUs) &&
        overClock(streamCapturedUs) >= -double(kGapAfterUs)) {
        capturedUs = streamCapturedUs;
    }
    // How far the packet lies over the least delayed ones.
    const double overLeast = overClock(capturedUs);
    const bool jump = !m_clockKnown || overLeast < -double(kGapAfterUs) || overLeast > double(kClockGapUs) ||
                      (m_clockSettled && m_clockLateWindows >= kClockLateWindows);
    if (jump) {
        // The new clock starts at this packet, or, after whole windows came late, where
        // their least delayed packets put the device's time: the packet that happens to
        // come next may lie tens of milliseconds over them, and the sound after it would
        // be placed that much later, leaving a silence. This packet is placed by the new
        // clock, not the old one.
        const int64_t anchorUs = m_clockKnown && m_clockLateWindows >= kClockLateWindows
                                     ? std::min(capturedUs, nominalUs + int64_t(m_clockMeasuredUs))
                                     : capturedUs;
        nominalUs = anchorUs;
        deviceUs = anchorUs;
        m_clockKnown = true;
        m_clockSettled = false;
        m_clockLateWindows = 0;
        m_clockAnchorUs = anchorUs;
        m_clockFrames = 0;
        m_clockOffsetUs = 0;
        // A jump moves the device's time, not its rate: that stays as it was learnt.
        m_clockHistory.clear();
        m_clockWindowEndUs = capturedUs + kClockWindowUs;
        m_clockWindowFound.clear();
    }
    // The packet's moment from the device's time without its offset.
    const int64_t found = capturedUs - nominalUs;
    m_clockWindowFound.push_back(found);
    if (!m_clockSettled) {
        // The first window after the anchor (read as late as it happened to be): the
        // clock stands where the least delayed packets so far and the usual spread put
        // it, or, before the spread is known, at the middle of what was found (a read
        // or two a stopped machine made late do not move it); its rate is not guessed
        // from how far the anchor was off.
        m_clockOffsetUs = !m_clockSpreads.empty() ? double(lowFound()) + m_clockSpreadUs : double(foundAt(2));
        deviceUs = nominalUs + int64_t(m_clockOffsetUs);
    }
    if (capturedUs >= m_clockWindowEndUs) {
        // A window's middle swings by a millisecond with how the reads fell against the
        // server's blocks, its least delayed packets by a few tens of microseconds. The
        // middle, not the mean: a machine that stood still for a tenth of a second (a few
        // times a minute on a loaded one) delays the packets read after it by tens of
        // milliseconds, which moved a window's mean by milliseconds; the least of those
        // spreads then fell over tens of seconds as quieter windows came, and the clock
        // moved with it, up to 16 ms, the sound drawn after it off pitch by hundreds of
        // ppm. The young clock stands at the middle too, so the first sound is placed
        // where the settled clock will stand.
        const double low = double(lowFound());
        const double spread = std::max(double(foundAt(2)) - low, 0.0);
        // Every packet of the window far over the clock: a machine too loaded to read in
        // time, or sound the device lost (see kClockLateWindows).
        const bool late = m_clockSettled && low + m_clockSpreadUs - m_clockOffsetUs > double(kClockJumpUs);
        // A low share of the spreads of the last windows read in time: a loaded machine
        // delays the middle more than the least delayed packets, and a spread that grew
        // with the load would move the clock and bend the pitch. Not the least of all of
        // them: that only ever fell, the longer the recording the further, and the sound
        // went earlier against the picture by a millisecond over a few minutes.
        if (!late) {
            m_clockSpreads.push_back(spread);
            if (m_clockSpreads.size() > kSpreadWindows) {
                m_clockSpreads.pop_front();
            }
            std::vector<double> spreads(m_clockSpreads.begin(), m_clockSpreads.end());
            m_clockSpreadUs = valueAtShare(spreads, kSpreadShare);
        }
        learnRate(capturedUs, low);
        // Where the least delayed packets of the last few windows put the device's time:
        // a machine loaded for a few seconds delays every packet, and the clock stays.
        double envelope = low;
        const size_t windows = m_clockHistory.size();
        for (size_t i = windows > kEnvelopeWindows ? windows - kEnvelopeWindows : 0; i < windows; ++i) {
            const auto& [atUs, lowUs] = m_clockHistory[i];
            envelope = std::min(envelope, lowUs + m_clockRate * (double(capturedUs) - atUs));
        }
        const double measured = envelope + m_clockSpreadUs;
        m_clockMeasuredUs = measured;
        // Every packet of whole windows far over the clock: the device lost sound.
        m_clockLateWindows = late ? m_clockLateWindows + 1 : 0;
        m_clockOffsetUs += (m_clockSettled ? kOffsetGain : 1.0) * (measured - m_clockOffsetUs);
        m_clockSettled = true;
        m_clockWindowEndUs = capturedUs + kClockWindowUs;
        m_clockWindowFound.clear();
    }
    m_clockFrames += packet.frameCount;
    m_deviceFrames += packet.frameCount;
    m_clockOffsetUs += m_clockRate * double(framesToUs(packet.frameCount, m_format.sampleRateHz));
    return deviceUs;
}

bool QRecordAudioObject::placePacket(const SoundPacket& packet, int64_t deviceUs, int64_t readAtUs, int64_t untilUs,
                                     int64_t& stampUs, int& skipFrames, int& placedFrames) {
    // Stamped one after the other, the packets stay whole: following each one's own
    // moment instead, the encoder would meet small gaps (silence) and overlaps (cut
    // sound). A packet near the end of the last one continues it, at the device's rate
    // and drawn toward its clock (the recorder resamples the sound as far as that differs
    // from the machine's); one further off (a pause, sound the device lost, a clock
    // started anew) takes the place the device's clock gives it.
    const int rate = m_format.sampleRateHz;
    const int64_t drift = m_nextTimestampUs - deviceUs;
    const bool continues =
        m_runFrames > 0 && m_nextTimestampUs >= m_placeFromUs && drift <= kGapAfterUs && drift >= -kGapAfterUs;
    int64_t stamp = continues ? m_nextTimestampUs : deviceUs;
    skipFrames = 0;
    double stretch = 0;
    if (continues) {
        const int64_t beyond = drift > kPullBandUs    ? drift - kPullBandUs
                               : drift < -kPullBandUs ? drift + kPullBandUs
                                                      : 0;
        const double outside = double(std::abs(drift) - kGentleBandUs) / double(kGapAfterUs - kGentleBandUs);
        const double gentle = m_clockRateKnown ? kKnownGentlePull : kGentlePull;
        const double most = gentle + (kMaxPull - gentle) * std::clamp(outside, 0.0, 1.0);
        stretch = m_clockRate + std::clamp(-double(beyond) / kPullSpanUs, -most, most);
    } else {
        // What was captured before the start or the resume is not the recording's, and
        // stamps never go back behind what was sent already: it is cut off there.
        const int64_t from = std::max<int64_t>({m_placeFromUs, m_nextTimestampUs, 0});
        if (stamp < from) {
            skipFrames = int(std::min<int64_t>((from - stamp) * rate / 1'000'000, packet.frameCount));
            if (skipFrames >= packet.frameCount) {
                return false;
            }
            stamp = from;
        }
    }
    if (stamp >= untilUs) {
        return false;
    }
    // Split at the moment's own sample, as a cut is.
    const int left = packet.frameCount - skipFrames;
    placedFrames = untilUs - stamp >= framesToUs(left, rate) ? left : int((untilUs - stamp) * rate / 1'000'000);
    if (placedFrames <= 0) {
        return false;
    }
    const int64_t lengthUs = framesToUs(placedFrames, rate);
    // Its last frame was captured before it was read. A stamp that ends later is no
    // capture time at all: the source handed out more than the clock allows (sound the
    // server held back and then delivered in pieces, each looking newer than it is, as
    // sound from a pause does after the resume). Placed there, it would push every
    // later packet, and the end of the recording, further into the future; it is left
    // out instead.
    if (stamp + lengthUs > readAtUs + kAheadSlackUs) {
        return false;
    }
    stampUs = stamp;
    continueRun(stamp, placedFrames, stretch);
    return true;
}

void QRecordAudioObject::placeRead(const SoundPacket& packet, const uint8_t* data, bool on, int64_t deviceUs,
                                   int64_t readAtUs) {
    if (on) {
        if (waitsForClock()) {
            keepFirstSound(packet, data, deviceUs, readAtUs);
            return;
        }
        placeFirstSound(INT64_MAX);
        placeUnplaced();
        placeUntil(packet, data, deviceUs, readAtUs, INT64_MAX);
        return;
    }
    if (m_recordingActive && m_haveStart && m_paused) {
        // The sound played up to the pause is read a little after it: it is the
        // recording's, up to the pause's own sample.
        placeFirstSound(recordingNow(m_pausedAtUs));
        placeUntil(packet, data, deviceUs, readAtUs, recordingNow(m_pausedAtUs));
        const int64_t holdFromUs = m_holdFromUs;
        if (holdFromUs >= 0) {
            // A cut while paused: the next file starts running at the cut, and the sound
            // from that moment on is held for it as after a cut while running.
            m_placeFromUs = std::max(m_placeFromUs, holdFromUs - m_stampOriginUs);
            placeUnplaced();
            placeUntil(packet, data, deviceUs, readAtUs, INT64_MAX);
            return;
        }
    }
    keepUnplaced(packet, data, deviceUs, readAtUs);
    // The sound queued for the recorder or the track goes on, so that none of it waits
    // into the next file of a cut.
    sendAll();
}

void QRecordAudioObject::keepUnplaced(const SoundPacket& packet, const uint8_t* data, int64_t deviceUs,
                                      int64_t readAtUs) {
    // Sound is placed at most kAheadSlackUs after its reading: what was read well before
    // the last reads lies before any moment still to come, though that moment may reach
    // this thread late (see kKeptUnplacedUs).
    int64_t keptFrames = packet.frameCount;
    for (const Unplaced& older : m_unplaced) {
        keptFrames += older.frames;
    }
    while (!m_unplaced.empty() &&
           framesToUs(keptFrames - m_unplaced.front().frames, m_format.sampleRateHz) >= kKeptUnplacedUs) {
        keptFrames -= m_unplaced.front().frames;
        m_unplaced.pop_front();
    }
    m_unplaced.push_back(unplaced(packet, data, deviceUs, readAtUs));
}

QRecordAudioObject::Unplaced QRecordAudioObject::unplaced(const SoundPacket& packet, const uint8_t* data,
                                                          int64_t deviceUs, int64_t readAtUs) const {
    // Taken just after the device's clock followed it.
    Unplaced kept;
    kept.data.assign(data, data + size_t(packet.frameCount) * size_t(m_format.bytesPerFrame));
    kept.frames = packet.frameCount;
    kept.deviceUs = deviceUs;
    kept.readAtUs = readAtUs;
    kept.deviceFrame = m_deviceFrames - packet.frameCount;
    return kept;
}

bool QRecordAudioObject::waitsForClock() const {
    // Only the first sound of a recording: later, the sound goes on where it ended, and a
    // cut or a stop wants the sound up to its moment now.
    return m_clockKnown && !m_clockSettled && m_runFrames == 0 && m_holdFromUs < 0 &&
           framesToUs(m_clockFrames, m_format.sampleRateHz) < kFirstPlaceUs;
}

void QRecordAudioObject::keepFirstSound(const SoundPacket& packet, const uint8_t* data, int64_t deviceUs,
                                        int64_t readAtUs) {
    // What was kept before the start lies before this packet.
    for (Unplaced& kept : m_unplaced) {
        m_firstSound.push_back(std::move(kept));
    }
    m_unplaced.clear();
    m_firstSound.push_back(unplaced(packet, data, deviceUs, readAtUs));
}

void QRecordAudioObject::placeFirstSound(int64_t untilUs) {
    // Each packet where the clock puts its frames now: the clock's start plus what it
    // followed since, even from before a new start of the clock (the device's sound
    // runs on without a gap; a new start only moved its time).
    const int64_t startFrame = m_deviceFrames - m_clockFrames;
    for (const Unplaced& kept : m_firstSound) {
        SoundPacket packet;
        packet.frameCount = kept.frames;
        const int64_t deviceUs = m_clockAnchorUs + int64_t(m_clockOffsetUs) +
                                 framesToUs(kept.deviceFrame - startFrame, m_format.sampleRateHz);
        placeUntil(packet, kept.data.data(), deviceUs, kept.readAtUs, untilUs);
    }
    m_firstSound.clear();
}

void QRecordAudioObject::placeUnplaced() {
    for (const Unplaced& kept : m_unplaced) {
        SoundPacket packet;
        packet.frameCount = kept.frames;
        placeUntil(packet, kept.data.data(), kept.deviceUs, kept.readAtUs, INT64_MAX);
    }
    m_unplaced.clear();
}

void QRecordAudioObject::placeUntil(const SoundPacket& packet, const uint8_t* data, int64_t deviceUs, int64_t readAtUs,
                                    int64_t untilUs) {
    int64_t stamp = 0;
    int skip = 0;
    int frames = 0;
    if (placePacket(packet, deviceUs, readAtUs, untilUs, stamp, skip, frames)) {
        deliver(data + size_t(skip) * size_t(m_format.bytesPerFrame), frames, stamp);
    }
}

void QRecordAudioObject::deliver(const uint8_t* data, int frames, int64_t stampUs) {
    if (frames <= 0) {
        return;
    }
    if (holdsFrom(data, frames, stampUs)) {
        return;
    }
    // A mixed microphone's track waits in the same queue: handed on at once, its newest
    // sound, placed a little after the moment it was read, went to a file past a cut made
    // right after that read (and was dropped there) instead of being held for the next.
    if (m_recorder || m_track) {
        m_frameQueue->push(data, frames * m_format.bytesPerFrame, stampUs);
        if (m_frameQueue->count() > kQueueDepth) {
            sendOldest();
        }
    }
}

void QRecordAudioObject::holdEarly(const uint8_t* data, int frames, int64_t firstFrameUs) {
    if (framesToUs(m_earlyFrames + frames, m_format.sampleRateHz) > kMaxEarlyUs) {
        return;
    }
    m_earlyQueue->push(data, frames * m_format.bytesPerFrame, firstFrameUs);
    m_earlyFrames += frames;
}

bool QRecordAudioObject::releaseEarly(int64_t nowUs) {
    bool released = false;
    while (const QAudioFrameBuffer::Frame* frame = m_earlyQueue->front()) {
        const int frames = frame->length / m_format.bytesPerFrame;
        const int64_t ageUs = nowUs - frame->timestamp;
        if (ageUs < framesToUs(frames, m_format.sampleRateHz)) {
            break; // its last frame is still to come
        }
        // Now it is sound like any other, read the moment its last frame was due: the
        // level shown follows it as the recording does.
        if (m_levelMetering) {
            meterLevel(frame->data.get(), frames);
        }
        SoundPacket packet;
        packet.frameCount = frames;
        packet.backlogFrames = int(ageUs * m_format.sampleRateHz / 1'000'000);
        // A start taken up first: the device's clock is followed on the stamps' clock.
        const bool on = writing();
        const int64_t deviceUs = followDeviceClock(packet, recordingNow(nowUs));
        placeRead(packet, frame->data.get(), on, deviceUs, recordingNow(nowUs));
        m_earlyFrames -= frames;
        m_earlyQueue->popFront();
        released = true;
    }
    return released;
}

bool QRecordAudioObject::beginCapture(SoundSource& source) {
    m_format = source.format();
    if (m_format.bytesPerFrame <= 0 || m_format.sampleRateHz <= 0) {
        qWarning() << "audio capture--------------------------unusable sound format";
        return false;
    }
    m_frameQueue = std::make_unique<QAudioFrameBuffer>();
    m_earlyQueue = std::make_unique<QAudioFrameBuffer>();
    m_heldQueue = std::make_unique<QAudioFrameBuffer>();
    m_unplaced.clear();
    m_firstSound.clear();
    m_earlyFrames = 0;
    m_nextTimestampUs = 0;
    m_runFrames = 0;
    forgetDeviceClock();
    // Stamps count from the next beginRecording (given once this open is told).
    m_followedStarts = m_startCount;
    m_haveStart = false;
    m_wasPaused = false;
    makeTrack(m_format);
    markStarted();
    m_lastPacketUs = getMicroseconds();
    return true;
}

void QRecordAudioObject::bridgeQuietSource(int64_t nowUs) {
    const bool writing = this->writing();
    if (releaseEarly(nowUs)) {
        m_lastPacketUs = nowUs;
    }
    if (nowUs - m_lastPacketUs > kSilenceAfterUs && m_earlyQueue->count() == 0) {
        m_lastPacketUs = nowUs;
        if (m_recorder && writing) {
            placeFirstSound(INT64_MAX);
            pushSilence(nowUs);
        }
    }
}

void QRecordAudioObject::meterLevel(const uint8_t* data, int frames) {
    setFrameFormat(m_frame);
    cvcodec_frame_set_samples(m_frame, data, frames);
    uint8_t* block = cvcodec_frame_level_block(m_frame, 1);
    if (block) {
        const int level = levelOfBlock(block);
        cvcodec_frame_release_level_block(m_frame, block);
        emit emitVolume(level);
    }
}

void QRecordAudioObject::takePacket(const SoundPacket& packet, const uint8_t* data) {
    const int64_t now = getMicroseconds();
    // A packet whose end lies beyond the moment it was read came ahead of time (by the
    // source's own account): it waits for its time (see kPlaceAheadUs). Placed at once,
    // it could be taken for sound beyond the clock and left out.
    const int64_t aheadUs = framesToUs(int64_t(packet.frameCount) - packet.backlogFrames, m_format.sampleRateHz);
    // What was held until its time and is due now goes first: a packet waits behind
    // held sound only while some is still to come, and sound that comes in real time
    // after a stretch handed out ahead of it is taken as it comes again.
    if (m_earlyQueue->count() > 0) {
        releaseEarly(now);
    }
    if (aheadUs > kPlaceAheadUs || m_earlyQueue->count() > 0) {
        // Metered when its time comes (a sine source hands out seconds at once).
        holdEarly(data, packet.frameCount, now - framesToUs(packet.backlogFrames, m_format.sampleRateHz));
    } else {
        if (m_levelMetering) {
            meterLevel(data, packet.frameCount);
        }
        // The device's clock is followed before the start and through a pause too, so
        // that the sound after them keeps the place the clock gives it.
        const bool on = writing();
        const int64_t deviceUs = followDeviceClock(packet, recordingNow(now));
        placeRead(packet, data, on, deviceUs, recordingNow(now));
    }
    m_lastPacketUs = now;
    if (!m_soundCame) {
        m_soundCame = true;
        wakeWaiters();
    }
}

int QRecordAudioObject::readPackets(SoundSource& source, int frames, std::vector<uint8_t>& silence) {
    while (frames > 0 && !m_stopRequested) {
        SoundPacket packet;
        if (!source.readPacket(packet)) {
            return -1;
        }
        // A packet flagged silent stands for silence whatever its bytes hold.
        const uint8_t* data = packet.data;
        const size_t bytes = size_t(packet.frameCount) * size_t(m_format.bytesPerFrame);
        if (packet.silent || !data) {
            if (silence.size() < bytes) {
                silence.assign(bytes, 0);
            }
            data = silence.data();
        }
        takePacket(packet, data);
        if (!source.releasePacket()) {
            return -1;
        }
        frames = source.nextPacketFrames();
    }
    return frames;
}

void QRecordAudioObject::tellCaptureChange(CaptureChange change) {
    if (m_recordingActive) {
        emit emitCaptureChanged(int(change));
    }
}

bool QRecordAudioObject::reopen(std::unique_ptr<SoundSource>& source, const std::string& chosen, int64_t lostForUs,
                                bool& fromDefault) {
    if (source->open()) {
        return true;
    }
    source->close();
    // The system sound follows its output: when that stays away, the default output.
    const bool followsDevice = !chosen.empty() || m_sourceType == SystemSound;
    if (!followsDevice || lostForUs < kChosenGraceUs || m_stopRequested) {
        return false;
    }
    std::unique_ptr<SoundSource> fallback = makeSource(std::string());
    // A microphone's default input may be the monitor of an output, the system sound.
    fallback->keepToDeviceKind(source->deviceKind());
    if (!fallback->open()) {
        return false;
    }
    source = std::move(fallback);
    fromDefault = true;
    return true;
}

void QRecordAudioObject::resumeCapture(SoundSource& source) {
    const SoundFormat format = source.format();
    if (format.bytesPerFrame != m_format.bytesPerFrame || format.sampleRateHz != m_format.sampleRateHz ||
        format.channels != m_format.channels || format.sampleFormat != m_format.sampleFormat) {
        // Queued frames are in the old format: what is due goes on now, sound held for
        // later than now belonged to the old device's future and is gone with it.
        releaseEarly(getMicroseconds());
        sendAll();
        m_earlyQueue = std::make_unique<QAudioFrameBuffer>();
        m_heldQueue = std::make_unique<QAudioFrameBuffer>();
        m_earlyFrames = 0;
        m_format = format;
    }
    // Another stream, another device clock: what was kept of the old one is placed no more.
    m_unplaced.clear();
    m_firstSound.clear();
    forgetDeviceClock();
    m_lastPacketUs = getMicroseconds();
}

void QRecordAudioObject::captureLoop(std::unique_ptr<SoundSource>& source, const std::string& chosen) {
    if (!beginCapture(*source)) {
        return;
    }
    std::vector<uint8_t> silence;
    bool lost = false;
    bool away = false;
    int64_t lostAtUs = 0;
    int64_t nextTryUs = 0;
    while (!m_stopRequested) {
        if (stopEvent().waitFor(std::chrono::microseconds(kPollUs)) || m_stopRequested) {
            break;
        }
        emit emitVolume(0);
        const int64_t now = getMicroseconds();
        if (lost) {
            // Silence keeps the recording's sound to its time until the source is back.
            bridgeQuietSource(now);
            if (now < nextTryUs) {
                continue;
            }
            bool fromDefault = false;
            if (!reopen(source, chosen, now - lostAtUs, fromDefault)) {
                nextTryUs = getMicroseconds() + kReopenEveryUs;
                continue;
            }
            qWarning().noquote() << (fromDefault ? "audio capture--------------------------taken up again from the "
                                                   "default input"
                                                 : "audio capture--------------------------taken up again");
            resumeCapture(*source);
            lost = false;
            away = false;
            tellCaptureChange(fromDefault ? CaptureFromDefault : CaptureBack);
            continue;
        }
        int frames = source->nextPacketFrames();
        if (frames >= 0) {
            bridgeQuietSource(now);
            frames = readPackets(*source, frames, silence);
        }
        if (frames < 0) {
            qWarning().noquote() << "audio capture--------------------------ended:"
                                 << QString::fromStdString(source->lastError()) << "(taken up again when it returns)";
            source->close();
            // The sound read up to the loss goes on now: nothing follows it for a while,
            // and held until a block of silence a second later it reached the mix too
            // late for its place and was cut.
            placeFirstSound(INT64_MAX);
            sendAll();
            lost = true;
            lostAtUs = getMicroseconds();
            nextTryUs = lostAtUs + kReopenEveryUs;
            tellCaptureChange(CaptureLost);
            continue;
        }
        if (source->deviceAway() != away) {
            away = !away;
            qWarning().noquote() << "audio capture--------------------------"
                                 << (away ? "the device went away: the default input is recorded"
                                          : "the device is back");
            tellCaptureChange(away ? CaptureFromDefault : CaptureBack);
        }
    }
    // What is held for later than now belongs after the end of the recording.
    releaseEarly(getMicroseconds());
    placeFirstSound(INT64_MAX);
    sendAll();
}
