// Board access on simulated boards: which board an open finds, how the
// register windows map to the controllers, refused accesses, and the
// status names of failed steps.
#include "cwrapplxpci.h"
#include "plxsim.h"
#include "plxstatusname.h"
#include "testwait.h"

#include <QtTest>

#include <thread>

using Windows = CWrapPlxPCI::Windows;
Q_DECLARE_METATYPE(Windows)

namespace {

constexpr uint8_t CDR = 31, EWLR = 13;

uint8_t peek(uint32_t controller, uint8_t reg)
{
    uint8_t value = 0;
    // Reads the register straight from simulated board 0, not through CWrapPlxPCI. A failed peek
    // gives 0xEE, which differs from every value these tests write and from the 0xFF that refused
    // reads return.
    return PLXSIM_PeekRegister(0, controller, reg, &value) ? value : 0xEE;
}

} // namespace

class TestCWrapPlxPCI : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Drops the simulated boards after each test, so every test sets up its own board list.
    void cleanup() { PLXSIM_SetBoards(nullptr); }

    void statusNames_data();
    void statusNames();
    void open_data();
    void open();
    void windowsReachTheirControllers_data();
    void windowsReachTheirControllers();
    void accessWithoutWindowIsRefused();
    void notification();
};

void TestCWrapPlxPCI::statusNames_data()
{
    QTest::addColumn<uint32_t>("status");
    QTest::addColumn<QString>("name");

    QTest::newRow("512") << 512u << "OK";
    QTest::newRow("513") << 513u << "FAILED";
    QTest::newRow("514") << 514u << "NULL_PARAM";
    QTest::newRow("522") << 522u << "INVALID_ADDR";
    QTest::newRow("525") << 525u << "TIMEOUT";
    QTest::newRow("526") << 526u << "CANCELED";
    QTest::newRow("536") << 536u << "NOT_FOUND";
    QTest::newRow("538") << 538u << "BUFF_TOO_SMALL";
    // 539 and 540 lie just past the last named status, 511 just below the first. Together with 0
    // and the largest uint32_t, they must all give the unknown marker rather than a neighbour's
    // name.
    QTest::newRow("539") << 539u << "?UNKNOWN?";
    QTest::newRow("540") << 540u << "?UNKNOWN?";
    QTest::newRow("511") << 511u << "?UNKNOWN?";
    QTest::newRow("0") << 0u << "?UNKNOWN?";
    QTest::newRow("all ones") << 0xFFFFFFFFu << "?UNKNOWN?";
}

void TestCWrapPlxPCI::statusNames()
{
    QFETCH(uint32_t, status);
    QFETCH(QString, name);
    QCOMPARE(QString::fromWCharArray(plxStatusName(status)), name);
}

void TestCWrapPlxPCI::open_data()
{
    QTest::addColumn<QString>("boards");
    QTest::addColumn<Windows>("layout");
    QTest::addColumn<uint16_t>("deviceId");
    QTest::addColumn<uint32_t>("index");
    QTest::addColumn<uint32_t>("channels");
    QTest::addColumn<QString>("error");    // empty: the open succeeds
    QTest::addColumn<int>("position");     // of the opened board in the list
    QTest::addColumn<QList<int>>("windows"); // channels with a window

    // In a row, position is where the opened board sits in the comma-separated board list. Rows
    // that fail use -1 and an empty window list.
    const QList<int> two{0, 1};
    QTest::newRow("index 0 of two boards of one id")
        << "0x2210,0x2210" << Windows::SharedBar2 << uint16_t(0x2210) << 0u << 2u << "" << 0 << two;
    QTest::newRow("index 1 opens the second")
        << "0x2210,0x2210" << Windows::SharedBar2 << uint16_t(0x2210) << 1u << 2u << "" << 1 << two;
    // Only boards with the requested id are counted for the index. So index 0 of 0x2210 is the
    // third entry, position 2, and its EEPROM word 146 must read 0x5A02.
    QTest::newRow("a PLX device of another id is not counted")
        << "0x9050,0x5201,0x2210" << Windows::SharedBar2 << uint16_t(0x2210) << 0u << 2u << "" << 2 << two;
    QTest::newRow("index past the boards")
        << "0x2210" << Windows::SharedBar2 << uint16_t(0x2210) << 1u << 2u << "设备不存在" << -1 << QList<int>{};
    // Opens the first board of an empty list, so the failure is the same one that "index past the
    // boards" expects.
    QTest::newRow("no board") << "" << Windows::OneBarPerChannel << uint16_t(0x5201) << 0u << 2u << "设备不存在" << -1
                              << QList<int>{};
    QTest::newRow("PCI Express board without BAR 2")
        << "0x9050" << Windows::SharedBar2 << uint16_t(0x9050) << 0u << 2u << "INVALID_ADDR" << -1 << QList<int>{};
    QTest::newRow("one-channel PCI board: the other windows stay null")
        << "0x1101" << Windows::OneBarPerChannel << uint16_t(0x1101) << 0u << 1u << "" << 0 << QList<int>{0};
    QTest::newRow("two-channel PCI board")
        << "0x1101,0x5201" << Windows::OneBarPerChannel << uint16_t(0x5201) << 0u << 2u << "" << 1 << two;
    QTest::newRow("four-channel PCI board")
        << "0x1400" << Windows::OneBarPerChannel << uint16_t(0x1400) << 0u << 4u << "" << 0
        << QList<int>{0, 1, 2, 3};
    QTest::newRow("PCI board without its BARs is refused")
        << "0x9050" << Windows::OneBarPerChannel << uint16_t(0x9050) << 0u << 2u << "INVALID_ADDR" << -1
        << QList<int>{};
    // The same 0x5201 board that opens with two channels below is asked for four. Its missing
    // windows make the whole open fail rather than give a partial board.
    QTest::newRow("a channel's BAR missing refuses the board")
        << "0x5201" << Windows::OneBarPerChannel << uint16_t(0x5201) << 0u << 4u << "INVALID_ADDR" << -1
        << QList<int>{};
}

void TestCWrapPlxPCI::open()
{
    QFETCH(QString, boards);
    QFETCH(Windows, layout);
    QFETCH(uint16_t, deviceId);
    QFETCH(uint32_t, index);
    QFETCH(uint32_t, channels);
    QFETCH(QString, error);
    QFETCH(int, position);
    QFETCH(QList<int>, windows);
    PLXSIM_SetBoards(boards.toLatin1().constData());

    CWrapPlxPCI board(layout);
    // A fresh object starts with no error text.
    QVERIFY(board.lastError().empty());
    const uint32_t status = board.open(index, deviceId, channels);
    QCOMPARE(QString::fromStdWString(board.lastError()), error);
    // The returned status is only OK or FAILED. The specific reason, such as INVALID_ADDR, is
    // reported only through lastError.
    QCOMPARE(status, uint32_t(error.isEmpty() ? PLX_STATUS_OK : PLX_STATUS_FAILED));
    QCOMPARE(board.isOpen(), error.isEmpty());
    // Goes one index past kMaxChannels, so an out-of-range channel must also report no window.
    for (uint32_t ch = 0; ch < CWrapPlxPCI::kMaxChannels + 1; ++ch)
        QCOMPARE(board.hasWindow(ch), windows.contains(int(ch)));
    // The simulator's EEPROM word 146 is 0x5A00 plus the board's list position. This identifies
    // which board the index selected.
    if (position >= 0)
        QCOMPARE(board.readEeprom(146), uint16_t(0x5A00 + position));

    // Closing must both clear the open state and drop the windows.
    board.close();
    QVERIFY(!board.isOpen());
    QVERIFY(!board.hasWindow(0));
}

void TestCWrapPlxPCI::windowsReachTheirControllers_data()
{
    QTest::addColumn<QString>("boards");
    QTest::addColumn<Windows>("layout");
    QTest::addColumn<uint16_t>("deviceId");
    QTest::addColumn<uint32_t>("channels");

    QTest::newRow("PCI Express: BAR 2 at 0 and 256") << "0x2210" << Windows::SharedBar2 << uint16_t(0x2210) << 2u;
    QTest::newRow("PCI: BAR 2 and 3") << "0x5201" << Windows::OneBarPerChannel << uint16_t(0x5201) << 2u;
    QTest::newRow("four channels: BAR 5 down to 2")
        << "0x1400" << Windows::OneBarPerChannel << uint16_t(0x1400) << 4u;
}

// Channel c's registers are those of the board's controller c.
void TestCWrapPlxPCI::windowsReachTheirControllers()
{
    QFETCH(QString, boards);
    QFETCH(Windows, layout);
    QFETCH(uint16_t, deviceId);
    QFETCH(uint32_t, channels);
    PLXSIM_SetBoards(boards.toLatin1().constData());

    CWrapPlxPCI board(layout);
    // Only board 0 of the list is opened, which is the board peek reads from.
    QCOMPARE(board.open(0, deviceId, channels), uint32_t(PLX_STATUS_OK));
    // The open resets the board: BasicCAN until CDR says PeliCAN.
    for (uint32_t ch = 0; ch < channels; ++ch)
        QCOMPARE(board.readRegister(ch, CDR), uint8_t(0x00));
    for (uint32_t ch = 0; ch < channels; ++ch) {
        // CDR is written before EWLR on each channel. By the note above, the controller is
        // BasicCAN after the reset until CDR is set.
        board.writeRegister(ch, CDR, 0xC8);
        // Each channel gets its own value: channel 0 gets 0x40, channel 3 gets 0x43. A window that
        // reached a neighbouring controller would show the wrong value.
        board.writeRegister(ch, EWLR, uint8_t(0x40 + ch));
    }
    for (uint32_t ch = 0; ch < channels; ++ch) {
        // The value is checked both in the simulator's controller and through the wrapper. This
        // proves the write landed on controller ch and reads back through the same window.
        QCOMPARE(peek(ch, EWLR), uint8_t(0x40 + ch));
        QCOMPARE(board.readRegister(ch, EWLR), uint8_t(0x40 + ch));
    }
}

void TestCWrapPlxPCI::accessWithoutWindowIsRefused()
{
    PLXSIM_SetBoards("0x1101");
    CWrapPlxPCI pci(Windows::OneBarPerChannel);
    QCOMPARE(pci.open(0, 0x1101, 1), uint32_t(PLX_STATUS_OK));
    // Channel 0 holds 0xC8, so any stray write of 0x48 below would show up in it.
    pci.writeRegister(0, CDR, 0xC8);
    // Covers the unused second channel, the last and one past the last index, and the largest
    // uint32_t.
    for (uint32_t ch : {1u, 3u, 4u, 0xFFFFFFFFu}) {
        pci.writeRegister(ch, CDR, 0x48);
        QCOMPARE(pci.readRegister(ch, CDR), uint8_t(0xFF));
    }
    // Controller 0 still holds 0xC8, so none of the refused writes reached it.
    QCOMPARE(peek(0, CDR), uint8_t(0xC8));
    pci.close();
    // After close, reads give 0xFF and writes are dropped, just as for a channel without a window.
    QCOMPARE(pci.readRegister(0, CDR), uint8_t(0xFF));
    pci.writeRegister(0, CDR, 0x48);
    QCOMPARE(peek(0, CDR), uint8_t(0xC8));

    PLXSIM_SetBoards("0x2210");
    CWrapPlxPCI pcie(Windows::SharedBar2);
    // A never-opened object refuses reads the same way.
    QCOMPARE(pcie.readRegister(0, CDR), uint8_t(0xFF)); // never opened
    QCOMPARE(pcie.open(0, 0x2210, 2), uint32_t(PLX_STATUS_OK));
    QCOMPARE(pcie.readRegister(2, CDR), uint8_t(0xFF));
    QVERIFY(!pcie.hasWindow(2));
    // The bridge library closed under the board: refused, not a crash.
    PLXSIM_SetBoards("0x2210");
    // The wrapper still holds its windows from the earlier open, yet the read must be refused.
    QCOMPARE(pcie.readRegister(0, CDR), uint8_t(0xFF));
}

void TestCWrapPlxPCI::notification()
{
    PLXSIM_SetBoards("0x2210");
    CWrapPlxPCI board(Windows::SharedBar2);
    QCOMPARE(board.open(0, 0x2210, 2), uint32_t(PLX_STATUS_OK));
    PlxInterrupt irq{};
    irq.sources = 13;
    // The notification is registered and then enabled before any wait.
    QCOMPARE(board.registerNotification(irq), uint32_t(PLX_STATUS_OK));
    QCOMPARE(board.enableInterrupt(irq), uint32_t(PLX_STATUS_OK));
    // With no interrupt raised, a 10 ms wait must end in TIMEOUT.
    QCOMPARE(board.waitNotification(10), uint32_t(PLX_STATUS_TIMEOUT));
    // The cancel comes once the wait has begun and ends it within 5 s,
    // where a wait left to its time-out takes 60 s.
    uint32_t waited = 0;
    QElapsedTimer timer;
    timer.start();
    // The waiter thread writes waited, and the test reads it only after join.
    std::thread waiter([&] { waited = board.waitNotification(60000); });
    // Polls the simulator until exactly one waiter is blocked on board 0, for at most kWaitMs.
    QTRY_COMPARE_WITH_TIMEOUT(PLXSIM_NotificationWaiters(0), 1u, kWaitMs);
    board.cancelNotification();
    waiter.join();
    QCOMPARE(waited, uint32_t(PLX_STATUS_CANCELED));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_APPLESS_MAIN(TestCWrapPlxPCI)
#include "tst_cwrapplxpci.moc"
