/*
 * Tests DevCan, which loads the VCI library and tracks device and channel state, against the
 * simulator. It checks channel counts per device type, the bit rate taken from BTR0 and BTR1, and
 * channel states through init, start, reset and close. It also checks that calls on channels
 * beyond the device, or after a failed open, change nothing. Frames must cross between two started
 * channels only when bit rate and acceptance filter agree, and error records must come back once
 * each. A missing or incomplete library must make calls return 0 instead of calling through empty
 * pointers. init resets the simulator before each case.
 */
#include "devcan.h"
#include "testwait.h"
#include "ulsystem.h"
#include "vcisim.h"

#include <QtTest>

#include <cstring>

class tst_DevCan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void channelsByType_data();
    void channelsByType();
    void bitRate_data();
    void bitRate();
    void channelStates();
    void initBeyondChannelsChangesNothing();
    void failedOpenChangesNothing();
    void reopenForgetsStartedChannels();
    void framesCrossTheBus();
    void otherBitRateOrFilterReceivesNothing_data();
    void otherBitRateOrFilterReceivesNothing();
    void errorEventsOnce();
    void missingLibrary_data();
    void missingLibrary();
    void copySharesLibrary();
};

// The defaults give 500 kbit/s, as the bitRate table's first row shows, and an open filter: code 0
// with every mask bit set passes any ID.
static VCI_INIT_CONFIG config(uint8_t btr0 = 0x00, uint8_t btr1 = 0x1C, uint32_t code = 0,
                              uint32_t mask = 0xFFFFFFFF, uint8_t filter = 1)
{
    VCI_INIT_CONFIG c{};
    c.AccCode = code;
    c.MaskCode = mask;
    c.FilterMode = filter;
    c.BTR0 = btr0;
    c.BTR1 = btr1;
    c.WorkMode = 0;
    return c;
}

// Opens device index 0 and brings channels 0 and 1 up with their own settings; each call must
// return 1.
static void openStarted(DevCan &dev, uint32_t type, VCI_INIT_CONFIG c0, VCI_INIT_CONFIG c1)
{
    QCOMPARE(dev.openDevice(type, 0, 0), 1u);
    QCOMPARE(dev.initCAN(0, &c0), 1u);
    QCOMPARE(dev.initCAN(1, &c1), 1u);
    QCOMPARE(dev.StartCAN(0), 1u);
    QCOMPARE(dev.StartCAN(1), 1u);
}

// Collects frames of a channel until want arrived or kWaitMs passed.
static uint32_t receiveSome(DevCan &dev, uint32_t ch, VCI_CAN_OBJ *in, uint32_t capacity, uint32_t want)
{
    QElapsedTimer timer;
    timer.start();
    uint32_t n = 0;
    // Receive with a wait of 0 returns what is there. Each read goes after the frames already
    // held, with the room left shrunk to match, so the count can pass want when several frames
    // come in one read.
    while (n < want && timer.elapsed() < kWaitMs) {
        n += dev.Receive(ch, in + n, capacity - n, 0);
        if (n < want)
            QThread::msleep(1);
    }
    return n;
}

void tst_DevCan::init()
{
    VCISIM_ResetAll();
}

void tst_DevCan::channelsByType_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<uint>("channels");
    // Each row pairs a device type number with the channel count DevCan must report for it.
    QTest::newRow("PCI 4") << 14u << 4u;
    QTest::newRow("USB 2") << 4u << 2u;
    QTest::newRow("PCI 2") << 5u << 2u;
    QTest::newRow("PCIe 2") << 24u << 2u;
    QTest::newRow("USB 1") << 3u << 1u;
    QTest::newRow("UDP") << 12u << 1u;
    QTest::newRow("TCP") << 17u << 1u;
    QTest::newRow("PCIe 1") << 25u << 1u;
}

void tst_DevCan::channelsByType()
{
    QFETCH(uint, type);
    QFETCH(uint, channels);
    DevCan dev;
    QVERIFY(dev.isLibraryLoaded());
    QVERIFY(dev.isClose());
    QCOMPARE(dev.openDevice(type, 1, 0), 1u);
    QVERIFY(dev.isOpen());
    QCOMPARE(dev.getChannels(), channels);
    QCOMPARE(dev.getDevType(), type);
    QCOMPARE(dev.getDevIndex(), 1u);
    QVERIFY(dev.isValid(channels - 1));
    QVERIFY(!dev.isValid(channels));
    VCI_BOARD_INFO info;
    // The 0xAB fill makes sure ChannelCount is written by the call and not left from before.
    std::memset(&info, 0xAB, sizeof info);
    QCOMPARE(dev.readBoardInfo(&info), 1u);
    QCOMPARE(uint(info.ChannelCount), channels);
    QCOMPARE(dev.closeDevice(), 1u);
    QVERIFY(dev.isClose());
    // An unknown type number gives one channel.
    QCOMPARE(vciChannelCount(99), 1u);
}

void tst_DevCan::bitRate_data()
{
    QTest::addColumn<int>("btr0");
    QTest::addColumn<int>("btr1");
    QTest::addColumn<int>("rate");
    // The expected rates fit 16 MHz / (2 × (BTR0 bits 5..0 + 1) × (3 + BTR1 bits 3..0 + BTR1 bits
    // 6..4)). For example, 0x00/0x1C gives 16000000 / (2 × 1 × 16) = 500000, 0x1F gives a divisor
    // of 38, and 0x87/0xFF gives 2 × 8 × 25.
    QTest::newRow("500k") << 0x00 << 0x1C << 500000;
    QTest::newRow("400k") << 0x00 << 0x2F << 400000;
    QTest::newRow("rounded down") << 0x00 << 0x1F << 16000000 / 38;
    QTest::newRow("125k") << 0x03 << 0x1C << 125000;
    // SJW and sampling bits play no part.
    QTest::newRow("40k") << 0x87 << 0xFF << 16000000 / (2 * 8 * 25);
}

void tst_DevCan::bitRate()
{
    QFETCH(int, btr0);
    QFETCH(int, btr1);
    QFETCH(int, rate);
    QCOMPARE(DevCan::bitRate(uint8_t(btr0), uint8_t(btr1)), rate);
    DevCan dev;
    QCOMPARE(dev.openDevice(VCI_KELMO_USB1, 0, 0), 1u);
    // maxBaudrate returns 1 for a channel not yet initialised, and the computed rate once it is.
    QCOMPARE(dev.maxBaudrate(0), 1);
    VCI_INIT_CONFIG c = config(uint8_t(btr0), uint8_t(btr1));
    QCOMPARE(dev.initCAN(0, &c), 1u);
    QCOMPARE(dev.maxBaudrate(0), rate);
    dev.closeDevice();
}

void tst_DevCan::channelStates()
{
    DevCan dev;
    QCOMPARE(dev.openDevice(VCI_KELMO_USB2, 0, 0), 1u);
    QVERIFY(!dev.isInited(0));
    VCI_INIT_CONFIG c = config();
    QCOMPARE(dev.initCAN(0, &c), 1u);
    QVERIFY(dev.isInited(0));
    QCOMPARE(dev.StartCAN(0), 1u);
    // A channel counts as inited only between init and start; start and reset then move it between
    // started and reset.
    QVERIFY(!dev.isInited(0));
    QVERIFY(dev.isStarted(0));
    QCOMPARE(dev.ResetCAN(0), 1u);
    QVERIFY(dev.isReset(0));
    QVERIFY(!dev.isStarted(0));
    // Start after reset needs no new init.
    QCOMPARE(dev.StartCAN(0), 1u);
    QVERIFY(dev.isStarted(0));
    // Channels 5 and 2 lie beyond the two channels of this device.
    QCOMPARE(dev.StartCAN(5), 0u);
    QCOMPARE(dev.ResetCAN(2), 0u);
    // closingDevice leaves the device neither open nor closed until closeDevice completes it.
    dev.closingDevice();
    QVERIFY(!dev.isOpen());
    QVERIFY(!dev.isClose());
    dev.closeDevice();
    QVERIFY(dev.isClose());
}

void tst_DevCan::initBeyondChannelsChangesNothing()
{
    DevCan dev;
    QCOMPARE(dev.openDevice(VCI_KELMO_USB2, 0, 0), 1u);
    VCI_INIT_CONFIG c = config();
    // Channel 2 is one past this device's last; the failed init leaves its state and bit rate as
    // they were.
    QCOMPARE(dev.initCAN(2, &c), 0u);
    QCOMPARE(dev.maxBaudrate(2), 1);
    QCOMPARE(dev.channelState[2].load(), int(DevCan::NotInitialised));
    VCI_CAN_STATUS status{};
    QCOMPARE(dev.readCANStatus(2, &status), 0u);
    dev.closeDevice();
}

void tst_DevCan::failedOpenChangesNothing()
{
    DevCan dev;
    QCOMPARE(dev.openDevice(VCI_DRAVIN_PCI4, 2, 0), 1u);
    // The failed open keeps the device opened before it, with its type, index and channel count
    // unchanged.
    QCOMPARE(dev.openDevice(VCI_KELMO_USB2, 8, 0), 0u);  // index out of range
    QCOMPARE(dev.getDevType(), uint(VCI_DRAVIN_PCI4));
    QCOMPARE(dev.getDevIndex(), 2u);
    QCOMPARE(dev.getChannels(), 4u);
    QVERIFY(dev.isOpen());
    dev.closeDevice();
}

void tst_DevCan::reopenForgetsStartedChannels()
{
    DevCan dev;
    openStarted(dev, VCI_KELMO_USB2, config(), config());
    QVERIFY(dev.isStarted(1));
    dev.closeDevice();
    // Closing forgets channel states and bit rates; after reopening, neither channel is started
    // and channel 0 is back to NotInitialised.
    QVERIFY(!dev.isStarted(1));
    QCOMPARE(dev.maxBaudrate(1), 1);
    QCOMPARE(dev.openDevice(VCI_KELMO_USB2, 0, 0), 1u);
    QVERIFY(!dev.isStarted(0));
    QVERIFY(!dev.isStarted(1));
    QCOMPARE(dev.channelState[0].load(), int(DevCan::NotInitialised));
    dev.closeDevice();
}

void tst_DevCan::framesCrossTheBus()
{
    DevCan dev;
    openStarted(dev, VCI_KELMO_USB2, config(), config());
    VCI_CAN_OBJ out[2] = {};
    out[0].ID = 0x123;
    out[0].DataLen = 3;
    out[0].Data[0] = 0x11;
    out[0].Data[1] = 0x22;
    out[0].Data[2] = 0x33;
    out[1].ID = 0x1ABCDEF0;
    // An extended remote frame; the receiver checks only its ID and flags.
    out[1].ExternFlag = 1;
    out[1].RemoteFlag = 1;
    out[1].DataLen = 4;
    QCOMPARE(dev.Transmit(0, out, 2), 2u);

    VCI_CAN_OBJ in[32] = {};
    QCOMPARE(receiveSome(dev, 1, in, 32, 2), 2u);
    QCOMPARE(in[0].ID, 0x123u);
    QCOMPARE(in[0].ExternFlag, uint8_t(0));
    QCOMPARE(in[0].RemoteFlag, uint8_t(0));
    QCOMPARE(in[0].DataLen, uint8_t(3));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(in[0].Data), 3), QByteArray("\x11\x22\x33"));
    // Received frames carry device time, with the second stamp not before the first.
    QCOMPARE(in[0].HasDeviceTime, uint8_t(1));
    QCOMPARE(in[1].ID, 0x1ABCDEF0u);
    QCOMPARE(in[1].ExternFlag, uint8_t(1));
    QCOMPARE(in[1].RemoteFlag, uint8_t(1));
    QVERIFY(in[1].DeviceTime >= in[0].DeviceTime);
    // The sender does not hear its own normal frames.
    QCOMPARE(dev.Receive(0, in, 32, 0), 0u);
    // Both frames were taken, so nothing is left waiting on the receiver.
    QCOMPARE(dev.getReceiveNum(1), 0u);
    dev.closeDevice();
    QCOMPARE(dev.Transmit(0, out, 1), 0u);
}

void tst_DevCan::otherBitRateOrFilterReceivesNothing_data()
{
    QTest::addColumn<int>("btr1");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<bool>("received");
    QTest::newRow("same rate, open filter") << 0x1C << 0u << 0xFFFFFFFFu << true;
    QTest::newRow("other rate") << 0x2F << 0u << 0xFFFFFFFFu << false;
    // Single filter, standard frame: ID bits 10..3 sit in the first register.
    QTest::newRow("filter passes 0x123") << 0x1C << (0x123u << 21) << 0x001FFFFFu << true;
    // Mask bits set to 1 are ignored, so 0x001FFFFF compares only the top 11 bits of the code,
    // which holds the ID shifted left by 21. There 0x124 differs from the sent 0x123, so the frame
    // is rejected.
    QTest::newRow("filter rejects 0x123") << 0x1C << (0x124u << 21) << 0x001FFFFFu << false;
}

void tst_DevCan::otherBitRateOrFilterReceivesNothing()
{
    QFETCH(int, btr1);
    QFETCH(uint, code);
    QFETCH(uint, mask);
    QFETCH(bool, received);
    DevCan dev;
    openStarted(dev, VCI_KELMO_USB2, config(), config(0x00, uint8_t(btr1), code, mask));
    VCI_CAN_OBJ out{};
    out.ID = 0x123;
    out.DataLen = 2;
    QCOMPARE(dev.Transmit(0, &out, 1), 1u);
    VCI_CAN_OBJ in[4];
    if (received) {
        QCOMPARE(receiveSome(dev, 1, in, 4, 1), 1u);
        QCOMPARE(in[0].ID, 0x123u);
    } else {
        // A short wait gives a frame that would arrive time to do so before the empty read.
        QTest::qWait(20);
        QCOMPARE(dev.Receive(1, in, 4, 0), 0u);
    }
    dev.closeDevice();
}

void tst_DevCan::errorEventsOnce()
{
    DevCan dev;
    openStarted(dev, VCI_KELMO_USB2, config(), config());
    VCI_ERR_INFO e{};
    QCOMPARE(dev.readErrInfo(1, &e), 0u);
    for (uint32_t code : {0xE2u, 0xE4u}) {
        VCI_ERR_INFO injected{};
        injected.ErrorCode = code;
        injected.PassiveErrorData[1] = 0x60;
        injected.ArbitrationLostData = 0x07;
        QCOMPARE(VCISIM_InjectError(VCI_KELMO_USB2, 0, 1, &injected), 1u);
    }
    // Errors come back one per call in the order injected; once none are left, the call returns 0
    // and clears the record.
    QCOMPARE(dev.readErrInfo(1, &e), 1u);
    QCOMPARE(e.ErrorCode, 0xE2u);
    QCOMPARE(e.PassiveErrorData[1], uint8_t(0x60));
    QCOMPARE(dev.readErrInfo(1, &e), 1u);
    QCOMPARE(e.ErrorCode, 0xE4u);
    QCOMPARE(e.ArbitrationLostData, uint8_t(0x07));
    QCOMPARE(dev.readErrInfo(1, &e), 0u);
    QCOMPARE(e.ErrorCode, 0u);
    // Errors injected on channel 1 do not show on channel 0.
    QCOMPARE(dev.readErrInfo(0, &e), 0u);
    dev.closeDevice();
}

void tst_DevCan::missingLibrary_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no file") << QStringLiteral("/nonexistent/libControlCAN.so");
    // A library in the program folder that loads but lacks VCI functions.
    QTest::newRow("functions missing") << UlSystem::programFolder() + QStringLiteral("/libIncompleteVci.so");
}

void tst_DevCan::missingLibrary()
{
    QFETCH(QString, path);
    DevCan dev(path);
    QVERIFY(!dev.isLibraryLoaded());
    VCI_INIT_CONFIG c = config();
    VCI_BOARD_INFO info{};
    VCI_ERR_INFO err{};
    VCI_CAN_STATUS status{};
    VCI_CAN_OBJ frames[4] = {};
    uint32_t ref = 0;
    // The incomplete library does open; nothing else may call an empty pointer.
    dev.openDevice(VCI_KELMO_USB2, 0, 0);
    QCOMPARE(dev.initCAN(0, &c), 0u);
    QCOMPARE(dev.readBoardInfo(&info), 0u);
    QCOMPARE(dev.readErrInfo(0, &err), 0u);
    QCOMPARE(dev.readCANStatus(0, &status), 0u);
    QCOMPARE(dev.getReference(0, 1, &ref), 0u);
    QCOMPARE(dev.setReference(0, 1, &ref), 0u);
    QCOMPARE(dev.getReceiveNum(0), 0u);
    QCOMPARE(dev.clearBuffer(0), 0u);
    QCOMPARE(dev.StartCAN(0), 0u);
    QCOMPARE(dev.ResetCAN(0), 0u);
    QCOMPARE(dev.Transmit(0, frames, 4), 0u);
    QCOMPARE(dev.Receive(0, frames, 4, 0), 0u);
    // Closing still succeeds without a working library.
    QCOMPARE(dev.closeDevice(), 1u);
}

void tst_DevCan::copySharesLibrary()
{
    auto *original = new DevCan;
    QCOMPARE(original->openDevice(VCI_KELMO_USB2, 3, 0), 1u);
    DevCan copy;
    // The copy is assigned from a device that is already open, and is used after the original is
    // deleted.
    copy = *original;
    delete original;  // must not unload the library under the copy
    QVERIFY(copy.isOpen());
    QCOMPARE(copy.getDevIndex(), 3u);
    VCI_INIT_CONFIG c = config();
    QCOMPARE(copy.initCAN(1, &c), 1u);
    QCOMPARE(copy.StartCAN(1), 1u);
    copy.closeDevice();
}

QTEST_GUILESS_MAIN(tst_DevCan)
#include "tst_devcan.moc"
