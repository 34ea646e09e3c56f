// The DBC send dialog on a message row of the frame-parsing window: its
// tree (ranges, value descriptions, byte rows), value edits encoded into
// the data (rounding, clamping, several edits combined), the frame sent on
// the simulated bus (ID, flags, length, bytes; also after a language
// switch), frequency and interval, one send at a time, closing during a
// send, the refusals, its texts whole in both languages (also in the open
// send-type list), and an open dialog following language switches.
#include "applicationfamily.h"
#include "dbc/message.h"
#include "dbcdatabase.h"
#include "dbcfixture.h"
#include "dbcmessagekey.h"
#include "dbcsendwidget.h"
#include "dbcwidget.h"
#include "devcan.h"
#include "guitest.h"
#include "labelwidths.h"
#include "openlists.h"
#include "testwait.h"
#include "threadwakes.h"
#include "uifiledialog.h"
#include "uimessage.h"
#include "ulbuffer.h"
#include "vcisim.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Message-table keys of extended messages are this mark ORed with the ID, as in Extended |
// 0x18EF2A17; standard messages are keyed by their ID alone, so 0x123 and Extended | 0x123 find
// two different messages.
constexpr quint32 Extended = DBCMessageKey::ExtendedMark;

// Every message box shown during a test, as "title: text", in the order shown; init and the Window
// constructor empty it, so boxes from loading the file never count against a test.
QStringList boxes;

QByteArray sendFixture()
{
    // Motor (0x123) carries five one-byte-or-less signals that differ in factor, offset, sign and
    // range, with value texts on Mode; MotorExt is the same number as an extended message; Wide
    // (0x124) holds a 55-bit signed signal; the tests look Long up as Extended | 0x18FEF100 (20
    // bytes) and Proprietary as Extended | 0x18EF2A17 (3 bytes).
    return "BO_ 291 Motor: 8 ECU\n"
           " SG_ Torque : 0|8@1+ (0.1,0) [0|25.5] \"Nm\" ECU\n"
           " SG_ Level : 8|8@1+ (1,0) [0|100] \"%\" ECU\n"
           " SG_ Ratio : 16|8@1+ (0.5,0) [0.5|10.5] \"\" ECU\n"
           " SG_ Temp : 24|8@1- (1,-40) [-40|87] \"degC\" ECU\n"
           " SG_ Mode : 32|2@1+ (1,0) [0|3] \"\" ECU\n\n"
           "BO_ 2147483939 MotorExt: 8 ECU\n"
           " SG_ Torque : 0|8@1+ (0.1,0) [0|25.5] \"Nm\" ECU\n\n"
           "BO_ 292 Wide: 8 ECU\n"
           " SG_ Big : 0|55@1- (1,0) [0|0] \"\" ECU\n\n"
           "BO_ 2566844672 Long: 20 ECU\n"
           " SG_ Tail : 144|16@1+ (1,0) [0|0] \"\" ECU\n\n"
           "BO_ 2565810711 Proprietary: 3 ECU\n"
           " SG_ Level : 0|8@1+ (1,0) [0|0] \"\" ECU\n\n"
           "VAL_ 291 Mode 0 \"Off\" 1 \"On\" 2 \"Auto\" ;\n";
}

// Two channels at 500 kbit/s: the dialog sends on 0, channel 1 listens.
void openBus()
{
    // The simulated device is a single instance; cleanup closes it and resets the simulator, so
    // each test that sends opens it again here.
    DevCan &device = DevCan::instance();
    QCOMPARE(device.openDevice(VCI_KELMO_USB2, 0, 0), 1u);
    // All fields not set below stay zero; both channels get the same settings, which lets channel
    // 1 receive what channel 0 sends.
    VCI_INIT_CONFIG config{};
    config.MaskCode = 0xFFFFFFFF;
    config.FilterMode = 1;
    config.BTR1 = 0x1C;
    for (uint32_t ch = 0; ch < 2; ++ch) {
        // Each call returns 1 on success; a failure ends the calling test here.
        QCOMPARE(device.initCAN(ch, &config), 1u);
        QCOMPARE(device.StartCAN(ch), 1u);
    }
}

// What channel 1 heard: the first expected frames, waited for as long as a
// test waits for what must come, and any more that are there.
QVector<VCI_CAN_OBJ> heardOnChannel1(int expected = 1)
{
    // Frames are appended in the order the receives return them.
    QVector<VCI_CAN_OBJ> heard;
    QElapsedTimer clock;
    clock.start();
    VCI_CAN_OBJ frames[64];
    for (;;) {
        // While fewer than expected have come and time is left, each receive blocks up to 100 ms;
        // after that, receives return at once to drain what is already there.
        const bool waiting = heard.size() < expected && clock.elapsed() < kWaitMs;
        uint32_t n = DevCan::instance().Receive(1, frames, 64, waiting ? 100 : 0);
        // A count above the 64-frame buffer is taken as none, so the copy below never reads past
        // frames.
        n = n > 64 ? 0 : n;
        heard += QVector<VCI_CAN_OBJ>(frames, frames + n);
        // Ends only on an empty non-blocking receive: with expected 3 and three frames in, it
        // polls once more and returns, so a fourth frame already queued is still counted and fails
        // an exact size check.
        if (!waiting && n == 0)
            return heard;
    }
}

VCI_CAN_OBJ frame(quint32 id, const char *hex, bool extended = false, bool remote = false)
{
    // Zero-initialised, so bytes past DataLen are 0 and the test never sees stale data.
    VCI_CAN_OBJ f{};
    f.ID = id;
    f.ExternFlag = extended ? 1 : 0;
    f.RemoteFlag = remote ? 1 : 0;
    const QByteArray data = QByteArray::fromHex(hex);
    // Capped at 8: "AABBCCDD" gives 4, and "" (used for remote frames) gives 0 with nothing
    // copied.
    f.DataLen = quint8(qMin(data.size(), 8));
    memcpy(f.Data, data.constData(), f.DataLen);
    return f;
}

// A live window of channel 3 with the fixture loaded.
struct Window {
    bool open = false;
    // The widget stores through &open, so open must outlive it; declaring it first ensures it is
    // destroyed after the widget.
    std::unique_ptr<DBCWidget> widget{new DBCWidget(DBCWidget::LiveMode, 3, &open)};

    explicit Window(const QString &dbc)
    {
        // Any file request returns the fixture path, so clicking Load loads it without a dialog.
        UiFileDialog::setHandler([dbc](const UiFileDialog::Request &) { return dbc; });
        widget->findChild<QToolButton *>(QStringLiteral("m_pButtonLoad"))->click();
        // Loading finishes later than the click; the rows and database are only usable once
        // isLoading() is false.
        QTRY_VERIFY_WITH_TIMEOUT(!widget->isLoading(), kWaitMs);
        boxes.clear();
    }

    // The message row that the window makes for the frame.
    QTreeWidgetItem *row(const VCI_CAN_OBJ &received)
    {
        auto *tree = widget->findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"));
        // Cleared first so the only top-level item afterwards is the one made for this frame.
        tree->clear();
        // The frame goes into the buffer of channel 3, the channel the window was opened on, and
        // the window builds its row from there.
        UlBuffer::instance(3).addDBCFrame(&received, 1);
        // nullptr when no row appears in time; every caller checks it with QVERIFY before making a
        // dialog.
        if (!QTest::qWaitFor([tree] { return tree->topLevelItemCount() == 1; }, kWaitMs))
            return nullptr;
        return tree->topLevelItem(0);
    }

    const DBC::Message *message(quint32 key) const { return widget->database()->messageTable.value(key).message; }
};

QTreeWidgetItem *messageRowOf(DBCSendWidget &dialog)
{
    // The dialog's tree holds one top-level item; its children are the caption row (0), one row
    // per signal, then the hexadecimal and binary byte rows (6 and 7 for Motor).
    return dialog.findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"))->topLevelItem(0);
}

QTreeWidgetItem *signalRow(DBCSendWidget &dialog, const QString &name)
{
    QTreeWidgetItem *row = messageRowOf(dialog);
    for (int i = 0; i < row->childCount(); ++i) {
        // Matching the role as well as the name keeps the caption row, whose name column reads
        // "Signal name", from ever being returned.
        if (row->child(i)->data(0, DBCSendWidget::RowRole).toInt() == DBCSendWidget::SignalRow
            && row->child(i)->text(DBCSendWidget::NameColumn) == name)
            return row->child(i);
    }
    // nullptr when the message has no signal of that name.
    return nullptr;
}

QStringList texts(const QTreeWidgetItem *item)
{
    QStringList out;
    // One entry per dialog column, empty cells included, so positions line up with the column
    // constants.
    for (int column = 0; column < DBCSendWidget::ColumnCount; ++column)
        out << item->text(column);
    return out;
}

void setFields(DBCSendWidget &dialog, const QString &frequency, const QString &interval, int sendType = 0)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("m_pLineEditFrequency"))->setText(frequency);
    dialog.findChild<QLineEdit *>(QStringLiteral("m_pLineEditSendInterval"))->setText(interval);
    // Index 0 is the default send type; 2 sends and also receives on the sender, as frameOnTheBus
    // checks through the simulator's statistics.
    dialog.findChild<QComboBox *>(QStringLiteral("m_pComboBoxSendType"))->setCurrentIndex(sendType);
}

QPushButton *sendButton(DBCSendWidget &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonSend"));
}

} // namespace

// Lets VCI_CAN_OBJ be a column type of data-driven rows.
Q_DECLARE_METATYPE(VCI_CAN_OBJ)

class tst_DBCSendWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void treeOfTheRow();
    void edits_data();
    void edits();
    void wideSignedLimits_data();
    void wideSignedLimits();
    void editsCombine();
    void editorOnValueCellsOnly();
    void frameOnTheBus_data();
    void frameOnTheBus();
    void enterCommitsAndMovesOn();
    void sendCommitsTheOpenEditor_data();
    void sendCommitsTheOpenEditor();
    void frequencyAndInterval();
    void emptyFrequencySendsNothing();
    void closingStopsTheSend();
    void refusals();
    void textsWhole_data();
    void textsWhole();
    void followsLanguageSwitch_data();
    void followsLanguageSwitch();

private:
    // writeDbc puts the fixture here; the directory lives as long as the test object.
    QTemporaryDir dir;
};

void tst_DBCSendWidget::init()
{
    boxes.clear();
    // Answers every box with Ok at once, so no modal box blocks a test, and records it for the
    // checks.
    UiMessage::setHandler([](const UiMessage::Box &box) {
        boxes << box.title + QLatin1String(": ") + box.text;
        return QMessageBox::Ok;
    });
}

void tst_DBCSendWidget::cleanup()
{
    UiMessage::setHandler({});
    UiFileDialog::setHandler({});
    DevCan::instance().closeDevice();
    // Leaves no open device behind, which refusals relies on for its failing transmit.
    VCISIM_ResetAll();
}

void tst_DBCSendWidget::treeOfTheRow()
{
    Window window(writeDbc(dir, sendFixture()));
    // Byte 1 is 0x05, Level's value; 0xFF in byte 4 fills the binary row with ones.
    QTreeWidgetItem *source = window.row(frame(0x123, "0305091AFF000000"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("DBCSendWidget"));
    QTreeWidgetItem *row = messageRowOf(dialog);
    QCOMPARE(row->data(0, DBCSendWidget::RowRole).toInt(), DBCSendWidget::MessageRow);
    QStringList sourceTexts;
    // The dialog's message row repeats the window row from column 1 on, each cell one column to
    // the left.
    for (int column = 1; column < DBCWidget::ColumnCount; ++column)
        sourceTexts << source->text(column);
    QCOMPARE(texts(row), sourceTexts);
    // Header, five signals, hexadecimal and binary bytes.
    QCOMPARE(row->childCount(), 8);
    QCOMPARE(row->child(0)->text(1), QStringLiteral("Signal name"));
    QCOMPARE(row->child(0)->text(DBCSendWidget::RangeColumn), QStringLiteral("Range"));
    QCOMPARE(texts(signalRow(dialog, "Level")),
             (QStringList{"", "Level", "5", "%", "0x5", "8", "8", "1", "0", "", "", "0 - 100"}));
    QCOMPARE(signalRow(dialog, "Ratio")->text(DBCSendWidget::RangeColumn), QStringLiteral("0.5 - 10.5"));
    QCOMPARE(signalRow(dialog, "Mode")->text(DBCSendWidget::DescriptionColumn), QStringLiteral("0:Off 1:On 2:Auto "));
    QCOMPARE(texts(row->child(6)), (QStringList{"", "", "03", "05", "09", "1A", "FF", "00", "00", "00", "", ""}));
    // 0x03 in binary; the binary row pads each byte to eight digits.
    QCOMPARE(row->child(7)->text(2), QStringLiteral("00000011"));
    QCOMPARE(row->child(7)->text(6), QStringLiteral("11111111"));
    // Before any edit the frame data is the received bytes unchanged.
    QCOMPARE(dialog.frameData().toHex(), QByteArray("0305091aff000000"));
}

void tst_DBCSendWidget::edits_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("box");  // 0 none, 1 out of range, 2 not a number
    QTest::newRow("0.3 with factor 0.1 is raw 3")
            << "Torque" << "0.3" << "0.3" << "0x3" << QByteArray("0300000000000000") << 0;
    QTest::newRow("rounded to the nearest raw value")
            << "Torque" << "0.26" << "0.3" << "0x3" << QByteArray("0300000000000000") << 0;
    // (-41 - offset -40) / 1 = raw -1, stored in 8 bits as 0xff in byte 3.
    QTest::newRow("signed value") << "Temp" << "-41" << "-41" << "0xff" << QByteArray("000000ff00000000") << 0;
    // Clamped to 255, the most 8 unsigned bits hold, not to the file's range maximum of 100.
    QTest::newRow("above the raw range") << "Level" << "300" << "255" << "0xff" << QByteArray("00ff000000000000")
                                         << 1;
    QTest::newRow("negative for an unsigned signal")
            << "Level" << "-5" << "0" << "0x0" << QByteArray("0000000000000000") << 1;
    // Text that is not a number leaves both the value and the data as they were.
    QTest::newRow("not a number keeps the value")
            << "Level" << "abc" << "0" << "0x0" << QByteArray("0000000000000000") << 2;
    QTest::newRow("a number with trailing text is not one")
            << "Level" << "12abc" << "0" << "0x0" << QByteArray("0000000000000000") << 2;
}

void tst_DBCSendWidget::wideSignedLimits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("clamped");
    // 2^54 - 1 is no double: read as one it is 2^54, past the maximum.
    QTest::newRow("the maximum as typed") << "18014398509481983" << "0x3fffffffffffff"
                                          << QByteArray("ffffffffffff3f00") << true;
    QTest::newRow("far above") << "1e20" << "0x3fffffffffffff" << QByteArray("ffffffffffff3f00") << true;
    // 2^54 - 2 is exactly a double, so it is stored unchanged and nothing is clamped.
    QTest::newRow("largest double inside") << "18014398509481982" << "0x3ffffffffffffe"
                                           << QByteArray("feffffffffff3f00") << false;
    // -2^54, the smallest raw, shown as the 55-bit two's complement pattern with only bit 54 set;
    // reached exactly, so no box.
    QTest::newRow("the minimum") << "-18014398509481984" << "0x40000000000000" << QByteArray("0000000000004000")
                                 << false;
    QTest::newRow("far below") << "-1e20" << "0x40000000000000" << QByteArray("0000000000004000") << true;
}

void tst_DBCSendWidget::wideSignedLimits()
{
    QFETCH(QString, input);
    QFETCH(QString, raw);
    QFETCH(QByteArray, data);
    QFETCH(bool, clamped);
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x124, "0000000000000000"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x124), 0);
    QTreeWidgetItem *item = signalRow(dialog, QStringLiteral("Big"));
    // Setting the cell text without an editor is enough for the dialog to encode the value.
    item->setText(DBCSendWidget::ValueColumn, input);
    QCOMPARE(item->text(DBCSendWidget::RawColumn), raw);
    QCOMPARE(dialog.frameData().toHex(), data);
    // A box comes only when the value was clamped.
    QCOMPARE(boxes.size(), clamped ? 1 : 0);
}

void tst_DBCSendWidget::edits()
{
    QFETCH(QString, signal);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, raw);
    QFETCH(QByteArray, data);
    QFETCH(int, box);
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "0000000000000000"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    QTreeWidgetItem *item = signalRow(dialog, signal);
    item->setText(DBCSendWidget::ValueColumn, input);
    QCOMPARE(item->text(DBCSendWidget::ValueColumn), shown);
    QCOMPARE(item->text(DBCSendWidget::RawColumn), raw);
    QCOMPARE(dialog.frameData().toHex(), data);
    // The message row shows the data as upper-case hex bytes with spaces, hence the normalising
    // before the compare.
    QCOMPARE(messageRowOf(dialog)->text(DBCSendWidget::DataColumn).remove(QLatin1Char(' ')).toLower(),
             QString::fromLatin1(data));
    QCOMPARE(boxes.size(), box ? 1 : 0);
    if (box == 1)
        QVERIFY(boxes.first().endsWith(QStringLiteral("was set to %1.").arg(shown)));
    if (box == 2)
        QCOMPARE(boxes.first(),
                 QStringLiteral("Tips: \"%1\" is not a number; the signal keeps its value %2.").arg(input, shown));
}

void tst_DBCSendWidget::editsCombine()
{
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "0000000000000000"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    signalRow(dialog, "Torque")->setText(DBCSendWidget::ValueColumn, "2.5");
    signalRow(dialog, "Mode")->setText(DBCSendWidget::ValueColumn, "2");
    // Torque 2.5 / 0.1 = 25 = 0x19 in byte 0 and Mode 2 in bits 32-33 = 0x02 in byte 4: the second
    // edit keeps the first edit's byte.
    QCOMPARE(dialog.frameData().toHex(), QByteArray("1900000002000000"));
    QTreeWidgetItem *row = messageRowOf(dialog);
    // Each byte is followed by a space, the last one too.
    QCOMPARE(row->text(DBCSendWidget::DataColumn), QStringLiteral("19 00 00 00 02 00 00 00 "));
    QCOMPARE(row->child(6)->text(2), QStringLiteral("19"));
    QCOMPARE(row->child(6)->text(6), QStringLiteral("02"));
    // 0x19 = 00011001.
    QCOMPARE(row->child(7)->text(2), QStringLiteral("00011001"));
    QCOMPARE(row->child(7)->text(6), QStringLiteral("00000010"));
}

void tst_DBCSendWidget::editorOnValueCellsOnly()
{
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "00"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    dialog.show();
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"));
    QTreeWidgetItem *level = signalRow(dialog, "Level");
    // The name and raw cells of a signal row, and the message and caption rows, must not get an
    // editor.
    const QList<QPair<QTreeWidgetItem *, int>> refused{{level, 1}, {level, 4}, {messageRowOf(dialog), 2},
                                                       {messageRowOf(dialog)->child(0), 2}};
    for (const auto &cell : refused) {
        // The dialog's own openPersistentEditor decides which cells may be edited; calling it must
        // leave these closed.
        dialog.openPersistentEditor(cell.first, cell.second);
        QVERIFY(!tree->isPersistentEditorOpen(cell.first, cell.second));
    }
    dialog.openPersistentEditor(level, DBCSendWidget::ValueColumn);
    QVERIFY(tree->isPersistentEditorOpen(level, DBCSendWidget::ValueColumn));
    // Another row selected: the editor closes.
    tree->setCurrentItem(signalRow(dialog, "Torque"));
    QVERIFY(!tree->isPersistentEditorOpen(level, DBCSendWidget::ValueColumn));
}

void tst_DBCSendWidget::frameOnTheBus_data()
{
    QTest::addColumn<VCI_CAN_OBJ>("received");
    QTest::addColumn<quint32>("key");
    QTest::addColumn<bool>("chineseRow");
    QTest::addColumn<int>("sendType");
    QTest::addColumn<QByteArray>("bytes");  // as heard, DataLen bytes
    QTest::newRow("standard data frame") << frame(0x123, "0102030405060708") << quint32(0x123) << false << 0
                                         << QByteArray("0102030405060708");
    // The received frame has four bytes, but the message is 3 bytes long: the frame sent takes the
    // message's length, so only aabbcc goes out.
    QTest::newRow("extended frame, length of the message")
            << frame(0x18EF2A17, "AABBCCDD", true) << (Extended | 0x18EF2A17) << false << 0 << QByteArray("aabbcc");
    QTest::newRow("extended message of a standard message's number")
            << frame(0x123, "0102030405060708", true) << (Extended | 0x123) << false << 0
            << QByteArray("0102030405060708");
    // No bytes are compared for remote frames.
    QTest::newRow("remote frame") << frame(0x123, "", false, true) << quint32(0x123) << false << 0 << QByteArray();
    QTest::newRow("row made in Chinese, sent after a switch")
            << frame(0x18EF2A17, "01020304", true, true) << (Extended | 0x18EF2A17) << true << 0 << QByteArray();
    QTest::newRow("send and receive") << frame(0x123, "11") << quint32(0x123) << false << 2
                                      << QByteArray("1100000000000000");
}

void tst_DBCSendWidget::frameOnTheBus()
{
    QFETCH(VCI_CAN_OBJ, received);
    QFETCH(quint32, key);
    QFETCH(bool, chineseRow);
    QFETCH(int, sendType);
    QFETCH(QByteArray, bytes);
    openBus();
    Window window(writeDbc(dir, sendFixture()));
    QTranslator chinese;
    if (chineseRow) {
        QVERIFY(chinese.load(QStringLiteral(":/translations/Merovast_zh.qm")));
        QCoreApplication::installTranslator(&chinese);
        // Delivers the language change so the window takes the translation before the row is
        // built.
        QCoreApplication::processEvents();
    }
    QTreeWidgetItem *source = window.row(received);
    QVERIFY(source);
    if (chineseRow) {
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
    }
    DBCSendWidget dialog(source, window.message(key), 0);
    setFields(dialog, "1", "0", sendType);
    sendButton(dialog)->click();
    // The send runs off the main thread: its result box comes later, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(boxes, QStringList{"Tips: Send successfully "}, kWaitMs);

    const QVector<VCI_CAN_OBJ> heard = heardOnChannel1();
    QCOMPARE(heard.size(), 1);
    const VCI_CAN_OBJ &f = heard.first();
    // The message's own ID and format.
    QCOMPARE(f.ID, DBCMessageKey::idOf(key));
    QCOMPARE(int(f.ExternFlag), int(DBCMessageKey::isExtended(key)));
    QCOMPARE(int(f.RemoteFlag), int(received.RemoteFlag));
    QCOMPARE(int(f.DataLen), int(window.message(key)->size));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.Data), f.RemoteFlag ? 0 : f.DataLen).toHex(), bytes);
    // Send and receive returns the frame to the sender too.
    VCISIM_STATS stats{};
    VCISIM_GetStats(VCI_KELMO_USB2, 0, 0, &stats);
    // Only send type 2 returns the frame to channel 0.
    QCOMPARE(stats.received, uint64_t(sendType == 2 ? 1 : 0));
}

// Types text into the value editor of a signal row, as the user would.
static QWidget *typeValue(DBCSendWidget &dialog, QTreeWidgetItem *item, const QString &text)
{
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"));
    // The value cell becomes current, so Enter and focus act on this row.
    tree->setCurrentItem(item, DBCSendWidget::ValueColumn);
    if (!tree->isPersistentEditorOpen(item, DBCSendWidget::ValueColumn))
        dialog.openPersistentEditor(item, DBCSendWidget::ValueColumn);
    // The editor in the cell; nullptr when none could be opened, which the callers check.
    auto *editor = qobject_cast<QLineEdit *>(tree->itemWidget(item, DBCSendWidget::ValueColumn));
    if (!editor)
        return nullptr;
    editor->setFocus();
    // Selected first so the typed text replaces the cell's old value.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

void tst_DBCSendWidget::enterCommitsAndMovesOn()
{
    openBus();
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "0000000000000000"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    setFields(dialog, "1", "0");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"));

    QWidget *editor = typeValue(dialog, signalRow(dialog, "Level"), "42");
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(signalRow(dialog, "Level")->text(DBCSendWidget::ValueColumn), QStringLiteral("42"));
    // 42 = 0x2a in byte 1, where Level lies.
    QCOMPARE(dialog.frameData().toHex(), QByteArray("002a000000000000"));
    // The next signal's value is open for editing.
    QVERIFY(!tree->isPersistentEditorOpen(signalRow(dialog, "Level"), DBCSendWidget::ValueColumn));
    QVERIFY(tree->isPersistentEditorOpen(signalRow(dialog, "Ratio"), DBCSendWidget::ValueColumn));
    // Enter again, unchanged, and on the keypad.
    QTest::keyClick(tree->itemWidget(signalRow(dialog, "Ratio"), DBCSendWidget::ValueColumn), Qt::Key_Enter,
                    Qt::KeypadModifier);
    QVERIFY(tree->isPersistentEditorOpen(signalRow(dialog, "Temp"), DBCSendWidget::ValueColumn));
    // Gives a wrongly started send time to show before the checks that Enter in an editor sends
    // nothing.
    QTest::qWait(100);
    QVERIFY(!dialog.isSending());
    QVERIFY(heardOnChannel1(0).isEmpty());
    QVERIFY(boxes.isEmpty());

    // On the focused Send button Enter is its key.
    sendButton(dialog)->setFocus();
    // On the focused button, Return sends.
    QTest::keyClick(sendButton(dialog), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(boxes, QStringList{"Tips: Send successfully "}, kWaitMs);
    const QVector<VCI_CAN_OBJ> heard = heardOnChannel1();
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().Data[1], uint8_t(42));
}

void tst_DBCSendWidget::sendCommitsTheOpenEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("shown");

    // -30 - (-40) = raw 10 = 0x0a in byte 3.
    QTest::newRow("a value") << "-30" << QByteArray("0000000a00000000") << QStringList{"Tips: Send successfully "};
    QTest::newRow("out of range, clamped first")
            << "500" << QByteArray("0000007f00000000")
            << QStringList{"Tips: The value is outside the range of the signal and was set to 87.",
                           "Tips: Send successfully "};
}

void tst_DBCSendWidget::sendCommitsTheOpenEditor()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, shown);
    openBus();
    Window window(writeDbc(dir, sendFixture()));
    // Temp starts at raw 0x28 = 40, that is 0 degC, so the typed value is a change.
    QTreeWidgetItem *source = window.row(frame(0x123, "0000002800000000"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    setFields(dialog, "1", "0");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(typeValue(dialog, signalRow(dialog, "Temp"), typed));
    // The editor keeps the focus: the click comes as from a shortcut.
    sendButton(dialog)->click();
    // Waits for the count first so that the order of the boxes can be compared in full.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), shown.size(), kWaitMs);
    QCOMPARE(boxes, shown);
    const QVector<VCI_CAN_OBJ> heard = heardOnChannel1();
    QCOMPARE(heard.size(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(heard.first().Data), 8).toHex(), bytes);
}

void tst_DBCSendWidget::frequencyAndInterval()
{
    openBus();
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "01"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    // Three frames, each followed by a 100 ms pause.
    setFields(dialog, "3", "100");
    QElapsedTimer clock;
    clock.start();
    sendButton(dialog)->click();
    // One send at a time.
    QVERIFY(dialog.isSending());
    QVERIFY(!sendButton(dialog)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(boxes, QStringList{"Tips: Send successfully "}, kWaitMs);
    // The pause follows the last frame too.
    QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(sendButton(dialog)->isEnabled());
    // Waits for all three, then checks no fourth came.
    QCOMPARE(heardOnChannel1(3).size(), 3);
}

void tst_DBCSendWidget::emptyFrequencySendsNothing()
{
    openBus();
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "01"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    setFields(dialog, "", "0");
    sendButton(dialog)->click();
    // The refusal comes at once from the click, with no wait, before any send starts.
    QCOMPARE(boxes, QStringList{"Tips: Nothing was sent: the frequency is empty."});
    QVERIFY(!dialog.isSending());
    QTest::qWait(50);
    QVERIFY(heardOnChannel1(0).isEmpty());
}

// Closed a moment into a minute's interval: the close wakes the send thread
// from its wait, the rest of the minute is not waited out, and nothing
// more is sent or shown.
void tst_DBCSendWidget::closingStopsTheSend()
{
    openBus();
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "01"));
    QVERIFY(source);
    // On the heap so the time its deletion takes can be measured.
    auto *dialog = new DBCSendWidget(source, window.message(0x123), 0);
    // The editor takes up to 9999 as typed; the send reads its text.
    setFields(*dialog, "100", "60000");
    // The threads before the click, so the one thread the click starts can be found as the
    // difference.
    const QSet<int> before = ThreadWakes::threadIds();
    sendButton(*dialog)->click();
    // The first frame is out: the thread waits out the interval.
    QCOMPARE(heardOnChannel1(1).size(), 1);
    const QSet<int> started = ThreadWakes::threadIds() - before;
    // Exactly one new thread: the sender.
    QCOMPARE(started.size(), 1);
    const int sender = *started.cbegin();
    // Nothing but the close wakes the waiting sender: one that looked at a
    // stop flag in slices of 100 ms would wake about 30 times in these 3 s,
    // and keep the close waiting for its slice to end. The idle thread
    // counts the wakes a stopped and continued process gives every thread.
    const IdleThread idle;
    const qint64 senderFrom = ThreadWakes::wakes(sender);
    const qint64 idleFrom = ThreadWakes::wakes(idle.id());
    QThread::msleep(3000);
    const qint64 extra = (ThreadWakes::wakes(sender) - senderFrom) - (ThreadWakes::wakes(idle.id()) - idleFrom);
    // A negative count fails too; fewer than five wakes beyond the idle thread's count as none of
    // its own.
    QVERIFY2(senderFrom >= 0 && extra < 5, qPrintable(QStringLiteral("%1 wakes").arg(extra)));
    QElapsedTimer clock;
    clock.start();
    // Deleting the dialog closes it while the sender is in its minute's wait.
    delete dialog;
    // Far below the minute a wait that the close does not end takes.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Runs any queued result so that a box posted by the stopped send would show up in boxes.
    QCoreApplication::processEvents();
    QVERIFY(boxes.isEmpty());
    QVERIFY(heardOnChannel1(0).isEmpty());
}

void tst_DBCSendWidget::refusals()
{
    Window window(writeDbc(dir, sendFixture()));
    // More than 8 bytes: not one frame.
    QTreeWidgetItem *source = window.row(frame(0x18FEF100, "01", true));
    QVERIFY(source);
    {
        DBCSendWidget dialog(source, window.message(Extended | 0x18FEF100), 0);
        sendButton(dialog)->click();
        // Refused at once, with no thread started.
        QCOMPARE(boxes, QStringList{"Tips: A message of more than 8 bytes cannot be sent as one frame."});
        QVERIFY(!dialog.isSending());
    }
    // No open device: the transmit fails.
    boxes.clear();
    // No bus is opened in this test and cleanup closed the last one, so the transmit fails.
    source = window.row(frame(0x123, "01"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    sendButton(dialog)->click();
    // The failure comes from the send thread, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(boxes, QStringList{"Tips: Fail to send"}, kWaitMs);
}

void tst_DBCSendWidget::textsWhole_data()
{
    // One row for each language the shared helpers test.
    addLanguageRows();
}

// The labels and every send type, closed and in the open list, show whole
// in the language in force.
void tst_DBCSendWidget::textsWhole()
{
    const ApplicationFamily face(programFamily());
    std::unique_ptr<ChineseCatalogue> chinese = firstLanguage();
    // When a catalogue is given it must have loaded.
    QVERIFY(!chinese || chinese->isLoaded());
    Window window(writeDbc(dir, sendFixture()));
    QTreeWidgetItem *source = window.row(frame(0x123, "01"));
    QVERIFY(source);
    DBCSendWidget dialog(source, window.message(0x123), 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    lastLanguage(chinese);
    QCoreApplication::processEvents();
    const TextsShown shown = labelsAndChoicesShown(dialog);
    // Three labels and four send types at least.
    QVERIFY2(shown.measured >= 7, qPrintable(QString::number(shown.measured)));
    QVERIFY2(shown.cut.isEmpty(), qPrintable(shown.cut.join(QLatin1Char('\n'))));
    const TextsShown list = openListsShown(dialog);
    // The open list measures exactly four send types.
    QCOMPARE(list.measured, 4);
    QVERIFY2(list.cut.isEmpty(), qPrintable(list.cut.join(QLatin1Char('\n'))));
}

void tst_DBCSendWidget::followsLanguageSwitch_data()
{
    QTest::addColumn<bool>("chineseFirst");
    QTest::newRow("Chinese, English, Chinese") << true;
    QTest::newRow("English, Chinese, English") << false;
}

// An open dialog, switched to the other language and back, shows at each
// step what a dialog opened in that language shows: the row's frame type
// and format, the signal captions and the headers in that language, whole,
// in columns as wide as that dialog's.
void tst_DBCSendWidget::followsLanguageSwitch()
{
    QFETCH(bool, chineseFirst);
    const ApplicationFamily face(programFamily());
    // Present while the dialog is shown in Chinese; absent means English.
    std::unique_ptr<ChineseCatalogue> chinese(chineseFirst ? new ChineseCatalogue : nullptr);
    QVERIFY(!chinese || chinese->isLoaded());
    Window window(writeDbc(dir, sendFixture()));
    // An extended data frame: a type and a format of different flags.
    QTreeWidgetItem *source = window.row(frame(0x18EF2A17, "010203", true));
    QVERIFY(source);
    const DBC::Message *message = window.message(Extended | 0x18EF2A17);
    DBCSendWidget dialog(source, message, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"));
    // The columns of a tree, all but the last, as widths in pixels.
    const auto widths = [](const QTreeWidget *shown) {
        QVector<int> out;
        // The last column stretches to the dialog's width.
        for (int column = 0; column + 1 < DBCSendWidget::ColumnCount; ++column)
            out << shown->columnWidth(column);
        return out;
    };

    // Step 0 checks the starting language, step 1 the other, step 2 the starting one again.
    for (int step = 0; step < 3; ++step) {
        if (step > 0) {
            // Swaps the language: a present catalogue is dropped, an absent one created.
            chinese.reset(chinese ? nullptr : new ChineseCatalogue);
            // The layout requests that the new texts posted.
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::processEvents();
        }
        const char *language = chinese ? "Chinese" : "English";
        // Texts the dialog takes from the window are translated in the window's context, its own
        // texts in the dialog's.
        const auto window = [](const char *text) { return QCoreApplication::translate("DBCWidget", text); };
        const auto own = [](const char *text) { return QCoreApplication::translate("DBCSendWidget", text); };
        QTreeWidgetItem *row = messageRowOf(dialog);
        // The window's columns shifted one to the left, as in the dialog's copy of the row.
        QCOMPARE(row->text(DBCWidget::TypeColumn - 1), window("Data frame"));
        QCOMPARE(row->text(DBCWidget::FormatColumn - 1), window("Extended frame"));
        QStringList captions;
        for (const char *caption : {"Signal name", "Actual value", "Unit", "Original value", "Initial position",
                                    "Bit width", "Proportion", "Offset", "Description", "Notes"})
            captions << window(caption);
        captions << own("Range");
        // From the name column on, the caption row must hold the window's captions followed by the
        // dialog's own Range.
        QCOMPARE(texts(row->child(0)).mid(DBCSendWidget::NameColumn), captions);
        QCOMPARE(tree->headerItem()->text(2), own("Transmission direction"));
        // The first combo box is the send-type list; item 3 is one of the dialog's own texts.
        QCOMPARE(dialog.findChild<QComboBox *>()->itemText(3), own("Single Send&Rec"));

        QStringList cut = sectionsShown(*tree->header()).cut;
        for (int column = DBCSendWidget::NameColumn; column < DBCSendWidget::ColumnCount; ++column)
            cut << cellCut(tree, row->child(0), column);
        cut << cellCut(tree, row, DBCWidget::TypeColumn - 1) << cellCut(tree, row, DBCWidget::FormatColumn - 1);
        cut << labelsAndChoicesShown(dialog).cut << openListsShown(dialog).cut;
        // Entries that came back empty are dropped, leaving only texts shown cut.
        cut.removeAll(QString());
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1:\n").arg(language) + cut.join(QLatin1Char('\n'))));

        // Opened fresh in the language in force, as the measure of what the switched dialog must
        // match.
        DBCSendWidget opened(source, message, 0);
        QCOMPARE(widths(tree), widths(opened.findChild<QTreeWidget *>(QStringLiteral("m_pTreeWidgetMessage"))));
    }
}

MEROVAST_GUI_TEST_MAIN(tst_DBCSendWidget)
#include "tst_dbcsendwidget.moc"
