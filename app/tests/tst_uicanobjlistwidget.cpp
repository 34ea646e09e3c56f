// The frame list over a channel's frame buffer: following the newest
// frame, every time, data and ID display, watch mode, Find with wrap-
// around, Go to line, and the context menu's send and name actions; on a
// full ring, what the view, the selection and Find keep while the oldest
// frames drop off.
#include "guitest.h"
#include "modaldialog.h"
#include "testwait.h"
#include "uicanobjlistmodel.h"
#include "uicanobjlistwidget.h"
#include "uigotolinedlg.h"
#include "uimessage.h"
#include "uinamesetting.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "ulnamemapping.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Every test works on this one channel. Its settings and buffer are the only ones init resets.
constexpr int kChannel = 1;

// DataLen is the list's size, and the bytes are copied in order. HasDeviceTime is always set, so
// the time column can show deviceTime.
VCI_CAN_OBJ makeFrame(quint32 id, std::initializer_list<quint8> data, bool extended = false, bool remote = false,
                      quint32 deviceTime = 1)
{
    VCI_CAN_OBJ f{};
    f.ID = id;
    f.ExternFlag = extended ? 1 : 0;
    f.RemoteFlag = remote ? 1 : 0;
    f.DeviceTime = deviceTime;
    f.HasDeviceTime = 1;
    f.DataLen = quint8(data.size());
    std::copy(data.begin(), data.end(), f.Data);
    return f;
}

// The channel's buffer is a shared instance whose contents outlive a test, hence the reset in
// init.
UlBuffer &buffer()
{
    return UlBuffer::instance(kChannel);
}

void addFrames(int n, quint32 id = 0x100)
{
    // n copies of one frame with data 01 02 03, added in a single call as received frames.
    std::vector<VCI_CAN_OBJ> frames(std::size_t(n), makeFrame(id, {1, 2, 3}));
    buffer().addFrame(frames.data(), n, false);
}

// A small ring that fills fast. Frames carry their number (counted from
// the test's start) in their two data bytes, so a row tells which frame
// it shows.
constexpr int kRing = 200;
// Number the next fed frame gets. init sets it back to 0, and a test may move it on, as
// clearEmptiesBufferAndList does with 40.
int numbered = 0;

// Frame k carries k's high and low byte, so its data cell reads for example "00 2A" for 42. Sent
// frames get device time 0, and all n frames go in with one addFrame call.
void feed(int n, quint32 id = 0x100, bool transmitted = false)
{
    std::vector<VCI_CAN_OBJ> frames;
    for (int i = 0; i < n; ++i, ++numbered)
        frames.push_back(makeFrame(id, {quint8(numbered >> 8), quint8(numbered)}, false, false, transmitted ? 0 : 1));
    buffer().addFrame(frames.data(), n, transmitted);
}

// Fills the small ring with frames 0..kRing-1, those numbered in matches
// with ID 0x682.
void fillRing(std::initializer_list<int> matches = {})
{
    // The size is set first, so the ring holds exactly frames 0..kRing-1 and the next fed frame
    // drops frame 0.
    buffer().setMaxCount(kRing);
    for (int i = 0; i < kRing; ++i)
        feed(1, std::find(matches.begin(), matches.end(), i) != matches.end() ? 0x682 : 0x100);
}

// The numbers from..to (either way round), lowest first.
QList<int> frameRange(int from, int to)
{
    // Example: frameRange(7, 4) gives 4, 5, 6, 7.
    QList<int> numbers;
    for (int n = qMin(from, to); n <= qMax(from, to); ++n)
        numbers << n;
    return numbers;
}

// Sorted numbers as runs, "3-5,9", so that a failure shows what was selected.
QString runs(const QList<int> &numbers)
{
    QStringList parts;
    // j runs on while the numbers stay consecutive, so [3, 4, 5, 9] becomes "3-5,9". An empty list
    // gives an empty string.
    for (int i = 0; i < numbers.size();) {
        int j = i;
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        parts << (i == j ? QString::number(numbers.at(i))
                         : QStringLiteral("%1-%2").arg(numbers.at(i)).arg(numbers.at(j)));
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

// Runs action on the next popup menu once it shows, then closes the menu.
void onNextPopup(std::function<void(QMenu *)> action)
{
    // Polls every 10 ms rather than waiting for a signal, so the menu is found from whatever event
    // loop runs while it is open.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->stop();
        poll->deleteLater();
        // The action runs before the menu closes, so an action triggered here acts while the menu
        // is still up.
        action(menu);
        menu->close();
    });
    poll->start(10);
}

} // namespace

class tst_UiCanObjListWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fewFramesLeaveRowsFree();
    void followsNewestFrame();
    void followsSteadyTraffic();
    void manualScrollStays();
    void display_data();
    void display();
    void idHeaderFollowsFormat();
    void watchModeMarksChangedBytes();
    void find_data();
    void find();
    void findWithoutMatchTellsUser();
    void findInWatchModeSearchesWatchList();
    void gotoLine();
    void homeAndEndKeys();
    void addToSendTakesRightClickedFrame_data();
    void addToSendTakesRightClickedFrame();
    void rightClickOutsideRowsOpensNoMenu();
    void nameSettingUsesRealId();
    void clearEmptiesBufferAndList();
    void fullRingAutoScrollFollows();
    void fullRingManualScrollKeepsFrames_data();
    void fullRingManualScrollKeepsFrames();
    void selectionKeepsItsFrames_data();
    void selectionKeepsItsFrames();
    void findContinuesFromItsFrame_data();
    void findContinuesFromItsFrame();
    void autoScrollGoesToNewestAtOnce_data();
    void autoScrollGoesToNewestAtOnce();
    void shiftRangeKeepsItsAnchorFrame_data();
    void shiftRangeKeepsItsAnchorFrame();
    void shiftRangeWithoutDrops_data();
    void shiftRangeWithoutDrops();
    void shiftRangeKeepsCtrlPicks_data();
    void shiftRangeKeepsCtrlPicks();

private:
    // Builds the list on kChannel, shows it and waits until it is exposed, so rowAt and visualRect
    // give real geometry. A failing QVERIFY here returns only from the constructor.
    struct List {
        UiCanObjListWidget list{nullptr, kChannel};
        List()
        {
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
        }
        QString cell(int row, int column) const { return list.model()->index(row, column).data().toString(); }
        // Row at the top pixel of the viewport, -1 when there are no rows.
        int firstVisible() const { return list.rowAt(0); }
        int lastVisible() const
        {
            // Below the last row, rowAt gives -1, and then the last row of the model counts as the
            // last visible one. For example, with 5 rows and empty space below, this returns 4.
            const int row = list.rowAt(list.viewport()->height() - 1);
            return row < 0 ? list.model()->rowCount() - 1 : row;
        }
        // Clicks and menus aim at the centre of column 1 of the row.
        QPoint rowPoint(int row) const { return list.visualRect(list.model()->index(row, 1)).center(); }
        // Number of the frame a row shows (see feed), -1 for a blank row.
        int number(int row) const
        {
            bool ok = false;
            // Depends on hex data display (dataDisplay 1, set in init): "00 2A" loses its space
            // and parses as 0x002A = 42. A blank row does not parse and gives -1.
            const int n = cell(row, UiCanObjListModel::DataColumn).remove(QLatin1Char(' ')).toInt(&ok, 16);
            return ok ? n : -1;
        }
        QList<int> selectedNumbers() const
        {
            // selectedRows lists only rows selected in every column. They are sorted so the frame
            // numbers come out in row order.
            QList<int> rows;
            for (const QModelIndex &index : list.selectionModel()->selectedRows())
                rows << index.row();
            std::sort(rows.begin(), rows.end());
            QList<int> numbers;
            for (int row : rows)
                numbers << number(row);
            return numbers;
        }
        int currentNumber() const
        {
            const QModelIndex current = list.currentIndex();
            return current.isValid() ? number(current.row()) : -1;
        }
        bool inView(int row) const { return firstVisible() <= row && row <= lastVisible(); }
        // Row that shows frame number now (see feed); negative once it left.
        int rowOf(int number) const { return number - this->number(0); }
        void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
        {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, rowPoint(row));
        }
        // QTest moves the mouse without its buttons: a drag is sent by hand.
        void dragTo(int row)
        {
            const QPoint pos = rowPoint(row);
            QMouseEvent move(QEvent::MouseMove, pos, list.viewport()->mapToGlobal(pos), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &move);
        }
        // Rows in view show consecutive frames and their own row numbers.
        void checkView(int firstNumber) const
        {
            // Checks both the frame in each visible row and the index column. Row numbers restart
            // at 0 after frames drop, while the frames shown keep their own numbers.
            for (int row = firstVisible(); row <= lastVisible(); ++row) {
                QCOMPARE(number(row), firstNumber + row - firstVisible());
                QCOMPARE(cell(row, UiCanObjListModel::IndexColumn), QString::number(row));
            }
        }
    };

    // Message boxes the handler set in init caught instead of showing them.
    QList<UiMessage::Box> boxes;
};

void tst_UiCanObjListWidget::init()
{
    // The default size is restored before the reset, since several tests shrink the ring.
    buffer().setMaxCount(UlBuffer::DefaultMaxCount);
    buffer().reset();
    buffer().setHideSendFrame(false);
    numbered = 0;
    UlGlobalSet &set = UlGlobalSet::instance();
    // Global settings are shared by every list: watch off, right-aligned IDs, clock time and hex
    // data, the forms most expectations below assume.
    set.watch = false;
    set.IDFORMAT = 0;
    set.channel[kChannel].timeDisplay = 2;
    set.channel[kChannel].dataDisplay = 1;
    UlNameMapping::getSingleton()->clear();
    boxes.clear();
    // Records each box and answers Ok at once, so no test blocks on a modal message.
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
}

void tst_UiCanObjListWidget::cleanup()
{
    // An empty handler is set again, so no later test records into this object's list.
    UiMessage::setHandler({});
}

void tst_UiCanObjListWidget::fewFramesLeaveRowsFree()
{
    List l;
    // The view must have room for more than the five rows added.
    QVERIFY(l.list.visibleRowCount() > 5);
    addFrames(5);
    l.list.updateList();
    QCOMPARE(l.list.model()->rowCount(), 5);
    QCOMPARE(l.list.verticalScrollBar()->value(), 0);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(l.cell(row, UiCanObjListModel::IndexColumn), QString::number(row));
    // Two pixels below row 4 there is no row, so the five rows leave the rest of the view empty.
    QCOMPARE(l.list.rowAt(l.list.visualRect(l.list.model()->index(4, 0)).bottom() + 2), -1);
}

void tst_UiCanObjListWidget::followsNewestFrame()
{
    List l;
    addFrames(1000);
    l.list.updateList();
    // A change in the row count makes updateList scroll to the newest frame: row 999 of 1000.
    QCOMPARE(l.lastVisible(), 999);
    QCOMPARE(l.cell(l.lastVisible(), UiCanObjListModel::IndexColumn), QStringLiteral("999"));

    // Without new frames the list stays where the user put it ...
    l.list.scrollToTop();
    // The count did not change, so the view stays at the top.
    l.list.updateList();
    QCOMPARE(l.firstVisible(), 0);
    // ... and moves to the newest frame when the count changes.
    addFrames(10);
    l.list.updateList();
    QCOMPARE(l.lastVisible(), 1009);
    // Row 1009 must end inside the viewport, not just touch it.
    QVERIFY(l.list.visualRect(l.list.model()->index(1009, 0)).bottom() < l.list.viewport()->height());
}

// A feeder thread adds frames at a steady rate while the list's own timer
// runs. Once the ring is full the count stays; the user scrolls to the
// top, and the list still comes back to the newest frame.
void tst_UiCanObjListWidget::followsSteadyTraffic()
{
    // A ring of 3000 fills within seconds at this feed rate.
    buffer().setMaxCount(3000);
    List l;
    std::atomic<bool> feeding{true};
    // The thread adds 20 frames every 2 ms while the list's own timer reads the buffer on the GUI
    // thread. Each ID is the running frame count masked to 11 bits, so the newest ID follows from
    // the total.
    std::thread feeder([&feeding] {
        quint32 n = 0;
        while (feeding) {
            VCI_CAN_OBJ frames[20];
            for (auto &f : frames)
                f = makeFrame(n++ & 0x7FF, {1, 2});
            buffer().addFrame(frames, 20, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Results are kept and checked only after join. A check that returned early would destroy a
    // thread still joinable, which calls std::terminate.
    const bool full = QTest::qWaitFor([&l] { return l.list.model()->rowCount() == 3000; }, kWaitMs);
    l.list.scrollToTop();
    // frames() keeps counting past the ring size, while the row count stays at 3000.
    const qint64 atTop = buffer().frames();
    // Several ticks' worth of frames on the full ring.
    const bool wrapped = QTest::qWaitFor([atTop] { return buffer().frames() > atTop + 3000; }, kWaitMs);
    feeding = false;
    feeder.join();
    QVERIFY(full);
    QVERIFY(wrapped);
    // The row shows the newest frame of the ring once the list's timer ticked.
    const quint32 newest = quint32(buffer().frames() - 1) & 0x7FF;
    // QTRY, because only the list's own timer refreshes the rows here.
    QTRY_COMPARE_WITH_TIMEOUT(l.cell(2999, UiCanObjListModel::IdColumn), QString::asprintf("0x%08X", newest), kWaitMs);
    QCOMPARE(l.list.model()->rowCount(), 3000);
    QCOMPARE(l.lastVisible(), 2999);
    QCOMPARE(l.cell(2999, UiCanObjListModel::IndexColumn), QStringLiteral("2999"));
}

void tst_UiCanObjListWidget::manualScrollStays()
{
    List l;
    addFrames(500);
    l.list.updateList();
    // In manual mode new frames do not move the view. onAutoScroll turns following back on.
    l.list.onManualScroll();
    l.list.scrollToTop();
    addFrames(500);
    l.list.updateList();
    QCOMPARE(l.list.model()->rowCount(), 1000);
    QCOMPARE(l.firstVisible(), 0);
    l.list.onAutoScroll();
    addFrames(1);
    l.list.updateList();
    // 1001 frames, so the last row is 1000.
    QCOMPARE(l.lastVisible(), 1000);
}

void tst_UiCanObjListWidget::display_data()
{
    QTest::addColumn<int>("timeDisplay");
    QTest::addColumn<int>("dataDisplay");
    QTest::addColumn<int>("idFormat");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("transmitted");
    QTest::addColumn<quint32>("deviceTime");
    // Expected cells: time (a pattern), id, format, type, length, data.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("data");

    const QString dataFrame = QStringLiteral("Data Frame");
    const QString standard = QStringLiteral("Standard");
    QTest::newRow("clock time, hex") << 2 << 1 << 0 << false << false << false << 1u
                                     << QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d$") << "0x00000123"
                                     << dataFrame << standard << "2" << "41 FF";
    // One device-time unit shows as 100 µs: 3,600,000,000 units × 100 µs = 360,000 s, which is the
    // 100 hours of the next row.
    QTest::newRow("device time 0x1") << 0 << 1 << 0 << false << false << false << 1u
                                     << QStringLiteral("^00:00:00\\.000\\.100$") << "0x00000123" << dataFrame
                                     << standard << "2" << "41 FF";
    QTest::newRow("device time of 100 hours") << 0 << 1 << 0 << false << false << false << 3600000000u
                                              << QStringLiteral("^100:00:00\\.000\\.000$") << "0x00000123"
                                              << dataFrame << standard << "2" << "41 FF";
    QTest::newRow("device time, sent") << 0 << 1 << 0 << false << false << true << 0u
                                       << QStringLiteral("^00:00:00\\.000\\.000$") << "0x00000123" << dataFrame
                                       << standard << "2" << "41 FF";
    // Hex time shows the raw device time, 0x2A.
    QTest::newRow("hex time") << 3 << 1 << 0 << false << false << false << 0x2Au << QStringLiteral("^0x2A$")
                              << "0x00000123" << dataFrame << standard << "2" << "41 FF";
    // A sent frame with device time 0 shows "NULL" under hex time.
    QTest::newRow("hex time, sent") << 3 << 1 << 0 << false << false << true << 0u << QStringLiteral("^NULL$")
                                    << "0x00000123" << dataFrame << standard << "2" << "41 FF";
    QTest::newRow("time display 1 left empty") << 1 << 1 << 0 << false << false << false << 1u
                                               << QStringLiteral("^$") << "0x00000123" << dataFrame << standard
                                               << "2" << "41 FF";
    // Decimal, character and binary data end every byte with a space. Hex does not.
    QTest::newRow("decimal") << 2 << 0 << 0 << false << false << false << 1u << QString() << "0x00000123"
                             << dataFrame << standard << "2" << "65 255 ";
    // 0x41 is 'A', and 0xFF shows as U+00FF.
    QTest::newRow("characters") << 2 << 2 << 0 << false << false << false << 1u << QString() << "0x00000123"
                                << dataFrame << standard << "2" << QStringLiteral("A \u00FF ");
    QTest::newRow("binary") << 2 << 3 << 0 << false << false << false << 1u << QString() << "0x00000123"
                            << dataFrame << standard << "2" << "01000001 11111111 ";
    // Left-aligned IDs shift a standard ID by 5: 0x123 × 32 = 0x2460. An extended one shifts by 3:
    // 0x1001 × 8 = 0x8008.
    QTest::newRow("left-aligned standard") << 2 << 1 << 1 << false << false << false << 1u << QString()
                                           << "0x00002460" << dataFrame << standard << "2" << "41 FF";
    QTest::newRow("extended") << 2 << 1 << 0 << true << false << false << 1u << QString() << "0x00001001"
                              << dataFrame << "Extend" << "2" << "41 FF";
    QTest::newRow("left-aligned extended") << 2 << 1 << 1 << true << false << false << 1u << QString()
                                           << "0x00008008" << dataFrame << "Extend" << "2" << "41 FF";
    // A received remote frame shows length 0 and no data, although it carries two bytes. A sent
    // one shows both.
    QTest::newRow("received remote") << 2 << 1 << 0 << false << true << false << 1u << QString() << "0x00000123"
                                     << "Remote" << standard << "0" << QString();
    QTest::newRow("sent remote") << 2 << 1 << 0 << false << true << true << 0u << QString() << "0x00000123"
                                 << "Remote" << standard << "2" << "41 FF";
}

void tst_UiCanObjListWidget::display()
{
    QFETCH(int, timeDisplay);
    QFETCH(int, dataDisplay);
    QFETCH(int, idFormat);
    QFETCH(bool, extended);
    QFETCH(bool, remote);
    QFETCH(bool, transmitted);
    QFETCH(quint32, deviceTime);
    QFETCH(QString, time);
    QFETCH(QString, id);
    QFETCH(QString, format);
    QFETCH(QString, type);
    QFETCH(QString, length);
    QFETCH(QString, data);

    UlGlobalSet &set = UlGlobalSet::instance();
    set.channel[kChannel].timeDisplay = timeDisplay;
    set.channel[kChannel].dataDisplay = dataDisplay;
    set.IDFORMAT = idFormat;
    const VCI_CAN_OBJ f = makeFrame(extended ? 0x1001 : 0x123, {0x41, 0xFF}, extended, remote, deviceTime);
    // The frame is in the buffer before the list exists, so the first updateList picks it up.
    buffer().addFrame(&f, 1, transmitted);
    List l;
    l.list.updateList();
    QCOMPARE(l.cell(0, UiCanObjListModel::IndexColumn), QStringLiteral("0"));
    QCOMPARE(l.cell(0, UiCanObjListModel::DirectionColumn), transmitted ? QStringLiteral("Tx") : QStringLiteral("Rx"));
    // Rows whose time pattern is empty do not check the time cell.
    if (!time.isEmpty()) {
        const QString shown = l.cell(0, UiCanObjListModel::TimeColumn);
        QVERIFY2(QRegularExpression(time).match(shown).hasMatch(), qPrintable(shown));
    }
    QCOMPARE(l.cell(0, UiCanObjListModel::IdColumn), id);
    QCOMPARE(l.cell(0, UiCanObjListModel::FormatColumn), format);
    QCOMPARE(l.cell(0, UiCanObjListModel::TypeColumn), type);
    QCOMPARE(l.cell(0, UiCanObjListModel::LengthColumn), length);
    QCOMPARE(l.cell(0, UiCanObjListModel::DataColumn), data);
}

void tst_UiCanObjListWidget::idHeaderFollowsFormat()
{
    List l;
    auto header = [&l] {
        return l.list.model()->headerData(UiCanObjListModel::IdColumn, Qt::Horizontal).toString();
    };
    QCOMPARE(header(), QStringLiteral("Id(Align Right)"));
    UlGlobalSet::instance().IDFORMAT = 1;
    // The header text changes on idFormatChangedSignal, without any new frames.
    Q_EMIT l.list.idFormatChangedSignal();
    QCOMPARE(header(), QStringLiteral("Id(Align Left)"));
}

void tst_UiCanObjListWidget::watchModeMarksChangedBytes()
{
    // With watch on, the list keeps one row per ID: three frames with two IDs give two rows. Row 0
    // shows 0x100's latest data, 01 03.
    UlGlobalSet::instance().watch = true;
    const VCI_CAN_OBJ frames[] = {makeFrame(0x100, {0x01, 0x02}), makeFrame(0x200, {0x10}),
                                  makeFrame(0x100, {0x01, 0x03})};
    buffer().addFrame(frames, 3, false);
    List l;
    // Wide enough that the data cell holds both byte slots.
    l.list.resize(1000, 300);
    l.list.updateList();
    QCOMPARE(l.list.model()->rowCount(), 2);
    const QModelIndex data = l.list.model()->index(0, UiCanObjListModel::DataColumn);
    // The cell has no display text. The bytes come from ByteTextsRole, and the changed ones from
    // ChangedBytesRole.
    QCOMPARE(data.data().toString(), QString());
    QCOMPARE(data.data(UiCanObjListModel::ByteTextsRole).toStringList(), QStringList({"01", "03"}));
    const QBitArray changed = data.data(UiCanObjListModel::ChangedBytesRole).toBitArray();
    QVERIFY(!changed.testBit(0));
    // 02 became 03, so byte 1 is marked and byte 0 is not.
    QVERIFY(changed.testBit(1));

    // Drawn: red ink only in the second byte's slot of that cell.
    l.list.clearSelection();
    const QRect cell = l.list.visualRect(data);
    const QImage image = l.list.viewport()->grab().toImage();
    auto redIn = [&image, &cell](int from, int to) {
        int red = 0;
        for (int x = cell.left() + from; x < cell.left() + to; ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts when red is strong and green and blue are weak.
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        }
        return red;
    };
    // The first 32 pixels of the cell hold byte 0, and pixels 32 to 58 hold byte 1.
    QCOMPARE(redIn(0, 32), 0);
    QVERIFY(redIn(32, 59) > 0);

    // Decimal display changes the byte texts and the header on the next updateList, with the same
    // index.
    UlGlobalSet::instance().channel[kChannel].dataDisplay = 0;
    l.list.updateList();
    QCOMPARE(data.data(UiCanObjListModel::ByteTextsRole).toStringList(), QStringList({"1", "3"}));
    QCOMPARE(l.list.model()->headerData(UiCanObjListModel::DataColumn, Qt::Horizontal).toString(),
             QStringLiteral("Data(DEC)"));
}

void tst_UiCanObjListWidget::find_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("hitRow");
    QTest::addColumn<int>("hitNo");
    // Frames 3, 10 and 20 have ID 0x7FF and frame 7 has 0x55. hitNo is the hit's place among the
    // matches, counted from 1.
    QTest::newRow("down") << 15 << false << "7FF" << 20 << 3;
    // From row 20 no match lies below, so the search wraps to row 3. Lowercase "7ff" matches too.
    QTest::newRow("down wraps to the start") << 20 << false << "7ff" << 3 << 1;
    // Upward from 15 the first match is row 10, the second of three.
    QTest::newRow("up") << 15 << true << "7FF" << 10 << 2;
    QTest::newRow("up wraps to the end") << 3 << true << "7FF" << 20 << 3;
    QTest::newRow("only match found again") << 7 << false << "55" << 7 << 1;
    // Leading zeros in the search text still match 0x7FF.
    QTest::newRow("leading zeros") << 0 << false << "000007FF" << 3 << 1;
    // With no current row, the downward search starts from the top and finds row 3.
    QTest::newRow("no current row") << -1 << false << "7FF" << 3 << 1;
}

void tst_UiCanObjListWidget::find()
{
    QFETCH(int, current);
    QFETCH(bool, up);
    QFETCH(QString, id);
    QFETCH(int, hitRow);
    QFETCH(int, hitNo);
    for (int i = 0; i < 30; ++i) {
        const quint32 frameId = (i == 3 || i == 10 || i == 20) ? 0x7FF : i == 7 ? 0x55 : 0x100 + quint32(i);
        const VCI_CAN_OBJ f = makeFrame(frameId, {quint8(i)});
        buffer().addFrame(&f, 1, false);
    }
    List l;
    l.list.updateList();
    if (current >= 0)
        l.list.selectRow(current);
    // onFINDCOUNT carries the hit's number and the total number of matches.
    QSignalSpy count(&l.list, &UiCanObjListWidget::onFINDCOUNT);
    l.list.onFINDID(up, id);
    QCOMPARE(boxes.size(), 0);
    QCOMPARE(l.list.currentIndex().row(), hitRow);
    QVERIFY(l.list.selectionModel()->isRowSelected(hitRow, QModelIndex()));
    QCOMPARE(count.count(), 1);
    // "55" matches one frame. Every other row searches 0x7FF, with three matches.
    QCOMPARE(count.at(0), QVariantList({hitNo, id == QLatin1String("55") ? 1 : 3}));
    QCOMPARE(l.list.palette().color(QPalette::Highlight), QColor(0, 120, 215));
}

void tst_UiCanObjListWidget::findWithoutMatchTellsUser()
{
    addFrames(10);
    List l;
    l.list.updateList();
    l.list.selectRow(4);
    QSignalSpy count(&l.list, &UiCanObjListWidget::onFINDCOUNT);
    l.list.onFINDID(false, QStringLiteral("7FF"));
    QCOMPARE(count.count(), 0);
    // One box and no count signal, and the current row stays at 4.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Hit"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("No matching ID was found."));
    QCOMPARE(l.list.currentIndex().row(), 4);
}

void tst_UiCanObjListWidget::findInWatchModeSearchesWatchList()
{
    UlGlobalSet::instance().watch = true;
    addFrames(50, 0x100);
    addFrames(50, 0x300);
    List l;
    l.list.updateList();
    // 100 frames but only two IDs, so two watch rows.
    QCOMPARE(l.list.model()->rowCount(), 2);
    QSignalSpy count(&l.list, &UiCanObjListWidget::onFINDCOUNT);
    l.list.onFINDID(false, QStringLiteral("300"));
    QCOMPARE(l.list.currentIndex().row(), 1);
    // The count is taken over watch rows, 1 of 1, not over the 50 frames with ID 0x300.
    QCOMPARE(count.at(0), QVariantList({1, 1}));
}

void tst_UiCanObjListWidget::gotoLine()
{
    addFrames(1000);
    List l;
    l.list.updateList();
    // The spin box's maximum equals the row count. Its value is a 1-based line number, so 100
    // selects row 99.
    onNextModal<UiGotoLineDlg>([](UiGotoLineDlg *d) {
        auto *spin = d->findChild<QSpinBox *>(QStringLiteral("spinBox"));
        QCOMPARE(spin->maximum(), 1000);
        spin->setValue(100);
        d->accept();
    });
    l.list.onGoto();
    QCOMPARE(l.list.currentIndex().row(), 99);
    QVERIFY(l.firstVisible() <= 99 && 99 <= l.lastVisible());

    // A rejected dialog leaves the current row where it was.
    onNextModal<UiGotoLineDlg>([](UiGotoLineDlg *d) { d->reject(); });
    l.list.onGoto();
    QCOMPARE(l.list.currentIndex().row(), 99);
}

void tst_UiCanObjListWidget::homeAndEndKeys()
{
    addFrames(300);
    List l;
    l.list.updateList();
    l.list.selectRow(150);
    // Home and End move to the first and last row and scroll them into view.
    QTest::keyClick(&l.list, Qt::Key_Home);
    QCOMPARE(l.list.currentIndex().row(), 0);
    QCOMPARE(l.firstVisible(), 0);
    QTest::keyClick(&l.list, Qt::Key_End);
    QCOMPARE(l.list.currentIndex().row(), 299);
    QCOMPARE(l.lastVisible(), 299);
    QTest::keyClick(&l.list, Qt::Key_Up);
    QCOMPARE(l.list.currentIndex().row(), 298);
}

void tst_UiCanObjListWidget::addToSendTakesRightClickedFrame_data()
{
    // Index into the menu's four actions. Index 3 opens the name setting used in
    // nameSettingUsesRealId.
    QTest::addColumn<int>("action");  // 1 Add to Send, 2 Add to List
    QTest::addColumn<int>("idFormat");
    QTest::addColumn<int>("dataDisplay");
    QTest::addColumn<bool>("watch");
    QTest::newRow("to send") << 1 << 0 << 1 << false;
    QTest::newRow("to list, left-aligned, decimal") << 2 << 1 << 0 << false;
    QTest::newRow("to send from watch list") << 1 << 0 << 1 << true;
}

void tst_UiCanObjListWidget::addToSendTakesRightClickedFrame()
{
    QFETCH(int, action);
    QFETCH(int, idFormat);
    QFETCH(int, dataDisplay);
    QFETCH(bool, watch);
    UlGlobalSet &set = UlGlobalSet::instance();
    set.IDFORMAT = idFormat;
    set.channel[kChannel].dataDisplay = dataDisplay;
    set.watch = watch;
    UlNameMapping::getSingleton()->add(0x1ABCDEF, QStringLiteral("Motor"));
    // A ring of 20 with 10 frames. The 15 added while the menu is open bring it to 25 and drop the
    // 5 oldest, so the right-clicked frame 5 moves up to row 0.
    buffer().setMaxCount(20);
    for (int i = 0; i < 10; ++i) {
        const VCI_CAN_OBJ f =
                i == 5 ? makeFrame(0x1ABCDEF, {0x0A, 0xFF, 0x30}, true) : makeFrame(0x10 + quint32(i), {1});
        buffer().addFrame(&f, 1, false);
    }
    List l;
    l.list.updateList();
    // The selected row is not the clicked one, so the menu has to act on the row under the click.
    l.list.selectRow(2);
    QSignalSpy toSend(&l.list, &UiCanObjListWidget::AddMoveSend);
    QSignalSpy toList(&l.list, &UiCanObjListWidget::AddMoveList);
    onNextPopup([&](QMenu *menu) {
        QCOMPARE(menu->actions().size(), 4);
        // New frames push the ring along while the menu is open.
        addFrames(15, 0x7);
        l.list.updateList();
        menu->actions().at(action)->trigger();
    });
    l.list.on_tableWidget_customContextMenuRequested(l.rowPoint(5));
    QSignalSpy &spy = action == 1 ? toSend : toList;
    QCOMPARE(spy.count(), 1);
    QCOMPARE((action == 1 ? toList : toSend).count(), 0);
    // The parameters must describe frame 5, the extended one, although its row now shows another
    // frame.
    const auto param = spy.at(0).at(0).value<BaseSendParam>();
    QCOMPARE(int(param.format), 1);
    QCOMPARE(int(param.type), 0);
    // The ID comes in the displayed form: a left-aligned extended ID is shifted by 3, as 0x1001
    // becomes 0x8008 in display.
    QCOMPARE(param.id, idFormat ? 0x1ABCDEFu << 3 : 0x1ABCDEFu);
    // The data text is hex with spaces even when decimal display is on.
    QCOMPARE(param.data, QStringLiteral("0A FF 30"));
    QCOMPARE(param.alias, QStringLiteral("Motor"));
    QCOMPARE(int(param.length), 3);
}

void tst_UiCanObjListWidget::rightClickOutsideRowsOpensNoMenu()
{
    addFrames(2);
    List l;
    l.list.updateList();
    bool opened = false;
    // Parented to the list, so the timer goes with it. For 50 ms it closes any popup that shows
    // and records that one opened.
    auto *poll = new QTimer(&l.list);
    connect(poll, &QTimer::timeout, [&opened] {
        if (auto *menu = QApplication::activePopupWidget()) {
            opened = true;
            menu->close();
        }
    });
    poll->start(5);
    // Five pixels above the bottom of the view, below the two rows.
    l.list.on_tableWidget_customContextMenuRequested(QPoint(10, l.list.viewport()->height() - 5));
    QTest::qWait(50);
    QVERIFY(!opened);
}

void tst_UiCanObjListWidget::nameSettingUsesRealId()
{
    // With left-aligned IDs, 0x123 shows as 0x2460. The name dialog has to get the real ID.
    UlGlobalSet::instance().IDFORMAT = 1;
    const VCI_CAN_OBJ f = makeFrame(0x123, {1});
    buffer().addFrame(&f, 1, false);
    List l;
    l.list.updateList();
    QCOMPARE(l.cell(0, UiCanObjListModel::IdColumn), QStringLiteral("0x00002460"));
    QStringList lastRow;
    onNextPopup([](QMenu *menu) { menu->actions().at(3)->trigger(); });
    onNextModal<UiNameSetting>([&lastRow](UiNameSetting *d) {
        auto *table = d->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        const int row = table->rowCount() - 1;
        // The dialog's last row is read before the edit: the ID without prefix and an empty name.
        lastRow << table->item(row, 0)->text() << table->item(row, 1)->text();
        table->item(row, 1)->setText(QStringLiteral("Door"));
        d->findChild<QPushButton *>(QStringLiteral("m_btnOk"))->click();
    });
    l.list.on_tableWidget_customContextMenuRequested(l.rowPoint(0));
    QCOMPARE(lastRow, QStringList({"123", ""}));
    // The name is stored under the real ID, 0x123.
    QCOMPARE(UlNameMapping::getSingleton()->find(0x123), QStringLiteral("Door"));
    l.list.updateList();
    QCOMPARE(l.cell(0, UiCanObjListModel::AliasColumn), QStringLiteral("Door"));
}

void tst_UiCanObjListWidget::clearEmptiesBufferAndList()
{
    // Frames added while watch is on fill the watch list as well, and clearContents must empty
    // both.
    UlGlobalSet::instance().watch = true;
    addFrames(10);
    UlGlobalSet::instance().watch = false;
    List l;
    l.list.updateList();
    l.list.clearContents();
    QCOMPARE(buffer().count(), 0);
    QCOMPARE(buffer().countW(), 0);
    QCOMPARE(l.list.model()->rowCount(), 0);
    // Frames after the clear start again at row 0.
    numbered = 40;
    feed(3);
    l.list.updateList();
    QCOMPARE(l.list.model()->rowCount(), 3);
    QCOMPARE(l.number(0), 40);
    QCOMPARE(l.number(2), 42);
}

void tst_UiCanObjListWidget::fullRingAutoScrollFollows()
{
    // The count stays at kRing from here on, so a changed count cannot be what moves the view.
    fillRing();
    List l;
    l.list.updateList();
    QCOMPARE(l.lastVisible(), kRing - 1);
    // The user looks at the oldest frames; the count no longer changes.
    l.list.scrollToTop();
    l.list.updateList();
    QCOMPARE(l.firstVisible(), 0);
    feed(30);
    l.list.updateList();
    QCOMPARE(l.list.model()->rowCount(), kRing);
    QCOMPARE(l.lastVisible(), kRing - 1);
    // After 30 more frames the newest is 200 + 29 = 229, in the last row.
    QCOMPARE(l.number(kRing - 1), kRing + 29);
    // The view ends at 229, so its top row shows 230 minus the number of rows in view.
    l.checkView(kRing + 30 - (l.lastVisible() - l.firstVisible() + 1));
}

void tst_UiCanObjListWidget::fullRingManualScrollKeepsFrames_data()
{
    QTest::addColumn<int>("filled");  // frames in the ring of kRing before
    QTest::addColumn<int>("top");     // row at the top of the view before
    QTest::addColumn<int>("fed");
    QTest::addColumn<bool>("hiddenSent");  // fed as sent frames while those are hidden
    QTest::addColumn<int>("topAfter");
    QTest::addColumn<int>("numberAfter");  // frame at the top after
    // 30 frames drop, so frame 100 moves from row 100 to row 70 and stays at the top.
    QTest::newRow("frames drop off the front") << kRing << 100 << 30 << false << 70 << 100;
    QTest::newRow("no frames") << kRing << 100 << 0 << false << 100 << 100;
    // 150 + 100 = 250 frames in a ring of 200: 50 drop, and frame 100 ends at row 50.
    QTest::newRow("the ring fills and drops") << 150 << 100 << 100 << false << 50 << 100;
    // 100 + 50 = 150 frames fit, nothing drops, and the view stays.
    QTest::newRow("the ring not yet full") << 100 << 20 << 50 << false << 20 << 20;
    // Frames 0..49 drop, including the top frame 20. The view stops at row 0, which now shows
    // frame 50.
    QTest::newRow("the frames in view leave") << kRing << 20 << 50 << false << 0 << 50;
    // Sent frames that are hidden drop nothing, so the view stays.
    QTest::newRow("hidden sent frames") << kRing << 100 << 30 << true << 100 << 100;
}

void tst_UiCanObjListWidget::fullRingManualScrollKeepsFrames()
{
    QFETCH(int, filled);
    QFETCH(int, top);
    QFETCH(int, fed);
    QFETCH(bool, hiddenSent);
    QFETCH(int, topAfter);
    QFETCH(int, numberAfter);
    buffer().setMaxCount(kRing);
    feed(filled);
    List l;
    l.list.updateList();
    l.list.onManualScroll();
    // The scroll bar counts in rows, so the value is the top row, as the next line checks.
    l.list.verticalScrollBar()->setValue(top);
    l.list.updateList();
    QCOMPARE(l.firstVisible(), top);
    // The view must not reach the end, or it would be back to following.
    QVERIFY(l.lastVisible() < kRing - 1);
    l.checkView(top);

    // The hide flag is set before the frames arrive.
    buffer().setHideSendFrame(hiddenSent);
    feed(fed, 0x100, hiddenSent);
    l.list.updateList();
    QCOMPARE(l.firstVisible(), topAfter);
    l.checkView(numberAfter);
    // Without frames, nothing moves.
    l.list.updateList();
    QCOMPARE(l.firstVisible(), topAfter);
    l.checkView(numberAfter);
}

void tst_UiCanObjListWidget::selectionKeepsItsFrames_data()
{
    QTest::addColumn<QString>("how");  // "goto", "find" or "rows"
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("first");  // rows selected, the first one current
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("fed");
    QTest::addColumn<bool>("resized");  // Buffer Setting gives the ring a new size first
    QTest::addColumn<QList<int>>("selected");  // frames selected after
    QTest::addColumn<int>("current");          // current frame after, -1 none
    QTest::newRow("go to line, manual") << "goto" << true << 120 << 120 << 30 << false << QList<int>{120} << 120;
    QTest::newRow("go to line, auto") << "goto" << false << 120 << 120 << 30 << false << QList<int>{120} << 120;
    QTest::newRow("find, manual") << "find" << true << 120 << 120 << 30 << false << QList<int>{120} << 120;
    QTest::newRow("find, auto") << "find" << false << 120 << 120 << 30 << false << QList<int>{120} << 120;
    QTest::newRow("several rows") << "rows" << true << 50 << 54 << 30 << false << QList<int>{50, 51, 52, 53, 54}
                                  << 50;
    // Rows 1 to 5 with 3 frames fed: frames 0..2 drop. Frames 3..5 stay selected, and the current
    // frame 1 is gone.
    QTest::newRow("several rows, some leave")
            << "rows" << true << 1 << 5 << 3 << false << QList<int>{3, 4, 5} << -1;
    QTest::newRow("the selected frame leaves") << "goto" << true << 3 << 3 << 10 << false << QList<int>{} << -1;
    // A new ring size empties the ring, so no row keeps the selection.
    QTest::newRow("the ring gets a new size") << "goto" << true << 120 << 120 << 10 << true << QList<int>{} << -1;
}

void tst_UiCanObjListWidget::selectionKeepsItsFrames()
{
    QFETCH(QString, how);
    QFETCH(bool, manual);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, fed);
    QFETCH(bool, resized);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    // Only frame first gets ID 0x682, so find lands on it.
    fillRing({first});
    List l;
    l.list.updateList();
    if (manual)
        l.list.onManualScroll();
    if (how == QLatin1String("goto")) {
        onNextModal<UiGotoLineDlg>([first](UiGotoLineDlg *d) {
            d->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(first + 1);
            d->accept();
        });
        l.list.onGoto();
    } else if (how == QLatin1String("find")) {
        // The search starts 10 rows above the frame it must find.
        l.list.selectRow(first - 10);
        l.list.onFINDID(false, QStringLiteral("682"));
    } else {
        l.list.selectRow(first);
        for (int row = first + 1; row <= last; ++row)
            l.list.selectionModel()->select(l.list.model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // On the fresh full ring, frame numbers equal row numbers.
    QCOMPARE(l.currentNumber(), first);
    QCOMPARE(l.selectedNumbers().size(), last - first + 1);

    if (resized)
        buffer().setMaxCount(kRing + 100);
    feed(fed);
    l.list.updateList();
    QCOMPARE(l.selectedNumbers(), selected);
    QCOMPARE(l.currentNumber(), current);
    if (current >= 0) {
        const int row = l.list.currentIndex().row();
        // Each fed frame drops one at the front, so frame 120 moves up to row 90 when 30 are fed.
        QCOMPARE(row, current - fed);
        // Manual scroll keeps the frame in view; auto goes to the newest.
        QCOMPARE(l.inView(row), manual);
    }
    if (!manual)
        QCOMPARE(l.number(l.lastVisible()), numbered - 1);
    if (resized)
        QCOMPARE(l.list.model()->rowCount(), fed);
}

void tst_UiCanObjListWidget::findContinuesFromItsFrame_data()
{
    QTest::addColumn<QList<int>>("matches");  // frames with the ID searched
    QTest::addColumn<int>("start");           // frame the first search starts from (downwards)
    QTest::addColumn<int>("fed");
    QTest::addColumn<bool>("up");  // the second search
    QTest::addColumn<int>("hit");  // frame it finds
    QTest::addColumn<int>("hitNo");
    QTest::addColumn<int>("total");
    // From 50 the first search finds 60. After 30 drop, down goes on from 60 to 80, the third of
    // three.
    QTest::newRow("down, after the shift") << QList<int>{40, 60, 80} << 50 << 30 << false << 80 << 3 << 3;
    QTest::newRow("up, after the shift") << QList<int>{40, 60, 80} << 50 << 30 << true << 40 << 1 << 3;
    // The first hit left the ring: down starts from the oldest frame, up
    // from the newest.
    QTest::newRow("down, its frame left") << QList<int>{5, 8, 60} << 0 << 8 << false << 8 << 1 << 2;
    QTest::newRow("up, its frame left") << QList<int>{5, 8, 60} << 0 << 8 << true << 60 << 2 << 2;
}

void tst_UiCanObjListWidget::findContinuesFromItsFrame()
{
    QFETCH(QList<int>, matches);
    QFETCH(int, start);
    QFETCH(int, fed);
    QFETCH(bool, up);
    QFETCH(int, hit);
    QFETCH(int, hitNo);
    QFETCH(int, total);
    buffer().setMaxCount(kRing);
    for (int i = 0; i < kRing; ++i)
        feed(1, matches.contains(i) ? 0x682 : 0x100);
    List l;
    l.list.updateList();
    l.list.onManualScroll();
    // The search starts from this row and goes down.
    l.list.selectRow(start);
    l.list.onFINDID(false, QStringLiteral("682"));
    // The first hit lies below the start.
    QVERIFY(l.currentNumber() > start);
    feed(fed);
    l.list.updateList();
    QSignalSpy count(&l.list, &UiCanObjListWidget::onFINDCOUNT);
    l.list.onFINDID(up, QStringLiteral("682"));
    QCOMPARE(boxes.size(), 0);
    QCOMPARE(l.currentNumber(), hit);
    QCOMPARE(l.selectedNumbers(), QList<int>{hit});
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.at(0), QVariantList({hitNo, total}));
}

void tst_UiCanObjListWidget::autoScrollGoesToNewestAtOnce_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("fed");
    QTest::newRow("full ring") << kRing << 50;
    QTest::newRow("ring not full") << 60 << 50;
}

void tst_UiCanObjListWidget::autoScrollGoesToNewestAtOnce()
{
    QFETCH(int, filled);
    QFETCH(int, fed);
    buffer().setMaxCount(kRing);
    feed(filled);
    List l;
    l.list.updateList();
    l.list.onManualScroll();
    // The view goes to the middle of the frames, where the current row is.
    l.list.scrollToLine(filled / 2);
    feed(fed);
    l.list.updateList();
    QVERIFY(l.inView(l.list.currentIndex().row()));
    // Manual mode leaves the view short of the last row after the feed.
    QVERIFY(l.lastVisible() < l.list.model()->rowCount() - 1);
    // No tick between the press and the check.
    l.list.onAutoScroll();
    QVERIFY(l.list.followsNewest());
    QCOMPARE(l.lastVisible(), l.list.model()->rowCount() - 1);
    QCOMPARE(l.number(l.lastVisible()), numbered - 1);
}

void tst_UiCanObjListWidget::shiftRangeKeepsItsAnchorFrame_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("how");  // the first frame is chosen by "click", "goto" or "find"
    QTest::addColumn<int>("chosen");   // frame (and row) chosen on the full ring of frames 0..kRing-1
    QTest::addColumn<int>("fed");      // frames fed before each tick
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("gesture");  // "shift+click", "drag" or a key pressed with Shift
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("from");  // frame the range starts from
    QTest::addColumn<int>("to");    // frame clicked or reached; -1: a page away
    // Manual scroll: the chosen frame stays where it is on screen.
    QTest::newRow("click, manual") << true << "click" << 110 << 30 << 1 << "shift+click" << 0 << 110 << 115;
    QTest::newRow("click above, manual") << true << "click" << 110 << 30 << 1 << "shift+click" << 0 << 110 << 104;
    QTest::newRow("down, manual") << true << "click" << 110 << 30 << 1 << "down" << 5 << 110 << 115;
    QTest::newRow("up, manual") << true << "click" << 110 << 30 << 1 << "up" << 3 << 110 << 107;
    QTest::newRow("page down, manual") << true << "click" << 110 << 30 << 1 << "page down" << 1 << 110 << -1;
    QTest::newRow("page up, manual") << true << "click" << 110 << 30 << 1 << "page up" << 1 << 110 << -1;
    // In a table End goes to the last column of the row.
    QTest::newRow("end, manual") << true << "click" << 110 << 30 << 1 << "end" << 1 << 110 << 110;
    QTest::newRow("drag, manual") << true << "click" << 110 << 30 << 1 << "drag" << 0 << 110 << 115;
    // Three ticks of 10 drop the same 30 frames as one tick of 30.
    QTest::newRow("several ticks, manual") << true << "click" << 110 << 10 << 3 << "down" << 5 << 110 << 115;
    QTest::newRow("go to line, manual") << true << "goto" << 120 << 30 << 1 << "down" << 3 << 120 << 123;
    QTest::newRow("find, manual") << true << "find" << 120 << 30 << 1 << "down" << 3 << 120 << 123;
    // The chosen frame left the ring: the range starts from the oldest one.
    QTest::newRow("anchor left, manual") << true << "click" << 3 << 10 << 1 << "shift+click" << 0 << 10 << 15;
    // Auto scroll: the list stays at the newest frame, the chosen one moves up.
    QTest::newRow("click, auto") << false << "click" << 190 << 10 << 1 << "shift+click" << 0 << 190 << 195;
    QTest::newRow("down, auto") << false << "click" << 190 << 10 << 1 << "down" << 5 << 190 << 195;
    QTest::newRow("page up, auto") << false << "click" << 190 << 10 << 1 << "page up" << 1 << 190 << -1;
    QTest::newRow("drag, auto") << false << "click" << 190 << 10 << 1 << "drag" << 0 << 190 << 195;
    QTest::newRow("several ticks, auto") << false << "click" << 190 << 3 << 3 << "down" << 5 << 190 << 195;
    QTest::newRow("go to line, auto") << false << "goto" << 120 << 30 << 1 << "down" << 3 << 120 << 123;
    QTest::newRow("find, auto") << false << "find" << 120 << 30 << 1 << "down" << 3 << 120 << 123;
    // 190 fed drop frames 0..189. Row 0 shows 190, the newest is 389, and frame 185 is gone.
    QTest::newRow("anchor left, auto") << false << "click" << 185 << 190 << 1 << "shift+click" << 0 << 190 << 380;
}

// A Shift range made after refresh ticks dropped older frames runs from
// the frame chosen first, not from the row it stood in.
void tst_UiCanObjListWidget::shiftRangeKeepsItsAnchorFrame()
{
    QFETCH(bool, manual);
    QFETCH(QString, how);
    QFETCH(int, chosen);
    QFETCH(int, fed);
    QFETCH(int, ticks);
    QFETCH(QString, gesture);
    QFETCH(int, presses);
    QFETCH(int, from);
    QFETCH(int, to);
    fillRing({chosen});
    List l;
    l.list.updateList();
    if (manual) {
        l.list.onManualScroll();
        // The chosen frame is centred so that it and the frames around it stay in view after the
        // drops.
        l.list.scrollTo(l.list.model()->index(chosen, 0), QAbstractItemView::PositionAtCenter);
    }
    const bool drag = gesture == QLatin1String("drag");
    if (how == QLatin1String("click")) {
        QVERIFY(l.inView(chosen));
        if (drag) {
            // The button stays down across the ticks, and the release comes with the later drag.
            QTest::mousePress(l.list.viewport(), Qt::LeftButton, Qt::NoModifier, l.rowPoint(chosen));
            l.dragTo(chosen + 2);
            // Pressing on chosen and dragging two rows selects three frames and makes chosen + 2
            // current.
            QCOMPARE(runs(l.selectedNumbers()), runs(frameRange(chosen, chosen + 2)));
        } else {
            l.click(chosen);
        }
    } else {
        // A frame clicked before, so that the view has a start of its own.
        l.click(l.firstVisible());
        if (how == QLatin1String("goto")) {
            onNextModal<UiGotoLineDlg>([chosen](UiGotoLineDlg *d) {
                d->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(chosen + 1);
                d->accept();
            });
            l.list.onGoto();
        } else {
            l.list.onFINDID(false, QStringLiteral("682"));
        }
    }
    QCOMPARE(l.currentNumber(), drag ? chosen + 2 : chosen);

    for (int i = 0; i < ticks; ++i) {
        feed(fed);
        l.list.updateList();
    }
    // Each fed frame drops one: with 30 fed once, row 0 shows frame 30.
    QCOMPARE(l.number(0), fed * ticks);

    if (gesture == QLatin1String("shift+click")) {
        QVERIFY(l.inView(l.rowOf(to)));
        l.click(l.rowOf(to), Qt::ShiftModifier);
    } else if (drag) {
        QVERIFY(l.inView(l.rowOf(to)));
        l.dragTo(l.rowOf(to));
        QTest::mouseRelease(l.list.viewport(), Qt::LeftButton, Qt::NoModifier, l.rowPoint(l.rowOf(to)));
    } else {
        const Qt::Key key = gesture == QLatin1String("down")        ? Qt::Key_Down
                            : gesture == QLatin1String("up")        ? Qt::Key_Up
                            : gesture == QLatin1String("page down") ? Qt::Key_PageDown
                            : gesture == QLatin1String("page up")   ? Qt::Key_PageUp
                                                                    : Qt::Key_End;
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(&l.list, key, Qt::ShiftModifier);
    }
    const int reached = l.currentNumber();
    if (to >= 0)
        QCOMPARE(reached, to);
    else
        QVERIFY2(qAbs(reached - from) >= l.list.visibleRowCount() / 2, qPrintable(QString::number(reached)));
    // Nothing outside from..reached may be selected, and nothing inside may be missing.
    QCOMPARE(runs(l.selectedNumbers()), runs(frameRange(from, reached)));
}

void tst_UiCanObjListWidget::shiftRangeWithoutDrops_data()
{
    QTest::addColumn<bool>("watch");
    // "click N", "shift N" (Shift+click on row N), "shift+down", "outside"
    // (a click below the last row), "clear" (the list emptied and fed anew).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("from");  // rows selected after
    QTest::addColumn<int>("to");
    // Ten frames with space below and no drops.
    QTest::newRow("ring") << false << QStringList{"click 2", "shift 6"} << 2 << 6;
    QTest::newRow("watch list") << true << QStringList{"click 2", "shift 6"} << 2 << 6;
    // Upwards, the range still runs from the clicked row, 1 to 6.
    QTest::newRow("watch list, upwards") << true << QStringList{"click 6", "shift 1"} << 1 << 6;
    // A click on no row drops the anchor: the current frame is the start.
    QTest::newRow("click outside the rows")
            << false << QStringList{"click 2", "shift 4", "outside", "shift 7"} << 4 << 7;
    QTest::newRow("click outside the rows, then a key")
            << false << QStringList{"click 2", "shift 4", "outside", "shift+down"} << 4 << 5;
    // Nothing chosen: the clicked frame alone, not the top row in view.
    QTest::newRow("nothing chosen") << false << QStringList{"shift 6"} << 6 << 6;
    // Clearing drops the anchor of row 2, so Shift+click selects only row 6.
    QTest::newRow("after clearing the list") << false << QStringList{"click 2", "clear", "shift 6"} << 6 << 6;
}

// Ranges where no frame drops: a list not full, and the watch list after
// frames had dropped from the ring.
void tst_UiCanObjListWidget::shiftRangeWithoutDrops()
{
    QFETCH(bool, watch);
    QFETCH(QStringList, steps);
    QFETCH(int, from);
    QFETCH(int, to);
    buffer().setMaxCount(kRing);
    List l;
    int first = 0;  // number of the frame in row 0
    if (watch) {
        // 250 frames in a ring of 200, so row 0 shows frame 50.
        feed(kRing + 50);
        l.list.updateList();
        QCOMPARE(l.number(0), 50);
        UlGlobalSet::instance().watch = true;
        // Watch is turned on after the ring dropped frames. The watch list then holds only these
        // ten IDs, with row r showing 0x300 + r.
        for (quint32 id = 0; id < 10; ++id)
            feed(1, 0x300 + id);
    } else {
        feed(10);
    }
    l.list.updateList();
    QCOMPARE(l.list.model()->rowCount(), 10);
    // Row 9 is last with empty space below it, so the outside click hits no row.
    QVERIFY(l.lastVisible() == 9 && l.list.rowAt(l.list.viewport()->height() - 1) < 0);
    for (const QString &step : steps) {
        // Steps without a space (outside, clear, shift+down) give 0 here, which they do not use.
        const int row = step.section(QLatin1Char(' '), 1).toInt();
        if (step.startsWith(QLatin1String("click"))) {
            l.click(row);
        } else if (step == QLatin1String("shift+down")) {
            QTest::keyClick(&l.list, Qt::Key_Down, Qt::ShiftModifier);
        } else if (step.startsWith(QLatin1String("shift"))) {
            l.click(row, Qt::ShiftModifier);
        } else if (step == QLatin1String("outside")) {
            QTest::mouseClick(l.list.viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(l.rowPoint(0).x(), l.list.viewport()->height() - 2));
            QCOMPARE(l.selectedNumbers(), QList<int>());
        } else {
            l.list.clearContents();
            // After the clear, row r shows frame first + r.
            first = numbered;
            feed(10);
            l.list.updateList();
        }
    }
    QList<int> rows;
    for (const QModelIndex &index : l.list.selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QCOMPARE(runs(rows), runs(frameRange(from, to)));
    for (int row : rows) {
        if (watch)
            QCOMPARE(l.cell(row, UiCanObjListModel::IdColumn), QString::asprintf("0x%08X", 0x300 + row));
        else
            QCOMPARE(l.number(row), first + row);
    }
}

void tst_UiCanObjListWidget::shiftRangeKeepsCtrlPicks_data()
{
    QTest::addColumn<bool>("manual");
    // On the full ring of frames 0..kRing-1, by frame number: "click N",
    // "ctrl N", "shift N" (clicks), "down N", "up N" (N presses with Shift),
    // "tick N" (N frames fed, then a refresh).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("selected");  // frames selected after
    // A Ctrl click moves the anchor: 110 to 113 join 105.
    QTest::newRow("ctrl, then shift, no tick")
            << true << QStringList{"click 105", "ctrl 110", "shift 113"} << "105,110-113";
    QTest::newRow("ctrl, then shift") << true << QStringList{"click 105", "ctrl 110", "tick 30", "shift 113"}
                                      << "105,110-113";
    QTest::newRow("ctrl, then shift, auto")
            << false << QStringList{"click 185", "ctrl 190", "tick 10", "shift 193"} << "185,190-193";
    QTest::newRow("ctrl, then keys") << true << QStringList{"click 105", "ctrl 110", "tick 30", "down 3"}
                                     << "105,110-113";
    // The range after the tick replaces the one before it.
    QTest::newRow("range turns") << true << QStringList{"click 110", "down 3", "tick 30", "up 5"} << "108-110";
    // 105 stays, while the range 110-112 turns into 108-110 from its anchor 110.
    QTest::newRow("ctrl, range turns")
            << true << QStringList{"click 105", "ctrl 110", "down 2", "tick 30", "up 4"} << "105,108-110";
    // 107 is taken out and becomes the anchor. The range 107 to 112 covers it again, with 105, 106
    // and 108-110, giving 105-112.
    QTest::newRow("ctrl takes one out") << true
                                        << QStringList{"click 105", "shift 110", "ctrl 107", "tick 30", "shift 112"}
                                        << "105-112";
}

// Frames picked with Ctrl before a Shift range stay selected when a tick
// that drops older frames comes between.
void tst_UiCanObjListWidget::shiftRangeKeepsCtrlPicks()
{
    QFETCH(bool, manual);
    QFETCH(QStringList, steps);
    QFETCH(QString, selected);
    fillRing();
    List l;
    l.list.updateList();
    if (manual) {
        l.list.onManualScroll();
        // Frame 110 is centred, so the frames the steps click stay in view after the drops.
        l.list.scrollTo(l.list.model()->index(110, 0), QAbstractItemView::PositionAtCenter);
    }
    for (const QString &step : steps) {
        const QString what = step.section(QLatin1Char(' '), 0, 0);
        // The number after the space is a frame number, a key count or a count of frames to feed,
        // depending on the step.
        const int n = step.section(QLatin1Char(' '), 1).toInt();
        if (what == QLatin1String("tick")) {
            feed(n);
            l.list.updateList();
        } else if (what == QLatin1String("down") || what == QLatin1String("up")) {
            for (int i = 0; i < n; ++i)
                QTest::keyClick(&l.list, what == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
        } else {
            // Clicks aim at frames, not rows: after a tick of 30, frame 113 is in row 83.
            QVERIFY(l.inView(l.rowOf(n)));
            l.click(l.rowOf(n), what == QLatin1String("ctrl")    ? Qt::ControlModifier
                                : what == QLatin1String("shift") ? Qt::ShiftModifier
                                                                 : Qt::NoModifier);
        }
    }
    QCOMPARE(runs(l.selectedNumbers()), selected);
}

MEROVAST_GUI_TEST_MAIN(tst_UiCanObjListWidget)
#include "tst_uicanobjlistwidget.moc"
