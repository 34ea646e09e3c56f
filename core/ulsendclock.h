// The time base of the send threads' schedules (timing send, file replay):
// the steady clock, and the waits between frames. A thread uses steady()
// unless it was given another clock before it started; a test gives it one
// whose time moves only when the test or the thread's own waits move it, to
// judge a schedule without depending on how fast the machine runs it.
#pragma once

#include "vizoz_global.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class VIZOZ_EXPORT UlSendClock
{
public:
    using Clock = std::chrono::steady_clock;

    UlSendClock() = default;
    UlSendClock(const UlSendClock &) = delete;
    UlSendClock &operator=(const UlSendClock &) = delete;
    virtual ~UlSendClock();

    // Any thread.
    virtual Clock::time_point now() const;
    // Waits on wake, with lock held by the caller, until at, a notify on
    // wake, or a spurious wake-up, as condition_variable::wait_until; the
    // caller then tests its running flag and the time again.
    virtual void waitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &wake, Clock::time_point at);

    // The steady clock, shared by every thread.
    static UlSendClock &steady();
};
