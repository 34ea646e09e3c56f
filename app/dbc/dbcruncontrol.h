// What a worker thread that runs at a clock's pace shares with the thread
// that controls it: running or stopped, paused or not. The worker waits
// through waitUntil(); stop(), pause() and resume() wake it at once. Its
// due times are on the play clock, which stands still while paused: a pause
// moves every later due time on by exactly the time it lasted, whenever in
// a wait it began. Any thread; no widgets.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class DBCRunControl
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // Running and not paused, on the steady clock.
    DBCRunControl() = default;
    DBCRunControl(const DBCRunControl &) = delete;
    DBCRunControl &operator=(const DBCRunControl &) = delete;

    // Running again, from no time paused; paused from now on when asked.
    void start(bool paused = false);
    // Ends every wait, now and later, with false.
    void stop();
    void pause();
    void resume();
    bool isRunning() const;
    bool isPaused() const;

    // The clock in use (the steady clock, or the test clock).
    TimePoint now() const;
    // The clock less all the time paused.
    TimePoint playTime() const;
    // Waits until the play clock reaches due, or at once when it has;
    // held while paused. False when stopped.
    bool waitUntil(TimePoint due);

    // Tests only: a clock of the test's own that stands still until
    // advanceClock() moves it on, and what a waiting thread waits for, so
    // that a test holds the worker at a known point of its wait.
    void useTestClock(TimePoint start);
    void advanceClock(Clock::duration by);
    // True while a thread is blocked in waitUntil() since the last change
    // (stop, pause, resume, start, clock moved); until is the clock time it
    // waits for, TimePoint::max() while paused.
    bool isWaiting(TimePoint *until = nullptr) const;

private:
    TimePoint nowLocked() const;
    // Marks the waiter as woken and wakes it.
    void changedLocked();

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool running = true;
    bool paused = false;
    TimePoint pausedSince;                  // while paused
    Clock::duration pausedTotal{0};         // of the pauses that ended
    bool testClock = false;
    TimePoint testNow;
    bool waiting = false;
    TimePoint waitingUntil;
};
