/*
 * Runs every timing task of one channel on a single worker thread. run() has prepare() turn the
 * task list into per-task states. It then keeps a min-heap of due time, arrival order and task
 * index, sleeps until the head is due, and hands that task to sendSlice(). sendSlice() sends at
 * most SliceFrames frames of the current cycle and says when the task should be offered again,
 * which run() pushes back. stop() wakes the condition variable that sleepUntil() waits on.
 */
#include "ultimingscheduler.h"

#include "devcan.h"
#include "ulbuffer.h"
#include "ulglobalset.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace {

// Longest sleep between two tests of the running flag; a stop() wakes the
// thread at once, this only bounds a stop that came through the base class.
constexpr std::chrono::milliseconds WaitSlice{20};
// Pause before a refused frame is offered again.
constexpr std::chrono::milliseconds RetryPause{1};

} // namespace

UlTimingScheduler::UlTimingScheduler(uint32_t channel, const taskQueue &tasks)
    : UlTimingScheduler(nullptr, channel, tasks)
{
}

UlTimingScheduler::UlTimingScheduler(QObject *parent, uint32_t channel, const taskQueue &tasks)
    : UThread(parent)
    , channel(channel)
    , source(tasks)
{
}

UlTimingScheduler::~UlTimingScheduler()
{
    // Stop first, so that a sleeping worker is woken before finish() runs.
    stop();
    finish();
}

void UlTimingScheduler::stop()
{
    UThread::stop();
    // Taking the lock orders the flag before a waiter's test of it.
    { const std::lock_guard<std::mutex> lock(wakeLock); }
    wake.notify_all();
}

void UlTimingScheduler::onInitUsedTime()
{
    if (channel < uint32_t(UlGlobalSet::Channels))
        UlGlobalSet::instance().channel[channel].counters.usedTime = 0.0;
}

bool UlTimingScheduler::prepare(Clock::time_point start)
{
    const bool leftAligned = UlGlobalSet::instance().IDFORMAT == 1;
    tasks.clear();
    tasks.reserve(std::size_t(source.size()));
    for (const taskObj &t : source) {
        CanObj templ;
        // One unusable task fails the whole run; run() then emits errorSignal unless it was
        // stopped.
        if (!t.templateFrame(templ) || t.Frames <= 0)
            return false;
        Task task;
        task.templ = templ.toTransmit();
        task.id = taskObj::firstId(templ, leftAligned);
        task.interval = std::chrono::milliseconds(std::max(t.Interval, 0));
        task.due = start + task.interval;
        task.times = std::max(t.Times, 0);
        // DataIncrease 1 to 8 picks the data byte counted after each frame, e.g. 3 counts Data[2];
        // other values count none.
        task.dataByte = t.DataIncrease >= 1 && t.DataIncrease <= 8 ? t.DataIncrease - 1 : -1;
        task.countId = t.IdIncrease == 1;
        tasks.push_back(task);
    }
    return true;
}

bool UlTimingScheduler::sleepUntil(Clock::time_point at)
{
    std::unique_lock<std::mutex> lock(wakeLock);
    while (runFlag()) {
        const Clock::time_point now = clock->now();
        if (now >= at)
            return true;
        // Waits at most WaitSlice at a time, so the running flag is tested again even without a
        // notify.
        clock->waitUntil(lock, wake, std::min(at, now + WaitSlice));
    }
    return false;
}

bool UlTimingScheduler::sendSlice(Task &task, Clock::time_point now, Clock::time_point &next)
{
    UlBuffer &buffer = UlBuffer::instance(int(channel));
    DevCan &device = DevCan::instance();
    UlRunCounters &counters = UlGlobalSet::instance().channel[channel].counters;
    // A cycle of Times 20 goes out in slices of 8, 8 and 4 frames.
    for (int n = 0; n < SliceFrames && task.sentInCycle < task.times; ++n) {
        if (!runFlag()) {
            next = now;
            return true;
        }
        VCI_CAN_OBJ record = task.templ;
        record.ID = task.id;
        // A refused frame is retried without being added to the buffer again.
        if (!task.inBuffer) {
            buffer.addFrame(&record, 1, true);
            task.inBuffer = true;
        }
        if (device.Transmit(channel, &record, 1) != 1) {
            const Clock::time_point at = clock->now();
            // The refusal streak is shared by all tasks and reset by any success; refused at 0 ms
            // and still at 201 ms, the run fails.
            if (!refusing) {
                refusing = true;
                refusedSince = at;
            } else if (at - refusedSince > std::chrono::milliseconds(RefusalLimitMs)) {
                return false;
            }
            next = at + RetryPause;
            return true;
        }
        refusing = false;
        task.inBuffer = false;
        ++counters.sent;
        ++task.sentInCycle;
        if (task.dataByte >= 0)
            ++task.templ.Data[task.dataByte];
        if (task.countId)
            task.id = taskObj::nextId(task.id, task.templ.ExternFlag != 0);
    }
    if (task.sentInCycle < task.times) {
        // Behind every task that is due by now.
        next = clock->now();
        return true;
    }
    task.sentInCycle = 0;
    // Moving due by exactly one Interval keeps lateness from adding up; Interval 0 makes the next
    // cycle due at once.
    if (task.interval.count() > 0)
        task.due += task.interval;
    else
        task.due = clock->now();
    next = task.due;
    return true;
}

void UlTimingScheduler::run()
{
    if (channel >= uint32_t(UlGlobalSet::Channels))
        return;
    const Clock::time_point start = clock->now();
    startTicks = start.time_since_epoch().count();
    if (!prepare(start)) {
        if (runFlag())
            Q_EMIT errorSignal();
        return;
    }
    std::priority_queue<Ready, std::vector<Ready>, std::greater<Ready>> ready;
    uint64_t order = 0;
    // Tasks with Times 0 never enter the heap; order breaks ties between equal due times.
    for (int i = 0; i < int(tasks.size()); ++i) {
        if (tasks[std::size_t(i)].times > 0)
            ready.push({tasks[std::size_t(i)].due, order++, i});
    }
    if (ready.empty())
        return;  // nothing to send, ever
    onInitUsedTime();
    std::atomic<double> &usedTime = UlGlobalSet::instance().channel[channel].counters.usedTime;

    while (runFlag()) {
        const Ready head = ready.top();
        Clock::time_point now = clock->now();
        if (head.at > now) {
            if (!sleepUntil(head.at))
                break;
            now = clock->now();
        }
        ready.pop();
        Clock::time_point next;
        if (!sendSlice(tasks[std::size_t(head.task)], now, next)) {
            // A stopped run reports nothing: its sender may have moved on.
            if (runFlag())
                Q_EMIT errorSignal();
            break;
        }
        // Seconds since the schedule's start.
        usedTime = std::chrono::duration<double>(clock->now() - start).count();
        // A fresh order number puts the task behind others already queued for the same time.
        ready.push({next, order++, head.task});
    }
}
