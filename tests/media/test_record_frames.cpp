// Every frame of a recording its own picture, taken at its slot's time: a window of
// another process paints a millisecond clock as a bar code, and the clock is read back
// from every frame of 10 s recordings at 30 and 60 fps, of a 640x480 area and of the
// full screen. A slot missed while the whole machine stood still (a virtual machine's
// host took its cores) is left out like one the clock window showed late. A row with too
// few slots to judge while the machine was seen from outside the recorder not to keep up
// (see SchedulingProbe), or one whose every other miss came while other processes wanted
// every core, or whose clock window was as late while ffmpeg's x11grab recorded the same
// area (what any grab of it costs the X server's other clients here), exits with
// kSkippedExit, which ctest shows as skipped.
// An encoder made slower than the capture is seen to get evenly spaced pictures up to the
// stop, which ends the file at once.
#include "media/QRecordObject.h"
#include "tests/support/FrameClock.h"
#include "tests/support/RecordingFormats.h"
#include "tests/support/SkippedRows.h"

#include "app/AppGlobals.h"
#include "app/QRecordAreaInfo.h"
#include "media/OutputFormatSetting.h"
#include "platform/system/screen_capture.h"
#include "recording_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace recording_test;

namespace {

// Where the clock window lies on the screen: inside the 640x480 area.
const QPoint kClockAt(208, 158);

bool clockShows() {
    calvorine::platform::ScreenCapture capture;
    if (!capture.open(kClockAt.x(), kClockAt.y(), frame_clock::kWidth, frame_clock::kHeight, 1.0)) {
        return false;
    }
    const uint8_t* p = capture.grab();
    const int middle = frame_clock::kHeight / 2 * capture.bytesPerLine();
    const int white = p ? p[middle + 4 * (frame_clock::kBarWidth / 2)] : 0;
    const int black = p ? p[middle + 4 * (frame_clock::kBarWidth * 3 / 2)] : 255;
    return white > 200 && black < 50;
}

// What a grab of the area costs here now (the clock window's repaints wait while the X
// server copies the screen), for the messages of a row that could not be judged.
QString grabCost(const QRect& area) {
    calvorine::platform::ScreenCapture capture;
    if (!capture.open(area.x(), area.y(), area.width(), area.height(), 1.0)) {
        return QStringLiteral("the area could not be grabbed after the row");
    }
    std::vector<int64_t> us;
    for (int i = 0; i < 21; ++i) {
        const int64_t before = calvorine::platform::monotonicMicroseconds();
        if (!capture.grab()) {
            break;
        }
        us.push_back(calvorine::platform::monotonicMicroseconds() - before);
    }
    if (us.empty()) {
        return QStringLiteral("the area could not be grabbed after the row");
    }
    std::sort(us.begin(), us.end());
    return QString("a grab of the area took %1 ms after the row (median of %2, %3)")
        .arg(double(us[us.size() / 2]) / 1000.0, 0, 'f', 1)
        .arg(us.size())
        .arg(capture.usesSharedMemory() ? "shared memory" : "plain image requests");
}

// How often the clock window is late to repaint while ffmpeg's x11grab records the area
// as the row did (the same rate and length, H.264 at the fastest preset, no cursor): what
// grabbing that area costs the other clients of this X server, for a row whose clock
// window was late in most slots. -1, with why in *failure, where ffmpeg did not record.
int peerGrabStalls(const QRect& area, int fps, int seconds, const QString& lateLog, const QString& output,
                   QString* failure) {
    const QString display =
        QString("%1+%2,%3").arg(QString::fromLocal8Bit(qgetenv("DISPLAY"))).arg(area.x()).arg(area.y());
    const int64_t fromMs = frame_clock::nowMilliseconds();
    const runtool::Result grab =
        runtool::run("ffmpeg", {"-nostdin",    "-v",
                                "error",       "-y",
                                "-f",          "x11grab",
                                "-draw_mouse", "0",
                                "-framerate",  QString::number(fps),
                                "-video_size", QString("%1x%2").arg(area.width()).arg(area.height()),
                                "-i",          display,
                                "-t",          QString::number(seconds),
                                "-c:v",        "libx264",
                                "-preset",     "ultrafast",
                                "-tune",       "zerolatency",
                                "-b:v",        "8000k",
                                output},
                     (seconds + 30) * 1000);
    const int64_t toMs = frame_clock::nowMilliseconds();
    const int frames = ffprobe::frameTimes(output).size();
    if (grab.exitCode != 0 || frames < fps * seconds * 9 / 10) {
        *failure = QString("ffmpeg's x11grab of the area did not record (exit %1, %2 frames): %3")
                       .arg(grab.exitCode)
                       .arg(frames)
                       .arg(QString::fromLocal8Bit(grab.err.trimmed()));
        return -1;
    }
    return frame_clock::clockStalls(lateLog, fromMs, toMs).size();
}

} // namespace

class TestRecordFrames : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_out;
    QProcess m_clock;
    OutputFormatSetting m_format;

    QString clockLog() const { return m_out.filePath("clock-late.log"); }

private slots:
    void initTestCase() {
        QVERIFY(m_out.isValid());
        m_clock.setProcessChannelMode(QProcess::ForwardedChannels);
        m_clock.start(QCoreApplication::applicationFilePath(),
                      {"--clock-window", QString::number(kClockAt.x()), QString::number(kClockAt.y()), clockLog()});
        QVERIFY(m_clock.waitForStarted());
        QVERIFY2(QTest::qWaitFor(clockShows, 10000), "the clock window does not show");
        QRecordAreaInfo* area = QRecordAreaInfo::instance();
        area->setAudioSource(QRecordAreaInfo::SystemSound, false);
        area->setAudioSource(QRecordAreaInfo::Microphone, false);
        area->setCursorOption(QRecordAreaInfo::ShowCursor, false);
        area->setCursorOption(QRecordAreaInfo::HighlightCursor, false);
        area->setCursorOption(QRecordAreaInfo::HighlightClicks, false);
        area->setWatermarkSettings(WatermarkImageSettings());
        // The fastest encoder speed: what is measured here is the grabbing, not whether
        // the encoder keeps up with the full screen at 60 fps on a shared machine.
        QRecordObject::setParamsAdjuster([](cvcodec_params params) { cvcodec_params_set_speed_preset(params, 0); });
    }

    void cleanupTestCase() {
        QRecordObject::setParamsAdjuster(nullptr);
        g_currentFormat = nullptr;
        m_clock.kill();
        m_clock.waitForFinished();
    }

    void everyFrameItsOwnPicture_data() {
        QTest::addColumn<int>("fps");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<double>("toleranceMs");
        QTest::newRow("30 fps, 640x480") << 30 << QRect(200, 150, 640, 480) << 12.0;
        QTest::newRow("60 fps, 640x480") << 60 << QRect(200, 150, 640, 480) << 8.0;
        QTest::newRow("30 fps, full screen") << 30 << QRect(0, 0, 1920, 1080) << 12.0;
        QTest::newRow("60 fps, full screen") << 60 << QRect(0, 0, 1920, 1080) << 8.0;
    }
    void everyFrameItsOwnPicture() {
        QFETCH(int, fps);
        QFETCH(QRect, area);
        QFETCH(double, toleranceMs);
        m_format = testformats::h264AacFormat(fps, 8000, testformats::kNoSound);
        g_currentFormat = &m_format;
        QRecordAreaInfo::instance()->setAreaOrigin(area.x(), area.y());
        QRecordAreaInfo::instance()->setAreaSize(area.width(), area.height());

        const QString file = m_out.filePath(QString("REC_clock_%1_%2.mp4").arg(fps).arg(area.width()));
        QRecordObject recorder;
        frame_clock::SchedulingProbe probe(int64_t(toleranceMs * 500));
        // The clock window is the test's own: its waits for a core are no load from outside.
        probe.countAsOwn(m_clock.processId());
        const int64_t startMs = frame_clock::nowMilliseconds();
        QVERIFY(recorder.startRecord(file, 100.0f, true));
        // A real event loop, as the program runs: QTest::qWait sleeps 10 ms between
        // rounds of events, and every timer would wait for it.
        QEventLoop loop;
        QTimer::singleShot(10000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        recorder.stopRecord();
        probe.stop();
        const QVector<frame_clock::ClockStall> stalls =
            frame_clock::clockStalls(clockLog(), startMs, frame_clock::nowMilliseconds());

        // A picture that shows a clock the clock window was late to replace says nothing
        // of the recorder: those slots are left out, the rest are judged.
        const QRect clock(kClockAt - area.topLeft(), QSize(frame_clock::kWidth, frame_clock::kHeight));
        // Slots are placed by the frames' own times: where the machine stood still, the
        // file leaves out the slots nothing was grabbed for, and its later frames keep
        // their times.
        const frame_clock::Report r = frame_clock::readFrameClock(file, clock, fps, stalls, ffprobe::frameTimes(file));
        QVERIFY2(r.frames > 0, "the frames' times do not match the file's frames");
        QVector<int> missed = r.repeatAt + r.lossAt + r.emptyAt;
        for (int i = 0; i < r.frameErrorMs.size(); ++i) {
            if (r.frameErrorMs[i] > toleranceMs) {
                missed.append(i);
            }
        }
        std::sort(missed.begin(), missed.end());
        missed.erase(std::unique(missed.begin(), missed.end()), missed.end());
        // From a period before the first slot a frame misses (those the file leaves empty
        // before it, or its own) fell due to a period after its picture came.
        auto missWindow = [&](int i) {
            const int64_t due = r.slotMs(i, startMs);
            const double lateMs = std::max(0.0, r.frameErrorMs[i]);
            const int periods = i > 0 ? std::max(1, r.slotOf[i] - r.slotOf[i - 1]) : 1;
            return std::make_pair(due - std::llround(periods * r.periodMs), due + std::llround(lateMs + r.periodMs));
        };
        // A slot missed while the whole machine stood still (the recorder did not run
        // either, see machineStoppedWithin) says nothing of the recorder: it is left out
        // too, and the row is judged on the rest.
        QSet<int> stopped;
        for (int i : missed) {
            const auto window = missWindow(i);
            if (probe.machineStoppedWithin(window.first, window.second)) {
                stopped.insert(i);
            }
        }
        missed.erase(std::remove_if(missed.begin(), missed.end(), [&](int i) { return stopped.contains(i); }),
                     missed.end());
        const int repeats =
            int(std::count_if(r.repeatAt.begin(), r.repeatAt.end(), [&](int i) { return !stopped.contains(i); }));
        // Slots without a picture of their own: lost (two pictures met in one) or left empty.
        // Those left while the machine stood still are not counted as lost; they and those
        // left while other processes wanted every core are the machine's where the filled
        // slots are counted (the recorder grabs what is on screen when it runs again, and
        // does not make up the slots it missed).
        int lostSlots = 0;
        int emptyExcused = 0;
        for (int i = 0; i < r.frames; ++i) {
            const int empty = r.lostBefore[i] + r.emptyBefore[i];
            if (empty == 0) {
                continue;
            }
            const auto window = missWindow(i);
            const bool machineStopped = stopped.contains(i);
            lostSlots += machineStopped ? 0 : empty;
            emptyExcused += machineStopped || probe.everyCoreWantedWithin(window.first, window.second) ? empty : 0;
        }
        QVector<double> errorsMs;
        for (int i = 0; i < r.frameErrorMs.size(); ++i) {
            if (r.frameErrorMs[i] >= 0 && !stopped.contains(i)) {
                errorsMs.append(r.frameErrorMs[i]);
            }
        }
        std::sort(errorsMs.begin(), errorsMs.end(), std::greater<double>());
        const int measured = errorsMs.size();
        const QString summary = QString("%1 frames: %2 distinct, %3 repeated, %4 slots lost or empty, %5 unreadable, "
                                        "%6 left out (clock repainted late), %7 missed while the machine stood "
                                        "still (left out), %8 measured; largest grab-to-slot error %9 ms")
                                    .arg(r.frames)
                                    .arg(r.distinct)
                                    .arg(repeats)
                                    .arg(lostSlots)
                                    .arg(r.undecoded)
                                    .arg(r.leftOut)
                                    .arg(stopped.size())
                                    .arg(measured)
                                    .arg(errorsMs.isEmpty() ? 0.0 : errorsMs.first(), 0, 'f', 1);
        qInfo().noquote() << summary;
        qInfo().noquote() << probe.summary();
        // The probe's thread, which asks for next to nothing, came late once a second or
        // more: the machine stops now and then (or is loaded too, see below).
        const bool stoodStillOften = probe.stops() >= 10 || probe.late() >= 10;
        // The clock window is a process of its own: kept from repainting while nothing
        // outside the recorder kept the machine busy, it was kept so by the recorder.
        // Its late repaints count as the machine's where other processes wanted every
        // core within a look of the probe's (about 11 ms) of them, or where the whole
        // machine stood still meanwhile (or often: see above). Either sign is the
        // machine's: most late repaints came while every core was wanted, or the
        // probe's own sleeping thread woke late. Other processes can keep every core
        // busy without making the probe late (its thread asks little and gets a core
        // first), and the clock window late all the same.
        int stallsOutside = 0;
        for (const frame_clock::ClockStall& stall : stalls) {
            stallsOutside += probe.everyCoreWantedWithin(stall.fromMs - 11, stall.toMs + 11) ||
                                     probe.machineStoppedWithin(stall.fromMs, stall.toMs)
                                 ? 1
                                 : 0;
        }
        const QString overload = probe.notKeptUp();
        const bool stallsAreTheMachines = !overload.isEmpty() || stoodStillOften || stallsOutside * 2 >= stalls.size();
        QVector<int64_t> stallMs;
        for (const frame_clock::ClockStall& stall : stalls) {
            stallMs.append(stall.toMs - stall.fromMs);
        }
        std::sort(stallMs.begin(), stallMs.end());
        const QString stallsSeen =
            QString("%1 of the clock window's %2 late repaints (median %3 ms) came while other processes were seen "
                    "wanting every core or the machine stood still; %4; ")
                .arg(stallsOutside)
                .arg(stalls.size())
                .arg(stallMs.isEmpty() ? 0 : stallMs[stallMs.size() / 2])
                .arg(grabCost(area));
        qInfo().noquote() << stallsSeen;
        // Nine slots in ten hold a picture of their own, but for those the machine's: the
        // ones left empty while it did not keep up, and, where the clock window's late
        // repaints are the machine's, those left empty beside a picture of one.
        const int emptyBesideLate = stallsAreTheMachines ? r.emptyBesideLate : 0;
        QVERIFY2(r.frames + emptyExcused + emptyBesideLate >= fps * 9,
                 qPrintable(QString("%1 slots left empty while the machine did not keep up, %2 of %3 beside a "
                                    "picture the clock window was late to replace; ")
                                .arg(emptyExcused)
                                .arg(emptyBesideLate)
                                .arg(r.emptyBesideLate) +
                            stallsSeen + summary));
        QVERIFY2(r.undecoded == 0, qPrintable(summary));
        // At most one in 300 of the slots measured (one in a row that left a few out).
        const int spared = (measured + 150) / 300;
        // A row that misses the bar is excused only where its misses came while the
        // machine was seen, from outside the recorder, not to give the test its time:
        // every slot that repeated, lost the slot before it or was grabbed beyond the
        // tolerance (but for the spared ones) fell due within a period of a moment when
        // other processes wanted every core, as the probe saw them. The recorder's own
        // threads excuse nothing: a recorder whose grab waits for a core behind its
        // encoder, or that is slow on a machine that had cores to spare, fails. A row
        // within the bar passes whatever the machine did.
        const bool withinBar =
            repeats <= spared && lostSlots <= spared && errorsMs.size() > spared && errorsMs[spared] <= toleranceMs;
        if (!withinBar) {
            int unexcused = 0;
            for (int i : missed) {
                const auto window = missWindow(i);
                unexcused += probe.everyCoreWantedWithin(window.first, window.second) ? 0 : 1;
            }
            const QString seen = QString("%1 of the %2 slots missed fell due while other processes were not seen "
                                         "wanting every core; ")
                                     .arg(unexcused)
                                     .arg(missed.size()) +
                                 probe.summary();
            // A miss that came while other processes left cores free is the recorder's,
            // however many slots the clock window left to judge. But a machine whose probe
            // came late once a second or more (a virtual machine whose host or kernel scans
            // its memory stops every thread) also holds single threads, the grab or the X
            // server it waits for, where the probe does not see it: there up to one slot in
            // 20 may miss, and the row is not judged; a recorder that thins its pictures
            // out misses far more.
            const int unseen = stoodStillOften ? measured / 20 : 0;
            QVERIFY2(missed.isEmpty() || unexcused <= spared + unseen, qPrintable(seen + "; " + summary));
            if (measured * 3 >= r.frames * 2) {
                SKIP_UNMEASURED(qPrintable("cannot judge: the machine did not keep up where the row missed: " + seen +
                                           "; " + summary));
            }
        }
        if (measured * 3 < r.frames * 2) {
            // Any grab of a large area keeps the X server from the clock window's repaints
            // for a while, more so on a busy desktop: the clock window late in most slots
            // while the machine had cores to spare is the recorder's doing only where it
            // held the X server longer than ffmpeg grabbing the same area at the same rate
            // does, here and now. The same grab, counted twice in a row on one desktop,
            // differs by a quarter or so: the recorder's count is its own beyond half as
            // many again as ffmpeg's; a grab done twice over, or without shared memory,
            // makes it twice as many or more.
            QString peer;
            bool grabsOwnCost = false;
            if (!stallsAreTheMachines) {
                QString failure;
                const int peerStalls =
                    peerGrabStalls(area, fps, 10, clockLog(),
                                   m_out.filePath(QString("ffmpeg_%1_%2.mp4").arg(fps).arg(area.width())), &failure);
                grabsOwnCost = peerStalls >= 0 && peerStalls * 3 >= stalls.size() * 2;
                peer = peerStalls < 0 ? failure + "; "
                                      : QString("while ffmpeg's x11grab recorded the area for 10 s at the same rate, "
                                                "the clock window was late %1 times; ")
                                            .arg(peerStalls);
                qInfo().noquote() << peer;
            }
            QVERIFY2(stallsAreTheMachines || grabsOwnCost,
                     qPrintable("the clock window was late to repaint in most slots while nothing outside the "
                                "recorder kept the machine busy (" +
                                stallsSeen + peer + probe.summary() + "): " + summary));
            SKIP_UNMEASURED(
                qPrintable(QString("too few slots to judge: the clock window was late to repaint in %1 slots, "
                                   "%2 left; ")
                               .arg(r.leftOut)
                               .arg(measured) +
                           stallsSeen + peer + (overload.isEmpty() ? probe.summary() : overload) + "; " + summary));
        }
        QVERIFY2(repeats <= spared, qPrintable(summary));
        QVERIFY2(lostSlots <= spared, qPrintable(summary));
        // Every picture near its slot, but for the same ones that may be late (a late grab
        // is what repeats one slot and loses the next).
        QVERIFY2(errorsMs.size() > spared && errorsMs[spared] <= toleranceMs, qPrintable(summary));
    }

    // An encoder slower than the capture (every picture it is handed takes 60 ms, of 33 ms
    // slots) gets as many pictures as it can take, spread evenly from the first seconds
    // to the last, and the stop ends the file at once with the pictures up to the stop in
    // it. The pictures are told apart by their clocks, placed by ffprobe's frame times.
    void slowEncoderKeepsPaceToTheStop() {
        m_format = testformats::h264AacFormat(30, 8000, testformats::kNoSound);
        g_currentFormat = &m_format;
        const QRect area(200, 150, 640, 480);
        QRecordAreaInfo::instance()->setAreaOrigin(area.x(), area.y());
        QRecordAreaInfo::instance()->setAreaSize(area.width(), area.height());
        QRecordObject::setParamsAdjuster([](cvcodec_params params) {
            cvcodec_params_set_speed_preset(params, 0);
            cvcodec_params_set_minimum_encode_time(params, 60'000);
        });
        const QString file = m_out.filePath("REC_slow_encoder.mp4");
        QRecordObject recorder;
        QVERIFY(recorder.startRecord(file, 100.0f, true));
        QEventLoop loop;
        QTimer::singleShot(6000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        QElapsedTimer stopping;
        stopping.start();
        recorder.stopRecord();
        const qint64 stopMs = stopping.elapsed();
        QRecordObject::setParamsAdjuster([](cvcodec_params params) { cvcodec_params_set_speed_preset(params, 0); });

        const QVector<double> lines = ffprobe::frameTimes(file);
        QVERIFY(!lines.isEmpty());
        const QRect clock(kClockAt - area.topLeft(), QSize(frame_clock::kWidth, frame_clock::kHeight));
        const frame_clock::Report r = frame_clock::readFrameClock(file, clock, 30);
        QVERIFY2(r.frames > 0 && r.frames < lines.size(),
                 qPrintable(QString("%1 frames read of %2").arg(r.frames).arg(lines.size())));
        const double end = lines.last() + 1.0 / 30;
        QVector<double> pictures; // the times of the pictures with a clock of their own
        for (int i = 0; i < r.frames; ++i) {
            if (r.frameErrorMs[i] >= 0 && !r.repeatAt.contains(i)) {
                pictures.append(lines[i]);
            }
        }
        const auto within = [&](double from, double to) {
            return int(std::count_if(pictures.begin(), pictures.end(), [&](double t) { return t >= from && t < to; }));
        };
        double longestGap = 0;
        for (int i = 1; i < pictures.size(); ++i) {
            longestGap = std::max(longestGap, pictures[i] - pictures[i - 1]);
        }
        const int first = within(0.5, 2.5);
        const int last = within(end - 2, end);
        const QString summary = QString("%1 frames to %2 s, %3 distinct pictures: %4 from 0.5 to 2.5 s, %5 in the "
                                        "last 2 s, the last at %6 s; longest gap %7 s; the stop took %8 ms")
                                    .arg(lines.size())
                                    .arg(end, 0, 'f', 2)
                                    .arg(pictures.size())
                                    .arg(first)
                                    .arg(last)
                                    .arg(pictures.isEmpty() ? -1.0 : pictures.last(), 0, 'f', 2)
                                    .arg(longestGap, 0, 'f', 2)
                                    .arg(stopMs);
        qInfo().noquote() << summary;
        // As many as the encoder takes (one in every two or three slots), as many at the
        // end as at the start, none held back long.
        QVERIFY2(first >= 10, qPrintable(summary));
        QVERIFY2(last * 10 >= first * 7, qPrintable(summary));
        QVERIFY2(longestGap <= 0.4, qPrintable(summary));
        // The stop does not wait for a backlog, and nothing before it is missing.
        QVERIFY2(stopMs <= 500, qPrintable(summary));
        QVERIFY2(end >= 5.8 && !pictures.isEmpty() && pictures.last() >= end - 0.5, qPrintable(summary));
    }
};

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--clock-window") == 0) {
        return frame_clock::runClockWindow(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
    }
    PrivateHome home;
    QApplication app(argc, argv);
    TestRecordFrames test;
    return skipped_rows::exitCode(QTest::qExec(&test, argc, argv));
}

#include "test_record_frames.moc"
