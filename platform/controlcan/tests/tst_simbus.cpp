// Delivery of frames between the channels of one simulated device.
#include "simtest.h"
#include "testwait.h"

#include "framebits.h"

#include <QtTest>

#include <QElapsedTimer>

#include <thread>
#include <vector>

using namespace simtest;

namespace {
constexpr uint32_t kType = VCI_DRAVIN_PCI4; // four channels on one bus

uint32_t seqOf(const VCI_CAN_OBJ &f)
{
    return uint32_t(f.Data[0]) | uint32_t(f.Data[1]) << 8;
}

// Frames 0..n-1 with ID id, 8 bytes, the sequence number in bytes 0-1.
std::vector<VCI_CAN_OBJ> numbered(uint32_t n, uint32_t id)
{
    std::vector<VCI_CAN_OBJ> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = frame(id, {uint8_t(i), uint8_t(i >> 8), 0x5A, 0, 0xFF, 0x81, 0x3C, uint8_t(i * 7)});
    return v;
}

// Takes frames from ch until n arrived or timeoutMs passed.
std::vector<VCI_CAN_OBJ> collect(uint32_t type, uint32_t ch, uint32_t n, int timeoutMs = kWaitMs)
{
    std::vector<VCI_CAN_OBJ> got(n);
    uint32_t have = 0;
    QElapsedTimer timer;
    timer.start();
    while (have < n && timer.elapsed() < timeoutMs)
        have += VCI_Receive(type, 0, ch, got.data() + have, n - have, 50);
    got.resize(have);
    return got;
}

// Bus time of frames at bitRate, ns.
double busNsOf(const VCI_CAN_OBJ *frames, uint32_t n, uint32_t bitRate)
{
    double ns = 0;
    for (uint32_t i = 0; i < n; ++i)
        ns += double(FrameBits::durationNs(frames[i], bitRate));
    return ns;
}

// Holds the bus of device (type, 0) with a background node of ID 0 that
// has a frame waiting whenever the bus goes free and wins every round:
// frames queued meanwhile wait until the node stops, and then all of them
// take part in arbitration at once. True once channel 0 (started at
// bitRate) heard the node's first frame, within kWaitMs.
bool holdBus(uint32_t type, uint32_t bitRate)
{
    return VCISIM_SetBackgroundTraffic(type, 0, bitRate, 0x000, 1000000) == 1
        && QTest::qWaitFor([type] { return stats(type, 0, 0).generated != 0; }, kWaitMs);
}

// Stops the node of holdBus once the bus thread has come past the present:
// the bus counts what it handed out under its lock and, in the same hold,
// takes the bus up to that moment, so after a count changed the node's
// frame on the bus ends after everything queued until now. False after
// kWaitMs without a change.
bool releaseBus(uint32_t type, uint32_t bitRate)
{
    const quint64 carried = stats(type, 0, 0).carried;
    return QTest::qWaitFor([type, carried] { return stats(type, 0, 0).carried != carried; }, kWaitMs)
        && VCISIM_SetBackgroundTraffic(type, 0, bitRate, 0x000, 0) == 1;
}

// Frames ch stored that did not come from the background node.
quint64 heardBesidesBackground(uint32_t type, uint32_t ch)
{
    const VCISIM_STATS s = stats(type, 0, ch);
    return s.received - s.generated;
}
} // namespace

class tst_SimBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { VCISIM_ResetAll(); }
    void cleanup() { VCISIM_ResetAll(); }
    void sameRateDeliveredIntact();
    void otherRateNotDelivered();
    void otherDeviceNotDelivered();
    void noSelfReceptionForNormalSend();
    void selfReceptionForSendType23();
    void selfTestModeReceivesOwn();
    void listenOnlySendsNothing();
    void listenOnlyReceives();
    void resetChannelReceivesNothing();
    void startAfterResetWithoutInit();
    void dataLenClampedTo8();
    void receivedFieldsNormalised();
    void deviceTimeMonotonic();
    void receiveBoundedByCapacity();
    void receiveWaitsForFirstFrame();
    void receiveWaitTimesOut();
    void injectedFramesSkipRateCheck();
    void busTimeBackToBack();
    void arbitration_data();
    void arbitration();
    void capacityCarriesWhatFits();
    void fullQueueReturnsFewer();
    void resetDropsQueuedFrames();
    void injectedFramesShareTheBus();
    void overloadSwitch_data();
    void overloadSwitch();
};

void tst_SimBus::sameRateDeliveredIntact()
{
    QVERIFY(openAndStart(kType, 0, {0, 1, 2, 3}));
    VCI_CAN_OBJ sent[] = {frame(0x123, {1, 2, 3}), frame(0x1ABCDEF0, {9, 8, 7, 6, 5, 4, 3, 2}, true),
                          frame(0x7FF, {}, false, true), frame(0x1FFFFFFF, {}, true, true)};
    sent[2].DataLen = 4; // remote frame asking for 4 bytes
    QCOMPARE(VCI_Transmit(kType, 0, 0, sent, 4), 4u);
    for (uint32_t ch = 1; ch < 4; ++ch)
        QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, ch), 4u, kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 0), 0u);
    for (uint32_t ch = 1; ch < 4; ++ch) {
        VCI_CAN_OBJ got[8];
        QCOMPARE(VCI_Receive(kType, 0, ch, got, 8, 0), 4u);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(got[i].ID, sent[i].ID);
            QCOMPARE(got[i].ExternFlag, sent[i].ExternFlag);
            QCOMPARE(got[i].RemoteFlag, sent[i].RemoteFlag);
            QCOMPARE(got[i].DataLen, sent[i].DataLen);
            QCOMPARE(QByteArray((const char *)got[i].Data, got[i].RemoteFlag ? 0 : got[i].DataLen),
                     QByteArray((const char *)sent[i].Data, sent[i].RemoteFlag ? 0 : sent[i].DataLen));
            QCOMPARE(got[i].HasDeviceTime, uint8_t(1));
            QVERIFY(got[i].DeviceTime != 0);
        }
    }
    VCISIM_STATS s{};
    QCOMPARE(VCISIM_GetStats(kType, 0, 0, &s), 1u);
    QCOMPARE(s.transmitted, quint64(4));
    QCOMPARE(VCISIM_GetStats(kType, 0, 1, &s), 1u);
    QCOMPARE(s.received, quint64(4));
}

void tst_SimBus::otherRateNotDelivered()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    QVERIFY(startWith(kType, 0, 2, config(kBtr0_250k, kBtr1_250k)));
    // BTR1 0x2F (TSEG1 15, TSEG2 2) gives 400000; 0x1F gives 421052.
    QVERIFY(startWith(kType, 0, 3, config(0x00, 0x1F)));
    VCI_CAN_OBJ f = frame(0x100, {1});
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(stats(kType, 0, 0).carried, quint64(1), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 1u, kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 2), 0u);
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 3), 0u);
    // Same rate reached through other registers (SJW and sampling bits do not count).
    QVERIFY(startWith(kType, 0, 3, config(0xC0, 0x9C)));
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 3), 1u, kWaitMs);
}

void tst_SimBus::otherDeviceNotDelivered()
{
    QVERIFY(openAndStart(kType, 0, {0}));
    QVERIFY(openAndStart(kType, 1, {0}));
    QVERIFY(openAndStart(VCI_DRAVIN_PCI2, 0, {0}));
    VCI_CAN_OBJ f = frame(0x100);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(stats(kType, 0, 0).carried, quint64(1), kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(kType, 1, 0), 0u);
    QCOMPARE(VCI_GetReceiveNum(VCI_DRAVIN_PCI2, 0, 0), 0u);
}

void tst_SimBus::noSelfReceptionForNormalSend()
{
    QVERIFY(openAndStart(kType, 0, {0}));
    VCI_CAN_OBJ f[] = {frame(0x1, {}, false, false, 0), frame(0x2, {}, false, false, 1)};
    QCOMPARE(VCI_Transmit(kType, 0, 0, f, 2), 2u);
    QTRY_COMPARE_WITH_TIMEOUT(stats(kType, 0, 0).carried, quint64(2), kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 0), 0u);
}

void tst_SimBus::selfReceptionForSendType23()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    VCI_CAN_OBJ f[] = {frame(0x1, {}, false, false, 0), frame(0x2, {}, false, false, 2),
                       frame(0x3, {}, false, false, 3), frame(0x4, {}, false, false, 1)};
    QCOMPARE(VCI_Transmit(kType, 0, 0, f, 4), 4u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 4u, kWaitMs);
    VCI_CAN_OBJ got[8];
    QCOMPARE(VCI_Receive(kType, 0, 0, got, 8, 0), 2u);
    QCOMPARE(got[0].ID, 0x2u);
    QCOMPARE(got[1].ID, 0x3u);
}

void tst_SimBus::selfTestModeReceivesOwn()
{
    QVERIFY(openAndStart(kType, 0, {1}));
    QVERIFY(startWith(kType, 0, 0, config(kBtr0_500k, kBtr1_500k, 2)));
    VCI_CAN_OBJ f[] = {frame(0x10, {1}), frame(0x11, {2}, false, false, 2)};
    QCOMPARE(VCI_Transmit(kType, 0, 0, f, 2), 2u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 0), 2u, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 2u, kWaitMs); // still goes out on the bus
}

void tst_SimBus::listenOnlySendsNothing()
{
    QVERIFY(openAndStart(kType, 0, {1}));
    QVERIFY(startWith(kType, 0, 0, config(kBtr0_500k, kBtr1_500k, 1)));
    VCI_CAN_OBJ f = frame(0x10, {}, false, false, 2);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 0u);
    QTest::qWait(5);
    QCOMPARE(stats(kType, 0, 0).carried, quint64(0));
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 1), 0u);
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 0), 0u);
    VCISIM_STATS s{};
    QCOMPARE(VCISIM_GetStats(kType, 0, 0, &s), 1u);
    QCOMPARE(s.transmitted, quint64(0));
}

void tst_SimBus::listenOnlyReceives()
{
    QVERIFY(openAndStart(kType, 0, {0}));
    QVERIFY(startWith(kType, 0, 1, config(kBtr0_500k, kBtr1_500k, 1)));
    VCI_CAN_OBJ f = frame(0x10);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 1u, kWaitMs);
}

void tst_SimBus::resetChannelReceivesNothing()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    VCI_CAN_OBJ f = frame(0x10);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 1u, kWaitMs);
    QCOMPARE(VCI_ResetCAN(kType, 0, 1), 1u);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(stats(kType, 0, 0).carried, quint64(2), kWaitMs);
    QCOMPARE(VCISIM_InjectFrames(kType, 0, 1, &f, 1), 0u);
    // The frame received before the reset is still there.
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 1), 1u);
    // A reset channel does not send either.
    QCOMPARE(VCI_Transmit(kType, 0, 1, &f, 1), 0u);
    // Nor does one that was initialised again (init leaves it stopped).
    VCI_INIT_CONFIG cfg = config();
    QCOMPARE(VCI_InitCAN(kType, 0, 0, &cfg), 1u);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 0u);
}

void tst_SimBus::startAfterResetWithoutInit()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    QCOMPARE(VCI_ResetCAN(kType, 0, 1), 1u);
    QCOMPARE(VCI_StartCAN(kType, 0, 1), 1u);
    VCI_CAN_OBJ f = frame(0x10);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 1u, kWaitMs);
}

void tst_SimBus::dataLenClampedTo8()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    VCI_CAN_OBJ f = frame(0x10, {1, 2, 3, 4, 5, 6, 7, 8});
    f.DataLen = 15;
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    VCI_CAN_OBJ got{};
    QCOMPARE(VCI_Receive(kType, 0, 1, &got, 1, kWaitMs), 1u);
    QCOMPARE(got.DataLen, uint8_t(8));
    QCOMPARE(got.Data[7], uint8_t(8));
    QCOMPARE(f.DataLen, uint8_t(15)); // the caller's array is not written
}

void tst_SimBus::receivedFieldsNormalised()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    VCI_CAN_OBJ f = frame(0xFFFF, {0xAA, 0xBB});
    f.Data[5] = 0x55; // beyond DataLen
    f.Spare[0] = 0x77;
    f.SendType = 1;
    VCI_CAN_OBJ r = frame(0x20, {1, 2}, false, true);
    VCI_CAN_OBJ both[] = {f, r};
    QCOMPARE(VCI_Transmit(kType, 0, 0, both, 2), 2u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 2u, kWaitMs);
    VCI_CAN_OBJ got[2];
    QCOMPARE(VCI_Receive(kType, 0, 1, got, 2, 0), 2u);
    QCOMPARE(got[0].ID, 0x7FFu); // standard identifier: 11 bits
    QCOMPARE(got[0].Data[1], uint8_t(0xBB));
    QCOMPARE(got[0].Data[5], uint8_t(0));
    QCOMPARE(got[0].Spare[0], uint8_t(0));
    QCOMPARE(got[0].SendType, uint8_t(0));
    QCOMPARE(got[1].RemoteFlag, uint8_t(1));
    QCOMPARE(got[1].DataLen, uint8_t(2));
    QCOMPARE(got[1].Data[0], uint8_t(0)); // a remote frame carries no data
}

void tst_SimBus::deviceTimeMonotonic()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    VCI_CAN_OBJ f = frame(0x10);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTest::qSleep(20);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 2u, kWaitMs);
    VCI_CAN_OBJ got[2];
    QCOMPARE(VCI_Receive(kType, 0, 1, got, 2, 0), 2u);
    QVERIFY(got[0].DeviceTime >= 1);
    // 20 ms = 200 units; the sleep may last longer, never shorter.
    QVERIFY2(got[1].DeviceTime - got[0].DeviceTime >= 190, qPrintable(QString::number(got[1].DeviceTime)));
}

void tst_SimBus::receiveBoundedByCapacity()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    VCI_CAN_OBJ f[40];
    for (int i = 0; i < 40; ++i)
        f[i] = frame(uint32_t(i));
    QCOMPARE(VCI_Transmit(kType, 0, 0, f, 40), 40u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 40u, kWaitMs);
    VCI_CAN_OBJ got[41];
    got[32].ID = 0xDEAD;
    QCOMPARE(VCI_Receive(kType, 0, 1, got, 32, 0), 32u);
    QCOMPARE(got[32].ID, 0xDEADu); // nothing written past the capacity
    QCOMPARE(got[31].ID, 31u);
    QCOMPARE(VCI_Receive(kType, 0, 1, got, 32, 0), 8u);
    QCOMPARE(got[0].ID, 32u);
    QCOMPARE(VCI_Receive(kType, 0, 1, got, 32, 0), 0u);
}

void tst_SimBus::receiveWaitsForFirstFrame()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    QElapsedTimer timer;
    timer.start(); // before the sender's sleep begins
    std::thread sender([] {
        QTest::qSleep(30);
        VCI_CAN_OBJ f = frame(0x55);
        VCI_Transmit(kType, 0, 0, &f, 1);
    });
    // A wait that ran to its end would take 30 s.
    VCI_CAN_OBJ got{};
    const uint32_t n = VCI_Receive(kType, 0, 1, &got, 1, 30000);
    const qint64 ms = timer.elapsed();
    sender.join();
    QCOMPARE(n, 1u);
    QCOMPARE(got.ID, 0x55u);
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms))); // woke on the frame
    QVERIFY2(ms >= 30, qPrintable(QString::number(ms))); // not before it was sent
}

void tst_SimBus::receiveWaitTimesOut()
{
    QVERIFY(openAndStart(kType, 0, {0, 1}));
    VCI_CAN_OBJ got{};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(VCI_Receive(kType, 0, 1, &got, 1, 40), 0u);
    QVERIFY(timer.elapsed() >= 30);
    timer.restart();
    QCOMPARE(VCI_Receive(kType, 0, 1, &got, 1, 0), 0u);
}

void tst_SimBus::injectedFramesSkipRateCheck()
{
    QVERIFY(openAndStart(kType, 0, {0}));
    QVERIFY(startWith(kType, 0, 1, config(kBtr0_250k, kBtr1_250k)));
    VCI_CAN_OBJ f[] = {frame(0x1, {1}), frame(0x2, {2})};
    QCOMPARE(VCISIM_InjectFrames(kType, 0, 1, f, 2), 2u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kType, 0, 1), 2u, kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(kType, 0, 0), 0u); // only the target channel
    QCOMPARE(VCISIM_InjectFrames(kType, 0, 4, f, 2), 0u);
    QCOMPARE(VCISIM_InjectFrames(kType, 0, 0, nullptr, 2), 0u);
}

// Frames that wait for the bus follow one another without a gap, each
// stamped at the end of its bus time, however late the host runs the bus
// thread: a full transmit queue, filled while a node of higher priority
// holds the bus, goes out back to back once it lets go. Sent without a
// hold, with the sender refilling the queue as it drains (a host that
// falls behind leaves the bus idle meanwhile), frames arrive complete, in
// order and never closer than their bus time. How close a sender comes to
// back to back in real time is measured by bench_simbus.
void tst_SimBus::busTimeBackToBack()
{
    const uint32_t t = VCI_KELMO_USB2;
    const uint32_t rate = 500000;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    const uint32_t n = 1000, queued = VCISIM_TX_QUEUE_DEPTH;
    std::vector<VCI_CAN_OBJ> frames = numbered(n, 0x123);
    QVERIFY(holdBus(t, rate));
    QCOMPARE(VCI_Transmit(t, 0, 0, frames.data(), queued), queued);
    QVERIFY(releaseBus(t, rate));
    QTRY_COMPARE_WITH_TIMEOUT(heardBesidesBackground(t, 1), quint64(queued), kWaitMs);
    const uint32_t total = uint32_t(stats(t, 0, 1).received);
    std::vector<VCI_CAN_OBJ> got = collect(t, 1, total);
    QCOMPARE(uint32_t(got.size()), total);
    const uint32_t held = total - queued;
    QVERIFY(held > 0);
    QCOMPARE(got[held - 1].ID, 0u); // the node's last frame
    // Stamps are in 0.1 ms and cut down: each is its frame's bus time after
    // the one before within one unit, and so is the whole span.
    for (uint32_t i = held; i < total; ++i) {
        QCOMPARE(seqOf(got[i]), i - held);
        const double gapNs = double(got[i].DeviceTime - got[i - 1].DeviceTime) * 100000.0;
        const double frameNs = double(FrameBits::durationNs(got[i], rate));
        QVERIFY2(qAbs(gapNs - frameNs) < 100000.0,
                 qPrintable(QStringLiteral("frame %1: %2 ns after the one before, %3 ns of bus time")
                                .arg(i - held)
                                .arg(gapNs)
                                .arg(frameNs)));
    }
    const double stampedNs = double(got[total - 1].DeviceTime - got[held - 1].DeviceTime) * 100000.0;
    const double heldBusNs = busNsOf(got.data() + held, queued, rate);
    QVERIFY2(qAbs(stampedNs - heldBusNs) < 100000.0,
             qPrintable(QStringLiteral("%1 ns stamped for %2 ns of bus time").arg(stampedNs).arg(heldBusNs)));

    const uint32_t rest = n - queued;
    const double restBusNs = busNsOf(frames.data() + queued, rest, rate);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(sendAll(t, 0, 0, frames.data() + queued, rest));
    got = collect(t, 1, rest);
    const double wallNs = double(timer.nsecsElapsed());
    QCOMPARE(uint32_t(got.size()), rest);
    for (uint32_t i = 0; i < rest; ++i) {
        QCOMPARE(seqOf(got[i]), queued + i);
        if (i == 0)
            continue;
        const double gapNs = double(got[i].DeviceTime - got[i - 1].DeviceTime) * 100000.0;
        const double frameNs = double(FrameBits::durationNs(got[i], rate));
        QVERIFY2(gapNs > frameNs - 100000.0,
                 qPrintable(QStringLiteral("frame %1: %2 ns after the one before, %3 ns of bus time")
                                .arg(queued + i)
                                .arg(gapNs)
                                .arg(frameNs)));
    }
    // One frame at a time: the wall clock passed their bus time.
    QVERIFY2(wallNs >= restBusNs,
             qPrintable(QStringLiteral("%1 ms for %2 ms of bus time").arg(wallNs / 1e6).arg(restBusNs / 1e6)));
}

void tst_SimBus::arbitration_data()
{
    // Channel 0 queues first, then channel 1, while the background node
    // holds the bus; channel 3 lists what came out after the node's frames.
    QTest::addColumn<QVector<quint32>>("first");  // channel 0: IDs, bit 31 extended, bit 30 remote
    QTest::addColumn<QVector<quint32>>("second"); // channel 1
    QTest::addColumn<QVector<quint32>>("order");
    constexpr quint32 X = 0x80000000u, R = 0x40000000u;
    QTest::newRow("lower ID first") << QVector<quint32>{0x200} << QVector<quint32>{0x100}
                                    << QVector<quint32>{0x100, 0x200};
    QTest::newRow("standard before extended at equal base ID")
        << QVector<quint32>{X | 0x100u << 18} << QVector<quint32>{0x100} << QVector<quint32>{0x100, X | 0x100u << 18};
    QTest::newRow("standard remote before extended at equal base ID")
        << QVector<quint32>{X | 0x100u << 18} << QVector<quint32>{R | 0x100}
        << QVector<quint32>{R | 0x100, X | 0x100u << 18};
    QTest::newRow("extended with lower base ID before standard")
        << QVector<quint32>{0x101} << QVector<quint32>{X | (0x100u << 18 | 0x3FFFF)}
        << QVector<quint32>{X | (0x100u << 18 | 0x3FFFF), 0x101};
    QTest::newRow("data before remote") << QVector<quint32>{R | 0x100} << QVector<quint32>{0x100}
                                        << QVector<quint32>{0x100, R | 0x100};
    QTest::newRow("extended: lower extension first") << QVector<quint32>{X | 0x0400001} << QVector<quint32>{X | 0x0400000}
                                                     << QVector<quint32>{X | 0x0400000, X | 0x0400001};
    // A channel's own queue goes out in its order; only its head competes.
    QTest::newRow("each queue in its own order") << QVector<quint32>{0x300, 0x050} << QVector<quint32>{0x100}
                                                 << QVector<quint32>{0x100, 0x300, 0x050};
}

void tst_SimBus::arbitration()
{
    QFETCH(QVector<quint32>, first);
    QFETCH(QVector<quint32>, second);
    QFETCH(QVector<quint32>, order);
    QVERIFY(openAndStart(kType, 0, {0, 1, 3}));
    auto toFrame = [](quint32 code) {
        return frame(code & 0x1FFFFFFFu, {1, 2}, (code & 0x80000000u) != 0, (code & 0x40000000u) != 0);
    };
    std::vector<VCI_CAN_OBJ> a, b;
    for (quint32 c : first)
        a.push_back(toFrame(c));
    for (quint32 c : second)
        b.push_back(toFrame(c));
    QVERIFY(holdBus(kType, 500000));
    QCOMPARE(VCI_Transmit(kType, 0, 0, a.data(), uint32_t(a.size())), uint32_t(a.size()));
    QCOMPARE(VCI_Transmit(kType, 0, 1, b.data(), uint32_t(b.size())), uint32_t(b.size()));
    QVERIFY(releaseBus(kType, 500000));
    QTRY_COMPARE_WITH_TIMEOUT(heardBesidesBackground(kType, 3), quint64(order.size()), kWaitMs);
    const uint32_t total = uint32_t(stats(kType, 0, 3).received);
    const std::vector<VCI_CAN_OBJ> got = collect(kType, 3, total);
    QCOMPARE(uint32_t(got.size()), total);
    const uint32_t held = total - uint32_t(order.size());
    QVERIFY(held > 0);
    QCOMPARE(got[held - 1].ID, 0u); // the background node's last frame
    // Both queues were waiting when the bus went free: the next frame
    // followed the node's last one without a gap (stamps in 0.1 ms units).
    const double gapNs = double(got[held].DeviceTime - got[held - 1].DeviceTime) * 100000.0;
    QVERIFY2(qAbs(gapNs - double(FrameBits::durationNs(got[held], 500000))) < 100000.0,
             "the bus went idle before the queues filled");
    for (int i = 0; i < order.size(); ++i) {
        const VCI_CAN_OBJ &f = got[held + uint32_t(i)];
        const quint32 code = f.ID | (f.ExternFlag ? 0x80000000u : 0) | (f.RemoteFlag ? 0x40000000u : 0);
        QCOMPARE(QString::number(code, 16), QString::number(order[i], 16));
    }
}

// A node asked for 1,000,000 frames/s on 125 kbit/s gets what the bus can
// carry: back to back, the rest counted as not carried.
void tst_SimBus::capacityCarriesWhatFits()
{
    const uint32_t t = VCI_KELMO_USB1;
    QVERIFY(openAndStart(t, 0, {0}, config(kBtr0_125k, kBtr1_125k)));
    const uint32_t asked = 1000000;
    const auto offered = [t] {
        const VCISIM_STATS s = stats(t, 0, 0);
        return double(s.carried + s.notCarried);
    };
    QElapsedTimer outer;
    outer.start();
    QCOMPARE(VCISIM_SetBackgroundTraffic(t, 0, 125000, 0x123, asked), 1u);
    QElapsedTimer inner;
    inner.start();
    QTest::qSleep(1000);
    // A frame counts as carried or not once the bus thread has come to its
    // time. Before the stop the bus has come past innerNs, however long a
    // loaded machine held its thread off.
    const qint64 innerNs = inner.nsecsElapsed();
    QTRY_VERIFY_WITH_TIMEOUT(offered() >= asked * double(innerNs) / 1e9, 10000);
    QCOMPARE(VCISIM_SetBackgroundTraffic(t, 0, 125000, 0x123, 0), 1u);
    const qint64 outerNs = outer.nsecsElapsed();
    // The marker follows the frame that was on the bus at the stop.
    std::vector<VCI_CAN_OBJ> got = takeThroughMarker(t, 0, 0, 0x7FF);
    QVERIFY(!got.empty());
    QCOMPARE(got.back().ID, 0x7FFu);
    got.pop_back();
    const uint32_t n = uint32_t(got.size());
    QVERIFY(n > 0);
    QTRY_COMPARE_WITH_TIMEOUT(stats(t, 0, 0).carried, quint64(n) + 1, kWaitMs); // counted once handed out
    const VCISIM_STATS s = stats(t, 0, 0);
    QCOMPARE(s.generated, quint64(n));
    QCOMPARE(s.dropped, quint64(0));
    // Bus time of what was carried: from the start to a frame that began
    // after innerNs, and the last one may end after the stop.
    double busNs = 0, spanNs = 0;
    for (uint32_t i = 0; i < n; ++i) {
        QCOMPARE(got[i].Data[0] | got[i].Data[1] << 8 | got[i].Data[2] << 16, int(i)); // no gap in the counter
        const double frameNs = double(FrameBits::durationNs(got[i], 125000));
        busNs += frameNs;
        if (i > 0)
            spanNs += frameNs;
    }
    QVERIFY2(busNs <= double(outerNs) + 2e6 && busNs >= double(innerNs),
             qPrintable(QStringLiteral("%1 frames, %2 ms of bus time in %3 ms").arg(n).arg(busNs / 1e6).arg(innerNs / 1e6)));
    const double stampedNs = double(got[n - 1].DeviceTime - got[0].DeviceTime) * 100000.0;
    QVERIFY2(qAbs(stampedNs - spanNs) <= 100000.0, qPrintable(QString::number(stampedNs - spanNs))); // no idle gap
    // Everything asked for until the stop was either carried or counted.
    QVERIFY2(double(n + s.notCarried) <= asked * double(outerNs) / 1e9 + 1,
             qPrintable(QStringLiteral("%1 carried, %2 not carried").arg(s.carried).arg(s.notCarried)));
}

void tst_SimBus::fullQueueReturnsFewer()
{
    const uint32_t t = VCI_KELMO_USB2;
    QVERIFY(openAndStart(t, 0, {0, 1}, config(kBtr0_125k, kBtr1_125k)));
    // At 125 kbit/s an 8-byte frame takes about 1 ms: a queue of 256 and
    // 100 ms of waiting take a few hundred of 8,000; a call that waited
    // for room for all of them would take over 7 s.
    const uint32_t asked = 8000;
    std::vector<VCI_CAN_OBJ> frames = numbered(asked, 0x100);
    QElapsedTimer timer;
    timer.start();
    const uint32_t n = VCI_Transmit(t, 0, 0, frames.data(), asked);
    const qint64 callNs = timer.nsecsElapsed();
    // Beyond the queue it took the room of frames that went on the bus
    // during the call; all but the last of them had ended by its return.
    QVERIFY2(n >= VCISIM_TX_QUEUE_DEPTH, qPrintable(QString::number(n)));
    const uint32_t left = n - VCISIM_TX_QUEUE_DEPTH;
    QVERIFY2(left == 0 || busNsOf(frames.data(), left - 1, 125000) <= double(callNs),
             qPrintable(QStringLiteral("%1 frames in %2 ms").arg(n).arg(callNs / 1e6)));
    // It waited, and gave up long before the bus made room for all.
    QVERIFY2(n < asked && callNs >= (VCISIM_TX_WAIT_MS - 5) * 1e6 && callNs < 1.5e9,
             qPrintable(QStringLiteral("%1 frames in %2 ms").arg(n).arg(callNs / 1e6)));
    QCOMPARE(stats(t, 0, 0).transmitted, quint64(n));
    const std::vector<VCI_CAN_OBJ> got = collect(t, 1, n);
    QCOMPARE(uint32_t(got.size()), n);
    for (uint32_t i = 0; i < n; ++i)
        QCOMPARE(seqOf(got[i]), i);
    QTest::qWait(20);
    QCOMPARE(VCI_GetReceiveNum(t, 0, 1), 0u); // nothing beyond what was taken

    // A node of higher priority that fills the bus: the queue never drains
    // and a call on the full queue takes nothing and returns, where one
    // without its bound would wait for good.
    QVERIFY(holdBus(t, 125000));
    QCOMPARE(VCI_Transmit(t, 0, 0, frames.data(), VCISIM_TX_QUEUE_DEPTH), VCISIM_TX_QUEUE_DEPTH);
    timer.restart();
    QCOMPARE(VCI_Transmit(t, 0, 0, frames.data(), 1), 0u);
    QVERIFY2(timer.elapsed() >= VCISIM_TX_WAIT_MS - 5 && timer.elapsed() < 5000,
             qPrintable(QString::number(timer.elapsed())));
}

void tst_SimBus::resetDropsQueuedFrames()
{
    const uint32_t t = VCI_KELMO_USB2;
    // Channel 1 hears ID 0x100 only, not the node that holds the bus.
    QVERIFY(openAndStart(t, 0, {0}, config(kBtr0_125k, kBtr1_125k)));
    QVERIFY(startWith(t, 0, 1, config(kBtr0_125k, kBtr1_125k, 0, 0x20000000u, 0x000FFFFFu)));
    std::vector<VCI_CAN_OBJ> frames = numbered(103, 0x100);
    QVERIFY(holdBus(t, 125000));
    QCOMPARE(VCI_Transmit(t, 0, 0, frames.data(), 100), 100u); // all still waiting
    QCOMPARE(VCI_ResetCAN(t, 0, 0), 1u);
    QCOMPARE(VCI_StartCAN(t, 0, 0), 1u);
    // The restarted channel sends again, and only what it queued since.
    QCOMPARE(VCI_Transmit(t, 0, 0, frames.data() + 100, 3), 3u);
    QVERIFY(releaseBus(t, 125000));
    const std::vector<VCI_CAN_OBJ> got = collect(t, 1, 3);
    QCOMPARE(got.size(), size_t(3));
    for (uint32_t i = 0; i < 3; ++i)
        QCOMPARE(seqOf(got[i]), 100 + i);
}

// Injected frames wait for the bus with the channels' frames and take
// part in arbitration.
void tst_SimBus::injectedFramesShareTheBus()
{
    const uint32_t t = VCI_KELMO_USB2;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    std::vector<VCI_CAN_OBJ> sent = numbered(100, 0x200);
    std::vector<VCI_CAN_OBJ> injected = numbered(100, 0x100);
    QVERIFY(holdBus(t, 500000));
    QCOMPARE(VCI_Transmit(t, 0, 0, sent.data(), 100), 100u);
    QCOMPARE(VCISIM_InjectFrames(t, 0, 1, injected.data(), 100), 100u);
    QVERIFY(releaseBus(t, 500000));
    QTRY_COMPARE_WITH_TIMEOUT(heardBesidesBackground(t, 1), quint64(200), kWaitMs);
    const uint32_t total = uint32_t(stats(t, 0, 1).received);
    std::vector<VCI_CAN_OBJ> got = collect(t, 1, total);
    QCOMPARE(uint32_t(got.size()), total);
    got.erase(got.begin(), got.end() - 200); // the node's frames
    const double stampedNs = double(got[199].DeviceTime - got[0].DeviceTime) * 100000.0;
    QVERIFY2(qAbs(stampedNs - busNsOf(got.data() + 1, 199, 500000)) <= 100000.0,
             qPrintable(QString::number(stampedNs)));
    // The injected IDs win every round: all 100 in their order, then
    // channel 0's.
    for (uint32_t i = 0; i < 200; ++i) {
        QCOMPARE(got[i].ID, i < 100 ? 0x100u : 0x200u);
        QCOMPARE(seqOf(got[i]), i % 100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(stats(t, 0, 0).carried - stats(t, 0, 1).generated, quint64(200), kWaitMs);
}

void tst_SimBus::overloadSwitch_data()
{
    QTest::addColumn<bool>("call");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("overload");
    QTest::newRow("VCISIM_SetOverload") << true << QByteArray() << true;
    QTest::newRow("VCISIM_OVERLOAD=1") << false << QByteArray("1") << true;
    QTest::newRow("VCISIM_OVERLOAD=0") << false << QByteArray("0") << false;
    QTest::newRow("neither") << false << QByteArray() << false;
}

void tst_SimBus::overloadSwitch()
{
    QFETCH(bool, call);
    QFETCH(QByteArray, environment);
    QFETCH(bool, overload);
    const uint32_t t = VCI_KELMO_USB2;
    if (call)
        QCOMPARE(VCISIM_SetOverload(t, 0, 1), 1u);
    if (!environment.isEmpty())
        qputenv("VCISIM_OVERLOAD", environment);
    const bool opened = openAndStart(t, 0, {0, 1}, config(kBtr0_125k, kBtr1_125k));
    qunsetenv("VCISIM_OVERLOAD");
    QVERIFY(opened);
    // 5,000 frames are 5 s of bus time at 125 kbit/s.
    std::vector<VCI_CAN_OBJ> frames = numbered(5000, 0x100);
    QElapsedTimer timer;
    timer.start();
    const uint32_t n = VCI_Transmit(t, 0, 0, frames.data(), 5000);
    if (overload) {
        QCOMPARE(n, 5000u);
        QCOMPARE(VCI_GetReceiveNum(t, 0, 1), 5000u); // inside the call
        QCOMPARE(VCISIM_InjectFrames(t, 0, 1, frames.data(), 10), 10u);
        QCOMPARE(VCI_GetReceiveNum(t, 0, 1), 5010u);
        // A node asked for far more than the bus carries is heard at its
        // rate: 5,000 of its frames (0.25 s at 20,000 frames/s) stamped
        // within less than half the bus time they would need (over 4.4 s).
        QCOMPARE(VCISIM_SetBackgroundTraffic(t, 0, 125000, 0x7FF, 20000), 1u);
        QTRY_VERIFY_WITH_TIMEOUT(stats(t, 0, 1).generated >= 5000, kWaitMs);
        std::vector<VCI_CAN_OBJ> heard = collect(t, 1, 5010 + 5000);
        QCOMPARE(heard.size(), size_t(5010 + 5000));
        heard.erase(heard.begin(), heard.begin() + 5010);
        QCOMPARE(heard.front().ID, 0x7FFu);
        const double stampedNs = double(heard.back().DeviceTime - heard.front().DeviceTime) * 100000.0;
        const double busNs = busNsOf(heard.data() + 1, 4999, 125000);
        QVERIFY2(stampedNs < busNs / 2,
                 qPrintable(QStringLiteral("%1 ms stamped, %2 ms of bus time").arg(stampedNs / 1e6).arg(busNs / 1e6)));
    } else {
        // The queue and its 100 ms wait take a few hundred, never all.
        QVERIFY(n < 5000);
        // Each frame ended at its bus time, none inside the call.
        const uint32_t heard = VCI_GetReceiveNum(t, 0, 1);
        QVERIFY2(busNsOf(frames.data(), heard, 125000) <= double(timer.nsecsElapsed()),
                 qPrintable(QStringLiteral("%1 of %2").arg(heard).arg(n)));
    }
    QCOMPARE(stats(t, 0, 0).transmitted, quint64(n));
    // The setting stays over a close and goes with VCISIM_ResetAll.
    QCOMPARE(VCI_CloseDevice(t, 0), 1u);
    QVERIFY(openAndStart(t, 0, {0, 1}, config(kBtr0_125k, kBtr1_125k)));
    QCOMPARE(VCI_Transmit(t, 0, 0, frames.data(), 5000) == 5000u, overload && call);
    VCISIM_ResetAll();
    QVERIFY(openAndStart(t, 0, {0, 1}, config(kBtr0_125k, kBtr1_125k)));
    QVERIFY(VCI_Transmit(t, 0, 0, frames.data(), 5000) < 5000u);
    QCOMPARE(VCISIM_SetOverload(t, 8, 1), 0u);
}

QTEST_GUILESS_MAIN(tst_SimBus)
#include "tst_simbus.moc"
