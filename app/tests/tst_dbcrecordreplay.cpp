// Replay of record files through the DBC window's decoder: ASC and CSV
// files as the program writes them and as other tools do, each frame with
// its own bytes and length, the file's timing, frames of other messages
// passed over without a wait, a stop that ends a wait, pauses held and
// counted exactly wherever in a wait they begin, and files that cannot be
// opened or read. The timing is checked on a test clock that moves only
// when the test moves it.
#include "dbcrecordreplay.h"
#include "testhelpers.h"
#include "testwait.h"
#include "ulascformat.h"
#include "ulcsvformat.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using TimePoint = DBCRunControl::TimePoint;
using std::chrono::milliseconds;

struct Delivered {
    VCI_CAN_OBJ frame;
    qint64 atMs;  // since the replay started
};

// Runs the replay of path on this thread at the steady clock, taking frames
// whose ID is in ids (all when empty).
QVector<Delivered> replay(const QString &path, DBCRecordReplay::Result *result, const QList<quint32> &ids = {})
{
    DBCRunControl control;
    QVector<Delivered> delivered;
    QElapsedTimer clock;
    clock.start();
    *result = DBCRecordReplay::run(
            path, control, [&](const VCI_CAN_OBJ &f) { return ids.isEmpty() || ids.contains(f.ID); },
            [&](const VCI_CAN_OBJ &f) { delivered << Delivered{f, clock.elapsed()}; });
    return delivered;
}

// The replay of path on a thread of its own, its control on a test clock
// that stands still until the test moves it; each frame is stamped with
// the clock's time at its delivery.
class HeldReplay
{
public:
    explicit HeldReplay(const QString &path, const QList<quint32> &ids = {},
                        std::function<void(DBCRunControl &, int delivered)> onDelivered = {})
    {
        control.useTestClock(kStart);
        thread = std::thread([=] {
            const DBCRecordReplay::Result r = DBCRecordReplay::run(
                    path, control, [&](const VCI_CAN_OBJ &f) { return ids.isEmpty() || ids.contains(f.ID); },
                    [&](const VCI_CAN_OBJ &f) {
                        int count = 0;
                        {
                            const std::lock_guard<std::mutex> lock(mutex);
                            frames << Delivered{f, msSinceStart(control.now())};
                            count = frames.size();
                        }
                        if (onDelivered)
                            onDelivered(control, count);
                    });
            ended = r;
            finished = true;
        });
    }
    ~HeldReplay()
    {
        control.stop();
        // Ends a wait that a stop failed to end, so that a failed test ends.
        control.advanceClock(std::chrono::hours(24));
        thread.join();
    }

    // Waits until the replay is blocked in a wait (until: the clock time it
    // waits for, TimePoint::max() while paused) or has ended; false when
    // neither came.
    bool settle(TimePoint *until = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            if (finished || control.isWaiting(until))
                return true;
            std::this_thread::sleep_for(milliseconds(1));
        }
        return false;
    }
    // Moves the clock on to the time of every wait until the replay ends;
    // false when it stops short (paused, or neither waiting nor ending).
    bool runToEnd()
    {
        TimePoint until;
        while (settle(&until)) {
            if (finished)
                return true;
            if (until == TimePoint::max())
                return false;
            control.advanceClock(until - control.now());
        }
        return false;
    }
    // Moves the clock to ms since the start.
    void advanceTo(qint64 ms) { control.advanceClock(kStart + milliseconds(ms) - control.now()); }
    bool isFinished() const { return finished; }
    DBCRecordReplay::Result result() const { return ended; }
    qint64 clockMs() const { return msSinceStart(control.now()); }
    QVector<qint64> times() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        QVector<qint64> out;
        for (const Delivered &d : frames)
            out << d.atMs;
        return out;
    }
    QVector<Delivered> delivered() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    static qint64 msSinceStart(TimePoint t) { return std::chrono::duration_cast<milliseconds>(t - kStart).count(); }

    DBCRunControl control;

private:
    static constexpr TimePoint kStart = TimePoint(std::chrono::hours(1));
    mutable std::mutex mutex;
    QVector<Delivered> frames;
    std::atomic<bool> finished{false};
    std::atomic<DBCRecordReplay::Result> ended{DBCRecordReplay::CannotOpen};
    std::thread thread;
};

QString bytes(const VCI_CAN_OBJ &f)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(f.Data), 8).toHex().toUpper());
}

// An ASC file of other tools' layout: a header and frame lines.
QByteArray ascFile(const QByteArray &lines)
{
    return "date Mon May 6 10:00:00.000 am 2024\nbase hex  timestamps absolute\nno internal events logged\n" + lines;
}

// A file as the program saves it: the channel's rows in ASC or CSV.
QByteArray programFile(const QList<CanObj> &frames, bool asc, int csvTimeMode = 3)
{
    QString text;
    UlAscFormat format;
    if (asc)
        text = UlAscFormat::header(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    else
        text = UlCsvFormat::header(csvTimeMode, 0);
    for (const CanObj &f : frames) {
        const QTime arrival = QTime(10, 0).addMSecs(int(f.DeviceTime / 10));
        const CanObjStr row = TestFrames::bufferRow(f, false, arrival.toString(QStringLiteral("hh:mm:ss:zzz")));
        text += asc ? format.line(row) : UlCsvFormat::line(row, csvTimeMode, 0, QString());
    }
    if (asc)
        text += UlAscFormat::footer();
    return text.toLocal8Bit();
}

CanObj timed(uint32_t id, const QByteArray &data, uint32_t deviceTime, bool extended = false)
{
    CanObj f = TestFrames::frame(id, data, extended);
    f.DeviceTime = deviceTime;
    return f;
}

} // namespace

Q_DECLARE_METATYPE(QVector<qint64>)

class tst_DBCRecordReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ascLineOfAnotherTool();
    void programFiles_data();
    void programFiles();
    void timing_data();
    void timing();
    void stopEndsTheWait();
    void pauseHoldsTheTiming();
    void pauseMidWait_data();
    void pauseMidWait();
    void failures_data();
    void failures();
    void realAscFile();

private:
    TestFiles files;
};

void tst_DBCRecordReplay::ascLineOfAnotherTool()
{
    const QString path = files.write("date Mon May 6 10:00:00.000 am 2024\nbase hex  timestamps absolute\n"
                                     "no internal events logged\n"
                                     "   1.500000 1  123x Rx d 8 01 02 03 04 05 06 07 08\n"
                                     "   1.500000 1  124 Rx d 2 AA BB\n",
                                     QStringLiteral(".asc"));
    DBCRecordReplay::Result result;
    const QVector<Delivered> delivered = replay(path, &result);
    QCOMPARE(result, DBCRecordReplay::Ended);
    QCOMPARE(delivered.size(), 2);
    const VCI_CAN_OBJ &first = delivered.at(0).frame;
    QCOMPARE(first.ID, 0x123u);
    QCOMPARE(int(first.ExternFlag), 1);
    QCOMPARE(int(first.RemoteFlag), 0);
    QCOMPARE(first.DeviceTime, 1500u);
    QCOMPARE(int(first.DataLen), 8);
    QCOMPARE(bytes(first), QStringLiteral("0102030405060708"));
    // Its own bytes only: nothing left over from the line before.
    QCOMPARE(int(delivered.at(1).frame.DataLen), 2);
    QCOMPARE(bytes(delivered.at(1).frame), QStringLiteral("AABB000000000000"));
}

void tst_DBCRecordReplay::programFiles_data()
{
    QTest::addColumn<bool>("asc");
    QTest::addColumn<int>("csvTimeMode");
    QTest::newRow("ASC") << true << 0;
    QTest::newRow("CSV with device time stamps in hexadecimal") << false << 3;
    QTest::newRow("CSV with clock times") << false << 1;
}

void tst_DBCRecordReplay::programFiles()
{
    QFETCH(bool, asc);
    QFETCH(int, csvTimeMode);
    const QList<CanObj> frames{timed(0x100, QByteArray::fromHex("2A030400"), 20000),
                               timed(0x18FEF100, QByteArray::fromHex("0102030405060708"), 20500, true),
                               timed(0x100, QByteArray::fromHex("11"), 21000)};
    const QString path = files.write(programFile(frames, asc, csvTimeMode), asc ? ".asc" : ".csv");
    DBCRecordReplay::Result result;
    const QVector<Delivered> delivered = replay(path, &result);
    QCOMPARE(result, DBCRecordReplay::Ended);
    QCOMPARE(delivered.size(), 3);
    QStringList texts;
    for (const Delivered &d : delivered)
        texts << QString::asprintf("%X x%d len%d ", d.frame.ID, d.frame.ExternFlag, d.frame.DataLen) + bytes(d.frame);
    QCOMPARE(texts, (QStringList{"100 x0 len4 2A03040000000000", "18FEF100 x1 len8 0102030405060708",
                                 "100 x0 len1 1100000000000000"}));
    // 100 ms from the first frame to the last, as recorded.
    QCOMPARE(delivered.at(2).frame.DeviceTime - delivered.at(0).frame.DeviceTime, 100u);
    QVERIFY(delivered.at(2).atMs >= 95);
}

void tst_DBCRecordReplay::timing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QList<quint32>>("ids");
    QTest::addColumn<QVector<qint64>>("fileTimes");  // ms, as the frames carry them
    QTest::addColumn<QVector<qint64>>("times");      // ms of the test clock at each delivery

    // The first frame at once, the second 250 ms later.
    QTest::newRow("two ASC lines 250 ms apart")
            << ascFile("   0.100000 1  10 Rx d 1 01\n   0.350000 1  10 Rx d 1 02\n") << ".asc" << QList<quint32>()
            << QVector<qint64>{100, 350} << QVector<qint64>{0, 250};
    // Lines of other messages are passed over: no wait for their 5 and 9 s.
    QTest::newRow("other messages without a wait")
            << ascFile("   0.100000 1  10 Rx d 1 01\n   5.000000 1  20 Rx d 1 02\n   9.000000 1  30 Rx d 1 03\n")
            << ".asc" << QList<quint32>{0x10} << QVector<qint64>{100} << QVector<qint64>{0};
    QTest::newRow("times that go back are shown at once")
            << ascFile("   2.000000 1  10 Rx d 1 01\n   1.000000 1  10 Rx d 1 02\n   1.500000 1  10 Rx d 1 03\n")
            << ".asc" << QList<quint32>() << QVector<qint64>{2000, 1000, 1500} << QVector<qint64>{0, 0, 500};
    // Device time stamps and then clock times: the second recording's first
    // frame at once, not after the ten hours between the two kinds of time,
    // and its own gap kept.
    QTest::newRow("two recordings appended to one CSV file")
            << programFile({timed(0x10, "\x01", 1000), timed(0x11, "\x02", 2000)}, false, 3)
                       + programFile({timed(0x12, "\x03", 0), timed(0x13, "\x04", 20000)}, false, 2)
            << ".csv" << QList<quint32>() << QVector<qint64>{100, 200, 36000000, 36002000}
            << QVector<qint64>{0, 100, 100, 2100};
}

void tst_DBCRecordReplay::timing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, suffix);
    QFETCH(QList<quint32>, ids);
    QFETCH(QVector<qint64>, fileTimes);
    QFETCH(QVector<qint64>, times);
    HeldReplay replay(files.write(content, suffix), ids);
    QVERIFY(replay.runToEnd());
    QCOMPARE(replay.result(), DBCRecordReplay::Ended);
    QVector<qint64> carried;
    for (const Delivered &d : replay.delivered())
        carried << qint64(d.frame.DeviceTime);
    QCOMPARE(carried, fileTimes);
    QCOMPARE(replay.times(), times);
    // No wait after the last frame shown.
    QCOMPARE(replay.clockMs(), times.last());
}

void tst_DBCRecordReplay::stopEndsTheWait()
{
    HeldReplay replay(files.write(ascFile("   0.000000 1  10 Rx d 1 01\n  60.000000 1  10 Rx d 1 02\n"),
                                  QStringLiteral(".asc")));
    TimePoint until;
    QVERIFY(replay.settle(&until));
    QCOMPARE(HeldReplay::msSinceStart(until), qint64(60000));
    replay.advanceTo(1000);
    QVERIFY(replay.settle());
    // The clock stands still 59 s before the next frame: only the stop ends the wait.
    replay.control.stop();
    QVERIFY(replay.settle());
    QVERIFY(replay.isFinished());
    QCOMPARE(replay.result(), DBCRecordReplay::Ended);
    QCOMPARE(replay.times(), QVector<qint64>{0});
}

void tst_DBCRecordReplay::pauseHoldsTheTiming()
{
    // Paused at a known point, the first frame, for 400 ms of the 200 ms gap.
    HeldReplay replay(files.write(ascFile("   0.000000 1  10 Rx d 1 01\n   0.200000 1  10 Rx d 1 02\n"),
                                  QStringLiteral(".asc")),
                      {}, [](DBCRunControl &control, int delivered) {
                          if (delivered == 1)
                              control.pause();
                      });
    TimePoint until;
    QVERIFY(replay.settle(&until));
    QCOMPARE(until, TimePoint::max());
    replay.advanceTo(400);
    QVERIFY(replay.settle(&until));
    QCOMPARE(until, TimePoint::max());
    QCOMPARE(replay.times(), QVector<qint64>{0});
    replay.control.resume();
    // Due 200 ms after the start plus the time paused.
    QVERIFY(replay.runToEnd());
    QCOMPARE(replay.times(), (QVector<qint64>{0, 600}));
}

void tst_DBCRecordReplay::pauseMidWait_data()
{
    QTest::addColumn<QVector<qint64>>("pauses");  // from, to: ms of the test clock
    QTest::addColumn<qint64>("due");              // of the second frame
    QTest::newRow("250 ms, 400 ms into a 1 s wait") << QVector<qint64>{400, 650} << qint64(1250);
    QTest::newRow("350 ms, 30 ms into the wait") << QVector<qint64>{30, 380} << qint64(1350);
    QTest::newRow("past the due time") << QVector<qint64>{900, 2500} << qint64(2600);
    QTest::newRow("two pauses in one wait") << QVector<qint64>{120, 170, 610, 913} << qint64(1353);
    QTest::newRow("paused as the wait began") << QVector<qint64>{0, 7} << qint64(1007);
}

// A pause that begins while the replay waits for the next frame moves that
// frame on by exactly the time paused.
void tst_DBCRecordReplay::pauseMidWait()
{
    QFETCH(QVector<qint64>, pauses);
    QFETCH(qint64, due);
    HeldReplay replay(files.write(ascFile("   0.000000 1  10 Rx d 1 01\n   1.000000 1  10 Rx d 1 02\n"),
                                  QStringLiteral(".asc")));
    TimePoint until;
    QVERIFY(replay.settle(&until));
    QCOMPARE(HeldReplay::msSinceStart(until), qint64(1000));
    for (int i = 0; i + 1 < pauses.size(); i += 2) {
        replay.advanceTo(pauses.at(i));
        replay.control.pause();
        // Time passes before the replay can have seen the pause.
        replay.advanceTo((pauses.at(i) + pauses.at(i + 1)) / 2);
        QVERIFY(replay.settle(&until));
        QCOMPARE(until, TimePoint::max());
        replay.advanceTo(pauses.at(i + 1));
        replay.control.resume();
    }
    QVERIFY(replay.settle(&until));
    QCOMPARE(replay.times(), QVector<qint64>{0});
    QCOMPARE(HeldReplay::msSinceStart(until), due);
    QVERIFY(replay.runToEnd());
    QCOMPARE(replay.times(), (QVector<qint64>{0, due}));
}

void tst_DBCRecordReplay::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("framesBefore");
    QTest::newRow("missing file") << QByteArray() << ".missing.asc" << int(DBCRecordReplay::CannotOpen) << 0;
    QTest::newRow("not ASC or CSV") << QByteArray("0.1 1 10 Rx d 1 01\n") << ".txt"
                                    << int(DBCRecordReplay::CannotOpen) << 0;
    QTest::newRow("ASC frame line without its bytes")
            << QByteArray("date x\nbase hex  timestamps absolute\n\n   0.1 1 10 Rx d 1 01\n   0.1 1 10 Rx d 4 01\n")
            << ".asc" << int(DBCRecordReplay::CannotRead) << 1;
    QTest::newRow("CSV line that is no frame")
            << programFile({timed(0x100, "\x01", 10)}, false) + "1,Rx,0x1,,zz,?,?,1,01\n" << ".csv"
            << int(DBCRecordReplay::CannotRead) << 1;
    QTest::newRow("ASC standard ID 0x800")
            << QByteArray("date x\nbase hex  timestamps absolute\n\n   0.1 1 7FF Rx d 1 01\n   0.2 1 800 Rx d 1 01\n")
            << ".asc" << int(DBCRecordReplay::CannotRead) << 1;
    QTest::newRow("CSV extended ID 0x20000000")
            << programFile({timed(0x100, "\x01", 10)}, false) + "1,Rx,0x1,,0x20000000,Data Frame,Extend,1,01\n"
            << ".csv" << int(DBCRecordReplay::CannotRead) << 1;
}

void tst_DBCRecordReplay::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, suffix);
    QFETCH(int, expected);
    QFETCH(int, framesBefore);
    const QString path = suffix.startsWith(QLatin1String(".missing")) ? files.filePath(QStringLiteral("none") + suffix)
                                                                     : files.write(content, suffix);
    DBCRunControl control;
    int delivered = 0;
    QString error;
    const DBCRecordReplay::Result result = DBCRecordReplay::run(
            path, control, [](const VCI_CAN_OBJ &) { return true; },
            [&](const VCI_CAN_OBJ &) { ++delivered; }, &error);
    QCOMPARE(int(result), expected);
    QCOMPARE(delivered, framesBefore);
    if (result == DBCRecordReplay::CannotRead)
        QVERIFY(!error.isEmpty());
}

void tst_DBCRecordReplay::realAscFile()
{
    const QString path = QStringLiteral(MEROVAST_TESTDATA_DIR "/asc/python-can/logfile.asc");
    if (!QFile::exists(path))
        QSKIP("shared test data not present");
    // The three remote frames, 75 ms of the file.
    DBCRecordReplay::Result result;
    const QVector<Delivered> delivered = replay(path, &result, {0x100, 0x200, 0x300});
    QCOMPARE(result, DBCRecordReplay::Ended);
    QCOMPARE(delivered.size(), 3);
    QCOMPARE(delivered.at(0).frame.DeviceTime, 2510u);
    QCOMPARE(int(delivered.at(0).frame.RemoteFlag), 1);
    QCOMPARE(int(delivered.at(2).frame.DataLen), 8);
    QCOMPARE(delivered.at(2).frame.DeviceTime, 2584u);
    QVERIFY(delivered.at(2).atMs >= 70);
}

QTEST_GUILESS_MAIN(tst_DBCRecordReplay)
#include "tst_dbcrecordreplay.moc"
