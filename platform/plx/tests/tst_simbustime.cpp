// Bus time on the simulated boards: the length of frames in bits, the
// order in which waiting frames win the bus, the bus's capacity, and a
// driver (Dravin) receiving at 1 Mbit/s what the bus carries, when it
// carries it. Time bounds are stated where they are used; they hold on a
// machine under load.
#include "plxtest.h"
#include "framebits.h"
#include "testwait.h"
#include "vciexports.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kExtended = 1u << 30, kRemote = 1u << 31;

VCI_CAN_OBJ canFrame(uint32_t id, bool ext, bool rtr, uint8_t dlc, std::initializer_list<uint8_t> data = {})
{
    VCI_CAN_OBJ f{};
    f.ID = id;
    f.ExternFlag = ext;
    f.RemoteFlag = rtr;
    f.DataLen = dlc;
    std::copy(data.begin(), data.end(), f.Data);
    return f;
}

// The four controllers of a 0x1400 board, mapped (controller c at BAR 5 - c).
struct FourControllers {
    PlxDevice device{};
    uint8_t *base[4] = {};

    FourControllers()
    {
        if (plxtest::openAt(0, device) != PLX_STATUS_OK)
            return;
        for (uint8_t c = 0; c < 4; ++c) {
            void *address = nullptr;
            PlxPci_PciBarMap(&device, uint8_t(5 - c), &address);
            base[c] = static_cast<uint8_t *>(address);
        }
    }
    ~FourControllers() { PlxPci_DeviceClose(&device); }

    void write(uint32_t c, uint8_t reg, uint8_t value) { PlxPci_WindowWrite8(&device, base[c] + reg, value); }
    uint8_t read(uint32_t c, uint8_t reg)
    {
        uint8_t value = 0;
        PlxPci_WindowRead8(&device, base[c] + reg, &value);
        return value;
    }
    // PeliCAN, operating mode, everything accepted, at the timing given.
    void start(uint32_t c, uint8_t btr0, uint8_t btr1)
    {
        for (auto [reg, value] : {std::pair<uint8_t, uint8_t>{31, 0xC8}, {6, btr0}, {7, btr1}, {20, 0xFF}, {21, 0xFF},
                                  {22, 0xFF}, {23, 0xFF}, {0, 0x00}})
            write(c, reg, value);
    }
    // Loads the frame into the transmit buffer and requests it.
    void transmit(uint32_t c, const VCI_CAN_OBJ &f)
    {
        uint8_t b[13] = {};
        b[0] = uint8_t((f.ExternFlag ? 0x80 : 0) | (f.RemoteFlag ? 0x40 : 0) | f.DataLen);
        const uint8_t *data = b + 3;
        if (f.ExternFlag) {
            b[1] = uint8_t(f.ID >> 21);
            b[2] = uint8_t(f.ID >> 13);
            b[3] = uint8_t(f.ID >> 5);
            b[4] = uint8_t(f.ID << 3);
            data = b + 5;
        } else {
            b[1] = uint8_t(f.ID >> 3);
            b[2] = uint8_t(f.ID << 5);
        }
        std::copy(f.Data, f.Data + 8, const_cast<uint8_t *>(data));
        for (uint8_t i = 0; i < 13; ++i)
            write(c, uint8_t(16 + i), b[i]);
        write(c, 1, 0x01);
    }
    // The oldest received message, released: its identifier, | 1 << 30
    // when extended, | 1 << 31 when remote.
    uint32_t take(uint32_t c)
    {
        const uint8_t info = read(c, 16);
        uint32_t id = 0;
        if (info & 0x80) {
            id = (uint32_t(read(c, 17)) << 21) | (uint32_t(read(c, 18)) << 13) | (uint32_t(read(c, 19)) << 5)
               | (read(c, 20) >> 3);
        } else {
            id = (uint32_t(read(c, 17)) << 3) | (read(c, 18) >> 5);
        }
        write(c, 1, 0x04);
        return id | (info & 0x80 ? kExtended : 0) | (info & 0x40 ? kRemote : 0);
    }
};

} // namespace

Q_DECLARE_METATYPE(VCI_CAN_OBJ)

class TestSimBusTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { PLXSIM_SetBoards(nullptr); }

    void frameLength_data();
    void frameLength();
    void arbitration_data();
    void arbitration();
    void dravinReceivesAtBusSpeed();
    void trafficAboveCapacity();
    void overloadSwitch();
};

void TestSimBusTime::frameLength_data()
{
    QTest::addColumn<VCI_CAN_OBJ>("frame");
    QTest::addColumn<uint32_t>("bits");

    // SOF, 11 identifier bits, RTR, IDE, r0 and the length code all 0, and
    // the CRC of all-zero bits is 0: 34 zeros, a stuff bit after every
    // fifth (6), then 13 bits of delimiters, EOF and intermission.
    QTest::newRow("standard 0, no data: 34 + 6 stuff + 13") << canFrame(0, false, false, 0) << 53u;
    // 0 10101010101 0000000 then the CRC: one run of five zeros (after the
    // identifier's last 1), so one stuff bit; 47 + 1.
    QTest::newRow("standard 0x555, no data") << canFrame(0x555, false, false, 0) << 48u;
    QTest::newRow("standard 0x7FF, no data") << canFrame(0x7FF, false, false, 0) << 50u;
    QTest::newRow("standard 0x7FF remote, length code 8: no data bits") << canFrame(0x7FF, false, true, 8) << 50u;
    QTest::newRow("standard 0x123, 2 bytes") << canFrame(0x123, false, false, 2, {0x11, 0x22}) << 65u;
    QTest::newRow("standard 0x123, 8 zero bytes") << canFrame(0x123, false, false, 8, {0, 0, 0, 0, 0, 0, 0, 0})
                                                  << 125u;
    QTest::newRow("standard 0x123, 8 bytes 0xFF")
        << canFrame(0x123, false, false, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) << 124u;
    QTest::newRow("extended 0, no data") << canFrame(0, true, false, 0) << 74u;
    QTest::newRow("extended 0x1FFFFFFF, 8 bytes 0xFF")
        << canFrame(0x1FFFFFFF, true, false, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) << 149u;
    QTest::newRow("length code 12: 8 data bytes, the code itself sent")
        << canFrame(0x123, false, false, 12, {0, 0, 0, 0, 0, 0, 0, 0}) << 124u;
}

void TestSimBusTime::frameLength()
{
    QFETCH(VCI_CAN_OBJ, frame);
    QFETCH(uint32_t, bits);
    QCOMPARE(FrameBits::length(frame), bits);
}

void TestSimBusTime::arbitration_data()
{
    QTest::addColumn<QList<VCI_CAN_OBJ>>("queued"); // by controllers 0, 1, 2
    QTest::addColumn<QList<uint32_t>>("order");     // as controller 3 receives them (see take)

    QTest::newRow("lowest identifier first")
        << QList<VCI_CAN_OBJ>{canFrame(0x300, false, false, 1), canFrame(0x100, false, false, 1),
                              canFrame(0x200, false, false, 1)}
        << QList<uint32_t>{0x100, 0x200, 0x300};
    QTest::newRow("standard before extended of the same base identifier")
        << QList<VCI_CAN_OBJ>{canFrame((0x100u << 18) | 1, true, false, 1), canFrame(0x101, false, false, 1),
                              canFrame(0x100, false, false, 1)}
        << QList<uint32_t>{0x100, (0x100u << 18) | 1 | kExtended, 0x101};
    QTest::newRow("extended identifiers compare in full")
        << QList<VCI_CAN_OBJ>{canFrame(0x04000001, true, false, 0), canFrame(0x04000000, true, false, 0),
                              canFrame(0x7FF, false, false, 0)}
        << QList<uint32_t>{0x04000000 | kExtended, 0x04000001 | kExtended, 0x7FF};
    QTest::newRow("data before remote of the same identifier")
        << QList<VCI_CAN_OBJ>{canFrame(0x100, false, true, 1), canFrame(0x100, false, false, 1),
                              canFrame(0x0FF, false, true, 0)}
        << QList<uint32_t>{0x0FF | kRemote, 0x100, 0x100 | kRemote};
}

// Controller 3 holds the bus with a long frame at 5 kbit/s (about 30 ms)
// while 0, 1 and 2 queue theirs; they go out in arbitration order, not in
// the order they were requested. A trial in which the host took longer
// than that frame to queue the three proves nothing and is run again.
void TestSimBusTime::arbitration()
{
    QFETCH(QList<VCI_CAN_OBJ>, queued);
    QFETCH(QList<uint32_t>, order);
    PLXSIM_SetBoards("0x1400");
    FourControllers board;
    for (uint32_t c = 0; c < 4; ++c)
        board.start(c, 0x3F, 0x7F); // 5 kbit/s
    for (int trial = 1;; ++trial) {
        board.transmit(3, canFrame(0x1FFFFFFF, true, false, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
        for (uint32_t c = 0; c < 3; ++c)
            board.transmit(c, queued.at(int(c)));
        const bool allWaited = (board.read(3, 2) & 0x08) == 0; // still on the bus
        QTRY_COMPARE_WITH_TIMEOUT(board.read(3, 29), uint8_t(3), kWaitMs);
        if (allWaited)
            break;
        QVERIFY2(trial < 5, "the long frame always ended before the others were queued");
        for (int i = 0; i < 3; ++i)
            board.take(3);
    }
    for (uint32_t id : order)
        QCOMPARE(board.take(3), id);
}

// The partner sends 1,000 8-byte frames at 1 Mbit/s to a Dravin channel:
// they end at their computed bus times, and a reader polling VCI_Receive
// gets them in order, none before its bus time ended, until it has every
// frame the controller stored. A frame lost to a FIFO overrun (the receive
// thread was held off on a loaded machine) is counted by the controller
// and accounted for.
void TestSimBusTime::dravinReceivesAtBusSpeed()
{
    PLXSIM_SetBoards("0x5201");
    QCOMPARE(VCI_OpenDevice(VCI_DRAVIN_PCI2, 0, 0), 1u);
    VCI_INIT_CONFIG config{};
    config.MaskCode = 0xFFFFFFFFu;
    config.FilterMode = 1;
    config.BTR0 = 0x00;
    config.BTR1 = 0x14; // 1 Mbit/s
    QCOMPARE(VCI_InitCAN(VCI_DRAVIN_PCI2, 0, 0, &config), 1u);
    QCOMPARE(VCI_StartCAN(VCI_DRAVIN_PCI2, 0, 0), 1u);

    constexpr uint32_t kFrames = 1000;
    std::vector<VCI_CAN_OBJ> frames(kFrames);
    std::vector<double> due(kFrames); // end of each frame's bus time, s after the start
    double busTime = 0;
    for (uint32_t i = 0; i < kFrames; ++i) {
        frames[i] = canFrame(0x200, false, false, 8);
        frames[i].Data[0] = uint8_t(i);
        frames[i].Data[1] = uint8_t(i >> 8);
        busTime += FrameBits::length(frames[i]) / 1e6;
        due[i] = busTime;
    }

    std::atomic<bool> done{false};
    std::vector<std::pair<uint32_t, double>> taken; // frame number, when taken
    std::atomic<uint32_t> takenCount{0};
    const Clock::time_point start = Clock::now();
    const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::thread reader([&] {
        VCI_CAN_OBJ got[32];
        while (!done || VCI_GetReceiveNum(VCI_DRAVIN_PCI2, 0, 0) > 0) {
            const uint32_t n = VCI_Receive(VCI_DRAVIN_PCI2, 0, 0, got, 32, 0);
            const double at = since();
            for (uint32_t i = 0; i < n; ++i)
                taken.emplace_back(uint32_t(got[i].Data[0] | got[i].Data[1] << 8), at);
            takenCount += n;
        }
    });
    // How many frames the controller had seen end between two clock
    // readings, about every millisecond.
    struct Bracket {
        double before;
        uint64_t ended;
        double after;
    };
    std::vector<Bracket> brackets;
    std::thread poller([&] {
        while (!done) {
            PLXSIM_STATS stats{};
            const double before = since();
            PLXSIM_GetStats(0, 0, &stats);
            brackets.push_back(Bracket{before, stats.received + stats.overruns, since()});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const uint32_t stored = PLXSIM_SendFrames(0, 1000000, frames.data(), kFrames);
    const double elapsed = since();
    const bool allTaken = QTest::qWaitFor([&] { return takenCount.load() >= stored; }, kWaitMs);
    done = true;
    reader.join();
    poller.join();
    VCI_CloseDevice(VCI_DRAVIN_PCI2, 0);

    QVERIFY2(allTaken, qPrintable(QStringLiteral("%1 of %2 stored frames taken").arg(takenCount.load()).arg(stored)));
    QVERIFY2(elapsed >= busTime, qPrintable(QStringLiteral("%1 s for %2 s of bus time").arg(elapsed).arg(busTime)));
    // Frame k ends t0 + due[k] after the start, for the one t0 at which
    // the partner began: each bracket bounds t0 from both sides, and a bus
    // slower or faster than the frames' bit times makes the bounds cross.
    // A late poller only widens its bracket.
    double earliest = -std::numeric_limits<double>::infinity();
    double latest = std::numeric_limits<double>::infinity();
    for (const Bracket &b : brackets) {
        if (b.ended < kFrames)
            earliest = std::max(earliest, b.before - due[b.ended]); // frame b.ended had not ended
        if (b.ended > 0)
            latest = std::min(latest, b.after - due[b.ended - 1]);
    }
    QVERIFY2(earliest <= latest + 1e-6, qPrintable(QStringLiteral("the partner began after %1 s and before %2 s")
                                                       .arg(earliest)
                                                       .arg(latest)));
    PLXSIM_STATS stats{};
    QVERIFY(PLXSIM_GetStats(0, 0, &stats));
    QCOMPARE(uint64_t(stored), stats.received);
    QCOMPARE(stats.received + stats.overruns, uint64_t(kFrames));
    QCOMPARE(uint64_t(taken.size()), stats.received);
    for (size_t i = 0; i < taken.size(); ++i) {
        QVERIFY2(i == 0 || taken[i].first > taken[i - 1].first, "out of order or twice");
        // Taken no earlier than its bus time allows (1 us for rounding).
        QVERIFY2(taken[i].second + 1e-6 >= due[taken[i].first],
                 qPrintable(QStringLiteral("frame %1 at %2 s, due %3 s")
                                .arg(taken[i].first)
                                .arg(taken[i].second)
                                .arg(due[taken[i].first])));
    }
}

// Background traffic asked at 25,000 frames/s on 125 kbit/s is carried at
// the bus's capacity (an 8-byte frame of the traffic takes about 1 ms);
// the frames that did not fit are counted. The carried frames are bounded
// from above by the time from before the start to after the stop, from
// below by the time between them: a host held up for up to a few hundred
// milliseconds leaves the bus idle for less, as the 256 frames waiting for
// it last about as long.
void TestSimBusTime::trafficAboveCapacity()
{
    PLXSIM_SetBoards("0x2210");
    plxtest::MappedBar bar(0, 2);
    const Clock::time_point outerStart = Clock::now();
    QVERIFY(PLXSIM_SetTraffic(0, 125000, 0x321, PLXSIM_MAX_TRAFFIC));
    const Clock::time_point innerStart = Clock::now();
    QTest::qWait(1000);
    const double inner = std::chrono::duration<double>(Clock::now() - innerStart).count();
    QVERIFY(PLXSIM_SetTraffic(0, 125000, 0x321, 0));
    const double outer = std::chrono::duration<double>(Clock::now() - outerStart).count();
    PLXSIM_STATS stats{};
    QVERIFY(PLXSIM_GetStats(0, PLXSIM_BOARD, &stats));

    // An 8-byte standard frame has 111 bits before stuffing; the
    // traffic's frames (a counter in bytes 0..3, zeros after) need at
    // most 24 stuff bits.
    const double most = 125000.0 / 111 * outer, least = 125000.0 / 135 * inner;
    QVERIFY2(double(stats.generated) <= most + 1 && double(stats.generated) >= 0.8 * least,
             qPrintable(QStringLiteral("%1 frames carried in %2 to %3 s").arg(stats.generated).arg(inner).arg(outer)));
    // Offered at 25,000 frames/s (the traffic thread may fall behind a
    // little under load): most were not carried.
    QVERIFY2(stats.notCarried > 10 * stats.generated,
             qPrintable(QStringLiteral("%1 not carried").arg(stats.notCarried)));
}

// With the overload switch a frame takes no bus time: a transmission is
// complete within the command, and frames the bus could not carry in
// seconds are through at once.
void TestSimBusTime::overloadSwitch()
{
    PLXSIM_SetBoards("0x1400");
    FourControllers board;
    board.start(0, 0x3F, 0x7F); // 5 kbit/s, the slowest: an 8-byte frame is 22 ms
    board.start(1, 0x3F, 0x7F);
    // With bus time a frame waits while background frames of ID 0 take
    // the bus (256 of them wait, 6 s of bus time), and goes once they stop.
    QVERIFY(PLXSIM_SetTraffic(0, 5000, 0x000, PLXSIM_MAX_TRAFFIC));
    PLXSIM_STATS traffic{};
    QTRY_VERIFY_WITH_TIMEOUT(PLXSIM_GetStats(0, PLXSIM_BOARD, &traffic) && traffic.generated > 0, kWaitMs);
    board.transmit(0, canFrame(0x10, false, false, 8));
    QCOMPARE(board.read(0, 2) & 0x0C, 0x00);
    QVERIFY(PLXSIM_SetTraffic(0, 5000, 0x000, 0));
    QTRY_COMPARE_WITH_TIMEOUT(board.read(0, 2) & 0x0C, 0x0C, kWaitMs);
    PLXSIM_STATS before{}, after{};
    QVERIFY(PLXSIM_GetStats(0, 1, &before));

    QVERIFY(PLXSIM_SetOverload(0, 1));
    board.transmit(0, canFrame(0x11, false, false, 8));
    QCOMPARE(board.read(0, 2) & 0x0C, 0x0C);
    // 2,000 frames are at least 44 s of bus time (111 bits each); through
    // at once, they take a fraction of a second on a quiet machine, and a
    // few seconds in a sanitizer build on a loaded one.
    std::vector<VCI_CAN_OBJ> many(2000, canFrame(0x12, false, false, 8));
    QElapsedTimer timer;
    timer.start();
    PLXSIM_SendFrames(0, 5000, many.data(), uint32_t(many.size()));
    QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(PLXSIM_GetStats(0, 1, &after));
    QCOMPARE(after.received + after.overruns - before.received - before.overruns, uint64_t(2001));

    QVERIFY(PLXSIM_SetOverload(0, 0));
    QVERIFY(!PLXSIM_SetOverload(1, 1));
}

QTEST_APPLESS_MAIN(TestSimBusTime)
#include "tst_simbustime.moc"
