// The channel window against the simulated device: title, Start and Stop
// with the channel's threads, Clear, the display menus, saving the buffer
// and saving in real time (with the refusals that keep files intact, and a
// recording on a slow medium that ends without holding the window), the
// DBC and charging windows, the close refusals, and the send pages' controls
// apart in a sub-window however small, in either language.
#include "apphelpers.h"
#include "canfile.h"
#include "canobj.h"
#include "canreadthread.h"
#include "canrealtimesavethread.h"
#include "chinesecatalogue.h"
#include "dbcwidget.h"
#include "devcan.h"
#include "filesizelimit.h"
#include "gbt27931widget.h"
#include "guitest.h"
#include "labelwidths.h"
#include "recordreadback.h"
#include "taskthread.h"
#include "testwait.h"
#include "uicanobjlistmodel.h"
#include "uicanobjlistwidget.h"
#include "uifiledialog.h"
#include "uifinishrecordingdlg.h"
#include "uifont.h"
#include "uimdiarea.h"
#include "uimdichildcangen.h"
#include "uimdichildtools.h"
#include "uimessage.h"
#include "testhelpers.h"
#include "uiprogram.h"
#include "uitabsend.h"
#include "uitabsendbasepage.h"
#include "uitabsendfilepage.h"
#include "unreadfifo.h"
#include "ulsendfilethread.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "vcisim.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Opens the board at index 0 and starts every channel it reports, all with one configuration. A
// failed QCOMPARE here returns only from this helper, but the test is still marked as failed.
void openDevice(uint32_t type)
{
    DevCan &device = DevCan::instance();
    QCOMPARE(device.openDevice(type, 0, 0), 1u);
    VCI_INIT_CONFIG config{};
    config.MaskCode = 0xFFFFFFFF;
    config.FilterMode = 1;
    config.BTR1 = 0x1C;
    for (uint32_t ch = 0; ch < device.getChannels(); ++ch) {
        QCOMPARE(device.initCAN(ch, &config), 1u);
        QCOMPARE(device.StartCAN(ch), 1u);
    }
}

// A standard data frame with two data bytes, AB 00. addToSendFillsTheBasePage expects exactly that
// data text.
VCI_CAN_OBJ frame(uint32_t id)
{
    VCI_CAN_OBJ f{};
    f.ID = id;
    f.DataLen = 2;
    f.Data[0] = 0xAB;
    return f;
}

// The number of frames the simulated board at index 0 has sent on the given channel. It reads 0 if
// the query fails.
uint64_t transmitted(uint32_t channel)
{
    VCISIM_STATS stats{};
    VCISIM_GetStats(VCI_DRAVIN_PCI2, 0, channel, &stats);
    return stats.transmitted;
}

// Looks an action up by object name; the result is null if the window has no action of that name.
QAction *action(const UiMdiChildCanGen &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// Layout requests posted by layout changes, handled.
void settleLayouts()
{
    // Each pass can post further layout requests from nested layouts, so several passes let the
    // chain finish.
    for (int level = 0; level < 8; ++level)
        QCoreApplication::processEvents();
}

// The face the program chooses at start for the life of the object.
class ProgramFace
{
public:
    // saved is a member with an initialiser, so it captures the application font before this body
    // picks the program's font. The destructor then puts it back.
    ProgramFace() { UiFont::chooseApplicationFont(*qApp); }
    ~ProgramFace() { QApplication::setFont(saved); }
    ProgramFace(const ProgramFace &) = delete;
    ProgramFace &operator=(const ProgramFace &) = delete;

private:
    const QFont saved = QApplication::font();
};

// The bottom-right corner of a sub-window dragged by the mouse so that the
// window would be size; it stops at the least size it accepts.
void dragCorner(QMdiSubWindow &window, const QSize &size)
{
    // Grabs 2 px inside the bottom-right edge. The target moves by the size difference: a 600 x
    // 400 window dragged to 0 x 0 goes from (598, 398) to (-2, -2), and the sub-window stops at
    // its least size.
    const QPoint corner(window.width() - 2, window.height() - 2);
    const QPoint to = corner + QPoint(size.width() - window.width(), size.height() - window.height());
    const auto send = [&](QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    send(QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);  // picks the resize
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // Releasing ends the resize. Settling afterwards lets the child layouts follow the new size
    // before anything is measured.
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settleLayouts();
}

// What a user reads or works: labels with a text, fields, choices,
// buttons, tables and progress bars.
bool isControl(const QWidget &widget)
{
    // A label counts only if it shows text; empty labels lay nothing out for the user to read.
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->text().isEmpty();
    return qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget)
           || qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractButton *>(&widget)
           || qobject_cast<const QAbstractItemView *>(&widget) || qobject_cast<const QProgressBar *>(&widget);
}

// The visible controls of root that are not part of another control (the
// field of a spin box, the header of a table).
QList<QWidget *> controlsOf(const QWidget &root)
{
    QList<QWidget *> controls;
    // Searches all descendants, not only direct children.
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisible() || !isControl(*widget))
            continue;
        bool part = false;
        // Walks up to root. If any ancestor below root is itself a control, the widget is part of
        // that control (the field of a spin box) and is left out.
        for (const QWidget *up = widget->parentWidget(); up && up != &root && !part; up = up->parentWidget())
            part = isControl(*up);
        if (!part)
            controls << widget;
    }
    return controls;
}

// The least size a layout gives the widget. A layout bounds the least size
// hint by the size hint, as does this: a combo box keeps the least size it
// first worked out when a language change renames its items, while its
// size hint follows the new ones.
QSize leastSize(const QWidget &widget)
{
    // Example: minimumSizeHint 120 x 30 and sizeHint 100 x 24 bound to 100 x 24. With no minimum
    // width set and a minimum height of 28, the least size is 100 x 28, then capped by the maximum
    // size. Negative (invalid) hint parts count as 0.
    QSize hint = widget.minimumSizeHint();
    if (widget.sizeHint().isValid())
        hint = hint.boundedTo(widget.sizeHint());
    const QSize least(widget.minimumWidth() > 0 ? widget.minimumWidth() : std::max(0, hint.width()),
                      widget.minimumHeight() > 0 ? widget.minimumHeight() : std::max(0, hint.height()));
    return least.boundedTo(widget.maximumSize());
}

QString nameOf(const QWidget &widget)
{
    const auto *label = qobject_cast<const QLabel *>(&widget);
    // Uses the object name, or the class name when none is set. Labels add their trimmed text in
    // quotes, so a fault line tells which label it is.
    const QString name = widget.objectName().isEmpty() ? QLatin1String(widget.metaObject()->className())
                                                        : widget.objectName();
    return label ? QStringLiteral("%1 \"%2\"").arg(name, label->text().trimmed()) : name;
}

// One line for each of widgets that is squeezed below its least size, lies
// outside what root shows or scrolls to, or lies on another of them.
QStringList faultsAmong(const QWidget &root, const QList<QWidget *> &widgets, const QString &where)
{
    QStringList faults;
    QVector<QRect> places;
    for (const QWidget *widget : widgets) {
        // Each widget's rectangle in root's coordinates; the overlap pass below uses the same
        // rectangles.
        const QRect place(widget->mapTo(&root, QPoint(0, 0)), widget->size());
        places << place;
        const QSize least = leastSize(*widget);
        if (widget->width() < least.width() || widget->height() < least.height())
            faults << QStringLiteral("%1: %2 is %3 x %4, needs %5 x %6")
                              .arg(where, nameOf(*widget))
                              .arg(widget->width())
                              .arg(widget->height())
                              .arg(least.width())
                              .arg(least.height());
        // Inside the root, or inside the body of the scroll area it is in.
        const QWidget *frame = &root;
        // The nearest scroll area between the widget and root wins. Its content widget becomes the
        // frame, so a control that lies beyond the visible part but can be scrolled to is not a
        // fault.
        for (const QWidget *up = widget->parentWidget(); up && up != &root; up = up->parentWidget()) {
            if (const auto *scroll = qobject_cast<const QScrollArea *>(up)) {
                frame = scroll->widget();
                break;
            }
        }
        // The whole rectangle must lie inside the frame; a control even partly outside counts as
        // out of reach.
        if (!QRect(frame->mapTo(&root, QPoint(0, 0)), frame->size()).contains(place))
            faults << QStringLiteral("%1: %2 out of reach").arg(where, nameOf(*widget));
    }
    // Each unordered pair is checked once (j > i). A widget and its own descendant overlap by
    // nature and are skipped.
    for (int i = 0; i < widgets.size(); ++i) {
        for (int j = i + 1; j < widgets.size(); ++j) {
            if (widgets[i]->isAncestorOf(widgets[j]) || widgets[j]->isAncestorOf(widgets[i]))
                continue;
            if (places[i].intersects(places[j]))
                faults << QStringLiteral("%1: %2 on %3").arg(where, nameOf(*widgets[i]), nameOf(*widgets[j]));
        }
    }
    return faults;
}

} // namespace

class tst_UiMdiChildCanGen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void title_data();
    void title();
    void stopAndStart();
    void channelStopEndsSending_data();
    void channelStopEndsSending();
    void addToSendFillsTheBasePage();
    void clearEmptiesListAndCounters();
    void displayMenus_data();
    void displayMenus();
    void menusShowTheChannelsModes_data();
    void menusShowTheChannelsModes();
    void saveBuffer_data();
    void saveBuffer();
    void saveInRealTime();
    void realTimeRefusalsKeepFiles_data();
    void realTimeRefusalsKeepFiles();
    void realTimeFailureWarns();
    void realTimeFileLimitWarnsAndReceives();
    void realTimeSwitchLosesNoFrame();
    void realTimeDropsAreReported();
    void realTimeDropsNameTheirRecording_data();
    void realTimeDropsNameTheirRecording();
    void pipeNobodyReadsFailsAtOnce_data();
    void pipeNobodyReadsFailsAtOnce();
    void pipeOpenedOnlyToRecord();
    void slowMediumEnding_data();
    void slowMediumEnding();
    void dbcAndChargingWindows();
    void closeRefusals_data();
    void closeRefusals();
    void closeStopsTheChannel();
    void goingAwayClosesItsWindows();
    void sendTabErrors_data();
    void sendTabErrors();
    void controlsApartInSubWindow_data();
    void controlsApartInSubWindow();

private:
    // Flattens the recorded boxes into title, text, title, text, so a single comparison checks
    // both the order and the wording.
    QStringList shownBoxes() const;

    // One temporary folder for every test. Tests that run once per data row add a round number to
    // their file names so each row gets fresh files.
    QTemporaryDir dir;
    QList<UiMessage::Box> boxes;
    QString answer;        // the file dialog's answer
    QString answerFilter;  // and the filter chosen in it
    // Every file dialog request made since init(), with its caption, filter and folder.
    QList<UiFileDialog::Request> requests;
};

// Writes into a pipe whose reader is gone, or past the file size limit,
// fail as they do in the program.
void tst_UiMdiChildCanGen::initTestCase()
{
    UiProgram::prepareProcess();
}

void tst_UiMdiChildCanGen::init()
{
    // Closed before the simulator reset, so every test reopens a fresh board whose counters start
    // at zero.
    DevCan::instance().closeDevice();
    VCISIM_ResetAll();
    UlGlobalSet &settings = UlGlobalSet::instance();
    // The channel settings and buffers are process-wide and outlive any window, so each is put
    // back to its starting state. "As at start" in menusShowTheChannelsModes checks these same
    // values, 2 and 1.
    for (int ch = 0; ch < UlGlobalSet::Channels; ++ch) {
        channelStatus &row = settings.channel[ch];
        row.sending = false;
        row.realTimeSave = false;
        row.sendMode = 0;
        row.timeDisplay = 2;
        row.dataDisplay = 1;
        UlBuffer::instance(ch).reset();
        UlBuffer::instance(ch).setHideSendFrame(false);
    }
    openDevice(VCI_DRAVIN_PCI2);
    boxes.clear();
    requests.clear();
    answer.clear();
    answerFilter.clear();
    // Records every box and answers Ok at once, so no box waits for a user.
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
    // Records the request. If the caller asks which filter was chosen, it writes answerFilter
    // there, then returns answer as the chosen path.
    UiFileDialog::setHandler([this](const UiFileDialog::Request &request) {
        requests << request;
        if (request.selectedFilter)
            *request.selectedFilter = answerFilter;
        return answer;
    });
}

void tst_UiMdiChildCanGen::cleanup()
{
    UiMessage::setHandler({});
    UiFileDialog::setHandler({});
    // A send still marked as running would otherwise carry its flag into the next test.
    for (int ch = 0; ch < UlGlobalSet::Channels; ++ch)
        UlGlobalSet::instance().channel[ch].sending = false;
    DevCan::instance().closeDevice();
}

QStringList tst_UiMdiChildCanGen::shownBoxes() const
{
    QStringList shown;
    for (const UiMessage::Box &box : boxes)
        shown << box.title << box.text;
    return shown;
}

void tst_UiMdiChildCanGen::title_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("name"); // empty: the board's hardware type
    QTest::newRow("board's own name") << uint(VCI_DRAVIN_PCI2) << 1 << QString();
    QTest::newRow("network device") << uint(VCI_VARNET_UDP) << 0 << "VARNET-UDP";
}

void tst_UiMdiChildCanGen::title()
{
    QFETCH(uint, type);
    QFETCH(int, channel);
    QFETCH(QString, name);
    DevCan &device = DevCan::instance();
    // Replaces the board that init() opened with the row's type.
    device.closeDevice();
    openDevice(type);
    if (name.isEmpty()) {
        VCI_BOARD_INFO info{};
        QCOMPARE(device.readBoardInfo(&info), 1u);
        name = QString::fromLatin1(info.HardwareType);
        QVERIFY(name.startsWith(QLatin1String("DRAVIN")));
    }
    UiMdiChildCanGen window(nullptr, channel);
    // The title is built from the board's name, the device index 0 and the channel.
    QCOMPARE(window.windowTitle(), QStringLiteral("%1 Device:0 Channel %2").arg(name).arg(channel));

    // Loading the Chinese catalogue and then processing events delivers the language change, so
    // the title is rebuilt in Chinese. The translator is removed before it goes out of scope.
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/translations/Merovast_zh.qm")));
    QCoreApplication::installTranslator(&chinese);
    QCoreApplication::processEvents();
    QCOMPARE(window.windowTitle(), QStringLiteral("%1 设备:0 通道 %2").arg(name).arg(channel));
    QCoreApplication::removeTranslator(&chinese);
}

void tst_UiMdiChildCanGen::stopAndStart()
{
    DevCan &device = DevCan::instance();
    // Channel 1 was never started: its receive thread runs all the same.
    QCOMPARE(device.ResetCAN(1), 1u);
    UiMdiChildCanGen window(nullptr, 1);
    QAction *start = window.toolBar()->startAction();
    QAction *stop = window.toolBar()->stopAction();
    // The receive thread runs even though the channel was reset, while Start is offered and Send
    // is not.
    QVERIFY(window.receiveThread()->isRunning());
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());
    QVERIFY(!window.sendTab()->isSendEnabled());

    start->trigger();
    QVERIFY(device.isStarted(1));
    QVERIFY(!start->isEnabled());
    QVERIFY(stop->isEnabled());
    QVERIFY(window.sendTab()->isSendEnabled());
    // The channel hears the bus.
    const VCI_CAN_OBJ f = frame(0x321);
    // A frame put on channel 1's side of the simulated bus has to reach the channel's buffer
    // through the running receive thread.
    QCOMPARE(VCISIM_InjectFrames(VCI_DRAVIN_PCI2, 0, 1, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(UlBuffer::instance(1).count(), 1, kWaitMs);

    stop->trigger();
    // Checked without waiting: Stop ends the receive and send-task threads before it returns.
    QVERIFY(!window.receiveThread()->isRunning());
    QVERIFY(!window.sendTab()->sendTaskThread()->isRunning());
    QVERIFY(device.isReset(1));
    QVERIFY(start->isEnabled());
    QVERIFY(!window.sendTab()->isSendEnabled());

    start->trigger();
    QVERIFY(window.receiveThread()->isRunning());
    QVERIFY(device.isStarted(1));
}

void tst_UiMdiChildCanGen::channelStopEndsSending_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("sendMode");
    QTest::addColumn<int>("tab");
    QTest::newRow("base page in a long pause") << "base" << 0 << int(UiTabSend::BasePage);
    QTest::newRow("task list") << "task" << 1 << int(UiTabSend::TaskPage);
    QTest::newRow("timing tasks, Task tab current") << "task" << 2 << int(UiTabSend::TaskPage);
    QTest::newRow("timing tasks, Base tab current") << "task" << 2 << int(UiTabSend::BasePage);
    QTest::newRow("file page, circulation") << "file" << 0 << int(UiTabSend::FilePage);
    // Only marks the send tab as sending; nothing transmits, so this row skips waiting for frames.
    QTest::newRow("shown sending only") << "shown" << 2 << int(UiTabSend::TaskPage);
}

// The channel's Stop stops whatever its send tabs send, timing tasks too,
// so that nothing transmits on a reset channel, and leaves them idle.
void tst_UiMdiChildCanGen::channelStopEndsSending()
{
    QFETCH(QString, sender);
    QFETCH(int, sendMode);
    QFETCH(int, tab);
    UiMdiChildCanGen window(nullptr, 0);
    UiTabSend *tabs = window.sendTab();
    // Set on the channel's settings before anything starts, so the sender starts in this mode.
    UlGlobalSet::instance().channel[0].sendMode = sendMode;
    tabs->setCurrentIndex(tab);
    if (sender == QLatin1String("base")) {
        // A stop that sat out the pause would take 30 s.
        tabs->basePage()->findChild<QSpinBox *>(QStringLiteral("m_ctrlInterval"))->setValue(30000);
        // Five sends with a 30 s pause means the sender is waiting in that pause when Stop comes.
        tabs->basePage()->findChild<QSpinBox *>(QStringLiteral("m_ctrlSendTimes"))->setValue(5);
        tabs->basePage()->findChild<QPushButton *>(QStringLiteral("SendButton"))->click();
    } else if (sender == QLatin1String("task")) {
        // A queue of one task started through the task page's own signal, as its Start button
        // would.
        taskQueue queue;
        queue.enqueue(TestFrames::task(TestFrames::frame(0x10, "a"), 1, 1, 5));
        Q_EMIT tabs->taskPage()->start(queue);
    } else if (sender == QLatin1String("file")) {
        UiTabSendFilePage *file = tabs->filePage();
        // Ten bytes to replay, picked through Browse: the file dialog handler answers with this
        // path. Circulation and a 2 ms interval keep the replay going until it is stopped.
        answer = dir.filePath(QStringLiteral("replay.bin"));
        writeFile(answer, "0123456789");
        file->findChild<QPushButton *>(QStringLiteral("BrowseButton"))->click();
        file->findChild<QComboBox *>(QStringLiteral("m_ctrlSendMode_2"))->setCurrentIndex(UiTabSendFilePage::Circulation);
        file->findChild<QSpinBox *>(QStringLiteral("m_ctrlInterval"))->setValue(2);
        file->sendButton()->click();
        QVERIFY(file->isRunning());
    } else {
        tabs->UpdateUI(true);
    }
    if (sender != QLatin1String("shown"))
        QTRY_VERIFY_WITH_TIMEOUT(transmitted(0) > 0, kWaitMs);
    QVERIFY(UlGlobalSet::instance().channel[0].sending);

    // Stop must return in under 5 s, far less than the 30 s pause of the base page row.
    QElapsedTimer timer;
    timer.start();
    window.toolBar()->stopAction()->trigger();
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QVERIFY(!UlGlobalSet::instance().channel[0].sending);
    QCOMPARE(tabs->activeSender(), UiTabSend::NoSender);
    QVERIFY(!tabs->sendTaskThread()->isRunning());
    QCOMPARE(tabs->sendTaskThread()->singleTaskCount(), 0);
    QVERIFY(!tabs->filePage()->isRunning());
    QVERIFY(!tabs->filePage()->replayThread()->isRunning());
    // The count must not move 50 ms after Stop, so no send tab transmits on the reset channel.
    const uint64_t sent = transmitted(0);
    QTest::qWait(50);
    QCOMPARE(transmitted(0), sent);
    // The pages wait for the channel: Send comes back with Start.
    QVERIFY(!tabs->basePage()->sendButton()->isEnabled());
    QVERIFY(!tabs->basePage()->stopButton()->isEnabled());
    window.toolBar()->startAction()->trigger();
    QVERIFY(tabs->basePage()->sendButton()->isEnabled());
    QVERIFY(!tabs->basePage()->stopButton()->isEnabled());
}

void tst_UiMdiChildCanGen::addToSendFillsTheBasePage()
{
    UiMdiChildCanGen window(nullptr, 0);
    // Stopping the channel means only the frames added here reach the buffer and list.
    window.onStop();  // nothing else fills the buffer
    UlBuffer &buffer = UlBuffer::instance(0);
    for (uint32_t id = 1; id <= 3; ++id) {
        VCI_CAN_OBJ f = frame(id);
        // The second frame is extended with id 0x1ABCDE. Row 1 selects it, because rows follow the
        // order of adding.
        f.ExternFlag = id == 2;
        f.ID = id == 2 ? 0x1ABCDE : id;
        buffer.addFrame(&f, 1, false);
    }
    window.frameList()->updateList();
    // Starts on another page, so the switch to the base page shows that Add to Send made it.
    window.sendTab()->setCurrentIndex(UiTabSend::ErrorInfoPage);
    window.frameList()->selectRow(1);
    window.frameList()->addToSendAction()->trigger();
    UiTabSendBasePage *base = window.sendTab()->basePage();
    QCOMPARE(window.sendTab()->currentIndex(), int(UiTabSend::BasePage));
    QCOMPARE(base->findChild<QComboBox *>(QStringLiteral("m_ctrlFormat"))->currentIndex(), 1);
    QCOMPARE(base->findChild<QComboBox *>(QStringLiteral("m_ctrlType"))->currentIndex(), 0);
    // The id is shown in lowercase hex without a prefix; the data shows both bytes of the two-byte
    // frame.
    QCOMPARE(base->findChild<QLineEdit *>(QStringLiteral("m_ctrlId"))->text(), QStringLiteral("1abcde"));
    QCOMPARE(base->findChild<QLineEdit *>(QStringLiteral("m_ctrlData"))->text(), QStringLiteral("AB 00"));
}

void tst_UiMdiChildCanGen::clearEmptiesListAndCounters()
{
    UiMdiChildCanGen window(nullptr, 0);
    window.onStop();  // nothing else fills the buffer
    UlGlobalSet::instance().watch = true;
    UlBuffer &buffer = UlBuffer::instance(0);
    for (uint32_t id = 1; id <= 50; ++id) {
        const VCI_CAN_OBJ f = frame(id);
        buffer.addFrame(&f, 1, false);
    }
    UlGlobalSet::instance().watch = false;
    window.frameList()->updateList();
    QCOMPARE(window.frameList()->listModel()->rowCount(), 50);
    UlRunCounters &counters = UlGlobalSet::instance().channel[0].counters;
    // Counters set to non-zero values so the clear has something to reset: afterwards the time is
    // -1.0 and both counts are 0.
    counters.usedTime = 3.0;
    counters.received = 50;
    counters.sent = 2;
    // Counts emissions of the window's clear signal; exactly one is expected.
    QSignalSpy cleared(&window, &UiMdiChildCanGen::clearSignal);

    action(window, "clearAct")->trigger();
    QCOMPARE(buffer.count(), 0);
    QCOMPARE(buffer.countW(), 0);
    QCOMPARE(window.frameList()->listModel()->rowCount(), 0);
    QCOMPARE(counters.usedTime.load(), -1.0);
    QCOMPARE(counters.received.load(), int64_t(0));
    QCOMPARE(counters.sent.load(), int64_t(0));
    QCOMPARE(cleared.size(), 1);
}

void tst_UiMdiChildCanGen::displayMenus_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("timeDisplay");
    QTest::addColumn<int>("dataDisplay");
    QTest::addColumn<int>("redraws");
    // The redraws column is 1 for the four data formats and 0 for the three time choices, which
    // emit no redraw signal.
    QTest::newRow("DEC") << "decAct" << 0 << 0 << 1;
    QTest::newRow("HEX") << "hexAct" << 0 << 1 << 1;
    QTest::newRow("ASC") << "ascAct" << 0 << 2 << 1;
    QTest::newRow("BIN") << "binAct" << 0 << 3 << 1;
    QTest::newRow("Normal Time") << "normalTimeAct" << 0 << 1 << 0;
    QTest::newRow("HEX Time") << "hexTimeAct" << 3 << 1 << 0;
    QTest::newRow("Clock Time") << "clockTimeAct" << 2 << 1 << 0;
}

void tst_UiMdiChildCanGen::displayMenus()
{
    QFETCH(QString, entry);
    QFETCH(int, timeDisplay);
    QFETCH(int, dataDisplay);
    QFETCH(int, redraws);
    UiMdiChildCanGen window(nullptr, 1);
    // Start from a comparative time so that Clock Time changes something.
    action(window, "normalTimeAct")->trigger();
    QSignalSpy redrawn(&window, &UiMdiChildCanGen::digitalTypeChangedSignal);
    action(window, qPrintable(entry))->trigger();
    const channelStatus &row = UlGlobalSet::instance().channel[1];
    QCOMPARE(row.timeDisplay.load(), timeDisplay);
    QCOMPARE(row.dataDisplay.load(), dataDisplay);
    QCOMPARE(redrawn.size(), redraws);
    // Exactly one of the three time actions is checked after any choice.
    int marked = 0;
    for (const char *name : {"clockTimeAct", "hexTimeAct", "normalTimeAct"})
        marked += action(window, name)->isChecked();
    QCOMPARE(marked, 1);
}

void tst_UiMdiChildCanGen::menusShowTheChannelsModes_data()
{
    QTest::addColumn<int>("timeDisplay");
    QTest::addColumn<int>("dataDisplay");
    QTest::addColumn<bool>("sentHidden");
    QTest::addColumn<QStringList>("marked");
    // The expected names follow the order of the checking loop below: time, then data format, then
    // sent-frame visibility.
    QTest::newRow("as at start") << 2 << 1 << false << QStringList{"clockTimeAct", "hexAct", "showSendFrameAct"};
    QTest::newRow("HEX time, DEC, sent hidden")
        << 3 << 0 << true << QStringList{"hexTimeAct", "decAct", "hideSendFrameAct"};
    QTest::newRow("normal time, BIN") << 0 << 3 << false << QStringList{"normalTimeAct", "binAct", "showSendFrameAct"};
    QTest::newRow("clock time, ASC") << 2 << 2 << true << QStringList{"clockTimeAct", "ascAct", "hideSendFrameAct"};
}

// A channel's display choices outlive its window (the device closed and
// opened again): a new window's menus mark what the list really shows.
void tst_UiMdiChildCanGen::menusShowTheChannelsModes()
{
    QFETCH(int, timeDisplay);
    QFETCH(int, dataDisplay);
    QFETCH(bool, sentHidden);
    QFETCH(QStringList, marked);
    // Set before the window exists, so the window has to take its menu marks from the channel's
    // settings.
    channelStatus &row = UlGlobalSet::instance().channel[1];
    row.timeDisplay = timeDisplay;
    row.dataDisplay = dataDisplay;
    UlBuffer::instance(1).setHideSendFrame(sentHidden);
    UiMdiChildCanGen window(nullptr, 1);
    QStringList checked;
    for (const char *name : {"clockTimeAct", "hexTimeAct", "normalTimeAct", "decAct", "hexAct", "ascAct", "binAct",
                             "hideSendFrameAct", "showSendFrameAct"}) {
        if (action(window, name)->isChecked())
            checked << QLatin1String(name);
    }
    QCOMPARE(checked, marked);
}

void tst_UiMdiChildCanGen::saveBuffer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");  // the file saved, or empty
    QTest::addColumn<QStringList>("box");
    // Columns: the name typed, the filter chosen, the file that should appear, and the box
    // wording. Without a suffix the filter's suffix is added in lowercase; %1 in a box text is
    // filled with the path later.
    QTest::newRow("csv") << "frames.csv" << "CAN File(*.can)" << "frames.csv"
                         << QStringList{"Hint", "Save successfully"};
    QTest::newRow("no suffix: the filter's") << "frames" << "ASC File(*.ASC)" << "frames.asc"
                                             << QStringList{"Hint", "Save successfully"};
    QTest::newRow("unknown suffix") << "notes.txt" << "CSV File(*.CSV)" << ""
                                    << QStringList{"Warning", "Cannot write file %1,\nUnknown file type: save as "
                                                              ".can, .csv or .asc."};
    QTest::newRow("cannot open") << "missing/frames.can" << "CAN File(*.can)" << "" << QStringList{"Warning"};
}

void tst_UiMdiChildCanGen::saveBuffer()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QStringList, box);
    UiMdiChildCanGen window(nullptr, 0);
    // Only the twenty frames added below are saved.
    window.onStop();
    for (uint32_t id = 1; id <= 20; ++id) {
        const VCI_CAN_OBJ f = frame(id);
        UlBuffer::instance(0).addFrame(&f, 1, false);
    }
    const QString path = dir.filePath(name);
    QFile::remove(path);
    // For the rows that must fail, a file with "keep" is made where that is possible, so the test
    // can prove it was left untouched.
    if (written.isEmpty()) {
        QFile existing(path);
        if (existing.open(QIODevice::WriteOnly))
            existing.write("keep");
    }
    answer = path;
    answerFilter = filter;
    action(window, "saveAct")->trigger();

    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().caption, QStringLiteral("Save"));
    QCOMPARE(requests.first().filter, QStringLiteral("CAN File(*.can);;CSV File(*.CSV);;ASC File(*.ASC)"));
    // Save passes no starting folder, unlike saving in real time, which passes "test".
    QVERIFY(requests.first().dir.isEmpty());
    // Compares only as many entries as the row lists, so "cannot open" checks just the title and
    // not the system's wording.
    QStringList shown = shownBoxes().mid(0, box.size());
    if (box.size() > 1 && box.at(1).contains(QLatin1String("%1")))
        box[1] = box.at(1).arg(path);
    QCOMPARE(shown, box);
    if (written.isEmpty()) {
        // Nothing touched a file that could not be saved to.
        QVERIFY(!QFile::exists(path) || readAll(path) == "keep");
    } else {
        const QByteArray text = readAll(dir.filePath(written));
        // Line counts: a .csv holds a header and 20 rows. An .asc holds four lines before the
        // frames and one after, so 4 + 20 + 1 = 25.
        QCOMPARE(text.count('\n'), written.endsWith(QLatin1String(".csv")) ? 21 : 4 + 20 + 1);
    }
}

void tst_UiMdiChildCanGen::saveInRealTime()
{
    UiMdiChildCanGen window(nullptr, 1);
    const QString first = dir.filePath(QStringLiteral("live.csv"));
    const QString second = dir.filePath(QStringLiteral("live2.asc"));
    QFile::remove(first);
    QFile::remove(second);
    answer = first;
    action(window, "rtSaveAct")->trigger();
    QCOMPARE(requests.first().dir, QStringLiteral("test"));
    // Saving in real time offers lowercase patterns, while Save offers "*.CSV" and "*.ASC".
    QCOMPARE(requests.first().filter, QStringLiteral("CAN File(*.can);;CSV File(*.csv);;ASC File(*.asc)"));
    QVERIFY(UlGlobalSet::instance().channel[1].realTimeSave);
    QVERIFY(window.realTimeSaveThread()->isRunning());

    VCI_CAN_OBJ frames[5];
    for (uint32_t i = 0; i < 5; ++i)
        frames[i] = frame(0x200 + i);
    QCOMPARE(VCISIM_InjectFrames(VCI_DRAVIN_PCI2, 0, 1, frames, 5), 5u);
    // rowsWritten counts only the current recording, so it reads 5 here and starts again at 2
    // after the switch.
    QTRY_COMPARE_WITH_TIMEOUT(window.realTimeSaveThread()->rowsWritten(), qint64(5), kWaitMs);

    // A new file ends the recording in hand.
    answer = second;
    action(window, "rtSaveAct")->trigger();
    QCOMPARE(VCISIM_InjectFrames(VCI_DRAVIN_PCI2, 0, 1, frames, 2), 2u);
    QTRY_COMPARE_WITH_TIMEOUT(window.realTimeSaveThread()->rowsWritten(), qint64(2), kWaitMs);
    // Once the switch is done the first file is complete: its header and the 5 rows.
    QCOMPARE(readAll(first).count('\n'), 1 + 5);

    action(window, "stopRtSaveAct")->trigger();
    QVERIFY(!UlGlobalSet::instance().channel[1].realTimeSave);
    QVERIFY(window.realTimeSaveThread()->wait(kWaitMs));
    QVERIFY(readAll(second).endsWith("End Triggerblock\n"));
    // Four lines before the frames, the 2 rows, and the closing End Triggerblock line.
    QCOMPARE(readAll(second).count('\n'), 4 + 2 + 1);
    QVERIFY(boxes.isEmpty());
}

void tst_UiMdiChildCanGen::realTimeRefusalsKeepFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown suffix") << "old.txt";
    QTest::newRow("cannot open") << "missing/old.csv";
}

void tst_UiMdiChildCanGen::realTimeRefusalsKeepFiles()
{
    QFETCH(QString, name);
    UiMdiChildCanGen window(nullptr, 0);
    const QString path = dir.filePath(name);
    QFile existing(path);
    if (existing.open(QIODevice::WriteOnly))
        existing.write("keep");
    existing.close();
    answer = path;
    action(window, "rtSaveAct")->trigger();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
    // Only the start of the text is fixed; what follows the line break is the system's reason,
    // which differs by case.
    QVERIFY(boxes.first().text.startsWith(QStringLiteral("Cannot write file %1,\n").arg(path)));
    QVERIFY(!UlGlobalSet::instance().channel[0].realTimeSave);
    QVERIFY(!window.realTimeSaveThread()->isRunning());
    // The refused file is either absent or still holds exactly "keep".
    QVERIFY(!QFile::exists(path) || readAll(path) == "keep");
}

void tst_UiMdiChildCanGen::realTimeFailureWarns()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    UiMdiChildCanGen window(nullptr, 0);
    const QString path = dir.filePath(QStringLiteral("full.can"));
    QFile::remove(path);
    // /dev/full accepts an open but every write to it fails for lack of space. The link lets the
    // recording open it under a .can name.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    answer = path;
    action(window, "rtSaveAct")->trigger();
    // The .can header alone fits the file's buffer: more frames than that.
    UlBuffer &buffer = UlBuffer::instance(0);
    for (uint32_t id = 0; id < 2000; ++id) {
        const VCI_CAN_OBJ f = frame(id);
        buffer.addFrame(&f, 1, false);
    }
    // A single warning comes once the file's buffer has to be written out.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
    QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
    QVERIFY(boxes.first().text.startsWith(QStringLiteral("Cannot write file %1,\n").arg(path)));
    QVERIFY(!UlGlobalSet::instance().channel[0].realTimeSave);
    // The recording's queue is emptied when the recording ends on failure.
    QCOMPARE(buffer.countRt(), 0);
}

// The recording's file fills up: one warning with the system's reason, the
// file keeps the whole rows written, the recording ends and the channel goes
// on receiving.
void tst_UiMdiChildCanGen::realTimeFileLimitWarnsAndReceives()
{
    UiMdiChildCanGen window(nullptr, 1);
    const QString path = dir.filePath(QStringLiteral("limit.csv"));
    QFile::remove(path);
    constexpr qint64 kLimit = 2000 + 7;  // about 30 rows, and a part of one
    VCI_CAN_OBJ frames[100];
    for (uint32_t i = 0; i < 100; ++i)
        frames[i] = frame(0x300 + i);
    UlBuffer &buffer = UlBuffer::instance(1);
    {
        // The limit holds only inside this block. It is lifted after the writer has ended, so the
        // receiving that follows works under normal conditions.
        const FileSizeLimit limit(kLimit);
        QVERIFY(limit.isSet());
        answer = path;
        action(window, "rtSaveAct")->trigger();
        QVERIFY(window.realTimeSaveThread()->isRunning());
        QCOMPARE(VCISIM_InjectFrames(VCI_DRAVIN_PCI2, 0, 1, frames, 100), 100u);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
        QVERIFY(window.realTimeSaveThread()->wait(kWaitMs));
    }
    QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
    // The exact text: the path, then the reason the limit gives.
    QCOMPARE(boxes.first().text, QStringLiteral("Cannot write file %1,\n%2").arg(path, FileSizeLimit::reason()));
    // Cut back to the last whole row.
    QVERIFY(QFileInfo(path).size() <= kLimit);
    QVERIFY(QFileInfo(path).size() > kLimit - 100);
    QVERIFY(readAll(path).startsWith("Index,"));
    QVERIFY(readAll(path).endsWith('\n'));
    QVERIFY(!UlGlobalSet::instance().channel[1].realTimeSave);
    // All 100 injected frames still reach the list. Five more arriving after the failure show that
    // the channel keeps receiving.
    QTRY_COMPARE_WITH_TIMEOUT(buffer.count(), 100, kWaitMs);
    QCOMPARE(VCISIM_InjectFrames(VCI_DRAVIN_PCI2, 0, 1, frames, 5), 5u);
    QTRY_COMPARE_WITH_TIMEOUT(buffer.count(), 105, kWaitMs);
    QCOMPARE(buffer.countRt(), 0);
    QCOMPARE(boxes.size(), 1);
}

// Frames counting in bytes 0-3 arrive all the time: each recording's file
// holds a run of the count, and each file goes on where the one before it
// ended.
void tst_UiMdiChildCanGen::realTimeSwitchLosesNoFrame()
{
    UiMdiChildCanGen window(nullptr, 1);
    QStringList files;
    for (const char *name : {"first.can", "second.can", "third.can"}) {
        files << dir.filePath(QLatin1String(name));
        QFile::remove(files.last());
    }
    answer = files.at(0);
    action(window, "rtSaveAct")->trigger();
    // A separate thread adds a frame about every 20 µs, with a running count in bytes 0 to 3.
    // Frames therefore keep arriving while the window switches files.
    std::atomic<bool> feeding{true};
    std::thread feeder([&feeding] {
        VCI_CAN_OBJ f = frame(0x123);
        f.DataLen = 4;
        for (uint32_t count = 0; feeding; ++count) {
            std::memcpy(f.Data, &count, 4);
            UlBuffer::instance(1).addFrame(&f, 1, false);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    // A .can file here is 20 bytes plus 24 per frame (as checked below by 20 + 24 * kept), so this
    // means more than 200 frames.
    const auto filled = [](const QString &path) { return QFileInfo(path).size() > 20 + 24 * 200; };
    for (int i = 1; i < files.size(); ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(filled(files.at(i - 1)), kWaitMs);
        answer = files.at(i);
        action(window, "rtSaveAct")->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(filled(files.last()), kWaitMs);
    // The recording stops while the feeder is still adding, so frames arrive right through to the
    // end.
    action(window, "stopRtSaveAct")->trigger();
    feeding = false;
    feeder.join();
    QVERIFY(window.realTimeSaveThread()->wait(kWaitMs));
    QVERIFY(boxes.isEmpty());

    // next carries the expected count across files, with -1 before the first frame. The first
    // frame of each file must follow the last of the file before, with no gap and no repeat.
    qint64 next = -1;
    for (const QString &path : files) {
        CANFile file;
        QVERIFY(file.open(path));
        QVERIFY(file.prepare());
        CanObj f;
        int frames = 0;
        while (file.getFrame(f)) {
            uint32_t count = 0;
            std::memcpy(&count, f.Data, 4);
            if (next >= 0)
                QCOMPARE(qint64(count), next);
            next = qint64(count) + 1;
            ++frames;
        }
        QVERIFY2(!file.hasError(), qPrintable(file.errorString()));
        QVERIFY(frames > 200);
    }
}

// A recording into a pipe that nobody reads stalls; the queue drops its
// oldest frames. The window says so once, keeps the count in view until the
// next recording, and the recording goes on.
void tst_UiMdiChildCanGen::realTimeDropsAreReported()
{
    const QString path = dir.filePath(QStringLiteral("stalled.can"));
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    // The FIFO is opened for reading without blocking, so the open returns at once and the
    // recording's writer finds a reader. Nothing reads it until the drain thread below.
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // A check that fails closes the pipe: the recording then fails on
    // EPIPE and the window can go.
    UiMdiChildCanGen window(nullptr, 0);
    // Declared after the window, so it is destroyed first and the reader closes before the window.
    const std::unique_ptr<const int, void (*)(const int *)> closeReader(&reader, [](const int *fd) { ::close(*fd); });
    window.show();
    auto *label = window.findChild<QLabel *>(QStringLiteral("rtDropsLabel"));
    QVERIFY(label);
    UlBuffer &buffer = UlBuffer::instance(0);
    // The dropped count is kept across tests, so only the difference since here counts.
    const qint64 droppedBefore = buffer.droppedRtSave();
    answer = path;
    action(window, "rtSaveAct")->trigger();
    QVERIFY(window.realTimeSaveThread()->isRunning());
    QVERIFY(!label->isVisible());

    // Adds frames 100 at a time until at least n; ids wrap into 11 bits.
    const auto offer = [&buffer](int n) {
        VCI_CAN_OBJ batch[100];
        for (int i = 0; i < n; i += 100) {
            for (int k = 0; k < 100; ++k)
                batch[k] = frame(uint32_t(i + k) & 0x7FF);
            buffer.addFrame(batch, 100, false);
        }
    };
    // 20000 frames over the queue's bound, into a pipe that takes nothing, so the queue has to
    // drop.
    int offered = UlBuffer::QueueBound + 20000;
    offer(offered);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
    QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
    QVERIFY2(boxes.first().text.contains(path), qPrintable(boxes.first().text));
    const qint64 dropped = buffer.droppedRtSave() - droppedBefore;
    QVERIFY(dropped > 0);
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Saving in real time: %1 frames not saved").arg(dropped), kWaitMs);
    QVERIFY(label->isVisible());

    // Once per recording: further drops only raise the count.
    offer(5000);
    offered += 5000;
    const qint64 droppedInAll = buffer.droppedRtSave() - droppedBefore;
    QVERIFY(droppedInAll > dropped);
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Saving in real time: %1 frames not saved").arg(droppedInAll), kWaitMs);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(UlGlobalSet::instance().channel[0].realTimeSave);

    // Switches the reader to blocking and counts every byte until end of file, which comes when
    // the recording closes its side.
    qint64 received = 0;
    std::thread drain([reader, &received] {
        ::fcntl(reader, F_SETFL, 0);
        char bytes[65536];
        ssize_t n = 0;
        while ((n = ::read(reader, bytes, sizeof bytes)) > 0)
            received += n;
    });
    action(window, "stopRtSaveAct")->trigger();
    drain.join();
    // Every frame offered was either written or dropped. The bytes received are 20 plus 24 per
    // written frame.
    const qint64 kept = offered - droppedInAll;
    QCOMPARE(window.realTimeSaveThread()->rowsWritten(), kept);
    QCOMPARE(received, 20 + 24 * kept);
    // The count stays in view after the recording ends.
    QVERIFY(label->isVisible());
    // Written to its end: the whole loss, which with the frames in the
    // file makes all that was offered.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, kWaitMs);
    QCOMPARE(boxes.last().text,
             QStringLiteral("%1 frames were not written to %2: saving in real time could not keep up with the bus.")
                     .arg(droppedInAll)
                     .arg(path));

    // A new recording hides the count. Stopping it after a clean run adds no box, even after two
    // counter cycles.
    answer = dir.filePath(QStringLiteral("next.can"));
    action(window, "rtSaveAct")->trigger();
    QVERIFY(!label->isVisible());
    action(window, "stopRtSaveAct")->trigger();
    QTest::qWait(2 * UiMdiChildCanGen::CounterCycle);
    QCOMPARE(boxes.size(), 2);
}

void tst_UiMdiChildCanGen::realTimeDropsNameTheirRecording_data()
{
    QTest::addColumn<int>("gapMs");  // between batches of 32 frames
    QTest::newRow("at once") << 0;
    QTest::newRow("32 frames every 2 ms") << 2;
}

// A recording into a pipe that nobody reads for now has ended and waits to
// be written; the next goes into a file. The queue's bound drops the
// oldest frames, the first recording's: the window names that file with
// its count, and the new recording, which lost nothing, shows no loss.
void tst_UiMdiChildCanGen::realTimeDropsNameTheirRecording()
{
    QFETCH(int, gapMs);
    static int round = 0;
    ++round;
    // round gives each data row its own file names in the shared folder.
    const QString slow = dir.filePath(QStringLiteral("waiting-%1.can").arg(round));
    const QString next = dir.filePath(QStringLiteral("going-on-%1.can").arg(round));
    QFile::remove(next);
    PipeReader pipe(slow);
    QVERIFY(pipe.isOpen());
    UiMdiChildCanGen window(nullptr, 0);
    // A check that fails lets the writer finish before the window goes.
    const auto drain = qScopeGuard([&pipe] { pipe.setPace(PipeReader::Full); });
    window.show();
    auto *label = window.findChild<QLabel *>(QStringLiteral("rtDropsLabel"));
    QVERIFY(label);
    CanRealTimeSaveThread *writer = window.realTimeSaveThread();
    UlBuffer &buffer = UlBuffer::instance(0);
    const qint64 droppedBefore = buffer.droppedRtSave();
    answer = slow;
    action(window, "rtSaveAct")->trigger();
    constexpr int kFirst = 5000;  // more than a 64 KiB pipe and the file's buffer hold
    // gapMs spaces out batches of 32 frames; 0 adds them all at once.
    addCountingFrames(buffer, 0, kFirst, std::chrono::milliseconds(gapMs));
    // Waits until the writer is stuck on the full pipe, with the first recording ended but still
    // unwritten.
    QTRY_VERIFY_WITH_TIMEOUT(pipe.writerHeld(), kWaitMs);
    answer = next;
    // The second recording adds as many frames as the queue's bound, counting on from kFirst, so
    // the bound has to drop the oldest frames, which belong to the first recording.
    action(window, "rtSaveAct")->trigger();
    addCountingFrames(buffer, kFirst, UlBuffer::QueueBound);
    const qint64 dropped = buffer.droppedRtSave() - droppedBefore;
    QVERIFY(dropped > 0);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
    QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
    QCOMPARE(boxes.first().text,
             QStringLiteral("Saving in real time cannot keep up with the bus: %1 frames were not written to %2.")
                     .arg(dropped)
                     .arg(slow));
    // The count label stays hidden, because the recording now in progress lost nothing.
    QVERIFY(!label->isVisible());

    action(window, "stopRtSaveAct")->trigger();
    pipe.setPace(PipeReader::Full);
    QVERIFY(writer->wait(kWaitMs));
    QString error;
    const QVector<quint32> written = countsOfCanFile(pipe.readToEnd(kWaitMs), &error);
    QCOMPARE(error, QString());
    QVERIFY(countsRunOn(written, 0));
    // Each of the first recording's frames is either in the pipe or counted as dropped.
    QCOMPARE(written.size() + dropped, qint64(kFirst));
    const QVector<quint32> after = countsOfCanFile(readAll(next), &error);
    QCOMPARE(error, QString());
    // The second file gets every one of its frames, counting on from kFirst.
    QCOMPARE(after.size(), UlBuffer::QueueBound);
    QVERIFY(countsRunOn(after, kFirst));
    QTest::qWait(2 * UiMdiChildCanGen::CounterCycle);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(!label->isVisible());
}

void tst_UiMdiChildCanGen::pipeNobodyReadsFailsAtOnce_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Save") << "saveAct";
    QTest::newRow("Save in realtime") << "rtSaveAct";
}

// A FIFO that no program reads: the save says so at once, instead of
// holding the window (or the recording's thread) in an open that waits for
// a reader.
void tst_UiMdiChildCanGen::pipeNobodyReadsFailsAtOnce()
{
    QFETCH(QString, command);
    const QString path = dir.filePath(command + QStringLiteral(".can"));
    UnreadFifo fifo(path);
    QVERIFY(fifo.isMade());
    UiMdiChildCanGen window(nullptr, 0);
    // Gives both commands frames to write.
    addCountingFrames(UlBuffer::instance(0), 0, 20);
    answer = path;
    answerFilter = QStringLiteral("CAN File(*.can)");
    action(window, qPrintable(command))->trigger();
    // A retrying check, because the real-time save fails on its own thread and the box comes
    // after.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
    QCOMPARE(shownBoxes(), QStringList({"Warning", QStringLiteral("Cannot write file %1,\nNo program reads from the pipe.")
                                                           .arg(path)}));
    QVERIFY(!fifo.hadToLetGo());
    QVERIFY(window.realTimeSaveThread()->wait(kWaitMs));
    QVERIFY(!UlGlobalSet::instance().channel[0].realTimeSave);
}

// A recording into a FIFO opens it once, for the recording: a check that
// opened and closed it first would end a reader that stops at the end of
// what it reads (cat) before the recording's first frame.
void tst_UiMdiChildCanGen::pipeOpenedOnlyToRecord()
{
    const QString path = dir.filePath(QStringLiteral("read-by-cat.can"));
    PipeReader pipe(path);
    QVERIFY(pipe.isOpen());
    // Watches the FIFO for closes by a writer. Non-blocking, so reading runs dry instead of
    // waiting when no event is queued.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_CLOSE_WRITE) >= 0);
    const auto closesSeen = [watch] {
        int closes = 0;
        alignas(inotify_event) char events[4096];
        ssize_t n = 0;
        while ((n = ::read(watch, events, sizeof events)) > 0) {
            // Events vary in length, a header followed by len bytes of name, so each step moves by
            // both.
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                closes += (event->mask & IN_CLOSE_WRITE) ? 1 : 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return closes;
    };

    UiMdiChildCanGen window(nullptr, 0);
    answer = path;
    action(window, "rtSaveAct")->trigger();
    addCountingFrames(UlBuffer::instance(0), 0, 100);
    pipe.setPace(PipeReader::Full);
    QTRY_VERIFY_WITH_TIMEOUT(window.realTimeSaveThread()->rowsWritten() == 100, kWaitMs);
    // 100 rows written and no close seen: the FIFO has been opened once and stays open.
    QCOMPARE(closesSeen(), 0);
    action(window, "stopRtSaveAct")->trigger();
    QVERIFY(window.realTimeSaveThread()->wait(kWaitMs));
    QString error;
    const QVector<quint32> written = countsOfCanFile(pipe.readToEnd(kWaitMs), &error);
    QCOMPARE(error, QString());
    QCOMPARE(written.size(), 100);
    QVERIFY(countsRunOn(written, 0));
    // Exactly one close, the one that ends the recording.
    QCOMPARE(closesSeen(), 1);
    QVERIFY(boxes.isEmpty());
}

void tst_UiMdiChildCanGen::slowMediumEnding_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("cancel");
    // Four ways of ending, each with the frames written or cancelled: eight rows.
    for (const char *ending : {"Stop save", "channel Stop", "new recording", "close"}) {
        QTest::addRow("%s, written", ending) << QString::fromLatin1(ending) << false;
        QTest::addRow("%s, cancelled", ending) << QString::fromLatin1(ending) << true;
    }
}

// A recording into a slow medium (a pipe drained at about 40 kB/s) ends
// with tens of thousands of frames queued, 16 s of writing: the window is
// back at once. While the medium takes nothing the box says how many
// frames remain (modal when the window closes); the frames are all
// written, or Cancel leaves the rest out and says how many.
void tst_UiMdiChildCanGen::slowMediumEnding()
{
    QFETCH(QString, ending);
    QFETCH(bool, cancel);
    static int round = 0;
    ++round;
    const QString slow = dir.filePath(QStringLiteral("slow-%1.can").arg(round));
    const QString next = dir.filePath(QStringLiteral("next-%1.can").arg(round));
    PipeReader pipe(slow);
    QVERIFY(pipe.isOpen());
    UiMdiChildCanGen window(nullptr, 0);
    window.show();
    CanRealTimeSaveThread *writer = window.realTimeSaveThread();
    UlBuffer &buffer = UlBuffer::instance(0);
    answer = slow;
    action(window, "rtSaveAct")->trigger();
    QVERIFY(writer->isRunning());
    constexpr int kQueued = 30000;
    addCountingFrames(buffer, 0, kQueued);
    // The writer has opened the pipe and written something before the pace drops.
    QTRY_VERIFY_WITH_TIMEOUT(writer->rowsWritten() > 0, kWaitMs);
    pipe.setPace(PipeReader::Slow);

    // What the box says while the medium takes nothing; then the medium
    // takes everything, or Cancel comes first.
    bool boxChecked = false;
    // Holds the pipe so the remaining count stays fixed. It waits until the label begins with that
    // number and a space and names the file, then either cancels or not, and lets the pipe drain
    // at full pace.
    const auto finish = [&](UiFinishRecordingDlg *box) {
        pipe.setPace(PipeReader::Held);
        auto *label = box->findChild<QLabel *>(QStringLiteral("remainingLabel"));
        QTRY_VERIFY_WITH_TIMEOUT(box->remaining() > 0
                                         && label->text().startsWith(QString::number(box->remaining()) + QLatin1Char(' ')),
                                 kWaitMs);
        QVERIFY(label->text().contains(QDir::toNativeSeparators(slow)));
        if (cancel)
            box->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        pipe.setPace(PipeReader::Full);
        boxChecked = true;
    };

    QElapsedTimer clock;
    clock.start();
    // The time from the start of the ending until control came back, or until the modal box
    // appeared when closing; -1 means neither yet.
    qint64 heldMs = -1;
    if (ending == QLatin1String("close")) {
        // The close waits with the box, modal; the window's event loop runs.
        QTimer poll;
        // Runs every 10 ms inside the event loop that the close keeps turning. It acts once, the
        // first time the active modal widget is the finishing box.
        connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<UiFinishRecordingDlg *>(QApplication::activeModalWidget());
            if (!box || heldMs >= 0)
                return;
            heldMs = clock.elapsed();
            finish(box);
            QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), kWaitMs);
        });
        poll.start(10);
        // close() returns only after the box has gone; the poll did its work from inside it.
        QVERIFY(window.close());
        poll.stop();
        QVERIFY2(heldMs >= 0, "the close showed no box");
        QVERIFY(!writer->isRunning());
    } else {
        if (ending == QLatin1String("Stop save")) {
            action(window, "stopRtSaveAct")->trigger();
        } else if (ending == QLatin1String("channel Stop")) {
            window.toolBar()->stopAction()->trigger();
        } else {
            answer = next;
            action(window, "rtSaveAct")->trigger();
        }
        heldMs = clock.elapsed();
        // The window has to be usable again within 2 s, although the writing takes far longer.
        QVERIFY2(heldMs < 2000, qPrintable(QStringLiteral("held %1 ms").arg(heldMs)));
        // Ten frames for the new recording, counting on from kQueued.
        if (ending == QLatin1String("new recording"))
            addCountingFrames(buffer, kQueued, 10);
        QTRY_VERIFY_WITH_TIMEOUT(window.finishingBox() && window.finishingBox()->isVisible(), kWaitMs);
        QPointer<UiFinishRecordingDlg> box = window.finishingBox();
        // Ending without closing shows the box as non-modal, unlike the close.
        QVERIFY(!box->isModal());
        finish(box);
        // It goes by itself once the frames are written or left out.
        QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), kWaitMs);
        QVERIFY(!writer->isFinishing());
        if (ending == QLatin1String("new recording"))
            action(window, "stopRtSaveAct")->trigger();
        QVERIFY(writer->wait(kWaitMs));
    }
    QVERIFY(boxChecked);
    QVERIFY2(heldMs < 2000, qPrintable(QStringLiteral("held %1 ms").arg(heldMs)));

    QString error;
    const QVector<quint32> written = countsOfCanFile(pipe.readToEnd(kWaitMs), &error);
    QCOMPARE(error, QString());
    QVERIFY(countsRunOn(written, 0));
    if (cancel) {
        // Cancel names the frames left out. For example, 12000 frames in the pipe leaves 30000 -
        // 12000 = 18000 reported.
        QCOMPARE(shownBoxes(),
                 QStringList({"Warning", QStringLiteral("%1 frames were not written to %2: Cancel left them out.")
                                                 .arg(kQueued - written.size())
                                                 .arg(QDir::toNativeSeparators(slow))}));
        QVERIFY(written.size() < kQueued);
    } else {
        QCOMPARE(shownBoxes(), QStringList());
        QCOMPARE(written.size(), kQueued);
    }
    if (ending == QLatin1String("new recording")) {
        const QVector<quint32> after = countsOfCanFile(readAll(next), &error);
        QCOMPARE(error, QString());
        QCOMPARE(after.size(), 10);
        QVERIFY(countsRunOn(after, kQueued));
    }
    // In every case the queue ends empty and the channel is no longer recording.
    QCOMPARE(buffer.countRt(), 0);
    QVERIFY(!UlGlobalSet::instance().channel[0].realTimeSave);
}

void tst_UiMdiChildCanGen::dbcAndChargingWindows()
{
    UiMdiChildCanGen window(nullptr, 1);
    action(window, "dbcAct")->trigger();
    QPointer<DBCWidget> dbc = window.dbcWindow();
    QVERIFY(dbc && dbc->isVisible());
    QCOMPARE(dbc->replayMode(), int(DBCWidget::LiveMode));
    QCOMPARE(dbc->channel(), 1);
    // A second trigger shows the same DBC window rather than a new one. Closing deletes it, and
    // the next trigger makes a new one.
    action(window, "dbcAct")->trigger();
    QCOMPARE(window.dbcWindow(), dbc.data());
    dbc->close();
    QTRY_VERIFY_WITH_TIMEOUT(dbc.isNull(), kWaitMs);
    QVERIFY(!window.isDbcOpen());
    action(window, "dbcAct")->trigger();
    QVERIFY(window.dbcWindow() && window.dbcWindow() != dbc.data());
    window.dbcWindow()->close();

    action(window, "gbtAct")->trigger();
    QPointer<GBT27931Widget> gbt = window.gbtWindow();
    QVERIFY(gbt && window.isGbtOpen());
    // While the charging window is open, the channel's buffer runs its charging decoding.
    QVERIFY(UlBuffer::instance(1).GBT27930Run());
    action(window, "gbtAct")->trigger();
    QCOMPARE(window.gbtWindow(), gbt.data());
    gbt->close();
    QTRY_VERIFY_WITH_TIMEOUT(gbt.isNull(), kWaitMs);
    QVERIFY(!window.isGbtOpen());
}

void tst_UiMdiChildCanGen::closeRefusals_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("text");
    QTest::newRow("shown sending") << "sending" << "Please stop sending data first";
    QTest::newRow("base page sending") << "base send" << "Please stop sending data first";
    QTest::newRow("DBC window") << "dbcAct" << "Please close the DBC dialog box first";
    QTest::newRow("charging window") << "gbtAct" << "Please close the charging pile dialog box first";
}

void tst_UiMdiChildCanGen::closeRefusals()
{
    QFETCH(QString, open);
    QFETCH(QString, text);
    UiMdiChildCanGen window(nullptr, 0);
    window.show();
    if (open == QLatin1String("sending")) {
        window.sendTab()->UpdateUI(true);
    } else if (open == QLatin1String("base send")) {
        // A 10 ms interval and 100000 sends keep the base page sending throughout the close
        // attempt.
        window.sendTab()->basePage()->findChild<QSpinBox *>(QStringLiteral("m_ctrlInterval"))->setValue(10);
        window.sendTab()->basePage()->findChild<QSpinBox *>(QStringLiteral("m_ctrlSendTimes"))->setValue(100000);
        window.sendTab()->basePage()->sendButton()->click();
    } else {
        action(window, qPrintable(open))->trigger();
    }
    QSignalSpy closed(&window, &UiMdiChildCanGen::closeSignal);
    // The close is refused with one hint parented to the window. Nothing signals a close, and the
    // channel keeps receiving.
    QVERIFY(!window.close());
    QCOMPARE(shownBoxes(), QStringList({"Hint", text}));
    QCOMPARE(boxes.first().parent, &window);
    QVERIFY(closed.isEmpty());
    QVERIFY(window.receiveThread()->isRunning());
    QVERIFY(DevCan::instance().isStarted(0));
}

void tst_UiMdiChildCanGen::closeStopsTheChannel()
{
    UiMdiChildCanGen window(nullptr, 1);
    window.show();
    answer = dir.filePath(QStringLiteral("closing.asc"));
    // An .asc recording is running, so the close must end it and write its closing line.
    action(window, "rtSaveAct")->trigger();
    QSignalSpy closed(&window, &UiMdiChildCanGen::closeSignal);
    QVERIFY(window.close());
    QCOMPARE(closed.size(), 1);
    // The close signal carries the channel number.
    QCOMPARE(closed.first().at(0).toInt(), 1);
    QVERIFY(!window.receiveThread()->isRunning());
    QVERIFY(!window.realTimeSaveThread()->isRunning());
    QVERIFY(readAll(answer).endsWith("End Triggerblock\n"));
    // Only the closed window's channel is reset; channel 0 stays started.
    QVERIFY(DevCan::instance().isReset(1));
    QVERIFY(DevCan::instance().isStarted(0));
}

void tst_UiMdiChildCanGen::goingAwayClosesItsWindows()
{
    auto *window = new UiMdiChildCanGen(nullptr, 0);
    window->onShowDBC();
    window->onShowGBT27930();
    QPointer<DBCWidget> dbc = window->dbcWindow();
    QPointer<GBT27931Widget> gbt = window->gbtWindow();
    QPointer<CanReadThread> receive = window->receiveThread();
    // Deleting the window deletes its DBC and charging windows and its receive thread, and stops
    // the charging decoding.
    delete window;
    QVERIFY(dbc.isNull());
    QVERIFY(gbt.isNull());
    QVERIFY(receive.isNull());
    QVERIFY(!UlBuffer::instance(0).GBT27930Run());
}

void tst_UiMdiChildCanGen::sendTabErrors_data()
{
    QTest::addColumn<bool>("maxId");
    QTest::addColumn<QString>("text");
    QTest::newRow("send failed") << false << "Send failed.";
    QTest::newRow("ID out of range") << true
                                     << "Frame ID exceeded. Standard Frame ID's valid value is 0 - 0x7ff, Extend "
                                        "Frame ID's valid value is 0 - 0x1fffffff.";
}

void tst_UiMdiChildCanGen::sendTabErrors()
{
    QFETCH(bool, maxId);
    QFETCH(QString, text);
    UiMdiChildCanGen window(nullptr, 0);
    // Raised directly through the send tab's signals; each shows one error box.
    if (maxId)
        Q_EMIT window.sendTab()->maxIdErrorSignal();
    else
        Q_EMIT window.sendTab()->sendErrorSignal();
    QCOMPARE(shownBoxes(), QStringList({"Error", text}));
}

void tst_UiMdiChildCanGen::controlsApartInSubWindow_data()
{
    QTest::addColumn<bool>("chinese");   // the language at the check
    QTest::addColumn<bool>("switched");  // built and sized in the other
    QTest::addColumn<QSize>("size");     // dragged to; invalid: as opened
    QTest::addColumn<bool>("leastSendTabs");  // the splitter pushed down
    for (const bool chinese : {false, true}) {
        const char *language = chinese ? "Chinese" : "English";
        QTest::addRow("%s, as opened", language) << chinese << false << QSize() << false;
        // Where Window > SubWindow used to open it.
        QTest::addRow("%s, 408 x 330", language) << chinese << false << QSize(408, 330) << false;
        QTest::addRow("%s, smallest", language) << chinese << false << QSize(0, 0) << false;
        QTest::addRow("%s, smallest, send tabs least", language) << chinese << false << QSize(0, 0) << true;
        QTest::addRow("%s after a switch, smallest, send tabs least", language)
                << chinese << true << QSize(0, 0) << true;
    }
}

// In sub-window view a channel window as small as the mouse can make it
// keeps its tool bar, list and send tabs apart and whole, and on every
// send page no control lies on another or is squeezed, and no text is cut:
// what does not fit scrolls. The window is built and shown the way the
// main window does.
void tst_UiMdiChildCanGen::controlsApartInSubWindow()
{
    QFETCH(bool, chinese);
    QFETCH(bool, switched);
    QFETCH(QSize, size);
    QFETCH(bool, leastSendTabs);
    const ProgramFace face;
    std::unique_ptr<ChineseCatalogue> catalogue;
    // The catalogue is loaded while building when the building language is Chinese. With chinese
    // true and switched true, the window is built in English and switched to Chinese below.
    if (chinese != switched) {
        catalogue = std::make_unique<ChineseCatalogue>();
        QVERIFY(catalogue->isLoaded());
    }
    UiMdiArea area;
    area.resize(1300, 598);
    // Built like the main window does: added, shown, first laid out as a tab, then switched to
    // sub-windows.
    auto *window = new UiMdiChildCanGen(&area, 0);
    QMdiSubWindow *sub = area.addSubWindow(window);
    window->show();
    area.setViewMode(QMdiArea::TabbedView);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.setViewMode(QMdiArea::SubWindowView);
    settleLayouts();
    // Dragging stops at this size, so the 0 x 0 rows end exactly at it, and 408 x 330 stays as it
    // is only if it is not smaller.
    const QSize least = sub->minimumSizeHint();
    if (size.isValid()) {
        dragCorner(*sub, size);
        QCOMPARE(sub->size(), size.expandedTo(least));
    }
    QVERIFY(sub->width() >= least.width() && sub->height() >= least.height());
    if (leastSendTabs) {
        auto *splitter = window->findChild<QSplitter *>();
        // All the height goes to the list and 1 px to the send tabs, so the splitter leaves the
        // tabs at their least height.
        splitter->setSizes({splitter->height(), 1});
        settleLayouts();
    }
    if (switched) {
        if (catalogue)
            catalogue.reset();
        else
            catalogue = std::make_unique<ChineseCatalogue>();
        settleLayouts();
    }

    UiTabSend *tabs = window->sendTab();
    // The tool bar, list and send tabs are checked against the whole window, then each page's
    // controls against that page.
    QStringList faults =
            faultsAmong(*window, {window->toolBar(), window->frameList(), tabs}, QStringLiteral("window"));
    for (int page = UiTabSend::BasePage; page <= UiTabSend::ErrorInfoPage; ++page) {
        tabs->setCurrentIndex(page);
        settleLayouts();
        const QWidget *form = tabs->widget(page);
        const QList<QWidget *> controls = controlsOf(*form);
        // At least two controls, so that a page that showed nothing could not pass.
        QVERIFY2(controls.size() >= 2, qPrintable(tabs->tabText(page)));
        faults << faultsAmong(*form, controls, tabs->tabText(page));
        // Nor squeezed below what its texts need.
        faults << labelsAndChoicesShown(*form, Clipping::Scrolls).cut;
    }
    // Every fault is printed before the single verdict, so one run shows them all.
    for (const QString &line : faults)
        qInfo("%s", qPrintable(line));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults in a sub-window of %2 x %3")
                                                  .arg(faults.size())
                                                  .arg(sub->width())
                                                  .arg(sub->height())));
}

MEROVAST_GUI_TEST_MAIN(tst_UiMdiChildCanGen)
#include "tst_uimdichildcangen.moc"
