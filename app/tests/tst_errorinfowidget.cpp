// The error view: every error code decoded, records taken from the
// channel's error list all at once and shown with their counters, the row
// limit, and Clear.
#include "errorinfowidget.h"
#include "guitest.h"
#include "testwait.h"
#include "ulbuffer.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Every test here works on this channel, and init empties its error list first so records left by
// one test never turn into rows in the next.
constexpr int kChannel = 3;
// 86,400,000 ms, the modulus that folds a time difference around midnight.
constexpr int kMsPerDay = 24 * 60 * 60 * 1000;

// The record is zero-initialised first, so any field not set here reads 0. The three passive-error
// bytes go to indexes 0, 1 and 2 in that order. For example, makeError(0xE3, 0x83, 5, 7) gives
// receive 5 and transmit 7, which the widget shows as "7/5".
VCI_ERR_INFO makeError(quint32 code, quint8 first = 0, quint8 receive = 0, quint8 transmit = 0, quint8 arbitration = 0)
{
    VCI_ERR_INFO e{};
    e.ErrorCode = code;
    e.PassiveErrorData[0] = first;
    e.PassiveErrorData[1] = receive;
    e.PassiveErrorData[2] = transmit;
    e.ArbitrationLostData = arbitration;
    return e;
}

// Builds the exact text the widget writes for a bus error, including the three spaces after each
// semicolon, so a comparison fails on any change of spacing or wording.
QString busError(const char *type, const char *direction, const char *position)
{
    return QStringLiteral("error type:%1;   Error direction:%2;   Error position:%3")
            .arg(QLatin1String(type), QLatin1String(direction), QLatin1String(position));
}

} // namespace

class tst_ErrorInfoWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Drains the channel by taking records one by one until getErrorData reports that none is
    // left.
    void init();
    void decode_data();
    void decode();
    void rowsFromInjectedRecords();
    void drainsEveryWaitingRecordAtOnePoll();
    void keepsLastRows();
    void clearRestartsNumbering();

private:
    static QTableWidget *table(ErrorInfoWidget &w)
    {
        return w.findChild<QTableWidget *>(QStringLiteral("m_tableWidgetInfo"));
    }
};

void tst_ErrorInfoWidget::init()
{
    VCI_ERR_INFO e;
    while (UlBuffer::instance(kChannel).getErrorData(e)) {
    }
}

// first and arbitration are plain ints in the table and are narrowed to quint8 in decode. That is
// how 0xFF reaches the arbitration byte unchanged.
void tst_ErrorInfoWidget::decode_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("arbitration");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("description");

    const QString passive = QStringLiteral("CAN Controller negative error");
    QTest::newRow("E1") << 0xE1u << 0 << 0 << "CAN Controller internal FIFO overflow" << QString();
    QTest::newRow("E2") << 0xE2u << 0 << 0 << "CAN Controller error warning" << QString();
    QTest::newRow("E5") << 0xE5u << 0 << 0 << "CAN Controller bus error" << QString();
    // A code outside the decoded set gives an empty description even with non-zero passive and
    // arbitration bytes, so those bytes are ignored for it.
    QTest::newRow("unknown code") << 0xE6u << 0x83 << 5 << "Unknown error" << QString();
    QTest::newRow("E3 stuff, send, start of frame") << 0xE3u << 0x83 << 0 << passive
                                                    << busError("Stuff error", "Send", "start of frame");
    QTest::newRow("E3 bit, receive, ID.28") << 0xE3u << 0x22 << 0 << passive
                                            << busError("Bit error", "Recv", "ID.28 to ID.21");
    QTest::newRow("E3 form, overload") << 0xE3u << 0x5C << 0 << passive
                                       << busError("Formal error", "Send", "overload flag");
    QTest::newRow("E3 other, position 16") << 0xE3u << 0xF0 << 0 << passive
                                           << busError("Other type of error", "Recv", "Unknown error");
    QTest::newRow("E3 position 31") << 0xE3u << 0x1F << 0 << passive << busError("Bit error", "Send", "Unknown error");
    // For values 0 to 10 the arbitration byte n shows as bit n+1. Value 11 shows SRTR and 12 shows
    // IDE. Value 13 shows bit12 rather than bit14, and 0xFF shows as RTR.
    QTest::newRow("E4 bit 0") << 0xE4u << 0 << 0 << "CAN Controller arbitration missing"
                              << "Arbitration is lost in the identifier's bit1";
    QTest::newRow("E4 bit 10") << 0xE4u << 0 << 10 << "CAN Controller arbitration missing"
                               << "Arbitration is lost in the identifier's bit11";
    QTest::newRow("E4 SRTR") << 0xE4u << 0 << 11 << "CAN Controller arbitration missing"
                             << "Arbitration is lost in the SRTR bit";
    QTest::newRow("E4 IDE") << 0xE4u << 0 << 12 << "CAN Controller arbitration missing"
                            << "Arbitration is lost in the IDE bit";
    QTest::newRow("E4 bit 13") << 0xE4u << 0 << 13 << "CAN Controller arbitration missing"
                               << "Arbitration is lost in the identifier's bit12";
    QTest::newRow("E4 RTR, upper bits ignored") << 0xE4u << 0 << 0xFF << "CAN Controller arbitration missing"
                                                << "Arbitration is lost in the RTR bit";
    const char *numbers[] = {"No error",   "Bit stuffing error", "Formal error", "ACK error",
                             "The recessive dislocation", "Dominant dislocation", "CRC error"};
    // Rows for numbers 0 to 6 follow the array order one to one. The number 9 row after the loop
    // covers a value past the end of the table.
    for (int n = 0; n < 7; ++n)
        QTest::addRow("E8 number %d", n) << 0xE8u << n << 0 << passive << QString::fromLatin1(numbers[n]);
    QTest::newRow("E8 number 9") << 0xE8u << 9 << 0 << passive << "Unknown error";
}

void tst_ErrorInfoWidget::decode()
{
    QFETCH(quint32, code);
    QFETCH(int, first);
    QFETCH(int, arbitration);
    QFETCH(QString, type);
    QFETCH(QString, description);
    // The receive and transmit bytes stay 0. errorType and errorDescription are static, so no
    // widget or buffer is involved here.
    const VCI_ERR_INFO error = makeError(code, quint8(first), 0, 0, quint8(arbitration));
    QCOMPARE(ErrorInfoWidget::errorType(error), type);
    QCOMPARE(ErrorInfoWidget::errorDescription(error), description);
}

void tst_ErrorInfoWidget::rowsFromInjectedRecords()
{
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    ErrorInfoWidget widget(kChannel);
    QTableWidget *rows = table(widget);
    // The widget must be built with five columns, and column 3 holds the TEC/REC counters.
    QCOMPARE(rows->columnCount(), 5);
    QCOMPARE(rows->horizontalHeaderItem(3)->text(), QStringLiteral("TEC/REC"));
    // The clock is read before the records go in, so the time shown in column 1 can only be the
    // same or later, apart from wrap-around.
    const QTime before = QTime::currentTime();
    buffer.addErrorData(makeError(0xE3, 0x83, 5, 7));
    buffer.addErrorData(makeError(0xE6));
    // Both records must appear as rows by the widget's own polling within kWaitMs. Rows are
    // numbered 1 and 2 in the order the records were added.
    QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), 2, kWaitMs);
    QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(rows->item(0, 2)->text(), QStringLiteral("CAN Controller negative error"));
    QCOMPARE(rows->item(0, 3)->text(), QStringLiteral("7/5"));
    QCOMPARE(rows->item(0, 4)->text(), busError("Stuff error", "Send", "start of frame"));
    QCOMPARE(rows->item(1, 0)->text(), QStringLiteral("2"));
    QCOMPARE(rows->item(1, 2)->text(), QStringLiteral("Unknown error"));
    QCOMPARE(rows->item(1, 4)->text(), QString());
    const QTime shown = QTime::fromString(rows->item(0, 1)->text(), QStringLiteral("hh:mm:ss.zzz"));
    QVERIFY(shown.isValid());
    // Either way round the clock, over midnight too.
    const int apart = (before.msecsTo(shown) + kMsPerDay) % kMsPerDay;
    QVERIFY2(qMin(apart, kMsPerDay - apart) < kWaitMs, qPrintable(rows->item(0, 1)->text()));
    // Other channels' errors stay where they are.
    UlBuffer::instance(0).addErrorData(makeError(0xE1));
    // Three poll periods give the widget time to act on channel 0 if it wrongly read other
    // channels.
    QTest::qWait(3 * ErrorInfoWidget::PollInterval);
    QCOMPARE(rows->rowCount(), 2);
    // The channel 0 record is then taken out by hand, so it cannot reach a later test that uses
    // channel 0.
    QCOMPARE(UlBuffer::instance(0).countError(), 1);
    VCI_ERR_INFO e;
    UlBuffer::instance(0).getErrorData(e);
}

// One record per poll would take 25 s for these; all of them arrive at once.
void tst_ErrorInfoWidget::drainsEveryWaitingRecordAtOnePoll()
{
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    // All 500 records are queued before the widget exists. Each receive byte is i truncated to
    // quint8, so the last one, 499, becomes 243.
    for (int i = 0; i < 500; ++i)
        buffer.addErrorData(makeError(0xE5, 0, quint8(i), 0));
    ErrorInfoWidget widget(kChannel);
    // Waits up to 5 s for all 500 rows. A widget that takes only one record per poll would take
    // far longer.
    QTRY_COMPARE_WITH_TIMEOUT(table(widget)->rowCount(), 500, 5000);
    QCOMPARE(buffer.countError(), 0);
    QCOMPARE(table(widget)->item(499, 3)->text(), QStringLiteral("0/243"));  // 499 & 0xFF
}

void tst_ErrorInfoWidget::keepsLastRows()
{
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    ErrorInfoWidget widget(kChannel);
    // Six rows added straight through onShowError are numbered 1 to 6. The MaxRows + 5 records
    // that follow make MaxRows + 11 rows in all, so the oldest 11 must be gone.
    for (int i = 0; i < 6; ++i)
        widget.onShowError(QStringLiteral("t"), QString(), 0, 0);
    for (int i = 0; i < ErrorInfoWidget::MaxRows + 5; ++i)
        buffer.addErrorData(makeError(0xE2));
    // Waiting for the top row to read "12" shows that numbers 1 to 11 were dropped from the front.
    QTRY_COMPARE_WITH_TIMEOUT(table(widget)->item(0, 0)->text(), QStringLiteral("12"), kWaitMs);
    QCOMPARE(table(widget)->rowCount(), ErrorInfoWidget::MaxRows);
    // The bottom row's number is MaxRows + 11, so the literal 10011 matches only while MaxRows is
    // 10000.
    QCOMPARE(table(widget)->item(ErrorInfoWidget::MaxRows - 1, 0)->text(), QStringLiteral("10011"));
}

void tst_ErrorInfoWidget::clearRestartsNumbering()
{
    ErrorInfoWidget widget(kChannel);
    auto *clear = widget.findChild<QPushButton *>(QStringLiteral("m_pushButtonClear"));
    // Clicking Clear on an empty table must leave it empty rather than fail.
    clear->click();
    QCOMPARE(table(widget)->rowCount(), 0);
    widget.onShowError(QStringLiteral("a"), QString(), 1, 2);
    widget.onShowError(QStringLiteral("b"), QString(), 1, 2);
    clear->click();
    QCOMPARE(table(widget)->rowCount(), 0);
    widget.onShowError(QStringLiteral("c"), QStringLiteral("d"), 3, 4);
    // Numbering restarts at 1 after Clear, even though rows 1 and 2 had been used before it.
    QCOMPARE(table(widget)->item(0, 0)->text(), QStringLiteral("1"));
    // The fourth argument of onShowError comes first in the TEC/REC text: 3 and 4 give "4/3".
    QCOMPARE(table(widget)->item(0, 3)->text(), QStringLiteral("4/3"));
}

MEROVAST_GUI_TEST_MAIN(tst_ErrorInfoWidget)
#include "tst_errorinfowidget.moc"
