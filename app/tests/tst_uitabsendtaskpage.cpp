// The Task page on its own: rows added, moved in from the frame list and
// deleted, the queue Send builds and the rows it refuses, the ID-format
// conversion, Save and Load with their messages, sorting and the language.
// Then in the send tabs over the simulated bus: the three strategies, Stop,
// "Add to List" and the ID format; Load and Send of the largest list
// without holding the GUI thread, and a cancelled Load.
#include "chinesecatalogue.h"
#include "comboboxdelegate.h"
#include "guitest.h"
#include "sendfixture.h"
#include "taskthread.h"
#include "testwait.h"
#include "uitabsend.h"
#include "taskrow.h"
#include "uifiledialog.h"
#include "uimessage.h"
#include "uitabsendtaskpage.h"
#include "ulglobalset.h"
#include "ullistlimits.h"

#include <QComboBox>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Builds a Task page with no parent on index 0, whose strategy the tests read back from
// channel[0]. The member order matters: table is initialised after page because it is declared
// after it, so page.table() is called on a page that is already built.
struct Page {
    UiTabSendTaskPage page{nullptr, 0};
    QTableWidget *table = page.table();

    // Buttons are found by their objectName, so these tests depend on the page keeping names such
    // as "addButton", "SendButton" and "StopButton".
    QPushButton *button(const char *name) const { return page.findChild<QPushButton *>(QLatin1String(name)); }
    void click(const char *name) const { button(name)->click(); }
    QComboBox *strategy() const { return page.findChild<QComboBox *>(QStringLiteral("m_pComboBoxSendType")); }
    // Writes through the table item of an existing row, so the page sees the edit as a user's. It
    // may rewrite the text, as the Frames limiter in addRow turns "5" into "3".
    void set(int row, TaskRow::Field column, const QString &text) const { table->item(row, column)->setText(text); }
    // Choice columns hold an int under EditRole, which is the index their combo delegate shows.
    // For example, Format 1 gives ExternFlag 1 in the queued frame.
    void choose(int row, TaskRow::Field column, int value) const
    {
        table->item(row, column)->setData(Qt::EditRole, value);
    }
    void uncheck(int row) const { table->item(row, TaskRow::Checked)->setCheckState(Qt::Unchecked); }
    // Reads through page.rows(), not the items, so the order is the one rows() gives. After
    // sortByColumn that is the sorted order, as sortingNeverSplitsARow relies on. Each field is
    // taken by its TaskRow::Field index into fields().
    QStringList column(TaskRow::Field field) const
    {
        QStringList texts;
        for (const TaskRow &row : page.rows())
            texts << row.fields().at(field);
        return texts;
    }
};

// The Task page in a channel's send tabs over the simulated bus.
struct Tabs {
    // The send tabs of channel SendFixture::Tx. The Task page is reached through taskPage(), and
    // its table through the page.
    UiTabSend tabs{nullptr, int(SendFixture::Tx)};
    UiTabSendTaskPage *page = qobject_cast<UiTabSendTaskPage *>(tabs.taskPage());
    QTableWidget *table = page->table();

    // Sending is enabled first; otherwise Send stays disabled, as buttonsOnStoppedChannel shows
    // for a closed bus. The Task tab is made current so its buttons act as a user would see them.
    Tabs()
    {
        tabs.setSendEnabled(true);
        tabs.setCurrentIndex(UiTabSend::TaskPage);
    }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(QLatin1String(name)); }
    QComboBox *strategy() const { return page->findChild<QComboBox *>(QStringLiteral("m_pComboBoxSendType")); }
    // A checked row sending one frame of id per burst.
    void add(uint id, int times, int interval, int frames = 1) const
    {
        // Only id, data, frames, times and interval are set; every other field keeps the TaskRow()
        // default. The ID goes in as bare lower-case hex, so 0x101 becomes "101".
        TaskRow row;
        row.id = QString::number(id, 16);
        row.data = QStringLiteral("01 02");
        row.frames = QString::number(frames);
        row.times = QString::number(times);
        row.interval = QString::number(interval);
        // appendRow adds the row without the Add button's dialog-free default row, so each field
        // arrives already filled.
        page->appendRow(row);
    }
    // Send off, Stop on, strategy fixed.
    bool sending() const
    {
        // All three must hold at once: a page that disabled Send but had not yet enabled Stop is
        // not yet sending.
        return !button("SendButton")->isEnabled() && button("StopButton")->isEnabled() && !strategy()->isEnabled();
    }
    bool idle() const
    {
        // Idle also needs the tabs to report no active sender, so Stop has finished on the tabs'
        // side and not only on the buttons.
        return button("SendButton")->isEnabled() && !button("StopButton")->isEnabled() && strategy()->isEnabled()
               && tabs.activeSender() == UiTabSend::NoSender;
    }
};

// Keeps the IDs in the order the frames were heard on the bus, so comparisons check order as well
// as content.
QVector<uint> idsOf(const std::vector<VCI_CAN_OBJ> &frames)
{
    QVector<uint> ids;
    for (const VCI_CAN_OBJ &f : frames)
        ids << f.ID;
    return ids;
}

// A file that cannot be opened yields a visible marker rather than empty bytes, so a failed
// startsWith shows why it failed.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A task list of rows that can all be sent: both formats, every burst
// size, one frame each, a second apart. Row i is named name followed by i.
QString writeLargeList(const QString &path, int rows, const QByteArray &name = "task ")
{
    // Each line has the twelve fields in column order: checked, name, send mode, ID, format, type,
    // data, frames, ID rule, data rule, times and interval. Row 1, for example, is extended: its
    // ID is 0x1000000 + 1, written as "1000001", with format 1 and frames 2.
    QByteArray text;
    for (int i = 0; i < rows; ++i) {
        // Odd rows are extended and even rows standard, so a list of any size holds both formats.
        const bool extended = i % 2;
        // i % 0x800 keeps standard IDs within 0 to 7ff, and i % 3 + 1 cycles the frames through 1,
        // 2 and 3. That means no line is refused on load or on Send.
        text += "1," + name + QByteArray::number(i) + ",0,"
                + QByteArray::number(extended ? 0x1000000 + i : i % 0x800, 16) + ',' + (extended ? "1" : "0")
                + ",0,01 02 03 04 05 06 07 08," + QByteArray::number(i % 3 + 1) + ",0,0,1,1000\n";
    }
    QFile file(path);
    // A short write counts as a failure as well. Callers treat the empty path returned as a failed
    // setup.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? path : QString();
}

// Calls check at each turn of the GUI thread's event loop while it lives
// (a 1 ms timer): what a test sees between two slices of the page's work.
class EveryTurn
{
public:
    // The check runs only when the event loop turns. If the page held the GUI thread through its
    // whole work, check would see nothing between the start and the end, and the flags it sets
    // would stay false.
    explicit EveryTurn(std::function<void()> check)
    {
        // A precise 1 ms timer is due again by the next turn, so a check is made at nearly every
        // turn the page allows.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, std::move(check));
        timer.start(1);
    }

private:
    // Owned by value: destroying the EveryTurn stops the timer, so the check never runs after the
    // scope that defined what it captures.
    QTimer timer;
};

// Clicks Cancel of the page's progress dialog the first time its work
// reports a share done that when() accepts; what the table held then is
// noted.
struct Canceller {
    // Each later field is written once, just before the first Cancel, so it holds what the page
    // showed during its work.
    UiTabSendTaskPage &page;
    // Receives each share reported by workProgress. Returning true asks for the cancel at that
    // report.
    std::function<bool(int)> when;
    // Stays -1 until Cancel is clicked, so it also serves as the flag that makes the cancel happen
    // only once.
    int rowsAtCancel = -1;
    bool busyCursor = false;
    bool dialogModal = false;

    Canceller(UiTabSendTaskPage &page, std::function<bool(int)> when) : page(page), when(std::move(when))
    {
        // The connection uses the page as context, and the lambda captures this. The Canceller
        // therefore must stay where it was built, which the tests ensure by holding it as a const
        // local.
        watch = QObject::connect(&page, &UiTabSendTaskPage::workProgress, &page, [this](int percent) {
            if (rowsAtCancel >= 0 || !this->when(percent))
                return;
            // The dialog may not exist yet at an early report; the handler then waits for the next
            // one instead of treating the report as a missed cancel.
            auto *dialog = this->page.findChild<QProgressDialog *>();
            if (!dialog)
                return;
            // Row count, cursor and modality are read before the click, because the tests check
            // that the page removes the busy cursor and the dialog once Cancel takes effect.
            rowsAtCancel = this->page.table()->rowCount();
            busyCursor = QApplication::overrideCursor()
                         && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            dialogModal = dialog->windowModality() == Qt::WindowModal;
            // The dialog's push button is its Cancel.
            dialog->findChild<QPushButton *>()->click();
        });
    }
    // Disconnecting ends the lambda's use of this before the Canceller is gone, even while the
    // page lives on.
    ~Canceller() { QObject::disconnect(watch); }

private:
    QMetaObject::Connection watch;
};

} // namespace

// Every test reads the message boxes and file dialogs through handlers that init installs, so none
// of them blocks on a modal window.
class tst_UiTabSendTaskPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void newPage();
    void addRow();
    void addToList();
    void deleteRow();
    void sendQueuesCheckedRowsInOrder();
    void sendRefusesRows();
    void manyRefusedIdsOneMessage();
    void sendUnderAlignedIds();
    void idFormatConversion();
    void saveThenLoad();
    void saveEmptyTable();
    void saveFailure();
    void loadFailureKeepsTable();
    void loadReportsSkippedAndRefusedLines();
    void refusalListsAreBounded_data();
    void refusalListsAreBounded();
    void sortingNeverSplitsARow();
    void strategyStored();
    void languageSwitch();
    void columnsFitTheirTexts();
    void buttonsOnStoppedChannel();

    void orderSend();
    void cycleSendUntilStop();
    void timingSendOwnIntervals();
    void timingSendStopsAtOnce();
    void addToListBringsTaskForward();
    void alignedIdsOnTheBus();
    void strategyFixedWhileAnySenderRuns_data();
    void strategyFixedWhileAnySenderRuns();
    void largeListNeverHoldsTheGui();
    void cancelledLoadKeepsTheTable_data();
    void cancelledLoadKeepsTheTable();

private:
    // Each message box the page would show, in order. Tests compare its size to count what was
    // said.
    QList<UiMessage::Box> boxes;
    // Each file dialog the page asked for, with its mode, caption, filter and dir.
    QList<UiFileDialog::Request> requests;
    // The path the file dialog hands back. Empty stands for a cancelled dialog, as the second Load
    // in saveThenLoad shows.
    QString answer;
    // Files written by the tests live here and go when the test object does.
    QTemporaryDir dir;
};

void tst_UiTabSendTaskPage::initTestCase()
{
    // QSignalSpy can only keep the taskQueue argument of start, and value<taskQueue>() only read
    // it back, once the type is registered.
    qRegisterMetaType<taskQueue>();
    QVERIFY(dir.isValid());
}

void tst_UiTabSendTaskPage::init()
{
    // Each test starts on an open bus with a reset sender and the Tx channel marked as not
    // sending. This way no state from an earlier test reaches the next.
    QVERIFY(SendFixture::openBus());
    SendFixture::resetSender();
    UlGlobalSet::instance().channel[SendFixture::Tx].sending = false;
    boxes.clear();
    requests.clear();
    answer.clear();
    // Every box is recorded and answered Ok at once, in place of a modal dialog.
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
    // Every file dialog is recorded and answered with answer, so a test chooses the path by
    // setting answer before it clicks.
    UiFileDialog::setHandler([this](const UiFileDialog::Request &request) {
        requests << request;
        return answer;
    });
}

void tst_UiTabSendTaskPage::cleanup()
{
    UiMessage::setHandler({});
    UiFileDialog::setHandler({});
    // IDFORMAT is global and some tests switch it to 1, so it is set back before the next test
    // builds its page.
    UlGlobalSet::instance().IDFORMAT = 0;
    // Queued events still pending from the test run before the bus closes.
    QCoreApplication::processEvents();
    SendFixture::closeBus();
}

void tst_UiTabSendTaskPage::newPage()
{
    // The strategy is set before the page exists. The check further down shows that building the
    // page resets channel[0] to 0, to match "Order send".
    UlGlobalSet::instance().channel[0].sendMode = 2;
    Page p;
    // Twelve columns, one for each field of a saved line.
    QCOMPARE(p.table->columnCount(), 12);
    QStringList headers;
    for (int c = 0; c < 12; ++c)
        headers << p.table->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, QStringList({" ", "Name", "Send Mode", "ID(Hex)", "Format", "Type", "Data(Hex)", "Frames",
                                   "ID Rule", "Data Rule", "Send Times", "Interval(ms)"}));
    QCOMPARE(p.strategy()->currentText(), QStringLiteral("Order send"));
    QCOMPARE(UlGlobalSet::instance().channel[0].sendMode.load(), 0);
    QVERIFY(p.button("SendButton")->isEnabled());
    QVERIFY(!p.button("StopButton")->isEnabled());
    QCOMPARE(p.table->rowCount(), 0);
    QCOMPARE(p.page.windowTitle(), QStringLiteral("UiTabSendTaskPage"));
}

void tst_UiTabSendTaskPage::addRow()
{
    Page p;
    // Each click appends one default row, so two clicks give two rows equal to TaskRow().
    p.click("addButton");
    p.click("addButton");
    QCOMPARE(p.page.rows(), (QList<TaskRow>{TaskRow(), TaskRow()}));
    QCOMPARE(p.table->rowHeight(1), 20);
    // The Checked column is toggled only by its check box, and Name is read-only, while ID is
    // typed in. SendMode holds an int, the index its combo shows.
    const Qt::ItemFlags check = p.table->item(0, TaskRow::Checked)->flags();
    QVERIFY(check & Qt::ItemIsUserCheckable);
    QVERIFY(!(check & Qt::ItemIsEditable));
    QVERIFY(!(p.table->item(0, TaskRow::Name)->flags() & Qt::ItemIsEditable));
    QVERIFY(p.table->item(0, TaskRow::Id)->flags() & Qt::ItemIsEditable);
    QCOMPARE(p.table->item(0, TaskRow::SendMode)->data(Qt::EditRole).type(), QVariant::Int);

    // Each choice column has its own combo delegate with a fixed number of texts, for example nine
    // data rules.
    const QVector<QPair<int, int>> choices{{TaskRow::SendMode, 4}, {TaskRow::Format, 2}, {TaskRow::Type, 2},
                                           {TaskRow::IdRule, 2},   {TaskRow::DataRule, 9}};
    for (const auto &choice : choices) {
        auto *delegate = qobject_cast<ComboBoxDelegate *>(p.table->itemDelegateForColumn(choice.first));
        QVERIFY2(delegate, qPrintable(QString::number(choice.first)));
        QCOMPARE(delegate->texts().size(), choice.second);
    }
    QCOMPARE(qobject_cast<ComboBoxDelegate *>(p.table->itemDelegateForColumn(TaskRow::DataRule))->texts().at(4),
             QStringLiteral("3 Increase"));

    // Frames is limited to 1 to 3, so 5 is stored as 3.
    p.set(0, TaskRow::Frames, QStringLiteral("5"));  // the limiter is on
    QCOMPARE(p.table->item(0, TaskRow::Frames)->text(), QStringLiteral("3"));
}

// A frame moved in from the frame list through AddMoveList.
void tst_UiTabSendTaskPage::addToList()
{
    Page p;
    BaseSendParam param;
    param.format = 1;
    param.type = 1;
    param.id = 0x1A;
    param.data = QStringLiteral("01 02 03");
    param.alias = QStringLiteral("Motor");
    param.length = 3;
    // The alias becomes the name, the ID is written as lower-case hex without padding (0x1A gives
    // "1a"), and format, type and data are copied. Every other field stays as in TaskRow().
    Q_EMIT p.page.AddMoveList(param);
    TaskRow expected;
    expected.name = QStringLiteral("Motor");
    expected.id = QStringLiteral("1a");
    expected.format = 1;
    expected.type = 1;
    expected.data = QStringLiteral("01 02 03");
    QCOMPARE(p.page.rows(), QList<TaskRow>{expected});
    // A moved-in name stays read-only, like one from the Add button.
    QVERIFY(!(p.table->item(0, TaskRow::Name)->flags() & Qt::ItemIsEditable));
}

void tst_UiTabSendTaskPage::deleteRow()
{
    Page p;
    for (int i = 0; i < 3; ++i) {
        p.click("addButton");
        p.set(i, TaskRow::Id, QString::number(i));
    }
    // With no current item, Delete removes nothing.
    p.table->setCurrentItem(nullptr);
    p.click("delButton");
    QCOMPARE(p.table->rowCount(), 3);

    // Only the current row is deleted, even with all rows selected. Deleting row 1 leaves IDs "0"
    // and "2".
    p.table->setCurrentCell(1, TaskRow::Id);
    p.table->selectAll();
    p.click("delButton");
    QCOMPARE(p.column(TaskRow::Id), QStringList({"0", "2"}));
    // After the delete a row is current again and is the only one selected, so a second Delete
    // acts on a row the user can see.
    const int now = p.table->currentRow();
    QVERIFY(now >= 0);
    const QModelIndexList selected = p.table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).row(), now);
}

void tst_UiTabSendTaskPage::sendQueuesCheckedRowsInOrder()
{
    Page p;
    QSignalSpy started(&p.page, &UiTabSendTaskPage::start);
    for (int i = 0; i < 3; ++i)
        p.click("addButton");
    // Rows 0 and 2 stay checked and row 1 is not, so the queue holds two tasks in table order.
    p.set(0, TaskRow::Id, QStringLiteral("100"));
    p.set(1, TaskRow::Id, QStringLiteral("200"));
    p.uncheck(1);
    p.set(2, TaskRow::Id, QStringLiteral("1abcdef"));
    p.choose(2, TaskRow::Format, 1);
    p.choose(2, TaskRow::SendMode, 2);
    p.set(2, TaskRow::Frames, QStringLiteral("3"));
    p.set(2, TaskRow::Times, QStringLiteral("10"));
    p.set(2, TaskRow::Interval, QStringLiteral("100"));
    p.choose(2, TaskRow::IdRule, 1);
    p.choose(2, TaskRow::DataRule, 8);
    // "1 2 3" is queued as two bytes 0x12 and 0x30: the hex digits are read in pairs without the
    // spaces, and a lone last digit fills the high nibble.
    p.set(2, TaskRow::Data, QStringLiteral("1 2 3"));
    p.click("SendButton");

    QCOMPARE(started.size(), 1);
    // Each entry of the queue is one row's task. at(0).at(0) is that task's first frame, and the
    // task also carries the row's Frames, Times, Interval and both rules.
    const taskQueue queue = started.at(0).at(0).value<taskQueue>();
    QCOMPARE(queue.size(), 2);
    const CanObj first = queue.at(0).at(0).at(0);
    QCOMPARE(first.ID, 0x100u);
    // Row 0 keeps the default data, eight bytes.
    QCOMPARE(int(first.DataLen), 8);
    const taskObj &second = queue.at(1);
    const CanObj f = second.at(0).at(0);
    QCOMPARE(f.ID, 0x1ABCDEFu);
    QCOMPARE(int(f.ExternFlag), 1);
    QCOMPARE(int(f.SendType), 2);
    QCOMPARE(int(f.DataLen), 2);
    QCOMPARE(int(f.Data[0]), 0x12);
    QCOMPARE(int(f.Data[1]), 0x30);
    QCOMPARE(second.Frames, 3);
    QCOMPARE(second.Times, 10);
    QCOMPARE(second.Interval, 100);
    QCOMPARE(second.IdIncrease, 1);
    QCOMPARE(second.DataIncrease, 8);
    QCOMPARE(boxes.size(), 0);

    p.uncheck(0);
    p.uncheck(2);
    p.click("SendButton");  // nothing checked: nothing starts, nothing is said
    QCOMPARE(started.size(), 1);
    QCOMPARE(boxes.size(), 0);
}

void tst_UiTabSendTaskPage::sendRefusesRows()
{
    Page p;
    QSignalSpy started(&p.page, &UiTabSendTaskPage::start);
    // maxIdErrorSignal is emitted once per Send in which any checked row's ID is out of range,
    // however many such rows there are.
    QSignalSpy idError(&p.page, &UiTabSendTaskPage::maxIdErrorSignal);
    for (int i = 0; i < 7; ++i)
        p.click("addButton");
    // Row 0 is valid; rows 1 to 5 each break one rule; row 6 is unchecked.
    p.set(0, TaskRow::Id, QStringLiteral("7ff"));
    // 0x800 is one past the largest 11-bit ID, 0x7ff, so it is refused for a standard row.
    p.set(1, TaskRow::Id, QStringLiteral("800"));
    p.set(2, TaskRow::Frames, QStringLiteral("0"));
    p.set(3, TaskRow::Times, QStringLiteral("0"));
    p.set(4, TaskRow::Data, QStringLiteral("11 22 33 44 55 66 77 88 99"));
    p.set(5, TaskRow::Interval, QStringLiteral("100000000"));
    p.set(6, TaskRow::Id, QStringLiteral("fff"));  // unchecked: neither sent nor named
    p.uncheck(6);
    p.click("SendButton");

    QCOMPARE(started.size(), 1);
    const taskQueue queue = started.at(0).at(0).value<taskQueue>();
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue.at(0).at(0).at(0).ID, 0x7FFu);
    QCOMPARE(idError.size(), 1);
    QCOMPARE(boxes.size(), 1);
    // Rows are numbered from 1, so table row 1 is "Row 2". All refusals of one Send go in a single
    // box, in table order.
    QCOMPARE(boxes.at(0).text, QStringLiteral("These rows were not sent:\n"
                                              "Row 2: ID(Hex) is out of range for its frame format\n"
                                              "Row 3: Frames must be 1 to 3\n"
                                              "Row 4: Send Times must be 1 to 999999999\n"
                                              "Row 5: Data(Hex) holds more than 8 bytes\n"
                                              "Row 6: Interval(ms) must be 0 to 99999999"));

    p.uncheck(0);
    // With only refused rows checked, start is not emitted, yet the ID signal and the box both
    // come again.
    p.click("SendButton");  // every checked row refused: nothing starts
    QCOMPARE(started.size(), 1);
    QCOMPARE(idError.size(), 2);
    QCOMPARE(boxes.size(), 2);
}

// Each refused ID would otherwise bring a modal box of its own.
void tst_UiTabSendTaskPage::manyRefusedIdsOneMessage()
{
    Page p;
    QSignalSpy idError(&p.page, &UiTabSendTaskPage::maxIdErrorSignal);
    // With 50 out-of-range IDs, one signal and one box are still all there is.
    constexpr int rows = 50;
    for (int i = 0; i < rows; ++i) {
        p.click("addButton");
        p.set(i, TaskRow::Id, QStringLiteral("800"));
    }
    p.click("SendButton");
    QCOMPARE(idError.size(), 1);
    QCOMPARE(boxes.size(), 1);
    // The box lists the first twenty rows and counts the rest: 50 - 20 gives "... and 30 more.".
    QVERIFY(boxes.at(0).text.contains(QStringLiteral("Row 20: ID(Hex) is out of range for its frame format")));
    QVERIFY(boxes.at(0).text.endsWith(QStringLiteral("... and 30 more.")));
}

void tst_UiTabSendTaskPage::sendUnderAlignedIds()
{
    // With IDFORMAT 1 the table holds register-aligned IDs. A standard ID is shifted left by 5, so
    // 0x7ff shows as ffe0, which is accepted, while 10000 lies past any aligned standard ID and is
    // refused.
    UlGlobalSet::instance().IDFORMAT = 1;
    Page p;
    QSignalSpy started(&p.page, &UiTabSendTaskPage::start);
    QSignalSpy idError(&p.page, &UiTabSendTaskPage::maxIdErrorSignal);
    p.click("addButton");
    p.click("addButton");
    p.set(0, TaskRow::Id, QStringLiteral("ffe0"));
    p.set(1, TaskRow::Id, QStringLiteral("10000"));
    p.click("SendButton");
    QCOMPARE(started.size(), 1);
    const taskQueue queue = started.at(0).at(0).value<taskQueue>();
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue.at(0).at(0).at(0).ID, 0xFFE0u);  // as shown; the send thread shifts it
    QCOMPARE(idError.size(), 1);
}

void tst_UiTabSendTaskPage::idFormatConversion()
{
    Page p;
    p.click("addButton");
    p.click("addButton");
    p.set(0, TaskRow::Id, QStringLiteral("7ff"));
    p.set(1, TaskRow::Id, QStringLiteral("1fffffff"));
    p.choose(1, TaskRow::Format, 1);

    // Emitting with the format the page already shows changes nothing.
    Q_EMIT p.page.idFormatChangedSignal();  // accepted without a change
    QCOMPARE(p.column(TaskRow::Id), QStringList({"7ff", "1fffffff"}));
    UlGlobalSet::instance().IDFORMAT = 1;
    Q_EMIT p.page.idFormatChangedSignal();
    // Standard IDs shift left by 5 and extended ones by 3. For example, 0x7ff << 5 = 0xffe0 and
    // 0x1fffffff << 3 = 0xfffffff8.
    QCOMPARE(p.column(TaskRow::Id), QStringList({"ffe0", "fffffff8"}));
    // A second emit with IDFORMAT still 1 shifts nothing again, so the page keeps track of the
    // format its table shows.
    Q_EMIT p.page.idFormatChangedSignal();
    QCOMPARE(p.column(TaskRow::Id), QStringList({"ffe0", "fffffff8"}));
    UlGlobalSet::instance().IDFORMAT = 0;
    Q_EMIT p.page.idFormatChangedSignal();
    // Shifting back writes standard IDs with four digits and extended ones with eight: 0xffe0 >> 5
    // = 0x7ff gives "07ff".
    QCOMPARE(p.column(TaskRow::Id), QStringList({"07ff", "1fffffff"}));
}

void tst_UiTabSendTaskPage::saveThenLoad()
{
    Page p;
    p.click("addButton");
    p.click("addButton");
    // Row 1 differs from the defaults in every kind of field, including an unchecked box, empty
    // data and a Chinese name, so the round trip covers each of them.
    p.uncheck(1);
    p.set(1, TaskRow::Id, QStringLiteral("1abcdef"));
    p.choose(1, TaskRow::Format, 1);
    p.choose(1, TaskRow::Type, 1);
    p.choose(1, TaskRow::SendMode, 3);
    p.choose(1, TaskRow::DataRule, 8);
    p.set(1, TaskRow::Data, QString());
    p.table->item(1, TaskRow::Name)->setText(QStringLiteral("电机"));
    const QList<TaskRow> saved = p.page.rows();

    answer = dir.filePath(QStringLiteral("round.txt"));
    p.click("saveButton");
    QCOMPARE(requests.size(), 1);
    // The Save dialog is asked for with no start directory.
    QCOMPARE(requests.at(0).mode, UiFileDialog::Save);
    QCOMPARE(requests.at(0).caption, QStringLiteral("Save data"));
    QCOMPARE(requests.at(0).filter, QStringLiteral("TXT File(*.txt)"));
    QCOMPARE(requests.at(0).dir, QString());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Hint"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("Save successfully"));
    // One line per row, twelve comma-separated fields in column order, each ending in a newline.
    QVERIFY(fileBytes(answer).startsWith("1,,0,0000,0,0,11 22 33 44 55 66 77 88,1,0,0,1,0\n"));

    Page other;
    // The other page already holds a row. After Load it holds exactly the saved two, so a Load
    // replaces the table rather than adding to it.
    other.click("addButton");
    other.click("loadButton");
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).mode, UiFileDialog::Open);
    QCOMPARE(requests.at(1).caption, QStringLiteral("Open the task data file"));
    QCOMPARE(other.page.rows(), saved);
    // A clean Load says nothing, so the box count stays at the one from Save.
    QCOMPARE(boxes.size(), 1);  // nothing to report
    // Load leaves sorting on and rows at the height of the Add button.
    QVERIFY(other.table->isSortingEnabled());
    QCOMPARE(other.table->rowHeight(1), 20);

    answer.clear();
    // An empty answer stands for a cancelled dialog: the table and the messages stay as they were.
    other.click("loadButton");  // cancelled
    QCOMPARE(other.page.rows(), saved);
    QCOMPARE(boxes.size(), 1);
}

void tst_UiTabSendTaskPage::saveEmptyTable()
{
    Page p;
    answer = dir.filePath(QStringLiteral("empty.txt"));
    p.click("saveButton");
    // An empty table is refused before any dialog is asked for, and no file is made.
    QCOMPARE(requests.size(), 0);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, QStringLiteral("Data is empty"));
    QVERIFY(!QFile::exists(answer));
}

void tst_UiTabSendTaskPage::saveFailure()
{
    Page p;
    p.click("addButton");
    // The folder "missing" does not exist, so the file cannot be created there and the save fails.
    answer = dir.filePath(QStringLiteral("missing/tasks.txt"));
    p.click("saveButton");
    QCOMPARE(boxes.size(), 1);
    // The box gives a fixed prefix followed by the reason.
    QVERIFY2(boxes.at(0).text.startsWith(QLatin1String("Save failed: ")), qPrintable(boxes.at(0).text));
}

void tst_UiTabSendTaskPage::loadFailureKeepsTable()
{
    Page p;
    p.click("addButton");
    p.click("addButton");
    answer = dir.filePath(QStringLiteral("nothing-here.txt"));
    p.click("loadButton");
    QCOMPARE(boxes.size(), 1);
    // A file that cannot be opened leaves the table as it was.
    QCOMPARE(boxes.at(0).text, QStringLiteral("Open fail"));
    QCOMPARE(p.table->rowCount(), 2);

    // A file past the bounds says why it was refused.
    answer = dir.filePath(QStringLiteral("huge.txt"));
    QFile huge(answer);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // One byte over 16 MB, made by resizing the file to that length.
    QVERIFY(huge.resize(16 * 1024 * 1024 + 1));
    huge.close();
    p.click("loadButton");
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(1).text, QStringLiteral("The file is larger than 16 MB."));
    QCOMPARE(p.table->rowCount(), 2);
}

void tst_UiTabSendTaskPage::loadReportsSkippedAndRefusedLines()
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QVERIFY(gbk);
    answer = dir.filePath(QStringLiteral("windows.txt"));
    QFile file(answer);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is in GBK with CRLF endings. The names come back as the same Unicode text, and no
    // CR reaches the last field.
    file.write(gbk->fromUnicode(QStringLiteral("1,刹车,0,123,0,0,11 22,1,0,0,1,0\r\n"
                                               "1,bad,0,124,0,0,11 22,5,0,0,1,0\r\n"
                                               "1,too,many,0,125,0,0,11 22,1,0,0,1,0\r\n"
                                               "0,车门,0,126,0,0,11 22,2,0,0,1,0\r\n")));
    file.close();

    Page p;
    p.click("addButton");
    p.click("loadButton");
    QCOMPARE(p.column(TaskRow::Name), QStringList({"刹车", "车门"}));
    QCOMPARE(p.column(TaskRow::Checked), QStringList({"1", "0"}));
    QCOMPARE(boxes.size(), 1);
    // Skipped lines are only counted, while refused lines are named by their 1-based line in the
    // file. Both parts go in one box.
    QCOMPARE(boxes.at(0).text, QStringLiteral("Lines skipped because they do not have 12 fields: 1\n"
                                              "These lines were not loaded:\n"
                                              "Line 2: Frames must be 1 to 3"));
}

void tst_UiTabSendTaskPage::refusalListsAreBounded_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<int>("refused");
    // Every line has twelve fields but Frames 5, so every line is refused and none is skipped.
    QTest::newRow("20,000 refused lines loaded") << true << 20000;
    // Each row added gets Frames 0, so every checked row is refused at Send.
    QTest::newRow("25 refused rows sent") << false << 25;
}

void tst_UiTabSendTaskPage::refusalListsAreBounded()
{
    QFETCH(bool, load);
    QFETCH(int, refused);
    Page p;
    if (load) {
        answer = dir.filePath(QStringLiteral("refused.txt"));
        QFile file(answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < refused; ++i)
            file.write("1,,0,123,0,0,11 22,5,0,0,1,0\n");
        file.close();
        p.click("loadButton");
        // Every line is refused, so the empty page stays empty.
        QCOMPARE(p.table->rowCount(), 0);
    } else {
        for (int i = 0; i < refused; ++i) {
            p.click("addButton");
            p.set(i, TaskRow::Frames, QStringLiteral("0"));
        }
        p.click("SendButton");
    }
    QCOMPARE(boxes.size(), 1);
    const QStringList lines = boxes.at(0).text.split(QLatin1Char('\n'));
    // A heading, twenty entries and the count of the rest.
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.at(1), load ? QStringLiteral("Line 1: Frames must be 1 to 3") : QStringLiteral("Row 1: Frames must be 1 to 3"));
    QCOMPARE(lines.at(20), load ? QStringLiteral("Line 20: Frames must be 1 to 3") : QStringLiteral("Row 20: Frames must be 1 to 3"));
    QCOMPARE(lines.last(), QStringLiteral("... and %1 more.").arg(refused - 20));
}

void tst_UiTabSendTaskPage::sortingNeverSplitsARow()
{
    Page p;
    for (int i = 0; i < 3; ++i) {
        p.click("addButton");
        p.set(i, TaskRow::Id, QString::number(i + 1));
    }
    p.table->setSortingEnabled(true);
    // As text the IDs sort "3", "2", "1" in descending order.
    p.table->sortByColumn(TaskRow::Id, Qt::DescendingOrder);
    QCOMPARE(p.column(TaskRow::Id), QStringList({"3", "2", "1"}));

    BaseSendParam param;
    param.id = 0x2;  // sorts between the others
    param.alias = QStringLiteral("moved in");
    param.data = QStringLiteral("AA");
    // The new row is placed by the sort, yet its fields stay together: the row named "moved in"
    // has data AA and interval "0", and every other row keeps the default data.
    Q_EMIT p.page.AddMoveList(param);
    QVERIFY(p.table->isSortingEnabled());
    QCOMPARE(p.column(TaskRow::Id), QStringList({"3", "2", "2", "1"}));
    const QList<TaskRow> rows = p.page.rows();
    int found = 0;
    for (const TaskRow &row : rows) {
        if (row.name == QLatin1String("moved in")) {
            ++found;
            QCOMPARE(row.data, QStringLiteral("AA"));
            QCOMPARE(row.interval, QStringLiteral("0"));
        } else {
            QCOMPARE(row.data, TaskRow().data);
        }
    }
    QCOMPARE(found, 1);

    // 3 << 5 = 0x60, written as "0060". The conversion moves no field away from its row.
    UlGlobalSet::instance().IDFORMAT = 1;  // converting IDs keeps every row whole too
    Q_EMIT p.page.idFormatChangedSignal();
    QCOMPARE(p.column(TaskRow::Id), QStringList({"0060", "0040", "0040", "0020"}));
}

void tst_UiTabSendTaskPage::strategyStored()
{
    Page p;
    p.click("addButton");
    // Each index is written to channel[0].sendMode as soon as it is chosen, with no Send in
    // between.
    for (int strategy : {1, 2, 0}) {
        p.strategy()->setCurrentIndex(strategy);
        QCOMPARE(UlGlobalSet::instance().channel[0].sendMode.load(), strategy);
    }
    // Switching the strategy leaves the table's updates on.
    QVERIFY(p.table->updatesEnabled());
}

void tst_UiTabSendTaskPage::languageSwitch()
{
    Page p;
    p.click("addButton");
    p.strategy()->setCurrentIndex(1);
    {
        // The catalogue holds for this scope only. Headers, strategy texts, delegate choices and
        // buttons are retranslated as it comes and goes.
        ChineseCatalogue chinese;
        QVERIFY(chinese.isLoaded());
        QCOMPARE(p.table->horizontalHeaderItem(TaskRow::Name)->text(), QStringLiteral("名称"));
        QCOMPARE(p.strategy()->currentText(), QStringLiteral("循环发送"));
        QCOMPARE(qobject_cast<ComboBoxDelegate *>(p.table->itemDelegateForColumn(TaskRow::SendMode))->texts().at(0),
                 QStringLiteral("正常发送"));
        QCOMPARE(p.button("SendButton")->text(), QStringLiteral("发送"));
    }
    // Retranslating keeps the chosen strategy, and the stored send mode keeps following it.
    QCOMPARE(p.strategy()->currentIndex(), 1);
    QCOMPARE(UlGlobalSet::instance().channel[0].sendMode.load(), 1);
    QCOMPARE(p.table->horizontalHeaderItem(TaskRow::Name)->text(), QStringLiteral("Name"));
    QCOMPARE(qobject_cast<ComboBoxDelegate *>(p.table->itemDelegateForColumn(TaskRow::SendMode))->texts().at(0),
             QStringLiteral("Normal Send"));
}

// The table's widths are the least; no header, choice, extended ID or
// eight data bytes is cut, in either language.
void tst_UiTabSendTaskPage::columnsFitTheirTexts()
{
    Page p;
    // Run once in English and once in Chinese, since the texts differ in width between the two
    // languages.
    const auto check = [&p](const char *language) {
        const QFontMetrics metrics(p.table->font());
        const QVector<QPair<int, int>> least{{TaskRow::SendMode, 80}, {TaskRow::Id, 65},     {TaskRow::Format, 65},
                                             {TaskRow::Type, 65},     {TaskRow::Data, 150},  {TaskRow::Frames, 65},
                                             {TaskRow::IdRule, 70},   {TaskRow::DataRule, 70}};
        for (const auto &column : least) {
            const int width = p.table->columnWidth(column.first);
            QVERIFY2(width >= column.second, language);
            // A column is never narrower than its header needs.
            QVERIFY2(width >= p.table->horizontalHeader()->sectionSizeHint(column.first), language);
            if (auto *delegate = qobject_cast<ComboBoxDelegate *>(p.table->itemDelegateForColumn(column.first))) {
                for (const QString &text : delegate->texts())
                    QVERIFY2(width > metrics.horizontalAdvance(text), qPrintable(text));
            }
        }
        QVERIFY(p.table->columnWidth(TaskRow::Id) > metrics.horizontalAdvance(QStringLiteral("1fffffff")));
        QVERIFY(p.table->columnWidth(TaskRow::Data)
                > metrics.horizontalAdvance(QStringLiteral("11 22 33 44 55 66 77 88")));
    };
    check("English");
    ChineseCatalogue chinese;
    QVERIFY(chinese.isLoaded());
    check("Chinese");
}

void tst_UiTabSendTaskPage::buttonsOnStoppedChannel()
{
    // With the bus closed, the page starts with no sender on its channel.
    SendFixture::closeBus();
    Page p;
    QSignalSpy asked(&p.page, &UiTabSendPage::askTaskRunning);
    // onActive on a stopped channel disables both buttons and does not ask whether a task runs.
    p.page.onActive();
    QVERIFY(!p.button("SendButton")->isEnabled());
    QVERIFY(!p.button("StopButton")->isEnabled());
    QCOMPARE(asked.size(), 0);
    // Each answer sets the buttons from it: running enables Stop only, and not running enables
    // Send only.
    p.page.onAnswerTaskRunning(true);
    QVERIFY(!p.button("SendButton")->isEnabled());
    QVERIFY(p.button("StopButton")->isEnabled());
    p.page.onAnswerTaskRunning(false);
    QVERIFY(p.button("SendButton")->isEnabled());
    QVERIFY(!p.button("StopButton")->isEnabled());
}

// Checked rows once each, in table order, in bursts of Frames with
// Interval after each burst; then idle.
void tst_UiTabSendTaskPage::orderSend()
{
    using namespace SendFixture;
    Tabs t;
    // 0x101 is sent once, 0x102 is unchecked and never sent, and 0x103 is sent 10 times in bursts
    // of 3, 100 ms apart.
    t.add(0x101, 1, 0);
    t.add(0x102, 1, 0);
    t.table->item(1, TaskRow::Checked)->setCheckState(Qt::Unchecked);
    t.add(0x103, 10, 100, 3);
    TransmitLog log;
    t.button("SendButton")->click();
    QVERIFY(t.sending());
    QVERIFY(UlGlobalSet::instance().channel[Tx].sending);
    // 1 + 10 = 11 frames. The ten of 0x103 go out in bursts of 3, 3, 3 and 1, which is what the
    // transmit log records after the single call for 0x101.
    const std::vector<VCI_CAN_OBJ> bus = heard(11, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(t.idle(), kWaitMs);
    QCOMPARE(log.calls(), std::vector<uint32_t>({1, 3, 3, 3, 1}));
    QCOMPARE(idsOf(bus), QVector<uint>({0x101, 0x103, 0x103, 0x103, 0x103, 0x103, 0x103, 0x103, 0x103, 0x103,
                                        0x103}));
    for (int burst = 1; burst < 4; ++burst) {
        // Device stamps in 0.1 ms, the bus's own time: no burst before its
        // pause has passed. The upper bound only tells a pause taken in the
        // wrong unit; the gaps themselves are a figure of bench_taskpage.
        const int64_t gap = int64_t(bus[size_t(3 * burst + 1)].DeviceTime) - bus[size_t(3 * burst)].DeviceTime;
        QVERIFY2(gap >= 950 && gap < 50000, qPrintable(QString::number(gap)));
    }
    // The first frame carries the row's two data bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bus[0].Data), bus[0].DataLen), QByteArray("\x01\x02"));
    QVERIFY(!UlGlobalSet::instance().channel[Tx].sending);
}

void tst_UiTabSendTaskPage::cycleSendUntilStop()
{
    using namespace SendFixture;
    Tabs t;
    // Index 1 is the cycle strategy.
    t.strategy()->setCurrentIndex(1);
    t.add(0x201, 1, 10);
    t.add(0x202, 2, 10);
    t.button("SendButton")->click();
    // Each cycle sends 0x201 once and 0x202 twice, so nine frames make three whole cycles.
    const std::vector<VCI_CAN_OBJ> bus = heard(9, kWaitMs);
    QVERIFY(t.sending());
    QCOMPARE(idsOf(bus).mid(0, 9),
             QVector<uint>({0x201, 0x202, 0x202, 0x201, 0x202, 0x202, 0x201, 0x202, 0x202}));
    // Stop waits for the thread: idle when it returns.
    t.button("StopButton")->click();
    QVERIFY(t.idle());
    const uint64_t sent = transmitted();
    // No frame goes out after Stop returns.
    QTest::qWait(50);
    QCOMPARE(transmitted(), sent);
}

// Each row on its own Interval, until Stop. A row's k-th cycle is due k
// Interval after the start, and due cycles go out in the order they fell
// due, however late the machine lets the thread run: the 20 ms row's
// cycles 1-9 (10 at the tie) come before the 200 ms row's first, and 9 to
// 11 of them between its first and its second.
void tst_UiTabSendTaskPage::timingSendOwnIntervals()
{
    using namespace SendFixture;
    Tabs t;
    // Index 2 is the timing strategy.
    t.strategy()->setCurrentIndex(2);
    t.add(0x301, 1, 20);
    t.add(0x302, 2, 200);
    t.button("SendButton")->click();
    // The send-task thread hands each row to a single task of its own and then finishes, so two
    // rows give two tasks.
    QTRY_COMPARE_WITH_TIMEOUT(t.tabs.sendTaskThread()->singleTaskCount(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!t.tabs.sendTaskThread()->isRunning(), kWaitMs);
    QVector<uint> ids;
    QElapsedTimer timer;
    timer.start();
    // Frames are gathered until 0x302 has been heard four times, two cycles of two frames, or the
    // wait runs out.
    while (ids.count(0x302) < 4 && timer.elapsed() < kWaitMs)
        ids += idsOf(heard(1, 10));
    QVERIFY(t.sending());
    t.button("StopButton")->click();
    QVERIFY(t.idle());
    QCOMPARE(t.tabs.sendTaskThread()->singleTaskCount(), 0);

    const int first = ids.indexOf(0x302);
    // The search starts past the first cycle's pair, so second points to the start of 0x302's
    // second cycle.
    const int second = ids.indexOf(0x302, first + 2);
    QVERIFY2(first >= 0 && second >= 0 && second + 1 < ids.size(), qPrintable(QString::number(ids.size())));
    QCOMPARE(ids.at(first + 1), 0x302u);  // two frames a cycle
    QCOMPARE(ids.at(second + 1), 0x302u);
    // Before the 200 ms row's first cycle, only the 20 ms row has sent.
    QCOMPARE(ids.mid(0, first), QVector<uint>(first, 0x301));
    QVERIFY2(first >= 9 && first <= 10, qPrintable(QString::number(first)));
    // The two frames of the first 0x302 cycle are left out. Between 200 ms and 400 ms, the 20 ms
    // row has 9 to 11 cycles due, counting the ties.
    const int between = second - first - 2;
    QVERIFY2(between >= 9 && between <= 11, qPrintable(QString::number(between)));
}

// Three rows of a minute: nothing sent yet, the page sends until Stop,
// which ends every thread at once: well within 5 s, where a Stop that
// waited for a cycle would take the minute. How fast it is is a figure of
// bench_taskpage.
void tst_UiTabSendTaskPage::timingSendStopsAtOnce()
{
    using namespace SendFixture;
    Tabs t;
    t.strategy()->setCurrentIndex(2);
    // Each row's first cycle is due one minute after the start, so nothing is sent during the
    // test.
    for (uint id : {0x401, 0x402, 0x403})
        t.add(id, 1, 60000);
    t.button("SendButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(t.tabs.sendTaskThread()->singleTaskCount(), 3, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!t.tabs.sendTaskThread()->isRunning(), kWaitMs);
    QTest::qWait(50);
    QVERIFY(t.sending());
    // The tabs report the timing sender as the one that runs.
    QCOMPARE(t.tabs.activeSender(), UiTabSend::TimingTaskSender);
    QElapsedTimer timer;
    timer.start();
    t.button("StopButton")->click();
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // Stop removes every single task, and nothing was transmitted.
    QCOMPARE(t.tabs.sendTaskThread()->singleTaskCount(), 0);
    QVERIFY(t.idle());
    QVERIFY(!UlGlobalSet::instance().channel[Tx].sending);
    QCOMPARE(transmitted(), 0u);
}

void tst_UiTabSendTaskPage::addToListBringsTaskForward()
{
    Tabs t;
    // Another tab is current before the frame is moved in.
    t.tabs.setCurrentIndex(UiTabSend::BasePage);
    BaseSendParam param;
    param.id = 0x123;
    param.data = QStringLiteral("AA BB");
    param.alias = QStringLiteral("Door");
    Q_EMIT t.tabs.AddMoveList(param);
    // Moving a frame in makes the Task tab current and appends the row there.
    QCOMPARE(t.tabs.currentIndex(), int(UiTabSend::TaskPage));
    QCOMPARE(t.page->rows().size(), 1);
    QCOMPARE(t.page->rows().at(0).name, QStringLiteral("Door"));
    QCOMPARE(t.page->rows().at(0).id, QStringLiteral("123"));
}

// The table shows register-aligned IDs after the change; the bus carries
// the real ones.
void tst_UiTabSendTaskPage::alignedIdsOnTheBus()
{
    using namespace SendFixture;
    Tabs t;
    t.add(0x7FF, 1, 0);
    t.add(0x1FFFFFFF, 1, 0);
    // The second row is made extended, so it is shifted by 3 rather than 5.
    t.table->item(1, TaskRow::Format)->setData(Qt::EditRole, 1);
    UlGlobalSet::instance().IDFORMAT = 1;
    Q_EMIT t.tabs.idFormatChangedSignal();
    QCOMPARE(t.page->rows().at(0).id, QStringLiteral("ffe0"));
    QCOMPARE(t.page->rows().at(1).id, QStringLiteral("fffffff8"));
    t.button("SendButton")->click();
    const std::vector<VCI_CAN_OBJ> bus = heard(2, kWaitMs);
    // The table shows ffe0 and fffffff8, yet the bus carries 0x7ff and 0x1fffffff, with the second
    // frame extended.
    QCOMPARE(idsOf(bus), QVector<uint>({0x7FF, 0x1FFFFFFF}));
    QCOMPARE(int(bus[1].ExternFlag), 1);
    QTRY_VERIFY_WITH_TIMEOUT(t.idle(), kWaitMs);
}

void tst_UiTabSendTaskPage::strategyFixedWhileAnySenderRuns_data()
{
    QTest::addColumn<int>("sender");  // tab of the page that sends
    QTest::newRow("Base page") << int(UiTabSend::BasePage);
    QTest::newRow("Task page") << int(UiTabSend::TaskPage);
    QTest::newRow("File page") << int(UiTabSend::FilePage);
}

// Whichever page sends, the strategy cannot change under it, seen from
// any tab; the page's Stop frees it again.
void tst_UiTabSendTaskPage::strategyFixedWhileAnySenderRuns()
{
    QFETCH(int, sender);
    Tabs t;
    // The tab index of each sending page is also its index among the tabs' widgets.
    QWidget *page = t.tabs.widget(sender);
    const auto button = [page](const char *name) { return page->findChild<QPushButton *>(QLatin1String(name)); };
    switch (sender) {
    case UiTabSend::BasePage:
        // Long enough to be running at every check: 100,000 frames, 10 ms apart.
        page->findChild<QSpinBox *>(QStringLiteral("m_ctrlSendTimes"))->setValue(100000);
        page->findChild<QSpinBox *>(QStringLiteral("m_ctrlInterval"))->setValue(10);
        break;
    case UiTabSend::TaskPage:
        // 100,000 sends, 10 ms apart.
        t.add(0x101, 100000, 10);
        break;
    case UiTabSend::FilePage: {
        QFile file(dir.filePath(QStringLiteral("strategy.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("12345678");
        file.close();
        // The Browse button's file dialog hands back this eight-byte file.
        answer = file.fileName();
        button("BrowseButton")->click();
        page->findChild<QComboBox *>(QStringLiteral("m_ctrlSendMode_2"))->setCurrentIndex(1);  // circulation
        page->findChild<QSpinBox *>(QStringLiteral("m_ctrlInterval"))->setValue(10);
        break;
    }
    }
    // Before Send, the strategy is still free to change.
    t.tabs.setCurrentIndex(sender);
    QVERIFY(t.strategy()->isEnabled());
    button("SendButton")->click();
    // Send may start the sender after the click returns, so the test waits for an active sender.
    QTRY_VERIFY_WITH_TIMEOUT(t.tabs.activeSender() != UiTabSend::NoSender, kWaitMs);
    // Each tab is visited, ending on the sender's own, and the strategy is disabled on every one
    // of them.
    for (int tab : {int(UiTabSend::BasePage), int(UiTabSend::TaskPage), int(UiTabSend::FilePage), sender}) {
        t.tabs.setCurrentIndex(tab);
        QVERIFY2(!t.strategy()->isEnabled(), qPrintable(QString::number(tab)));
    }
    // A frame has been heard, so the sender is really sending while the strategy stays fixed.
    QVERIFY(SendFixture::heard(1, kWaitMs).size() >= 1);
    QVERIFY(!t.strategy()->isEnabled());
    QVERIFY(button("StopButton")->isEnabled());
    button("StopButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(t.idle(), kWaitMs);
    // No sender brought a message box.
    QVERIFY(boxes.isEmpty());
}

// The page's bound of rows, loaded into an empty table and over a loaded
// one, then sent by each strategy: the GUI thread turns its event loop
// between slices of the work, so the test's timer is served while the
// table is partly filled and while the tasks are partly built; every row
// goes to the send-task thread. A Send cancelled while it prepares sends
// nothing. How long the GUI thread is held is a figure of bench_taskpage.
void tst_UiTabSendTaskPage::largeListNeverHoldsTheGui()
{
    using namespace SendFixture;
    // Two files, each at the page's row bound. The second is loaded over the first.
    const int rows = UlListLimits::MaxEntries;
    const QString first = writeLargeList(dir.filePath(QStringLiteral("large.txt")), rows);
    const QString again = writeLargeList(dir.filePath(QStringLiteral("again.txt")), rows, "again ");
    QVERIFY(!first.isEmpty() && !again.isEmpty());
    Tabs t;
    // Shown at a real size, so the table paints and lays out its rows during the work, as it would
    // for a user.
    t.tabs.resize(1200, 400);
    t.tabs.show();
    const auto name = [&t](int row) {
        const QTableWidgetItem *item = t.table->item(row, TaskRow::Name);
        return item ? item->text() : QString();
    };
    for (const QString &path : {first, again}) {
        const bool over = path == again;
        bool partly = false;  // some rows of the file in the table, not all
        {
            const EveryTurn turn([&] {
                const int n = t.table->rowCount();
                if (over)
                    partly = partly || (n == rows && name(0) == QLatin1String("again 0")
                                        && name(rows - 1) == QStringLiteral("task %1").arg(rows - 1));
                else
                    partly = partly || (n > 0 && n < rows);
            });
            // Load runs to its end within this call. The checks in between come only from the
            // turns of the loop it allows.
            QVERIFY2(t.page->loadFile(path), qPrintable(path));
        }
        QVERIFY2(partly, qPrintable(path));
        QCOMPARE(t.table->rowCount(), rows);
    }
    // After the second Load, every row comes from the second file.
    QCOMPARE(t.page->rows().last().name, QStringLiteral("again %1").arg(rows - 1));
    QVERIFY(boxes.isEmpty());

    QSignalSpy started(t.page, &UiTabSendPage::start);
    int share = -1;  // of the Send's preparation, as last reported
    const QMetaObject::Connection shares =
        connect(t.page, &UiTabSendTaskPage::workProgress, this, [&share](int percent) { share = percent; });
    for (int strategy : {0, 1, 2}) {
        t.strategy()->setCurrentIndex(strategy);
        share = -1;
        bool midway = false;  // the tasks partly built, none sent yet
        {
            // Midway means this Send has not yet emitted start (its count still equals the
            // strategy index), while some share below 100 has been reported.
            const EveryTurn turn([&] { midway = midway || (started.count() == strategy && share > 0 && share < 100); });
            t.button("SendButton")->click();
        }
        QVERIFY2(midway, qPrintable(QString::number(strategy)));
        QTRY_VERIFY_WITH_TIMEOUT(t.tabs.activeSender() != UiTabSend::NoSender, kWaitMs);
        QCOMPARE(started.count(), strategy + 1);
        // Each Send queues one task per row.
        QCOMPARE(started.last().at(0).value<taskQueue>().size(), rows);
        if (strategy == 2)
            QTRY_COMPARE_WITH_TIMEOUT(t.tabs.sendTaskThread()->singleTaskCount(), rows, kWaitMs);
        t.button("StopButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(t.idle(), kWaitMs);
    }
    disconnect(shares);
    {
        // Cancels at the first report, while the Send is still preparing.
        const Canceller cancel(*t.page, [](int) { return true; });
        t.button("SendButton")->click();
        QVERIFY(cancel.rowsAtCancel >= 0);
    }
    // The cancelled Send emits no start, leaves the tabs idle and shows no box.
    QCOMPARE(started.count(), 3);
    QVERIFY(t.idle());
    QVERIFY(boxes.isEmpty());
}

void tst_UiTabSendTaskPage::cancelledLoadKeepsTheTable_data()
{
    // Each case cancels at a different point of the same Load.
    QTest::addColumn<bool>("whileFilling");  // else while the file is read
    QTest::addColumn<bool>("sorted");        // the table sorted by its IDs
    QTest::newRow("while reading") << false << false;
    QTest::newRow("while filling") << true << false;
    QTest::newRow("while filling a sorted table") << true << true;
}

// Cancel in the progress dialog of a Load: the table keeps its rows, their
// order and its sorting, and nothing is said.
void tst_UiTabSendTaskPage::cancelledLoadKeepsTheTable()
{
    QFETCH(bool, whileFilling);
    // Three rows are added first, so there is a table to keep.
    QFETCH(bool, sorted);
    const QString path = writeLargeList(dir.filePath(QStringLiteral("cancelled.txt")), UlListLimits::MaxEntries);
    QVERIFY(!path.isEmpty());
    Page p;
    p.page.show();
    for (int i = 0; i < 3; ++i) {
        p.click("addButton");
        p.set(i, TaskRow::Id, QString::number(i + 1));
    }
    if (sorted) {
        p.table->setSortingEnabled(true);
        p.table->sortByColumn(TaskRow::Id, Qt::DescendingOrder);
    }
    // The rows, in their shown order, that the cancelled Load must leave unchanged.
    const QList<TaskRow> before = p.page.rows();

    // The fill is the second half of the work.
    const Canceller cancel(p.page, [whileFilling](int percent) { return whileFilling ? percent > 50 : true; });
    // A cancelled Load returns false.
    QVERIFY(!p.page.loadFile(path));
    QVERIFY(cancel.rowsAtCancel >= 0);
    if (whileFilling)
        QVERIFY2(cancel.rowsAtCancel > before.size(), qPrintable(QString::number(cancel.rowsAtCancel)));
    // During its work the page shows a busy cursor and a window-modal progress dialog.
    QVERIFY(cancel.busyCursor);
    QVERIFY(cancel.dialogModal);
    // After the cancel, the added rows are gone and the old rows are back in their order, with the
    // same sorting and sort indicator.
    QCOMPARE(p.page.rows(), before);
    QCOMPARE(p.table->isSortingEnabled(), sorted);
    if (sorted) {
        QCOMPARE(p.table->horizontalHeader()->sortIndicatorSection(), int(TaskRow::Id));
        QCOMPARE(p.table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
    // The override cursor is removed and the dialog deleted, so neither outlives the Load.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!p.page.findChild<QProgressDialog *>());
    QVERIFY(boxes.isEmpty());

    // Still a working table: a row moved in goes to its sorted place.
    BaseSendParam param;
    param.id = 0x2;
    Q_EMIT p.page.AddMoveList(param);
    // With sorting on, the moved-in row takes its sorted place; without it, the row is appended at
    // the end.
    QCOMPARE(p.column(TaskRow::Id), sorted ? QStringList({"3", "2", "2", "1"}) : QStringList({"1", "2", "3", "2"}));
}

MEROVAST_GUI_TEST_MAIN(tst_UiTabSendTaskPage)
#include "tst_uitabsendtaskpage.moc"
