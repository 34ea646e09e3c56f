// One board driver through its 14 VCI_ functions on simulated boards.
// Built twice: tst_dravex links Dravex (TEST_DRAVEX), tst_dravin Dravin.
#include "plxsim.h"
#include "plxtest.h"
#include "testwait.h"
#include "vciexports.h"

#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {

#ifdef TEST_DRAVEX
constexpr uint32_t kTwo = VCI_DRAVEX_PCIE2, kOne = VCI_DRAVEX_PCIE1, kOtherLibrary = VCI_DRAVIN_PCI2;
const char *const kTwoBoard = "0x2210";
const char *const kOneBoard = "0x2110";
const char *const kHardwareType = "DRAVEX";
constexpr bool kPci = false;
#else
constexpr uint32_t kTwo = VCI_DRAVIN_PCI2, kOne = VCI_DRAVIN_PCI1, kOtherLibrary = VCI_DRAVEX_PCIE2;
const char *const kTwoBoard = "0x5201";
const char *const kOneBoard = "0x1101";
const char *const kHardwareType = "DRAVIN";
constexpr bool kPci = true;
#endif

constexpr uint32_t kRate = 500000;
enum : uint8_t { MOD = 0, SR = 2, IER = 4, BTR0 = 6, BTR1 = 7, OCR = 8, EWLR = 13, ACR = 16, AMR = 20, CDR = 31 };

VCI_INIT_CONFIG config(uint8_t workMode = 0, uint32_t acc = 0, uint32_t mask = 0xFFFFFFFFu, uint8_t filterMode = 1)
{
    VCI_INIT_CONFIG c{};
    c.AccCode = acc;
    c.MaskCode = mask;
    c.FilterMode = filterMode;
    c.BTR0 = 0x00; // 500 kbit/s
    c.BTR1 = 0x1C;
    c.WorkMode = workMode;
    return c;
}

VCI_CAN_OBJ frame(uint32_t id, std::initializer_list<uint8_t> data = {}, bool ext = false, bool rtr = false,
                  uint8_t sendType = 0)
{
    VCI_CAN_OBJ f{};
    f.ID = id;
    f.ExternFlag = ext;
    f.RemoteFlag = rtr;
    f.SendType = sendType;
    f.DataLen = uint8_t(data.size());
    std::copy(data.begin(), data.end(), f.Data);
    return f;
}

uint8_t peek(uint32_t controller, uint8_t reg)
{
    uint8_t value = 0;
    return PLXSIM_PeekRegister(0, controller, reg, &value) ? value : 0xEE;
}

bool startChannel(uint32_t type, uint32_t channel, VCI_INIT_CONFIG cfg = config())
{
    return VCI_InitCAN(type, 0, channel, &cfg) == 1 && VCI_StartCAN(type, 0, channel) == 1;
}

// Opens the two-channel board and starts both channels.
bool openTwo()
{
    return VCI_OpenDevice(kTwo, 0, 0) == 1 && startChannel(kTwo, 0) && startChannel(kTwo, 1);
}

// The next error record of the channel, waiting up to kWaitMs for one.
VCI_ERR_INFO nextError(uint32_t channel)
{
    VCI_ERR_INFO e{};
    QElapsedTimer timer;
    timer.start();
    while (VCI_ReadErrInfo(kTwo, 0, channel, &e) != 1 && timer.elapsed() < kWaitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return e;
}

// Holds the board's interrupt and the time-outs of its notification waits
// until the receive thread waits: from then on it runs no round until
// releaseReceiveThread(). False when it did not wait within kWaitMs.
bool holdReceiveThread()
{
    return PLXSIM_HoldInterrupt(0, 1) && PLXSIM_HoldTimeouts(0, 1)
        && QTest::qWaitFor([] { return PLXSIM_NotificationWaiters(0) == 1; }, kWaitMs);
}

bool releaseReceiveThread()
{
    return PLXSIM_HoldInterrupt(0, 0) + PLXSIM_HoldTimeouts(0, 0) == 2;
}

} // namespace

Q_DECLARE_METATYPE(VCI_CAN_OBJ)

class TestBoardDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { PLXSIM_SetBoards(kTwoBoard); }
    void cleanup()
    {
        VCI_CloseDevice(0, 0);
        PLXSIM_SetBoards(nullptr);
    }

    void open_data();
    void open();
    void openTwiceAndCloseTwice();
    void boardInfo();
    void initRegisterSequence_data();
    void initRegisterSequence();
    void initTakesTheModeBitsOfTheConfiguration();
    void deadController();
    void loopback_data();
    void loopback();
    void receiveFromPartner_data();
    void receiveFromPartner();
    void receiveTakesWhatIsStored();
    void sendTypes_data();
    void sendTypes();
    void selfTestEnteredAndLeft();
    void noAcknowledgeAbortsAndStops();
    void errorRecordsAreHandedOutOnce();
    void overrunWithFramesInOneRound();
    void busOffRecovery();
    void clearBufferKeepsTheModeAndEmptiesTheStores();
    void storesEmptiedOnOpenAndClose();
    void refusedArguments_data();
    void refusedArguments();
    void references();
    void closeWhileTransmitBlocked();
    void trafficWhileTransmittingAndReadingStatus();
    void loopbackRightAfterOpen();
    void uninitialisedChannelStoresNothing();
    void boardGone();
    void slowTransmitBesideReceiver_data();
    void slowTransmitBesideReceiver();
    void roundTakesEveryWaitingFrame();
};

void TestBoardDriver::open_data()
{
    QTest::addColumn<QString>("boards");
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<uint32_t>("index");
    QTest::addColumn<int>("position"); // of the opened board; -1: refused
    QTest::addColumn<int>("channels");

    const QString two = QString::fromLatin1(kTwoBoard);
    QTest::newRow("index 0") << two + "," + two << kTwo << 0u << 0 << 2;
    QTest::newRow("index 1 opens the second board") << two + "," + two << kTwo << 1u << 1 << 2;
    QTest::newRow("index past the boards") << two << kTwo << 1u << -1 << 0;
    QTest::newRow("one-channel type") << two + "," + kOneBoard << kOne << 0u << 1 << 1;
    QTest::newRow("a type of the other library") << two << kOtherLibrary << 0u << -1 << 0;
    QTest::newRow("the other library's type at any index") << two + "," + two << kOtherLibrary << 1u << -1 << 0;
    QTest::newRow("an unknown type") << two << 99u << 0u << -1 << 0;
#ifndef TEST_DRAVEX
    QTest::newRow("four-channel board") << QString("0x1400") << uint32_t(VCI_DRAVIN_PCI4) << 0u << 0 << 4;
#endif
}

void TestBoardDriver::open()
{
    QFETCH(QString, boards);
    QFETCH(uint32_t, type);
    QFETCH(uint32_t, index);
    QFETCH(int, position);
    QFETCH(int, channels);
    PLXSIM_SetBoards(boards.toLatin1().constData());

    QCOMPARE(VCI_OpenDevice(type, index, 0), position >= 0 ? 1u : 0u);
    VCI_BOARD_INFO info{};
    QCOMPARE(VCI_ReadBoardInfo(type, index, &info), position >= 0 ? 1u : 0u);
    if (position < 0)
        return;
    QCOMPARE(int(info.ChannelCount), channels);
    QCOMPARE(QByteArray(info.SerialNumber).mid(4, 4), QByteArray::number(0x5A00 + position, 16));
    for (uint32_t ch = 0; ch < 4; ++ch)
        QCOMPARE(VCI_GetReceiveNum(type, index, ch), 0u);
    VCI_INIT_CONFIG cfg = config();
    QCOMPARE(VCI_InitCAN(type, index, uint32_t(channels) - 1, &cfg), 1u);
    QCOMPARE(VCI_InitCAN(type, index, uint32_t(channels), &cfg), 0u);
}

void TestBoardDriver::openTwiceAndCloseTwice()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 0u);
    QVERIFY(startChannel(kTwo, 0));
    QCOMPARE(VCI_CloseDevice(kTwo, 0), 1u);
    QCOMPARE(VCI_CloseDevice(kTwo, 0), 1u);
    VCI_INIT_CONFIG cfg = config();
    QCOMPARE(VCI_InitCAN(kTwo, 0, 0, &cfg), 0u);
    VCI_BOARD_INFO info{};
    QCOMPARE(VCI_ReadBoardInfo(kTwo, 0, &info), 0u);
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0));
}

void TestBoardDriver::boardInfo()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    VCI_BOARD_INFO info;
    std::memset(&info, 0xAB, sizeof info);
    QCOMPARE(VCI_ReadBoardInfo(kTwo, 0, &info), 1u);
    QCOMPARE(info.HardwareVersion, uint16_t(0x0103));
    QCOMPARE(info.DriverVersion, uint16_t(0x0204));
    QCOMPARE(info.FirmwareVersion, uint16_t(0x0105));
    QCOMPARE(info.InterfaceVersion, uint16_t(0x0206));
    QCOMPARE(info.ChannelCount, uint8_t(2));
    QCOMPARE(QByteArray(info.HardwareType), QByteArray(kHardwareType));
    QCOMPARE(QByteArray(info.SerialNumber), QByteArray(kTwoBoard + 2) + "5a000001");
    QCOMPARE(info.InterruptNumber, uint16_t(0));
    QCOMPARE(VCI_ReadBoardInfo(kTwo, 0, nullptr), 0u);
}

void TestBoardDriver::initRegisterSequence_data()
{
    QTest::addColumn<uint8_t>("workMode");
    QTest::addColumn<uint8_t>("filterMode");
    QTest::addColumn<uint8_t>("mode"); // MOD after the init

    QTest::newRow("normal, single filter") << uint8_t(0) << uint8_t(1) << uint8_t(0x09);
    QTest::newRow("normal, dual filter") << uint8_t(0) << uint8_t(0) << uint8_t(0x01);
    QTest::newRow("listen only") << uint8_t(1) << uint8_t(1) << uint8_t(0x0B);
    QTest::newRow("self test") << uint8_t(2) << uint8_t(0) << uint8_t(0x05);
}

void TestBoardDriver::initRegisterSequence()
{
    QFETCH(uint8_t, workMode);
    QFETCH(uint8_t, filterMode);
    QFETCH(uint8_t, mode);
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    VCI_INIT_CONFIG cfg = config(workMode, 0x12345678, 0x9ABCDEF0, filterMode);
    QCOMPARE(VCI_InitCAN(kTwo, 0, 1, &cfg), 1u);
    QCOMPARE(peek(1, MOD), mode);
    QCOMPARE(peek(1, CDR), uint8_t(0xC8));
    QCOMPARE(peek(1, BTR0), uint8_t(0x00));
    QCOMPARE(peek(1, BTR1), uint8_t(0x1C));
    QCOMPARE(peek(1, OCR), uint8_t(0x1A));
    QCOMPARE(peek(1, EWLR), uint8_t(96));
    QCOMPARE(peek(1, IER), uint8_t(0x00));
    const uint8_t code[] = {0x12, 0x34, 0x56, 0x78}, mask[] = {0x9A, 0xBC, 0xDE, 0xF0};
    for (uint8_t i = 0; i < 4; ++i) {
        QCOMPARE(peek(1, uint8_t(ACR + i)), code[i]);
        QCOMPARE(peek(1, uint8_t(AMR + i)), mask[i]);
    }
    QCOMPARE(peek(0, CDR), uint8_t(0x00)); // the other channel untouched

    QCOMPARE(VCI_StartCAN(kTwo, 0, 1), 1u);
    QCOMPARE(peek(1, IER), uint8_t(0xC9));
    QCOMPARE(peek(1, MOD), uint8_t(mode & 0xFE));
    QCOMPARE(VCI_ResetCAN(kTwo, 0, 1), 1u);
    QCOMPARE(peek(1, MOD), mode);
    QCOMPARE(peek(1, IER), uint8_t(0x00));
}

// Listen only from one init does not stick to the next, also when the
// channel is running; out-of-range modes are refused.
void TestBoardDriver::initTakesTheModeBitsOfTheConfiguration()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0, config(1)));
    QCOMPARE(peek(0, MOD), uint8_t(0x0A));
    VCI_INIT_CONFIG normal = config(0);
    QCOMPARE(VCI_InitCAN(kTwo, 0, 0, &normal), 1u);
    QCOMPARE(peek(0, MOD), uint8_t(0x09));
    QCOMPARE(VCI_StartCAN(kTwo, 0, 0), 1u);
    QCOMPARE(peek(0, MOD), uint8_t(0x08));

    for (auto [work, filter] : {std::pair<uint8_t, uint8_t>{3, 0}, {0, 2}}) {
        VCI_INIT_CONFIG bad = config(work, 0, 0xFFFFFFFFu, filter);
        QCOMPARE(VCI_InitCAN(kTwo, 0, 0, &bad), 0u);
    }
    QCOMPARE(VCI_InitCAN(kTwo, 0, 0, nullptr), 0u);
}

// Bit timing that does not read back fails the init (the PCI driver says
// so in a message); IER that does not read back fails the start.
void TestBoardDriver::deadController()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(PLXSIM_SetControllerPresent(0, 1, 0));
    VCI_INIT_CONFIG cfg = config();
    uint32_t result = 1;
    const QByteArray message = QByteArray::fromStdString(
        plxtest::stderrOf([&] { result = VCI_InitCAN(kTwo, 0, 1, &cfg); }));
    QCOMPARE(result, 0u);
    QCOMPARE(message.contains("测试: 波特率设置失败"), kPci);
    QCOMPARE(VCI_StartCAN(kTwo, 0, 1), 0u);
    QVERIFY(startChannel(kTwo, 0));
    // The dead controller reads 0xFF everywhere: nothing is stored from
    // it, and the other channel is not taken for gone.
    QTest::qWait(250); // two of the receive thread's 100 ms rounds
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 1), 0u);
    VCI_ERR_INFO e{};
    QCOMPARE(VCI_ReadErrInfo(kTwo, 0, 1, &e), 0u);
    VCI_CAN_OBJ f = frame(0x10, {1}, false, false, 1);
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &f, 1), 1u);
}

void TestBoardDriver::loopback_data()
{
    QTest::addColumn<VCI_CAN_OBJ>("sent");
    QTest::addColumn<VCI_CAN_OBJ>("received");

    const VCI_CAN_OBJ standard = frame(0x123, {0x11, 0x22});
    QTest::newRow("standard data") << standard << standard;
    QTest::newRow("standard, highest id, 8 bytes")
        << frame(0x7FF, {1, 2, 3, 4, 5, 6, 7, 8}) << frame(0x7FF, {1, 2, 3, 4, 5, 6, 7, 8});
    QTest::newRow("extended data") << frame(0x1ABCDEF5, {0xA5}, true) << frame(0x1ABCDEF5, {0xA5}, true);
    QTest::newRow("extended, no data") << frame(0x800, {}, true) << frame(0x800, {}, true);
    VCI_CAN_OBJ remote = frame(2048, {}, true, true);
    remote.DataLen = 4;
    QTest::newRow("extended remote") << remote << remote;
    VCI_CAN_OBJ standardRemote = frame(0x42, {}, false, true);
    standardRemote.DataLen = 8;
    QTest::newRow("standard remote") << standardRemote << standardRemote;
    VCI_CAN_OBJ tooLong = frame(0x321, {1, 2, 3, 4, 5, 6, 7, 8});
    tooLong.DataLen = 15;
    QTest::newRow("DataLen above 8 is sent as 8") << tooLong << frame(0x321, {1, 2, 3, 4, 5, 6, 7, 8});
    VCI_CAN_OBJ stamped = standard;
    stamped.DeviceTime = 1234;
    stamped.HasDeviceTime = 1;
    stamped.Spare[0] = 7;
    QTest::newRow("time stamp and spare are not sent") << stamped << standard;
}

void TestBoardDriver::loopback()
{
    QFETCH(VCI_CAN_OBJ, sent);
    QFETCH(VCI_CAN_OBJ, received);
    QVERIFY(openTwo());
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &sent, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), 1u, kWaitMs);
    VCI_CAN_OBJ got[2];
    std::memset(got, 0xCC, sizeof got);
    QCOMPARE(VCI_Receive(kTwo, 0, 1, got, 2, 0), 1u);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(&got[0]), sizeof got[0]),
             QByteArray(reinterpret_cast<const char *>(&received), sizeof received));
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 0), 0u);
}

void TestBoardDriver::receiveFromPartner_data()
{
    QTest::addColumn<VCI_CAN_OBJ>("sent");
    QTest::addColumn<VCI_CAN_OBJ>("received");

    QTest::newRow("0x123, 2 bytes") << frame(0x123, {0xDE, 0xAD}) << frame(0x123, {0xDE, 0xAD});
    VCI_CAN_OBJ remote = frame(2048, {}, true, true);
    remote.DataLen = 3;
    QTest::newRow("extended remote 2048") << remote << remote;
    VCI_CAN_OBJ code12 = frame(0x55, {9, 8, 7, 6, 5, 4, 3, 2});
    code12.DataLen = 12;
    QTest::newRow("length code 12 gives 8 bytes") << code12 << frame(0x55, {9, 8, 7, 6, 5, 4, 3, 2});
}

void TestBoardDriver::receiveFromPartner()
{
    QFETCH(VCI_CAN_OBJ, sent);
    QFETCH(VCI_CAN_OBJ, received);
    QVERIFY(openTwo());
    QCOMPARE(PLXSIM_SendFrames(0, kRate, &sent, 1), 1u);
    for (uint32_t ch : {0u, 1u}) {
        QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, ch), 1u, kWaitMs);
        VCI_CAN_OBJ got[32];
        QCOMPARE(VCI_Receive(kTwo, 0, ch, got, 32, 0), 1u);
        QCOMPARE(got[0].ID, received.ID);
        QCOMPARE(got[0].ExternFlag, received.ExternFlag);
        QCOMPARE(got[0].RemoteFlag, received.RemoteFlag);
        QCOMPARE(got[0].DataLen, received.DataLen);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(got[0].Data), 8),
                 QByteArray(reinterpret_cast<const char *>(received.Data), 8));
        QCOMPARE(VCI_GetReceiveNum(kTwo, 0, ch), 0u);
    }
}

void TestBoardDriver::receiveTakesWhatIsStored()
{
    QVERIFY(openTwo());
    const VCI_CAN_OBJ sent[] = {frame(1, {1}), frame(2, {2}), frame(3, {3})};
    QCOMPARE(PLXSIM_SendFrames(0, kRate, sent, 3), 3u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 0), 3u, kWaitMs);
    VCI_CAN_OBJ got[5];
    QCOMPARE(VCI_Receive(kTwo, 0, 0, got, 5, 0), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        QCOMPARE(got[i].ID, i + 1);
    QCOMPARE(VCI_Receive(kTwo, 0, 0, got, 5, 0), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), 3u, kWaitMs);
    QCOMPARE(VCI_Receive(kTwo, 0, 1, got, 2, 0), 2u);
    QCOMPARE(VCI_Receive(kTwo, 0, 1, got, 0, 0), 0u);
    QCOMPARE(VCI_Receive(kTwo, 0, 1, got, 5, 1000), 1u);
    QCOMPARE(got[0].ID, 3u);
}

void TestBoardDriver::sendTypes_data()
{
    QTest::addColumn<uint8_t>("sendType");
    QTest::addColumn<bool>("acknowledged"); // someone on the bus answers
    QTest::addColumn<uint32_t>("sent");
    QTest::addColumn<uint32_t>("selfReceived");

    QTest::newRow("0 normal") << uint8_t(0) << true << 1u << 0u;
    QTest::newRow("0 normal, no acknowledge") << uint8_t(0) << false << 0u << 0u;
    QTest::newRow("1 single: self test needs no acknowledge") << uint8_t(1) << false << 1u << 0u;
    QTest::newRow("2 self reception") << uint8_t(2) << true << 1u << 1u;
    QTest::newRow("3 single self reception, no acknowledge") << uint8_t(3) << false << 1u << 1u;
    QTest::newRow("4 is refused") << uint8_t(4) << true << 0u << 0u;
}

void TestBoardDriver::sendTypes()
{
    QFETCH(uint8_t, sendType);
    QFETCH(bool, acknowledged);
    QFETCH(uint32_t, sent);
    QFETCH(uint32_t, selfReceived);
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0));
    QVERIFY(PLXSIM_SetAcknowledge(0, acknowledged));
    VCI_CAN_OBJ f = frame(0x2A, {1, 2, 3}, false, false, sendType);
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &f, 1), sent);
    PLXSIM_STATS stats{};
    QVERIFY(PLXSIM_GetStats(0, 0, &stats));
    QCOMPARE(uint32_t(stats.transmitted), sent);
    if (selfReceived)
        QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 0), selfReceived, kWaitMs);
    QTest::qWait(20);
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 0), selfReceived);
    QVERIFY(peek(0, SR) & 0x04); // nothing left pending
}

// SendType 1 puts the channel into self test, SendType 0 takes it out.
void TestBoardDriver::selfTestEnteredAndLeft()
{
    QVERIFY(openTwo());
    VCI_CAN_OBJ single = frame(0x10, {1}, false, false, 1);
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &single, 1), 1u);
    QCOMPARE(peek(0, MOD), uint8_t(0x0C));
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &single, 1), 1u);
    QCOMPARE(peek(0, MOD), uint8_t(0x0C));
    VCI_CAN_OBJ normal = frame(0x11, {2});
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &normal, 1), 1u);
    QCOMPARE(peek(0, MOD), uint8_t(0x08));
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), 3u, kWaitMs);
}

// A frame nobody acknowledges is aborted after its attempts; the transmit
// stops there and reports the frames sent before it.
void TestBoardDriver::noAcknowledgeAbortsAndStops()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0));
    VCI_CAN_OBJ frames[3] = {frame(1, {1}), frame(2, {2}), frame(3, {3})};
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, frames, 3), 3u);
    QVERIFY(PLXSIM_SetAcknowledge(0, 0));
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, frames, 3), 0u);
    QVERIFY(peek(0, SR) & 0x04);
    QCOMPARE(peek(0, SR) & 0x08, 0);
    VCI_CAN_OBJ none[1] = {};
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, none, 0), 0u);
    PLXSIM_STATS stats{};
    QVERIFY(PLXSIM_GetStats(0, 0, &stats));
    QCOMPARE(stats.transmitted, 3u);
    // Each attempt was an acknowledge error on the bus.
    QCOMPARE(nextError(0).ErrorCode, uint32_t(VCI_ERR_PASSIVE));
}

void TestBoardDriver::errorRecordsAreHandedOutOnce()
{
    QVERIFY(openTwo());
    QVERIFY(PLXSIM_BusError(0, 0, 0x48));
    QVERIFY(PLXSIM_ArbitrationLost(0, 0, 7));
    QCOMPARE(nextError(0).ErrorCode, uint32_t(VCI_ERR_PASSIVE));
    const VCI_ERR_INFO lost = nextError(0);
    QCOMPARE(lost.ErrorCode, uint32_t(VCI_ERR_ARBITRATION_LOST));
    QCOMPARE(lost.ArbitrationLostData, uint8_t(7));
    QCOMPARE(lost.PassiveErrorData[2], uint8_t(8)); // TXERR after the bus error

    QVERIFY(PLXSIM_BusError(0, 1, 0x68));
    VCI_ERR_INFO bus = nextError(1);
    QCOMPARE(bus.ErrorCode, uint32_t(VCI_ERR_PASSIVE));
    QCOMPARE(bus.PassiveErrorData[0], uint8_t(0x68));
    QCOMPARE(bus.PassiveErrorData[1], uint8_t(1)); // a receive error counts one
    std::memset(&bus, 0xAA, sizeof bus);
    QCOMPARE(VCI_ReadErrInfo(kTwo, 0, 1, &bus), 0u);
    QCOMPARE(bus.ErrorCode, 0u);
    QCOMPARE(bus.ArbitrationLostData, uint8_t(0));
}

// Six frames while the host is late to serve the interrupt: five fit the
// FIFO, the sixth overruns. The round that takes the frames also files the
// overrun and clears it.
void TestBoardDriver::overrunWithFramesInOneRound()
{
    QVERIFY(openTwo());
    VCI_CAN_OBJ burst[6];
    for (uint32_t i = 0; i < 6; ++i)
        burst[i] = frame(0x100 + i, {1, 2, 3, 4, 5, 6, 7, 8});
    QVERIFY(holdReceiveThread());
    QCOMPARE(PLXSIM_SendFrames(0, kRate, burst, 6), 5u);
    QVERIFY(releaseReceiveThread());
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 0), 5u, kWaitMs);
    QCOMPARE(nextError(0).ErrorCode, uint32_t(VCI_ERR_RX_OVERRUN));
    QTRY_COMPARE_WITH_TIMEOUT(peek(0, SR) & 0x02, 0, kWaitMs);
    VCI_CAN_OBJ got[8];
    QCOMPARE(VCI_Receive(kTwo, 0, 0, got, 8, 0), 5u);
    QCOMPARE(got[4].ID, 0x104u);
}

void TestBoardDriver::busOffRecovery()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0, config(0, 0x24600000, 0x001FFFFF)));
    for (int i = 0; i < 32; ++i)
        QVERIFY(PLXSIM_BusError(0, 0, 0x08));
    QTRY_COMPARE_WITH_TIMEOUT(peek(0, MOD) & 0x01, 0, kWaitMs);
    QCOMPARE(peek(0, SR) & 0x80, 0);
    const uint8_t code[] = {0x24, 0x60, 0x00, 0x00}, mask[] = {0x00, 0x1F, 0xFF, 0xFF};
    QCOMPARE(VCI_ResetCAN(kTwo, 0, 0), 1u); // reset mode: read the filter back
    for (uint8_t i = 0; i < 4; ++i) {
        QCOMPARE(peek(0, uint8_t(ACR + i)), code[i]);
        QCOMPARE(peek(0, uint8_t(AMR + i)), mask[i]);
    }
    QCOMPARE(VCI_StartCAN(kTwo, 0, 0), 1u);
    const VCI_CAN_OBJ f = frame(0x123, {1});
    QCOMPARE(PLXSIM_SendFrames(0, kRate, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 0), 1u, kWaitMs);
}

// Stop (clear, then reset) and Start keep listen only; the stores empty.
void TestBoardDriver::clearBufferKeepsTheModeAndEmptiesTheStores()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0, config(1)));
    // A frame and a bus error filed in one round of the receive thread,
    // which then waits again: both stores hold something.
    QVERIFY(holdReceiveThread());
    const VCI_CAN_OBJ f = frame(0x321, {1});
    QCOMPARE(PLXSIM_SendFrames(0, kRate, &f, 1), 1u);
    QVERIFY(PLXSIM_BusError(0, 0, 0x08));
    PLXSIM_STATS before{}, now{};
    QVERIFY(PLXSIM_GetStats(0, PLXSIM_BOARD, &before));
    QVERIFY(releaseReceiveThread());
    QTRY_VERIFY_WITH_TIMEOUT(PLXSIM_GetStats(0, PLXSIM_BOARD, &now) && now.interrupts > before.interrupts
                && VCI_GetReceiveNum(kTwo, 0, 0) == 1 && PLXSIM_NotificationWaiters(0) == 1, kWaitMs);
    QCOMPARE(VCI_ClearBuffer(kTwo, 0, 0), 1u);
    QCOMPARE(VCI_ResetCAN(kTwo, 0, 0), 1u);
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 0), 0u);
    VCI_ERR_INFO none{};
    QCOMPARE(VCI_ReadErrInfo(kTwo, 0, 0, &none), 0u);
    QCOMPARE(VCI_StartCAN(kTwo, 0, 0), 1u);
    QCOMPARE(peek(0, MOD), uint8_t(0x0A));
}

void TestBoardDriver::storesEmptiedOnOpenAndClose()
{
    QVERIFY(openTwo());
    const VCI_CAN_OBJ f = frame(0x321, {1});
    QCOMPARE(PLXSIM_SendFrames(0, kRate, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), 1u, kWaitMs);
    QCOMPARE(VCI_CloseDevice(kTwo, 0), 1u);
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 1), 0u);
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 1), 0u);
}

void TestBoardDriver::refusedArguments_data()
{
    QTest::addColumn<QString>("boards");
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<uint32_t>("channel");

    QTest::newRow("channel 1 of a one-channel board") << QString(kOneBoard) << kOne << 1u;
    QTest::newRow("channel 2 of a two-channel board") << QString(kTwoBoard) << kTwo << 2u;
    QTest::newRow("channel 4") << QString(kTwoBoard) << kTwo << 4u;
    QTest::newRow("channel all ones") << QString(kTwoBoard) << kTwo << 0xFFFFFFFFu;
}

// Channels the open board does not have are refused by every function.
void TestBoardDriver::refusedArguments()
{
    QFETCH(QString, boards);
    QFETCH(uint32_t, type);
    QFETCH(uint32_t, channel);
    PLXSIM_SetBoards(boards.toLatin1().constData());
    QCOMPARE(VCI_OpenDevice(type, 0, 0), 1u);

    VCI_INIT_CONFIG cfg = config();
    VCI_ERR_INFO err;
    std::memset(&err, 0xAA, sizeof err);
    VCI_CAN_STATUS status{};
    uint8_t reference[2] = {MOD, 0};
    VCI_CAN_OBJ frames[2] = {frame(1), frame(2)};
    QCOMPARE(VCI_InitCAN(type, 0, channel, &cfg), 0u);
    QCOMPARE(VCI_ReadErrInfo(type, 0, channel, &err), 0u);
    QCOMPARE(err.ErrorCode, 0u);
    QCOMPARE(VCI_ReadCANStatus(type, 0, channel, &status), 0u);
    QCOMPARE(VCI_GetReference(type, 0, channel, 0, reference), 0u);
    QCOMPARE(VCI_SetReference(type, 0, channel, 0, reference), 0u);
    QCOMPARE(VCI_GetReceiveNum(type, 0, channel), 0u);
    QCOMPARE(VCI_ClearBuffer(type, 0, channel), 0u);
    QCOMPARE(VCI_StartCAN(type, 0, channel), 0u);
    QCOMPARE(VCI_ResetCAN(type, 0, channel), 0u);
    QCOMPARE(VCI_Transmit(type, 0, channel, frames, 2), 0u);
    QCOMPARE(VCI_Receive(type, 0, channel, frames, 2, 0), 0u);

    // Null records on a good channel.
    QCOMPARE(VCI_ReadErrInfo(type, 0, 0, nullptr), 0u);
    QCOMPARE(VCI_ReadCANStatus(type, 0, 0, nullptr), 0u);
    QCOMPARE(VCI_GetReference(type, 0, 0, 0, nullptr), 0u);
    QCOMPARE(VCI_SetReference(type, 0, 0, 0, nullptr), 0u);
    QCOMPARE(VCI_Transmit(type, 0, 0, nullptr, 2), 0u);
    QCOMPARE(VCI_Receive(type, 0, 0, nullptr, 2, 0), 0u);
}

void TestBoardDriver::references()
{
    QVERIFY(openTwo());
    uint8_t data[2] = {IER, 0};
    QCOMPARE(VCI_GetReference(kTwo, 0, 1, 0, data), 1u);
    QCOMPARE(data[1], uint8_t(0xC9));
    uint8_t beyond[2] = {128, 0x55};
    QCOMPARE(VCI_GetReference(kTwo, 0, 1, 0, beyond), 0u);
    QCOMPARE(VCI_SetReference(kTwo, 0, 1, 0, beyond), 0u);
    QCOMPARE(beyond[1], uint8_t(0x55));

    uint8_t set[2] = {IER, 0x01};
    QCOMPARE(VCI_SetReference(kTwo, 0, 1, 0, set), 1u);
    QCOMPARE(peek(1, IER), uint8_t(kPci ? 0xC9 : 0x01)); // the PCI driver writes nothing

    VCI_CAN_STATUS status;
    std::memset(&status, 0xAA, sizeof status);
    QCOMPARE(VCI_ReadCANStatus(kTwo, 0, 0, &status), 1u);
    QCOMPARE(status.ModeReg, uint8_t(0x08));
    QCOMPARE(status.StatusReg, uint8_t(0x0C));
    QCOMPARE(status.ErrorWarningLimitReg, uint8_t(96));
    QCOMPARE(status.TxErrorCounter, uint8_t(0));
}

uint64_t storedBy(uint32_t controller)
{
    PLXSIM_STATS stats{};
    PLXSIM_GetStats(0, controller, &stats);
    return stats.received;
}

// Transmits, partner traffic, status reads and error reads at once: every
// frame the controller stored reaches VCI_Receive once and in order, and a
// bus error the status read cleared is still reported once.
void TestBoardDriver::trafficWhileTransmittingAndReadingStatus()
{
    QVERIFY(openTwo());
    QVERIFY(PLXSIM_SetTraffic(0, kRate, 0x7F0, 1000));
    std::atomic<bool> done{false};
    uint32_t sent = 0;
    std::thread sender([&] {
        VCI_CAN_OBJ f = frame(0x100, {0});
        for (uint32_t i = 0; i < 200; ++i) {
            f.Data[0] = uint8_t(i);
            sent += VCI_Transmit(kTwo, 0, 0, &f, 1);
        }
        done = true;
    });
    uint32_t busErrors = 0;
    const auto readErrors = [&busErrors] {
        VCI_ERR_INFO e{};
        while (VCI_ReadErrInfo(kTwo, 0, 1, &e) == 1)
            busErrors += e.ErrorCode == VCI_ERR_PASSIVE;
    };
    for (int i = 0; !done || i <= 20; ++i) {
        VCI_CAN_STATUS status{};
        QCOMPARE(VCI_ReadCANStatus(kTwo, 0, 1, &status), 1u);
        if (i == 10)
            QVERIFY(PLXSIM_BusError(0, 1, 0x28));
        readErrors();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    QVERIFY(PLXSIM_SetTraffic(0, kRate, 0x7F0, 0));
    QTest::qWait(10); // a frame on the bus when the traffic stops still ends there (0.25 ms)
    QCOMPARE(sent, 200u);
    QTRY_COMPARE_WITH_TIMEOUT(uint64_t(VCI_GetReceiveNum(kTwo, 0, 1)), storedBy(1), kWaitMs);
    readErrors();
    QCOMPARE(busErrors, 1u);

    int lastOwn = -1, lastTraffic = -1;
    uint32_t taken = 0;
    VCI_CAN_OBJ got[32];
    while (uint32_t n = VCI_Receive(kTwo, 0, 1, got, 32, 0)) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t *d = got[i].Data;
            const bool traffic = got[i].ID == 0x7F0;
            const int value = traffic ? int(d[0] | d[1] << 8 | d[2] << 16) : int(d[0]);
            int &last = traffic ? lastTraffic : lastOwn;
            QVERIFY2(value > last, "out of order or twice");
            last = value;
        }
        taken += n;
    }
    QCOMPARE(uint64_t(taken), storedBy(1));
}

// Close while a transmit waits on a bus nobody acknowledges: the close
// ends the transmit in the attempt it finds (of the three the frame gets)
// and returns; nothing is touched after the unmap.
void TestBoardDriver::closeWhileTransmitBlocked()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0));
    QVERIFY(PLXSIM_SetAcknowledge(0, 0));
    PLXSIM_STATS before{}, after{};
    QVERIFY(PLXSIM_GetStats(0, 0, &before));
    std::atomic<uint32_t> sent{99};
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        VCI_CAN_OBJ frames[100];
        for (auto &f : frames)
            f = frame(0x66, {1});
        sent = VCI_Transmit(kTwo, 0, 0, frames, 100);
        returned = true;
    });
    while (!(peek(0, SR) & 0x20) && !returned) // the first attempt is on the bus
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(VCI_CloseDevice(kTwo, 0), 1u);
    sender.join();
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed()))); // no hang
    QCOMPARE(sent.load(), 0u);
    QVERIFY(PLXSIM_GetStats(0, 0, &after));
    QVERIFY2(after.requested - before.requested < 3,
             qPrintable(QStringLiteral("%1 attempts").arg(after.requested - before.requested)));
    VCI_CAN_OBJ f = frame(1);
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &f, 1), 0u);
}

// Twenty frames from channel 0 to channel 1 right after open and start,
// a hundred times: the receive thread listens before open returns, so the
// first frame raises the board's interrupt as it ends (a thread that
// enabled it later raised none then; listening late lost over half of
// each run). Every frame channel 1 stored reaches VCI_Receive, in order;
// the rest are the controller's overruns (five 8-byte frames fill its
// FIFO, 1.5 ms at 500 kbit/s), which a receive thread that a loaded
// machine holds off can cause.
void TestBoardDriver::loopbackRightAfterOpen()
{
    VCI_CAN_OBJ frames[20];
    for (uint32_t i = 0; i < 20; ++i)
        frames[i] = frame(0x100 + i, {uint8_t(i), 2, 3, 4, 5, 6, 7, 8});
    for (int run = 0; run < 100; ++run) {
        PLXSIM_STATS before{}, after{}, board{}, raised{};
        QVERIFY(PLXSIM_GetStats(0, 1, &before));
        QVERIFY(openTwo());
        QVERIFY(PLXSIM_GetStats(0, PLXSIM_BOARD, &board));
        QCOMPARE(VCI_Transmit(kTwo, 0, 0, frames, 1), 1u);
        QVERIFY(PLXSIM_GetStats(0, PLXSIM_BOARD, &raised));
        QVERIFY2(raised.interrupts > board.interrupts, qPrintable(QStringLiteral("run %1").arg(run)));
        QCOMPARE(VCI_Transmit(kTwo, 0, 0, frames + 1, 19), 19u);
        QVERIFY(PLXSIM_GetStats(0, 1, &after));
        const uint32_t stored = uint32_t(after.received - before.received);
        QCOMPARE(stored + uint32_t(after.overruns - before.overruns), 20u);
        QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), stored, kWaitMs);
        VCI_CAN_OBJ got[32];
        QCOMPARE(VCI_Receive(kTwo, 0, 1, got, 32, 0), stored);
        for (uint32_t i = 1; i < stored; ++i)
            QVERIFY(got[i].ID > got[i - 1].ID);
        QCOMPARE(VCI_CloseDevice(kTwo, 0), 1u);
    }
}

// A channel that was never initialised (power-up BasicCAN, whose
// interrupt register shows flags it does not have) gives no frames and no
// error records.
void TestBoardDriver::uninitialisedChannelStoresNothing()
{
    QCOMPARE(VCI_OpenDevice(kTwo, 0, 0), 1u);
    QVERIFY(startChannel(kTwo, 0));
    const VCI_CAN_OBJ f = frame(0x321, {1});
    QCOMPARE(PLXSIM_SendFrames(0, kRate, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 0), 1u, kWaitMs);
    QTest::qWait(250); // two of the receive thread's 100 ms rounds
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 1), 0u);
    VCI_ERR_INFO e{};
    QCOMPARE(VCI_ReadErrInfo(kTwo, 0, 1, &e), 0u);
}

// The board disappears (every register reads 0xFF): transmits fail, each
// initialised channel gets one 0xE5 record with its fields 0xFF, nothing
// is stored, and the receive thread leaves the board alone even when it
// answers again.
void TestBoardDriver::boardGone()
{
    QVERIFY(openTwo());
    VCI_CAN_OBJ f = frame(0x55, {1, 2});
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), 1u, kWaitMs);
    VCI_CAN_OBJ got[32];
    QCOMPARE(VCI_Receive(kTwo, 0, 1, got, 32, 0), 1u);

    for (uint32_t c : {0u, 1u})
        QVERIFY(PLXSIM_SetControllerPresent(0, c, 0));
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &f, 1), 0u);
    for (uint32_t ch : {0u, 1u}) {
        const VCI_ERR_INFO e = nextError(ch);
        QCOMPARE(e.ErrorCode, uint32_t(VCI_ERR_BUS));
        QCOMPARE(e.PassiveErrorData[0], uint8_t(0xFF));
        QCOMPARE(e.PassiveErrorData[1], uint8_t(0xFF));
        QCOMPARE(e.PassiveErrorData[2], uint8_t(0xFF));
    }
    QTest::qWait(250); // two of the receive thread's 100 ms rounds
    for (uint32_t ch : {0u, 1u}) {
        QCOMPARE(VCI_GetReceiveNum(kTwo, 0, ch), 0u);
        VCI_ERR_INFO e{};
        QCOMPARE(VCI_ReadErrInfo(kTwo, 0, ch, &e), 0u); // reported once
    }
    QVERIFY(PLXSIM_SetControllerPresent(0, 1, 1));
    QCOMPARE(PLXSIM_SendFrames(0, kRate, &f, 1), 1u); // in the controller's FIFO
    QTest::qWait(250);
    QCOMPARE(VCI_GetReceiveNum(kTwo, 0, 1), 0u);
    QCOMPARE(VCI_Transmit(kTwo, 0, 1, &f, 1), 0u);

    // Opened again, the board is there.
    QCOMPARE(VCI_CloseDevice(kTwo, 0), 1u);
    QVERIFY(PLXSIM_SetControllerPresent(0, 0, 1));
    QVERIFY(openTwo());
    QCOMPARE(VCI_Transmit(kTwo, 0, 0, &f, 1), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), 1u, kWaitMs);
}

void TestBoardDriver::slowTransmitBesideReceiver_data()
{
    QTest::addColumn<uint32_t>("frames");

    QTest::newRow("one frame") << 1u;
    // The rest of the batch goes out back to back once the first is through.
    QTest::newRow("first of a batch") << 200u;
}

// Channel 0 transmits while channel 1, the only node that could
// acknowledge it, is bus off: the transmit stays in the status polls of its
// first attempt. Then the board's interrupt comes, and the receive round
// it wakes goes on beside those polls: it recovers channel 1, which then
// acknowledges, and the first attempt completes. Each frame is requested
// once. A transmit that kept the rounds out for its polls has the round
// wait until the attempt gave up (one more request, from the retry), or
// until the transmit ended (nothing sent). The waits' time-outs are held
// with the interrupt, so no round of the thread's own 100 ms time-out
// recovers channel 1 first. A trial in which a loaded host kept this
// thread from seeing the attempt before it gave up shows nothing and is
// tried again. A driver with that fault fails all three.
void TestBoardDriver::slowTransmitBesideReceiver()
{
    QFETCH(uint32_t, frames);
    QVERIFY(openTwo());
    QVERIFY(PLXSIM_SetAcknowledge(0, 0));
    std::vector<VCI_CAN_OBJ> batch(frames, frame(0x100, {1, 2, 3, 4, 5, 6, 7, 8}));

    QStringList trials;
    bool besidePolls = false;
    for (int trial = 0; trial < 3 && !besidePolls; ++trial) {
        QVERIFY(holdReceiveThread());
        for (int i = 0; i < 32; ++i)
            QVERIFY(PLXSIM_BusError(0, 1, 0x08));
        QVERIFY(peek(1, SR) & 0x80);
        PLXSIM_STATS before{}, after{};
        QVERIFY(PLXSIM_GetStats(0, 0, &before));
        std::atomic<bool> returned{false};
        uint32_t sent = 0;
        std::thread transmitter([&] {
            sent = VCI_Transmit(kTwo, 0, 0, batch.data(), frames);
            returned = true;
        });
        while (!(peek(0, SR) & 0x20) && !returned) // transmitting
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool heldInPolls = !returned && (peek(1, SR) & 0x80);
        const uint32_t released = PLXSIM_HoldInterrupt(0, 0) + PLXSIM_HoldTimeouts(0, 0);
        transmitter.join();

        QCOMPARE(released, 2u);
        QVERIFY(PLXSIM_GetStats(0, 0, &after));
        const uint64_t requested = after.requested - before.requested;
        besidePolls = heldInPolls && sent == frames && requested == frames;
        trials << QStringLiteral("%1%2 of %3 frames sent, %4 requested")
                      .arg(heldInPolls ? QString() : QStringLiteral("not held: "))
                      .arg(sent)
                      .arg(frames)
                      .arg(requested);
        QTRY_COMPARE_WITH_TIMEOUT(peek(1, SR) & 0x80, 0, kWaitMs);
    }
    QVERIFY2(besidePolls, qPrintable(trials.join(QStringLiteral("; "))));
}

// Frames that wait in the FIFO when the interrupt comes (the host was
// late) are taken in the round of that one interrupt, not one per
// interrupt.
void TestBoardDriver::roundTakesEveryWaitingFrame()
{
    QVERIFY(openTwo());
    VCI_CAN_OBJ burst[5];
    for (uint32_t i = 0; i < 5; ++i)
        burst[i] = frame(0x200 + i, {1, 2, 3, 4, 5, 6, 7, 8});
    PLXSIM_STATS before{}, after{};
    QVERIFY(holdReceiveThread());
    QCOMPARE(PLXSIM_SendFrames(0, kRate, burst, 5), 5u);
    for (uint32_t ch : {0u, 1u})
        QCOMPARE(peek(ch, 29), uint8_t(5)); // all still in the FIFO
    QVERIFY(PLXSIM_GetStats(0, PLXSIM_BOARD, &before));
    QVERIFY(releaseReceiveThread());
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 0), 5u, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(VCI_GetReceiveNum(kTwo, 0, 1), 5u, kWaitMs);
    QVERIFY(PLXSIM_GetStats(0, PLXSIM_BOARD, &after));
    QCOMPARE(after.interrupts - before.interrupts, uint64_t(1));
}

QTEST_APPLESS_MAIN(TestBoardDriver)
#include "tst_boarddriver.moc"
