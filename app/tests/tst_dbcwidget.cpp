// The frame-parsing window: loading on the load thread (busy indicator,
// wait cursor, result boxes, a failed load keeping the model; closing while
// a load is held at a known point, after a load and while a file is
// replaced, the window gone while the load or the release thread is held),
// the channel's DBC hand-off, frames from the DBC queue decoded into
// message and signal rows (columns, J1939 columns, transport messages,
// multiplexing, standard and extended messages of one number), classified
// and scroll display, pause, Clear, retranslation of the rows shown, header
// and cell widths in both languages, the tool row's texts and lists across
// language switches, the context menu, replay (paused, stopped and closed
// during a wait), and closing under live traffic.
#include "applicationfamily.h"
#include "canreadthread.h"
#include "customprogressindicator.h"
#include "dbc/signal.h"
#include "dbcdatabase.h"
#include "dbcfixture.h"
#include "dbcdatawidget.h"
#include "dbcmessagekey.h"
#include "dbcreleasethread.h"
#include "dbcsendwidget.h"
#include "dbcwidget.h"
#include "devcan.h"
#include "guitest.h"
#include "labelwidths.h"
#include "openlists.h"
#include "testwait.h"
#include "uifiledialog.h"
#include "uimessage.h"
#include "ulbuffer.h"
#include "vcisim.h"

#include <QComboBox>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QMenu>
#include <QPointer>
#include <QSemaphore>
#include <QStyle>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Every box the window raises while the handler set in init() is installed lands here in arrival
// order. init() empties it before each test, and tests clear it again before the step whose boxes
// they check.
QList<UiMessage::Box> boxes;

// Gives one "title: text" string per collected box, so a test checks the whole sequence with a
// single list. For example, a box titled "Tips" with the text "Load successful" becomes "Tips:
// Load successful".
QStringList boxTexts()
{
    QStringList texts;
    for (const UiMessage::Box &box : qAsConst(boxes))
        texts << box.title + QLatin1String(": ") + box.text;
    return texts;
}

// Looks the message tree up by object name. Callers dereference the result without a null check,
// so renaming that widget makes every test crash rather than fail.
QTreeWidget *treeOf(const DBCWidget *window)
{
    return window->findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"));
}

// Reads every column from 0 to ColumnCount - 1, so an expected list must name all columns, the
// empty ones included.
QStringList texts(const QTreeWidgetItem *item)
{
    QStringList out;
    for (int column = 0; column < DBCWidget::ColumnCount; ++column)
        out << item->text(column);
    return out;
}

// Starts a load of path (the file dialog answers it) and waits for its end.
void load(DBCWidget *window, const QString &path)
{
    // The handler answers every dialog request with the same path. It stays installed after this
    // helper returns, until a test replaces it or cleanup() removes it.
    UiFileDialog::setHandler([path](const UiFileDialog::Request &) { return path; });
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoad"))->click();
    // isLoading() turns false on success and on failure alike. Callers tell the two apart by the
    // boxes or by database().
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading(), kWaitMs);
}

// Builds a frame from a hex string. The struct is value-initialised, so bytes past the given data
// stay zero: "2A03" gives DataLen 2 with bytes 2 to 7 at zero, and an empty string gives DataLen
// 0. The time defaults to 1234, which is the time many expected rows show.
VCI_CAN_OBJ frame(quint32 id, const char *hex, bool extended = false, bool remote = false, quint32 time = 1234)
{
    VCI_CAN_OBJ f{};
    f.ID = id;
    f.ExternFlag = extended ? 1 : 0;
    f.RemoteFlag = remote ? 1 : 0;
    f.DeviceTime = time;
    const QByteArray data = QByteArray::fromHex(hex);
    // The cap of 8 keeps the memcpy inside Data. A nine-byte hex string copies only its first
    // eight bytes.
    f.DataLen = quint8(qMin(data.size(), 8));
    memcpy(f.Data, data.constData(), f.DataLen);
    return f;
}

// What the receive thread does with a received frame.
void receive(int channel, const QVector<VCI_CAN_OBJ> &frames)
{
    UlBuffer &buffer = UlBuffer::instance(channel);
    // Checks that the window has switched its channel's hand-off on. If it has not, QVERIFY
    // records the failure and returns from this helper, so no frames are queued.
    QVERIFY(buffer.DBCRun());
    // The whole vector goes into the queue in one call, so its frames reach the window as one
    // batch.
    buffer.addDBCFrame(frames.constData(), frames.size());
}

// The tests use index 0 as the classified display and index 1 as the scroll display.
void chooseDisplay(DBCWidget *window, int index)
{
    window->findChild<QComboBox *>(QStringLiteral("m_comboBoxDisplayType"))->setCurrentIndex(index);
}

void openSimulatedChannel()
{
    DevCan &device = DevCan::instance();
    // Each of these device calls must return 1. The channel is only started once device 0 is open
    // and channel 0 is initialised, in that order.
    QCOMPARE(device.openDevice(VCI_KELMO_USB1, 0, 0), 1u);
    VCI_INIT_CONFIG config{};
    config.MaskCode = 0xFFFFFFFF;
    config.FilterMode = 1;
    config.BTR1 = 0x1C;
    QCOMPARE(device.initCAN(0, &config), 1u);
    QCOMPARE(device.StartCAN(0), 1u);
}

// An ASC file of other tools' layout: a header and frame lines.
QByteArray ascFile(const QStringList &lines)
{
    // Three header lines come before the frame lines. Each given line is converted with toLatin1
    // and ends with a newline.
    QByteArray text("date Mon May 6 10:00:00.000 am 2024\nbase hex  timestamps absolute\nno internal events logged\n");
    for (const QString &line : lines)
        text += line.toLatin1() + '\n';
    return text;
}

void readFile(DBCWidget *window, const QString &path)
{
    UiFileDialog::setHandler([path](const UiFileDialog::Request &) { return path; });
    // Unlike load(), this returns right after the click. Callers wait for the rows or boxes they
    // expect.
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoadFile"))->click();
}

// Runs the event loop, deferred deletes included, until the window is gone
// or the wait for what must come ran out.
void processUntilDeleted(const QPointer<DBCWidget> &window)
{
    // Bounded by kWaitMs. On timeout it returns quietly, and each caller then checks
    // window.isNull() itself.
    QElapsedTimer clock;
    clock.start();
    while (window && clock.elapsed() < kWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A window with WA_DeleteOnClose is deleted through deleteLater. processEvents does not
        // carry out those deferred deletes by itself, so they are sent explicitly here; otherwise
        // the QPointer would never turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the event loop until the release thread has freed everything handed
// to it (the held load threads released before).
void processUntilReleased()
{
    std::atomic<bool> released{false};
    // DBCReleaseThread::wait() blocks, so it runs on its own thread. The GUI thread keeps handling
    // events meanwhile, in case the release depends on queued work.
    std::thread waiter([&released] {
        DBCReleaseThread::wait();
        released = true;
    });
    QElapsedTimer clock;
    clock.start();
    // Only the event loop is bounded by kWaitMs. The join below still waits for
    // DBCReleaseThread::wait() to return.
    while (!released && clock.elapsed() < kWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Joining before returning keeps released, which the lambda captured by reference, alive for
    // as long as the waiter uses it.
    waiter.join();
}

// A point where a worker thread stops until the test opens the gate. A
// gate nobody opens opens itself when the wait for what must come runs
// out, and says so: the thread that should have gone on without the held
// work waited for it instead.
class Gate
{
public:
    // Called by the held thread.
    void pass()
    {
        // reached is released before blocking, so waitReached() on the test side returns as soon
        // as the held thread arrives. If open is not released within kWaitMs, the flag is set and
        // the thread goes on, so no test hangs on a gate.
        state->reached.release();
        if (!state->open.tryAcquire(1, kWaitMs))
            state->openedItself = true;
    }
    // The held thread got there; false when it did not come.
    bool waitReached() { return state->reached.tryAcquire(1, kWaitMs); }
    // Releases the semaphore at most once per Gate object. Copies each keep their own opened flag,
    // so only the copy the test opens counts.
    void open()
    {
        if (!opened)
            state->open.release();
        opened = true;
    }
    // True only when the held thread gave up waiting. A test reads that as a sign that its own
    // thread sat waiting for the held work.
    bool openedItself() const { return state->openedItself; }

    // reached signals the held thread's arrival, open lets it go on, and openedItself records a
    // timed-out wait.
    struct State {
        QSemaphore reached;
        QSemaphore open;
        std::atomic<bool> openedItself{false};
    };
    // Shared with the held thread, which may outlive the test's scope.
    std::shared_ptr<State> state = std::make_shared<State>();
    // Kept per object, not in the shared State, so a copy held by a worker thread never marks the
    // test's gate as opened.
    bool opened = false;
};

// Holds a window's next load at its n-th cancel check (1 before the parse,
// 2 before the first message of the parsed file is built).
class LoadHold : public Gate
{
public:
    // Installs a check-point callback that counts its calls and blocks on the gate at the at-th
    // call. With at = 2, the first check passes at once, the second waits in pass(), and any later
    // checks pass again.
    LoadHold(DBCWidget *window, int at)
    {
        // The counter is shared and atomic because the callback is copied into the window and runs
        // on the load thread.
        auto checks = std::make_shared<std::atomic<int>>(0);
        // A copy of the Gate part of this object. It shares the semaphores through state, and the
        // lambda is mutable because pass() is not const.
        Gate held = *this;
        window->setLoadCheckPoint([held, checks, at]() mutable {
            if (++*checks == at)
                held.pass();
        });
    }
    // Opening on destruction lets a held load go on when the test leaves, even after a failed
    // check.
    ~LoadHold() { open(); }
};

// Holds the release thread: it is handed the gate as a window hands it a
// file, and frees nothing handed over after it until the gate opens.
class ReleaseHold : public Gate
{
public:
    // Hands the release thread an owner whose deleter blocks on the gate. When the release thread
    // frees it, it stays in pass() until the test opens the gate. Tests call waitReached() to be
    // sure it is blocked before handing it anything else.
    ReleaseHold()
    {
        Gate held = *this;
        // The int is only something to free. The deleter runs pass() first and deletes it
        // afterwards.
        DBCReleaseThread::release(std::shared_ptr<void>(new int(0), [held](int *p) mutable {
            held.pass();
            delete p;
        }));
    }
    // Opens the gate on destruction, so the release thread is let go even if the test fails before
    // opening it.
    ~ReleaseHold() { open(); }
};

// The foreground colours the tests expect in signal cells: blue for a value equal to the first one
// seen, red for a changed value.
const QColor kBlue(0, 128, 255);
const QColor kRed(255, 0, 0);

} // namespace

// Registering these types lets rows of the _data functions carry frames and frame batches, read
// back with QFETCH.
Q_DECLARE_METATYPE(VCI_CAN_OBJ)
using FrameBatches = QVector<QVector<VCI_CAN_OBJ>>;
Q_DECLARE_METATYPE(FrameBatches)

class tst_DBCWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before and cleanup() after every test function, and each _data function
    // supplies the rows for the function of the same name.
    void init();
    void cleanup();
    void handOff_data();
    void handOff();
    void loadingShowsBusyAndResult();
    void failedLoadKeepsModel();
    void secondLoadReplacesModel();
    void closeWhileLoading_data();
    void closeWhileLoading();
    void closeAfterLoad();
    void replaceFile_data();
    void replaceFile();
    void closedJustAsLoadEnds();
    void failurePosition_data();
    void failurePosition();
    void nameColumnsFitNames();
    void sizeCheckInOneBox();
    void sizeCheckListsTwenty();
    void messageRowColumns();
    void decodedRows_data();
    void decodedRows();
    void transportMessage();
    void formatsKeptApart_data();
    void formatsKeptApart();
    void classifiedDisplay();
    void scrollDisplay();
    void remoteFrames_data();
    void remoteFrames();
    void replayedRemoteFrames();
    void idsThatNameNoOwnFrame();
    void pauseDiscardsFrames();
    void retranslationKeepsPath();
    void retranslationRerendersRows_data();
    void retranslationRerendersRows();
    void headersShowWholeText();
    void rowTextsWhole_data();
    void rowTextsWhole();
    void dataBytesWhole();
    void textsFollowLanguage_data();
    void textsFollowLanguage();
    void contextMenuOnMessageRows();
    void idListChoosesMessages();
    void exportRows();
    void replay();
    void replayPausedDuringAWait();
    void replayStoppedAndClosed();
    void replayFailures_data();
    void replayFailures();
    void realFiles_data();
    void realFiles();
    void closeUnderTraffic();

private:
    // One temporary directory for the whole test object. Files written by the tests stay there
    // until the object is destroyed.
    QTemporaryDir dir;
};

void tst_DBCWidget::init()
{
    // Switches the hand-off off and empties the DBC queue of every channel, so no state or frame
    // from one test reaches the next one's window.
    for (int ch = 0; ch < UlBuffer::Channels; ++ch) {
        UlBuffer::instance(ch).setDBCRun(false);
        UlBuffer::instance(ch).ClearDBC();
    }
    boxes.clear();
    // Every box is recorded and answered with Ok without being shown, so no test blocks on a modal
    // box.
    UiMessage::setHandler([](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
}

void tst_DBCWidget::cleanup()
{
    // Removes both handlers, so a handler that captured a finished test's locals by reference is
    // never called later. It also closes the device and calls VCISIM_ResetAll for the traffic
    // test.
    UiMessage::setHandler({});
    UiFileDialog::setHandler({});
    DevCan::instance().closeDevice();
    VCISIM_ResetAll();
}

void tst_DBCWidget::handOff_data()
{
    // mode and loaded set up the window. onWhileOpen is the expected hand-off state after the
    // load. switchedOffAtClose says whether closing turns the hand-off off and empties the queue.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("onWhileOpen");
    QTest::addColumn<bool>("switchedOffAtClose");
    // A loaded live window switches its channel's hand-off on, and its close switches it off and
    // drops queued frames.
    QTest::newRow("live, loaded") << int(DBCWidget::LiveMode) << true << true << true;
    // Another window's hand-off stays as it was.
    QTest::newRow("live, never loaded") << int(DBCWidget::LiveMode) << false << false << false;
    // A replay window never switches the hand-off on, and at close it leaves both the flag and the
    // queued frame alone.
    QTest::newRow("replay, loaded") << int(DBCWidget::ReplayMode) << true << false << false;
}

void tst_DBCWidget::handOff()
{
    QFETCH(int, mode);
    QFETCH(bool, loaded);
    QFETCH(bool, onWhileOpen);
    QFETCH(bool, switchedOffAtClose);
    // Replay windows use channel 0.
    const int channel = mode == DBCWidget::LiveMode ? 2 : 0;
    UlBuffer &buffer = UlBuffer::instance(channel);
    bool open = false;
    // The window sets open to true while it exists and back to false as it goes, which the checks
    // after the close rely on.
    QPointer<DBCWidget> window = new DBCWidget(mode, channel, &open);
    QVERIFY(open);
    // The window deletes itself on close, has no parent and stays hidden until show() is called.
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!window->parent());
    QCOMPARE(window->isVisible(), false);
    if (loaded)
        load(window, writeDbc(dir));
    QCOMPARE(buffer.DBCRun(), onWhileOpen);

    // A live window of that channel may also be using the hand-off.
    buffer.setDBCRun(true);
    const VCI_CAN_OBJ waiting = frame(0x7FF, "01");
    buffer.addDBCFrame(&waiting, 1);
    window->show();
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), kWaitMs);
    QVERIFY(!open);
    // For the loaded live row the flag ends false and the count 0. The other rows keep the flag on
    // and the one frame queued.
    QCOMPARE(buffer.DBCRun(), !switchedOffAtClose);
    QCOMPARE(buffer.countDBC(), switchedOffAtClose ? 0 : 1);
}

void tst_DBCWidget::loadingShowsBusyAndResult()
{
    bool open = false;
    auto *window = new DBCWidget(DBCWidget::LiveMode, 1, &open);
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("Frame Parsing - Unloaded DBC File"));
    // A 22 by 22 indicator that is still when no load runs.
    auto *indicator = window->findChild<CustomProgressIndicator *>();
    QVERIFY(indicator && !indicator->isAnimated());
    QCOMPARE(indicator->size(), QSize(22, 22));

    QString caption, filter;
    const QString path = writeDbc(dir);
    // caption and filter are captured by reference. The handler is replaced further down, before
    // these locals go out of scope.
    UiFileDialog::setHandler([&](const UiFileDialog::Request &request) {
        caption = request.caption;
        filter = request.filter;
        return path;
    });
    auto *button = window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoad"));
    button->click();
    QCOMPARE(caption, QStringLiteral("Open DBC File"));
    QCOMPARE(filter, QStringLiteral("DBC File(*.dbc)"));
    // The result arrives through the event loop, so this is the loading state.
    QVERIFY(window->isLoading());
    QVERIFY(indicator->isAnimated());
    QVERIFY(!button->isEnabled());
    // An application-wide wait cursor is set for the length of the load.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Once the result is handled, the indicator stops, the button comes back and the override
    // cursor is removed.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading(), kWaitMs);
    QVERIFY(!indicator->isAnimated());
    QVERIFY(button->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(window->windowTitle(), QStringLiteral("Frame Parsing - ") + path);
    // Two boxes in this order: the size warning naming Big, then the success notice.
    QCOMPARE(boxTexts(), (QStringList{"Warm: BigExceeding size", "Tips: Load successful"}));
    // The protocol box shows CAN for the plain fixture. The J1939 fixture selects index 1 instead.
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("m_comboBoxProtocoType"))->currentText(),
             QStringLiteral("CAN"));

    // A cancelled dialog changes nothing.
    boxes.clear();
    // An empty path is how the dialog reports a cancel.
    UiFileDialog::setHandler([](const UiFileDialog::Request &) { return QString(); });
    button->click();
    // No load starts and no box is raised.
    QVERIFY(!window->isLoading());
    QVERIFY(boxes.isEmpty());
    // The window was never closed, so the test deletes it directly instead of relying on
    // WA_DeleteOnClose.
    delete window;
}

void tst_DBCWidget::failedLoadKeepsModel()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    const QString good = writeDbc(dir);
    load(window.get(), good);
    // The pointer of the first database, compared after the failed load.
    const DBCDatabase *db = window->database();
    boxes.clear();

    load(window.get(), writeDbc(dir, "BO_ 1 One: 8 ECU\nno statement\n", QStringLiteral("broken.dbc")));
    QCOMPARE(boxTexts(), QStringList{"Tips: Error parsing DBC file\nParsing stopped at line 2, column 1."});
    // The same database object stays in place: a failed parse does not replace or free the model.
    QCOMPARE(window->database(), db);
    QCOMPARE(window->windowTitle(), QStringLiteral("Frame Parsing - ") + good);
    // The previous file still decodes.
    receive(1, {frame(0x100, "2A03040000000000")});
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window.get())->topLevelItemCount(), 1, kWaitMs);
    QCOMPARE(treeOf(window.get())->topLevelItem(0)->text(DBCWidget::NameColumn), QStringLiteral("Engine"));
}

void tst_DBCWidget::failurePosition_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::newRow("broken at line 4")
        << QByteArray("VERSION \"\"\n\nBU_: ECU\nBO_ 1 One: eight ECU\nBO_ 2 Two: 8 ECU\n")
        << "Error parsing DBC file\nParsing stopped at line 4, column 1.";
    // The third line is indented by one space, so its statement begins at column 2 and that is the
    // column reported.
    QTest::newRow("inside a message, indented")
        << QByteArray("BO_ 1 One: 8 ECU\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" ECU\n SG_ B : x\n")
        << "Error parsing DBC file\nParsing stopped at line 3, column 2.";
    // No position to name: the file cannot be read.
    QTest::newRow("missing file") << QByteArray() << "Error parsing DBC file";
}

void tst_DBCWidget::failurePosition()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    bool open = false;
    // A replay window that is never shown. Loading and its boxes do not need a visible window.
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    // An empty content picks a path that is never written.
    const QString path = content.isEmpty() ? dir.filePath(QStringLiteral("missing.dbc"))
                                           : writeDbc(dir, content, QStringLiteral("position.dbc"));
    load(window.get(), path);
    QCOMPARE(boxTexts(), QStringList{QStringLiteral("Tips: ") + text});
    // With no model before the load, a failed load leaves none and the title stays unloaded.
    QVERIFY(!window->database());
    QCOMPARE(window->windowTitle(), QStringLiteral("Frame Parsing - Unloaded DBC File"));
}

void tst_DBCWidget::nameColumnsFitNames()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    // At 1200 px wide, the cap of a third of the window is 400 px.
    window->resize(1200, 500);
    window->show();
    QTreeWidget *tree = treeOf(window.get());
    const QString longMessage = QStringLiteral("Attitude_Reference_Heading_And_Roll_Report");
    const QString longSignal = QStringLiteral("Attitude_Heading_Magnetic_Variation_Status");
    const QByteArray content = "BO_ 1 " + longMessage.toLatin1() + ": 8 ECU\n SG_ " + longSignal.toLatin1()
            + " : 0|8@1+ (1,0) [0|0] \"\" ECU\n SG_ B : 8|8@1+ (1,0) [0|0] \"\" ECU\n"
              "BO_ 2 Short: 8 ECU\n";
    load(window.get(), writeDbc(dir, content, QStringLiteral("names.dbc")));
    const QFontMetrics metrics(tree->font());
    // The name column must be wider than the longest message name.
    QVERIFY(tree->columnWidth(DBCWidget::NameColumn) > metrics.horizontalAdvance(longMessage));
    // Signal rows show an icon before the name.
    QVERIFY(tree->columnWidth(DBCWidget::IdColumn) > metrics.horizontalAdvance(longSignal) + 16);
    QVERIFY(tree->columnWidth(DBCWidget::NameColumn) <= window->width() / 3);

    // A name wider than a third of the window is cut there.
    const QByteArray huge(400, 'N');
    // Names of 400 characters are far wider than 400 px, so both columns stop exactly at width() /
    // 3, which is 400 for a width of 1200.
    load(window.get(), writeDbc(dir, "BO_ 1 " + huge + ": 8 ECU\n SG_ " + huge + " : 0|8@1+ (1,0) [0|0] \"\" ECU\n",
                                QStringLiteral("huge.dbc")));
    QCOMPARE(tree->columnWidth(DBCWidget::NameColumn), window->width() / 3);
    QCOMPARE(tree->columnWidth(DBCWidget::IdColumn), window->width() / 3);

    // A width the user set stays through the next load; the other column still fits.
    tree->header()->resizeSection(DBCWidget::NameColumn, 77);
    load(window.get(), writeDbc(dir, content, QStringLiteral("names.dbc")));
    QCOMPARE(tree->columnWidth(DBCWidget::NameColumn), 77);
    QVERIFY(tree->columnWidth(DBCWidget::IdColumn) < window->width() / 3);
    QVERIFY(tree->columnWidth(DBCWidget::IdColumn) > metrics.horizontalAdvance(longSignal));
}

void tst_DBCWidget::secondLoadReplacesModel()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    receive(1, {frame(0x100, "2A03040000000000")});
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window.get())->topLevelItemCount(), 1, kWaitMs);

    // The new file holds 256 (0x100) Motor and 513 (0x201) Brake. Only 0x100 is shared with the
    // first file, and there it has another name and signals.
    const QString other = writeDbc(dir, "BO_ 256 Motor: 8 ECU\n SG_ Rpm : 0|16@1+ (1,0) [0|0] \"rpm\" ECU\n"
                                        "BO_ 513 Brake: 8 ECU\n SG_ Force : 0|8@1+ (1,0) [0|0] \"\" ECU\n",
                                   QStringLiteral("other.dbc"));
    load(window.get(), other);
    QCOMPARE(window->windowTitle(), QStringLiteral("Frame Parsing - ") + other);
    // Rows of the first file are gone, its messages no longer decode.
    QCOMPARE(treeOf(window.get())->topLevelItemCount(), 0);
    // 0x12C is not in the new file and shows no row. For Motor, Rpm reads bytes 34 12
    // little-endian (@1), giving 0x1234 = 4660, and Brake follows in arrival order.
    receive(1, {frame(0x12C, "0100"), frame(0x100, "3412"), frame(0x201, "05")});
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window.get())->topLevelItemCount(), 2, kWaitMs);
    QTreeWidgetItem *motor = treeOf(window.get())->topLevelItem(0);
    QCOMPARE(motor->text(DBCWidget::NameColumn), QStringLiteral("Motor"));
    QCOMPARE(motor->child(1)->text(DBCWidget::NameColumn), QStringLiteral("4660"));
    QCOMPARE(treeOf(window.get())->topLevelItem(1)->text(DBCWidget::NameColumn), QStringLiteral("Brake"));
}

void tst_DBCWidget::closeWhileLoading_data()
{
    // holdAt is the cancel check at which LoadHold stops the load; 0 means no hold.
    QTest::addColumn<int>("holdAt");
    // Not held: the load may end before or after the close.
    QTest::newRow("not held") << 0;
    QTest::newRow("held before the parse") << 1;
    // The whole file parsed, the most for a cancel to free.
    QTest::newRow("held after the parse") << 2;
}

// The window goes while its load is held: the GUI thread never waits for a
// load thread. The cancelled load ends after it, and its result reaches
// nobody.
void tst_DBCWidget::closeWhileLoading()
{
    // Channel 3 is used only by the close tests, so their hand-off checks see no other window.
    QFETCH(int, holdAt);
    const QString path = writeDbc(dir);
    bool open = false;
    QPointer<DBCWidget> window = new DBCWidget(DBCWidget::LiveMode, 3, &open);
    window->show();
    // The hold is set up before the click, so its callback is installed before the load thread
    // starts.
    std::unique_ptr<LoadHold> hold(holdAt > 0 ? new LoadHold(window, holdAt) : nullptr);
    UiFileDialog::setHandler([path](const UiFileDialog::Request &) { return path; });
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoad"))->click();
    QVERIFY(window->isLoading());
    // Waits until the load thread is blocked at the chosen check, so the close falls into a known
    // state.
    if (hold)
        QVERIFY(hold->waitReached());

    window->close();
    processUntilDeleted(window);
    QVERIFY(window.isNull());
    if (hold) {
        // Had the close waited for the load thread, the GUI thread would have stayed stuck until
        // the gate opened itself, which sets this flag.
        QVERIFY2(!hold->openedItself(), "the close waited for the held load");
        // Lets the cancelled load run on to its end, with no window left to receive its result.
        hold->open();
    }
    // The cancelled load's model is handed to the release thread. Waiting here makes sure it is
    // freed before the test ends.
    processUntilReleased();
    QVERIFY(!open);
    // The wait cursor set for the load is gone, although the load never reported back to a window.
    QVERIFY(!QApplication::overrideCursor());
    // Delivers any result the cancelled load queued. The next check shows that none of it produced
    // a box.
    QCoreApplication::processEvents();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join(QLatin1Char('|'))));
    // Closing a live window switches its channel's hand-off off even when the close comes
    // mid-load.
    QVERIFY(!UlBuffer::instance(3).DBCRun());
}

// Closed with a file loaded: the window goes while its file waits for the
// release thread, which the test holds, so the GUI thread neither frees
// the file nor waits for it to be freed.
void tst_DBCWidget::closeAfterLoad()
{
    bool open = false;
    QPointer<DBCWidget> window = new DBCWidget(DBCWidget::LiveMode, 3, &open);
    window->show();
    load(window, writeDbc(dir));
    // Kept only as an address, to ask the release thread whether it is still pending.
    const DBCDatabase *file = window->database();
    QVERIFY(file);
    // Set up after the load, so the window's own model is handed over only after the blocking
    // item.
    ReleaseHold release;
    QVERIFY(release.waitReached());
    window->close();
    processUntilDeleted(window);
    QVERIFY(window.isNull());
    // If the close had waited for the release thread, the gate would have opened itself and set
    // this flag.
    QVERIFY2(!release.openedItself(), "the close waited for the release thread");
    // Still pending once the window is gone, so the window handed the file on instead of deleting
    // it itself.
    QVERIFY2(DBCReleaseThread::isPending(file), "the file was freed on the GUI thread");
    release.open();
    processUntilReleased();
    // Freed once the gate is open and the release thread has run.
    QVERIFY(!DBCReleaseThread::isPending(file));
    QVERIFY(!UlBuffer::instance(3).DBCRun());
}

void tst_DBCWidget::replaceFile_data()
{
    // false lets the new load finish; true closes the window while that load is held before its
    // parse.
    QTest::addColumn<bool>("closeDuringLoad");
    QTest::newRow("replaced") << false;
    QTest::newRow("closed while the new file loads") << true;
}

// A second file replaces the first: the window shows the new one while the
// first still waits for the (held) release thread; closed while the new
// file's load is held, the window goes without waiting for that load.
void tst_DBCWidget::replaceFile()
{
    QFETCH(bool, closeDuringLoad);
    bool open = false;
    QPointer<DBCWidget> window = new DBCWidget(DBCWidget::LiveMode, 3, &open);
    window->show();
    load(window, writeDbc(dir));
    const DBCDatabase *first = window->database();
    // One row of the first file, so the rows cleared by the new load can be seen.
    receive(3, {frame(0x100, "01")});
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window)->topLevelItemCount(), 1, kWaitMs);
    boxes.clear();

    const QString other = writeDbc(dir, "BO_ 513 Brake: 8 ECU\n SG_ Force : 0|8@1+ (1,0) [0|0] \"\" ECU\n",
                                   QStringLiteral("replacing.dbc"));
    // Blocks the release thread before the window hands it the first file.
    ReleaseHold release;
    QVERIFY(release.waitReached());
    // Holds the new load at its first cancel check, before the parse begins.
    LoadHold hold(window, 1);
    UiFileDialog::setHandler([other](const UiFileDialog::Request &) { return other; });
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoad"))->click();
    // The first file is already in the release thread's hands, or about to be, while the new load
    // is held.
    QVERIFY(hold.waitReached());
    if (closeDuringLoad) {
        window->close();
        processUntilDeleted(window);
        QVERIFY(window.isNull());
        QVERIFY2(!hold.openedItself(), "the close waited for the held load");
    } else {
        // Lets the held load finish so that the window takes the new file.
        hold.open();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading(), kWaitMs);
        // Only the success box appears, because the replacing file raises no size warning.
        QCOMPARE(boxTexts(), QStringList{"Tips: Load successful"});
        // The new path, its single message, and no rows, since no frame of the new file has
        // arrived yet.
        QCOMPARE(window->loadedPath(), other);
        QCOMPARE(window->database()->messageTable.size(), 1);
        QCOMPARE(treeOf(window)->topLevelItemCount(), 0);
    }
    // Holds in both branches: neither the replacing load nor the close waited on the blocked
    // release thread.
    QVERIFY2(!release.openedItself(), "the GUI thread waited for the release thread");
    QVERIFY2(DBCReleaseThread::isPending(first), "the first file was freed on the GUI thread");
    // Calling open() a second time does nothing, thanks to the opened flag. Here it lets the close
    // branch's held load go on.
    hold.open();
    release.open();
    processUntilReleased();
    QVERIFY(!DBCReleaseThread::isPending(first));
    QCoreApplication::processEvents();
    // A window closed mid-load leaves no box behind and has already cleared open.
    if (closeDuringLoad) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join(QLatin1Char('|'))));
        QVERIFY(!open);
        return;
    }
    // The replacing file is freed through the release thread too, so the test waits for that
    // before ending.
    delete window;
    processUntilReleased();
}

void tst_DBCWidget::closedJustAsLoadEnds()
{
    // The result is queued when the window closes: no box, no hand-off.
    bool open = false;
    QPointer<DBCWidget> window = new DBCWidget(DBCWidget::LiveMode, 3, &open);
    window->show();
    std::atomic<bool> ended{false};
    // A direct connection runs the lambda on the load thread as it emits, before the queued result
    // reaches the GUI thread.
    connect(window.data(), &DBCWidget::ParseResult, window.data(), [&ended] { ended = true; },
            Qt::DirectConnection);
    const QString path = writeDbc(dir);
    UiFileDialog::setHandler([path](const UiFileDialog::Request &) { return path; });
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoad"))->click();
    QElapsedTimer clock;
    clock.start();
    // The GUI thread sleeps instead of running the event loop, so the result stays queued until
    // after the close.
    while (!ended && clock.elapsed() < kWaitMs)
        QThread::msleep(1);
    QVERIFY(ended);
    window->close();
    processUntilDeleted(window);
    QVERIFY(window.isNull());
    QVERIFY(!QApplication::overrideCursor());
    // The result that was queued for the closed window raises no box.
    QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join(QLatin1Char('|'))));
    QVERIFY(!UlBuffer::instance(3).DBCRun());
}

void tst_DBCWidget::sizeCheckInOneBox()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    // Adds a message Huge with a length of 1 to the fixture, whose own oversized message is Big.
    load(window.get(), writeDbc(dir, dbcFixture() + "BO_ 500 Huge: 1 ECU\n SG_ H : 0|8@1+ (1,0) [0|0] \"\" ECU\n"
                                                    " SG_ I : 0|1@1+ (1,0) [0|0] \"\" ECU\n"));
    // Both names appear in a single warning box, one line each, before the success box.
    QCOMPARE(boxTexts(), (QStringList{"Warm: BigExceeding size\nHugeExceeding size", "Tips: Load successful"}));
}

void tst_DBCWidget::sizeCheckListsTwenty()
{
    QByteArray dbc = dbcFixture();
    // 30 messages, M0 to M29, each 1 byte long with a 16-bit signal, on top of the fixture's Big.
    for (int i = 0; i < 30; ++i)
        dbc += QByteArray("BO_ ") + QByteArray::number(600 + i) + " M" + QByteArray::number(i)
               + ": 1 ECU\n SG_ S : 0|16@1+ (1,0) [0|0] \"\" ECU\n";
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    load(window.get(), writeDbc(dir, dbc));
    const QStringList lines = boxTexts().value(0).split(QLatin1Char('\n'));
    // Big and M0 to M18, then the count of M19 to M29.
    QCOMPARE(lines.size(), 21);
    QCOMPARE(lines.at(0), QStringLiteral("Warm: BigExceeding size"));
    QCOMPARE(lines.at(19), QStringLiteral("M18Exceeding size"));
    QCOMPARE(lines.last(), QStringLiteral("... and 11 more."));
}

void tst_DBCWidget::messageRowColumns()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    receive(1, {frame(0x100, "2A03040000000000")});
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);

    const QTreeWidgetItem *row = tree->topLevelItem(0);
    // The row number has a leading space, unused columns hold a single space, and each data byte
    // is followed by a space. The time is the frame's default of 1234.
    QCOMPARE(texts(row), (QStringList{" 0", "0x00000100", "Engine", " ", "1234", " ", " ", " ", "Data frame",
                                      "Standard frame", "8", "2A 03 04 00 00 00 00 00 ", QString::fromUtf8(kUtf8Text)}));
    // The row kind stored under RowKindRole tells message rows from signal rows. Only message rows
    // open the context menu.
    QCOMPARE(row->data(0, DBCWidget::RowKindRole).toInt(), DBCWidget::MessageRow);
    // One caption row followed by Engine's three signals.
    QCOMPARE(row->childCount(), 4);
    // The caption row labels the signal columns, from the ID column through the length column.
    QCOMPARE(texts(row->child(0)), (QStringList{" ", "Signal name", "Actual value", "Unit", "Original value",
                                                "Initial position", "Bit width", "Proportion", "Offset",
                                                "Description", "Notes", "", ""}));
    // Ascending start bit; value descriptions by raw value; the GBK comment as text.
    QCOMPARE(texts(row->child(1)),
             (QStringList{"", "Temp", "2", "degC", "0x2a", "0", "8", "1", "-40", "", "温度", "", ""}));
    // Gear is 4 bits from bit 8. Byte 1 is 0x03, so the raw value and the value are both 3.
    QCOMPARE(texts(row->child(2)), (QStringList{"", "Gear", "3", "", "0x3", "8", "4", "1", "0", "", "", "", ""}));
    QCOMPARE(texts(row->child(3)),
             (QStringList{"", "Speed", "2", "km/h", "0x4", "16", "16", "0.5", "0", "raw four", "", "", ""}));
    for (int child = 0; child < row->childCount(); ++child) {
        QVERIFY(row->child(child)->data(0, DBCWidget::RowKindRole).toInt() != DBCWidget::MessageRow);
        // Every signal row draws its columns from ID to length in blue.
        for (int column = DBCWidget::IdColumn; column <= DBCWidget::LengthColumn; ++column)
            QCOMPARE(row->child(child)->foreground(column).color(), kBlue);
    }
}

void tst_DBCWidget::decodedRows_data()
{
    QTest::addColumn<bool>("j1939");
    QTest::addColumn<VCI_CAN_OBJ>("received");
    // Type, format, length, data, PGN, source, destination and the signal values.
    QTest::addColumn<QStringList>("expected");

    // A remote frame shows no data bytes, and each signal value stays empty although the frame
    // holds bytes.
    QTest::newRow("remote frame: no data, no values") << false << frame(0x100, "6403040000000000", false, true)
                                                      << QStringList{"Remote frame", "Standard frame", "8", "",
                                                                     " ", " ", " ", "", "", ""};
    // The length column shows the DBC length of 4. The data column shows all eight received bytes,
    // and byte 4, 0x77, decodes to 119.
    QTest::newRow("4-byte message decoded from 8 bytes")
            << false << frame(0x200, "0000000077", true)
            << QStringList{"Data frame", "Extended frame", "4", "00 00 00 00 77 00 00 00 ", " ", " ", " ", "119"};
    // The switch reads 1 and A reads 0x2A = 42, while B, whose switch value differs, shows
    // nothing.
    QTest::newRow("multiplexed signals of other switch values stay empty")
            << false << frame(0x12C, "012A")
            << QStringList{"Data frame", "Standard frame", "2", "01 2A 00 00 00 00 00 00 ", " ", " ", " ", "1", "42", ""};
    // Without J1939 in the database, an extended ID is not split into PGN and addresses.
    QTest::newRow("CAN database: no J1939 columns")
            << false << frame(0x18EF2A17, "05", true)
            << QStringList{"Data frame", "Extended frame", "8", "05 00 00 00 00 00 00 00 ", " ", " ", " ", "5"};
    // The PF byte 0xEF is below 0xF0, so the destination is 0x2A and the PGN is 0xEF00 = 61184.
    // The source 0x17 is shown in hex as "17".
    QTest::newRow("J1939 PDU1: destination outside the PGN")
            << true << frame(0x18EF2A17, "05", true)
            << QStringList{"Data frame", "Extended frame", "8", "05 00 00 00 00 00 00 00 ", "61184", "17", "2A", "5"};
    // The PF byte 0xFE is at least 0xF0, so the PGN takes the PS byte, giving 0xFEF1 = 65265, and
    // no destination is shown. The DBC length is 20, and a signal beyond the 8 received bytes
    // stays empty.
    QTest::newRow("J1939 PDU2: no destination; signal past the frame empty")
            << true << frame(0x18FEF100, "05", true)
            << QStringList{"Data frame", "Extended frame", "20", "05 00 00 00 00 00 00 00 ", "65265", "00", "", ""};
    // A standard ID in a J1939 database shows no J1939 columns and decodes as in a plain database:
    // Temp 2, Gear 3, Speed 2.
    QTest::newRow("J1939 database, standard message")
            << true << frame(0x100, "2A03040000000000")
            << QStringList{"Data frame", "Standard frame", "8", "2A 03 04 00 00 00 00 00 ", " ", " ", " ", "2", "3", "2"};
}

void tst_DBCWidget::decodedRows()
{
    QFETCH(bool, j1939);
    QFETCH(VCI_CAN_OBJ, received);
    QFETCH(QStringList, expected);
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    load(window.get(), writeDbc(dir, j1939 ? dbcJ1939Fixture() : dbcFixture()));
    // The protocol box follows the loaded file: index 1 for J1939, index 0 otherwise.
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("m_comboBoxProtocoType"))->currentIndex(), j1939 ? 1 : 0);
    receive(1, {received});
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);

    const QTreeWidgetItem *row = tree->topLevelItem(0);
    QStringList shown{row->text(DBCWidget::TypeColumn),   row->text(DBCWidget::FormatColumn),
                      row->text(DBCWidget::LengthColumn), row->text(DBCWidget::DataColumn),
                      row->text(DBCWidget::PgnColumn),    row->text(DBCWidget::SourceColumn),
                      row->text(DBCWidget::DestinationColumn)};
    // Starts at child 1 to skip the caption row.
    for (int child = 1; child < row->childCount(); ++child)
        shown << row->child(child)->text(DBCWidget::NameColumn);
    QCOMPARE(shown, expected);
}

void tst_DBCWidget::transportMessage()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    load(window.get(), writeDbc(dir, dbcJ1939Fixture()));
    // A broadcast of 20 bytes of PGN 0xFEF1 from address 0x00 in three packets.
    receive(1, {frame(0x1CECFF00, "20140003FFF1FE00", true), frame(0x1CEBFF00, "01000000000000AA", true),
                frame(0x1CEBFF00, "02000000000000BB", true), frame(0x1CEBFF00, "03000000CDAB0000", true, false, 99)});
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    const QTreeWidgetItem *row = tree->topLevelItem(0);
    QCOMPARE(row->text(DBCWidget::NameColumn), QStringLiteral("Long"));
    // The assembled message takes the time of its last packet, 99.
    QCOMPARE(row->text(DBCWidget::TimeColumn), QStringLiteral("99"));
    // The 20 bytes joined in sequence order, without the sequence numbers.
    QCOMPARE(row->text(DBCWidget::DataColumn),
             QStringLiteral("00 00 00 00 00 00 AA 00 00 00 00 00 00 BB 00 00 00 CD AB 00 "));
    // Tail: bytes 18 and 19 of the message (the last packet's bytes 5 and 6).
    QCOMPARE(row->child(1)->text(DBCWidget::NameColumn), QString::number(0x00AB));
}

void tst_DBCWidget::formatsKeptApart_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("extended");
    QTest::newRow("standard and extended message of one number") << true << true;
    QTest::newRow("standard message only") << true << false;
    QTest::newRow("extended message only") << false << true;
}

// Each message shows and refreshes only frames of its own format, in the
// rows and in the ID list, where it is enabled and disabled on its own.
void tst_DBCWidget::formatsKeptApart()
{
    QFETCH(bool, standard);
    QFETCH(bool, extended);
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    // The fixture defines StdMessage, ExtMessage or both, all at 0x123. The extended message's
    // signal has a factor of 2, which is why expected() doubles its value.
    load(window.get(), writeDbc(dir, dbcFormatsFixture(standard, extended)));
    QTreeWidget *tree = treeOf(window.get());
    // ID, name, format and the signal's value of every row.
    const auto shown = [tree] {
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = tree->topLevelItem(i);
            rows << QStringList{row->text(DBCWidget::IdColumn), row->text(DBCWidget::NameColumn),
                                row->text(DBCWidget::FormatColumn), row->child(1)->text(DBCWidget::NameColumn)}
                            .join(QLatin1Char('|'));
        }
        return rows;
    };
    const auto expected = [standard, extended](int stdValue, int extValue) {
        QStringList rows;
        if (standard)
            rows << QStringLiteral("0x00000123|StdMessage|Standard frame|%1").arg(stdValue);
        if (extended)
            rows << QStringLiteral("0x00000123|ExtMessage|Extended frame|%1").arg(extValue * 2);
        return rows;
    };
    // A frame that no message takes goes first, so that it is handled by
    // the time the last frame shows.
    const auto both = [extended](const char *stdData, const char *extData) {
        const VCI_CAN_OBJ standardFrame = frame(0x123, stdData);
        const VCI_CAN_OBJ extendedFrame = frame(0x123, extData, true);
        return extended ? QVector<VCI_CAN_OBJ>{standardFrame, extendedFrame}
                        : QVector<VCI_CAN_OBJ>{extendedFrame, standardFrame};
    };
    // With both messages, the standard frame shows 5 and the extended one 6 * 2 = 12. A message
    // that is not defined shows no row.
    receive(1, both("05", "06"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected(5, 6), kWaitMs);
    // Classified display: each row refreshed by its own frames.
    receive(1, both("07", "08"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected(7, 8), kWaitMs);

    QStringList listed;
    // Runs on the ID list dialog once it opens modally. It records each row's ID and name,
    // unchecks the second row when there are two, and confirms with OK.
    onNextModal<DBCDataWidget>([&listed](DBCDataWidget *dialog) {
        auto *table = dialog->findChild<QTableWidget *>();
        for (int row = 0; row < table->rowCount(); ++row)
            listed << table->item(row, DBCDataWidget::IdColumn)->text() + QLatin1Char('|')
                            + table->item(row, DBCDataWidget::NameColumn)->text();
        // The extended message disabled.
        if (table->rowCount() == 2)
            table->item(1, DBCDataWidget::CheckColumn)->setCheckState(Qt::Unchecked);
        dialog->findChild<QPushButton *>(QStringLiteral("m_pPushButtonOK"))->click();
    });
    window->findChild<QToolButton *>(QStringLiteral("m_pToolButtonShowID"))->click();
    QStringList names;
    if (standard)
        names << QStringLiteral("0x00000123|StdMessage");
    if (extended)
        names << QStringLiteral("0x00000123|ExtMessage");
    // Each message is listed once under the same ID, told apart by name.
    QCOMPARE(listed, names);
    if (standard && extended) {
        // The extended frame comes first this time, so the standard frame, as the last one, shows
        // 10. The disabled extended row keeps its old value of 8 (16 shown).
        receive(1, {frame(0x123, "09", true), frame(0x123, "0A")});
        QTRY_COMPARE_WITH_TIMEOUT(shown(), expected(10, 8), kWaitMs);
    }
}

void tst_DBCWidget::classifiedDisplay()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    QTreeWidget *tree = treeOf(window.get());
    receive(1, {frame(0x100, "2A03040000000000", false, false, 10)});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    // Byte 2 goes from 04 to 06, so Speed becomes 6 * 0.5 = 3, with time 20.
    receive(1, {frame(0x100, "2A03060000000000", false, false, 20)});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(0)->text(DBCWidget::TimeColumn), QStringLiteral("20"), kWaitMs);

    // One row per message; the changed value red, the others as they were.
    QTreeWidgetItem *row = tree->topLevelItem(0);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(row->text(DBCWidget::DataColumn), QStringLiteral("2A 03 06 00 00 00 00 00 "));
    QCOMPARE(row->child(3)->text(DBCWidget::NameColumn), QStringLiteral("3"));
    // A signal row keeps its raw value in the time column and the description in the format
    // column. The value table has no entry for 6, so the description is empty.
    QCOMPARE(row->child(3)->text(DBCWidget::TimeColumn), QStringLiteral("0x6"));
    QCOMPARE(row->child(3)->text(DBCWidget::FormatColumn), QString());
    // Speed differs from its first value and is drawn red, while Temp did not change and stays
    // blue.
    QCOMPARE(row->child(3)->foreground(DBCWidget::NameColumn).color(), kRed);
    QCOMPARE(row->child(1)->foreground(DBCWidget::NameColumn).color(), kBlue);
    // Back to the first value: no longer changed.
    receive(1, {frame(0x100, "2A03040000000000", false, false, 30)});
    QTRY_COMPARE_WITH_TIMEOUT(row->child(3)->foreground(DBCWidget::NameColumn).color(), kBlue, kWaitMs);

    // Clear: rows come back with the next frame, all values as new.
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonClear"))->click();
    QCOMPARE(tree->topLevelItemCount(), 0);
    // Three refresh periods with no frames bring no row back.
    QTest::qWait(3 * DBCWidget::RefreshInterval);
    QCOMPARE(tree->topLevelItemCount(), 0);
    receive(1, {frame(0x100, "2A03060000000000")});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    // After Clear the next frame sets the first values again, so 3 counts as new and is drawn
    // blue.
    QCOMPARE(tree->topLevelItem(0)->child(3)->foreground(DBCWidget::NameColumn).color(), kBlue);
}

void tst_DBCWidget::scrollDisplay()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    chooseDisplay(window.get(), 1);
    QTreeWidget *tree = treeOf(window.get());

    // Every frame its own row, in arrival order.
    receive(1, {frame(0x100, "01", false, false, 1), frame(0x12C, "01", false, false, 2),
                frame(0x100, "02", false, false, 3)});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 3, kWaitMs);
    QCOMPARE(tree->topLevelItem(0)->text(DBCWidget::NumColumn), QStringLiteral(" 0"));
    QCOMPARE(tree->topLevelItem(1)->text(DBCWidget::NameColumn), QStringLiteral("Mux"));
    QCOMPARE(tree->topLevelItem(2)->text(DBCWidget::NumColumn), QStringLiteral(" 2"));
    QCOMPARE(tree->topLevelItem(2)->text(DBCWidget::TimeColumn), QStringLiteral("3"));
    // A silent bus adds nothing.
    QTest::qWait(3 * DBCWidget::RefreshInterval);
    QCOMPARE(tree->topLevelItemCount(), 3);

    // The newest 256 rows stay.
    for (int chunk = 0; chunk < 3; ++chunk) {
        QVector<VCI_CAN_OBJ> frames;
        for (int i = 0; i < 100; ++i)
            frames << frame(0x100, "01", false, false, quint32(100 + chunk * 100 + i));
        receive(1, frames);
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(DBCWidget::TimeColumn),
                     QString::number(199 + chunk * 100), kWaitMs);
    }
    // 303 frames in all, of which the 256 newest stay.
    QCOMPARE(tree->topLevelItemCount(), DBCWidget::MaxScrollRows);
    // The oldest row kept is frame number 303 - 256 = 47.
    QCOMPARE(tree->topLevelItem(0)->text(DBCWidget::NumColumn), QStringLiteral(" 47"));

    // Clear starts the numbers again.
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonClear"))->click();
    receive(1, {frame(0x100, "01")});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    // Clear also resets the frame numbering to 0.
    QCOMPARE(tree->topLevelItem(0)->text(DBCWidget::NumColumn), QStringLiteral(" 0"));
}

// Type, time, data, the values, raw values/descriptions of Engine's
// signals, and the colour of Temp's value when it has one.
static QString engineRow(const QTreeWidgetItem *row)
{
    // Values come from the name column and "raw/description" pairs from the time and format
    // columns, over every child after the caption row.
    QStringList values, raws;
    for (int child = 1; child < row->childCount(); ++child) {
        values << row->child(child)->text(DBCWidget::NameColumn);
        raws << row->child(child)->text(DBCWidget::TimeColumn) + QLatin1Char('/')
                        + row->child(child)->text(DBCWidget::FormatColumn);
    }
    const QTreeWidgetItem *temp = row->child(1);
    // Colour is checked only when Temp has a value. Empty values give an empty field.
    const QString colour = temp->text(DBCWidget::NameColumn).isEmpty()
            ? QString()
            : temp->foreground(DBCWidget::NameColumn).color() == kRed ? QStringLiteral("red") : QStringLiteral("blue");
    return QStringList{row->text(DBCWidget::TypeColumn), row->text(DBCWidget::TimeColumn),
                       row->text(DBCWidget::DataColumn), values.join(QLatin1Char(',')), raws.join(QLatin1Char(',')),
                       colour}
            .join(QLatin1Char('|'));
}

void tst_DBCWidget::remoteFrames_data()
{
    QTest::addColumn<int>("display");
    // Received one batch after the other, each once the last shows.
    QTest::addColumn<FrameBatches>("batches");
    QTest::addColumn<QStringList>("rows");  // engineRow() of every row at the end

    // Engine: Temp 100 - 40, Gear 3, Speed 4 * 0.5; a remote frame's
    // bytes are whatever the device left there.
    const auto data = [](quint32 time, const char *hex = "6403040000000000") {
        return frame(0x100, hex, false, false, time);
    };
    const auto remote = [](quint32 time) { return frame(0x100, "1111111111111111", false, true, time); };
    const QString values = QStringLiteral("64 03 04 00 00 00 00 00 |60,3,2|0x64/,0x3/,0x4/raw four|");
    // A row with nothing decoded: empty data, three empty values and three empty raw/description
    // pairs, with no colour.
    const QString none = QStringLiteral("||,,|/,/,/|");

    // In the classified display a later remote frame updates the row's time to 20, but the type,
    // data and values stay those of the data frame.
    QTest::newRow("classified: data, then remote") << 0 << FrameBatches{{data(10)}, {remote(20)}}
                                                   << QStringList{"Data frame|20|" + values + "blue"};
    QTest::newRow("classified: data and remote in one tick") << 0 << FrameBatches{{data(10), remote(20)}}
                                                             << QStringList{"Data frame|20|" + values + "blue"};
    // A message seen only as a remote frame shows its type and time and nothing else.
    QTest::newRow("classified: remote alone") << 0 << FrameBatches{{remote(10)}}
                                              << QStringList{"Remote frame|10" + none};
    // The first data frame fills the values that later ones are told from.
    QTest::newRow("classified: remote, data, changed data")
            << 0 << FrameBatches{{remote(10)}, {data(20)}, {remote(25)}, {data(30, "6503040000000000")}}
            << QStringList{"Data frame|30|65 03 04 00 00 00 00 00 |61,3,2|0x65/,0x3/,0x4/raw four|red"};
    // In the scroll display each frame has its own row: the data frame's values, then an empty
    // remote row.
    QTest::newRow("scroll: data, then remote")
            << 1 << FrameBatches{{data(10), remote(20)}}
            << QStringList{"Data frame|10|" + values + "blue", "Remote frame|20" + none};
    QTest::newRow("scroll: remote alone") << 1 << FrameBatches{{remote(10)}}
                                          << QStringList{"Remote frame|10" + none};
}

// A remote frame has no data field: it never shows values or data bytes.
void tst_DBCWidget::remoteFrames()
{
    QFETCH(int, display);
    QFETCH(FrameBatches, batches);
    QFETCH(QStringList, rows);
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    chooseDisplay(window.get(), display);
    QTreeWidget *tree = treeOf(window.get());
    // Each batch is awaited until the last row shows the time of the batch's last frame. Without
    // this, a later batch could overtake an earlier one.
    for (const QVector<VCI_CAN_OBJ> &batch : batches) {
        receive(1, batch);
        const QString last = QString::number(batch.last().DeviceTime);
        QTRY_VERIFY_WITH_TIMEOUT(tree->topLevelItemCount() > 0
                    && tree->topLevelItem(tree->topLevelItemCount() - 1)->text(DBCWidget::TimeColumn) == last, kWaitMs);
    }
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        shown << engineRow(tree->topLevelItem(i));
    QCOMPARE(shown, rows);
}

// A recording's remote frames, replayed: the same rows as live ones, and
// the export writes what they show.
void tst_DBCWidget::replayedRemoteFrames()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    boxes.clear();
    // Times are in seconds and are shown in milliseconds. "d 8" is a data line with 8 bytes, "r" a
    // remote line, and "r 2" a remote line with a length of 2.
    readFile(window.get(), writeDbc(dir, ascFile({"   1.500000 1  100 Rx d 8 64 03 04 00 00 00 00 00",
                                                  "   1.600000 1  100 Rx r",
                                                  "   1.700000 1  12C Rx r 2"}),
                                    QStringLiteral("remote.asc")));
    QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"Hit: End of reading."}, kWaitMs);
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, kWaitMs);
    // Engine's row takes the remote frame's time of 1600 but keeps the data frame's bytes and
    // values.
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(0)->text(DBCWidget::TimeColumn), QStringLiteral("1600"), kWaitMs);
    QCOMPARE(engineRow(tree->topLevelItem(0)),
             QStringLiteral("Data frame|1600|64 03 04 00 00 00 00 00 |60,3,2|0x64/,0x3/,0x4/raw four|blue"));

    const QString path = dir.filePath(QStringLiteral("remote-export.csv"));
    QFile::remove(path);
    // path is captured by reference. It stays alive while the export runs within this function.
    UiFileDialog::setHandler([&](const UiFileDialog::Request &) { return path; });
    window->findChild<QToolButton *>(QStringLiteral("m_pToolButtonExport"))->click();
    const QList<QByteArray> lines = readAll(path).split('\n');
    // Header, Engine with its header row and three signals, then Mux.
    QCOMPARE(lines.value(6), QByteArray(" 0,0x0000012C,Mux, ,1700, , , ,Remote frame,Standard frame,2,,,"));
    // Mux's signal rows export with empty values, and only the layout fields are filled.
    QCOMPARE(lines.value(8), QByteArray(" ,,Switch,,,,0,8,1,0,,,,,"));
    QCOMPARE(lines.value(9), QByteArray(" ,,A,,,,8,8,1,0,,,,,"));
}

// A DBC ID that sets bit 29 or 30 names no frame: it takes no other
// message's frames, and the load says so.
void tst_DBCWidget::idsThatNameNoOwnFrame()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    // 1073743490 is 0x40000682, which sets bit 30. 2339 is 0x923, and 2147485987 is the same 0x923
    // with bit 31 set.
    load(window.get(), writeDbc(dir, QByteArray("BO_ 1666 Real682: 8 ECU\n"
                                                " SG_ Real : 0|8@1+ (1,0) [0|0] \"\" ECU\n\n"
                                                "BO_ 1073743490 Bit30: 8 ECU\n"
                                                " SG_ Other : 0|8@1+ (2,0) [0|0] \"\" ECU\n\n"
                                                "BO_ 2339 Unmarked: 8 ECU\n\n"
                                                "BO_ 2147485987 Marked: 8 ECU\n")));
    // A successful load that names both messages it will not decode, in one box with one reason
    // each.
    QCOMPARE(boxTexts(), QStringList{"Tips: Load successful\nMessages not decoded:\n"
                                     "Bit30 (0x40000682): bit 29 or 30 is set, no CAN frame has this ID\n"
                                     "Unmarked (0x00000923): its frames are decoded as Marked (0x80000923)"});
    receive(1, {frame(0x682, "05")});
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    QCOMPARE(tree->topLevelItem(0)->text(DBCWidget::NameColumn), QStringLiteral("Real682"));
    QCOMPARE(tree->topLevelItem(0)->child(1)->text(DBCWidget::IdColumn), QStringLiteral("Real"));
    // The value is 5, not 10, so the frame was decoded with Real682's factor of 1 and not by
    // Bit30, whose factor is 2.
    QCOMPARE(tree->topLevelItem(0)->child(1)->text(DBCWidget::NameColumn), QStringLiteral("5"));

    QStringList listed;
    onNextModal<DBCDataWidget>([&listed](DBCDataWidget *dialog) {
        auto *table = dialog->findChild<QTableWidget *>();
        for (int row = 0; row < table->rowCount(); ++row)
            listed << table->item(row, DBCDataWidget::NameColumn)->text();
        dialog->reject();
    });
    window->findChild<QToolButton *>(QStringLiteral("m_pToolButtonShowID"))->click();
    // The ID list holds only the messages that are decoded.
    QCOMPARE(listed, (QStringList{"Real682", "Marked"}));
}

void tst_DBCWidget::pauseDiscardsFrames()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    auto *run = window->findChild<QToolButton *>(QStringLiteral("m_pPushButtonRunState"));
    QCOMPARE(run->toolTip(), QStringLiteral("Pause or start parsing frames"));
    run->click();
    QVERIFY(window->isPaused());

    // 500 frames sent while paused must all be dropped.
    QVector<VCI_CAN_OBJ> frames(500, frame(0x100, "01"));
    receive(1, frames);
    // Drained while paused, so nothing waits for the resume.
    QTRY_COMPARE_WITH_TIMEOUT(UlBuffer::instance(1).countDBC(), 0, kWaitMs);
    QTest::qWait(3 * DBCWidget::RefreshInterval);
    QCOMPARE(treeOf(window.get())->topLevelItemCount(), 0);

    run->click();
    QVERIFY(!window->isPaused());
    receive(1, {frame(0x100, "02")});
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window.get())->topLevelItemCount(), 1, kWaitMs);
    // The first row after resuming carries the new byte 02, which proves no paused frame came
    // through.
    QCOMPARE(treeOf(window.get())->topLevelItem(0)->text(DBCWidget::DataColumn).left(2), QStringLiteral("02"));
}

void tst_DBCWidget::retranslationKeepsPath()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    const QString path = writeDbc(dir);
    load(window.get(), path);
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/translations/Merovast_zh.qm")));
    // Installing the translator sends a LanguageChange event, which processEvents delivers to the
    // window.
    QCoreApplication::installTranslator(&chinese);
    QCoreApplication::processEvents();
    const QString unloaded = QCoreApplication::translate("DBCWidget", "Frame Parsing - Unloaded DBC File");
    QVERIFY(unloaded.contains(QLatin1Char('-')));
    // The translated prefix up to and including the dash, a space, then the loaded path. This
    // shows the title keeps the path instead of falling back to the unloaded text.
    QCOMPARE(window->windowTitle(), unloaded.left(unloaded.indexOf(QLatin1Char('-')) + 1) + QLatin1Char(' ') + path);
    QCoreApplication::removeTranslator(&chinese);
    QCoreApplication::processEvents();
    // Removing the translator brings back the English prefix with the same path.
    QCOMPARE(window->windowTitle(), QStringLiteral("Frame Parsing - ") + path);
}

void tst_DBCWidget::retranslationRerendersRows_data()
{
    QTest::addColumn<int>("display");
    QTest::newRow("classified display") << 0;
    QTest::newRow("scroll display") << 1;
}

// The translated texts of every row: frame type, frame format and the signal captions.
static QStringList translatedTexts(QTreeWidget *tree)
{
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = tree->topLevelItem(i);
        shown << row->text(DBCWidget::TypeColumn) + QLatin1Char('|') + row->text(DBCWidget::FormatColumn);
        for (int column = DBCWidget::IdColumn; column <= DBCWidget::LengthColumn; ++column)
            shown << row->child(0)->text(column);
    }
    return shown;
}

static QStringList expectedTexts(const QVector<QPair<const char *, const char *>> &kinds)
{
    // Translates in the "DBCWidget" context, the one the window's texts use, so the expected texts
    // follow the installed translator.
    const auto tr = [](const char *text) { return QCoreApplication::translate("DBCWidget", text); };
    QStringList expected;
    for (const auto &kind : kinds) {
        expected << tr(kind.first) + QLatin1Char('|') + tr(kind.second);
        // Ten captions, one for each column from ID through length.
        for (const char *caption : {"Signal name", "Actual value", "Unit", "Original value", "Initial position",
                                    "Bit width", "Proportion", "Offset", "Description", "Notes"})
            expected << tr(caption);
    }
    return expected;
}

void tst_DBCWidget::retranslationRerendersRows()
{
    QFETCH(int, display);
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    chooseDisplay(window.get(), display);
    QTreeWidget *tree = treeOf(window.get());
    // Engine as a standard data frame and 0x200 as an extended remote frame with no bytes, so that
    // both types and both formats appear.
    receive(1, {frame(0x100, "01"), frame(0x200, "", true, true)});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, kWaitMs);
    const QPair<const char *, const char *> engine("Data frame", "Standard frame");
    const QPair<const char *, const char *> shortRemote("Remote frame", "Extended frame");

    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/translations/Merovast_zh.qm")));
    QCoreApplication::installTranslator(&chinese);
    QCoreApplication::processEvents();
    // Makes sure the catalogue really changes the text, or the comparison after it would prove
    // nothing.
    QVERIFY(QCoreApplication::translate("DBCWidget", "Data frame") != QLatin1String("Data frame"));
    QCOMPARE(translatedTexts(tree), expectedTexts({engine, shortRemote}));
    // A new frame of a shown message: refreshed (classified) or a new row (scroll).
    receive(1, {frame(0x100, "02")});
    if (display == 0)
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(0)->text(DBCWidget::DataColumn).left(2), QStringLiteral("02"), kWaitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 3, kWaitMs);
    QCOMPARE(translatedTexts(tree), display == 0 ? expectedTexts({engine, shortRemote})
                                                 : expectedTexts({engine, shortRemote, engine}));

    QCoreApplication::removeTranslator(&chinese);
    QCoreApplication::processEvents();
    // Back in English, the first row's type and format return to the source texts.
    QCOMPARE(translatedTexts(tree).first(), QStringLiteral("Data frame|Standard frame"));
    QCOMPARE(translatedTexts(tree), display == 0 ? expectedTexts({engine, shortRemote})
                                                 : expectedTexts({engine, shortRemote, engine}));
}

// At the size the window opens with every English header shows its whole text.
void tst_DBCWidget::headersShowWholeText()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QHeaderView *header = treeOf(window.get())->header();
    const QFontMetrics metrics(header->font());
    // The header style's margin applies on both sides of the text.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < DBCWidget::ColumnCount; ++column) {
        const QString text = treeOf(window.get())->headerItem()->text(column);
        const int needed = metrics.horizontalAdvance(text) + margins;
        QVERIFY2(header->sectionSize(column) >= needed,
                 qPrintable(QStringLiteral("\"%1\": %2 px of %3").arg(text).arg(header->sectionSize(column)).arg(needed)));
    }
}

void tst_DBCWidget::rowTextsWhole_data()
{
    addLanguageRows();
}

// The frame type and format of the message rows and the signal captions
// show whole at the columns' default widths, in the language in force.
void tst_DBCWidget::rowTextsWhole()
{
    std::unique_ptr<ChineseCatalogue> chinese = firstLanguage();
    // A null catalogue stands for English; a catalogue that is present must have loaded.
    QVERIFY(!chinese || chinese->isLoaded());
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    QTreeWidget *tree = treeOf(window.get());
    // Every type and format: Engine a standard data frame, Short an extended remote one.
    receive(1, {frame(0x100, "01"), frame(0x200, "", true, true)});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, kWaitMs);
    lastLanguage(chinese);
    // Checks that the language given by the row is in force once the rows are shown.
    QCOMPARE(tree->topLevelItem(1)->text(DBCWidget::FormatColumn),
             QCoreApplication::translate("DBCWidget", "Extended frame"));

    QStringList cut;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = tree->topLevelItem(i);
        cut << cellCut(tree, row, DBCWidget::TypeColumn) << cellCut(tree, row, DBCWidget::FormatColumn);
        for (int column = DBCWidget::IdColumn; column <= DBCWidget::LengthColumn; ++column)
            cut << cellCut(tree, row->child(0), column);
    }
    // cellCut gives an empty string for a cell that shows its whole text, so what remains names
    // the cut cells.
    cut.removeAll(QString());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// Eight data bytes show whole, whichever hexadecimal digits they hold.
void tst_DBCWidget::dataBytesWhole()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    chooseDisplay(window.get(), 1);
    QVector<VCI_CAN_OBJ> frames;
    // Sixteen frames, each of eight equal bytes from 00 to FF, so each hex digit's width is
    // measured.
    for (const char digit : QByteArray("0123456789ABCDEF"))
        frames << frame(0x100, QByteArray(16, digit).constData());
    receive(1, frames);
    QTreeWidget *tree = treeOf(window.get());
    // The scroll display gives each frame its own row.
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), frames.size(), kWaitMs);
    QStringList cut;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        cut << cellCut(tree, tree->topLevelItem(i), DBCWidget::DataColumn);
    cut.removeAll(QString());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void tst_DBCWidget::textsFollowLanguage_data()
{
    QTest::addColumn<bool>("chineseFirst");
    QTest::newRow("Chinese, English, Chinese") << true;
    QTest::newRow("English, Chinese, English") << false;
}

// A window made in one language, switched to the other and back: at each
// step the labels, the display-type and protocol boxes (the display types
// also in their open list), the headers and the rows' frame types, formats
// and signal captions show whole in the program's face.
void tst_DBCWidget::textsFollowLanguage()
{
    QFETCH(bool, chineseFirst);
    // Kept for the whole test, so every step measures in the program's font family.
    const ApplicationFamily face(programFamily());
    std::unique_ptr<ChineseCatalogue> chinese(chineseFirst ? new ChineseCatalogue : nullptr);
    QVERIFY(!chinese || chinese->isLoaded());
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    load(window.get(), writeDbc(dir));
    QTreeWidget *tree = treeOf(window.get());
    receive(1, {frame(0x100, "01"), frame(0x200, "", true, true)});
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, kWaitMs);

    // Step 0 uses the first language, step 1 the other, and step 2 the first again.
    for (int step = 0; step < 3; ++step) {
        if (step > 0) {
            // Toggles between a loaded Chinese catalogue and none. Destroying the old catalogue
            // removes its texts.
            chinese.reset(chinese ? nullptr : new ChineseCatalogue);
            // The layout requests that the new texts posted.
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::processEvents();
        }
        const TextsShown tools = labelsAndChoicesShown(*window);
        // Two labels and four items.
        QVERIFY2(tools.measured >= 6, qPrintable(QString::number(tools.measured)));
        QStringList cut = tools.cut;
        cut << openListsShown(*window).cut << sectionsShown(*tree->header()).cut;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = tree->topLevelItem(i);
            cut << cellCut(tree, row, DBCWidget::TypeColumn) << cellCut(tree, row, DBCWidget::FormatColumn);
            // The childCount guard skips rows without a caption row.
            for (int column = DBCWidget::IdColumn; row->childCount() > 0 && column <= DBCWidget::LengthColumn; ++column)
                cut << cellCut(tree, row->child(0), column);
        }
        cut.removeAll(QString());
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1:\n").arg(chinese ? "Chinese" : "English")
                                           + cut.join(QLatin1Char('\n'))));
    }
}

// Send opens the send dialog on the row as it was when pressed.
void tst_DBCWidget::contextMenuOnMessageRows()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    load(window.get(), writeDbc(dir));
    receive(1, {frame(0x100, "2A03040000000000")});
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    QTreeWidgetItem *row = tree->topLevelItem(0);
    row->setExpanded(true);
    auto *menu = window->findChild<QMenu *>(QStringLiteral("contextMenu"));

    // A left click on a message row opens no menu.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    QVERIFY(!menu->isVisible());
    // A right click on a signal row opens no menu either.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(row->child(1)).center());
    QVERIFY(!menu->isVisible());
    // Only a right click on a message row shows the menu.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(row).center());
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kWaitMs);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Send"));
    menu->close();
    // The row goes; the dialog is built from the row as it was pressed.
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonClear"))->click();
    QString shownName;
    onNextModal<DBCSendWidget>([&](DBCSendWidget *dialog) {
        shownName = dialog->findChild<QTreeWidget *>()->topLevelItem(0)->text(DBCSendWidget::NameColumn);
        // The send dialog gets the row's eight data bytes as they were when the row was pressed.
        QCOMPARE(dialog->frameData().toHex(), QByteArray("2a03040000000000"));
    });
    window->findChild<QAction *>(QStringLiteral("sendAction"))->trigger();
    QCOMPARE(shownName, QStringLiteral("Engine"));

    // A file without that message: Send does nothing.
    load(window.get(), writeDbc(dir, "BO_ 512 Other: 8 ECU\n", QStringLiteral("other.dbc")));
    window->findChild<QAction *>(QStringLiteral("sendAction"))->trigger();
    // No send dialog opens.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_DBCWidget::idListChoosesMessages()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    auto *idList = window->findChild<QToolButton *>(QStringLiteral("m_pToolButtonShowID"));
    // Cleared rows and a closed dialog: nothing changes.
    onNextModal<DBCDataWidget>([](DBCDataWidget *dialog) {
        auto *table = dialog->findChild<QTableWidget *>();
        for (int row = 0; row < table->rowCount(); ++row)
            table->item(row, DBCDataWidget::CheckColumn)->setCheckState(Qt::Unchecked);
        dialog->reject();
    });
    idList->click();
    QVERIFY(window->database()->messageTable.value(0x100).enabled);

    // Engine (the second row) cleared and OK: its frames are no longer decoded.
    onNextModal<DBCDataWidget>([](DBCDataWidget *dialog) {
        auto *table = dialog->findChild<QTableWidget *>();
        // Engine is the second row of the list.
        QCOMPARE(table->item(1, DBCDataWidget::NameColumn)->text(), QStringLiteral("Engine"));
        table->item(1, DBCDataWidget::CheckColumn)->setCheckState(Qt::Unchecked);
        dialog->findChild<QPushButton *>(QStringLiteral("m_pPushButtonOK"))->click();
    });
    idList->click();
    // Confirming with OK writes the cleared check into the message table.
    QVERIFY(!window->database()->messageTable.value(0x100).enabled);
    // Only Mux's frame produces a row; Engine's is ignored.
    receive(1, {frame(0x100, "01"), frame(0x12C, "01")});
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    // Two more refresh periods make sure Engine's row does not appear late.
    QTest::qWait(2 * DBCWidget::RefreshInterval);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(DBCWidget::NameColumn), QStringLiteral("Mux"));
}

void tst_DBCWidget::exportRows()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    boxes.clear();
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    QString caption, filter;
    UiFileDialog::setHandler([&](const UiFileDialog::Request &request) {
        caption = request.caption;
        filter = request.filter;
        return path;
    });
    auto *exportButton = window->findChild<QToolButton *>(QStringLiteral("m_pToolButtonExport"));
    exportButton->click();
    // With no rows, the export shows this box and creates no file.
    QCOMPARE(boxTexts(), QStringList{"Tips: Data is empty"});
    QVERIFY(!QFile::exists(path));

    // Mux: the switch and one multiplexed signal shown, one empty.
    receive(1, {frame(0x12C, "012A")});
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window.get())->topLevelItemCount(), 1, kWaitMs);
    boxes.clear();
    exportButton->click();
    QCOMPARE(caption, QStringLiteral("Save CSV file"));
    QCOMPARE(filter, QStringLiteral("CSV File(*.csv)"));
    QCOMPARE(boxTexts(), QStringList{"Tips: Save successful"});
    const QByteArray header = "Num,ID,Name,Transmission direction,Time,PGH,Source address,Destination address,"
                              "Frame type,Frame format,Data lenght,Data,Comment\n";
    // The message row comes first, then the caption row, then one row per signal. B belongs to
    // another switch value and is exported empty.
    const QByteArray rows = " 0,0x0000012C,Mux, ,1234, , , ,Data frame,Standard frame,2,01 2A 00 00 00 00 00 00 ,,\n"
                            " , ,Signal name,Actual value,Unit,Original value,Initial position,Bit width,Proportion,"
                            "Offset,Description,Notes,,,\n"
                            " ,,Switch,1,,0x1,0,8,1,0,,,,,\n"
                            " ,,A,42,,0x2a,8,8,1,0,,,,,\n"
                            " ,,B,,,,8,8,1,0,,,,,\n";
    QCOMPARE(readAll(path), header + rows);
    // A second export appends its rows only.
    exportButton->click();
    // A second export to the same file appends the rows without a second header.
    QCOMPARE(readAll(path), header + rows + rows);

    // A cancelled dialog, and a file that cannot be opened: its name and the
    // system's reason.
    boxes.clear();
    UiFileDialog::setHandler([](const UiFileDialog::Request &) { return QString(); });
    // A cancel raises no box, so the first box below comes from the failed open.
    exportButton->click();
    UiFileDialog::setHandler([&](const UiFileDialog::Request &) { return dir.filePath("no/such/folder.csv"); });
    exportButton->click();
    // Two boxes: the failed open, then the path with the system's reason for ENOENT, since the
    // folder does not exist.
    QCOMPARE(boxTexts(), (QStringList{"Tips: Failed to open file",
                                      QStringLiteral("Tips: Cannot write file %1,\n%2")
                                              .arg(dir.filePath("no/such/folder.csv"),
                                                   QString::fromLocal8Bit(std::strerror(ENOENT)))}));
    QCOMPARE(boxes.at(0).icon, QMessageBox::Critical);
}

void tst_DBCWidget::replay()
{
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    window->show();
    auto *readButton = window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoadFile"));
    // Only a replay window shows the read button.
    QVERIFY(readButton->isVisible());
    QCOMPARE(readButton->text(), QStringLiteral("Read file"));
    load(window.get(), writeDbc(dir));
    boxes.clear();
    chooseDisplay(window.get(), 1);
    // Engine is a standard message, Short an extended one: frames of the
    // other format are passed over.
    const QString path = writeDbc(dir, ascFile({"   1.500000 1  100 Rx d 8 2A 03 04 00 00 00 00 00",
                                                "   1.600000 1  555 Rx d 1 01",
                                                "   1.700000 1  100x Rx d 3 2A 03 06",
                                                "   1.720000 1  200 Rx d 5 00 00 00 00 88",
                                                "   1.750000 1  200x Rx d 5 00 00 00 00 77"}),
                                  QStringLiteral("trace.asc"));
    QString filter;
    UiFileDialog::setHandler([&](const UiFileDialog::Request &request) {
        filter = request.filter;
        return path;
    });
    QElapsedTimer clock;
    clock.start();
    readButton->click();
    // Both ASC and CSV recordings can be chosen.
    QCOMPARE(filter, QStringLiteral("ASC File(*.asc);;CSV File(*.csv)"));
    QVERIFY(window->isReading());
    // While reading, the button turns into a stop button.
    QCOMPARE(readButton->text(), QStringLiteral("Stop read"));
    QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"Hit: End of reading."}, kWaitMs);
    // The frames span 1.5 s to 1.75 s, and the replay keeps their spacing, so it takes at least
    // 250 ms.
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(!window->isReading());
    QCOMPARE(readButton->text(), QStringLiteral("Read file"));
    // The replayed frames as live ones: their time in ms, their own bytes.
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, kWaitMs);
    QCOMPARE(tree->topLevelItem(0)->text(DBCWidget::TimeColumn), QStringLiteral("1500"));
    QCOMPARE(tree->topLevelItem(1)->text(DBCWidget::NameColumn), QStringLiteral("Short"));
    // Short shows the time and bytes of the 200x line, not those of the standard 200 line.
    QCOMPARE(tree->topLevelItem(1)->text(DBCWidget::TimeColumn), QStringLiteral("1750"));
    QCOMPARE(tree->topLevelItem(1)->text(DBCWidget::FormatColumn), QStringLiteral("Extended frame"));
    QCOMPARE(tree->topLevelItem(1)->text(DBCWidget::DataColumn), QStringLiteral("00 00 00 00 77 00 00 00 "));
    // Channel 0's hand-off is never touched.
    QVERIFY(!UlBuffer::instance(0).DBCRun());
}

// The run/pause button holds a replay that waits for its next frame, and
// sets it going again.
void tst_DBCWidget::replayPausedDuringAWait()
{
    // The second frame 2 s after the first: longer than a busy machine keeps
    // the GUI thread from the first row.
    const QString path = writeDbc(dir, ascFile({"   0.000000 1  100 Rx d 1 01", "   2.000000 1  100 Rx d 1 02"}),
                                  QStringLiteral("gap.asc"));
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    window->show();
    load(window.get(), writeDbc(dir));
    boxes.clear();
    auto *run = window->findChild<QToolButton *>(QStringLiteral("m_pPushButtonRunState"));
    QTreeWidget *tree = treeOf(window.get());
    readFile(window.get(), path);
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    const QTreeWidgetItem *row = tree->topLevelItem(0);
    QCOMPARE(row->text(DBCWidget::DataColumn).left(2), QStringLiteral("01"));
    run->click();
    QVERIFY(window->isPaused());
    // Paused past the second frame's time: it is not shown.
    QTest::qWait(3000);
    QCOMPARE(row->text(DBCWidget::DataColumn).left(2), QStringLiteral("01"));
    // The pause holds the replay without ending it.
    QVERIFY(window->isReading());
    run->click();
    QVERIFY(!window->isPaused());
    // After resuming, the second frame arrives and the replay reaches its end.
    QTRY_COMPARE_WITH_TIMEOUT(row->text(DBCWidget::DataColumn).left(2), QStringLiteral("02"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"Hit: End of reading."}, kWaitMs);
}

// "Stop read" and a close end a replay that waits a minute for its next
// frame, the one while paused: neither waits for the rest of the minute.
void tst_DBCWidget::replayStoppedAndClosed()
{
    const QString dbc = writeDbc(dir);
    const QString path = writeDbc(dir, ascFile({"   0.000000 1  100 Rx d 1 01", "  60.000000 1  100 Rx d 1 02"}),
                                  QStringLiteral("long.asc"));
    // Far below the minute a wait that the stop does not end takes.
    constexpr qint64 kBoundMs = 5000;
    bool open = false;
    QPointer<DBCWidget> window = new DBCWidget(DBCWidget::ReplayMode, 0, &open);
    window->show();
    load(window, dbc);
    boxes.clear();
    auto *readButton = window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoadFile"));
    auto *run = window->findChild<QToolButton *>(QStringLiteral("m_pPushButtonRunState"));
    readFile(window, path);
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window)->topLevelItemCount(), 1, kWaitMs);
    // Paused, then stopped: the replay ends and the pause with it.
    run->click();
    QVERIFY(window->isPaused());
    QElapsedTimer clock;
    clock.start();
    // Stopping during a pause must end both the replay and the pause, without waiting out the
    // minute.
    readButton->click();
    QCOMPARE(readButton->text(), QStringLiteral("Read file"));
    QVERIFY(!window->isPaused());
    QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"Hit: End of reading."}, kWaitMs);
    // The end box comes long before the 60 s gap would have passed.
    QVERIFY2(clock.elapsed() < kBoundMs, qPrintable(QString::number(clock.elapsed())));

    // A second replay, closed while it waits for the second frame.
    window->findChild<QToolButton *>(QStringLiteral("m_pButtonClear"))->click();
    readFile(window, path);
    QVERIFY(window->isReading());
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(window)->topLevelItemCount(), 1, kWaitMs);
    clock.restart();
    window->close();
    processUntilDeleted(window);
    QVERIFY(window.isNull());
    // The close ends the waiting replay within the bound.
    QVERIFY2(clock.elapsed() < kBoundMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!open);
}

void tst_DBCWidget::replayFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The path is never written, so the open fails.
    QTest::newRow("missing file") << QByteArray() << "missing.asc" << "Tips: Failed to open file";
    // The line declares 4 bytes but gives only one.
    QTest::newRow("bad frame line") << ascFile({"   0.1 1  100 Rx d 4 01"}) << "bad.asc"
                                    << "Tips: Failed to read file: ";
}

void tst_DBCWidget::replayFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString path = content.isEmpty() ? dir.filePath(name) : writeDbc(dir, content, name);
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::ReplayMode, 0, &open));
    load(window.get(), writeDbc(dir));
    boxes.clear();
    readFile(window.get(), path);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
    // Only the start of the text is fixed; a reason may follow it.
    QVERIFY2(boxTexts().first().startsWith(message), qPrintable(boxTexts().first()));
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    // A failed read leaves the window not reading, with the button back at "Read file".
    QVERIFY(!window->isReading());
    QCOMPARE(window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoadFile"))->text(), QStringLiteral("Read file"));
}

void tst_DBCWidget::realFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<VCI_CAN_OBJ>("received");
    QTest::addColumn<QString>("name");
    QTest::newRow("j1939.dbc shows J1939 columns")
            << "cantools/j1939.dbc" << "J1939" << frame(0x15340201, "05", true) << "Message1";
    QTest::newRow("vehicle.dbc") << "cantools/vehicle.dbc" << "CAN" << frame(0x09588322, "0102030405060708", true)
                                 << "RT_SB_INS_Vel_Body_Axes";
    QTest::newRow("multiplexed cantools file")
            << "cantools/multiplex.dbc" << "CAN" << frame(0x00123456, "6000000505000000", true) << "Message1";
}

void tst_DBCWidget::realFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, protocol);
    QFETCH(VCI_CAN_OBJ, received);
    QFETCH(QString, name);
    const QString path = sharedDbc(qPrintable(file));
    // These files are optional test data, so their absence skips the row instead of failing it.
    if (!QFile::exists(path))
        QSKIP("shared test data not present");
    bool open = false;
    std::unique_ptr<DBCWidget> window(new DBCWidget(DBCWidget::LiveMode, 1, &open));
    load(window.get(), path);
    QVERIFY(window->database());
    // The protocol is taken from the file: J1939 for the first row, CAN for the others.
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("m_comboBoxProtocoType"))->currentText(), protocol);
    receive(1, {received});
    QTreeWidget *tree = treeOf(window.get());
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, kWaitMs);
    const QTreeWidgetItem *row = tree->topLevelItem(0);
    QCOMPARE(row->text(DBCWidget::NameColumn), name);
    // The same key by which the database indexes signalOrder.
    const quint32 key = DBCMessageKey::ofFrame(received);
    // One row per signal plus the caption row.
    QCOMPARE(row->childCount(), window->database()->signalOrder.value(key).size() + 1);
    if (protocol == QLatin1String("J1939"))
        QCOMPARE(row->text(DBCWidget::SourceColumn), QStringLiteral("01"));
    if (file.contains(QLatin1String("multiplex"))) {
        // Switch 24: its signals have values, those of switch 8 none.
        const QVector<const DBC::Signal *> order = window->database()->signalOrder.value(key);
        for (int child = 1; child < row->childCount(); ++child) {
            // Child rows follow signalOrder, one index higher because of the caption row.
            const DBC::Signal &signal = *order.at(child - 1);
            // Only signals multiplexed under a switch value other than 24 must stay empty.
            const bool otherSwitch = signal.multiplexor == DBC::Signal::Multiplexed && signal.multiplexerSwitchValue != 24;
            QCOMPARE(row->child(child)->text(DBCWidget::NameColumn).isEmpty(), otherSwitch);
        }
    }
}

void tst_DBCWidget::closeUnderTraffic()
{
    // The channel's receive thread feeds the window at 20,000 frames/s.
    openSimulatedChannel();
    CanReadThread reader(0);
    // The receive thread feeds channel 0's queue as it does in the program.
    reader.start(QThread::HighPriority);
    QCOMPARE(VCISIM_SetBackgroundTraffic(VCI_KELMO_USB1, 0, 500000, 0x100, 20000), 1u);
    const QString path = writeDbc(dir);
    for (int round = 0; round < 3; ++round) {
        bool open = false;
        QPointer<DBCWidget> window = new DBCWidget(DBCWidget::LiveMode, 0, &open);
        window->show();
        // Rounds 0 and 2 use the classified display and round 1 the scroll display.
        chooseDisplay(window, round % 2);
        load(window, path);
        // Traffic is flowing into the window before it closes.
        QTRY_VERIFY_WITH_TIMEOUT(treeOf(window)->topLevelItemCount() > 0, kWaitMs);
        if (round == 2) {
            // Closed while a second load runs.
            UiFileDialog::setHandler([path](const UiFileDialog::Request &) { return path; });
            window->findChild<QToolButton *>(QStringLiteral("m_pButtonLoad"))->click();
        }
        window->close();
        // The window must go under full traffic, and in round 2 while a load also runs.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), kWaitMs);
        QVERIFY(!open);
        // Every close switches channel 0's hand-off off.
        QVERIFY(!UlBuffer::instance(0).DBCRun());
        QVERIFY(!QApplication::overrideCursor());
    }
    // The reader is stopped and awaited before its destructor runs.
    reader.stop();
    reader.waitForFinish();
}

MEROVAST_GUI_TEST_MAIN(tst_DBCWidget)
#include "tst_dbcwidget.moc"
