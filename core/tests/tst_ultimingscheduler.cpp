#include "fakesendclock.h"
#include "queuedspy.h"
#include "sendfixture.h"
#include "taskthread.h"
#include "testhelpers.h"
#include "testwait.h"
#include "ulglobalset.h"
#include "ultimingscheduler.h"

#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

using namespace SendFixture;
using Clock = std::chrono::steady_clock;

namespace {

// Sits between the core and the simulated device: notes when each frame
// was offered, can make each call take a while, and refuses every frame
// for a while or once frames of some IDs have gone out. Given a fake
// clock, it takes its times from that clock, spends each call's time on
// it, and is the device itself: it takes every frame it does not refuse;
// at the clock's horizon a call parks until the clock is released, and is
// refused.
class Wire
{
public:
    struct Call {
        Clock::time_point at;
        uint32_t id;
        bool accepted;
    };

    explicit Wire(FakeSendClock *clock = nullptr)
    {
        DevCan::instance().pTransmit = &transmit;
        reset();
        const QMutexLocker lock(&state().mutex);
        state().clock = clock;
    }
    ~Wire()
    {
        DevCan::instance().pTransmit = &VCI_Transmit;
        const QMutexLocker lock(&state().mutex);
        state().clock = nullptr;
    }

    static void reset()
    {
        const QMutexLocker lock(&state().mutex);
        state().calls.clear();
        state().calls.reserve(1 << 20);
        state().callTime = {};
        state().refuseUntil = {};
        state().refuseOnceSent = false;
        state().notYetSent.clear();
    }
    static void setCallTime(std::chrono::microseconds t) { const QMutexLocker l(&state().mutex); state().callTime = t; }
    // From the call after the one that sent the last of these IDs on.
    static void refuseOnceSent(std::set<uint32_t> ids)
    {
        const QMutexLocker lock(&state().mutex);
        state().refuseOnceSent = true;
        state().notYetSent = std::move(ids);
    }
    static void refuseUntil(Clock::time_point t) { const QMutexLocker l(&state().mutex); state().refuseUntil = t; }
    static std::vector<Call> calls()
    {
        const QMutexLocker lock(&state().mutex);
        return state().calls;
    }
    // Accepted frames' offer times per ID.
    static std::map<uint32_t, std::vector<Clock::time_point>> sentById()
    {
        std::map<uint32_t, std::vector<Clock::time_point>> out;
        for (const Call &c : calls())
            if (c.accepted)
                out[c.id].push_back(c.at);
        return out;
    }

private:
    struct State {
        QMutex mutex;
        std::vector<Call> calls;
        std::chrono::microseconds callTime{0};
        Clock::time_point refuseUntil{};
        bool refuseOnceSent = false;
        std::set<uint32_t> notYetSent;
        FakeSendClock *clock = nullptr;
    };
    static State &state()
    {
        static State s;
        return s;
    }
    static uint32_t transmit(uint32_t type, uint32_t index, uint32_t channel, VCI_CAN_OBJ *frames, uint32_t count)
    {
        FakeSendClock *clock;
        {
            const QMutexLocker lock(&state().mutex);
            clock = state().clock;
        }
        if (clock && clock->now() >= clock->horizon()) {
            clock->park();
            return 0;
        }
        const Clock::time_point at = clock ? clock->now() : Clock::now();
        std::chrono::microseconds callTime;
        bool refuse;
        {
            const QMutexLocker lock(&state().mutex);
            callTime = state().callTime;
            refuse = at < state().refuseUntil || (state().refuseOnceSent && state().notYetSent.empty());
        }
        if (clock)
            clock->spend(callTime);
        else if (callTime.count() > 0)
            std::this_thread::sleep_for(callTime);
        uint32_t sent = 0;
        if (!refuse)
            sent = clock ? count : VCI_Transmit(type, index, channel, frames, count);
        const QMutexLocker lock(&state().mutex);
        state().calls.push_back({at, frames[0].ID, sent == count});
        if (sent == count)
            state().notYetSent.erase(frames[0].ID);
        return sent;
    }
};

// Runs the scheduler on the clock until it reaches the clock's horizon,
// then stops it there.
bool runToHorizon(UlTimingScheduler &scheduler, FakeSendClock &clock)
{
    scheduler.setClock(&clock);
    scheduler.start();
    const bool reached = QTest::qWaitFor([&] { return clock.isParked() || scheduler.isFinished(); }, kWaitMs)
        && clock.isParked();
    const bool running = scheduler.isRunning();
    scheduler.stop();
    clock.release();
    return scheduler.wait(kWaitMs) && reached && running;
}

taskObj task(uint32_t id, int times, int interval, int dataLen = 1)
{
    CanObj f;
    f.ID = id;
    f.DataLen = uint8_t(dataLen);
    return TestFrames::task(f, 1, times, interval, 0, 0);
}

double msSince(Clock::time_point start, Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - start).count();
}

// Keeps the soft open-file limit at limit while it lives.
class FileLimit
{
public:
    explicit FileLimit(rlim_t limit)
    {
        ok = getrlimit(RLIMIT_NOFILE, &saved) == 0;
        rlimit lower = saved;
        lower.rlim_cur = std::min(limit, saved.rlim_max);
        ok = ok && setrlimit(RLIMIT_NOFILE, &lower) == 0;
    }
    ~FileLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
    bool ok = false;

private:
    rlimit saved{};
};

} // namespace

class tst_UlTimingScheduler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void thousandsOfTasksUnderFileLimit();
    void scheduleDoesNotDrift();
    void intervalZeroBesideTimedTask();
    void stopDuringLongIntervals();
    void refusals_data();
    void refusals();
    void firstErrorStopsAllTasks();
};

void tst_UlTimingScheduler::init()
{
    QVERIFY(openBus());
    resetSender();
    UlGlobalSet::instance().channel[Tx].sendMode = 2;
}

void tst_UlTimingScheduler::cleanup()
{
    UlGlobalSet::instance().channel[Tx].sendMode = 0;
    closeBus();
}

void tst_UlTimingScheduler::thousandsOfTasksUnderFileLimit()
{
    // One thread per task would need a wake-up pipe each and die here.
    FileLimit limit(1024);
    QVERIFY(limit.ok);
    constexpr int Tasks = 2000;
    taskQueue tasks;
    for (int i = 0; i < Tasks; ++i)
        tasks.enqueue(task(uint32_t(i), 1, 500 + i % 500, 0));  // ~3,000 frames/s in all
    taskThread thread(Tx);
    thread.setTaskQueue(tasks);
    thread.setPage(taskThread::TaskPage);
    Wire wire;
    thread.start();
    QVERIFY(thread.wait(5000));  // the run hands over and ends
    QCOMPARE(thread.singleTaskCount(), Tasks);
    QCOMPARE(thread.timingThreadCount(), 1);

    QSet<uint> seen;
    QElapsedTimer timer;
    timer.start();
    while (seen.size() < Tasks && timer.elapsed() < kWaitMs) {
        for (const VCI_CAN_OBJ &f : heard(1, 50))
            seen.insert(f.ID);
    }
    QCOMPARE(seen.size(), Tasks);

    // How long the stop takes with this many tasks is bench_send's.
    thread.stopSingleTask();
    QTRY_COMPARE_WITH_TIMEOUT(thread.timingThreadCount(), 0, kWaitMs);
    const std::size_t after = wire.calls().size();
    QTest::qWait(100);
    QCOMPARE(wire.calls().size(), after);
}

void tst_UlTimingScheduler::scheduleDoesNotDrift()
{
    // On a clock that only the scheduler's waits (each overrunning by 1 ms)
    // and its device calls move: 20 frames of 2 ms each make a cycle take
    // 40 ms. Each cycle still begins on its schedule, within one overrun;
    // sleeping an interval after each cycle would put the 10th at 1,370 ms
    // instead of 1,001.
    const std::chrono::milliseconds overrun(1);
    FakeSendClock clock(overrun, std::chrono::milliseconds(1050));
    Wire wire(&clock);
    Wire::setCallTime(std::chrono::milliseconds(2));
    taskQueue tasks;
    tasks.enqueue(task(0x100, 20, 100));
    UlTimingScheduler scheduler(Tx, tasks);
    QVERIFY(runToHorizon(scheduler, clock));

    const std::vector<Clock::time_point> sent = Wire::sentById()[0x100];
    for (int cycle = 1; cycle <= 10 && std::size_t(cycle) * 20 <= sent.size(); ++cycle) {
        const std::size_t first = std::size_t(cycle - 1) * 20;
        const double at = msSince(FakeSendClock::origin(), sent[first]);
        QVERIFY2(at >= cycle * 100.0 && at <= cycle * 100.0 + double(overrun.count()),
                 qPrintable(QStringLiteral("cycle %1 at %2 ms").arg(cycle).arg(at)));
        // The rest of the cycle follows at once, one call after the other.
        QCOMPARE(msSince(sent[first], sent[first + 19]), 19 * 2.0);
    }
    QCOMPARE(int(sent.size()), 10 * 20);
}

void tst_UlTimingScheduler::intervalZeroBesideTimedTask()
{
    // On a clock that only the scheduler's waits and its device calls
    // move, each call taking about as long as a frame on the bus: the task
    // of Interval 0 keeps the device busy, and the timed task still goes
    // out on its schedule, behind one slice of the other at most. Starved,
    // it would fall further behind every cycle or never go.
    const std::chrono::microseconds callTime(100);
    const std::chrono::milliseconds horizon(1000);
    FakeSendClock clock(FakeSendClock::ns(0), horizon);
    Wire wire(&clock);
    Wire::setCallTime(callTime);
    taskQueue tasks;
    tasks.enqueue(task(0x1, 5, 0));    // as fast as the device takes them
    tasks.enqueue(task(0x2, 1, 100));
    UlTimingScheduler scheduler(Tx, tasks);
    QVERIFY(runToHorizon(scheduler, clock));

    const auto sent = Wire::sentById();
    QVERIFY(sent.count(0x2));
    const std::vector<Clock::time_point> &timed = sent.at(0x2);
    QVERIFY2(timed.size() >= 9, qPrintable(QString::number(timed.size())));
    const double sliceMs = UlTimingScheduler::SliceFrames * std::chrono::duration<double, std::milli>(callTime).count();
    for (std::size_t k = 0; k < timed.size(); ++k) {
        const double late = msSince(FakeSendClock::origin(), timed[k]) - double(k + 1) * 100.0;
        QVERIFY2(late >= 0 && late <= sliceMs, qPrintable(QStringLiteral("cycle %1, %2 ms late").arg(k + 1).arg(late)));
    }
    // Never idle: all the time up to the horizon went to frames.
    QCOMPARE(int(sent.at(0x1).size() + timed.size()), int(horizon / callTime));
}

void tst_UlTimingScheduler::stopDuringLongIntervals()
{
    taskQueue tasks;
    for (uint32_t id = 1; id <= 50; ++id)
        tasks.enqueue(task(id, 1, 60000 + int(id)));
    taskThread thread(Tx);
    thread.setTaskQueue(tasks);
    thread.setPage(taskThread::TaskPage);
    thread.start();
    QVERIFY(thread.wait(5000));
    QTest::qWait(30);
    QCOMPARE(thread.timingThreadCount(), 1);

    QElapsedTimer timer;
    timer.start();
    thread.stopSingleTask();
    // Woken from its wait, the thread ends at once (bench_send measures
    // it); not woken, it would sleep out the minute.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(thread.timingThreadCount(), 0, 5000);
    QCOMPARE(transmitted(), 0u);
}

void tst_UlTimingScheduler::refusals_data()
{
    QTest::addColumn<int>("refusedMs");
    QTest::addColumn<int>("errors");

    // A transmit queue that drains within the limit costs no frame.
    QTest::newRow("full for a moment") << 50 << 0;
    QTest::newRow("refused for good") << 100000 << 1;
}

// On a clock that only the scheduler's waits and device calls move, so
// that the refusal lasts as long as the test says however slow the machine.
void tst_UlTimingScheduler::refusals()
{
    QFETCH(int, refusedMs);
    QFETCH(int, errors);

    FakeSendClock clock(FakeSendClock::ns(0), std::chrono::milliseconds(1000));
    Wire wire(&clock);
    Wire::setCallTime(std::chrono::microseconds(100));
    Wire::refuseUntil(FakeSendClock::origin() + std::chrono::milliseconds(refusedMs));
    taskQueue tasks;
    tasks.enqueue(task(0x5, 1, 10));
    UlTimingScheduler scheduler(Tx, tasks);
    QueuedSpy spy(&scheduler, &UlTimingScheduler::errorSignal);
    if (errors == 0) {
        // Every cycle due before the horizon (10, 20 ... 990 ms) goes out,
        // those due during the refusal after it.
        QVERIFY(runToHorizon(scheduler, clock));
        QCOMPARE(int(Wire::sentById()[0x5].size()), 99);
    } else {
        scheduler.setClock(&clock);
        scheduler.start();
        const bool ended = scheduler.wait(kWaitMs);
        scheduler.stop();
        clock.release();
        QVERIFY(ended);
        QVERIFY(!clock.isParked());
    }
    QCOMPARE(spy.count(), errors);
    // Every accepted frame is one row of the frame buffer, retries or not;
    // so is the last frame offered, refused for good or stopped at the
    // horizon.
    QCOMPARE(UlBuffer::instance(int(Tx)).count(), int(Wire::sentById()[0x5].size()) + 1);
}

void tst_UlTimingScheduler::firstErrorStopsAllTasks()
{
    // The device stops taking frames (closed, say) while three tasks run,
    // once each of them has sent.
    Wire wire;
    Wire::refuseOnceSent({0x1, 0x2, 0x3});
    taskQueue tasks;
    tasks.enqueue(task(0x1, 1, 5));
    tasks.enqueue(task(0x2, 1, 7));
    tasks.enqueue(task(0x3, 1, 9));
    taskThread thread(Tx);
    QueuedSpy errors(&thread, &taskThread::errorSignal);
    thread.setTaskQueue(tasks);
    thread.setPage(taskThread::TaskPage);
    thread.start();
    QVERIFY(thread.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(thread.timingThreadCount(), 0, kWaitMs);
    const std::size_t after = wire.calls().size();
    QTest::qWait(100);
    QCOMPARE(wire.calls().size(), after);
    const auto sent = Wire::sentById();
    QVERIFY(sent.count(0x1) && sent.count(0x2) && sent.count(0x3));
    thread.stopSingleTask();
    QCOMPARE(errors.count(), 1);
}

QTEST_GUILESS_MAIN(tst_UlTimingScheduler)
#include "tst_ultimingscheduler.moc"
