// The whole program against the simulated device library: opening a
// two-channel device gives two tabbed channel windows that follow the bus,
// their lists in the scroll mode the tool bar shows, the status bar follows
// the active one, and closing the device or the program is refused while a
// window or a sending channel needs it, and otherwise stops every thread of
// every channel before the device closes, recordings on a slow medium
// written to their end (or cancelled) under one box.
#include "apphelpers.h"
#include "canreadthread.h"
#include "canrealtimesavethread.h"
#include "devcan.h"
#include "guitest.h"
#include "merovast.h"
#include "modaldialog.h"
#include "recordreadback.h"
#include "taskthread.h"
#include "testwait.h"
#include "uibusstatus.h"
#include "uicanobjlistmodel.h"
#include "uicanobjlistwidget.h"
#include "uidevpageusb.h"
#include "uifiledialog.h"
#include "uifinishrecordingdlg.h"
#include "uimdichildcangen.h"
#include "uimdichildtools.h"
#include "uimessage.h"
#include "uiopendevice.h"
#include "uiprogram.h"
#include "uitabsend.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "ulnamemapping.h"
#include "vcisim.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <atomic>

namespace {

// The helpers in the anonymous namespace reach into a main window only through object names, and
// they feed frames in one of two ways. inject() goes through the simulated library, so each
// channel's receive thread takes the frames up as it would from the bus. addFrames() writes
// straight into a channel's buffer, which skips that thread. Each slot builds its own main window,
// opens the two-channel device through the shared helpers, and then checks widgets, the
// per-channel global settings and the buffers. init() and cleanup() bracket every slot: message
// boxes are captured into boxes, file dialogs are answered with answer, and the device is closed
// afterwards, so no slot sees another's state.
QAction *action(const Merovast &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// Returns a status-bar label's text, so counters are compared as the user reads them, as strings.
QString label(const Merovast &window, const char *name)
{
    return window.findChild<QLabel *>(QLatin1String(name))->text();
}

// Each frame carries its index as its one data byte, so the frames injected by one call differ
// from each other.
void inject(uint32_t channel, uint32_t id, int n)
{
    const DevCan &device = DevCan::instance();
    for (int i = 0; i < n; ++i) {
        VCI_CAN_OBJ f{};
        f.ID = id;
        f.DataLen = 1;
        f.Data[0] = uint8_t(i);
        // The simulated library returns how many frames the device accepted. Here it must be 1
        // each time, because a stopped channel accepts none, as startStopClear shows by expecting
        // 0.
        QCOMPARE(VCISIM_InjectFrames(device.getDevType(), device.getDevIndex(), channel, &f, 1), 1u);
    }
}

// Frames straight into the channel's buffer, as its receive thread puts them.
void addFrames(int channel, int n)
{
    // Every frame is identical: these checks depend only on how many rows the list gets, not on
    // what they hold.
    VCI_CAN_OBJ f{};
    f.ID = 0x321;
    f.DataLen = 1;
    for (int i = 0; i < n; ++i)
        QCOMPARE(UlBuffer::instance(channel).addFrame(&f, 1, false), 1);
}

// The list shows its newest frame (its last row), not its first.
bool showsNewest(const UiCanObjListWidget *list)
{
    // The model's last row is the newest frame; with 510 rows that is row 509.
    const QModelIndex newest = list->model()->index(list->model()->rowCount() - 1, 0);
    // Both conditions must hold. rowAt(0) > 0 means the view is scrolled away from the first row,
    // and the newest row's centre must lie inside the viewport. A list left at the top shows row 0
    // and fails the first test.
    return list->rowAt(0) > 0 && list->viewport()->rect().contains(list->visualRect(newest).center());
}

} // namespace

// Each slot owns its main window locally, so leaving a slot destroys the window and every channel
// window it opened.
class tst_MerovastChannels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tabsFollowTheBus();
    void startStopClear();
    void displayMenusAfterReopening();
    void newWindowsScrollAsTheToolBarShows_data();
    void newWindowsScrollAsTheToolBarShows();
    void closeRefusals_data();
    void closeRefusals();
    void closingStopsEveryThread_data();
    void closingStopsEveryThread();
    void closingWaitsForRecordings_data();
    void closingWaitsForRecordings();
    void nameMapGoesWithTheWindow();

private:
    void openDevice(Merovast &window);

    // This folder outlives the slots, and resetProgram restores the program's files in it before
    // each slot.
    QTemporaryDir programFolder;
    // Every message box the program asked for during the current slot, in order. The refusal and
    // recording checks count these and read their title, text and parent.
    QList<UiMessage::Box> boxes;
    // The path the file dialog handler hands back. Tests set it before starting a recording so the
    // recording is written there.
    QString answer;
};

// Writes into a pipe whose reader is gone, or past the file size limit,
// fail as they do in the program.
void tst_MerovastChannels::initTestCase()
{
    UiProgram::prepareProcess();
}

void tst_MerovastChannels::init()
{
    // resetProgram restores the program's files in the folder. The loop below resets the
    // process-wide per-channel settings, which outlive any single window.
    resetProgram(programFolder);
    for (int ch = 0; ch < UlGlobalSet::Channels; ++ch) {
        // A channel left sending would make every device or program close refuse, so each slot
        // starts with sending off.
        UlGlobalSet::instance().channel[ch].sending = false;
        UlGlobalSet::instance().channel[ch].counters = UlRunCounters();
        // Slots expect channel windows to open in this time display; displayMenusAfterReopening
        // finds channel 1 still with clockTimeAct checked under it.
        UlGlobalSet::instance().channel[ch].timeDisplay = 2;
    }
    boxes.clear();
    // No real box is shown. Each one is recorded and answered Ok at once, so nothing modal blocks
    // the slot.
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
    // The handler returns answer without opening a dialog. Any file request therefore lands on the
    // path the slot chose.
    UiFileDialog::setHandler([this](const UiFileDialog::Request &) { return answer; });
}

void tst_MerovastChannels::cleanup()
{
    // Sending is cleared before the device is closed, so a slot that left a channel sending cannot
    // hold the device open into the next slot.
    for (int ch = 0; ch < UlGlobalSet::Channels; ++ch)
        UlGlobalSet::instance().channel[ch].sending = false;
    // The handlers capture this object. They are removed so that nothing calls them once the slot
    // is over.
    UiMessage::setHandler({});
    UiFileDialog::setHandler({});
    UiDevPageUsb::setConfigFolders(QString(), QString());
    // The device is closed here whether or not the slot closed it, so every openDevice() starts
    // from a closed device.
    DevCan::instance().closeDevice();
}

// DRAVIN-1200 board 1, two channels, through the open-device dialog; the
// program speaks English.
void tst_MerovastChannels::openDevice(Merovast &window)
{
    // The checks compare English texts, so the language is chosen before the device opens its
    // windows.
    chooseEnglish(window);
    openDravin1200(window);
    QVERIFY(DevCan::instance().isOpen());
}

void tst_MerovastChannels::tabsFollowTheBus()
{
    Merovast window;
    window.show();
    openDevice(window);
    auto *area = window.findChild<QMdiArea *>();
    const QList<UiMdiChildCanGen *> windows = channelWindows(window);
    // One channel window is created per channel, in channel order.
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->channel(), 0);
    QCOMPARE(windows[1]->channel(), 1);
    QCOMPARE(area->viewMode(), QMdiArea::TabbedView);
    // After opening, the first channel's window is the active tab.
    QCOMPARE(area->activeSubWindow()->widget(), windows[0]);
    QVERIFY(windows[1]->windowTitle().endsWith(QLatin1String(" Device:1 Channel 1")));

    // The channels get different counts, 3 frames on channel 1 and 2 on channel 0. The status
    // bar's value then tells which channel it follows: 2 while channel 0 is active, 3 after
    // switching.
    inject(1, 0x111, 3);
    inject(0, 0x100, 2);
    UiCanObjListModel *list1 = windows[1]->frameList()->listModel();
    QTRY_COMPARE_WITH_TIMEOUT(list1->rowCount(), 3, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(windows[0]->frameList()->listModel()->rowCount(), 2, kWaitMs);
    // Row 0 of channel 1's list is the first frame injected there, 0x111. The ID text is trimmed,
    // so any padding in the column does not affect the comparison.
    QCOMPARE(list1->data(list1->index(0, UiCanObjListModel::IdColumn)).toString().trimmed(),
             QStringLiteral("0x00000111"));

    // The status bar shows the active channel's counters.
    QTRY_COMPARE_WITH_TIMEOUT(label(window, "recvFramesValue"), QStringLiteral("2"), kWaitMs);
    area->setActiveSubWindow(area->subWindowList().at(1));
    QTRY_COMPARE_WITH_TIMEOUT(label(window, "recvFramesValue"), QStringLiteral("3"), kWaitMs);
    // Its Clear zeroes that channel's counters only.
    window.findChild<QToolButton *>(QStringLiteral("statusBarBtnClear"))->click();
    QCOMPARE(UlGlobalSet::instance().channel[1].counters.received.load(), int64_t(0));
    QCOMPARE(UlGlobalSet::instance().channel[0].counters.received.load(), int64_t(2));
    // Receiving goes on after the clear: one new frame shows as 1, not as 3 + 1 = 4.
    inject(1, 0x112, 1);
    QTRY_COMPARE_WITH_TIMEOUT(label(window, "recvFramesValue"), QStringLiteral("1"), kWaitMs);
}

void tst_MerovastChannels::startStopClear()
{
    Merovast window;
    window.show();
    openDevice(window);
    UiMdiChildCanGen *channel1 = channelWindows(window).at(1);
    UiCanObjListModel *list = channel1->frameList()->listModel();

    // Stopping channel 1 makes the device refuse its frames. The library is called directly
    // because inject() insists that each frame is accepted.
    channel1->toolBar()->stopAction()->trigger();
    const DevCan &device = DevCan::instance();
    VCI_CAN_OBJ f{};
    f.ID = 0x5;
    QCOMPARE(VCISIM_InjectFrames(device.getDevType(), device.getDevIndex(), 1, &f, 1), 0u);

    // After Start the same channel accepts frames again, and all four reach its list.
    channel1->toolBar()->startAction()->trigger();
    inject(1, 0x6, 4);
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 4, kWaitMs);

    // Clear empties both the list model and the channel's buffer. Receiving is not stopped, so the
    // next frame appears as row 0.
    channel1->findChild<QAction *>(QStringLiteral("clearAct"))->trigger();
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(UlBuffer::instance(1).count(), 0);
    inject(1, 0x7, 1);
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, kWaitMs);
}

// The list keeps a channel's time display across closing and opening the
// device; so does the new window's menu.
void tst_MerovastChannels::displayMenusAfterReopening()
{
    Merovast window;
    window.show();
    openDevice(window);
    // hexTimeAct puts the value 3 into the channel's global time display. That setting lives
    // outside the window, so it survives the close below.
    channelWindows(window).at(0)->findChild<QAction *>(QStringLiteral("hexTimeAct"))->trigger();
    action(window, "closeAct")->trigger();
    // The windows are waited for rather than checked once, because they disappear only after the
    // close has been processed.
    QTRY_VERIFY_WITH_TIMEOUT(channelWindows(window).isEmpty(), kWaitMs);
    // The language is already English from openDevice, so the device is reopened directly.
    openDravin1200(window);
    const QList<UiMdiChildCanGen *> windows = channelWindows(window);
    QCOMPARE(windows.size(), 2);
    QCOMPARE(UlGlobalSet::instance().channel[0].timeDisplay.load(), 3);
    const auto marked = [](const UiMdiChildCanGen *channel, const char *name) {
        return channel->findChild<QAction *>(QLatin1String(name))->isChecked();
    };
    QVERIFY(marked(windows[0], "hexTimeAct"));
    // Time-display actions are exclusive, so clockTimeAct is unchecked on channel 0 and stays
    // checked on channel 1, whose setting was not touched.
    QVERIFY(!marked(windows[0], "clockTimeAct"));
    QVERIFY(marked(windows[1], "clockTimeAct"));
}

void tst_MerovastChannels::newWindowsScrollAsTheToolBarShows_data()
{
    QTest::addColumn<QStringList>("steps");  // tool-bar actions, "open" and "close"
    QTest::addColumn<bool>("follows");
    // The last step is always "open", so the device is open when the checks run. follows is
    // whether autoScrollAct is checked at that point.
    QTest::newRow("ManualScroll, then open") << QStringList{"manualScrollAct", "open"} << false;
    QTest::newRow("ManualScroll while open, closed and opened again")
        << QStringList{"open", "manualScrollAct", "close", "open"} << false;
    QTest::newRow("AutoScroll again before opening") << QStringList{"manualScrollAct", "autoScrollAct", "open"} << true;
    QTest::newRow("AutoScroll again, closed and opened again")
        << QStringList{"open", "manualScrollAct", "close", "autoScrollAct", "open"} << true;
}

// Each new channel window's list follows the newest frame exactly when the
// tool bar shows AutoScroll, and AutoScroll pressed afterwards brings every
// list to the newest frame at once. The lists are refreshed here, between
// the frames and the checks, as their timers would.
void tst_MerovastChannels::newWindowsScrollAsTheToolBarShows()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, follows);
    Merovast window;
    window.show();
    chooseEnglish(window);
    // Steps run in the order given. Tool-bar actions, whose names come straight from the data, are
    // triggered on the main window.
    for (const QString &step : steps) {
        if (step == QLatin1String("open"))
            openDravin1200(window);
        else if (step == QLatin1String("close"))
            action(window, "closeAct")->trigger();
        else
            action(window, qPrintable(step))->trigger();
    }
    QVERIFY(DevCan::instance().isOpen());
    QCOMPARE(action(window, "autoScrollAct")->isChecked(), follows);
    auto *area = window.findChild<QMdiArea *>();
    const QList<UiMdiChildCanGen *> windows = channelWindows(window);
    QCOMPARE(windows.size(), 2);
    for (UiMdiChildCanGen *child : windows) {
        // Each channel window sits inside a QMdiSubWindow and is made the active tab first. The
        // event pass lets activation and layout settle before the list is scrolled.
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(child->parentWidget()));
        QCoreApplication::processEvents();
        UiCanObjListWidget *list = child->frameList();
        // The sequence is 500 frames, a refresh, a scroll to the top, then 10 more and a refresh,
        // giving 500 + 10 = 510 rows. A following list jumps to row 509, and a manual one stays on
        // row 0.
        addFrames(child->channel(), 500);  // far more than the list shows
        list->updateList();
        list->scrollToTop();
        addFrames(child->channel(), 10);
        list->updateList();
        QCOMPARE(list->model()->rowCount(), 510);
        QCOMPARE(list->followsNewest(), follows);
        QCOMPARE(showsNewest(list), follows);
        if (!follows)
            QCOMPARE(list->rowAt(0), 0);
    }

    // Checking AutoScroll after the frames are already in must scroll every channel's list to its
    // newest row, without new frames or a refresh.
    action(window, "autoScrollAct")->trigger();
    for (UiMdiChildCanGen *child : windows) {
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(child->parentWidget()));
        QVERIFY(child->frameList()->followsNewest());
        QVERIFY(showsNewest(child->frameList()));
    }
}

void tst_MerovastChannels::closeRefusals_data()
{
    // The entries in open are created in the order given. The expected text is the single box the
    // close must show, which tells which open item the close checks first.
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<bool>("program");  // else the device
    QTest::addColumn<QString>("text");
    QTest::newRow("device: bus status") << QStringList{"bus status"} << false
                                        << "Please close the bus state dialog box first";
    QTest::newRow("device: DBC window") << QStringList{"dbc"} << false << "Please close the DBC dialog box first";
    QTest::newRow("device: charging window") << QStringList{"charging"} << false
                                             << "Please close the charging pile dialog box first";
    QTest::newRow("device: sending") << QStringList{"sending"} << false << "Please stop sending data first";
    // The device close does not ask about the replay window: with both open, the bus state box is
    // the one refused.
    QTest::newRow("device: replay window is not asked")
        << QStringList{"replay", "bus status"} << false << "Please close the bus state dialog box first";
    // The program close asks about the replay window before the bus state box.
    QTest::newRow("program: replay window first")
        << QStringList{"bus status", "replay"} << true << "Please close the DBC replay dialog box first";
    QTest::newRow("program: windows before sending")
        << QStringList{"sending", "charging"} << true << "Please close the charging pile dialog box first";
    QTest::newRow("program: sending") << QStringList{"sending"} << true << "Please stop sending data first";
}

void tst_MerovastChannels::closeRefusals()
{
    QFETCH(QStringList, open);
    QFETCH(bool, program);
    QFETCH(QString, text);
    Merovast window;
    window.show();
    openDevice(window);
    UiMdiChildCanGen *channel1 = channelWindows(window).at(1);
    // Only creating a bus-status window is enough to make the close refuse. It is held here so it
    // is destroyed when the slot ends.
    std::unique_ptr<UiBusStatus> busStatus;
    for (const QString &what : open) {
        if (what == QLatin1String("bus status"))
            busStatus = std::make_unique<UiBusStatus>(2, QString(), 0);
        else if (what == QLatin1String("dbc"))
            channel1->onShowDBC();
        else if (what == QLatin1String("charging"))
            channel1->onShowGBT27930();
        else if (what == QLatin1String("sending"))
            channel1->sendTab()->UpdateUI(true);
        else if (what == QLatin1String("replay"))
            action(window, "dbcReplayAct")->trigger();
    }

    // A refused program close makes close() return false and leaves the window shown.
    if (program)
        QVERIFY(!window.close());
    else
        action(window, "closeAct")->trigger();
    // Each case must show exactly one box. The checks below prove nothing was torn down first: the
    // device is open, both windows exist and channel 1 is still receiving.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Hint"));
    QCOMPARE(boxes.first().text, text);
    QCOMPARE(boxes.first().parent, &window);
    QVERIFY(DevCan::instance().isOpen());
    QCOMPARE(channelWindows(window).size(), 2);
    QVERIFY(channel1->receiveThread()->isRunning());
    QVERIFY(window.isVisible());
}

void tst_MerovastChannels::closingStopsEveryThread_data()
{
    QTest::addColumn<bool>("program");
    QTest::newRow("close device") << false;
    QTest::newRow("close program") << true;
}

void tst_MerovastChannels::closingStopsEveryThread()
{
    QFETCH(bool, program);
    // dir is declared before window, so it is destroyed after the window. The recording thread has
    // therefore ended before its folder is removed.
    QTemporaryDir dir;
    Merovast window;
    window.show();
    openDevice(window);
    const QList<UiMdiChildCanGen *> windows = channelWindows(window);
    // The file dialog answer must be set before the recording starts, because starting asks for
    // the file.
    answer = dir.filePath(QStringLiteral("live.csv"));
    windows[1]->onStartRtSave();
    inject(1, 0x42, 3);

    // Each thread records whether the device was still open when it ended.
    auto endedWithDeviceOpen = std::make_shared<std::atomic<int>>(0);
    auto ended = std::make_shared<std::atomic<int>>(0);
    QList<QThread *> threads;
    for (UiMdiChildCanGen *child : windows)
        threads << child->receiveThread() << child->realTimeSaveThread() << child->sendTab()->sendTaskThread();
    int running = 0;
    for (QThread *thread : threads) {
        if (!thread->isRunning())
            continue;
        ++running;
        connect(thread, &QThread::finished, thread, [ended, endedWithDeviceOpen] {
            ++*ended;
            if (DevCan::instance().isOpen())
                ++*endedWithDeviceOpen;
        }, Qt::DirectConnection);
    }
    QCOMPARE(running, 3);  // two receive threads and the recording
    // Closing starts only after all 3 frames are in the file, so the file's contents are known.
    QTRY_COMPARE_WITH_TIMEOUT(windows[1]->realTimeSaveThread()->rowsWritten(), qint64(3), kWaitMs);

    if (program)
        QVERIFY(window.close());
    else
        action(window, "closeAct")->trigger();
    // Only if endedWithDeviceOpen equals running did every thread stop before the device closed.
    QVERIFY(boxes.isEmpty());
    QCOMPARE(ended->load(), running);
    QCOMPARE(endedWithDeviceOpen->load(), running);
    QVERIFY(!DevCan::instance().isOpen());
    QVERIFY(channelWindows(window).isEmpty());
    QVERIFY(!UlGlobalSet::instance().channel[1].realTimeSave);
    QFile file(answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is expected to have 4 lines: 1 line before the rows, then one row for each of the 3
    // frames.
    QCOMPARE(file.readAll().count('\n'), 1 + 3);
    // After a device close the window goes on, with Open enabled and Close disabled.
    if (!program) {
        QVERIFY(action(window, "openAct")->isEnabled());
        QVERIFY(!action(window, "closeAct")->isEnabled());
        // And the device opens again.
        openDevice(window);
        QCOMPARE(channelWindows(window).size(), 2);
    }
}

void tst_MerovastChannels::closingWaitsForRecordings_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("close program, written") << true << false;
    QTest::newRow("close program, cancelled") << true << true;
    QTest::newRow("close device, written") << false << false;
}

// Both channels record into slow media (pipes drained at about 40 kB/s)
// with thousands of frames queued, 12 s of writing, when the program or
// the device closes: one modal box waits for both recordings and names
// both files, while the program's event loop runs. Every frame reaches its
// file, or Cancel leaves the rest out of both and one box says how many of
// each. No thread is left.
void tst_MerovastChannels::closingWaitsForRecordings()
{
    QFETCH(bool, program);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    Merovast window;
    window.show();
    openDevice(window);
    const QList<UiMdiChildCanGen *> windows = channelWindows(window);
    QCOMPARE(windows.size(), 2);
    // 20000 queued frames per channel, against a pipe drained slowly, keep the writers busy long
    // after the close starts.
    constexpr int kQueued = 20000;
    std::unique_ptr<PipeReader> pipes[2];
    QString paths[2];
    // QPointer is used because the writers may be deleted by the close. Either a null pointer or a
    // stopped thread counts as finished.
    QList<QPointer<QThread>> writers;
    for (int ch = 0; ch < 2; ++ch) {
        paths[ch] = dir.filePath(QStringLiteral("slow%1.can").arg(ch));
        pipes[ch] = std::make_unique<PipeReader>(paths[ch]);
        QVERIFY(pipes[ch]->isOpen());
        // Each channel's recording gets its own pipe path through the file dialog answer, set just
        // before starting.
        answer = paths[ch];
        windows[ch]->onStartRtSave();
        writers << windows[ch]->realTimeSaveThread();
        // The counting frames go straight into the channel's buffer. The pipe is slowed only after
        // the first row is written, so both writers are running.
        addCountingFrames(UlBuffer::instance(ch), 0, kQueued);
        QTRY_VERIFY_WITH_TIMEOUT(windows[ch]->realTimeSaveThread()->rowsWritten() > 0, kWaitMs);
        pipes[ch]->setPace(PipeReader::Slow);
    }

    // The close runs its own event loop while the modal box is up, so this 10 ms timer fires
    // inside it. sawBox makes it handle only the first box it finds.
    bool sawBox = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<UiFinishRecordingDlg *>(QApplication::activeModalWidget());
        if (!box || sawBox)
            return;
        sawBox = true;
        // Holding the pipes while the box is read keeps the remaining count from reaching 0
        // between the text check and the check that remaining() is above 0.
        for (const auto &pipe : pipes)
            pipe->setPace(PipeReader::Held);
        const QString text = box->findChild<QLabel *>(QStringLiteral("remainingLabel"))->text();
        for (const QString &path : paths)
            QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY(box->remaining() > 0);
        if (cancel)
            box->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        // The pipes are opened to full speed so the writers can drain. The slot then waits until
        // the box closes, whether from finishing or from Cancel.
        for (const auto &pipe : pipes)
            pipe->setPace(PipeReader::Full);
        QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), kWaitMs);
    });
    poll.start(10);
    if (program)
        QVERIFY(window.close());
    else
        action(window, "closeAct")->trigger();
    // The close returns only after the box has gone, so the timer is stopped here.
    poll.stop();
    QVERIFY2(sawBox, "closing showed no box");
    QVERIFY(!DevCan::instance().isOpen());
    QVERIFY(channelWindows(window).isEmpty());
    for (const QPointer<QThread> &writer : writers)
        QVERIFY(writer.isNull() || !writer->isRunning());

    QStringList leftOut;
    for (int ch = 0; ch < 2; ++ch) {
        QString error;
        // The rest of each pipe is read to its end. An empty error means the content parsed as a
        // file, and countsRunOn checks the counts written for channel ch against 0.
        const QVector<quint32> written = countsOfCanFile(pipes[ch]->readToEnd(kWaitMs), &error);
        QCOMPARE(error, QString());
        QVERIFY(countsRunOn(written, 0));
        if (cancel) {
            QVERIFY(written.size() < kQueued);
            // Each line holds a native path and the number missing. For example, 15000 frames
            // written means 20000 - 15000 = 5000 left out.
            leftOut << QStringLiteral("%1: %2 left out by Cancel")
                               .arg(QDir::toNativeSeparators(paths[ch]))
                               .arg(kQueued - written.size());
        } else {
            QCOMPARE(written.size(), kQueued);
        }
        // After a completed write or a Cancel alike, the channel's real-time queue is empty.
        QCOMPARE(UlBuffer::instance(ch).countRt(), 0);
    }
    if (cancel) {
        // After a Cancel there is a single warning, listing both files in channel order, one per
        // line.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
        QCOMPARE(boxes.first().text,
                 QStringLiteral("These files lack frames that saving in real time dropped when it could not keep up "
                                "with the bus, or that Cancel left out:\n")
                         + leftOut.join(QLatin1Char('\n')));
    } else {
        QVERIFY(boxes.isEmpty());
    }
}

void tst_MerovastChannels::nameMapGoesWithTheWindow()
{
    {
        // The window lives only in this inner scope, so it is destroyed before the check below.
        Merovast window;
        UlNameMapping::getSingleton()->add(0x123, QStringLiteral("Engine"));
    }
    // The mapping is a singleton, yet it holds nothing once the window that took the name has
    // gone.
    QCOMPARE(UlNameMapping::getSingleton()->size(), 0);
}

MEROVAST_GUI_TEST_MAIN(tst_MerovastChannels)
#include "tst_merovastchannels.moc"
