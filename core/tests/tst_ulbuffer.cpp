/*
 * Tests UlBuffer, the per-channel store that keeps frames in a bounded ring numbered by sequence,
 * counts frames and bus bits, and keeps a watch table with one row per ID. It also feeds bounded
 * queues for DBC and GB/T 27930 decoding, error records and real-time saving. Frames go in through
 * addFrame, which applies the channel's ID filter and the hide-sent switch before storing, yet
 * counts every frame given; readers take them out by row, by sequence number or from the queues.
 * init resets the global switches, every channel's filter and every buffer before each test, since
 * all of them are singletons. Several tests race a writer thread against readers, resets or switch
 * changes to check that no frame is lost, repeated or reordered.
 */
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "ulidfiltermannger.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

class tst_UlBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void ringDropsOldest();
    void ringKeepsOrderWhileGrowing();
    void lowerCapacityKeepsSize();
    void setMaxCount_data();
    void setMaxCount();
    void bitCount_data();
    void bitCount();
    void countersIncludeUnstoredFrames_data();
    void countersIncludeUnstoredFrames();
    void filterOfOwnChannel();
    void displayStrings_data();
    void displayStrings();
    void storedFramesGetLocalTime();
    void watchMarksChangedBytes();
    void watchRowsBoundedInFirstSeenOrder();
    void decoderQueues();
    void decoderSwitchOffIsExact_data();
    void decoderSwitchOffIsExact();
    void queuesDropOldestAtBound_data();
    void queuesDropOldestAtBound();
    void realTimeSaveQueue();
    void waitWakesOnFrame();
    void resetRacesRealTimeSaveReader();
    void snapshotStaysAsTaken();
    void ringSpanCountsFramesLeavingFront();
    void framesBySequenceWhileFilling();
    void realTimeSaveSerialsAndEndedRecordings();
};

// Builds a received frame whose DeviceTime defaults to 1 and whose DataLen is the number of bytes
// given, filling Data from index 0.
static VCI_CAN_OBJ frame(uint32_t id, std::initializer_list<uint8_t> data = {}, uint8_t ext = 0,
                         uint8_t remote = 0, uint32_t deviceTime = 1)
{
    VCI_CAN_OBJ f{};
    f.ID = id;
    f.DeviceTime = deviceTime;
    f.HasDeviceTime = 1;
    f.ExternFlag = ext;
    f.RemoteFlag = remote;
    f.DataLen = uint8_t(data.size());
    int i = 0;
    for (uint8_t b : data)
        f.Data[i++] = b;
    return f;
}

// Stores one frame, as received unless transmitted is set.
static void add(UlBuffer &buffer, const VCI_CAN_OBJ &f, bool transmitted = false)
{
    buffer.addFrame(&f, 1, transmitted);
}

// Rows show the ID as eight hex digits followed by a space ("00000123 "), so it is trimmed before
// parsing.
static uint32_t idAt(const UlBuffer &buffer, int index)
{
    return buffer.getFrame(index).id.trimmed().toUInt(nullptr, 16);
}

// One character per bit, bit 0 first, so "01000000" marks byte 1.
static QString maskText(const QBitArray &mask)
{
    QString text;
    for (int i = 0; i < mask.size(); ++i)
        text += mask.testBit(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

void tst_UlBuffer::initTestCase()
{
    // Far from UTC, so that a time stamp in the wrong zone shows.
    qputenv("TZ", "UTC-8");
}

void tst_UlBuffer::init()
{
    UlGlobalSet &settings = UlGlobalSet::instance();
    settings.watch = false;
    // Every channel is reset, since each buffer and filter is a singleton that keeps its state
    // from one test to the next.
    for (int ch = 0; ch < UlBuffer::Channels; ++ch) {
        settings.channel[ch].realTimeSave = false;
        UlIdFilterMannger &filter = UlIdFilterMannger::instance(ch);
        filter.setFilterMode(0);
        filter.clearNotReceive();
        filter.clearOnlyReceive();
        UlBuffer &buffer = UlBuffer::instance(ch);
        buffer.setChannel(ch);
        buffer.setMaxCount(UlBuffer::DefaultMaxCount);
        buffer.reset();
        buffer.setHideSendFrame(false);
        buffer.setDBCRun(false);
        buffer.setGBT27930Run(false);
        buffer.ClearDBC();
        buffer.ClearGBT27930();
        VCI_ERR_INFO error;
        // Drains the error records left behind by earlier tests.
        while (buffer.getErrorData(error)) {
        }
    }
}

// Four frames into capacity 3: all four count as stored, the oldest drops, and rows are numbered
// again from "0".
void tst_UlBuffer::ringDropsOldest()
{
    UlBuffer &buffer = UlBuffer::instance(0);
    buffer.setMaxCount(3);
    const VCI_CAN_OBJ frames[] = {frame(0xA), frame(0xB), frame(0xC), frame(0xD)};
    QCOMPARE(buffer.addFrame(frames, 4, false), 4);
    QCOMPARE(buffer.count(), 3);
    QCOMPARE(buffer.getFrame(0).index, QStringLiteral("0"));
    QCOMPARE(idAt(buffer, 0), 0xBu);
    QCOMPARE(idAt(buffer, 2), 0xDu);
    // Rows outside 0..count-1 come back empty.
    QVERIFY(buffer.getFrame(3).isEmpty());
    QVERIFY(buffer.getFrame(-1).isEmpty());
}

void tst_UlBuffer::ringKeepsOrderWhileGrowing()
{
    // The ring grows its storage as frames arrive and wraps once full;
    // a raised capacity makes it grow again while wrapped.
    UlBuffer &buffer = UlBuffer::instance(0);
    // 2500 frames in batches of 32 into capacity 1000 leave the last 1000, IDs 1500 to 2499 at
    // rows 0 to 999.
    buffer.setMaxCount(1000);
    std::vector<VCI_CAN_OBJ> frames;
    for (uint32_t id = 0; id < 2500; ++id)
        frames.push_back(frame(id));
    for (int i = 0; i < 2500; i += 32)
        buffer.addFrame(frames.data() + i, qMin(32, 2500 - i), false);
    QCOMPARE(buffer.count(), 1000);
    for (int index : {0, 1, 499, 999})
        QCOMPARE(idAt(buffer, index), uint32_t(1500 + index));

    // init raises the capacity without clearing, so the next 2000 frames go in after the 1000
    // kept: rows 0 to 999 hold 1500 to 2499 and rows 1000 to 2999 hold 0 to 1999.
    buffer.init(5000);
    buffer.addFrame(frames.data(), 2000, false);
    QCOMPARE(buffer.count(), 3000);
    QCOMPARE(idAt(buffer, 0), 1500u);
    QCOMPARE(idAt(buffer, 999), 2499u);
    QCOMPARE(idAt(buffer, 1000), 0u);
    QCOMPARE(idAt(buffer, 2999), 1999u);
}

void tst_UlBuffer::lowerCapacityKeepsSize()
{
    UlBuffer &buffer = UlBuffer::instance(0);
    for (uint32_t id = 1; id <= 5; ++id)
        add(buffer, frame(id));
    // Lowering the capacity below the current size keeps all five; a new frame then drops the
    // oldest, so the ring stays at five and holds 2 to 6.
    QVERIFY(buffer.init(3));
    QCOMPARE(buffer.getMaxCount(), 3);
    QCOMPARE(buffer.count(), 5);
    add(buffer, frame(6));
    QCOMPARE(buffer.count(), 5);
    QCOMPARE(idAt(buffer, 0), 2u);
    QCOMPARE(idAt(buffer, 4), 6u);
}

void tst_UlBuffer::setMaxCount_data()
{
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<int>("rtLeft");
    // A changed capacity clears the ring, the watch rows and the counters; the real-time save
    // queue keeps its two frames only while saving is on, and empties otherwise. The same capacity
    // clears nothing.
    QTest::newRow("same value") << UlBuffer::DefaultMaxCount << false << false << 0;
    QTest::newRow("new value") << 100 << false << true << 0;
    QTest::newRow("new value while saving") << 100 << true << true << 2;
}

void tst_UlBuffer::setMaxCount()
{
    QFETCH(int, maxCount);
    QFETCH(bool, saving);
    QFETCH(bool, cleared);
    QFETCH(int, rtLeft);
    UlBuffer &buffer = UlBuffer::instance(1);
    // Watch and saving are on while the two frames arrive, so each lands in the ring, the watch
    // table and the save queue.
    UlGlobalSet::instance().watch = true;
    UlGlobalSet::instance().channel[1].realTimeSave = true;
    add(buffer, frame(0x100, {1}));
    add(buffer, frame(0x200, {2}));
    UlGlobalSet::instance().channel[1].realTimeSave = saving;

    buffer.setMaxCount(maxCount);
    QCOMPARE(buffer.getMaxCount(), maxCount);
    QCOMPARE(buffer.count(), cleared ? 0 : 2);
    QCOMPARE(buffer.countW(), cleared ? 0 : 2);
    QCOMPARE(buffer.frames(), cleared ? 0 : 2);
    // Each frame is standard with one data byte: 44 + 8 bits, 52 per frame.
    QCOMPARE(buffer.size(), cleared ? 0 : 2 * 52);
    // Frames queued for the file survive a reset only while saving.
    QCOMPARE(buffer.countRt(), cleared ? rtLeft : 2);
}

// Bits counted per frame: 44 for a standard frame and 64 for an extended one, plus 8 per data
// byte. Remote frames carry no data bits, and a DataLen above 8 counts as 8; an extended frame
// with 3 bytes is 64 + 24 = 88.
void tst_UlBuffer::bitCount_data()
{
    QTest::addColumn<bool>("ext");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<int>("dataLen");
    QTest::addColumn<int>("bits");
    QTest::newRow("standard data 8") << false << false << 8 << 108;
    QTest::newRow("standard data 0") << false << false << 0 << 44;
    QTest::newRow("standard remote") << false << true << 8 << 44;
    QTest::newRow("extended remote") << true << true << 0 << 64;
    QTest::newRow("extended data 3") << true << false << 3 << 88;
    QTest::newRow("length above 8") << false << false << 15 << 108;
}

void tst_UlBuffer::bitCount()
{
    QFETCH(bool, ext);
    QFETCH(bool, remote);
    QFETCH(int, dataLen);
    QFETCH(int, bits);
    VCI_CAN_OBJ f = frame(0x1, {}, ext, remote);
    f.DataLen = uint8_t(dataLen);
    QCOMPARE(UlBuffer::getFramesBytes(&f), bits);
    UlBuffer &buffer = UlBuffer::instance(0);
    add(buffer, f);
    add(buffer, f);
    // size adds up the bits of every frame given.
    QCOMPARE(buffer.size(), qint64(2 * bits));
}

// addFrame returns how many frames it stored, while frames() and size() count every frame given.
// Hiding sent frames drops only sent ones; filter mode 2 drops this received 0x123 but never a
// sent frame.
void tst_UlBuffer::countersIncludeUnstoredFrames_data()
{
    QTest::addColumn<bool>("transmitted");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<int>("filterMode");
    QTest::addColumn<int>("stored");
    QTest::newRow("hidden sent frame") << true << true << 0 << 0;
    QTest::newRow("shown sent frame") << true << false << 0 << 1;
    QTest::newRow("sent frames are not filtered") << true << false << 2 << 1;
    QTest::newRow("filtered received frame") << false << false << 2 << 0;
    QTest::newRow("hiding leaves received frames") << false << true << 0 << 1;
}

void tst_UlBuffer::countersIncludeUnstoredFrames()
{
    QFETCH(bool, transmitted);
    QFETCH(bool, hide);
    QFETCH(int, filterMode);
    QFETCH(int, stored);
    UlBuffer &buffer = UlBuffer::instance(0);
    buffer.setHideSendFrame(hide);
    UlIdFilterMannger::instance(0).setFilterMode(filterMode);
    const VCI_CAN_OBJ f = frame(0x123, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, transmitted ? 0 : 7);
    QCOMPARE(buffer.addFrame(&f, 1, transmitted), stored);
    QCOMPARE(buffer.count(), stored);
    QCOMPARE(buffer.frames(), 1);
    // Eight data bytes give 44 + 64 = 108, counted even when the frame is not stored.
    QCOMPARE(buffer.size(), 108);
}

void tst_UlBuffer::filterOfOwnChannel()
{
    // Before any receive thread has run, each buffer follows its own
    // channel's filter.
    UlIdFilterMannger::instance(2).setFilterMode(2);
    // Channel 2's filter passes 0x150 and drops 0x50; buffer 3 follows channel 3's open filter
    // until setChannel points it at channel 2.
    UlIdFilterMannger::instance(2).addOnlyReceive(UlIdFilter(0x100, 0x1FF));
    const VCI_CAN_OBJ frames[] = {frame(0x50), frame(0x150)};
    QCOMPARE(UlBuffer::instance(2).addFrame(frames, 2, false), 1);
    QCOMPARE(idAt(UlBuffer::instance(2), 0), 0x150u);
    QCOMPARE(UlBuffer::instance(3).addFrame(frames, 2, false), 2);

    UlBuffer::instance(3).setChannel(2);
    QCOMPARE(UlBuffer::instance(3).addFrame(frames, 2, false), 1);
}

void tst_UlBuffer::displayStrings_data()
{
    QTest::addColumn<bool>("transmitted");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<int>("dataLen");
    QTest::addColumn<QStringList>("expected");  // id, deviceTime, type, format, len, data, direction

    // The received row shows DeviceTime in hex and the data bytes in uppercase hex separated by
    // spaces.
    const QStringList rx = {QStringLiteral("00000123 "), QStringLiteral("0x1A2B"),
                            QStringLiteral("Data Frame"), QStringLiteral("Standard"),
                            QStringLiteral("3"), QStringLiteral("01 AB 0F"), QStringLiteral("Rx")};
    QTest::newRow("received standard data") << false << false << false << 3 << rx;
    // A sent frame shows "NULL" for DeviceTime even though the frame carries one, and a remote
    // frame shows no data.
    QTest::newRow("sent extended remote")
        << true << true << true << 0
        << QStringList{"00000123 ", "NULL", "Remote", "Extend", "0", "", "Tx"};
    QTest::newRow("all eight bytes")
        << false << false << false << 8
        << QStringList{"00000123 ", "0x1A2B", "Data Frame", "Standard", "8",
                       "01 AB 0F 00 00 00 00 FF", "Rx"};
    // DataLen is shown as given, but at most 8 bytes are printed.
    QTest::newRow("length above 8 shows 8 bytes")
        << false << true << false << 12
        << QStringList{"00000123 ", "0x1A2B", "Data Frame", "Extend", "12",
                       "01 AB 0F 00 00 00 00 FF", "Rx"};
}

void tst_UlBuffer::displayStrings()
{
    QFETCH(bool, transmitted);
    QFETCH(bool, ext);
    QFETCH(bool, remote);
    QFETCH(int, dataLen);
    QFETCH(QStringList, expected);
    UlCanObj obj;
    obj.direction = transmitted;
    obj.hour = 1;
    obj.minute = 2;
    obj.second = 3;
    obj.millisecond = 4;
    obj.obj = frame(0x123, {0x01, 0xAB, 0x0F, 0, 0, 0, 0, 0xFF}, ext, remote, 0x1A2B);
    obj.obj.DataLen = uint8_t(dataLen);

    // analyseData turns the stored time fields into hh:mm:ss:zzz text and leaves index, name and
    // the spare fields empty.
    const CanObjStr str = UlBuffer::analyseData(obj);
    const QStringList shown = {str.id,          str.deviceTime, str.frameType, str.frameFormat,
                               str.dataLen,     str.data,       str.direction};
    QCOMPARE(shown, expected);
    QCOMPARE(str.time, QStringLiteral("01:02:03:004"));
    for (const QString *unused : {&str.index, &str.name, &str.spare6, &str.spare7, &str.spare12})
        QVERIFY(unused->isEmpty());
}

void tst_UlBuffer::storedFramesGetLocalTime()
{
    UlBuffer &buffer = UlBuffer::instance(0);
    // The stamp must lie between the local times read just before and just after the add; with TZ
    // far from UTC, a stamp taken in another zone falls hours outside.
    for (int round = 0; round < 3; ++round) {
        const QTime before = QTime::currentTime();
        add(buffer, frame(0x1));
        const QTime after = QTime::currentTime();
        // Across midnight the two bounds no longer order, so the test is skipped.
        if (after < before)
            QSKIP("midnight passed");
        const QTime stamped = QTime::fromString(buffer.getFrame(buffer.count() - 1).time,
                                                QStringLiteral("HH:mm:ss:zzz"));
        QVERIFY2(before <= stamped && stamped <= after, qPrintable(stamped.toString()));
        QTest::qWait(400);  // into the next second
    }
}

void tst_UlBuffer::watchMarksChangedBytes()
{
    UlBuffer &buffer = UlBuffer::instance(0);
    add(buffer, frame(0x100, {1, 2}));
    QCOMPARE(buffer.countW(), 0);  // watch mode off

    UlGlobalSet::instance().watch = true;
    // The first frame of an ID creates its row; each later one marks the bytes that differ from
    // the previous frame of that ID, bit i for byte i. {1,2} to {1,3} marks byte 1, and going back
    // to {1,2} marks it again.
    add(buffer, frame(0x100, {1, 2}));
    add(buffer, frame(0x100, {1, 3}));
    QCOMPARE(maskText(buffer.getWatchFrame(0).mask), QStringLiteral("01000000"));
    add(buffer, frame(0x100, {1, 2}));
    UlCanObjWatchStr row = buffer.getWatchFrame(0);
    QCOMPARE(maskText(row.mask), QStringLiteral("01000000"));
    QCOMPARE(row.str.data, QStringLiteral("01 02"));
    // The row shows the latest frame's data, with index "0" as the first row.
    QCOMPARE(row.str.index, QStringLiteral("0"));

    // Bytes past DataLen count too; an extended frame of the same number
    // shares the row.
    VCI_CAN_OBJ f = frame(0x100, {1, 2}, 1);
    f.Data[5] = 9;
    // Byte 5 differs though DataLen is 2, so it joins the mask; the row takes the extended frame's
    // format.
    add(buffer, f);
    QCOMPARE(buffer.countW(), 1);
    row = buffer.getWatchFrame(0);
    QCOMPARE(maskText(row.mask), QStringLiteral("01000100"));
    QCOMPARE(row.str.frameFormat, QStringLiteral("Extend"));

    // After clearW the first frame starts a new row with an all-zero mask.
    buffer.clearW();
    add(buffer, frame(0x100, {7, 7}));
    QCOMPARE(maskText(buffer.getWatchFrame(0).mask), QStringLiteral("00000000"));
}

void tst_UlBuffer::watchRowsBoundedInFirstSeenOrder()
{
    UlGlobalSet::instance().watch = true;
    UlBuffer &buffer = UlBuffer::instance(0);
    // Watch rows are bounded by the ring capacity, 3 here.
    buffer.setMaxCount(3);
    for (uint32_t id : {1, 2, 3, 4, 3, 1})
        add(buffer, frame(id, {uint8_t(id)}));
    // Row of 1 dropped when 4 came; 3 updated in place; 1 new again.
    QCOMPARE(buffer.countW(), 3);
    QStringList ids;
    for (int i = 0; i < buffer.countW(); ++i)
        ids << buffer.getWatchFrame(i).str.id.trimmed();
    // 1 was dropped when 4 needed room, 3 stayed in place, and 1 came back as the newest row.
    QCOMPARE(ids, QStringList({"00000003", "00000004", "00000001"}));

    // The index still finds rows after the drops.
    add(buffer, frame(4, {9}));
    QCOMPARE(buffer.countW(), 3);
    QCOMPARE(maskText(buffer.getWatchFrame(1).mask), QStringLiteral("10000000"));

    // Past either end the row has index "-1" and an all-zero eight-bit mask.
    const UlCanObjWatchStr outside = buffer.getWatchFrame(buffer.countW());
    QCOMPARE(outside.str.index, QStringLiteral("-1"));
    QCOMPARE(maskText(outside.mask), QStringLiteral("00000000"));
    QCOMPARE(buffer.getWatchFrame(-1).str.index, QStringLiteral("-1"));
}

void tst_UlBuffer::decoderQueues()
{
    UlBuffer &buffer = UlBuffer::instance(0);
    // Only frames[1] is extended; its SendType and Spare are set so the test can see them cleared.
    VCI_CAN_OBJ frames[] = {frame(0x10, {1}), frame(0x18FF50E5, {2, 3}, 1), frame(0x20, {4})};
    frames[1].SendType = 2;
    frames[1].Spare[0] = 0x55;
    // Both adds return 3, the number offered; the GB/T 27930 queue keeps only the extended frame,
    // while the DBC queue keeps all three.
    QCOMPARE(buffer.addGBT27930Frame(frames, 3), 3);
    QCOMPARE(buffer.countGBT27930(), 1);
    QCOMPARE(buffer.addDBCFrame(frames, 3), 3);
    QCOMPARE(buffer.countDBC(), 3);

    VCI_CAN_OBJ out{};
    QVERIFY(buffer.takeGBT27930Frame(out));
    QCOMPARE(out.ID, 0x18FF50E5u);
    QCOMPARE(out.DataLen, uint8_t(2));
    QCOMPARE(out.Data[1], uint8_t(3));
    // A taken frame keeps its ID, length, data and DeviceTime, but HasDeviceTime, SendType and
    // Spare[0] come back zero.
    QCOMPARE(out.DeviceTime, 1u);
    QCOMPARE(int(out.HasDeviceTime) + out.SendType + out.Spare[0], 0);
    QVERIFY(!buffer.takeGBT27930Frame(out));
    // Deleting from the empty queue fails.
    QVERIFY(!buffer.DeleteGBT27930Frame());

    VCI_CAN_OBJ first{};
    VCI_CAN_OBJ again{};
    // DBCFrame reads the head without removing it: two reads both give 0x10 and the count stays 3,
    // while takeDBCFrame removes.
    QVERIFY(buffer.DBCFrame(first));
    QVERIFY(buffer.DBCFrame(again));
    QCOMPARE(first.ID, 0x10u);
    QCOMPARE(again.ID, 0x10u);
    QCOMPARE(buffer.countDBC(), 3);
    QVERIFY(buffer.takeDBCFrame(out));
    QVERIFY(buffer.takeDBCFrame(out));
    QCOMPARE(out.ID, 0x18FF50E5u);
    // Taken DBC frames have SendType and Spare cleared too.
    QCOMPARE(int(out.SendType) + out.Spare[0], 0);
    buffer.ClearDBC();
    QVERIFY(!buffer.DBCFrame(out));
}

// Names the four bounded queues, so one data-driven test covers each.
enum class Queue { Dbc, Gbt, Errors, RtSave };
Q_DECLARE_METATYPE(Queue)

// Puts entries numbered 0..total-1 into one of the bounded queues.
static void fill(UlBuffer &buffer, Queue queue, int total)
{
    // Frames are extended so the GB/T 27930 queue accepts all of them, and each ID is its number.
    // In the RtSave case addFrame queues for saving only while the channel's realTimeSave is on,
    // which the caller sets.
    std::vector<VCI_CAN_OBJ> frames;
    for (int i = 0; i < total; ++i)
        frames.push_back(frame(uint32_t(i), {}, 1));
    switch (queue) {
    case Queue::Dbc:
        buffer.addDBCFrame(frames.data(), total);
        break;
    case Queue::Gbt:
        buffer.addGBT27930Frame(frames.data(), total);
        break;
    case Queue::Errors:
        for (int i = 0; i < total; ++i) {
            VCI_ERR_INFO e{};
            e.ErrorCode = uint32_t(i);
            buffer.addErrorData(e);
        }
        break;
    case Queue::RtSave:
        buffer.addFrame(frames.data(), total, false);
        break;
    }
}

// Takes one entry and gives its number; false when empty.
static bool take(UlBuffer &buffer, Queue queue, uint32_t &id)
{
    VCI_CAN_OBJ f{};
    VCI_ERR_INFO e{};
    UlCanObj saved;
    bool ok = false;
    switch (queue) {
    case Queue::Dbc:
        ok = buffer.takeDBCFrame(f);
        break;
    case Queue::Gbt:
        ok = buffer.takeGBT27930Frame(f);
        break;
    case Queue::Errors:
        ok = buffer.getErrorData(e);
        // Errors carry their number in ErrorCode and saved frames in obj.ID; both are copied into
        // f.ID so one return path serves all four queues.
        f.ID = e.ErrorCode;
        break;
    case Queue::RtSave:
        ok = buffer.takeRtSaveFrame(saved);
        f.ID = saved.obj.ID;
        break;
    }
    if (ok)
        id = f.ID;
    return ok;
}

// Running total of entries dropped at the bound; the tests compare it with a reading taken before
// the fill.
static qint64 dropped(const UlBuffer &buffer, Queue queue)
{
    switch (queue) {
    case Queue::Dbc:
        return buffer.droppedDBC();
    case Queue::Gbt:
        return buffer.droppedGBT27930();
    case Queue::Errors:
        return buffer.droppedErrors();
    case Queue::RtSave:
        return buffer.droppedRtSave();
    }
    // Reached only for a value outside the enum.
    return -1;
}

void tst_UlBuffer::decoderSwitchOffIsExact_data()
{
    QTest::addColumn<bool>("charging");
    QTest::newRow("DBC") << false;
    QTest::newRow("GB/T 27930") << true;
}

// The receive path offers its batches while a decoder window closes: once
// the switch is off and the queue cleared, no batch offered before the
// switch went off lands after the clear.
void tst_UlBuffer::decoderSwitchOffIsExact()
{
    QFETCH(bool, charging);
    UlBuffer &buffer = UlBuffer::instance(1);
    const VCI_CAN_OBJ batch[] = {frame(0x18FF50E5, {1}, 1), frame(0x10, {2}), frame(0x1CEC56F4, {3}, 1)};
    const auto setRun = [&](bool on) { charging ? buffer.setGBT27930Run(on) : buffer.setDBCRun(on); };
    const auto offer = [&] { charging ? buffer.offerGBT27930Frames(batch, 3) : buffer.offerDBCFrames(batch, 3); };
    const auto clear = [&] { charging ? buffer.ClearGBT27930() : buffer.ClearDBC(); };
    const auto queued = [&] { return charging ? buffer.countGBT27930() : buffer.countDBC(); };

    // With both switches off, an offer queues nothing.
    buffer.setDBCRun(false);
    buffer.setGBT27930Run(false);
    buffer.offerDBCFrames(batch, 3);
    buffer.offerGBT27930Frames(batch, 3);
    QCOMPARE(buffer.countDBC() + buffer.countGBT27930(), 0);
    setRun(true);
    offer();
    // GB/T 27930 keeps the two extended frames of the batch, and DBC keeps all three.
    QCOMPARE(queued(), charging ? 2 : 3);

    std::atomic<bool> offering{true};
    std::atomic<int> offers{0};
    // Offers the batch as fast as it can, counting each finished offer.
    std::thread receiver([&] {
        while (offering) {
            offer();
            ++offers;
        }
    });
    // Each round turns the switch on, lets two offers finish, then turns it off and clears. A
    // frame left after two more offers came from an offer begun before the switch-off, so the loop
    // stops early and the final check catches it.
    for (int round = 0; round < 200; ++round) {
        setRun(true);
        // A count of finished offers; two more after it mean at least one offer ran wholly with
        // the switch on.
        const int onAt = offers;
        while (offers < onAt + 2)
            std::this_thread::yield();
        setRun(false);
        clear();
        // Two offers begun after the clear: any that began before has ended.
        const int clearedAt = offers;
        while (offers < clearedAt + 2)
            std::this_thread::yield();
        if (queued() != 0)
            break;
    }
    offering = false;
    receiver.join();
    QCOMPARE(queued(), 0);
}

void tst_UlBuffer::queuesDropOldestAtBound_data()
{
    QTest::addColumn<Queue>("queue");
    QTest::newRow("DBC") << Queue::Dbc;
    QTest::newRow("GB/T 27930") << Queue::Gbt;
    QTest::newRow("errors") << Queue::Errors;
    QTest::newRow("real-time save") << Queue::RtSave;
}

// Bound plus five entries: the five oldest, numbered 0 to 4, are dropped and counted, so the first
// taken is 5 and the last is total - 1, QueueBound in all.
void tst_UlBuffer::queuesDropOldestAtBound()
{
    QFETCH(Queue, queue);
    UlBuffer &buffer = UlBuffer::instance(1);
    // The real-time save row needs saving on for addFrame to queue anything.
    UlGlobalSet::instance().channel[1].realTimeSave = true;
    const int extra = 5;
    const int total = UlBuffer::QueueBound + extra;
    const qint64 droppedBefore = dropped(buffer, queue);

    fill(buffer, queue, total);
    QCOMPARE(dropped(buffer, queue) - droppedBefore, qint64(extra));
    uint32_t id = 0;
    QVERIFY(take(buffer, queue, id));
    QCOMPARE(id, uint32_t(extra));
    int taken = 1;
    while (take(buffer, queue, id))
        ++taken;
    QCOMPARE(taken, UlBuffer::QueueBound);
    QCOMPARE(id, uint32_t(total - 1));
}

void tst_UlBuffer::realTimeSaveQueue()
{
    UlBuffer &buffer = UlBuffer::instance(2);
    add(buffer, frame(0x1));
    // Frames reach the save queue only while the channel's realTimeSave is on.
    QCOMPARE(buffer.countRt(), 0);  // not saving

    UlGlobalSet::instance().channel[2].realTimeSave = true;
    add(buffer, frame(0x2, {5}));
    add(buffer, frame(0x3), true);
    QCOMPARE(buffer.countRt(), 2);
    // getRtSaveFrame removes the oldest queued frame and formats it with the given index, here 7,
    // so the next take gets 0x3.
    const CanObjStr first = buffer.getRtSaveFrame(7);
    QCOMPARE(first.index, QStringLiteral("7"));
    QCOMPARE(first.id, QStringLiteral("00000002 "));
    QCOMPARE(first.data, QStringLiteral("05"));
    UlCanObj second;
    QVERIFY(buffer.takeRtSaveFrame(second));
    // The sent frame is queued too, with direction set.
    QVERIFY(second.direction);
    QCOMPARE(second.obj.ID, 0x3u);
    QVERIFY(!buffer.takeRtSaveFrame(second));
    // An empty queue gives an empty row.
    QVERIFY(buffer.getRtSaveFrame(8).isEmpty());
}

void tst_UlBuffer::waitWakesOnFrame()
{
    UlBuffer &buffer = UlBuffer::instance(1);
    UlGlobalSet::instance().channel[1].realTimeSave = true;
    // Nothing queued: the wait returns false after 20 ms.
    QVERIFY(!buffer.waitRtSaveQueued(20));  // empty: times out

    // The waiting reader gets a frame stored while it waits, long before
    // its time-out.
    QElapsedTimer clock;
    clock.start();
    // Stores a frame 50 ms after the wait begins.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        add(buffer, frame(0x77));
    });
    const bool got = buffer.waitRtSaveQueued(60000);
    writer.join();
    QVERIFY(got);
    UlCanObj taken;
    QVERIFY(buffer.takeRtSaveFrame(taken));
    QCOMPARE(taken.obj.ID, 0x77u);
    // Not woken, the reader sleeps out its minute.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void tst_UlBuffer::resetRacesRealTimeSaveReader()
{
    // A writer stores frames numbered 0, 1, 2...; the real-time save reader
    // takes them while the GUI resets the buffer over and over. Saving is
    // on, so no frame may be lost except the counted drops at the bound,
    // and the reader never sees a frame twice or out of order.
    UlBuffer &buffer = UlBuffer::instance(3);
    UlGlobalSet::instance().channel[3].realTimeSave = true;
    UlGlobalSet::instance().watch = true;
    const qint64 droppedBefore = buffer.droppedRtSave();
    const uint32_t total = 100000;
    std::atomic<bool> writing{true};
    std::atomic<bool> ordered{true};
    std::atomic<qint64> taken{0};

    std::thread writer([&] {
        VCI_CAN_OBJ batch[32];
        for (uint32_t id = 0; id < total;) {
            // Batches of at most 32, numbered on; the data byte repeats the low byte of the ID.
            const int n = int(qMin<uint32_t>(32, total - id));
            for (int i = 0; i < n; ++i, ++id)
                batch[i] = frame(id, {uint8_t(id)});
            buffer.addFrame(batch, n, false);
        }
        writing = false;
    });
    std::thread reader([&] {
        qint64 last = -1;
        // Reads writing before each try, so when a try finds nothing after the writer has
        // finished, no frame can still arrive and the loop ends.
        for (int round = 0;; ++round) {
            const bool more = writing;
            qint64 id = -1;
            // Alternates the two read paths: odd rounds take a frame, and even rounds format and
            // remove one through getRtSaveFrame.
            if (round % 2) {
                UlCanObj f;
                if (buffer.takeRtSaveFrame(f))
                    id = f.obj.ID;
            } else if (buffer.countRt() > 0) {
                const CanObjStr s = buffer.getRtSaveFrame(round);
                if (!s.isEmpty())
                    id = s.id.trimmed().toUInt(nullptr, 16);
            }
            if (id >= 0) {
                // IDs must strictly rise; a repeat or a step back means a frame was seen twice or
                // out of order.
                if (id <= last)
                    ordered = false;
                last = id;
                ++taken;
            } else if (!more) {
                break;
            }
        }
    });
    // Plays the GUI: resets the buffer and reads rows while writes and takes go on.
    while (writing) {
        buffer.reset();
        buffer.getFrame(0);
        buffer.getWatchFrame(0);
    }
    writer.join();
    reader.join();

    QVERIFY(ordered);
    QCOMPARE(buffer.countRt(), 0);
    // Every frame was either taken or counted as a drop at the queue bound.
    QCOMPARE(taken + (buffer.droppedRtSave() - droppedBefore), qint64(total));
}

void tst_UlBuffer::snapshotStaysAsTaken()
{
    UlBuffer &buffer = UlBuffer::instance(0);
    buffer.setMaxCount(3);
    for (uint32_t id = 1; id <= 3; ++id)
        add(buffer, frame(id));
    // snapshot copies the stored frames out of the ring.
    const std::vector<UlCanObj> frames = buffer.snapshot();
    // The ring moves on (dropping the oldest); the copy does not.
    add(buffer, frame(4));
    add(buffer, frame(5));
    QCOMPARE(int(frames.size()), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(frames[std::size_t(i)].obj.ID, uint32_t(i + 1));
    // The ring itself now holds 3, 4 and 5.
    QCOMPARE(idAt(buffer, 0), 3u);
}

void tst_UlBuffer::ringSpanCountsFramesLeavingFront()
{
    // Frames are numbered as they enter the ring; the span's first number
    // moves on by every frame that leaves its front, however it leaves.
    UlBuffer &buffer = UlBuffer::instance(2);
    buffer.setMaxCount(3);
    // Sequence numbers carry on from earlier tests on this channel, so every expected first is an
    // offset from base.
    const qint64 base = buffer.ringSpan().first;
    QCOMPARE(buffer.ringSpan().count, 0);
    // One row of the table: what it does, the expected first as an offset from base, the expected
    // count, and the ID of the oldest frame.
    struct Step {
        const char *what;
        std::function<void()> act;
        qint64 first;  // after base
        int count;
        uint32_t oldest;
    };
    // Three frames fill the ring at 0..2, and two more push out 0xA and 0xB, first 2. A hidden
    // sent frame is not stored, so nothing moves, while a shown sent frame pushes out 0xC. clear
    // removes three (first 6), and a new capacity removes 0x11 (first 7). init(1) keeps the size
    // at 2, so 0x14 pushes out 0x12 (first 8), and reset removes two (first 10).
    const Step steps[] = {
            {"three fill the ring", [&] { for (uint32_t id : {0xA, 0xB, 0xC}) add(buffer, frame(id)); }, 0, 3, 0xA},
            {"two more drop two", [&] { for (uint32_t id : {0xD, 0xE}) add(buffer, frame(id)); }, 2, 3, 0xC},
            {"a hidden sent frame is not stored",
             [&] {
                 buffer.setHideSendFrame(true);
                 add(buffer, frame(0xF), true);
                 buffer.setHideSendFrame(false);
             },
             2, 3, 0xC},
            {"a sent frame", [&] { add(buffer, frame(0x10), true); }, 3, 3, 0xD},
            {"clear", [&] { buffer.clear(); }, 6, 0, 0},
            {"a frame after clear", [&] { add(buffer, frame(0x11)); }, 6, 1, 0x11},
            {"the same capacity keeps the ring", [&] { buffer.setMaxCount(3); }, 6, 1, 0x11},
            {"a new capacity empties it", [&] { buffer.setMaxCount(10); }, 7, 0, 0},
            {"two frames", [&] { for (uint32_t id : {0x12, 0x13}) add(buffer, frame(id)); }, 7, 2, 0x12},
            {"a lower capacity keeps the size",
             [&] {
                 buffer.init(1);
                 add(buffer, frame(0x14));
             },
             8, 2, 0x13},
            {"reset", [&] { buffer.reset(); }, 10, 0, 0},
    };
    for (const Step &step : steps) {
        step.act();
        const UlBuffer::RingSpan span = buffer.ringSpan();
        QVERIFY2(span.first == base + step.first, step.what);
        QVERIFY2(span.count == step.count, step.what);
        // The sequence numbers just outside the span give empty rows.
        QVERIFY2(buffer.getFrameBySequence(span.first - 1).isEmpty(), step.what);
        QVERIFY2(buffer.getFrameBySequence(span.first + span.count).isEmpty(), step.what);
        if (step.count == 0)
            continue;
        // Rows read by sequence are indexed from "0" at the oldest to count - 1 at the newest.
        const CanObjStr oldest = buffer.getFrameBySequence(span.first);
        QVERIFY2(oldest.id.trimmed().toUInt(nullptr, 16) == step.oldest, step.what);
        QVERIFY2(oldest.index == QLatin1String("0"), step.what);
        const CanObjStr newest = buffer.getFrameBySequence(span.first + span.count - 1);
        QVERIFY2(newest.index == QString::number(span.count - 1), step.what);
    }
}

void tst_UlBuffer::framesBySequenceWhileFilling()
{
    // A writer numbers its frames in their IDs while the ring drops the
    // oldest; every frame read by its sequence number is the one numbered
    // so, and the span never goes back.
    UlBuffer &buffer = UlBuffer::instance(2);
    // Capacity 100 while 200000 frames pass, so the span the reader sees moves constantly.
    buffer.setMaxCount(100);
    // Each frame written here takes the next sequence number, so ID i lands at base + i.
    const qint64 base = buffer.ringSpan().first;
    constexpr uint32_t total = 200000;
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        VCI_CAN_OBJ batch[32];
        for (uint32_t id = 0; id < total;) {
            const int n = int(qMin<uint32_t>(32, total - id));
            for (int i = 0; i < n; ++i, ++id)
                batch[i] = frame(id);
            buffer.addFrame(batch, n, false);
        }
        writing = false;
    });
    qint64 lastFirst = base;
    int wrong = 0;
    int read = 0;
    // Loops at least until one frame has been read, even if the writer finishes first.
    while (writing || read == 0) {
        const UlBuffer::RingSpan span = buffer.ringSpan();
        // The span's first number may only grow, and its count must stay within the capacity.
        if (span.first < lastFirst || span.count > 100)
            ++wrong;
        lastFirst = span.first;
        // Reads the oldest, middle and newest frames of the span; a frame may leave before it is
        // read, so empty rows are skipped.
        for (const qint64 sequence : {span.first, span.first + span.count / 2, span.first + span.count - 1}) {
            const CanObjStr f = buffer.getFrameBySequence(sequence);
            if (f.isEmpty())
                continue;
            ++read;
            if (f.id.trimmed().toUInt(nullptr, 16) != uint32_t(sequence - base))
                ++wrong;
        }
    }
    writer.join();
    QCOMPARE(wrong, 0);
    QVERIFY(read > 0);
    // The last 100 of the 200000 frames remain.
    QCOMPARE(buffer.ringSpan().first, base + total - 100);
}

// Frames queued for real-time saving are numbered on across takes and the
// drops at the bound; turning the switch off marks where a recording ends,
// and a reset (as the buffer settings do) keeps what that recording still
// has to write, but not a frame queued outside any recording. Giving up
// turns the switch off and empties the queue in one step.
void tst_UlBuffer::realTimeSaveSerialsAndEndedRecordings()
{
    UlBuffer &buffer = UlBuffer::instance(2);
    // Turning saving on returns the serial the next queued frame will get.
    const qint64 first = buffer.setRtSave(true);
    QCOMPARE(buffer.firstRtSaveSerial(), first);
    for (uint32_t id = 1; id <= 5; ++id)
        add(buffer, frame(id));
    UlCanObj taken;
    qint64 serial = -1;
    // The optional second argument receives the taken frame's serial.
    QVERIFY(buffer.takeRtSaveFrame(taken, &serial));
    QCOMPARE(serial, first);
    QCOMPARE(taken.obj.ID, 1u);
    // Turning saving off returns the serial after the last frame queued, first + 5 for five
    // frames; frame 6 after that is not queued.
    const qint64 end = buffer.setRtSave(false);
    QCOMPARE(end, first + 5);
    add(buffer, frame(6));  // the switch is off
    QCOMPARE(buffer.nextRtSaveSerial(), end);

    // The reset keeps the four frames the ended recording still has to write.
    buffer.reset();
    QCOMPARE(buffer.countRt(), 4);
    qint64 from = -1;
    // Drops serials first + 1 and first + 2, the two still queued below first + 3, and reports
    // where the drop started.
    QCOMPARE(buffer.dropRtSaveFramesBefore(first + 3, &from), qint64(2));
    QCOMPARE(from, first + 1);
    QVERIFY(buffer.takeRtSaveFrame(taken, &serial));
    QCOMPARE(serial, first + 3);
    QCOMPARE(taken.obj.ID, 4u);
    QVERIFY(buffer.takeRtSaveFrame(taken, &serial));
    QCOMPARE(serial, first + 4);
    // With the queue empty, the first serial is the next one, end.
    QCOMPARE(buffer.firstRtSaveSerial(), end);
    // A frame queued directly while no recording runs is thrown away by the next reset.
    buffer.addRtSaveFrame(UlCanObj());
    buffer.reset();
    QCOMPARE(buffer.countRt(), 0);

    const qint64 before = buffer.nextRtSaveSerial();
    // QueueBound + 3 frames: the three oldest are dropped, so first moves on by 3 while next
    // counts all of them.
    for (int i = 0; i < UlBuffer::QueueBound + 3; ++i)
        buffer.addRtSaveFrame(UlCanObj());
    QCOMPARE(buffer.firstRtSaveSerial(), before + 3);
    QCOMPARE(buffer.nextRtSaveSerial(), before + UlBuffer::QueueBound + 3);

    // Frame 7 pushes out one more, so the queue holds QueueBound frames starting at before + 4.
    buffer.setRtSave(true);
    add(buffer, frame(7));
    qint64 emptiedFrom = -1;
    // abandonRtSave turns saving off and empties the queue in one step, returning how many frames
    // it dropped and from which serial.
    QCOMPARE(buffer.abandonRtSave(&emptiedFrom), qint64(UlBuffer::QueueBound));
    QCOMPARE(emptiedFrom, before + 4);
    QVERIFY(!UlGlobalSet::instance().channel[2].realTimeSave);
    QCOMPARE(buffer.countRt(), 0);
    // Saving is off, so frame 8 is not queued.
    add(buffer, frame(8));
    QCOMPARE(buffer.countRt(), 0);
}

QTEST_GUILESS_MAIN(tst_UlBuffer)
#include "tst_ulbuffer.moc"
