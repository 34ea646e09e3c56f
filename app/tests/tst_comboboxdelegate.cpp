// The choice cells of the task table (drawn texts, editor round trip,
// clicks, the editor's open list) and the Frames limiter.
#include "applicationfamily.h"
#include "comboboxdelegate.h"
#include "frameslimiter.h"
#include "guitest.h"
#include "openlists.h"
#include "taskrow.h"
#include "testwait.h"
#include "uifont.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest>

namespace {

// Each integer the choice column holds is an index into this list. The paint rows expect 0 to give
// "Normal Send" and 3 to give "Single Send&Rec", while 7 and -1, outside the four entries, give an
// empty label.
const QStringList SendModes{"Normal Send", "Single Send", "Send & Receive", "Single Send&Rec"};
// There are nine entries, so an editor built from them holds 9 items. A stored 4 selects "3
// Increase", and "Fixed" writes back index 0.
const QStringList DataRules{"Fixed",      "0 Increase", "1 Increase", "2 Increase", "3 Increase",
                            "4 Increase", "5 Increase", "6 Increase", "7 Increase"};

// Records the label of every combo box the style draws.
class LabelRecorder : public QProxyStyle
{
public:
    // The texts are kept in the order the style draws them, so one delegate paint must leave
    // exactly one entry.
    QStringList labels;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ComboBoxLabel) {
            // The cast to the combo box option skips other options drawn with the same element.
            // The const_cast is needed because drawControl is const but recording changes the
            // list.
            if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option))
                const_cast<LabelRecorder *>(this)->labels << box->currentText;
        }
        // The call is forwarded so the label is still drawn as usual after it is recorded.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A shown table whose column 1 holds choices.
struct ChoiceTable {
    QTableWidget table{3, 3};
    // The table is the parent and so owns the delegate. Only column 1 uses it.
    ComboBoxDelegate *delegate = new ComboBoxDelegate(SendModes, &table);

    ChoiceTable()
    {
        table.setItemDelegateForColumn(1, delegate);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                auto *item = new QTableWidgetItem;
                // Every cell holds its row number. In column 1, row 1 therefore shows "Single
                // Send", and row 2 shows index 2 of whatever texts the delegate has.
                item->setData(Qt::EditRole, row);
                table.setItem(row, column, item);
            }
        }
        // Because whole rows are selected, the click on a plain cell must make its row current and
        // selected, which the click test checks against the choice cell.
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.resize(400, 200);
        // The table is shown so that visualRect gives real positions for the simulated clicks.
        table.show();
    }
    QPoint centre(int row, int column) const { return table.visualRect(table.model()->index(row, column)).center(); }
    // The editor is found as a QComboBox child of the viewport, and the result is null while no
    // editor is open.
    QComboBox *editor() const { return table.viewport()->findChild<QComboBox *>(); }
};

} // namespace

class tst_ComboBoxDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsChoiceText_data();
    void paintsChoiceText();
    void editorRoundTrip();
    void leftClickNeitherSelectsNorEdits();
    void newTextsFollow();
    void editorListShowsItemsWhole();
    void framesLimiter_data();
    void framesLimiter();
};

void tst_ComboBoxDelegate::paintsChoiceText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("first") << 0 << "Normal Send";
    QTest::newRow("last") << 3 << "Single Send&Rec";
    QTest::newRow("past the list") << 7 << "";
    QTest::newRow("negative") << -1 << "";
}

void tst_ComboBoxDelegate::paintsChoiceText()
{
    QFETCH(int, value);
    QFETCH(QString, label);
    auto *recorder = new LabelRecorder;
    QApplication::setStyle(recorder);  // the application owns it
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value, Qt::EditRole);
    // With no parent view, paint works from the model index and the option alone.
    ComboBoxDelegate delegate(SendModes, nullptr);
    QImage image(100, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    option.state = QStyle::State_None;
    delegate.paint(&painter, option, model.index(0, 0));
    QCOMPARE(recorder->labels, QStringList{label});
    // Setting Fusion here replaces the recorder, so later tests draw with a style that records
    // nothing.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

void tst_ComboBoxDelegate::editorRoundTrip()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 4, Qt::EditRole);
    ComboBoxDelegate delegate(DataRules, nullptr);
    QWidget parent;
    QWidget *editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    auto *box = qobject_cast<QComboBox *>(editor);
    QVERIFY(box);
    QCOMPARE(box->parent(), &parent);
    QCOMPARE(box->count(), 9);
    delegate.setEditorData(box, model.index(0, 0));
    QCOMPARE(box->currentText(), QStringLiteral("3 Increase"));
    box->setCurrentText(QStringLiteral("Fixed"));
    delegate.setModelData(box, &model, model.index(0, 0));
    // The model gets the index of the chosen text, not the text itself, so "Fixed" is stored as 0.
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), QVariant(0));
    // The stored value must be an int, not a string that merely compares equal.
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).type(), QVariant::Int);

    QWidget other;  // editors of another kind are left alone
    delegate.setModelData(&other, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), QVariant(0));
}

void tst_ComboBoxDelegate::leftClickNeitherSelectsNorEdits()
{
    ChoiceTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.table, kWaitMs));
    // Row 0 is made current first, so if it stays 0 after the click, the click on the choice cell
    // moved nothing.
    t.table.setCurrentCell(0, 0);
    QTest::mouseClick(t.table.viewport(), Qt::LeftButton, {}, t.centre(2, 1));
    QCOMPARE(t.table.currentRow(), 0);
    QVERIFY(!t.table.selectionModel()->isRowSelected(2, {}));
    QVERIFY(!t.editor());

    QTest::mouseClick(t.table.viewport(), Qt::LeftButton, {}, t.centre(2, 0));  // a plain cell
    QCOMPARE(t.table.currentRow(), 2);

    // A double click as the window system delivers it: press, release, double click.
    QTest::mouseClick(t.table.viewport(), Qt::LeftButton, {}, t.centre(1, 1));
    QVERIFY(!t.editor());
    // Cell (1,1) holds 1, so the editor opened by the double click shows "Single Send".
    QTest::mouseDClick(t.table.viewport(), Qt::LeftButton, {}, t.centre(1, 1));
    QPointer<QComboBox> editor = t.editor();
    QVERIFY(editor);
    QCOMPARE(editor->currentText(), QStringLiteral("Single Send"));
    editor->setCurrentIndex(2);
    QTest::keyClick(editor, Qt::Key_Return);
    // The QPointer becomes null once the editor is destroyed. That marks the commit, after which
    // the cell holds the chosen index 2.
    QTRY_VERIFY_WITH_TIMEOUT(!editor, kWaitMs);
    QCOMPARE(t.table.item(1, 1)->data(Qt::EditRole), QVariant(2));
}

void tst_ComboBoxDelegate::newTextsFollow()
{
    ChoiceTable t;
    // The texts are replaced after the delegate is built. An editor opened afterwards on cell
    // (2,1), which holds 2, must show "c".
    t.delegate->setTexts({"a", "b", "c", "d"});
    t.table.editItem(t.table.item(2, 1));
    QComboBox *editor = t.editor();
    QVERIFY(editor);
    QCOMPARE(editor->currentText(), QStringLiteral("c"));
}

// The editor's list, opened on a cell narrower than its items, draws every
// choice whole in the program's face.
void tst_ComboBoxDelegate::editorListShowsItemsWhole()
{
    if (!QFontDatabase().hasFamily(UiFont::cjkFamily()))
        QSKIP("the program's face is not installed");
    const ApplicationFamily face(UiFont::cjkFamily());
    ChoiceTable t;
    // At 80 pixels the cell is narrower than items such as "Single Send&Rec", so the open list
    // must be wider than the cell to show them whole.
    t.table.setColumnWidth(1, 80);
    QVERIFY(QTest::qWaitForWindowExposed(&t.table, kWaitMs));
    t.table.editItem(t.table.item(0, 1));
    QVERIFY(t.editor());
    const TextsShown shown = openListsShown(t.table);
    // The number measured must equal the four modes, so every item was checked and none is missing
    // from the count.
    QCOMPARE(shown.measured, SendModes.size());
    QVERIFY2(shown.cut.isEmpty(), qPrintable(shown.cut.join(QLatin1Char('\n'))));
}

void tst_ComboBoxDelegate::framesLimiter_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Frames texts above 3 become "3". The rows show that 3, 0, negative values and non-numeric
    // text stay as typed, and other columns are left alone.
    QTest::newRow("5") << int(TaskRow::Frames) << "5" << "3";
    QTest::newRow("4") << int(TaskRow::Frames) << "4" << "3";
    QTest::newRow("3") << int(TaskRow::Frames) << "3" << "3";
    QTest::newRow("0") << int(TaskRow::Frames) << "0" << "0";
    QTest::newRow("negative") << int(TaskRow::Frames) << "-7" << "-7";
    QTest::newRow("letters") << int(TaskRow::Frames) << "abc" << "abc";
    QTest::newRow("other column") << int(TaskRow::Times) << "5" << "5";
}

void tst_ComboBoxDelegate::framesLimiter()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QTableWidget table(1, TaskRow::FieldCount);
    // The limiter is parented to the table and no pointer to it is kept. It acts only through the
    // table's own item changes.
    new FramesLimiter(&table);
    table.setItem(0, column, new QTableWidgetItem(QStringLiteral("1")));
    // The item already holds "1", so this setText is a change the limiter sees after it was
    // installed.
    table.item(0, column)->setText(typed);
    QCOMPARE(table.item(0, column)->text(), kept);
}

MEROVAST_GUI_TEST_MAIN(tst_ComboBoxDelegate)
#include "tst_comboboxdelegate.moc"
