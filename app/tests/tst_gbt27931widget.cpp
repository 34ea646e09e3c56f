// The charging window over its channel's GB/T 27930 queue: frames put in
// the queue as the receive thread puts them reach the handshake and
// parameter pages through the poll thread, the transport reassembly and
// the dispatcher; the queue and the open flag follow the window's life;
// texts and widths follow the language; BRM's fields left out show empty;
// the remaining time comes from BCS, empty beyond 600 min; a held GUI
// thread gets the newest messages only; every text of every page shows
// whole at the default and the minimum size in both languages.
#include "busstatusledwidget.h"
#include "chargehandshakewidget.h"
#include "chargeparamconfigwidget.h"
#include "chinesecatalogue.h"
#include "gbt27930.h"
#include "gbt27931widget.h"
#include "gbtframes.h"
#include "guitest.h"
#include "labelwidths.h"
#include "procstatus.h"
#include "testwait.h"
#include "uilanguage.h"
#include "ulbuffer.h"
#include "vci.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace GbtFrames;

// Needed so that QVector<VCI_CAN_OBJ> can serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(QVector<VCI_CAN_OBJ>)

namespace {

// The window under test reads this channel's queue. Channel 0 is checked in openFlagAndQueue to
// stay idle.
constexpr int Channel = 1;

// The BRM of the conversation: 49 bytes, every field distinct.
QByteArray brm()
{
    // Other tests index into this layout. Byte 3 is the battery type and byte 22 the owner byte.
    // Bytes 24 to 40 are the 17-character VIN, and everything from byte 8 on is the optional part.
    return QByteArray::fromHex("010100"   // protocol version
                               "03"       // lithium iron phosphate
                               "e803"     // 100 Ah
                               "5a0f"     // 393 V
                               "43415442" // "CATB"
                               "39300000" // pack serial 12345
                               "220514"   // 2019-5-20
                               "102700"   // 10000 charges
                               "01"       // owned by the car
                               "ff"
                               "4c5a5941544a4b4c3031323334353637"
                               "38"         // "LZYATJKL012345678"
                               "030f06e307" // version 2019-6-15, serial 3
                               "ffffff");
}

// BCS: 360 V, -50 A, 3.45 V in group 1, 80 %, minutes remaining.
QByteArray bcs(quint16 minutes)
{
    // The minutes are appended as the last two bytes, low byte first, making nine bytes. For
    // example, 601 appends 0x59 then 0x02, and left(8) drops the high byte.
    return QByteArray::fromHex("100eac0d591150") + char(minutes & 0xFF) + char(minutes >> 8);
}

// BCP: 3.5 V per cell, 0 A, 60 kWh, 400 V, 60 degrees, 50 %, 380.5 V.
QByteArray bcp()
{
    // Thirteen bytes. parameterPage edits bytes 2 and 3 (current) and byte 8 (temperature): raw 0
    // reads -400 A and -50 degrees, and raw 250 reads 200 degrees.
    return QByteArray::fromHex("5e01a00f5802a00f6ef401dd0e");
}

// A change of size hints goes up the widget tree one level per pass of
// posted events.
void settleLayouts()
{
    for (int level = 0; level < 8; ++level)
        QCoreApplication::processEvents();
}

using Messages = QVector<QPair<uint, QByteArray>>;

// Messages whose values show as the widest texts of their fields, message
// by message: the largest numbers first, then the negative ones, then
// each battery type.
QVector<Messages> widestValues()
{
    // The same 49-byte layout as brm(), with every number field near its largest value. 'W' fills
    // the 4-byte manufacturer and the 17-byte VIN.
    const QByteArray brm = QByteArray::fromHex("010100" "03" "ffff" "ffff") + QByteArray(4, 'W')
            + QByteArray::fromHex("feffffff" "fefefe" "feffff" "01" "ff") + QByteArray(17, 'W')
            + QByteArray::fromHex("feffffffff" "ffffff");
    QVector<Messages> rounds;
    rounds << Messages{{Gbt::CHM, QByteArray::fromHex("ffffff")},
                       {Gbt::CRM, QByteArray::fromHex("aaffffffff") + QByteArray(3, 'W')},
                       {Gbt::BRM, brm},
                       {Gbt::BCP, QByteArray::fromHex("ffffffffffffffffffffffffff")},
                       {Gbt::CTS, QByteArray::fromHex("ffffffffffffff")},
                       {Gbt::CML, QByteArray::fromHex("ffffffffffffffff")},
                       {Gbt::BCL, QByteArray::fromHex("ffffffff01")},
                       {Gbt::BCS, QByteArray::fromHex("ffffffffffffff5802")},
                       {Gbt::CCS, QByteArray::fromHex("ffffffffffff01")},
                       {Gbt::BSM, QByteArray::fromHex("ffffffffff0000")},
                       {Gbt::BMV, QByteArray::fromHex("ffffffff")},
                       {Gbt::BMT, QByteArray::fromHex("ffff")},
                       {Gbt::BST, QByteArray::fromHex("aaaaaaaa")},
                       {Gbt::CST, QByteArray::fromHex("aaaaaaaa")},
                       {Gbt::BSD, QByteArray::fromHex("ffffffffffffff")},
                       {Gbt::CSD, QByteArray::fromHex("ffffffffffffffff")},
                       {Gbt::BEM, QByteArray::fromHex("00000000")}};
    // Zeroing byte 22 switches the owner text to the lease wording, so the second round measures
    // the other owner text.
    QByteArray leased = brm;
    leased[22] = 0;
    rounds << Messages{{Gbt::BRM, leased},
                       {Gbt::BCP, QByteArray::fromHex("ffff0100ffffffff00ffffffff")},
                       {Gbt::CML, QByteArray::fromHex("ffffffff01000100")},
                       {Gbt::BCL, QByteArray::fromHex("ffff010002")},
                       {Gbt::BCS, QByteArray::fromHex("ffff0100ffffff0000")},
                       {Gbt::CCS, QByteArray::fromHex("ffff0100ffff00")},
                       {Gbt::BSM, QByteArray::fromHex("ff00ff00ff0000")},
                       {Gbt::BSD, QByteArray::fromHex("ffffffffff0000")}};
    // Each battery code gets a round of its own, because one BRM can show only one type text and
    // every type text must be measured.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 255}) {
        QByteArray typed = brm;
        typed[3] = char(type);
        rounds << Messages{{Gbt::BRM, typed}, {Gbt::BCL, QByteArray::fromHex("ffffffff01")}};
    }
    return rounds;
}

} // namespace

class tst_GBT27931Widget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openFlagAndQueue();
    void brmInAnyPacketOrder_data();
    void brmInAnyPacketOrder();
    void abortDeliversNothing();
    void handshakeLamps();
    void recognition();
    void singleFramesWhateverTheirAddresses_data();
    void singleFramesWhateverTheirAddresses();
    void parameterPage_data();
    void parameterPage();
    void readyLamps_data();
    void readyLamps();
    void incompleteMessagesChangeNothing_data();
    void incompleteMessagesChangeNothing();
    void batteryTypes_data();
    void batteryTypes();
    void followsTheLanguage();
    void brmFieldsNotProvidedShowEmpty();
    void remainingTime_data();
    void remainingTime();
    void heldGuiThreadGetsTheNewestOnly();
    void pageLabelWidths_data();
    void pageLabelWidths();
    void textsShowWhole_data();
    void textsShowWhole();

private:
    void feed(const QVector<VCI_CAN_OBJ> &frames);
    // Feeds a message that changes a field the comparisons skip, and waits
    // for it: every frame fed before has been handled then.
    void settle(bool avoidTimeSync = false);
    QString text(const char *name) const;
    QLabel *windowLabel(const char *name) const;
    int lamp(const char *name) const;
    // Every field and lamp but the handshake lamps (the timer's) and the
    // fields that settle changes.
    QStringList shown() const;

    // Turns null by itself once the window deletes itself on close, which lets openFlagAndQueue
    // wait on isNull. It also makes cleanup's delete a no-op when the window is already gone.
    QPointer<GBT27931Widget> window;
    // Passed to the window by address. The window sets it while it exists and clears it when it
    // closes.
    bool open = false;
    // Counts settle calls, so each marker message carries a value no earlier marker had. init
    // resets it for every test.
    int settled = 0;
};

void tst_GBT27931Widget::init()
{
    // The window is built in English after the channel's queue is emptied, so it starts with no
    // frames and no translation. cleanup restores Chinese after deleting it.
    UiLanguage::setCode(UiLanguage::Other);
    UlBuffer::instance(Channel).ClearGBT27930();
    window = new GBT27931Widget(Channel, &open);
    settled = 0;
}

void tst_GBT27931Widget::cleanup()
{
    // Deleting a null pointer does nothing, so this also holds after a test whose window has
    // already closed.
    delete window.data();
    UiLanguage::setCode(UiLanguage::Chinese);
}

void tst_GBT27931Widget::feed(const QVector<VCI_CAN_OBJ> &frames)
{
    // addGBT27930Frame returns how many frames it accepted. Any shortfall fails the test here
    // instead of showing up later as a missing field.
    QCOMPARE(UlBuffer::instance(Channel).addGBT27930Frame(frames.constData(), frames.size()), frames.size());
}

void tst_GBT27931Widget::settle(bool avoidTimeSync)
{
    ++settled;
    if (avoidTimeSync) {
        // The four count bytes read as one number, low byte first. For example, settled 2 gives 02
        // 02 02 02, which is 0x02020202 or 33686018, the value the wait expects.
        const QByteArray crm = QByteArray::fromHex("aa") + QByteArray(4, char(settled)) + "ABC";
        feed({single(Gbt::CRM, crm, Charger, Bms)});
        QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditChargeNum"), QString::number(quint32(settled) * 0x01010101u), kWaitMs);
    } else {
        // Second and minute count up.
        const QByteArray cts = QByteArray(1, char(settled % 10)) + char(settled / 10) + QByteArray::fromHex("0801072019");
        feed({single(Gbt::CTS, cts, Charger, Bms)});
        QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditTime"), QStringLiteral("2019-7-1 8:%1:%2").arg(settled / 10).arg(settled % 10), kWaitMs);
    }
}

// Pages share some field names: the window's own field, else the first
// page's in tab order.
QString tst_GBT27931Widget::text(const char *name) const
{
    // A name with no field anywhere returns a marker string instead of a null dereference, so a
    // comparison fails with the name shown.
    const QString objectName = QLatin1String(name);
    if (const auto *own = window->findChild<QLineEdit *>(objectName, Qt::FindDirectChildrenOnly))
        return own->text();
    const auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_pTabWidget"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (const auto *field = tabs->widget(i)->findChild<QLineEdit *>(objectName))
            return field->text();
    }
    return QStringLiteral("<no field %1>").arg(objectName);
}

// The pages have labels of the same names.
QLabel *tst_GBT27931Widget::windowLabel(const char *name) const
{
    // Looks at direct children only, so the window's own label wins over page labels of the same
    // name.
    return window->findChild<QLabel *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

int tst_GBT27931Widget::lamp(const char *name) const
{
    return window->findChild<BusStatusLEDWidget *>(QLatin1String(name))->state;
}

QStringList tst_GBT27931Widget::shown() const
{
    QStringList values;
    // Each entry is name=value, so when two snapshots differ the comparison output names the
    // field. The lists compare element by element, relying on findChildren returning the same
    // order both times.
    for (const QLineEdit *field : window->findChildren<QLineEdit *>()) {
        const QString name = field->objectName();
        if (name != QLatin1String("m_pLineEditTime") && name != QLatin1String("m_pLineEditChargeNum"))
            values << name + QLatin1Char('=') + field->text();
    }
    for (const BusStatusLEDWidget *led : window->findChildren<BusStatusLEDWidget *>()) {
        const QString name = led->objectName();
        if (!name.endsWith(QLatin1String("Handshake")))
            values << name + QLatin1Char('=') + QString::number(led->state);
    }
    return values;
}

// Frames queued before the window opens belong to an earlier charge; those
// left when it closes are dropped with it.
void tst_GBT27931Widget::openFlagAndQueue()
{
    // The window from init is removed first, so the stale frame is queued while no window is open.
    delete window.data();
    UlBuffer &buffer = UlBuffer::instance(Channel);
    const VCI_CAN_OBJ stale = single(Gbt::CHM, QByteArray::fromHex("010100"), Charger, Bms);
    buffer.addGBT27930Frame(&stale, 1);
    QCOMPARE(buffer.countGBT27930(), 1);

    // Construction must set the flag, empty the queue and mark this channel as running. Channel 0
    // must stay off.
    window = new GBT27931Widget(Channel, &open);
    QVERIFY(open);
    QCOMPARE(buffer.countGBT27930(), 0);
    QVERIFY(buffer.GBT27930Run());
    QVERIFY(!UlBuffer::instance(0).GBT27930Run());
    QCOMPARE(window->windowTitle(), QStringLiteral("GBT27930-2015 Protocol Resolution"));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // Once settle's marker has shown, the poll thread is working. An empty protocol version then
    // proves the stale CHM was dropped rather than handled.
    settle();
    QCOMPARE(text("m_pLineEditProtocolVer"), QString());

    // Kept in the queue by a window that cannot take them any more.
    window->show();
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), kWaitMs);
    QVERIFY(!open);
    QVERIFY(!buffer.GBT27930Run());
    QCOMPARE(buffer.countGBT27930(), 0);
}

void tst_GBT27931Widget::brmInAnyPacketOrder_data()
{
    // Seven packets carry the 49 bytes, seven per packet. The repeated row sends packet 2 twice
    // and packet 1 again at the end.
    QTest::addColumn<QVector<int>>("order");
    QTest::newRow("in sequence") << QVector<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("reversed") << QVector<int>{7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("shuffled") << QVector<int>{3, 1, 7, 2, 6, 4, 5};
    QTest::newRow("repeated packet") << QVector<int>{1, 2, 2, 3, 4, 5, 6, 7, 1};
}

void tst_GBT27931Widget::brmInAnyPacketOrder()
{
    QFETCH(QVector<int>, order);
    QVector<VCI_CAN_OBJ> frames = transfer(Gbt::BRM, brm(), Bms, Charger, order);
    // Packets outside the announced size carry nothing of the message.
    QVector<VCI_CAN_OBJ> stray{packet(QByteArray(14, 'X'), 0, Bms, Charger),
                               packet(QByteArray(70, 'X'), 8, Bms, Charger)};
    // The stray packets are inserted among the transfer's own frames, not after it.
    frames.insert(3, stray.at(0));
    frames.insert(5, stray.at(1));
    feed(frames);
    // Waits on the VIN, then compares the other fields without waiting, relying on one BRM filling
    // them all at once.
    QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditVIN"), QStringLiteral("LZYATJKL012345678"), kWaitMs);
    QCOMPARE(text("m_pLineEditBatteryType"), QStringLiteral("Lithium iron phosphate battery"));
    QCOMPARE(text("m_pLineEditRateCapcity"), QStringLiteral("100"));
    QCOMPARE(text("m_pLineEditRateVoltage"), QStringLiteral("393"));
    QCOMPARE(text("m_pLineEditManufacturer"), QStringLiteral("CATB"));
    QCOMPARE(text("m_pLineEditBatterySN"), QStringLiteral("12345"));
    QCOMPARE(text("m_pLineEditBatteryPD"), QStringLiteral("2019-5-20"));
    QCOMPARE(text("m_pLineEditBatteryCT"), QStringLiteral("10000"));
    QCOMPARE(text("m_pLineEditBatteryPR"), QStringLiteral("Car own"));
    QCOMPARE(text("m_pLineEditVersion"), QStringLiteral("2019-6-15 3"));
}

// An abort between request and acknowledgement drops the transfer; the
// next one is delivered whole.
void tst_GBT27931Widget::abortDeliversNothing()
{
    QByteArray other = brm();
    // X's replace the VIN, so any part of this transfer that leaked through would show as X's.
    other.replace(24, 17, "XXXXXXXXXXXXXXXXX");
    QVector<VCI_CAN_OBJ> frames = transfer(Gbt::BRM, other, Bms, Charger);
    // The abort goes in just before the transfer's last frame.
    frames.insert(frames.size() - 1, abort(Gbt::BRM, Charger, Bms));
    feed(frames);
    settle();
    QCOMPARE(text("m_pLineEditVIN"), QString());
    QCOMPARE(text("m_pLineEditBatteryType"), QString());

    // A request announcing a new transfer also ends the one in progress.
    QVector<VCI_CAN_OBJ> restarted = transfer(Gbt::BRM, other, Bms, Charger);
    // Only the first five frames of the interrupted transfer are kept. The full transfer that
    // follows must still deliver the real VIN.
    restarted.resize(5);
    feed(restarted + transfer(Gbt::BRM, brm(), Bms, Charger));
    QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditVIN"), QStringLiteral("LZYATJKL012345678"), kWaitMs);
}

void tst_GBT27931Widget::handshakeLamps()
{
    // Both handshake lamps start Off and are turned on only by CHM and BHM.
    QCOMPARE(lamp("m_pWidgetChargePileHandshake"), int(BusStatusLEDWidget::Off));
    // Straight to the dispatcher, so that no timer tick comes in between.
    window->onProcessData(Gbt::CHM, QByteArray::fromHex("010100"));
    window->onProcessData(Gbt::BHM, QByteArray::fromHex("a00f"));
    QCOMPARE(text("m_pLineEditProtocolVer"), QStringLiteral("V1.1"));
    QCOMPARE(lamp("m_pWidgetChargePileHandshake"), int(BusStatusLEDWidget::Green));
    QCOMPARE(lamp("m_pWidgetBMSHandshake"), int(BusStatusLEDWidget::Green));
    // The lamps fall back to Off within 2.2 s, but the protocol version they came with stays.
    QTRY_COMPARE_WITH_TIMEOUT(lamp("m_pWidgetChargePileHandshake"), int(BusStatusLEDWidget::Off), 2200);
    QCOMPARE(lamp("m_pWidgetBMSHandshake"), int(BusStatusLEDWidget::Off));
    QCOMPARE(text("m_pLineEditProtocolVer"), QStringLiteral("V1.1"));
}

void tst_GBT27931Widget::recognition()
{
    // The number bytes 01 02 03 04 read low byte first as 0x04030201, which is 67305985. The
    // trailing "021" is the area code as text.
    feed({single(Gbt::CRM, QByteArray::fromHex("aa01020304") + "021", Charger, Bms)});
    QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditChargeNum"), QStringLiteral("67305985"), kWaitMs);
    QCOMPARE(text("m_pLineEditAreaCode"), QStringLiteral("021"));
    QCOMPARE(lamp("m_pWidgetBMSRecognize"), int(BusStatusLEDWidget::Green));

    // All four number bytes at 0xFF give 4294967295, the largest quint32. A first byte of 00 turns
    // the recognise lamp Off.
    feed({single(Gbt::CRM, QByteArray::fromHex("00ffffffff") + "021", Charger, Bms)});
    QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditChargeNum"), QStringLiteral("4294967295"), kWaitMs);
    QCOMPARE(lamp("m_pWidgetBMSRecognize"), int(BusStatusLEDWidget::Off));
}

void tst_GBT27931Widget::singleFramesWhateverTheirAddresses_data()
{
    QTest::addColumn<quint32>("id");
    // All three IDs share 0x26 in bits 16 to 23 and differ in priority, the data page bit and the
    // two low bytes.
    QTest::newRow("priority 6, charger to BMS") << 0x1826F456u;
    QTest::newRow("priority 0, other addresses") << 0x00260102u;
    QTest::newRow("data page set") << 0x1D26F456u;
}

void tst_GBT27931Widget::singleFramesWhateverTheirAddresses()
{
    QFETCH(quint32, id);
    VCI_CAN_OBJ chm = single(Gbt::CHM, QByteArray::fromHex("010100"), Charger, Bms);
    // Overwrites the ID that single() built, leaving the payload as it was.
    chm.ID = id;
    feed({chm});
    QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditProtocolVer"), QStringLiteral("V1.1"), kWaitMs);
}

void tst_GBT27931Widget::parameterPage_data()
{
    QTest::addColumn<QVector<VCI_CAN_OBJ>>("frames");
    QTest::addColumn<QStringList>("fields"); // object name, text, ...
    QTest::newRow("BCP") << transfer(Gbt::BCP, bcp(), Bms, Charger)
                         << QStringList{"m_pLineEditMaxAllowVoltage", "3.5", "m_pLineEditMaxAllowCurrent", "0",
                                        "m_pLineEditTotalEnergy", "60", "m_pLineEditMaxTotalVoltage", "400",
                                        "m_pLineEditMaxTemperature", "60", "m_pLineEditChargeState", "50",
                                        "m_pLineEditCurrentVoltage", "380.5"};
    // Raw 0 in the current bytes and in the temperature byte should give the lowest values, -400
    // and -50.
    QByteArray low = bcp();
    low[2] = 0;
    low[3] = 0;
    low[8] = 0;
    QTest::newRow("BCP lowest current and temperature")
            << transfer(Gbt::BCP, low, Bms, Charger)
            << QStringList{"m_pLineEditMaxAllowCurrent", "-400", "m_pLineEditMaxTemperature", "-50"};
    QByteArray hot = bcp();
    hot[8] = char(250);
    QTest::newRow("BCP 200 degrees") << transfer(Gbt::BCP, hot, Bms, Charger)
                                     << QStringList{"m_pLineEditMaxTemperature", "200"};
    // The seven bytes read as second, minute, hour, day, month and then the two year bytes 20 and
    // 19, giving 2019-7-1 8:15:30.
    QTest::newRow("CTS") << QVector<VCI_CAN_OBJ>{single(Gbt::CTS, QByteArray::fromHex("30150801072019"), Charger,
                                                        Bms)}
                         << QStringList{"m_pLineEditTime", "2019-7-1 8:15:30"};
    QTest::newRow("CML") << QVector<VCI_CAN_OBJ>{single(Gbt::CML, QByteArray::fromHex("401f881328230000"), Charger,
                                                        Bms)}
                         << QStringList{"m_pLineEditMaxOutputVoltage", "800", "m_pLineEditMinOutputVoltage", "500",
                                        "m_pLineEditMaxOutputCurrent", "500", "m_pLineEditMinOutputCurrent",
                                        "-400"};
}

void tst_GBT27931Widget::parameterPage()
{
    QFETCH(QVector<VCI_CAN_OBJ>, frames);
    QFETCH(QStringList, fields);
    feed(frames);
    // Fields come in name, text pairs, and each pair gets its own wait.
    for (int i = 0; i < fields.size(); i += 2)
        QTRY_COMPARE_WITH_TIMEOUT(text(qPrintable(fields.at(i))), fields.at(i + 1), kWaitMs);
}

void tst_GBT27931Widget::readyLamps_data()
{
    QTest::addColumn<quint32>("pgn");
    QTest::addColumn<QString>("lampName");
    QTest::newRow("BRO") << quint32(Gbt::BRO) << "m_pWidgetBMSStatus";
    QTest::newRow("CRO") << quint32(Gbt::CRO) << "m_pWidgetChargepileStatus";
}

void tst_GBT27931Widget::readyLamps()
{
    QFETCH(quint32, pgn);
    QFETCH(QString, lampName);
    const QByteArray name = lampName.toLatin1();
    // 0xAA lights the lamp. Both 0x00 and 0x55 put a lit lamp out again, so any code but 0xAA
    // counts as not ready.
    const std::pair<int, int> steps[] = {{0xAA, BusStatusLEDWidget::Green},
                                         {0x00, BusStatusLEDWidget::Off},
                                         {0xAA, BusStatusLEDWidget::Green},
                                         {0x55, BusStatusLEDWidget::Off}};
    for (const auto &[code, state] : steps) {
        window->onProcessData(pgn, QByteArray(1, char(code)));
        QCOMPARE(lamp(name.constData()), state);
    }
}

void tst_GBT27931Widget::incompleteMessagesChangeNothing_data()
{
    QTest::addColumn<QVector<VCI_CAN_OBJ>>("frames");
    // Builds one frame from the charger to the BMS holding exactly the given bytes.
    const auto shortSingle = [](quint32 pgn, const char *hex) {
        return QVector<VCI_CAN_OBJ>{single(pgn, QByteArray::fromHex(hex), Charger, Bms)};
    };
    // Each payload is one byte short of a full message of its group. For example, CRM has 7 bytes
    // where recognition uses 8.
    QTest::newRow("CHM of 2 bytes") << shortSingle(Gbt::CHM, "0101");
    QTest::newRow("CRM of 7 bytes") << shortSingle(Gbt::CRM, "aa010203043032");
    QTest::newRow("CTS of 6 bytes") << shortSingle(Gbt::CTS, "301508010720");
    QTest::newRow("CML of 7 bytes") << shortSingle(Gbt::CML, "401f8813282300");
    QTest::newRow("BRO of 0 bytes") << shortSingle(Gbt::BRO, "");
    QTest::newRow("CRO of 0 bytes") << shortSingle(Gbt::CRO, "");
    QTest::newRow("BCP of 12 bytes") << transfer(Gbt::BCP, bcp().left(12), Bms, Charger);
    QTest::newRow("BRM of 40 bytes") << transfer(Gbt::BRM, brm().left(40), Bms, Charger);
    // Keeps only the first nine frames of the transfer.
    QTest::newRow("BRM never acknowledged") << transfer(Gbt::BRM, brm(), Bms, Charger).mid(0, 9);
    // A remote frame whose payload would otherwise light the CRO lamp.
    VCI_CAN_OBJ remote = single(Gbt::CRO, QByteArray::fromHex("aa"), Charger, Bms);
    remote.RemoteFlag = 1;
    QTest::newRow("remote frame") << QVector<VCI_CAN_OBJ>{remote};
    // 0x3000 is not one of the groups this window decodes.
    QTest::newRow("other group") << shortSingle(0x3000, "aaaaaaaaaaaaaaaa");
}

// Too short for its group, or not a whole message: the pages stay as they
// were (whatever stale bytes the frame record holds past its length).
void tst_GBT27931Widget::incompleteMessagesChangeNothing()
{
    QFETCH(QVector<VCI_CAN_OBJ>, frames);
    for (VCI_CAN_OBJ &f : frames) {
        // Bytes past DataLen are set to 0xAA, the ready code, so a BRO or CRO of 0 bytes would
        // light its lamp if a decoder read past the length.
        for (int i = f.DataLen; i < 8; ++i)
            f.Data[i] = 0xAA;
    }
    // Bits 16 to 23 of the ID are compared with CTS shifted down eight bits. When the frames under
    // test are CTS, settle uses a CRM marker, so the marker never shares a group with them.
    const bool timeSync = ((frames.first().ID >> 16) & 0xFF) == Gbt::CTS >> 8;
    settle(timeSync);
    // The snapshot is taken after one marker and compared after a second. Anything the fed frames
    // changed must have been handled by then.
    const QStringList before = shown();
    feed(frames);
    settle(timeSync);
    QCOMPARE(shown(), before);
}

void tst_GBT27931Widget::batteryTypes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    QTest::newRow("1") << 1 << "Lead-acid battery";
    QTest::newRow("2") << 2 << "NiMH battery";
    QTest::newRow("3") << 3 << "Lithium iron phosphate battery";
    QTest::newRow("4") << 4 << "Lithium manganate battery";
    QTest::newRow("5") << 5 << "Lithium cobalt oxide battery";
    QTest::newRow("6") << 6 << "Ternary material battery";
    QTest::newRow("7") << 7 << "Polymer li-ion battery";
    QTest::newRow("8") << 8 << "Lithium titanate battery";
    QTest::newRow("255") << 255 << "Other battery";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("9") << 9 << "";
    QTest::newRow("254") << 254 << "";
}

void tst_GBT27931Widget::batteryTypes()
{
    QFETCH(int, code);
    QFETCH(QString, type);
    // A full BRM goes first, so the fields hold values. The unknown codes 0, 9 and 254 must then
    // replace its type text with an empty one, not keep it.
    window->onProcessData(Gbt::BRM, brm());
    QByteArray data = brm();
    data[3] = char(code);
    // Owner byte 0 makes the owner field read "Lease", which shows that the second BRM was taken
    // whatever its type code.
    data[22] = 0;
    window->onProcessData(Gbt::BRM, data);
    QCOMPARE(text("m_pLineEditBatteryType"), type);
    QCOMPARE(text("m_pLineEditBatteryPR"), QStringLiteral("Lease"));
}

void tst_GBT27931Widget::followsTheLanguage()
{
    // The window is shown and its layouts settled before the English minimum width is read.
    window->show();
    settleLayouts();
    const int englishMinimum = window->minimumWidth();
    QVERIFY(windowLabel("label_4")->minimumWidth() >= 120);
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_pTabWidget"));
    QCOMPARE(tabs->count(), 8);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Charge handshake"));
    QCOMPARE(tabs->tabText(7), QStringLiteral("Error message"));
    window->onProcessData(Gbt::BRM, brm());
    QCOMPARE(text("m_pLineEditBatteryPR"), QStringLiteral("Car own"));
    window->onProcessData(Gbt::BCS, bcs(45));

    {
        // The catalogue switches the texts to Chinese for as long as it exists. Leaving the block
        // switches them back, as the checks after it show.
        ChineseCatalogue chinese;
        QVERIFY(chinese.isLoaded());
        // BRM is not repeated: its texts come from the last one received.
        QCOMPARE(text("m_pLineEditBatteryPR"), QStringLiteral("车辆自有"));
        QCOMPARE(text("m_pLineEditBatteryType"), QStringLiteral("磷酸铁锂电池"));
        QCOMPARE(text("m_pLineEditBMSClock"), QStringLiteral("00:45:00"));
        QCOMPARE(text("m_pLineEditSysOpeMode"), QStringLiteral("正在充电"));
        QCOMPARE(window->windowTitle(), QStringLiteral("GBT27930-2015协议解析"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("充电参数配置"));
        // Every page needs less room in Chinese, the hidden ones too.
        settleLayouts();
        // Must shrink in Chinese, which holds only if the hidden pages' layouts shrink as well.
        QVERIFY2(window->minimumWidth() < englishMinimum, qPrintable(QString::number(window->minimumWidth())));
        QVERIFY(windowLabel("label_3")->minimumWidth() >= 70);
    }
    settleLayouts();
    // Back in English the minimum width must equal the first reading exactly.
    QCOMPARE(window->minimumWidth(), englishMinimum);
    QCOMPARE(window->windowTitle(), QStringLiteral("GBT27930-2015 Protocol Resolution"));
    QCOMPARE(text("m_pLineEditBatteryPR"), QStringLiteral("Car own"));
    QCOMPARE(text("m_pLineEditBatteryType"), QStringLiteral("Lithium iron phosphate battery"));
    QCOMPARE(text("m_pLineEditBMSClock"), QStringLiteral("00:45:00"));
}

void tst_GBT27931Widget::brmFieldsNotProvidedShowEmpty()
{
    window->onProcessData(Gbt::BRM, brm());
    QCOMPARE(text("m_pLineEditBatteryCT"), QStringLiteral("10000"));
    QByteArray bare = brm();
    // Bytes 8 to 48 become 0xFF. Bytes 0 to 7 stay, so version, type and capacity still read as
    // before.
    bare.replace(8, 41, QByteArray(41, '\xFF')); // every optional field left out
    window->onProcessData(Gbt::BRM, bare);
    QCOMPARE(text("m_pLineEditBatteryType"), QStringLiteral("Lithium iron phosphate battery"));
    QCOMPARE(text("m_pLineEditRateCapcity"), QStringLiteral("100"));
    for (const char *field : {"m_pLineEditManufacturer", "m_pLineEditBatterySN", "m_pLineEditBatteryPD",
                              "m_pLineEditBatteryCT", "m_pLineEditBatteryPR", "m_pLineEditVIN", "m_pLineEditVersion"})
        QVERIFY2(text(field).isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(field, text(field))));
    // A property right left out stays empty in another language.
    {
        ChineseCatalogue chinese;
        QVERIFY(chinese.isLoaded());
        QCOMPARE(text("m_pLineEditBatteryPR"), QString());
        QCOMPARE(text("m_pLineEditBatteryType"), QStringLiteral("磷酸铁锂电池"));
    }
}

void tst_GBT27931Widget::remainingTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("clock"); // empty: not valid
    QTest::newRow("none left") << 0 << "00:00:00";
    QTest::newRow("59 min") << 59 << "00:59:00";
    QTest::newRow("2 h 5 min") << 125 << "02:05:00";
    // Minutes show as hh:mm:00, so 125 gives 02:05:00. 600 is the largest value shown, and
    // anything above it shows empty.
    QTest::newRow("the standard's largest, 600 min") << 600 << "10:00:00";
    QTest::newRow("601 min") << 601 << "";
    QTest::newRow("0xFFFF") << 0xFFFF << "";
}

// Before the first BCS the clock shows the form's text; after it, what the
// last BCS said, also in another language.
void tst_GBT27931Widget::remainingTime()
{
    QFETCH(int, minutes);
    QFETCH(QString, clock);
    // The remaining-minutes field is empty exactly when the clock is.
    const QString remaining = clock.isEmpty() ? QString() : QString::number(minutes);
    QCOMPARE(text("m_pLineEditBMSClock"), QStringLiteral("00:00:00"));
    // BCS with 30 minutes goes first, so an invalid value must clear 00:30:00 rather than leave
    // it.
    window->onProcessData(Gbt::BCS, bcs(30));
    window->onProcessData(Gbt::BCS, bcs(quint16(minutes)));
    QCOMPARE(text("m_pLineEditBMSClock"), clock);
    QCOMPARE(text("m_pLineEditRemainTime"), remaining);
    {
        ChineseCatalogue chinese;
        QVERIFY(chinese.isLoaded());
        QCOMPARE(text("m_pLineEditBMSClock"), clock);
    }
    // A message too short for BCS leaves it.
    window->onProcessData(Gbt::BCS, bcs(7).left(8));
    QCOMPARE(text("m_pLineEditBMSClock"), clock);
    QCOMPARE(text("m_pLineEditRemainTime"), remaining);
}

// The GUI thread held for 2 s while 5000 frames/s arrive: the window gets
// a handful of deliveries instead of one per message, memory stays put,
// and the newest value shows soon after the GUI thread returns.
void tst_GBT27931Widget::heldGuiThreadGetsTheNewestOnly()
{
    // Counts QEvent::MetaCall events, the events that carry queued slot calls to the window. The
    // count is atomic only as a precaution, since the filter runs on the GUI thread.
    struct DeliveryCounter : QObject {
        std::atomic<int> deliveries{0};
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MetaCall)
                ++deliveries;
            return false;
        }
    } counter;
    window->installEventFilter(&counter);
    const qint64 before = ProcStatus::residentKb();
    std::atomic<bool> feeding{true};
    std::atomic<int> fed{0};
    // Sends 50 frames every 10 ms, about 5000 a second. n counts every frame and goes into bytes 4
    // and 5, low byte first, so the last value shown names the newest frame.
    std::thread charger([&] {
        // CCS with its charging time counting the frames, 50 every 10 ms.
        int n = 0;
        while (feeding) {
            QVector<VCI_CAN_OBJ> batch;
            for (int i = 0; i < 50; ++i) {
                ++n;
                const QByteArray ccs =
                        QByteArray::fromHex("dc0ead0d") + char(n & 0xFF) + char((n >> 8) & 0xFF) + char(1);
                batch << single(Gbt::CCS, ccs, Charger, Bms);
            }
            UlBuffer::instance(Channel).addGBT27930Frame(batch.constData(), batch.size());
            fed = n;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Sleeping blocks the GUI thread's event loop, so nothing is delivered for 2 s while the
    // frames keep coming.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Memory is measured while the thread is still feeding, before anything is let through.
    const qint64 grown = ProcStatus::residentKb() - before;
    feeding = false;
    charger.join();
    // The field holds 16 bits. For example, 70000 frames show as 70000 & 0xFFFF, which is 4464.
    QTRY_COMPARE_WITH_TIMEOUT(text("m_pLineEditTotalTime"), QString::number(fed.load() & 0xFFFF), kWaitMs);
    // About 10,000 messages: one delivery each would be thousands.
    QVERIFY2(counter.deliveries <= 50, qPrintable(QString::number(counter.deliveries)));
    QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("%1 kB").arg(grown)));
    window->removeEventFilter(&counter);
}

void tst_GBT27931Widget::pageLabelWidths_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("english"); // at least; wider where the text needs it
    QTest::addColumn<int>("chinese");
    // Each label's lower bounds in English and in Chinese, on the page given by the tab index.
    QTest::newRow("handshake, first column") << 0 << "label_3" << 170 << 85;
    QTest::newRow("handshake, second column") << 0 << "label_6" << 105 << 70;
    QTest::newRow("handshake, third column") << 0 << "label_16" << 140 << 70;
    QTest::newRow("parameters, battery") << 1 << "label_7" << 220 << 145;
    QTest::newRow("parameters, charger") << 1 << "label_12" << 160 << 105;
    QTest::newRow("parameters, time and lamps") << 1 << "label_14" << 160 << 100;
    QTest::newRow("charging end, BMS statistics") << 3 << "label_5" << 160 << 105;
    QTest::newRow("charging end, charger statistics") << 3 << "label_8" << 145 << 100;
    QTest::newRow("errors, BMS report") << 7 << "label_7" << 371 << 220;
    QTest::newRow("errors, charger report") << 7 << "label_14" << 240 << 160;
}

void tst_GBT27931Widget::pageLabelWidths()
{
    QFETCH(int, tab);
    QFETCH(QString, label);
    QFETCH(int, english);
    QFETCH(int, chinese);
    QWidget *page = window->findChild<QTabWidget *>(QStringLiteral("m_pTabWidget"))->widget(tab);
    auto *shown = page->findChild<QLabel *>(label);
    const int englishWidth = shown->minimumWidth();
    // Minimum and maximum must be equal, which fixes the width.
    QCOMPARE(shown->maximumWidth(), englishWidth);
    QVERIFY2(englishWidth >= english, qPrintable(QString::number(englishWidth)));
    {
        ChineseCatalogue catalogue;
        QVERIFY(catalogue.isLoaded());
        QVERIFY2(shown->minimumWidth() >= chinese, qPrintable(QString::number(shown->minimumWidth())));
        // Narrower in Chinese, and back to exactly the English width once the catalogue goes.
        QVERIFY(shown->minimumWidth() < englishWidth);
        QCOMPARE(shown->maximumWidth(), shown->minimumWidth());
        const QString text = shown->text();
        // Contains at least one character in the CJK range U+4E00 to U+9FFF.
        QVERIFY(text.endsWith(QStringLiteral("："))); // translated, still ending in the full-width colon
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))));
    }
    QCOMPARE(shown->minimumWidth(), englishWidth);
}

void tst_GBT27931Widget::textsShowWhole_data()
{
    QTest::addColumn<bool>("builtInChinese");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("atMinimum");
    QTest::newRow("English, default size") << false << false << false;
    QTest::newRow("English, minimum size") << false << false << true;
    QTest::newRow("Chinese, default size") << true << true << false;
    QTest::newRow("Chinese, minimum size") << true << true << true;
    QTest::newRow("switched to Chinese, minimum size") << false << true << true;
    QTest::newRow("switched to English, minimum size") << true << false << true;
}

// Every label, header section and read-only field on every page shows its
// whole text, each field with the widest values it can show, at the size
// the window opens with and at its minimum size, also after a language
// change.
void tst_GBT27931Widget::textsShowWhole()
{
    QFETCH(bool, builtInChinese);
    QFETCH(bool, chinese);
    QFETCH(bool, atMinimum);
    std::unique_ptr<ChineseCatalogue> catalogue;
    // Built-in Chinese means the window is created while the catalogue is already loaded.
    // Otherwise the rows switch language after the window is shown.
    if (builtInChinese) {
        delete window.data();
        catalogue = std::make_unique<ChineseCatalogue>();
        QVERIFY(catalogue->isLoaded());
        window = new GBT27931Widget(Channel, &open);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Loads Chinese, or drops it, after showing, which makes the two "switched" rows a live
    // language change.
    if (chinese && !catalogue)
        catalogue = std::make_unique<ChineseCatalogue>();
    else if (!chinese)
        catalogue.reset();
    settleLayouts();
    if (atMinimum) {
        // Shrinks the window to its minimum size, where the layouts have the least room.
        window->resize(window->minimumSize());
        settleLayouts();
    }
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_pTabWidget"));
    QStringList cut;
    // Each round overwrites some values of the last one. Every tab is therefore measured after
    // every round, so each round's widest text is seen.
    for (const Messages &round : widestValues()) {
        for (const auto &message : round)
            window->onProcessData(message.first, message.second);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // Each page is made current before measuring, because hidden pages are not laid out.
            tabs->setCurrentIndex(tab);
            settleLayouts();
            const TextsShown shown = textsShown(*window);
            // Beyond the window's own two labels and two fields.
            QVERIFY2(shown.measured > 4, qPrintable(tabs->tabText(tab)));
            cut << shown.cut;
        }
    }
    // The same cut text can show up in several rounds, so each is reported once before the single
    // failure.
    cut.removeDuplicates();
    for (const QString &line : cut)
        qInfo("%s", qPrintable(line));
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 texts cut at %2x%3")
                                               .arg(cut.size())
                                               .arg(window->width())
                                               .arg(window->height())));
}

MEROVAST_GUI_TEST_MAIN(tst_GBT27931Widget)
#include "tst_gbt27931widget.moc"
