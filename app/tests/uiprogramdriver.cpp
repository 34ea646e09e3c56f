// The program as users start it (UiProgram::run, with its process
// settings), driven from inside once its event loop runs: a two-channel
// simulated device, channel 0 saving into the file the command line names
// (a FIFO whose reader the test closes) while channel 1 records into a
// regular file, then checks that the program goes on, and an exit 0 of its
// own. Every message box goes to stdout, one line each ("title: text", line
// breaks as \n); a check that fails prints FAIL and exits 1.
//
//   uiprogramdriver realtime|save <fifo> <folder for regular files>
#include "apphelpers.h"
#include "canrealtimesavethread.h"
#include "devcan.h"
#include "guitest.h"
#include "merovast.h"
#include "testwait.h"
#include "uidevpageusb.h"
#include "uifiledialog.h"
#include "uimdichildcangen.h"
#include "uimessage.h"
#include "uiprogram.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "vcisim.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

QString answer;
int boxCount = 0;
qint64 fed = 0; // frames given to channel 0

void fail(const char *what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

Merovast *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Merovast *>(widget))
            return window;
    }
    return nullptr;
}

QAction *action(const UiMdiChildCanGen *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name));
}

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, kWaitMs);
}

// Twenty frames into channel 0's buffer, as its receive thread stores them.
void feedChannel0()
{
    VCI_CAN_OBJ frames[20] = {};
    for (VCI_CAN_OBJ &f : frames) {
        f.ID = 0x100 + uint32_t(fed & 0xFF);
        f.DataLen = 8;
        std::memcpy(f.Data, &fed, 4);
        ++fed;
    }
    UlBuffer::instance(0).addFrame(frames, 20, false);
}

// Every 10 ms: 2,000 frames/s on channel 0, 500 through the device on channel 1.
void feed()
{
    feedChannel0();
    VCI_CAN_OBJ frames[5] = {};
    for (VCI_CAN_OBJ &f : frames) {
        f.ID = 0x200;
        f.DataLen = 1;
    }
    const DevCan &device = DevCan::instance();
    VCISIM_InjectFrames(device.getDevType(), device.getDevIndex(), 1, frames, 5);
}

qint64 received(int channel)
{
    return UlGlobalSet::instance().channel[channel].counters.received.load();
}

void drive()
{
    const QStringList args = QCoreApplication::arguments();
    check(args.size() == 4, "usage: uiprogramdriver realtime|save <fifo> <folder>");
    const bool realTime = args.at(1) == QLatin1String("realtime");
    const QString fifo = args.at(2);
    const QDir folder(args.at(3));
    const QString suffix = QFileInfo(fifo).suffix();
    // As in every widget test (guitest.h): the offscreen screen is not a leak.
    merovastOffscreenScreen = QGuiApplication::primaryScreen();

    UiMessage::setHandler([](const UiMessage::Box &box) {
        ++boxCount;
        QString text = box.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("%s: %s\n", qPrintable(box.title), qPrintable(text));
        std::fflush(stdout);
        return QMessageBox::Ok;
    });
    UiFileDialog::setHandler([](const UiFileDialog::Request &) { return answer; });
    UiDevPageUsb::setConfigFolders(folder.path(), folder.path());

    Merovast *window = mainWindow();
    check(window, "no main window");
    chooseEnglish(*window);
    openDravin1200(*window);
    check(DevCan::instance().isOpen(), "the device did not open");
    const QList<UiMdiChildCanGen *> channels = channelWindows(*window);
    check(channels.size() == 2, "not two channel windows");

    answer = folder.filePath(QStringLiteral("other.") + suffix);
    action(channels[1], "rtSaveAct")->trigger();
    CanRealTimeSaveThread *other = channels[1]->realTimeSaveThread();
    check(UlGlobalSet::instance().channel[1].realTimeSave, "channel 1 does not record");
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, &feed);
    feeder.start(10);

    answer = fifo;
    if (realTime) {
        action(channels[0], "rtSaveAct")->trigger();
        check(UlGlobalSet::instance().channel[0].realTimeSave, "channel 0 does not record");
        check(waitFor([] { return boxCount > 0; }), "no box");
        check(waitFor([&] { return !channels[0]->realTimeSaveThread()->isRunning(); }),
              "the failed recording's thread does not end");
        check(!UlGlobalSet::instance().channel[0].realTimeSave, "channel 0 still queues for the pipe");
    } else {
        // The display ring full: the save writes far more than a pipe holds.
        for (int i = 0; i < UlBuffer::DefaultMaxCount / 20; ++i)
            feedChannel0();
        check(UlBuffer::instance(0).count() >= UlBuffer::DefaultMaxCount / 2, "the ring did not fill");
        // Runs the save's modal box until the save has ended.
        action(channels[0], "saveAct")->trigger();
    }
    check(boxCount == 1, "not one box for the broken pipe");

    // Channel 1 still receives and records.
    const qint64 before = received(1);
    const qint64 rows = other->rowsWritten();
    check(waitFor([&] { return received(1) >= before + 100; }), "channel 1 no longer receives");
    check(waitFor([&] { return other->rowsWritten() >= rows + 100; }), "channel 1's recording stopped");

    // Channel 0 saves into a regular file again.
    answer = folder.filePath(QStringLiteral("again.") + suffix);
    if (realTime) {
        action(channels[0], "rtSaveAct")->trigger();
        const qint64 from = fed;
        check(waitFor([from] { return fed >= from + 100; }), "no frames for channel 0");
        action(channels[0], "stopRtSaveAct")->trigger();
        check(channels[0]->realTimeSaveThread()->wait(kWaitMs), "channel 0's new recording does not end");
    } else {
        action(channels[0], "saveAct")->trigger();
        check(boxCount == 2, "no box for the second save");
    }
    action(channels[1], "stopRtSaveAct")->trigger();
    check(other->wait(kWaitMs), "channel 1's recording does not end");
    feeder.stop();
    // At least 100 records of at least 24 bytes.
    check(QFileInfo(answer).size() > 2400, "the new file is (nearly) empty");
    check(QFileInfo(folder.filePath(QStringLiteral("other.") + suffix)).size() > 1000,
          "channel 1's file is (nearly) empty");
    // The program ends as the user ends it.
    check(window->close(), "the main window refused to close");
}

// Runs when the application is made: drive() once its event loop runs.
void queueDrive()
{
    QTimer::singleShot(0, &drive);
}

} // namespace

int main(int argc, char **argv)
{
    qAddPreRoutine(queueDrive);
    return UiProgram::run(argc, argv);
}
