// A sending thread held inside one device transmit call until the test
// opens the gate: a known point at which the sender is certainly still
// running, whatever the machine's speed. The gate is the device object's
// transmit function while it lives; the calls before and after the held
// one go through at once. A held call the test never lets go goes on
// after kWaitMs, so a fault that waits for the sender ends in a failed
// check (holding() false) rather than in a hang. One gate at a time.
#pragma once

#include "controlcan.h"
#include "devcan.h"
#include "testwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

class TransmitGate
{
public:
    // Holds the device call numbered heldCall (from 0).
    explicit TransmitGate(int heldCall)
    {
        State &s = state();
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            s.heldCall = heldCall;
            s.calls = 0;
            s.holding = false;
            s.open = false;
        }
        DevCan::instance().pTransmit = &transmit;
    }
    ~TransmitGate()
    {
        open();
        DevCan::instance().pTransmit = &VCI_Transmit;
    }
    TransmitGate(const TransmitGate &) = delete;
    TransmitGate &operator=(const TransmitGate &) = delete;

    // Turns the event loop until the held call has come (true) or
    // timeoutMs passed.
    bool waitHeld(int timeoutMs = kWaitMs) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!holding() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return holding();
    }
    // A sender is inside the held call now.
    bool holding() const
    {
        State &s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        return s.holding;
    }
    // Lets the held call, and every later one, go on.
    void open()
    {
        State &s = state();
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            s.open = true;
        }
        s.opened.notify_all();
    }
    // Device calls made so far, the held one included.
    int calls() const
    {
        State &s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        return s.calls;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        int heldCall = -1;
        int calls = 0;
        bool holding = false;
        bool open = false;
    };
    static State &state()
    {
        static State s;
        return s;
    }

    static uint32_t transmit(uint32_t type, uint32_t index, uint32_t channel, VCI_CAN_OBJ *frames, uint32_t count)
    {
        State &s = state();
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            if (s.calls++ == s.heldCall && !s.open) {
                s.holding = true;
                s.opened.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&s] { return s.open; });
                s.holding = false;
            }
        }
        return VCI_Transmit(type, index, channel, frames, count);
    }
};
