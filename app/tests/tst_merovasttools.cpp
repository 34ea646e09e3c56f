// The main window's tool and help commands: the dialogs they open, the
// bus-status and DBC replay windows one at a time, the bus-status title in
// the language in force, the buffer setting reaching the channel windows'
// lists, and watch mode.
#include "apphelpers.h"
#include "canwritethread.h"
#include "dbcwidget.h"
#include "devcan.h"
#include "guitest.h"
#include "merovast.h"
#include "modaldialog.h"
#include "testwait.h"
#include "uibuffersetting.h"
#include "uibusstatus.h"
#include "uicanobjlistmodel.h"
#include "uicanobjlistwidget.h"
#include "uidevpageusb.h"
#include "uimdichildcangen.h"
#include "uimessage.h"
#include "uiopendevice.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "vcisim.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects every top-level DBCWidget. The replay window opens without a parent, so it is found
// here and not among the main window's children, and the tests count these to show that only one
// exists at a time.
QList<DBCWidget *> dbcWindows()
{
    QList<DBCWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dbc = qobject_cast<DBCWidget *>(widget))
            windows << dbc;
    }
    return windows;
}

// Collects every top-level UiBusStatus the same way; cleanup closes each one, since none is a
// child of the main window a test builds.
QList<UiBusStatus *> busStatusWindows()
{
    QList<UiBusStatus *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *status = qobject_cast<UiBusStatus *>(widget))
            windows << status;
    }
    return windows;
}

// Delivers every pending deferred delete at once, so a window whose closing queued its deletion is
// destroyed before the test counts top-level windows again.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the buffer dialog from the main window with these values.
void setBuffer(Merovast &window, int size, int cycle)
{
    // The handler is set up before the trigger because the dialog opens modal from within the
    // trigger call. It writes the size and the cycle in milliseconds into the two spin boxes and
    // presses Ok, and pressing Ok is what hands the values on.
    onNextModal<UiBufferSetting>([=](UiBufferSetting *d) {
        d->findChild<QSpinBox *>(QStringLiteral("spinBoxBufferSize"))->setValue(size);
        d->findChild<QSpinBox *>(QStringLiteral("spinBoxRefreshCycle"))->setValue(cycle);
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window.findChild<QAction *>(QStringLiteral("bufferAct"))->trigger();
}

} // namespace

// Each test gets a fresh program state from init. Cleanup closes the bus-status windows and the
// device, both of which can outlive the main window a test builds on its stack.
class tst_MerovastTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dialogs_data();
    void dialogs();
    void deviceInformation();
    void dbcReplayOnceAtATime();
    void watchTwice();
    void busStatusTitle_data();
    void busStatusTitle();
    void busStatusTitleAfterSwitches_data();
    void busStatusTitleAfterSwitches();
    void busStatusOnceAtATime();
    void bufferRestartsListTimers();
    void watchClearsChannelWindows();

private:
    // A two-channel board through the open-device dialog: two channel windows.
    void openChannels(Merovast &window);

    // The folder is handed to resetProgram before every test. It lives as long as the test object,
    // so every test starts from the same folder.
    QTemporaryDir programFolder;
    // Looks an action up by its object name and gives nullptr when no action has that name.
    static QAction *action(const Merovast &window, const QString &name)
    {
        return window.findChild<QAction *>(name);
    }
    // Opens the device of the given type and index, and the device layer must answer 1. A failing
    // QCOMPARE returns from this helper only, not from the calling test.
    static void openDevice(uint32_t type, uint32_t index)
    {
        QCOMPARE(DevCan::instance().openDevice(type, index, 0), 1u);
    }
};

void tst_MerovastTools::openChannels(Merovast &window)
{
    // As in openDevice, a failing check here returns from this helper only.
    openDravin1200(window);
    QVERIFY(DevCan::instance().isOpen());
    QCOMPARE(channelWindows(window).size(), 2);
}

// Puts every channel buffer back to the default size and refresh cycle, switches watch off and
// empties the buffers, so settings left by one test do not reach the next.
void tst_MerovastTools::init()
{
    resetProgram(programFolder);
    for (int ch = 0; ch < UlBuffer::Channels; ++ch) {
        UlBuffer::instance(ch).setMaxCount(UlBuffer::DefaultMaxCount);
        UlBuffer::instance(ch).setRefreshCycle(UlBuffer::DefaultRefreshCycle);
    }
    UlGlobalSet::instance().watch = false;
    for (int ch = 0; ch < UlBuffer::Channels; ++ch)
        UlBuffer::instance(ch).reset();
    // Every message box is answered Ok without being shown, so no test blocks waiting for a click.
    UiMessage::setHandler([](const UiMessage::Box &) { return QMessageBox::Ok; });
}

void tst_MerovastTools::cleanup()
{
    // Bus-status windows are top-level, so destroying the main window leaves them open. They are
    // closed and their deletion flushed so the next test starts with none and with
    // UiBusStatus::isShowing cleared.
    for (UiBusStatus *window : busStatusWindows())
        window->close();
    processDeferredDeletes();
    UiMessage::setHandler({});
    UiDevPageUsb::setConfigFolders(QString(), QString());
    // Closing the device lets the next test's openDevice start from a closed device.
    DevCan::instance().closeDevice();
}

void tst_MerovastTools::dialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("About") << "aboutAct" << "UiAboutDlg";
    QTest::newRow("Device Information") << "deviceInfoAct" << "UiDeviceInfoDlg";
    // Two commands, bufferAct and bufferSettingAct, lead to the same dialog class.
    QTest::newRow("Buffer") << "bufferAct" << "UiBufferSetting";
    QTest::newRow("Buffer Setting") << "bufferSettingAct" << "UiBufferSetting";
    // Hidden in the menu, yet the dialog behind it works.
    QTest::newRow("Update Firmware") << "updateFirmwareAct" << "UiFirmwareProgressDlg";
}

// Each command runs its dialog modal over the main window; the firmware
// dialog leaves no transmit thread behind.
void tst_MerovastTools::dialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    openDevice(VCI_KELMO_USB2, 0);
    Merovast window;
    // The firmware command is not visible, yet trigger() still runs it, and the last data row
    // relies on that.
    QVERIFY(!action(window, QStringLiteral("updateFirmwareAct"))->isVisible());
    QString shown;
    // Whichever dialog opens modal first is caught here. Its class name is kept for the
    // comparison, its parent and modality are checked, and closing it lets trigger() return.
    onNextModal<QDialog>([&](QDialog *d) {
        shown = QString::fromLatin1(d->metaObject()->className());
        QCOMPARE(d->parentWidget(), &window);
        QVERIFY(d->isModal());
        d->close();
    });
    action(window, command)->trigger();
    QCOMPARE(shown, dialog);
    // After the command returns, no dialog and no CanWriteThread is left as a child of the main
    // window.
    QVERIFY(window.findChildren<QDialog *>().isEmpty());
    QVERIFY(window.findChildren<CanWriteThread *>().isEmpty());
}

void tst_MerovastTools::deviceInformation()
{
    openDevice(VCI_KELMO_USB2, 2);
    Merovast window;
    QString text;
    onNextModal<QDialog>([&](QDialog *d) {
        // Reads the label filled by the device-information dialog, then accepts the dialog so
        // trigger() returns.
        text = d->findChild<QLabel *>(QStringLiteral("m_pLabelDevInfo"))->text();
        d->accept();
    });
    action(window, QStringLiteral("deviceInfoAct"))->trigger();
    // The window runs in Chinese.
    QVERIFY2(text.contains(QStringLiteral("序列号：SIM-T4-I2")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("CAN 通道数：2")), qPrintable(text));
}

void tst_MerovastTools::dbcReplayOnceAtATime()
{
    // The window is held by unique_ptr so it can be destroyed in the middle of the test and the
    // replay window's fate checked afterwards.
    auto window = std::make_unique<Merovast>();
    QAction *replay = action(*window, QStringLiteral("dbcReplayAct"));
    replay->trigger();
    // The first trigger opens one visible, parentless DBC window in replay mode on channel 0. A
    // second trigger while it is open must not add another.
    QCOMPARE(dbcWindows().size(), 1);
    DBCWidget *first = dbcWindows().first();
    QCOMPARE(first->replayMode(), int(DBCWidget::ReplayMode));
    QCOMPARE(first->channel(), 0);
    QVERIFY(first->isVisible());
    QVERIFY(!first->parentWidget());
    replay->trigger();
    QCOMPARE(dbcWindows().size(), 1);

    // Closing the window and flushing its deferred delete frees the command, so the next trigger
    // opens a new window.
    first->close();
    processDeferredDeletes();
    QVERIFY(dbcWindows().isEmpty());
    replay->trigger();
    QCOMPARE(dbcWindows().size(), 1);
    // The replay window holds the main window's flag: it goes with it.
    window.reset();
    QVERIFY(dbcWindows().isEmpty());
}

// Watch on keeps the watch lists; watch off empties all four.
void tst_MerovastTools::watchTwice()
{
    // Stores one watch frame per channel, with ID 0x300 plus the channel number, before the main
    // window exists. countW counts these watch frames.
    for (int ch = 0; ch < UlBuffer::Channels; ++ch) {
        UlCanObj frame;
        frame.obj.ID = 0x300 + uint32_t(ch);
        UlBuffer::instance(ch).addWatchFrame(frame);
    }
    Merovast window;
    QAction *watch = action(window, QStringLiteral("watchAct"));
    // The first trigger turns watch on and checks the action. The second turns watch off, unchecks
    // the action and brings each countW back to 0.
    watch->trigger();
    QVERIFY(UlGlobalSet::instance().isWatch());
    QVERIFY(watch->isChecked());
    for (int ch = 0; ch < UlBuffer::Channels; ++ch)
        QCOMPARE(UlBuffer::instance(ch).countW(), 1);
    watch->trigger();
    QVERIFY(!UlGlobalSet::instance().isWatch());
    QVERIFY(!watch->isChecked());
    for (int ch = 0; ch < UlBuffer::Channels; ++ch)
        QCOMPARE(UlBuffer::instance(ch).countW(), 0);
}

void tst_MerovastTools::busStatusTitle_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<uint>("index");
    // When english is false the window stays in the language it starts in, Chinese, so the last
    // row expects a Chinese title.
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::newRow("KELMO") << uint(VCI_KELMO_USB2) << 0u << true << "BusStatus - KELMO Device 0";
    QTest::newRow("DRAVIN") << uint(VCI_DRAVIN_PCI4) << 3u << true << "BusStatus - DRAVIN Device 3";
    QTest::newRow("DRAVEX") << uint(VCI_DRAVEX_PCIE1) << 7u << true << "BusStatus - DRAVEX Device 7";
    QTest::newRow("in Chinese") << uint(VCI_KELMO_USB1) << 2u << false << "总线状态 - KELMO 设备 2";
}

void tst_MerovastTools::busStatusTitle()
{
    QFETCH(uint, type);
    QFETCH(uint, index);
    QFETCH(bool, english);
    QFETCH(QString, title);
    openDevice(type, index);
    Merovast window;
    if (english)
        chooseEnglish(window);
    action(window, QStringLiteral("busStatusAct"))->trigger();
    const QList<UiBusStatus *> windows = busStatusWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows[0]->windowTitle(), title);
    // The bus-status window shows as many channels as vciChannelCount gives for the opened device
    // type.
    QCOMPARE(windows[0]->channelCount(), int(vciChannelCount(type)));
}

void tst_MerovastTools::busStatusTitleAfterSwitches_data()
{
    QTest::addColumn<QStringList>("languages"); // in force when it opens, then chosen in this order
    QTest::addColumn<QStringList>("titles");
    const QString english = QStringLiteral("BusStatus - KELMO Device 0");
    const QString chinese = QStringLiteral("总线状态 - KELMO 设备 0");
    // The first language is in force when the window opens. Each later one is chosen while the
    // window stays open, so the three titles go English, Chinese, English or the reverse.
    QTest::newRow("opened in English") << QStringList{"en", "zh", "en"} << QStringList{english, chinese, english};
    QTest::newRow("opened in Chinese") << QStringList{"zh", "en", "zh"} << QStringList{chinese, english, chinese};
}

// An open bus-status window's whole title, device part included, is in
// the language in force after every switch.
void tst_MerovastTools::busStatusTitleAfterSwitches()
{
    QFETCH(QStringList, languages);
    QFETCH(QStringList, titles);
    openDevice(VCI_KELMO_USB2, 0);
    Merovast window;
    QStringList shown;
    // The bus-status window is opened on the first pass only, after the first language is chosen.
    // On later passes the same single window is read again after each switch.
    for (const QString &language : languages) {
        if (language == QLatin1String("en"))
            chooseEnglish(window);
        else
            chooseChinese(window);
        // Lets any events posted by the language switch be delivered before the title is read.
        QCoreApplication::processEvents();
        if (shown.isEmpty())
            action(window, QStringLiteral("busStatusAct"))->trigger();
        const QList<UiBusStatus *> windows = busStatusWindows();
        QCOMPARE(windows.size(), 1);
        shown << windows[0]->windowTitle();
    }
    QCOMPARE(shown, titles);
}

// One bus-status window at a time, top-level and modeless; closing it
// allows a new one.
void tst_MerovastTools::busStatusOnceAtATime()
{
    openDevice(VCI_DRAVIN_PCI4, 0);
    Merovast window;
    QAction *busStatus = action(window, QStringLiteral("busStatusAct"));
    // Two triggers in a row still leave one window.
    busStatus->trigger();
    busStatus->trigger();
    QList<UiBusStatus *> windows = busStatusWindows();
    QCOMPARE(windows.size(), 1);
    // UiBusStatus::isShowing stays set while the window is open and is cleared once it is closed
    // and deleted. The third trigger then opens a new window.
    QVERIFY(UiBusStatus::isShowing);
    QVERIFY(windows[0]->isVisible());
    QVERIFY(!windows[0]->isModal());
    QVERIFY(!windows[0]->parentWidget());
    windows[0]->close();
    processDeferredDeletes();
    QVERIFY(busStatusWindows().isEmpty());
    QVERIFY(!UiBusStatus::isShowing);
    busStatus->trigger();
    QCOMPARE(busStatusWindows().size(), 1);
}

// Ok in the buffer dialog restarts every channel window's list timer with
// the new cycle: at 100 s a new frame stays off the list; at 20 ms it shows.
void tst_MerovastTools::bufferRestartsListTimers()
{
    Merovast window;
    openChannels(window);
    // Sets a 100000 ms refresh cycle with the default buffer size, so no list timer fires within
    // the wait below.
    setBuffer(window, UlBuffer::DefaultMaxCount, 100000);
    VCI_CAN_OBJ frame{};
    frame.ID = 0x123;
    frame.DataLen = 1;
    // Adds one frame per channel, and addFrame must report the single frame as stored.
    for (int ch = 0; ch < 2; ++ch)
        QCOMPARE(UlBuffer::instance(ch).addFrame(&frame, 1, false), 1);
    QTest::qWait(400); // four ticks of the lists' first cycle
    // No tick has fired under the 100000 ms cycle, so each list still has no rows although its
    // buffer holds a frame.
    for (UiMdiChildCanGen *child : channelWindows(window))
        QCOMPARE(child->frameList()->listModel()->rowCount(), 0);

    // At 20 ms the restarted timers pick up the frame, so each list reaches one row within
    // kWaitMs.
    setBuffer(window, UlBuffer::DefaultMaxCount, 20);
    for (UiMdiChildCanGen *child : channelWindows(window))
        QTRY_COMPARE_WITH_TIMEOUT(child->frameList()->listModel()->rowCount(), 1, kWaitMs);
    action(window, QStringLiteral("closeAct"))->trigger();
}

// Every press clears every channel window, which empties its list.
void tst_MerovastTools::watchClearsChannelWindows()
{
    Merovast window;
    openChannels(window);
    // Creates one spy per channel window, in the order channelWindows gives. clears[ch] is read
    // against buffer channel ch.
    QList<QSharedPointer<QSignalSpy>> clears;
    for (UiMdiChildCanGen *child : channelWindows(window))
        clears << QSharedPointer<QSignalSpy>::create(child, &UiMdiChildCanGen::clearSignal);
    VCI_CAN_OBJ frame{};
    frame.ID = 0x55;
    // There are two presses: the first turns watch on and the second turns it off. Before each
    // press one frame is added per channel, so a count of 0 afterwards shows the press emptied the
    // buffer whichever way watch went.
    for (int press = 1; press <= 2; ++press) {
        for (int ch = 0; ch < 2; ++ch)
            QCOMPARE(UlBuffer::instance(ch).addFrame(&frame, 1, false), 1);
        action(window, QStringLiteral("watchAct"))->trigger();
        QCOMPARE(UlGlobalSet::instance().isWatch(), press == 1);
        for (int ch = 0; ch < 2; ++ch) {
            // Each press gives one clearSignal per channel window, so after press n each spy holds
            // n.
            QCOMPARE(clears[ch]->count(), press);
            QCOMPARE(UlBuffer::instance(ch).count(), 0);
        }
    }
    action(window, QStringLiteral("closeAct"))->trigger();
}

MEROVAST_GUI_TEST_MAIN(tst_MerovastTools)
#include "tst_merovasttools.moc"
