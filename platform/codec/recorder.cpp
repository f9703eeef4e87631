// The recorder handle and its entries.
#include "recorder.h"

#include "calvorine_codec.h"
#include "encoder_params.h"
#include "frame.h"
#include "level_block.h"
#include "platform/system/clock.h"
#include "recording_session.h"
#include "utf8_path.h"

#include <algorithm>

namespace calvorine::codec {

Recorder::Recorder() : HandleObject(kKind) {}

// Closing stops a running file first, so destroying the handle still finishes the file.
Recorder::~Recorder() {
    close();
}

// Returns the session whether it is running or stopped but not yet closed; the returned copy keeps
// it alive for the caller even if close drops the recorder's own reference meanwhile.
std::shared_ptr<RecordingSession> Recorder::session() const {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_session;
}

std::shared_ptr<RecordingSession> Recorder::runningSession() const {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_running ? m_session : nullptr;
}

// Fails without touching the recorder for an unusable path, a null muxer name or a file that is
// still running. Past those checks, a stopped but unclosed session is dropped before the new one
// is tried, so a failed open leaves the recorder with no session and isRunning false.
bool Recorder::open(const char* pathUtf8, const char* muxerName, const EncoderParams& params) {
    if (!isUsablePath(pathUtf8) || !muxerName)
        return false;
    // Held for the whole open so that a concurrent stop or close cannot slip between the running
    // check and the installing of the new session.
    std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_running)
            return false;
    }
    // A stopped file that was not closed yet is closed now.
    std::shared_ptr<RecordingSession> previous;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        previous = std::move(m_session);
    }
    // The reference is dropped outside m_stateLock: if it was the last one, the session's
    // destructor finishes the file here without holding up pushes and queries that take the state
    // lock.
    previous.reset();

    // The new session is fully opened before it is published, so pushes and queries never see a
    // half-set-up session.
    auto next = std::make_shared<RecordingSession>();
    if (!next->open(pathUtf8, muxerName, params))
        return false;
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_session = std::move(next);
    m_running = true;
    // This only clears the frozen time left by the previous file; it is read again only once this
    // file stops.
    m_finalTimeUs = 0;
    return true;
}

bool Recorder::isRunning() const {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // A file that can no longer be written is no longer being recorded, even before
    // the caller stops it.
    return m_running && !(m_session && m_session->outputFailed());
}

// Only a running file can be paused: after stop, runningSession yields null and this returns
// false.
bool Recorder::pause(int64_t atUs) {
    std::shared_ptr<RecordingSession> current = runningSession();
    if (!current)
        return false;
    // A moment in the future is pulled back to now, so a pause given five seconds ahead starts at
    // once rather than later.
    current->timeline().pause(std::min(atUs, calvorine::platform::monotonicMicroseconds()));
    return true;
}

bool Recorder::resume(int64_t atUs) {
    std::shared_ptr<RecordingSession> current = runningSession();
    if (!current)
        return false;
    current->timeline().resume(atUs);
    return true;
}

// Uses session() rather than runningSession(), so it also reaches a stopped session that has not
// been closed.
bool Recorder::setClockOrigin(int64_t originUs) {
    std::shared_ptr<RecordingSession> current = session();
    if (!current)
        return false;
    current->setClockOrigin(originUs);
    AudioPipeline::SoundEnd end;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // The saved sound end is used only when the new origin equals the moment the last file
        // stopped. With the last stop at 5,000,000 µs, origin 5,000,000 continues the sound and
        // origin 5,000,001 discards it.
        if (originUs == m_soundEndAtUs)
            end = std::move(m_soundEnd);
        // Cleared either way, leaving a defined empty state after the move, so a saved end serves
        // at most one later origin call.
        m_soundEnd = AudioPipeline::SoundEnd();
        m_soundEndAtUs = -1;
    }
    // A cut: the file starts where the last one ended, and its sound goes on from there.
    if (!end.sources.empty())
        current->continueSound(std::move(end));
    return true;
}

// The result is ignored: resume fails harmlessly when nothing runs, and Timeline::resume does
// nothing unless the timeline is paused.
void Recorder::resumeIfPaused() {
    resume(calvorine::platform::monotonicMicroseconds());
}

// Asking for the recorded time ends any pause first. While running, the session's live time is
// returned; otherwise m_finalTimeUs, as frozen by the last stop.
uint64_t Recorder::recordedTime() {
    resumeIfPaused();
    std::shared_ptr<RecordingSession> current;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (!m_running)
            return m_finalTimeUs;
        current = m_session;
    }
    return current->recordedTime();
}

// A pushed picture ends any pause, but audio pushes do not. After stop the session lingers until
// close, and its pushes fail because it is finished.
bool Recorder::pushVideo(const FrameObject& frame) {
    resumeIfPaused();
    std::shared_ptr<RecordingSession> current = session();
    return current && current->pushVideo(frame);
}

bool Recorder::pushAudio(const FrameObject& frame) {
    std::shared_ptr<RecordingSession> current = session();
    return current && current->pushAudio(frame);
}

// Without audio, the session leaves channels and sampleRate at 0 and returns no samples, yet a
// block is still made. The pointer returned is the one releaseLevelBlock later hands back to
// m_levelBlocks.
uint8_t* Recorder::levelBlock() {
    std::shared_ptr<RecordingSession> current = session();
    if (!current)
        return nullptr;
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples = current->takeLevelSamples(channels, sampleRate);
    return m_levelBlocks.keep(makeLevelBlock(samples.data(), samples.size(), channels, sampleRate));
}

bool Recorder::releaseLevelBlock(uint8_t* block) {
    return m_levelBlocks.release(block);
}

// m_running is cleared before the finish, so pauses, resumes and a second stop already see a
// stopped recorder while the file is being finished outside m_stateLock. The lifecycle lock keeps
// open and close waiting until the final time, the sound end and the stop moment are saved.
bool Recorder::stop() {
    std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
    std::shared_ptr<RecordingSession> current;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (!m_running)
            return false;
        m_running = false;
        current = m_session;
    }
    const bool whole = current->finish();
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_finalTimeUs = current->recordedTime();
    m_soundEnd = current->takeSoundEnd();
    // A monotonic moment, or -1 if the timeline never stopped; setClockOrigin compares its origin
    // against this value.
    m_soundEndAtUs = current->timeline().stoppedAtUs();
    return whole;
}

// stop takes and releases the lifecycle lock itself, so it completes before close takes that lock.
// Returns whether there was a session to drop; the session is destroyed when its last reference,
// here or in a concurrent push, goes away.
bool Recorder::close() {
    stop();
    std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
    std::shared_ptr<RecordingSession> current;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        current = std::move(m_session);
    }
    return current != nullptr;
}

// Kind 1 counts pictures and kind 2 sound; any other kind, or no session, gives 0.
uint64_t Recorder::dropped(int kind) const {
    std::shared_ptr<RecordingSession> current = session();
    return current ? current->dropped(kind) : 0;
}

int Recorder::queuedVideoFrames() const {
    std::shared_ptr<RecordingSession> current = session();
    return current ? current->queuedVideoFrames() : 0;
}

int64_t Recorder::videoBacklogUs() const {
    std::shared_ptr<RecordingSession> current = session();
    return current ? current->videoBacklogUs() : 0;
}

uint64_t Recorder::videoBuffersMade() const {
    std::shared_ptr<RecordingSession> current = session();
    return current ? current->videoBuffersMade() : 0;
}

} // namespace calvorine::codec

using calvorine::codec::EncoderParams;
using calvorine::codec::FrameObject;
using calvorine::codec::fromHandle;
using calvorine::codec::Recorder;

// The int32 argument is ignored; the handle owns the Recorder until cvcodec_recorder_release.
extern "C" CVCODEC_API cvcodec_recorder cvcodec_recorder_create(int32_t) {
    return calvorine::codec::toHandle<cvcodec_recorder>(new Recorder);
}

// Returns 0 when fromHandle yields no Recorder; deleting the recorder closes any file through its
// destructor.
extern "C" CVCODEC_API int cvcodec_recorder_release(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    if (!recorder)
        return 0;
    delete recorder;
    return 1;
}

extern "C" CVCODEC_API int cvcodec_recorder_open(cvcodec_recorder handle, const char* path, const char* muxer,
                                                 cvcodec_params params) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    EncoderParams* settings = fromHandle<EncoderParams>(params);
    if (!recorder || !settings)
        return 0;
    // A 0 here means a bad handle or a failed open; the two cannot be told apart.
    return recorder->open(path, muxer, *settings) ? 1 : 0;
}

extern "C" CVCODEC_API int cvcodec_recorder_is_running(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->isRunning() ? 1 : 0;
}

// Pauses at the current monotonic time, while pause_at takes a caller's moment, clamped to no
// later than now.
extern "C" CVCODEC_API int cvcodec_recorder_pause(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->pause(calvorine::platform::monotonicMicroseconds()) ? 1 : 0;
}

extern "C" CVCODEC_API int cvcodec_recorder_pause_at(cvcodec_recorder handle, int64_t atUs) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->pause(atUs) ? 1 : 0;
}

// Unlike pause, the moment is not clamped here; Timeline keeps the resume no earlier than the
// pause start.
extern "C" CVCODEC_API int cvcodec_recorder_resume_at(cvcodec_recorder handle, int64_t atUs) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->resume(atUs) ? 1 : 0;
}

extern "C" CVCODEC_API int cvcodec_recorder_set_clock_origin(cvcodec_recorder handle, int64_t originUs) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->setClockOrigin(originUs) ? 1 : 0;
}

// An invalid handle gives 0, the same as a recording of zero length.
extern "C" CVCODEC_API uint64_t cvcodec_recorder_recorded_time(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder ? recorder->recordedTime() : 0;
}

extern "C" CVCODEC_API int cvcodec_recorder_push_video(cvcodec_recorder handle, cvcodec_frame frame) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    FrameObject* picture = fromHandle<FrameObject>(frame);
    return recorder && picture && recorder->pushVideo(*picture) ? 1 : 0;
}

extern "C" CVCODEC_API int cvcodec_recorder_push_audio(cvcodec_recorder handle, cvcodec_frame frame) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    FrameObject* sound = fromHandle<FrameObject>(frame);
    return recorder && sound && recorder->pushAudio(*sound) ? 1 : 0;
}

// The int32 argument is ignored.
extern "C" CVCODEC_API uint8_t* cvcodec_recorder_level_block(cvcodec_recorder handle, int32_t) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder ? recorder->levelBlock() : nullptr;
}

extern "C" CVCODEC_API int cvcodec_recorder_release_level_block(cvcodec_recorder handle, uint8_t* block) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->releaseLevelBlock(block) ? 1 : 0;
}

extern "C" CVCODEC_API int cvcodec_recorder_stop(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->stop() ? 1 : 0;
}

// Returns 1 only when a session, running or stopped, was there to drop.
extern "C" CVCODEC_API int cvcodec_recorder_close(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder && recorder->close() ? 1 : 0;
}

extern "C" CVCODEC_API uint64_t cvcodec_recorder_dropped_frames(cvcodec_recorder handle, int32_t kind) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder ? recorder->dropped(kind) : 0;
}

extern "C" CVCODEC_API int cvcodec_recorder_queued_video_frames(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder ? recorder->queuedVideoFrames() : 0;
}

extern "C" CVCODEC_API int64_t cvcodec_recorder_video_backlog(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder ? recorder->videoBacklogUs() : 0;
}

extern "C" CVCODEC_API uint64_t cvcodec_recorder_video_buffers(cvcodec_recorder handle) {
    Recorder* recorder = fromHandle<Recorder>(handle);
    return recorder ? recorder->videoBuffersMade() : 0;
}
