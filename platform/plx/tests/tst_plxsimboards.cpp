// The simulated back-end as the drivers meet it: boards found in list
// order, their BARs and EEPROM, notifications, refused accesses, and the
// partner's traffic.
#include "plxtest.h"
#include "testwait.h"

#include <QtTest>

#include <atomic>
#include <thread>

using plxtest::MappedBar;
using plxtest::openAt;

class TestPlxSimBoards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after every test function; resetting the board list here means each test
    // starts from its own PLXSIM_SetBoards call and nothing it opened carries into the next one.
    void cleanup() { PLXSIM_SetBoards(nullptr); }

    void findInListOrder();
    void findByDeviceId();
    void bars_data();
    void bars();
    void channelOrderOfFourChannelBoard();
    void eeprom();
    void accessOutsideMappedBarsIsRefused();
    void closedDeviceIsRefused();
    void notificationCancel();
    void heldTimeouts();
    void bridgeInterruptEnable_data();
    void bridgeInterruptEnable();
    void backgroundTraffic();
};

// The list is read as hexadecimal with or without the 0x prefix, since "1400" is expected back as
// 0x1400. Each entry becomes one board, and the boards are found by index in list order.
void TestPlxSimBoards::findInListOrder()
{
    PLXSIM_SetBoards("0x9050,0x2210,1400");
    QCOMPARE(PLXSIM_BoardCount(), 3u);
    const uint16_t ids[] = {0x9050, 0x2210, 0x1400};
    for (uint16_t i = 0; i < 3; ++i) {
        PlxDeviceKey key;
        // Every field is set to all-ones before the search. The test then checks vendorId,
        // deviceId and source, so each of those must have been written by DeviceFind.
        std::memset(&key, 0xFF, sizeof key);
        QCOMPARE(PlxPci_DeviceFind(&key, i), uint32_t(PLX_STATUS_OK));
        QCOMPARE(key.vendorId, uint16_t(0x10B5));
        QCOMPARE(key.deviceId, ids[i]);
        QCOMPARE(key.source, uint8_t(1));
    }
    PlxDeviceKey key;
    std::memset(&key, 0xFF, sizeof key);
    // An index one past the last board is NOT_FOUND, and a null key is refused before any search.
    QCOMPARE(PlxPci_DeviceFind(&key, 3), uint32_t(PLX_STATUS_NOT_FOUND));
    QCOMPARE(PlxPci_DeviceFind(nullptr, 0), uint32_t(PLX_STATUS_NULL_PARAM));

    // After reconfiguring with an empty list, even index 0 is not found.
    PLXSIM_SetBoards("");
    std::memset(&key, 0xFF, sizeof key);
    QCOMPARE(PlxPci_DeviceFind(&key, 0), uint32_t(PLX_STATUS_NOT_FOUND));
}

// Once deviceId is set in the key, the index counts only the boards that match it. Index 1 is the
// second 0x2210, which is third in the list and reports bus 3. Index 2 is not found because only
// two boards match.
void TestPlxSimBoards::findByDeviceId()
{
    PLXSIM_SetBoards("0x2210,0x5201,0x2210");
    PlxDeviceKey key;
    std::memset(&key, 0xFF, sizeof key);
    key.deviceId = 0x2210;
    QCOMPARE(PlxPci_DeviceFind(&key, 1), uint32_t(PLX_STATUS_OK));
    QCOMPARE(key.bus, uint8_t(3));
    std::memset(&key, 0xFF, sizeof key);
    key.deviceId = 0x2210;
    QCOMPARE(PlxPci_DeviceFind(&key, 2), uint32_t(PLX_STATUS_NOT_FOUND));
}

void TestPlxSimBoards::bars_data()
{
    QTest::addColumn<QString>("board");
    // The present column holds the BAR numbers that map on that board; every other BAR up to 6
    // must be refused.
    QTest::addColumn<QList<int>>("present");

    // BAR 0: the bridge's own registers.
    QTest::newRow("0x2210") << "0x2210" << QList<int>{0, 2};
    QTest::newRow("0x2110") << "0x2110" << QList<int>{0, 2};
    QTest::newRow("0x5201") << "0x5201" << QList<int>{0, 2, 3};
    QTest::newRow("0x1101") << "0x1101" << QList<int>{0, 2};
    QTest::newRow("0x1400") << "0x1400" << QList<int>{0, 2, 3, 4, 5};
    // A board whose device id the simulator does not recognise opens, but none of its BARs map.
    QTest::newRow("foreign") << "0x9050" << QList<int>{};
}

void TestPlxSimBoards::bars()
{
    QFETCH(QString, board);
    QFETCH(QList<int>, present);
    PLXSIM_SetBoards(board.toLatin1().constData());
    PlxDevice device{};
    QCOMPARE(openAt(0, device), uint32_t(PLX_STATUS_OK));
    for (uint8_t bar = 0; bar <= 6; ++bar) {
        // The address starts non-null so the check after the branch proves that a refused map also
        // writes nullptr.
        void *address = reinterpret_cast<void *>(1);
        const uint32_t status = PlxPci_PciBarMap(&device, bar, &address);
        if (present.contains(bar)) {
            QCOMPARE(status, uint32_t(PLX_STATUS_OK));
            QVERIFY(address);
            // Unmapping clears the caller's pointer, which is why the check below holds on both
            // paths.
            QCOMPARE(PlxPci_PciBarUnmap(&device, &address), uint32_t(PLX_STATUS_OK));
        } else {
            QCOMPARE(status, uint32_t(PLX_STATUS_INVALID_ADDR));
        }
        QVERIFY(!address);
    }
    QCOMPARE(PlxPci_DeviceClose(&device), uint32_t(PLX_STATUS_OK));
}

// Controller c sits behind BAR 5 - c.
void TestPlxSimBoards::channelOrderOfFourChannelBoard()
{
    PLXSIM_SetBoards("0x1400");
    PlxDevice device{};
    QCOMPARE(openAt(0, device), uint32_t(PLX_STATUS_OK));
    // Each of BARs 2 to 5 gets the same register 31 value, then its own tag in register 13: 0x12
    // through BAR 2 up to 0x15 through BAR 5.
    for (uint8_t bar = 2; bar <= 5; ++bar) {
        void *address = nullptr;
        QCOMPARE(PlxPci_PciBarMap(&device, bar, &address), uint32_t(PLX_STATUS_OK));
        PlxPci_WindowWrite8(&device, static_cast<uint8_t *>(address) + 31, 0xC8);
        PlxPci_WindowWrite8(&device, static_cast<uint8_t *>(address) + 13, uint8_t(0x10 + bar));
    }
    for (uint32_t controller = 0; controller < 4; ++controller) {
        uint8_t ewlr = 0;
        QVERIFY(PLXSIM_PeekRegister(0, controller, 13, &ewlr));
        // The tag is read back per controller. Controller 0 holds 0x15, written through BAR 5, and
        // controller 3 holds 0x12, written through BAR 2.
        QCOMPARE(ewlr, uint8_t(0x10 + 5 - controller));
    }
    // A fourth board has controllers 0 to 3, so index 4 is refused before the null output pointer
    // is touched.
    QVERIFY(!PLXSIM_PeekRegister(0, 4, 13, nullptr));
    PlxPci_DeviceClose(&device);
}

void TestPlxSimBoards::eeprom()
{
    PLXSIM_SetBoards("0x2210,0x1400");
    PlxDevice device{};
    // Index 1 opens the second board in the list, the 0x1400.
    QCOMPARE(openAt(1, device), uint32_t(PLX_STATUS_OK));
    const std::pair<uint32_t, uint16_t> words[] = {{112, 0x0103}, {114, 0x0204}, {116, 0x0105},
                                                   {118, 0x0206}, {144, 0x1400}, {146, 0x5A01}, {148, 0x0001}};
    for (const auto &w : words) {
        uint16_t value = 0;
        QCOMPARE(PlxPci_EepromReadByOffset_16(&device, w.first, &value), uint32_t(PLX_STATUS_OK));
        QCOMPARE(value, w.second);
    }
    // An odd offset, the offset 256 and 0xFFFFFFFE are all refused. For 0xFFFFFFFE, offset + 2
    // wraps past zero in 32 bits. In each case the output word is zeroed, not left as it was.
    for (uint32_t offset : {113u, 256u, 0xFFFFFFFEu}) {
        uint16_t value = 0xAAAA;
        QCOMPARE(PlxPci_EepromReadByOffset_16(&device, offset, &value), uint32_t(PLX_STATUS_INVALID_OFFSET));
        QCOMPARE(value, uint16_t(0));
    }
    PlxPci_DeviceClose(&device);
}

void TestPlxSimBoards::accessOutsideMappedBarsIsRefused()
{
    PLXSIM_SetBoards("0x5201");
    MappedBar bar(0, 2);
    QCOMPARE(bar.status, uint32_t(PLX_STATUS_OK));
    uint8_t value = 0;
    // BAR 2 of this board is 128 bytes long, so offset 127 is its last readable byte.
    QCOMPARE(PlxPci_WindowRead8(&bar.device, bar.base + 127, &value), uint32_t(PLX_STATUS_OK));
    QCOMPARE(PlxPci_WindowRead8(&bar.device, bar.base + 128, &value), uint32_t(PLX_STATUS_INVALID_ADDR));
    // A refused read sets the output to 0xFF rather than leaving it alone.
    QCOMPARE(value, uint8_t(0xFF));
    QCOMPARE(PlxPci_WindowWrite8(&bar.device, bar.base - 1, 0), uint32_t(PLX_STATUS_INVALID_ADDR));
    QCOMPARE(PlxPci_WindowRead8(&bar.device, nullptr, &value), uint32_t(PLX_STATUS_INVALID_ADDR));

    // The base is copied because unmapping writes nullptr through the pointer it is given.
    void *address = bar.base;
    QCOMPARE(PlxPci_PciBarUnmap(&bar.device, &address), uint32_t(PLX_STATUS_OK));
    // Once unmapped, the old base is refused like any other address, and unmapping it a second
    // time is refused too.
    QCOMPARE(PlxPci_WindowRead8(&bar.device, bar.base, &value), uint32_t(PLX_STATUS_INVALID_ADDR));
    address = bar.base;
    QCOMPARE(PlxPci_PciBarUnmap(&bar.device, &address), uint32_t(PLX_STATUS_INVALID_ADDR));
}

void TestPlxSimBoards::closedDeviceIsRefused()
{
    PLXSIM_SetBoards("0x2210");
    PlxDevice device{};
    QCOMPARE(openAt(0, device), uint32_t(PLX_STATUS_OK));
    void *address = nullptr;
    QCOMPARE(PlxPci_PciBarMap(&device, 2, &address), uint32_t(PLX_STATUS_OK));
    // The copy keeps the handle that the close below zeroes in device.
    const PlxDevice copy = device;
    QCOMPARE(PlxPci_DeviceClose(&device), uint32_t(PLX_STATUS_OK));
    QCOMPARE(device.handle, 0u);
    PlxDevice stale = copy;
    uint8_t value = 0;
    // A stale handle is refused with INVALID_OBJECT before the address is checked, even though
    // that address was mapped while the device was open.
    QCOMPARE(PlxPci_WindowRead8(&stale, address, &value), uint32_t(PLX_STATUS_INVALID_OBJECT));
    QCOMPARE(PlxPci_DeviceClose(&stale), uint32_t(PLX_STATUS_INVALID_OBJECT));
    PlxDevice zeroed{};
    // A zero handle and a null device pointer are refused the same way.
    QCOMPARE(PlxPci_DeviceReset(&zeroed), uint32_t(PLX_STATUS_INVALID_OBJECT));
    QCOMPARE(PlxPci_WindowWrite8(nullptr, address, 0), uint32_t(PLX_STATUS_INVALID_OBJECT));

    // Reconfiguring closes whatever is open.
    QCOMPARE(openAt(0, device), uint32_t(PLX_STATUS_OK));
    PLXSIM_SetBoards("0x2210");
    // The device was reopened, but the reconfiguration, even with the same list, invalidated its
    // handle.
    QCOMPARE(PlxPci_DeviceReset(&device), uint32_t(PLX_STATUS_INVALID_OBJECT));
}

// A cancel wakes a waiting thread and sticks for later waits; closing the
// device cancels too. Each acts once the wait has begun; the woken wait
// returns within 5 s, where one left to its time-out takes 60 s.
void TestPlxSimBoards::notificationCancel()
{
    PLXSIM_SetBoards("0x2210");
    PlxDevice device{};
    QCOMPARE(openAt(0, device), uint32_t(PLX_STATUS_OK));
    PlxInterrupt irq{};
    irq.sources = PLX_INT_LOCAL_1;
    PlxNotification first{}, second{};
    QCOMPARE(PlxPci_NotificationRegisterFor(&device, &irq, &first), uint32_t(PLX_STATUS_OK));
    QCOMPARE(PlxPci_NotificationRegisterFor(&device, &irq, &second), uint32_t(PLX_STATUS_OK));
    // Two registrations for the same sources get distinct ids, so one can be cancelled without
    // touching the other.
    QVERIFY(first.id != second.id);

    uint32_t waited = 0;
    QElapsedTimer timer;
    timer.start();
    // The 60 s time-out is far beyond the 5 s bound, so only the cancel can end this wait in time.
    std::thread waiter([&] { waited = PlxPci_NotificationWait(&device, &first, 60000); });
    // Waiting for the simulator to report one waiter on board 0 makes the cancel hit a wait
    // already in progress, not just the sticky state.
    QTRY_COMPARE_WITH_TIMEOUT(PLXSIM_NotificationWaiters(0), 1u, kWaitMs);
    QCOMPARE(PlxPci_NotificationCancel(&device, &first), uint32_t(PLX_STATUS_OK));
    waiter.join();
    QCOMPARE(waited, uint32_t(PLX_STATUS_CANCELED));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // The cancel sticks: a later wait on the same notification returns CANCELED at once instead of
    // waiting 10 s.
    QCOMPARE(PlxPci_NotificationWait(&device, &first, 10000), uint32_t(PLX_STATUS_CANCELED));

    timer.restart();
    std::thread closer([&] { waited = PlxPci_NotificationWait(&device, &second, 60000); });
    QTRY_COMPARE_WITH_TIMEOUT(PLXSIM_NotificationWaiters(0), 1u, kWaitMs);
    // Closing a copy closes the same open handle, which cancels the waiter's wait on second while
    // device keeps its handle value.
    PlxDevice copy = device;
    QCOMPARE(PlxPci_DeviceClose(&copy), uint32_t(PLX_STATUS_OK));
    closer.join();
    QCOMPARE(waited, uint32_t(PLX_STATUS_CANCELED));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    PlxNotification none{};
    // With the device closed and an unregistered notification, the wait is refused without
    // waiting.
    QCOMPARE(PlxPci_NotificationWait(&device, &none, 0), uint32_t(PLX_STATUS_INVALID_OBJECT));
}

// Held time-outs: a wait that began before the hold (which comes once it
// waits, well within its 1 s) is still waiting past its time-out, and
// ends with it once released.
void TestPlxSimBoards::heldTimeouts()
{
    PLXSIM_SetBoards("0x2210");
    PlxDevice device{};
    QCOMPARE(openAt(0, device), uint32_t(PLX_STATUS_OK));
    PlxInterrupt irq{};
    irq.sources = PLX_INT_LOCAL_1;
    PlxNotification event{};
    QCOMPARE(PlxPci_NotificationRegisterFor(&device, &irq, &event), uint32_t(PLX_STATUS_OK));

    // This is atomic because the value is read while the waiter may still be running, not only
    // after join.
    std::atomic<uint32_t> waited{0};
    QElapsedTimer timer;
    timer.start();
    std::thread waiter([&] { waited = PlxPci_NotificationWait(&device, &event, 1000); });
    QTRY_COMPARE_WITH_TIMEOUT(PLXSIM_NotificationWaiters(0), 1u, kWaitMs);
    // The hold is applied to board 0 only after its wait has started, and the call reports
    // success.
    QVERIFY(PLXSIM_HoldTimeouts(0, 1));
    // Sleeping until 1.3 s gives the wait 300 ms past its 1 s time-out in which it would have
    // returned had it not been held.
    while (timer.elapsed() < 1300)
        QTest::qSleep(10);
    // A value of 0 here means the wait had not yet returned.
    const uint32_t whileHeld = waited;
    // Once released, the overdue wait ends with TIMEOUT, not OK or CANCELED.
    QVERIFY(PLXSIM_HoldTimeouts(0, 0));
    waiter.join();
    QCOMPARE(whileHeld, 0u);
    QCOMPARE(waited.load(), uint32_t(PLX_STATUS_TIMEOUT));
    QCOMPARE(PlxPci_DeviceClose(&device), uint32_t(PLX_STATUS_OK));
}

void TestPlxSimBoards::bridgeInterruptEnable_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("controllerBar");
    // The register offset in BAR 0 differs between the two bridge types: 0x4C on two rows and 0x68
    // on the third.
    QTest::addColumn<int>("intcsr");        // offset in BAR 0
    QTest::addColumn<uint32_t>("enabled");  // local input(s) and PCI interrupt enabled
    QTest::addColumn<uint32_t>("pciEnable");
    QTest::addColumn<uint32_t>("active");   // local input 1 active

    QTest::newRow("PCI9052: 0x1400") << "0x1400" << 5 << 0x4C << 0x49u << 0x40u << 0x04u;
    QTest::newRow("PCI9052: 0x5201") << "0x5201" << 2 << 0x4C << 0x49u << 0x40u << 0x04u;
    QTest::newRow("PEX8311: 0x2210") << "0x2210" << 2 << 0x68 << 0x0900u << 0x0100u << 0x8000u;
}

// The bridge's INTCSR decides whether a pending controller reaches the
// host: enabled by PlxPci_InterruptEnable, cut off by a disable of the PCI
// interrupt, and enabled again by a write to the register itself.
void TestPlxSimBoards::bridgeInterruptEnable()
{
    QFETCH(QString, board);
    QFETCH(int, controllerBar);
    QFETCH(int, intcsr);
    QFETCH(uint32_t, enabled);
    QFETCH(uint32_t, pciEnable);
    QFETCH(uint32_t, active);
    PLXSIM_SetBoards(board.toLatin1().constData());
    // BAR 0 holds the bridge registers. The same open device then maps the BAR of controller 0,
    // which is BAR 5 on the four-channel board because controller c sits behind BAR 5 - c.
    MappedBar bridge(0, 0);
    QCOMPARE(bridge.status, uint32_t(PLX_STATUS_OK));
    void *address = nullptr;
    QCOMPARE(PlxPci_PciBarMap(&bridge.device, uint8_t(controllerBar), &address), uint32_t(PLX_STATUS_OK));
    auto *controller = static_cast<uint8_t *>(address);
    // The register is assembled little-endian from four byte reads, byte i going to bits 8i to
    // 8i+7. For example, bytes 0x49, 0, 0, 0 give 0x49.
    const auto readIntcsr = [&] {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(bridge.read(size_t(intcsr + i))) << (8 * i);
        return value;
    };
    QCOMPARE(readIntcsr(), 0u); // as the EEPROM left it

    PlxInterrupt irq{};
    irq.sources = PLX_INT_LOCAL_1 | PLX_INT_LOCAL_2 | PLX_INT_PCI_MAIN;
    PlxNotification event{};
    QCOMPARE(PlxPci_NotificationRegisterFor(&bridge.device, &irq, &event), uint32_t(PLX_STATUS_OK));
    QCOMPARE(PlxPci_InterruptEnable(&bridge.device, &irq), uint32_t(PLX_STATUS_OK));
    // The enable sets exactly the row's enabled bits, for example 0x49 on the first two rows.
    QCOMPARE(readIntcsr(), enabled);

    // Controller 0 receiving at 500 kbit/s with its receive interrupt on.
    for (auto [reg, value] : {std::pair<int, int>{31, 0xC8}, {6, 0x00}, {7, 0x1C}, {20, 0xFF}, {21, 0xFF},
                              {22, 0xFF}, {23, 0xFF}, {4, 0x01}, {0, 0x00}})
        PlxPci_WindowWrite8(&bridge.device, controller + reg, uint8_t(value));
    PlxInterrupt pci{};
    pci.sources = PLX_INT_PCI_MAIN;
    QCOMPARE(PlxPci_InterruptDisable(&bridge.device, &pci), uint32_t(PLX_STATUS_OK));
    // Disabling only the PCI source clears just its bit. For example, 0x49 & ~0x40 gives 0x09.
    QCOMPARE(readIntcsr(), enabled & ~pciEnable);
    VCI_CAN_OBJ f{};
    f.ID = 0x123;
    // Controller 0 stores the one frame.
    QCOMPARE(PLXSIM_SendFrames(0, 500000, &f, 1), 1u);
    // With the PCI interrupt cut off, the pending controller never reaches the host, so a short
    // wait times out.
    QCOMPARE(PlxPci_NotificationWait(&bridge.device, &event, 30), uint32_t(PLX_STATUS_TIMEOUT));
    // The status bit is still raised. For example, 0x09 | 0x04 gives 0x0D.
    QCOMPARE(readIntcsr(), (enabled & ~pciEnable) | active);

    // Only the enable bits are written; the status bit stays the board's.
    for (int i = 0; i < 4; ++i)
        bridge.write(size_t(intcsr + i), uint8_t((enabled | 0x2000'0000u) >> (8 * i)));
    // Rewriting the enable bits lets the interrupt that is already pending through, so the wait
    // returns OK.
    QCOMPARE(PlxPci_NotificationWait(&bridge.device, &event, kWaitMs), uint32_t(PLX_STATUS_OK));
    // The extra high bit written above does not read back. On the 0x2210 row the result is 0x0900
    // | 0x8000, which is 0x8900.
    QCOMPARE(readIntcsr(), enabled | active);
}

void TestPlxSimBoards::backgroundTraffic()
{
    PLXSIM_SetBoards("0x2210");
    MappedBar bar(0, 2);
    // This is the same start sequence the bridge test uses, but without the receive-interrupt
    // write to register 4.
    for (auto [reg, value] : {std::pair<int, int>{31, 0xC8}, {6, 0x00}, {7, 0x1C}, {20, 0xFF}, {21, 0xFF},
                              {22, 0xFF}, {23, 0xFF}, {0, 0x00}})
        bar.write(size_t(reg), uint8_t(value));
    // The refusals are a rate above PLXSIM_MAX_TRAFFIC, a bit rate of 0, and board index 1 when
    // only one board exists.
    QVERIFY(!PLXSIM_SetTraffic(0, 500000, 0x321, PLXSIM_MAX_TRAFFIC + 1));
    QVERIFY(!PLXSIM_SetTraffic(0, 0, 0x321, 10));
    QVERIFY(!PLXSIM_SetTraffic(1, 500000, 0x321, 10));
    QVERIFY(PLXSIM_SetTraffic(0, 500000, 0x321, 2000));
    QTRY_VERIFY_WITH_TIMEOUT(bar.read(29) == 5, kWaitMs); // the FIFO fills: nobody reads it
    // A rate of 0 stops the traffic.
    QVERIFY(PLXSIM_SetTraffic(0, 500000, 0x321, 0));

    // Once the frame on the bus at the stop has ended, every frame the node
    // sent was stored or overran the FIFO.
    PLXSIM_STATS board{}, controller{}, other{};
    // Both statistics are fetched again on every try, because a frame still on the bus at the stop
    // can end after SetTraffic returns.
    const auto counted = [&board, &controller] {
        return PLXSIM_GetStats(0, PLXSIM_BOARD, &board) && PLXSIM_GetStats(0, 0, &controller)
            && controller.received + controller.overruns == board.generated;
    };
    QTRY_VERIFY_WITH_TIMEOUT(counted(), kWaitMs);
    QVERIFY(PLXSIM_GetStats(0, 1, &other));
    // This board has controllers 0 and 1 only.
    QVERIFY(!PLXSIM_GetStats(0, 2, &other));
    QVERIFY(board.generated >= 5);
    // The count of 5 matches register 29 above: only 5 frames were stored, and the rest overran.
    QCOMPARE(controller.received, 5u);
    QCOMPARE(other.received, 0u); // still in reset mode

    // The first message: the id and a frame counter of 0.
    QCOMPARE(bar.read(16), uint8_t(0x08));
    // Register 17 holds the upper eight bits of the 11-bit identifier: 0x321 >> 3 is 0x64.
    QCOMPARE(bar.read(17), uint8_t(0x321 >> 3));
    // For a standard frame, register 19 is data byte 0, the low byte of the frame counter.
    QCOMPARE(bar.read(19), uint8_t(0));
    // Writing 0x04 to register 1 releases the oldest message, so the next one, with counter 1,
    // appears in its place.
    bar.write(1, 0x04);
    QCOMPARE(bar.read(19), uint8_t(1));
}

QTEST_APPLESS_MAIN(TestPlxSimBoards)
#include "tst_plxsimboards.moc"
