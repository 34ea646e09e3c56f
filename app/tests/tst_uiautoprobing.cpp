// The probing dialog against the simulated device library: its waiting
// time check, a run that finds the bus and hands back the timing, Ok only
// for a result row of the current run, Stop, and failures shown once.
#include "devcan.h"
#include "doubleslider.h"
#include "guitest.h"
#include "uiautoprobing.h"
#include "uimessage.h"
#include "vcisim.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

constexpr uint32_t kType = VCI_KELMO_USB2;
constexpr int kRunTimeoutMs = 20000;
// The longest try the dialog allows: frames at 1000/s still reach a try
// that a frozen machine cut by a few hundred milliseconds.
const QString kFindingWaitMs = QStringLiteral("1000");

// The members are set up in declaration order, so the dialog exists before the findChild lookups
// that fill the pointers; each control is found once, by its object name, when the Dialog is
// built.
struct Dialog {
    UiAutoProbing dialog{0};
    QPushButton *operation = dialog.findChild<QPushButton *>(QStringLiteral("m_btnOperation"));
    QPushButton *ok = dialog.findChild<QPushButton *>(QStringLiteral("m_btnOk"));
    QTableWidget *table = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    DoubleSlider *slider = dialog.findChild<DoubleSlider *>();

    // Starts a run and waits until the thread has ended.
    bool run()
    {
        operation->click();
        if (!dialog.isRunning() || operation->text() != QLatin1String("Stop") || ok->isEnabled()
            || slider->isEnabled())
            return false;
        // Waits for both conditions because the button can stay disabled after isRunning turns
        // false, until the thread has really ended; stopWaitsForTheThread relies on the same gap.
        return QTest::qWaitFor([this] { return !dialog.isRunning() && operation->isEnabled(); }, kRunTimeoutMs);
    }
    QStringList row(int r) const
    {
        // Collects the text of each cell in row r, left to right, so a whole result row compares
        // against one QStringList.
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        return cells;
    }
};

} // namespace

class tst_UiAutoProbing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void form();
    void waitingTimeOutOfRange_data();
    void waitingTimeOutOfRange();
    void findsTheBusAndHandsItsTiming();
    void okOnlyForARowOfTheCurrentRun();
    void stopWaitsForTheThread();
    void openFailureShownOnce();
    void closingStopsTheRun();

private:
    // Every message box raised during the current test, in order, recorded by the handler that
    // init installs.
    QList<UiMessage::Box> boxes;
};

void tst_UiAutoProbing::init()
{
    // Closes the device and resets the simulator before each test, so an open device or traffic
    // left by an earlier test cannot change this one.
    DevCan::instance().closeDevice();
    VCISIM_ResetAll();
    DevCan::instance().setDevType(kType);
    DevCan::instance().setDevIndex(0);
    boxes.clear();
    // Answers every box with Ok without showing a window, so the dialog's message calls return at
    // once and can be counted.
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
}

void tst_UiAutoProbing::cleanup()
{
    // Removes the handler so no later code calls a lambda that holds this test object.
    UiMessage::setHandler({});
}

void tst_UiAutoProbing::form()
{
    Dialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Automatic Detection"));
    QCOMPARE(d.dialog.size(), QSize(535, 330));
    QCOMPARE(d.slider->minValue(), 5.0f);
    QCOMPARE(d.slider->maxValue(), 1000.0f);
    QCOMPARE(d.dialog.findChild<QLabel *>(QStringLiteral("m_pLabelminVal"))->text(), QStringLiteral("5.00 k"));
    QCOMPARE(d.dialog.findChild<QLabel *>(QStringLiteral("m_pLabelmaxVal"))->text(), QStringLiteral("1000.00 k"));
    d.slider->setMinValue(125.0f);
    QCOMPARE(d.dialog.findChild<QLabel *>(QStringLiteral("m_pLabelminVal"))->text(), QStringLiteral("125.00 k"));
    QCOMPARE(d.operation->text(), QStringLiteral("Start"));
    QVERIFY(!d.ok->isEnabled());
    QCOMPARE(d.table->columnCount(), 5);
    QCOMPARE(d.table->horizontalHeaderItem(0)->text(), QStringLiteral("BitRate(kbps)"));
    QCOMPARE(d.table->horizontalHeaderItem(4)->text(), QStringLiteral("Remark"));
    QCOMPARE(d.table->columnWidth(1), 70);
}

void tst_UiAutoProbing::waitingTimeOutOfRange_data()
{
    QTest::addColumn<QString>("text");
    // 49 and 1001 lie one past each end of the 50 to 1000 range named in the message; text that is
    // not a number is refused the same way.
    QTest::newRow("49") << "49";
    QTest::newRow("1001") << "1001";
    QTest::newRow("not a number") << "abc";
}

void tst_UiAutoProbing::waitingTimeOutOfRange()
{
    QFETCH(QString, text);
    Dialog d;
    d.dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditTimeOut"))->setText(text);
    d.operation->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Tip"));
    QCOMPARE(boxes.first().text, QStringLiteral("The Range of Sampling Interval is 50 - 1000"));
    QVERIFY(!d.dialog.isRunning());
    QCOMPARE(d.operation->text(), QStringLiteral("Start"));
}

void tst_UiAutoProbing::findsTheBusAndHandsItsTiming()
{
    // Puts traffic on channel 0 of the simulated board at 500000 bit/s, which the single result
    // row then reports as 500.000 kbps.
    QVERIFY(VCISIM_SetBackgroundTraffic(kType, 0, 500000, 0x123, 1000));
    Dialog d;
    d.dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditTimeOut"))->setText(kFindingWaitMs);
    // The slider bounds the rates tried; 300 k to 1000 k still covers the 500 k bus.
    d.slider->setMinValue(300.0f);
    QVERIFY(d.run());
    QCOMPARE(d.table->rowCount(), 1);
    QCOMPARE(d.row(0), (QStringList{"500.000", "0x00", "0x1C", "87.50%", "Recommended"}));
    QCOMPARE(d.table->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
    QVERIFY(d.slider->isEnabled());
    QCOMPARE(d.operation->text(), QStringLiteral("Start"));
    QVERIFY(!d.ok->isEnabled()); // nothing chosen yet
    // Ok follows the selection, not the current cell: setCurrentCell selects the cell, while
    // clearSelection leaves it current but turns Ok off.
    d.table->setCurrentCell(0, 3);
    QVERIFY(d.ok->isEnabled());
    d.table->clearSelection(); // still current, no longer chosen
    QVERIFY(!d.ok->isEnabled());
    d.table->selectRow(0);
    QVERIFY(d.ok->isEnabled());
    d.ok->click();
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    // The chosen timing comes back as the row's hex digits without the 0x prefix.
    QCOMPARE(d.dialog.chosenBtr0(), QStringLiteral("00"));
    QCOMPARE(d.dialog.chosenBtr1(), QStringLiteral("1C"));
    QVERIFY(boxes.isEmpty());
}

void tst_UiAutoProbing::okOnlyForARowOfTheCurrentRun()
{
    QVERIFY(VCISIM_SetBackgroundTraffic(kType, 0, 500000, 0x123, 1000));
    Dialog d;
    d.dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditTimeOut"))->setText(kFindingWaitMs);
    d.slider->setMinValue(400.0f);
    QVERIFY(d.run());
    d.table->setCurrentCell(0, 0);
    QVERIFY(d.ok->isEnabled());

    // The next run finds nothing: the earlier row is gone and Ok stays off.
    QVERIFY(VCISIM_SetBackgroundTraffic(kType, 0, 500000, 0x123, 1000)); // the probe's close ended it
    d.dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditTimeOut"))->setText(QStringLiteral("50"));
    // A 600 k to 700 k range leaves out the 500 k bus, so this run has no row to offer.
    d.slider->setMinValue(600.0f);
    d.slider->setMaxValue(700.0f);
    QVERIFY(d.run());
    QCOMPARE(d.table->rowCount(), 0);
    QVERIFY(!d.ok->isEnabled());
    QVERIFY(d.dialog.chosenBtr0().isEmpty());
}

void tst_UiAutoProbing::stopWaitsForTheThread()
{
    Dialog d; // no traffic: the run would take minutes
    d.operation->click();
    QVERIFY(d.dialog.isRunning());
    // Lets the run go on for a while, so Stop is pressed during a run rather than at its start.
    QTest::qWait(120);
    d.operation->click();
    // Stop reports not running at once and relabels the button, but the button stays disabled
    // until the thread has ended, so a new run cannot start over the old one.
    QVERIFY(!d.dialog.isRunning());
    QCOMPARE(d.operation->text(), QStringLiteral("Start"));
    QVERIFY(d.slider->isEnabled());
    QVERIFY(!d.operation->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(d.operation->isEnabled(), kRunTimeoutMs);
    QVERIFY(!d.ok->isEnabled());
    QCOMPARE(d.table->rowCount(), 0);
}

void tst_UiAutoProbing::openFailureShownOnce()
{
    DevCan::instance().setDevIndex(8); // the library serves boards 0 to 7
    Dialog d;
    QVERIFY(d.run());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Failed to open device"));
    QCOMPARE(boxes.first().text, QStringLiteral("error code = 0"));
    QCOMPARE(boxes.first().buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
    QVERIFY(d.slider->isEnabled());

    // A second run reports again, once.
    QVERIFY(d.run());
    // Each failing run adds exactly one box.
    QCOMPARE(boxes.size(), 2);
}

void tst_UiAutoProbing::closingStopsTheRun()
{
    Dialog d;
    d.dialog.show();
    d.operation->click();
    QVERIFY(d.dialog.isRunning());
    d.dialog.close();
    // Closing a running dialog rejects it, and the probing thread has finished by the time close
    // returns.
    QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!d.dialog.findChild<CAutoProbingThread *>()->isRunning());
}

MEROVAST_GUI_TEST_MAIN(tst_UiAutoProbing)
#include "tst_uiautoprobing.moc"
