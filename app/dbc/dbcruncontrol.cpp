/*
 * Shares running and paused state between a worker that waits for due times and the thread that
 * controls it, through one mutex and one condition variable. The play clock is the clock in use
 * less pausedTotal, and it stands at pausedSince while paused. waitUntil() turns a play-clock due
 * time into a clock time by adding pausedTotal. It loops because every change goes through
 * changedLocked(), which wakes the waiter so it can work out its target again.
 */
#include "dbcruncontrol.h"

void DBCRunControl::start(bool pausedAtStart)
{
    const std::lock_guard<std::mutex> lock(mutex);
    running = true;
    paused = pausedAtStart;
    pausedTotal = Clock::duration(0);
    // This matters when starting paused: playTime() and resume() measure the pause from this
    // point.
    pausedSince = nowLocked();
    changedLocked();
}

void DBCRunControl::stop()
{
    const std::lock_guard<std::mutex> lock(mutex);
    running = false;
    changedLocked();
}

void DBCRunControl::pause()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (paused)
        return;
    paused = true;
    pausedSince = nowLocked();
    changedLocked();
}

void DBCRunControl::resume()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!paused)
        return;
    paused = false;
    // Only pauses that have ended are added, so a pause in progress moves due times on once it
    // ends.
    pausedTotal += nowLocked() - pausedSince;
    changedLocked();
}

bool DBCRunControl::isRunning() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return running;
}

bool DBCRunControl::isPaused() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return paused;
}

DBCRunControl::TimePoint DBCRunControl::now() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return nowLocked();
}

DBCRunControl::TimePoint DBCRunControl::playTime() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    // For example, paused since 20 s with 3 s of earlier pauses, the play clock reads 17 s until
    // resume().
    return (paused ? pausedSince : nowLocked()) - pausedTotal;
}

bool DBCRunControl::waitUntil(TimePoint due)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (!running)
            return false;
        // On the clock; the pauses still to come move it on.
        const TimePoint until = paused ? TimePoint::max() : due + pausedTotal;
        if (!paused && nowLocked() >= until)
            return true;
        waiting = true;
        waitingUntil = until;
        // With the test clock a timed wait would follow the real clock, so the thread waits only
        // to be woken by advanceClock() or another change.
        if (paused || testClock)
            changed.wait(lock);
        else
            changed.wait_until(lock, until);
        waiting = false;
    }
}

void DBCRunControl::useTestClock(TimePoint start)
{
    const std::lock_guard<std::mutex> lock(mutex);
    testClock = true;
    testNow = start;
    pausedSince = start;
    changedLocked();
}

void DBCRunControl::advanceClock(Clock::duration by)
{
    const std::lock_guard<std::mutex> lock(mutex);
    testNow += by;
    changedLocked();
}

bool DBCRunControl::isWaiting(TimePoint *until) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (waiting && until)
        *until = waitingUntil;
    return waiting;
}

DBCRunControl::TimePoint DBCRunControl::nowLocked() const
{
    return testClock ? testNow : Clock::now();
}

void DBCRunControl::changedLocked()
{
    waiting = false;
    changed.notify_all();
}
