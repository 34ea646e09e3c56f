// Ending a real-time recording whose medium is slow: a channel window
// records into a pipe that a reader drains at a steady rate (100 kB/s by
// default), the backlog is queued at once, then the recording ends by Stop
// save or by closing the window. Measured on the GUI thread: how long the
// ending call holds it, the longest pause of its event loop while the rest
// is written, and how long the writing takes; the file is checked whole.
//
//   bench_recording [--frames N] [--rate BYTES_PER_S]
//
// Exits with 1 when Stop save holds the GUI thread 100 ms or more, its
// event loop pauses that long while the frames are written, or a frame is
// missing. Closing holds the GUI thread until its box shows (up to
// UiFinishRecordingDlg::HoldMs, and the receive thread's stop); that is
// reported, not judged.

#include "canrealtimesavethread.h"
#include "guipause.h"
#include "recordreadback.h"
#include "uifiledialog.h"
#include "uifinishrecordingdlg.h"
#include "uimdichildcangen.h"
#include "uimessage.h"
#include "uiprogram.h"
#include "ulbuffer.h"
#include "ulcanfileformat.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>


#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kChannel = 0;
constexpr double kTargetMs = 100.0;

struct Result {
    double heldMs = 0;
    qint64 longestPauseMs = 0;
    double writingS = 0;
    long long missing = 0;
};

Result run(bool closeWindow, int frames, int rate)
{
    Result result;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("slow.can"));
    PipeReader reader(path, rate);
    reader.setPace(PipeReader::Slow);
    if (!reader.isOpen()) {
        std::fprintf(stderr, "cannot open the pipe\n");
        result.missing = frames;
        return result;
    }
    UiFileDialog::setHandler([&path](const UiFileDialog::Request &) { return path; });
    auto *window = new UiMdiChildCanGen(nullptr, kChannel);
    window->show();
    window->findChild<QAction *>(QStringLiteral("rtSaveAct"))->trigger();
    addCountingFrames(UlBuffer::instance(kChannel), 0, frames);
    CanRealTimeSaveThread *writer = window->realTimeSaveThread();

    QElapsedTimer clock;
    if (closeWindow) {
        // The close runs the box's event loop; its first tick ends the hold.
        double firstTick = -1;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (firstTick < 0)
                firstTick = clock.nsecsElapsed() / 1e6;
        });
        tick.start(1);
        const GuiPause meter;
        clock.start();
        window->close();
        result.writingS = clock.nsecsElapsed() / 1e9;
        result.heldMs = firstTick < 0 ? result.writingS * 1000 : firstTick;
        result.longestPauseMs = meter.longestMs();
    } else {
        clock.start();
        window->findChild<QAction *>(QStringLiteral("stopRtSaveAct"))->trigger();
        result.heldMs = clock.nsecsElapsed() / 1e6;
        const GuiPause meter;
        while (writer->isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        result.writingS = clock.nsecsElapsed() / 1e9;
        result.longestPauseMs = meter.longestMs();
    }
    delete window;
    // The reader takes what is left.
    const long long expected = UlCanFileFormat::HeaderSize + (long long)UlCanFileFormat::RecordSize * frames;
    for (int i = 0; i < 1000 && reader.bytes().size() < expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    result.missing = (expected - reader.bytes().size()) / UlCanFileFormat::RecordSize;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    UiProgram::prepareProcess();
    int frames = 13813;
    int rate = 100000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--frames"))
            frames = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--rate"))
            rate = args[i + 1].toInt();
    }
    UiMessage::setHandler([](const UiMessage::Box &box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return QMessageBox::Ok;
    });
    std::printf("%d frames queued (%d kB) into a pipe drained at %d kB/s\n", frames,
                (UlCanFileFormat::RecordSize * frames) / 1000, rate / 1000);
    bool ok = true;
    for (const bool closeWindow : {false, true}) {
        const Result r = run(closeWindow, frames, rate);
        std::printf("%-12s GUI held %8.1f ms, longest GUI pause while writing %4lld ms, written in %5.1f s, "
                    "%lld frames missing\n",
                    closeWindow ? "close window" : "Stop save", r.heldMs, r.longestPauseMs, r.writingS, r.missing);
        ok = ok && r.missing == 0;
        if (!closeWindow)
            ok = ok && r.heldMs < kTargetMs && r.longestPauseMs < kTargetMs;
    }
    std::printf("targets: Stop save holds the GUI thread and pauses its event loop under %.0f ms; "
                "closing waits %d ms before its box\n",
                kTargetMs, UiFinishRecordingDlg::HoldMs);
    return ok ? 0 : 1;
}
