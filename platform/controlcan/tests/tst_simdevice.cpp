// Device and channel life cycle, board information, stores and the test
// settings of the simulated ControlCAN library.
#include "simtest.h"
#include "testwait.h"

#include <QtTest>

#include <cstring>

using namespace simtest;

// Tests the simulated ControlCAN library through its VCI_ calls and its VCISIM_ test controls, one
// behaviour per slot. init and cleanup both call VCISIM_ResetAll, so each test starts with no open
// devices, stored settings or queued data, and a failing test cannot leave state behind for the
// next one. Most tests open a device, often with openAndStart, and then check return codes: 1 for
// success, 0 for refusal, or a frame count for Transmit and Receive. Checks on frames that cross
// the simulated bus use QTRY_COMPARE_WITH_TIMEOUT because those frames arrive some time after the
// call that sends them.
class tst_SimDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { VCISIM_ResetAll(); }
    void cleanup() { VCISIM_ResetAll(); }
    void openCloseCounted();
    void closeNotOpenHarmless();
    void lastCloseStopsChannels();
    void reopenStartsAfresh();
    void deviceIndexRange();
    void closedDeviceRefusesEverything();
    void boardInfo_data();
    void boardInfo();
    void channelRange();
    void startNeedsInit();
    void initValidatesModes();
    void overflowKeepsOldestOneEvent();
    void overflowEpisodes();
    void clearBuffer();
    void readErrInfoOnceEach();
    void errorStoreBounded();
    void statusDefaultAndSet();
    void references();
    void transmitLimit();
    void transmitRefusals();
    void resetAllForgets();
};

// Opens are counted per device. A second VCI_OpenDevice adds a handle, and only the close that
// drops the last handle shuts the device. The close after that returns 0 because nothing is left
// open.
void tst_SimDevice::openCloseCounted()
{
    const uint32_t t = VCI_KELMO_USB2;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u); // second handle (the bit-rate probe)
    QCOMPARE(VCI_CloseDevice(t, 0), 1u);
    VCI_CAN_OBJ f = frame(0x1);
    // Channel 0 still reaches channel 1 here, so closing one of two handles left both channels
    // started.
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 1u); // still open, still started
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(t, 0, 1), 1u, kWaitMs);
    QCOMPARE(VCI_CloseDevice(t, 0), 1u);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 0u);
    QCOMPARE(VCI_CloseDevice(t, 0), 0u);
}

// Closing an index that is not open, or one outside the range, returns 0 and does not stop that
// index from opening and closing normally afterwards.
void tst_SimDevice::closeNotOpenHarmless()
{
    QCOMPARE(VCI_CloseDevice(VCI_KELMO_USB1, 3), 0u);   // never seen
    QCOMPARE(VCI_CloseDevice(VCI_KELMO_USB1, 200), 0u); // bad index
    QCOMPARE(VCI_OpenDevice(VCI_KELMO_USB1, 3, 0), 1u);
    QCOMPARE(VCI_CloseDevice(VCI_KELMO_USB1, 3), 1u);
    QCOMPARE(VCI_CloseDevice(VCI_KELMO_USB1, 3), 0u);
    QCOMPARE(VCI_OpenDevice(VCI_KELMO_USB1, 3, 0), 1u); // and opens again
}

// When the last handle goes, the channels lose both their started and their initialised state, so
// a reopened device needs InitCAN before StartCAN.
void tst_SimDevice::lastCloseStopsChannels()
{
    const uint32_t t = VCI_DRAVEX_PCIE2;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    QCOMPARE(VCI_CloseDevice(t, 0), 1u);
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    VCI_CAN_OBJ f = frame(0x1);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 0u); // not started after reopening
    QCOMPARE(VCI_StartCAN(t, 0, 0), 0u);        // and not initialised
}

void tst_SimDevice::reopenStartsAfresh()
{
    const uint32_t t = VCI_KELMO_USB2;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    VCI_CAN_OBJ f = frame(0x1);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(t, 0, 1), 1u, kWaitMs);
    VCI_ERR_INFO e{};
    e.ErrorCode = VCI_ERR_BUS;
    // The injected error stays in channel 1's store so that the read after reopening can show that
    // the store was emptied.
    QCOMPARE(VCISIM_InjectError(t, 0, 1, &e), 1u);
    QCOMPARE(VCI_CloseDevice(t, 0), 1u);
    VCISIM_STATS s{};
    QCOMPARE(VCISIM_GetStats(t, 0, 1, &s), 1u);
    // Statistics can still be read while the device is closed; reopening is what clears them,
    // along with the receive queue and the error store.
    QCOMPARE(s.received, quint64(1)); // kept while closed
    QVERIFY(openAndStart(t, 0, {0, 1}));
    QCOMPARE(VCI_GetReceiveNum(t, 0, 1), 0u);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 1, &e), 0u);
    QCOMPARE(VCISIM_GetStats(t, 0, 1, &s), 1u);
    QCOMPARE(s.received, quint64(0));
}

// For this type, indices 0 to 7 open and 8 is refused, and the all-ones index is refused too.
void tst_SimDevice::deviceIndexRange()
{
    for (uint32_t i = 0; i < 8; ++i)
        QCOMPARE(VCI_OpenDevice(VCI_VARNET_TCP, i, 0), 1u);
    QCOMPARE(VCI_OpenDevice(VCI_VARNET_TCP, 8, 0), 0u);
    QCOMPARE(VCI_OpenDevice(VCI_VARNET_TCP, 0xFFFFFFFFu, 0), 0u);
}

// After the last close, every call here returns 0, including the two VCISIM injectors, even though
// the channel had been initialised and started before.
void tst_SimDevice::closedDeviceRefusesEverything()
{
    const uint32_t t = VCI_KELMO_USB1;
    QVERIFY(openAndStart(t, 0, {0}));
    QCOMPARE(VCI_CloseDevice(t, 0), 1u);
    VCI_INIT_CONFIG cfg = config();
    VCI_CAN_OBJ f = frame(1);
    VCI_BOARD_INFO info{};
    VCI_CAN_STATUS st{};
    uint32_t ref = 5;
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 0u);
    QCOMPARE(VCI_StartCAN(t, 0, 0), 0u);
    QCOMPARE(VCI_ResetCAN(t, 0, 0), 0u);
    QCOMPARE(VCI_ClearBuffer(t, 0, 0), 0u);
    QCOMPARE(VCI_ReadBoardInfo(t, 0, &info), 0u);
    QCOMPARE(VCI_ReadCANStatus(t, 0, 0, &st), 0u);
    QCOMPARE(VCI_SetReference(t, 0, 0, 1, &ref), 0u);
    QCOMPARE(VCI_GetReference(t, 0, 0, 1, &ref), 0u);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 0u);
    QCOMPARE(VCI_Receive(t, 0, 0, &f, 1, 0), 0u);
    QCOMPARE(VCI_GetReceiveNum(t, 0, 0), 0u);
    QCOMPARE(VCISIM_InjectFrames(t, 0, 0, &f, 1), 0u);
    VCI_ERR_INFO e{};
    e.ErrorCode = VCI_ERR_BUS;
    QCOMPARE(VCISIM_InjectError(t, 0, 0, &e), 0u);
}

// Adds one row per type code, 99 included. The expected channel count comes from vciChannelCount,
// so the library and the test helper must agree on the count for every code listed.
void tst_SimDevice::boardInfo_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<uint>("channels");
    const uint types[] = {2, 3, 4, 5, 12, 14, 17, 24, 25, 99};
    for (uint t : types)
        QTest::newRow(qPrintable(QString::number(t))) << t << vciChannelCount(t);
}

void tst_SimDevice::boardInfo()
{
    QFETCH(uint, type);
    QFETCH(uint, channels);
    QCOMPARE(VCI_OpenDevice(type, 2, 0), 1u);
    VCI_BOARD_INFO info;
    // Filling the struct with 0xAB first shows that ReadBoardInfo really writes the checked
    // fields. The memchr checks prove that both strings end with a NUL inside their arrays, so the
    // strlen calls cannot read past them.
    std::memset(&info, 0xAB, sizeof info);
    QCOMPARE(VCI_ReadBoardInfo(type, 2, &info), 1u);
    QCOMPARE(uint(info.ChannelCount), channels);
    // These version values are expected to be the same for every type in the table.
    QCOMPARE(info.HardwareVersion, uint16_t(0x0100));
    QCOMPARE(info.FirmwareVersion, uint16_t(0x0102));
    QCOMPARE(info.DriverVersion, uint16_t(0x0203));
    QCOMPARE(info.InterfaceVersion, uint16_t(0x0202));
    QVERIFY(std::memchr(info.SerialNumber, 0, sizeof info.SerialNumber));
    QVERIFY(std::memchr(info.HardwareType, 0, sizeof info.HardwareType));
    QVERIFY(std::strlen(info.SerialNumber) > 0);
    QVERIFY(std::strlen(info.HardwareType) > 0);
    QCOMPARE(VCI_ReadBoardInfo(type, 2, nullptr), 0u);
    // Each channel index below the count works, the next one does not.
    VCI_INIT_CONFIG cfg = config();
    for (uint ch = 0; ch < channels; ++ch)
        QCOMPARE(VCI_InitCAN(type, 2, ch, &cfg), 1u);
    QCOMPARE(VCI_InitCAN(type, 2, channels, &cfg), 0u);
}

// Channel 2 is out of range on this two-channel device, and every call refuses it. ReadErrInfo
// still zeroes its output when it refuses, as the 0xFF code turning into 0 shows. On a valid
// channel, null buffers, a zero frame count and a null config are refused as well.
void tst_SimDevice::channelRange()
{
    const uint32_t t = VCI_KELMO_USB2;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    VCI_CAN_OBJ f = frame(1);
    VCI_ERR_INFO e{};
    e.ErrorCode = 0xFF;
    QCOMPARE(VCI_StartCAN(t, 0, 2), 0u);
    QCOMPARE(VCI_Transmit(t, 0, 2, &f, 1), 0u);
    QCOMPARE(VCI_Receive(t, 0, 2, &f, 1, 0), 0u);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 2, &e), 0u);
    QCOMPARE(e.ErrorCode, 0u);
    QCOMPARE(VCI_Transmit(t, 0, 0, nullptr, 1), 0u);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 0), 0u);
    QCOMPARE(VCI_Receive(t, 0, 0, nullptr, 1, 0), 0u);
    QCOMPARE(VCI_InitCAN(t, 0, 0, nullptr), 0u);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 0, nullptr), 0u);
    VCISIM_STATS s{};
    QCOMPARE(VCISIM_GetStats(t, 0, 2, &s), 0u);
}

// StartCAN needs an earlier InitCAN, while ResetCAN succeeds even on a channel that was never
// initialised. InitCAN works again on a started channel and on a reset one.
void tst_SimDevice::startNeedsInit()
{
    const uint32_t t = VCI_KELMO_USB1;
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    QCOMPARE(VCI_StartCAN(t, 0, 0), 0u);
    QCOMPARE(VCI_ResetCAN(t, 0, 0), 1u);
    VCI_INIT_CONFIG cfg = config();
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 1u);
    QCOMPARE(VCI_StartCAN(t, 0, 0), 1u);
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 1u); // a started channel re-initialises
    QCOMPARE(VCI_ResetCAN(t, 0, 0), 1u);
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 1u); // and so does a reset one
    // After the reset and a fresh InitCAN, the channel can start again.
    QCOMPARE(VCI_StartCAN(t, 0, 0), 1u);
}

// The two configs built with out-of-range values in config's later arguments are refused. A config
// with 0xFF in both timing bytes is accepted, so those bytes are not what InitCAN rejects.
void tst_SimDevice::initValidatesModes()
{
    const uint32_t t = VCI_KELMO_USB1;
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    VCI_INIT_CONFIG cfg = config(kBtr0_500k, kBtr1_500k, 3);
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 0u);
    cfg = config(kBtr0_500k, kBtr1_500k, 0, 0, 0xFFFFFFFFu, 2);
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 0u);
    cfg = config(0xFF, 0xFF, 2, 0, 0, 0);
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 1u);
}

// Sends VCISIM_RX_CAPACITY + 1000 frames from channel 0 to channel 1. The receive queue keeps the
// first VCISIM_RX_CAPACITY frames and drops the rest. The drops are counted in dropped and raise a
// single overrun error for the whole run.
void tst_SimDevice::overflowKeepsOldestOneEvent()
{
    const uint32_t t = VCI_KELMO_USB2;
    // 1 Mbit/s: the 66,536 frames take about 5 s of bus time.
    QVERIFY(openAndStart(t, 0, {0, 1}, config(kBtr0_1M, kBtr1_1M)));
    const uint32_t total = VCISIM_RX_CAPACITY + 1000;
    std::vector<VCI_CAN_OBJ> frames(total);
    for (uint32_t i = 0; i < total; ++i)
        frames[i] = frame(i & 0x7FF, {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16)});
    QVERIFY(sendAll(t, 0, 0, frames.data(), total));
    // The sum reaches total only once every frame has been either queued or dropped, so the counts
    // checked below are final. The 30 s timeout covers the bus time.
    QTRY_COMPARE_WITH_TIMEOUT(stats(t, 0, 1).received + stats(t, 0, 1).dropped, quint64(total), 30000);
    QCOMPARE(VCI_GetReceiveNum(t, 0, 1), VCISIM_RX_CAPACITY);
    VCISIM_STATS s{};
    QCOMPARE(VCISIM_GetStats(t, 0, 1, &s), 1u);
    QCOMPARE(s.received, quint64(VCISIM_RX_CAPACITY));
    QCOMPARE(s.dropped, quint64(1000));

    VCI_ERR_INFO e{};
    QCOMPARE(VCI_ReadErrInfo(t, 0, 1, &e), 1u);
    QCOMPARE(e.ErrorCode, uint32_t(VCI_ERR_RX_OVERRUN));
    QCOMPARE(VCI_ReadErrInfo(t, 0, 1, &e), 0u);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 0, &e), 0u); // the sender has no overrun

    std::vector<VCI_CAN_OBJ> got(VCISIM_RX_CAPACITY + 10);
    // Asking for more frames than are queued returns only the number that were queued.
    QCOMPARE(VCI_Receive(t, 0, 1, got.data(), uint32_t(got.size()), 0), VCISIM_RX_CAPACITY);
    for (uint32_t i : {0u, 1u, 4095u, VCISIM_RX_CAPACITY - 1}) {
        // Rebuilds the index from the data bytes. For example, bytes 0xFF, 0x0F, 0x00 give 4095.
        const uint32_t n = got[i].Data[0] | got[i].Data[1] << 8 | got[i].Data[2] << 16;
        QCOMPARE(n, i); // the oldest frames were kept, in order
    }
}

// Injects frames straight into channel 0's receive side, 5 more than the queue holds. This shows
// that an overrun episode lasts until frames are taken out, and that each episode stores exactly
// one overrun error.
void tst_SimDevice::overflowEpisodes()
{
    const uint32_t t = VCI_KELMO_USB1;
    // 1 Mbit/s: the 65,541 frames take about 3.3 s of bus time.
    QVERIFY(openAndStart(t, 0, {0}, config(kBtr0_1M, kBtr1_1M)));
    std::vector<VCI_CAN_OBJ> frames(VCISIM_RX_CAPACITY + 5, frame(0x1));
    QCOMPARE(VCISIM_InjectFrames(t, 0, 0, frames.data(), uint32_t(frames.size())), uint32_t(frames.size()));
    QTRY_COMPARE_WITH_TIMEOUT(stats(t, 0, 0).dropped, quint64(5), 30000);
    // The queue is still full and nothing has been taken out, so these 5 frames fall into the same
    // episode. dropped rises to 10 but no second error is stored.
    QCOMPARE(VCISIM_InjectFrames(t, 0, 0, frames.data(), 5), 5u);
    QTRY_COMPARE_WITH_TIMEOUT(stats(t, 0, 0).dropped, quint64(10), kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(t, 0, 0), VCISIM_RX_CAPACITY);
    VCI_CAN_OBJ one;
    QCOMPARE(VCI_Receive(t, 0, 0, &one, 1, 0), 1u); // taking frames ends the episode
    // The Receive above freed one slot. Of these 3 frames, one is queued and two are dropped, so
    // dropped becomes 12. This new episode stores a second overrun error.
    QCOMPARE(VCISIM_InjectFrames(t, 0, 0, frames.data(), 3), 3u);
    QTRY_COMPARE_WITH_TIMEOUT(stats(t, 0, 0).dropped, quint64(12), kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(t, 0, 0), VCISIM_RX_CAPACITY);
    VCI_ERR_INFO e{};
    // Two episodes left exactly two overrun errors, which are read back one at a time.
    QCOMPARE(VCI_ReadErrInfo(t, 0, 0, &e), 1u);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 0, &e), 1u);
    QCOMPARE(e.ErrorCode, uint32_t(VCI_ERR_RX_OVERRUN));
    QCOMPARE(VCI_ReadErrInfo(t, 0, 0, &e), 0u);
}

// ClearBuffer empties the queue straight away. Receive with a zero wait then returning 0 shows
// that nothing remains.
void tst_SimDevice::clearBuffer()
{
    const uint32_t t = VCI_KELMO_USB1;
    QVERIFY(openAndStart(t, 0, {0}));
    VCI_CAN_OBJ f[] = {frame(1), frame(2), frame(3)};
    QCOMPARE(VCISIM_InjectFrames(t, 0, 0, f, 3), 3u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(t, 0, 0), 3u, kWaitMs);
    QCOMPARE(VCI_ClearBuffer(t, 0, 0), 1u);
    QCOMPARE(VCI_GetReceiveNum(t, 0, 0), 0u);
    QCOMPARE(VCI_Receive(t, 0, 0, f, 3, 0), 0u);
}

// Each channel's error store hands records back in the order they were injected, each one once and
// byte for byte. Channel 2 is refused as out of range. An empty store returns 0 and zero-fills the
// output, which the 0x5A fill proves. Injection works on a device that is open but not started.
void tst_SimDevice::readErrInfoOnceEach()
{
    const uint32_t t = VCI_KELMO_USB2;
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    VCI_ERR_INFO a{};
    a.ErrorCode = VCI_ERR_PASSIVE;
    a.PassiveErrorData[0] = 0x11;
    a.PassiveErrorData[1] = 128;
    a.PassiveErrorData[2] = 3;
    VCI_ERR_INFO b{};
    b.ErrorCode = VCI_ERR_ARBITRATION_LOST;
    b.ArbitrationLostData = 0x07;
    QCOMPARE(VCISIM_InjectError(t, 0, 1, &a), 1u);
    QCOMPARE(VCISIM_InjectError(t, 0, 1, &b), 1u);
    QCOMPARE(VCISIM_InjectError(t, 0, 2, &b), 0u);

    VCI_ERR_INFO got;
    QCOMPARE(VCI_ReadErrInfo(t, 0, 1, &got), 1u);
    QCOMPARE(std::memcmp(&got, &a, sizeof got), 0);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 1, &got), 1u);
    QCOMPARE(std::memcmp(&got, &b, sizeof got), 0);
    std::memset(&got, 0x5A, sizeof got);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 1, &got), 0u);
    const VCI_ERR_INFO zero{};
    QCOMPARE(std::memcmp(&got, &zero, sizeof got), 0);
    QCOMPARE(VCI_ReadErrInfo(t, 0, 0, &got), 0u); // channel 0 had none
}

// The store holds VCISIM_ERR_CAPACITY records. Injecting one more returns 0 and keeps the older
// records, so the reads return codes from 0x1000 upward with no gaps, and the count equals the
// capacity.
void tst_SimDevice::errorStoreBounded()
{
    const uint32_t t = VCI_KELMO_USB1;
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    VCI_ERR_INFO e{};
    for (uint32_t i = 0; i < VCISIM_ERR_CAPACITY; ++i) {
        e.ErrorCode = 0x1000 + i;
        QCOMPARE(VCISIM_InjectError(t, 0, 0, &e), 1u);
    }
    QCOMPARE(VCISIM_InjectError(t, 0, 0, &e), 0u); // full: dropped
    uint32_t n = 0;
    while (VCI_ReadErrInfo(t, 0, 0, &e) == 1) {
        QCOMPARE(e.ErrorCode, 0x1000 + n);
        ++n;
    }
    QCOMPARE(n, VCISIM_ERR_CAPACITY);
}

// Status reads as all zeros until VCISIM_SetStatus stores a value, which then comes back
// unchanged. The 0x33 fill shows that the read writes the whole struct. Status is kept per
// channel, so channel 0 stays zero.
void tst_SimDevice::statusDefaultAndSet()
{
    const uint32_t t = VCI_KELMO_USB2;
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    VCI_CAN_STATUS st;
    std::memset(&st, 0x33, sizeof st);
    QCOMPARE(VCI_ReadCANStatus(t, 0, 1, &st), 1u);
    const VCI_CAN_STATUS zero{};
    QCOMPARE(std::memcmp(&st, &zero, sizeof st), 0);

    VCI_CAN_STATUS set{};
    set.StatusReg = 0x80; // bus off
    set.RxErrorCounter = 130;
    set.TxErrorCounter = 255;
    QCOMPARE(VCISIM_SetStatus(t, 0, 1, &set), 1u);
    QCOMPARE(VCI_ReadCANStatus(t, 0, 1, &st), 1u);
    QCOMPARE(std::memcmp(&st, &set, sizeof st), 0);
    QCOMPARE(VCI_ReadCANStatus(t, 0, 0, &st), 1u);
    QCOMPARE(std::memcmp(&st, &zero, sizeof st), 0);
    QCOMPARE(VCISIM_SetStatus(t, 0, 2, &set), 0u);
    QCOMPARE(VCI_ReadCANStatus(t, 0, 2, &st), 0u);
    QCOMPARE(VCI_ReadCANStatus(t, 0, 1, nullptr), 0u);
}

// References are kept per channel and per number, so number 7 holds different values on channels 0
// and 1. A number that was never set reads back as 0, overwriting the caller's 5.
void tst_SimDevice::references()
{
    const uint32_t t = VCI_KELMO_USB2;
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    uint32_t v = 0x12345678;
    QCOMPARE(VCI_SetReference(t, 0, 0, 7, &v), 1u);
    v = 99;
    QCOMPARE(VCI_SetReference(t, 0, 1, 7, &v), 1u);
    uint32_t out = 0;
    QCOMPARE(VCI_GetReference(t, 0, 0, 7, &out), 1u);
    QCOMPARE(out, 0x12345678u);
    QCOMPARE(VCI_GetReference(t, 0, 1, 7, &out), 1u);
    QCOMPARE(out, 99u);
    out = 5;
    QCOMPARE(VCI_GetReference(t, 0, 0, 8, &out), 1u); // never set: 0
    QCOMPARE(out, 0u);
    QCOMPARE(VCI_GetReference(t, 0, 2, 7, &out), 0u);
    QCOMPARE(VCI_SetReference(t, 0, 0, 7, nullptr), 0u);
    QCOMPARE(VCI_GetReference(t, 0, 0, 7, nullptr), 0u);
}

// The transmit limit caps how many frames of a single call are accepted: 3 of 5 with a limit of 3,
// then 2 of 2, then none with 0, and all 5 with -1. The 2 of 2 shows the cap is not cumulative
// across calls. Only accepted frames count, so transmitted is 3 + 2 + 0 + 5 = 10.
void tst_SimDevice::transmitLimit()
{
    const uint32_t t = VCI_KELMO_USB2;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    VCI_CAN_OBJ f[] = {frame(1), frame(2), frame(3), frame(4), frame(5)};
    QCOMPARE(VCISIM_SetTransmitLimit(t, 0, 0, 3), 1u);
    QCOMPARE(VCI_Transmit(t, 0, 0, f, 5), 3u);
    QTRY_COMPARE_WITH_TIMEOUT(stats(t, 0, 0).carried, quint64(3), kWaitMs);
    QCOMPARE(VCI_GetReceiveNum(t, 0, 1), 3u); // only the accepted ones went out
    QCOMPARE(VCI_Transmit(t, 0, 0, f, 2), 2u);
    QCOMPARE(VCISIM_SetTransmitLimit(t, 0, 0, 0), 1u);
    QCOMPARE(VCI_Transmit(t, 0, 0, f, 5), 0u);
    // Channel 1 reaches 5 from the first 3 frames plus the later 2. The batch refused under the 0
    // limit adds nothing.
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(t, 0, 1), 5u, kWaitMs);
    QCOMPARE(VCI_Transmit(t, 0, 1, f, 5), 5u); // other channel unaffected
    QCOMPARE(VCISIM_SetTransmitLimit(t, 0, 0, -1), 1u);
    QCOMPARE(VCI_Transmit(t, 0, 0, f, 5), 5u);
    VCISIM_STATS s{};
    QCOMPARE(VCISIM_GetStats(t, 0, 0, &s), 1u);
    QCOMPARE(s.transmitted, quint64(10));
    QCOMPARE(VCISIM_SetTransmitLimit(t, 0, 2, 1), 0u);
    // A limit set before the device opens applies once it is open.
    QCOMPARE(VCISIM_SetTransmitLimit(t, 5, 0, 0), 1u);
    QVERIFY(openAndStart(t, 5, {0, 1}));
    QCOMPARE(VCI_Transmit(t, 5, 0, f, 5), 0u);
}

// Transmit needs an opened device and a channel that is both initialised and started. A started
// channel sends even when no other channel is receiving.
void tst_SimDevice::transmitRefusals()
{
    const uint32_t t = VCI_KELMO_USB2;
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    VCI_CAN_OBJ f = frame(1);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 0u); // not initialised
    VCI_INIT_CONFIG cfg = config();
    QCOMPARE(VCI_InitCAN(t, 0, 0, &cfg), 1u);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 0u); // initialised, not started
    QCOMPARE(VCI_StartCAN(t, 0, 0), 1u);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 1u); // nobody listens: still sent
    QCOMPARE(VCI_Transmit(VCI_KELMO_USB1, 0, 0, &f, 1), 0u); // never opened
}

// VCISIM_ResetAll drops every handle, both the one from openAndStart and the extra open, and
// forgets the stored status and transmit limit. So after it, a fresh open can transmit and the
// status reads as 0.
void tst_SimDevice::resetAllForgets()
{
    const uint32_t t = VCI_KELMO_USB2;
    QVERIFY(openAndStart(t, 0, {0, 1}));
    QCOMPARE(VCI_OpenDevice(t, 0, 0), 1u);
    VCI_CAN_STATUS set{};
    set.TxErrorCounter = 9;
    QCOMPARE(VCISIM_SetStatus(t, 0, 0, &set), 1u);
    QCOMPARE(VCISIM_SetTransmitLimit(t, 0, 0, 0), 1u);
    VCISIM_ResetAll();
    QCOMPARE(VCI_CloseDevice(t, 0), 0u); // every handle went
    QVERIFY(openAndStart(t, 0, {0, 1}));
    VCI_CAN_OBJ f = frame(1);
    QCOMPARE(VCI_Transmit(t, 0, 0, &f, 1), 1u);
    VCI_CAN_STATUS st{};
    QCOMPARE(VCI_ReadCANStatus(t, 0, 0, &st), 1u);
    QCOMPARE(st.TxErrorCounter, uint8_t(0));
}

QTEST_GUILESS_MAIN(tst_SimDevice)
#include "tst_simdevice.moc"
