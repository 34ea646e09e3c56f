// The battery status page: numbers from 1 and signed temperatures, the six
// status lamps and the charging-allowed lamp of opposite sense, code 3
// (and 2 for the allowed lamp) keeping a lamp, and the repaint.
#include "busstatusledwidget.h"
#include "chinesecatalogue.h"
#include "guitest.h"
#include "labelwidths.h"
#include "minorparameterwidget.h"
#include "paintcounter.h"
#include "testwait.h"

#include <QLineEdit>
#include <QtTest>

// The seven BSM states in lamp order.
using States = std::array<quint8, 7>;
// Declared so that a QList of these arrays can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<States>)

namespace {

// The order matches the record columns in numbers_data and the strings texts() returns:
// highest-voltage cell, highest temperature and its point, lowest temperature and its point.
const char *const kFields[] = {"m_pLineEditMaxVoltageSN", "m_pLineEditMaxMonomerTemperature",
                               "m_pLineEditMaxTemperatureSN", "m_pLineEditMinMonomerTemperature",
                               "m_pLineEditMinTemperatureSN"};
// The order matches the States indices. kLamps[6], the charging-allowed lamp, is the one the
// repaint test watches.
const char *const kLamps[] = {"m_pWidgetVoltageStatus",     "m_pWidgetChargeStatusSOC",  "m_pWidgetCurrentStatus",
                              "m_pWidgetTemperatureStatus", "m_pWidgetInsulationStatus", "m_pWidgetOutputlinkerStatus",
                              "m_pWidgetAllowCharge"};

// Short names for the lamp states, so each data row fits on one line.
constexpr int G = BusStatusLEDWidget::Green;
constexpr int R = BusStatusLEDWidget::Red;
constexpr int O = BusStatusLEDWidget::Off;

// Builds a record with only the seven state fields set, sending index i to the lamp at kLamps[i].
// Every other field keeps BsmRecord's defaults.
BsmRecord withStates(const States &s)
{
    BsmRecord bsm;
    bsm.cellVoltageState = s[0];
    bsm.stateOfChargeState = s[1];
    bsm.currentState = s[2];
    bsm.temperatureState = s[3];
    bsm.insulationState = s[4];
    bsm.connectorState = s[5];
    bsm.chargingAllowed = s[6];
    return bsm;
}

QStringList texts(const MinorParameterWidget &page)
{
    QStringList shown;
    for (const char *name : kFields)
        shown << page.findChild<QLineEdit *>(QLatin1String(name))->text();
    return shown;
}

QList<int> states(const MinorParameterWidget &page)
{
    QList<int> shown;
    // Reads each lamp's state member, in kLamps order.
    for (const char *name : kLamps)
        shown << page.findChild<BusStatusLEDWidget *>(QLatin1String(name))->state;
    return shown;
}

} // namespace

class tst_MinorParameterWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void form();
    void numbers_data();
    void numbers();
    void lamps_data();
    void lamps();
    void visibleLampsRepaint();
    void chineseLabels();
};

void tst_MinorParameterWidget::form()
{
    MinorParameterWidget page;
    // Before any record arrives, every field is read-only, empty and exactly 60 px wide, and every
    // lamp starts Off at 12 by 12.
    for (const char *name : kFields) {
        const auto *edit = page.findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY(edit->isReadOnly() && edit->text().isEmpty());
        QCOMPARE(edit->minimumWidth(), 60);
        QCOMPARE(edit->maximumWidth(), 60);
    }
    for (const char *name : kLamps) {
        const auto *lamp = page.findChild<BusStatusLEDWidget *>(QLatin1String(name));
        QCOMPARE(lamp->state, O);
        QCOMPARE(lamp->iconSize, QSize(12, 12));
        QCOMPARE(lamp->maximumSize(), QSize(12, 12));
    }
    // Each neededLabelWidth call starts from the previous result, beginning at 300. Labels 2, 5,
    // 7, 8 and 11 must then all have that one final width, so they line up; labels 13 to 19 form a
    // second group, checked from 200.
    int left = 300;
    for (int n : {2, 5, 7, 8, 11})
        left = neededLabelWidth(page, n, n, left);
    for (int n : {2, 5, 7, 8, 11})
        QCOMPARE(fixedLabelWidth(page, n, n), left);
    QCOMPARE(fixedLabelWidth(page, 13, 19), neededLabelWidth(page, 13, 19, 200));
}

void tst_MinorParameterWidget::numbers_data()
{
    QTest::addColumn<QList<int>>("record"); // cell, highest, its point, lowest, its point
    QTest::addColumn<QStringList>("shown");
    // Cell and point numbers show one more than the byte, so 0 shows 1 and 7 shows 8. Temperatures
    // show as signed values, unchanged.
    QTest::newRow("from 0 and -20") << QList<int>{0, 150, 2, -20, 7} << QStringList{"1", "150", "3", "-20", "8"};
    QTest::newRow("-50") << QList<int>{11, -50, 0, -50, 0} << QStringList{"12", "-50", "1", "-50", "1"};
    // A cell or point byte of 255 shows 256, so the increment is not done in a byte.
    QTest::newRow("byte 255 is number 256") << QList<int>{255, 205, 255, 0, 255}
                                            << QStringList{"256", "205", "256", "0", "256"};
}

void tst_MinorParameterWidget::numbers()
{
    QFETCH(QList<int>, record);
    QFETCH(QStringList, shown);
    MinorParameterWidget page;
    BsmRecord bsm;
    bsm.maxVoltageCell = quint8(record[0]);
    bsm.maxTemperature = qint16(record[1]);
    bsm.maxTemperaturePoint = quint8(record[2]);
    bsm.minTemperature = qint16(record[3]);
    bsm.minTemperaturePoint = quint8(record[4]);
    page.updateBSM(bsm);
    QCOMPARE(texts(page), shown);
}

void tst_MinorParameterWidget::lamps_data()
{
    QTest::addColumn<QList<States>>("messages"); // in order of arrival
    QTest::addColumn<QList<int>>("lamps");
    // The allowed lamp has the opposite sense: 0 is red and 1 is green. For the six status lamps,
    // 0 is green and 1 is red.
    QTest::newRow("all normal, charging forbidden") << QList<States>{{0, 0, 0, 0, 0, 0, 0}}
                                                    << QList<int>{G, G, G, G, G, G, R};
    QTest::newRow("charging allowed") << QList<States>{{0, 0, 0, 0, 0, 0, 1}} << QList<int>{G, G, G, G, G, G, G};
    // Current 1 turns its lamp red, temperature 2 leaves its lamp Off, and insulation 0 stays
    // green.
    QTest::newRow("faults, connector on its own") << QList<States>{{1, 2, 1, 2, 0, 1, 1}}
                                                  << QList<int>{R, R, R, O, G, R, G};
    // Cell voltage and state of charge: 2 is too low, a fault like too high;
    // for the others 2 is not credible.
    QTest::newRow("too low is a fault") << QList<States>{{2, 2, 2, 2, 2, 2, 1}} << QList<int>{R, R, O, O, O, O, G};
    QTest::newRow("too low after normal") << QList<States>{{0, 0, 0, 0, 0, 0, 1}, {2, 2, 0, 0, 0, 0, 1}}
                                          << QList<int>{R, R, G, G, G, G, G};
    // The 3s in the second message leave the six lamps as the first message set them. Allowed 2
    // leaves the allowed lamp red from the first message's 0.
    QTest::newRow("3 keeps every lamp, 2 the allowed one")
            << QList<States>{{1, 0, 2, 1, 0, 1, 0}, {3, 3, 3, 3, 3, 3, 2}} << QList<int>{R, G, O, R, G, R, R};
    // Allowed 3 keeps the green set by 1, while current 2 turns its lamp Off.
    QTest::newRow("3 keeps the allowed lamp")
            << QList<States>{{0, 0, 0, 0, 0, 0, 1}, {0, 0, 2, 0, 0, 0, 3}} << QList<int>{G, G, O, G, G, G, G};
    // With no earlier state to keep, 3 leaves every lamp at its initial Off.
    QTest::newRow("3 before anything keeps grey")
            << QList<States>{{3, 3, 3, 3, 3, 3, 3}} << QList<int>{O, O, O, O, O, O, O};
}

void tst_MinorParameterWidget::lamps()
{
    QFETCH(QList<States>, messages);
    QFETCH(QList<int>, lamps);
    MinorParameterWidget page;
    // The messages are applied in order, and only the lamps after the last one are compared.
    for (const States &states : messages)
        page.updateBSM(withStates(states));
    QCOMPARE(states(page), lamps);
}

void tst_MinorParameterWidget::visibleLampsRepaint()
{
    MinorParameterWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *allowed = page.findChild<BusStatusLEDWidget *>(QLatin1String(kLamps[6]));
    // Counting starts once the page is exposed, so only paints after the update count. The allowed
    // lamp goes from Off to green.
    PaintCounter paints(allowed);
    page.updateBSM(withStates({0, 0, 0, 0, 0, 0, 1}));
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, kWaitMs);
}

void tst_MinorParameterWidget::chineseLabels()
{
    MinorParameterWidget page;
    const auto *label = page.findChild<QLabel *>(QStringLiteral("label_19"));
    {
        // The catalogue is in force only within this block. While it is, the label reads in
        // Chinese and labels 13 to 19 still get the width their Chinese text needs.
        ChineseCatalogue chinese;
        QVERIFY(chinese.isLoaded());
        QCOMPARE(label->text(), QStringLiteral("是否允许充电："));
        QCOMPARE(fixedLabelWidth(page, 13, 19), neededLabelWidth(page, 13, 19, 200));
    }
    // Once the catalogue goes out of scope the label is back in English, and the window title
    // keeps its fixed text.
    QCOMPARE(label->text(), QStringLiteral("Whether charging is allowed："));
    QCOMPARE(page.windowTitle(), QStringLiteral("MinorParameterWidget"));
}

MEROVAST_GUI_TEST_MAIN(tst_MinorParameterWidget)
#include "tst_minorparameterwidget.moc"
