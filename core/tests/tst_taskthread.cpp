/*
 * Exercises taskThread on channel Tx against the simulated bus of SendFixture. Each test builds
 * tasks with the local task helper and hands them over through give, queue first and then page. It
 * then starts the thread and checks what the bus heard, the per-call frame counts in the transmit
 * log, the counters, the Tx frame buffer and the order of the start, error and tail signals that
 * watch records. init opens the bus, resets the sender and sets send mode 0 before every test, and
 * cleanup closes the bus. Tests that set send mode 1 run tasks cyclically, and those that set 2
 * run each task on threads of its own that outlive the run.
 */
#include "sendfixture.h"
#include "taskthread.h"
#include "testhelpers.h"
#include "testwait.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "ulpipe.h"

#include <QtTest>

using namespace SendFixture;

// Emits tasks the way the send pages hand them on.
class TaskSender : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // Used only by tasksTravelQueued, which sends a whole queue and a single task across queued
    // connections; those copy their arguments, so both types must be registered meta types.
    void queue(const taskQueue &tasks);
    void one(const taskObj &task);
};

class tst_TaskThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void bursts_data();
    void bursts();
    void ids_data();
    void ids();
    void dataByteCounts();
    void tasksThatCannotBeSent_data();
    void tasksThatCannotBeSent();
    void pageDecidesTheRun_data();
    void pageDecidesTheRun();
    void failedTransmitEndsRun_data();
    void failedTransmitEndsRun();
    void stopCutsInterval();
    void orderMode();
    void cyclicMode();
    void cyclicModeWithNothingToSendEnds();
    void newQueueDuringRun();
    void parallelMode();
    void parallelStopDuringLongInterval();
    void parallelStopRightAfterStart();
    void parallelFailureIsReported();
    void directWriters();
    void tasksTravelQueued();

private:
    // Clears events and connects the three run signals to lambdas that append "start", "error" or
    // "tail", so a test compares the whole sequence against Ran or Failed; calling it twice for
    // one thread would connect each signal again and record every signal twice.
    void watch(taskThread &thread);
    // Signal names in the order they reached the test thread; the QTRY checks poll it because
    // queued deliveries land only while the event loop runs.
    QStringList events;
};

// Builds a standard or extended 8-byte template whose bytes are 0x00, 0x10, ... 0x70, then lets
// TestFrames::task wrap it with frames per burst, Times, interval and the increases;
// dataByteCounts relies on bytes 0 and 2 being 0x00 and 0x20.
static taskObj task(uint32_t id, int frames, int times, int interval = 0, int idIncrease = 0,
                    int dataIncrease = 0, bool extended = false)
{
    CanObj f;
    f.ID = id;
    f.ExternFlag = extended;
    f.DataLen = 8;
    for (int i = 0; i < 8; ++i)
        f.Data[i] = uint8_t(0x10 * i);
    return TestFrames::task(f, frames, times, interval, idIncrease, dataIncrease);
}

// setTaskQueue takes the queue's entries, leaving the passed queue empty as newQueueDuringRun
// checks, and setPage picks how the run treats them: BasePage and TaskPage send, while the other
// values tried here end the run without a frame.
static void give(taskThread &thread, const QList<taskObj> &tasks, int page)
{
    taskQueue queue;
    for (const taskObj &t : tasks)
        queue.enqueue(t);
    thread.setTaskQueue(queue);
    thread.setPage(page);
}

// Collects the IDs of the heard frames in bus order, for comparing against an expected sequence.
static QVector<uint> idsOf(const std::vector<VCI_CAN_OBJ> &frames)
{
    QVector<uint> list;
    for (const VCI_CAN_OBJ &f : frames)
        list.append(f.ID);
    return list;
}

// The signal sequences of a run that ended normally and of one that reported an error before its
// tail.
static const QStringList Ran = {QStringLiteral("start"), QStringLiteral("tail")};
static const QStringList Failed = {QStringLiteral("start"), QStringLiteral("error"), QStringLiteral("tail")};

void tst_TaskThread::watch(taskThread &thread)
{
    events.clear();
    // Queued to this thread, so the order of emission is kept.
    connect(&thread, &taskThread::startSignal, this, [this] { events << QStringLiteral("start"); });
    connect(&thread, &taskThread::errorSignal, this, [this] { events << QStringLiteral("error"); });
    connect(&thread, &taskThread::tailSignal, this, [this] { events << QStringLiteral("tail"); });
}

void tst_TaskThread::init()
{
    // openBus must succeed; sendMode 0 puts each test in order mode unless it sets another.
    QVERIFY(openBus());
    resetSender();
    UlGlobalSet::instance().channel[Tx].sendMode = 0;
}

void tst_TaskThread::cleanup()
{
    closeBus();
}

// Each row gives frames per burst, total Times and the frame count of every transmit call. A call
// carries at most 100 frames, so a burst of 150 splits into 100 and 50, and the last burst is cut
// to what Times leaves: with Frames 1000 and Times 120 the run makes one call of 100 and one of
// 20.
void tst_TaskThread::bursts_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("times");
    QTest::addColumn<QVector<uint>>("calls");

    QTest::newRow("3 per call, 7 in all") << 3 << 7 << QVector<uint>{3, 3, 1};
    QTest::newRow("1 per call") << 1 << 3 << QVector<uint>{1, 1, 1};
    QTest::newRow("full calls") << 100 << 250 << QVector<uint>{100, 100, 50};
    QTest::newRow("burst above one call") << 150 << 300 << QVector<uint>{100, 50, 100, 50};
    QTest::newRow("Frames above Times") << 1000 << 120 << QVector<uint>{100, 20};
}

void tst_TaskThread::bursts()
{
    QFETCH(int, frames);
    QFETCH(int, times);
    QFETCH(QVector<uint>, calls);

    TransmitLog log;
    taskThread thread(Tx);
    watch(thread);
    // A stale entry left in the pipe; the run must empty the pipe before sending, which the last
    // check confirms.
    UlPipe::instance(int(Tx)).push(CanData());
    give(thread, {task(0x123, frames, times)}, taskThread::BasePage);
    thread.start();
    QVERIFY(thread.wait(5000));

    // The signals are queued to this thread, so the sequence is polled until it has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(events, Ran, kWaitMs);
    const std::vector<uint32_t> made = log.calls();
    QCOMPARE(QVector<uint>(made.begin(), made.end()), calls);
    // Every frame is counted once on each side: the driver's transmitted total, the sender's
    // count, the frames the bus heard and the buffer rows all equal Times.
    QCOMPARE(transmitted(), uint64_t(times));
    QCOMPARE(sentCount(), times);
    QCOMPARE(int(heard(times).size()), times);
    UlBuffer &buffer = UlBuffer::instance(int(Tx));
    QCOMPARE(buffer.count(), times);
    QCOMPARE(buffer.getFrame(times - 1).direction, QStringLiteral("Tx"));
    QVERIFY(UlPipe::instance(int(Tx)).isEmpty());  // a run starts with an empty pipe
}

void tst_TaskThread::ids_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<uint>("templateId");
    QTest::addColumn<int>("idIncrease");
    QTest::addColumn<int>("idFormat");
    QTest::addColumn<QVector<uint>>("expected");

    // Rows with IdIncrease 1 step the ID by one per frame and wrap at the top of the 11- or 29-bit
    // range; any other IdIncrease keeps it fixed. With IDFORMAT 1 the template is left-aligned and
    // shifted down before sending: 0x2460 is 0x123 shifted left by 5 for a standard ID, and 0x918
    // is 0x123 shifted left by 3 for an extended one.
    QTest::newRow("standard wraps") << false << 0x7FEu << 1 << 0 << QVector<uint>{0x7FE, 0x7FF, 0, 1};
    QTest::newRow("extended wraps") << true << 0x1FFFFFFFu << 1 << 0 << QVector<uint>{0x1FFFFFFF, 0};
    QTest::newRow("fixed") << false << 0x123u << 0 << 0 << QVector<uint>{0x123, 0x123, 0x123};
    QTest::newRow("IdIncrease other than 1 is fixed") << false << 0x123u << 2 << 0 << QVector<uint>{0x123, 0x123};
    QTest::newRow("left-aligned standard") << false << 0x2460u << 1 << 1 << QVector<uint>{0x123, 0x124, 0x125};
    QTest::newRow("left-aligned extended") << true << 0x918u << 0 << 1 << QVector<uint>{0x123, 0x123};
    QTest::newRow("left-aligned standard wraps") << false << (0x7FEu << 5) << 1 << 1 << QVector<uint>{0x7FE, 0x7FF, 0};
}

void tst_TaskThread::ids()
{
    QFETCH(bool, extended);
    QFETCH(uint, templateId);
    QFETCH(int, idIncrease);
    QFETCH(int, idFormat);
    QFETCH(QVector<uint>, expected);

    // IDFORMAT is a global setting, set afresh for each row here.
    UlGlobalSet::instance().IDFORMAT = idFormat;
    taskThread thread(Tx);
    // Frames 3 so that the count carries across bursts.
    give(thread, {task(templateId, 3, expected.size(), 0, idIncrease, 0, extended)}, taskThread::BasePage);
    thread.start();
    QVERIFY(thread.wait(5000));

    // The bus hears the IDs in the row's order, stepped across bursts of three.
    QCOMPARE(idsOf(heard(expected.size())), expected);
    // The frame buffer holds the real IDs too; the frame list aligns them.
    UlBuffer &buffer = UlBuffer::instance(int(Tx));
    QCOMPARE(buffer.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(buffer.getFrame(i).id.trimmed().toUInt(nullptr, 16), expected.at(i));
}

void tst_TaskThread::dataByteCounts()
{
    // Two frames per burst, four in all, with DataIncrease set; byte 1 of the first frame is
    // raised to 0xFE so the count crosses 0xFF.
    taskObj t = task(0x55, 2, 4, 0, 0, 2);
    t.frames[0][0].Data[1] = 0xFE;
    taskThread thread(Tx);
    give(thread, {t}, taskThread::BasePage);
    thread.start();
    QVERIFY(thread.wait(5000));

    const std::vector<VCI_CAN_OBJ> bus = heard(4);
    QCOMPARE(int(bus.size()), 4);
    // Byte 1 rises by one per frame and wraps from 0xFF to 0x00, carried across the two bursts.
    const uint8_t expected[] = {0xFE, 0xFF, 0x00, 0x01};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(bus[std::size_t(i)].Data[1], expected[i]);
        QCOMPARE(bus[std::size_t(i)].Data[0], uint8_t(0x00));  // neighbours untouched
        QCOMPARE(bus[std::size_t(i)].Data[2], uint8_t(0x20));
    }
}

// Times 0 is a normal run that sends nothing; Frames of zero or below, or a task with no frame,
// make the run report an error instead.
void tst_TaskThread::tasksThatCannotBeSent_data()
{
    QTest::addColumn<taskObj>("theTask");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Times 0 sends nothing") << task(0x1, 1, 0) << Ran;
    QTest::newRow("Frames 0") << task(0x1, 0, 5) << Failed;
    QTest::newRow("Frames negative") << task(0x1, -3, 5) << Failed;
    taskObj empty = task(0x1, 1, 5);
    empty.frames.clear();
    QTest::newRow("no frame") << empty << Failed;
}

void tst_TaskThread::tasksThatCannotBeSent()
{
    QFETCH(taskObj, theTask);
    QFETCH(QStringList, expected);

    taskThread thread(Tx);
    watch(thread);
    give(thread, {theTask}, taskThread::BasePage);
    thread.start();
    QVERIFY(thread.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(events, expected, kWaitMs);
    QCOMPARE(transmitted(), 0u);
}

void tst_TaskThread::pageDecidesTheRun_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("expected");

    // An unknown page value fails like NoPage; FilePage runs through start and tail but sends none
    // of the given tasks.
    QTest::newRow("none") << int(taskThread::NoPage) << Failed;
    QTest::newRow("unknown") << 7 << Failed;
    QTest::newRow("file page") << int(taskThread::FilePage) << Ran;
}

void tst_TaskThread::pageDecidesTheRun()
{
    QFETCH(int, page);
    QFETCH(QStringList, expected);

    taskThread thread(Tx);
    watch(thread);
    give(thread, {task(0x1, 1, 5)}, page);
    thread.start();
    QVERIFY(thread.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(events, expected, kWaitMs);
    // No row sends: the failing pages stop before sending, and FilePage does not send the queue.
    QCOMPARE(transmitted(), 0u);
}

void tst_TaskThread::failedTransmitEndsRun_data()
{
    QTest::addColumn<int>("limit");

    QTest::newRow("nothing sent") << 0;
    QTest::newRow("part sent") << 2;
}

void tst_TaskThread::failedTransmitEndsRun()
{
    QFETCH(int, limit);

    // The simulated channel accepts only limit frames and then fails the transmit call; the run
    // must end after that one failed call, whether part of its burst went out or none.
    QCOMPARE(VCISIM_SetTransmitLimit(Type, 0, Tx, limit), 1u);
    TransmitLog log;
    taskThread thread(Tx);
    watch(thread);
    give(thread, {task(0x1, 3, 9)}, taskThread::BasePage);
    thread.start();
    QVERIFY(thread.wait(5000));

    QTRY_COMPARE_WITH_TIMEOUT(events, Failed, kWaitMs);
    // One call with the first burst of 3 frames and no further bursts; sentCount stays 0 even when
    // 2 of its frames went out.
    QCOMPARE(log.calls(), std::vector<uint32_t>{3});
    QCOMPARE(sentCount(), 0);
    // The rows were recorded before the call and stay.
    QCOMPARE(UlBuffer::instance(int(Tx)).count(), 3);
}

void tst_TaskThread::stopCutsInterval()
{
    taskThread thread(Tx);
    watch(thread);
    // A one-minute interval between the three Times; heard(1) returns after the first frame, while
    // the thread is waiting out the interval.
    give(thread, {task(0x1, 1, 3, 60000)}, taskThread::BasePage);
    thread.start();
    QCOMPARE(int(heard(1).size()), 1);

    QElapsedTimer timer;
    timer.start();
    // stop has to wake the interval wait; waitForFinish then returns, and the page is back at
    // NoPage.
    thread.stop();
    QVERIFY(thread.waitForFinish());
    // Not cut short, the pause lasts the minute (bench_send measures the stop).
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(thread.getPage(), int(taskThread::NoPage));
    QTRY_COMPARE_WITH_TIMEOUT(events, Ran, kWaitMs);
    // Only the first frame was sent before the stop.
    QCOMPARE(transmitted(), 1u);
}

void tst_TaskThread::orderMode()
{
    taskThread thread(Tx);
    watch(thread);
    // TaskPage in mode 0 sends each task once in queue order; the second task's Frames of 5 is
    // capped by its Times of 1, giving 0x100, 0x100, 0x200.
    give(thread, {task(0x100, 1, 2), task(0x200, 5, 1)}, taskThread::TaskPage);
    thread.start();
    QVERIFY(thread.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(events, Ran, kWaitMs);
    QCOMPARE(idsOf(heard(3)), (QVector<uint>{0x100, 0x100, 0x200}));
    QCOMPARE(sentCount(), 3);
}

void tst_TaskThread::cyclicMode()
{
    // Each task starts again from its template when it comes round again.
    UlGlobalSet::instance().channel[Tx].sendMode = 1;
    taskThread thread(Tx);
    watch(thread);
    // Task one sends 0x10 and 0x11 (two frames, IdIncrease 1) and task two 0x20; the next cycle
    // restarts from 0x10, so bus frame i has the ID cycle[i % 3].
    give(thread, {task(0x10, 2, 2, 1, 1), task(0x20, 1, 1, 1)}, taskThread::TaskPage);
    thread.start();
    // Waits for at least nine frames, three full cycles, before stopping.
    std::vector<VCI_CAN_OBJ> bus = heard(9);
    thread.stop();
    QVERIFY(thread.waitForFinish());
    QTRY_COMPARE_WITH_TIMEOUT(events, Ran, kWaitMs);

    // Frames heard after the stop are appended, so the pattern is checked over everything sent.
    const std::vector<VCI_CAN_OBJ> rest = heard(0, 0);
    bus.insert(bus.end(), rest.begin(), rest.end());
    QVERIFY(bus.size() >= 9);
    const uint cycle[] = {0x10, 0x11, 0x20};
    for (std::size_t i = 0; i < bus.size(); ++i)
        QCOMPARE(bus[i].ID, cycle[i % 3]);
}

void tst_TaskThread::cyclicModeWithNothingToSendEnds()
{
    UlGlobalSet::instance().channel[Tx].sendMode = 1;
    taskThread thread(Tx);
    watch(thread);
    // Both tasks have Times 0: a cyclic run with nothing to send must end by itself rather than
    // loop.
    give(thread, {task(0x10, 1, 0), task(0x20, 1, 0)}, taskThread::TaskPage);
    thread.start();
    QVERIFY(thread.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(events, Ran, kWaitMs);
}

void tst_TaskThread::newQueueDuringRun()
{
    UlGlobalSet::instance().channel[Tx].sendMode = 1;
    taskThread thread(Tx);
    give(thread, {task(0x10, 1, 1, 1), task(0x20, 1, 1, 1), task(0x30, 1, 1, 1)}, taskThread::TaskPage);
    thread.start();
    QVERIFY(!heard(4).empty());

    // A queue given mid-run is taken from the caller (replacement ends empty) and clearAll is
    // called, yet the run keeps cycling the tasks it started with.
    taskQueue replacement;
    replacement.enqueue(task(0x40, 1, 1));
    thread.setTaskQueue(replacement);
    QVERIFY(replacement.isEmpty());
    thread.clearAll();
    heard(6, 100);
    thread.stop();
    QVERIFY(thread.waitForFinish());

    // The run went on with the tasks it started with.
    heard(0, 0);
    // Every stored row follows 0x10, 0x20, 0x30 by its index, so no 0x40 frame went out.
    UlBuffer &buffer = UlBuffer::instance(int(Tx));
    for (int i = 0; i < buffer.count(); ++i)
        QCOMPARE(buffer.getFrame(i).id.trimmed().toUInt(nullptr, 16), 0x10u * uint(i % 3 + 1));
}

void tst_TaskThread::parallelMode()
{
    // In mode 2 the run starts one task thread per task and then ends; the tasks keep sending
    // until stopSingleTask.
    UlGlobalSet::instance().channel[Tx].sendMode = 2;
    taskThread thread(Tx);
    watch(thread);
    give(thread, {task(0x301, 1, 1, 5), task(0x302, 1, 2, 5), task(0x303, 1, 1, 5)}, taskThread::TaskPage);
    thread.start();
    QVERIFY(thread.wait(5000));  // the run ends while the tasks go on
    QTRY_COMPARE_WITH_TIMEOUT(events, Ran, kWaitMs);
    QCOMPARE(thread.singleTaskCount(), 3);

    QSet<uint> seen;
    QElapsedTimer timer;
    timer.start();
    // Polls the bus until all three IDs are seen or kWaitMs passes.
    while (seen.size() < 3 && timer.elapsed() < kWaitMs) {
        for (const VCI_CAN_OBJ &f : heard(1, 50))
            seen.insert(f.ID);
    }
    QCOMPARE(seen, (QSet<uint>{0x301, 0x302, 0x303}));

    // stopSingleTask ends and removes every task thread; the transmitted count then stays still
    // for 30 ms.
    thread.stopSingleTask();
    QCOMPARE(thread.singleTaskCount(), 0);
    const uint64_t after = transmitted();
    QTest::qWait(30);
    QCOMPARE(transmitted(), after);
}

void tst_TaskThread::parallelStopDuringLongInterval()
{
    UlGlobalSet::instance().channel[Tx].sendMode = 2;
    taskThread thread(Tx);
    // Each task first waits out its one-minute interval, so nothing is sent before the stop, as
    // the last check confirms.
    give(thread, {task(0x1, 1, 1, 60000), task(0x2, 1, 1, 60000), task(0x3, 1, 1, 60000)}, taskThread::TaskPage);
    thread.start();
    QVERIFY(thread.wait(5000));
    QCOMPARE(thread.singleTaskCount(), 3);
    QTest::qWait(30);  // into the wait for the first cycle

    QElapsedTimer timer;
    timer.start();
    thread.stopSingleTask();
    // Woken at once (bench_send measures it); not woken, the tasks would
    // sleep out the minute.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // The timing threads go away after the stop, polled for up to 5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(thread.timingThreadCount(), 0, 5000);
    QCOMPARE(thread.singleTaskCount(), 0);
    QCOMPARE(transmitted(), 0u);
}

void tst_TaskThread::parallelStopRightAfterStart()
{
    // No task thread may start after the stop and run on unowned.
    UlGlobalSet::instance().channel[Tx].sendMode = 2;
    taskThread thread(Tx);
    give(thread, {task(0x1, 1, 1), task(0x2, 1, 1)}, taskThread::TaskPage);
    thread.start();
    // The stop comes before the run has finished starting its tasks: the run must be finished on
    // return and own no task threads.
    thread.stopSingleTask();
    QVERIFY(thread.isFinished());
    QCOMPARE(thread.singleTaskCount(), 0);
    const uint64_t after = transmitted();
    QTest::qWait(30);
    QCOMPARE(transmitted(), after);
}

void tst_TaskThread::parallelFailureIsReported()
{
    // A limit of 0 makes every transmit call fail.
    QCOMPARE(VCISIM_SetTransmitLimit(Type, 0, Tx, 0), 1u);
    UlGlobalSet::instance().channel[Tx].sendMode = 2;
    taskThread thread(Tx);
    watch(thread);
    give(thread, {task(0x1, 1, 1)}, taskThread::TaskPage);
    thread.start();
    // The failure comes from a task thread after the run has ended, so it arrives after start and
    // tail and is reported once.
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("error")), 1, kWaitMs);
    QCOMPARE(events.mid(0, 2), Ran);
    // Ends the failing task thread before the thread object is destroyed.
    thread.stopSingleTask();
}

// The plain form sends one frame and returns 1; the count form returns 1 on success, splitting 250
// frames into calls of 100, 100 and 50, and returns 0 without any call for a count of 0, or above
// BurstSize in the form that advances an ID.
void tst_TaskThread::directWriters()
{
    TransmitLog log;
    taskThread thread(Tx);
    CanObj frame;
    frame.ID = 0x77;
    frame.DataLen = 1;
    QCOMPARE(thread.writeObj(frame), 1u);
    QCOMPARE(thread.writeObj(frame, 250), 1);
    QCOMPARE(thread.writeObj(frame, 0), 0);
    uint32_t id = 0x10;
    QCOMPARE(thread.writeObj(frame, taskThread::BurstSize + 1, 1, 0, id), 0);  // never past the array
    // The refused call leaves id unchanged.
    QCOMPARE(id, 0x10u);
    // Sends two frames, advancing id by one per frame from 0x10 to 0x12 and leaving byte 0 of
    // frame at 2 on return.
    QCOMPARE(thread.writeObj(frame, 2, 1, 1, id), 1);
    QCOMPARE(id, 0x12u);
    QCOMPARE(frame.Data[0], uint8_t(2));

    // Five calls in all, 1 + 250 + 2 = 253 frames, each also stored as a buffer row.
    QCOMPARE(log.calls(), (std::vector<uint32_t>{1, 100, 100, 50, 2}));
    QCOMPARE(transmitted(), 253u);
    QCOMPARE(UlBuffer::instance(int(Tx)).count(), 253);
}

void tst_TaskThread::tasksTravelQueued()
{
    TaskSender sender;
    taskQueue got;
    taskObj gotOne;
    // Queued delivery copies both types through the meta type system; the sizes are polled until
    // the event loop has delivered them.
    connect(&sender, &TaskSender::queue, this, [&](const taskQueue &q) { got = q; }, Qt::QueuedConnection);
    connect(&sender, &TaskSender::one, this, [&](const taskObj &t) { gotOne = t; }, Qt::QueuedConnection);
    taskQueue q;
    q.enqueue(task(0x321, 2, 5, 10, 1, 3));
    Q_EMIT sender.queue(q);
    Q_EMIT sender.one(task(0x654, 1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(gotOne.size(), 1, kWaitMs);
    QCOMPARE(got.head().Times, 5);
    QCOMPARE(got.head().DataIncrease, 3);
    QCOMPARE(got.head().at(0).at(0).ID, 0x321u);
    QCOMPARE(gotOne.at(0).at(0).ID, 0x654u);

    // String-based connections find the types by these names.
    QVERIFY(QMetaType::type("taskQueue") == qMetaTypeId<taskQueue>());
    QVERIFY(QMetaType::type("taskObj") == qMetaTypeId<taskObj>());
    // A QVariant holds a taskObj by value, Interval included.
    const QVariant v = QVariant::fromValue(q.head());
    QCOMPARE(v.value<taskObj>().Interval, 10);
}

QTEST_GUILESS_MAIN(tst_TaskThread)
#include "tst_taskthread.moc"
