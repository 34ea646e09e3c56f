// A clock for the send threads' schedules that moves only when told. A
// thread's wait moves it to the time waited for, plus an overshoot as a
// sleep overruns; a device call can move it on by what the call costs.
// Nothing else moves it, so a schedule run on it gives the same times on
// any machine, however slow or stalled. Time stops at the horizon: a
// thread that would wait beyond it, or a device call made there (see
// park), waits there, so that the test can stop it at a known point.
#pragma once

#include "ulsendclock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class FakeSendClock : public UlSendClock
{
public:
    using ns = std::chrono::nanoseconds;
    // Where the clock starts; any time but the steady clock's epoch.
    static Clock::time_point origin() { return Clock::time_point(std::chrono::hours(1)); }

    explicit FakeSendClock(ns overshoot = ns(0), ns horizon = std::chrono::hours(24 * 365))
        : overshoot(overshoot)
        , horizonAt(origin() + horizon)
    {
    }

    Clock::time_point now() const override { return Clock::time_point(ns(ticks.load())); }
    // Time since origin().
    ns elapsed() const { return now() - origin(); }
    Clock::time_point horizon() const { return horizonAt; }

    void waitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &wake, Clock::time_point at) override
    {
        if (at > horizonAt) {
            moveTo(horizonAt);
            parked = true;
            // The thread's stop wakes it; a thread that is not woken by
            // its stop tests its flag again after this.
            wake.wait_for(lock, std::chrono::milliseconds(10));
            return;
        }
        moveTo(at + overshoot);
    }

    // What a device call costs.
    void spend(ns d) { moveTo(now() + d); }

    // For a device call at the horizon: blocks its thread until release().
    void park()
    {
        std::unique_lock<std::mutex> lock(gateLock);
        parked = true;
        gate.wait(lock, [this] { return released; });
    }
    // Whether a thread reached the horizon.
    bool isParked() const { return parked; }
    // Lets a device call parked at the horizon return; its thread should
    // be stopped first.
    void release()
    {
        const std::lock_guard<std::mutex> lock(gateLock);
        released = true;
        gate.notify_all();
    }

private:
    void moveTo(Clock::time_point t)
    {
        int64_t was = ticks.load();
        while (t.time_since_epoch().count() > was && !ticks.compare_exchange_weak(was, t.time_since_epoch().count())) {
        }
    }

    const ns overshoot;
    const Clock::time_point horizonAt;
    std::atomic<int64_t> ticks{origin().time_since_epoch().count()};
    std::atomic<bool> parked{false};
    std::mutex gateLock;
    std::condition_variable gate;
    bool released = false;  // guarded by gateLock
};
