// The Task page of channel 0 on the simulated device (1 Mbit/s) with the
// largest task list it takes, 100,000 rows: Load of the file (into the
// empty table, then again over the loaded one), then Send
// under each strategy (Order, Cycle, Timing send), each stopped after a
// second of sending. For each: the time from the click until the table is
// filled or the sending has begun, the GUI thread's longest pause from
// the click on (a 1 ms timer's longest gap), and the time Stop takes.
// Then the other senders' Stops and pacing, heard on channel 1: Stop of
// the Base page in a pause of a minute, of Timing send in tasks of a
// minute, of the File page in an endless replay and in a pause of a
// minute; the gaps between the Base page's bursts (100 ms due), and how
// far a Common File's frames (50 ms apart) and an ASC file's frames (10 ms
// apart) fall behind their schedule.
// Exits with 1 when a pause reaches 250 ms, a Stop 100 ms, a gap comes
// early or more than 5 ms late, or something did not happen.
//
//   QT_QPA_PLATFORM=offscreen bench_taskpage [--rows N]

#include "controlcan.h"
#include "devcan.h"
#include "guipause.h"
#include "taskthread.h"
#include "uimessage.h"
#include "uitabsend.h"
#include "uitabsendbasepage.h"
#include "uitabsendfilepage.h"
#include "uitabsendtaskpage.h"
#include "ulascformat.h"
#include "ulglobalset.h"
#include "ullistlimits.h"
#include "ulsendfilethread.h"
#include "vcisim.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t Type = VCI_KELMO_USB2;
constexpr int Channel = 0;
constexpr int Listener = 1;  // hears what channel 0 sends, with the bus's stamps
constexpr qint64 PauseBoundMs = 250;
constexpr qint64 StopBoundMs = 100;
constexpr double LateBoundMs = 5.0;

bool openChannel()
{
    VCISIM_ResetAll();
    DevCan &device = DevCan::instance();
    if (device.openDevice(Type, 0, 0) != 1)
        return false;
    VCI_INIT_CONFIG config{};
    config.MaskCode = 0xFFFFFFFF;
    config.BTR0 = 0x00;
    config.BTR1 = 0x14;  // 1 Mbit/s
    for (int channel : {Channel, Listener}) {
        if (device.initCAN(channel, &config) != 1 || device.StartCAN(channel) != 1)
            return false;
    }
    return true;
}

// Rows of every kind of field: both formats, counting IDs and data, the
// three burst sizes; one frame each, 100 ms apart.
bool writeList(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int i = 0; i < rows; ++i) {
        const bool extended = i % 2;
        text += "1,task " + QByteArray::number(i) + ",0,"
                + QByteArray::number(extended ? 0x1000000 + i : i % 0x800, 16) + ',' + (extended ? "1" : "0")
                + ",0,01 02 03 04 05 06 07 08," + QByteArray::number(i % 3 + 1) + ",1," + QByteArray::number(i % 9)
                + ",1,100\n";
    }
    return file.write(text) == text.size();
}

void runFor(qint64 ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Frames heard on the listening channel while the event loop turns, until
// count came or timeoutMs passed.
std::vector<VCI_CAN_OBJ> hear(int count, qint64 timeoutMs = 30000)
{
    std::vector<VCI_CAN_OBJ> frames;
    VCI_CAN_OBJ buffer[256];
    QElapsedTimer clock;
    clock.start();
    while (int(frames.size()) < count && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const uint32_t n = VCI_Receive(Type, 0, Listener, buffer, 256, 1);
        frames.insert(frames.end(), buffer, buffer + n);
    }
    return frames;
}

// What earlier senders left on the bus has gone by, unheard.
void forget()
{
    runFor(100);
    VCI_ClearBuffer(Type, 0, Listener);
}

// Bus stamp of frames[to] less that of frames[from], ms.
double gapMs(const std::vector<VCI_CAN_OBJ> &frames, size_t from, size_t to)
{
    return (double(frames[to].DeviceTime) - double(frames[from].DeviceTime)) / 10.0;
}

struct Range {
    double least = 1e9;
    double most = -1e9;
    void note(double v)
    {
        least = std::min(least, v);
        most = std::max(most, v);
    }
};

// How far frame i of a replay falls behind i x gapMs after the first, on
// the bus; false when frames are missing, early or later than the bound.
bool behindItsTimes(const char *what, const std::vector<VCI_CAN_OBJ> &frames, size_t count, double dueGapMs)
{
    Range behind;
    for (size_t i = 1; i < frames.size(); ++i)
        behind.note(gapMs(frames, 0, i) - dueGapMs * double(i));
    std::printf("%s: %zu frames, %.1f to %.1f ms behind the schedule on the bus\n", what, frames.size(),
                behind.least, behind.most);
    return frames.size() == count && behind.least >= -1.0 && behind.most <= LateBoundMs;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

template <typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QLatin1String(name));
}

void click(QWidget *page, const char *button)
{
    child<QPushButton>(page, button)->click();
}

// ms the click on Stop takes.
qint64 timedStop(QWidget *page)
{
    QElapsedTimer clock;
    clock.start();
    click(page, "StopButton");
    return clock.elapsed();
}

void waitIdle(const UiTabSend &tabs)
{
    QElapsedTimer clock;
    clock.start();
    while (tabs.activeSender() != UiTabSend::NoSender && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The other senders: their Stops and how they keep their times.
bool stopsAndPacing(UiTabSend &tabs, const QTemporaryDir &dir)
{
    bool ok = true;
    QWidget *base = tabs.basePage();
    QWidget *file = tabs.filePage();
    QWidget *task = tabs.taskPage();
    const auto report = [&ok](const char *what, qint64 ms) {
        std::printf("%s: Stop %lld ms\n", what, (long long)ms);
        ok = ok && ms < StopBoundMs;
    };

    // Base page: 10 frames in bursts of 3, 100 ms after each burst.
    tabs.setCurrentIndex(UiTabSend::BasePage);
    child<QSpinBox>(base, "m_ctrlFrames")->setValue(3);
    child<QSpinBox>(base, "m_ctrlSendTimes")->setValue(10);
    child<QSpinBox>(base, "m_ctrlInterval")->setValue(100);
    forget();
    click(base, "SendButton");
    std::vector<VCI_CAN_OBJ> bus = hear(10);
    waitIdle(tabs);
    Range bursts;
    for (size_t b = 1; b < 4 && bus.size() == 10; ++b)
        bursts.note(gapMs(bus, 3 * b - 1, 3 * b));
    std::printf("Base page, bursts 100 ms apart: gaps %.1f-%.1f ms on the bus\n", bursts.least, bursts.most);
    ok = ok && bus.size() == 10 && bursts.least >= 99.0 && bursts.most <= 100.0 + LateBoundMs;

    // Base page: Stop in a pause of a minute.
    child<QSpinBox>(base, "m_ctrlInterval")->setValue(60000);
    forget();
    click(base, "SendButton");
    ok = ok && hear(3).size() == 3;
    runFor(50);
    report("Base page in a pause of a minute", timedStop(base));

    // Task page: Timing send of three tasks of a minute.
    tabs.setCurrentIndex(UiTabSend::TaskPage);
    auto *taskPage = qobject_cast<UiTabSendTaskPage *>(task);
    taskPage->table()->setRowCount(0);
    for (uint id : {0x401u, 0x402u, 0x403u}) {
        TaskRow row;
        row.id = QString::number(id, 16);
        row.interval = QStringLiteral("60000");
        taskPage->appendRow(row);
    }
    child<QComboBox>(task, "m_pComboBoxSendType")->setCurrentIndex(2);
    click(task, "SendButton");
    runFor(200);
    ok = ok && tabs.activeSender() == UiTabSend::TimingTaskSender;
    report("Timing send, three tasks of a minute", timedStop(task));

    // File page: a Common File of 20 frames, 50 ms before each.
    tabs.setCurrentIndex(UiTabSend::FilePage);
    const QString common = dir.filePath(QStringLiteral("common.bin"));
    if (!writeFile(common, QByteArray(160, '\x55')))
        return false;
    child<QComboBox>(file, "m_ctrlType")->setCurrentIndex(UlSendFileThread::BinaryFile);
    child<QLineEdit>(file, "m_ctrlFilename")->setText(common);
    child<QComboBox>(file, "m_ctrlSendMode_2")->setCurrentIndex(UiTabSendFilePage::Once);
    child<QSpinBox>(file, "m_ctrlInterval")->setValue(50);
    forget();
    click(file, "SendButton");
    bus = hear(20);
    waitIdle(tabs);
    ok = behindItsTimes("File page, Common File at 50 ms", bus, 20, 50.0) && ok;

    // File page: an ASC file of 20 frames 10 ms apart.
    const QString asc = dir.filePath(QStringLiteral("gaps.asc"));
    QByteArray text = UlAscFormat::header(QDateTime::currentDateTime()).toUtf8();
    for (int i = 0; i < 20; ++i)
        text += QByteArray::number(0.010 * i, 'f', 6) + " 1 123 Rx d 1 01\n";
    text += UlAscFormat::footer().toUtf8();
    if (!writeFile(asc, text))
        return false;
    child<QComboBox>(file, "m_ctrlType")->setCurrentIndex(UlSendFileThread::AscFile);
    child<QLineEdit>(file, "m_ctrlFilename")->setText(asc);
    forget();
    click(file, "SendButton");
    bus = hear(20);
    waitIdle(tabs);
    ok = behindItsTimes("File page, ASC file 10 ms apart", bus, 20, 10.0) && ok;

    // File page: Stop in an endless replay, and in a pause of a minute.
    child<QComboBox>(file, "m_ctrlType")->setCurrentIndex(UlSendFileThread::BinaryFile);
    child<QLineEdit>(file, "m_ctrlFilename")->setText(common);
    child<QComboBox>(file, "m_ctrlSendMode_2")->setCurrentIndex(UiTabSendFilePage::Circulation);
    child<QSpinBox>(file, "m_ctrlInterval")->setValue(5);
    forget();
    click(file, "SendButton");
    ok = ok && hear(50).size() == 50;
    report("File page, endless replay at 5 ms", timedStop(file));
    child<QSpinBox>(file, "m_ctrlInterval")->setValue(60000);
    click(file, "SendButton");
    runFor(200);
    report("File page in a pause of a minute", timedStop(file));
    runFor(50);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int rows = UlListLimits::MaxEntries;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--rows"))
            rows = std::atoi(argv[++i]);
    }
    int boxes = 0;
    UiMessage::setHandler([&boxes](const UiMessage::Box &) {
        ++boxes;
        return QMessageBox::Ok;
    });
    if (!openChannel()) {
        std::fprintf(stderr, "cannot open the simulated channel\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tasks.txt"));
    if (!writeList(path, rows)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    UiTabSend tabs(nullptr, Channel);
    tabs.resize(1200, 400);
    tabs.show();
    tabs.setSendEnabled(true);
    tabs.setCurrentIndex(UiTabSend::TaskPage);
    auto *page = qobject_cast<UiTabSendTaskPage *>(tabs.taskPage());
    runFor(100);
    bool ok = true;

    for (const char *into : {"an empty table", "the loaded table"}) {
        GuiPause pause;
        QElapsedTimer clock;
        clock.start();
        const bool loaded = page->loadFile(path) && page->table()->rowCount() == rows;
        const qint64 loadMs = clock.elapsed();
        runFor(50);  // the gap that ends with the load counts too
        const qint64 longest = pause.longestMs();
        std::printf("Load of %d rows into %s: %s in %lld ms, longest GUI pause %lld ms\n", rows, into,
                    loaded ? "loaded" : "FAILED", (long long)loadMs, (long long)longest);
        ok = ok && loaded && longest < PauseBoundMs && boxes == 0;
    }

    const char *const strategies[] = {"Order send", "Cycle send", "Timing send"};
    for (int strategy = 0; strategy < 3; ++strategy) {
        page->findChild<QComboBox *>(QStringLiteral("m_pComboBoxSendType"))->setCurrentIndex(strategy);
        runFor(50);
        const int64_t sentBefore = UlGlobalSet::instance().channel[Channel].counters.sent;
        GuiPause pause;
        QElapsedTimer clock;
        clock.start();
        page->findChild<QPushButton *>(QStringLiteral("SendButton"))->click();
        while (tabs.activeSender() == UiTabSend::NoSender && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 startMs = clock.elapsed();
        runFor(1000);
        const qint64 longest = pause.longestMs();
        const bool sending = tabs.activeSender() != UiTabSend::NoSender;
        const int64_t sent = UlGlobalSet::instance().channel[Channel].counters.sent - sentBefore;
        clock.restart();
        page->findChild<QPushButton *>(QStringLiteral("StopButton"))->click();
        const qint64 stopMs = clock.elapsed();
        runFor(50);
        std::printf("%s of %d rows: sending after %lld ms, longest GUI pause %lld ms, %lld frames in the first "
                    "second, Stop %lld ms\n",
                    strategies[strategy], rows, (long long)startMs, (long long)longest, (long long)sent,
                    (long long)stopMs);
        ok = ok && sending && sent > 0 && longest < PauseBoundMs && stopMs < PauseBoundMs && boxes == 0;
    }
    ok = stopsAndPacing(tabs, dir) && ok && boxes == 0;
    DevCan::instance().closeDevice();
    return ok ? 0 : 1;
}
