// The simulated CAN bus in real time: how close a sender that keeps its
// transmit queue filled comes to frames back to back, and how long a
// VCI_Transmit on a queue that never drains waits before it gives up.
//
//   bench_simbus [--frames N] [--rounds R]
//
// Per bit rate (125 kbit/s, 500 kbit/s, 1 Mbit/s), channel 0 of a simulated
// two-channel device sends N 8-byte frames as the core's send threads do
// (VCI_Transmit again for what a full queue did not take) and channel 1
// takes them. Printed: the frames' bus time, the wall time from the first
// call to the last frame taken, the stamped span against the bus time
// from the end of the first frame to the end of the last, and the idle
// gaps (a frame stamped more than its bus time and one 0.1 ms unit after
// the one before: the queue had run dry). Then R calls of one frame on a
// queue that a node of higher priority keeps full: the time each took
// against VCISIM_TX_WAIT_MS.
//
// Exits with 1 on an idle gap, a stamped span 10 % off the bus time, a
// wall time over 110 % of the bus time plus 200 ms, or a call on the full
// queue over VCISIM_TX_WAIT_MS + 500 ms.

#include "controlcan.h"
#include "framebits.h"
#include "vcisim.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t Type = VCI_KELMO_USB2;

struct Rate {
    uint32_t bitRate;
    uint8_t btr0, btr1;
};

constexpr Rate Rates[] = {{125000, 0x03, 0x1C}, {500000, 0x00, 0x1C}, {1000000, 0x00, 0x14}};

struct Options {
    uint32_t frames = 10000;
    int rounds = 20;
};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool openAt(const Rate &rate)
{
    VCISIM_ResetAll();
    if (VCI_OpenDevice(Type, 0, 0) != 1)
        return false;
    VCI_INIT_CONFIG cfg{};
    cfg.MaskCode = 0xFFFFFFFFu;
    cfg.FilterMode = 1;
    cfg.BTR0 = rate.btr0;
    cfg.BTR1 = rate.btr1;
    for (uint32_t ch = 0; ch < 2; ++ch) {
        if (VCI_InitCAN(Type, 0, ch, &cfg) != 1 || VCI_StartCAN(Type, 0, ch) != 1)
            return false;
    }
    return true;
}

// Frames 0..n-1, the number in bytes 0-1, the other bytes varied.
std::vector<VCI_CAN_OBJ> numbered(uint32_t n)
{
    std::vector<VCI_CAN_OBJ> v(n);
    for (uint32_t i = 0; i < n; ++i) {
        VCI_CAN_OBJ &f = v[i];
        f = VCI_CAN_OBJ{};
        f.ID = 0x123;
        f.DataLen = 8;
        const uint8_t data[8] = {uint8_t(i), uint8_t(i >> 8), 0x5A, 0, 0xFF, 0x81, 0x3C, uint8_t(i * 7)};
        std::memcpy(f.Data, data, 8);
    }
    return v;
}

// One back-to-back run; false when it misses a target.
bool backToBack(const Rate &rate, uint32_t n)
{
    if (!openAt(rate)) {
        std::printf("cannot open the simulated device\n");
        return false;
    }
    std::vector<VCI_CAN_OBJ> frames = numbered(n);
    double busMs = 0;
    for (const VCI_CAN_OBJ &f : frames)
        busMs += double(FrameBits::durationNs(f, rate.bitRate)) / 1e6;

    std::vector<VCI_CAN_OBJ> got(n);
    uint32_t have = 0;
    const Clock::time_point start = Clock::now();
    std::thread receiver([&] {
        while (have < n && msSince(start) < busMs + 60000)
            have += VCI_Receive(Type, 0, 1, got.data() + have, n - have, 50);
    });
    for (uint32_t sent = 0; sent < n && msSince(start) < busMs + 60000;)
        sent += VCI_Transmit(Type, 0, 0, frames.data() + sent, n - sent);
    receiver.join();
    const double wallMs = msSince(start);
    VCI_CloseDevice(Type, 0);
    if (have != n) {
        std::printf("%7u bit/s: %u of %u frames received\n", rate.bitRate, have, n);
        return false;
    }

    uint32_t gaps = 0, misordered = 0;
    double idleMs = 0, longestMs = 0, spanBusMs = 0;
    for (uint32_t i = 1; i < n; ++i) {
        if ((got[i].Data[0] | got[i].Data[1] << 8) != ((got[i - 1].Data[0] | got[i - 1].Data[1] << 8) + 1) % 65536)
            ++misordered;
        const double frameMs = double(FrameBits::durationNs(got[i], rate.bitRate)) / 1e6;
        const double gapMs = double(got[i].DeviceTime - got[i - 1].DeviceTime) / 10.0;
        spanBusMs += frameMs;
        if (gapMs > frameMs + 0.1) {
            ++gaps;
            idleMs += gapMs - frameMs;
            longestMs = std::max(longestMs, gapMs);
        }
    }
    const double stampedMs = double(got[n - 1].DeviceTime - got[0].DeviceTime) / 10.0;
    const bool ok = gaps == 0 && misordered == 0 && stampedMs >= 0.9 * spanBusMs && stampedMs <= 1.1 * spanBusMs
        && wallMs <= 1.1 * busMs + 200;
    std::printf("%7u bit/s: %u frames, %.1f ms of bus time in %.1f ms (%.3f); stamped span %.1f ms for %.1f ms "
                "(%.4f); %u idle gaps, %.1f ms idle, longest gap %.2f ms%s%s\n",
                rate.bitRate, n, busMs, wallMs, wallMs / busMs, stampedMs, spanBusMs, stampedMs / spanBusMs, gaps,
                idleMs, longestMs, misordered ? ", OUT OF ORDER" : "", ok ? "" : "  [target missed]");
    return ok;
}

// Calls of one frame on a queue a node of higher priority keeps full.
bool fullQueueWaits(int rounds)
{
    if (!openAt(Rates[0]))
        return false;
    VCISIM_SetBackgroundTraffic(Type, 0, Rates[0].bitRate, 0x000, 1000000);
    VCISIM_STATS s{};
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (VCISIM_GetStats(Type, 0, 0, &s) == 1 && s.generated == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<VCI_CAN_OBJ> frames = numbered(VCISIM_TX_QUEUE_DEPTH);
    const uint32_t queued = VCI_Transmit(Type, 0, 0, frames.data(), VCISIM_TX_QUEUE_DEPTH);
    std::vector<double> ms;
    uint32_t taken = 0;
    for (int r = 0; r < rounds; ++r) {
        const Clock::time_point start = Clock::now();
        taken += VCI_Transmit(Type, 0, 0, frames.data(), 1);
        ms.push_back(msSince(start));
    }
    VCI_CloseDevice(Type, 0);
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], longest = ms.back();
    const bool ok = queued == VCISIM_TX_QUEUE_DEPTH && taken == 0 && ms.front() >= VCISIM_TX_WAIT_MS - 5
        && longest <= VCISIM_TX_WAIT_MS + 500;
    std::printf("full queue: %d calls of one frame took %.1f / %.1f / %.1f ms (least / median / most) against a "
                "wait of %u ms; %u taken%s\n",
                rounds, ms.front(), median, longest, VCISIM_TX_WAIT_MS, taken, ok ? "" : "  [target missed]");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            o.frames = uint32_t(std::max(2, std::atoi(argv[++i])));
        } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            o.rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--rounds R]\n", argv[0]);
            return 2;
        }
    }
    bool ok = true;
    for (const Rate &rate : Rates)
        ok = backToBack(rate, o.frames) && ok;
    ok = fullQueueWaits(o.rounds) && ok;
    return ok ? 0 : 1;
}
