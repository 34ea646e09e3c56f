/*
 * Default clock behaviour: now() reads the steady clock, waitUntil() is a plain condition-variable
 * wait, and steady() returns one static instance.
 */
#include "ulsendclock.h"

UlSendClock::~UlSendClock() = default;

UlSendClock::Clock::time_point UlSendClock::now() const
{
    return Clock::now();
}

void UlSendClock::waitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &wake,
                            Clock::time_point at)
{
    wake.wait_until(lock, at);
}

UlSendClock &UlSendClock::steady()
{
    static UlSendClock clock;
    return clock;
}
