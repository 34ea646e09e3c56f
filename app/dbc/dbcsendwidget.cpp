/*
 * A dialog for one DBC message. buildTree() copies the message row from the source item and adds a
 * caption row, one row per signal and two byte rows, hexadecimal and binary, all under messageRow.
 * An edit of a value cell reaches onItemChanged(), which encodes the physical value into data and
 * redraws the signal and byte rows from it. Send copies data into a VCI_CAN_OBJ and runs
 * sendFrames() on m_sendThread, which transmits through DevCan and reports back through
 * SendCompleted. sendControl lets the destructor cut the thread's interval wait short.
 */
#include "dbcsendwidget.h"

#include "combopopupwidth.h"
#include "dbc/message.h"
#include "dbcdatabase.h"
#include "dbcmessagekey.h"
#include "dbcrowtexts.h"
#include "dbcsignaltext.h"
#include "dbcwidget.h"
#include "devcan.h"
#include "uimessage.h"
#include "ui_dbcsendwidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

QString binaryByte(uint8_t byte)
{
    // Eight binary digits with leading zeros: 5 becomes 00000101.
    return QStringLiteral("%1").arg(byte, 8, 2, QLatin1Char('0'));
}

gsl::span<uint8_t> spanOf(QByteArray &bytes)
{
    // A view on data's own bytes, so encoding through it writes straight into data.
    return gsl::span<uint8_t>(reinterpret_cast<uint8_t *>(bytes.data()), std::size_t(bytes.size()));
}

bool isIeee(const DBC::Signal &signal)
{
    // Signals with these value types skip the raw range check in onItemChanged().
    return signal.extendedValueType == '1' || signal.extendedValueType == '2';
}

} // namespace

DBCSendWidget::DBCSendWidget(QTreeWidgetItem *source, const DBC::Message *message, int channel, QWidget *parent)
    : QDialog(parent), form(std::make_unique<Ui::DBCSendWidget>()), m_message(message), m_channel(channel)
{
    form->setupUi(this);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    fillSendTypes();
    ComboPopupWidth::install(form->m_pComboBoxSendType);
    form->m_pLineEditSendInterval->setValidator(new QIntValidator(0, 9999, this));
    // The frequency is a positive count of at most nine digits with no leading zero, so toInt()
    // always fits in an int.
    form->m_pLineEditFrequency->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), this));
    buildTree(source);

    QTreeWidget *tree = form->m_pTreeWidgetMessage;
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &DBCSendWidget::openPersistentEditor);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &DBCSendWidget::onItemSelectionChanged);
    connect(tree, &QTreeWidget::itemChanged, this, &DBCSendWidget::onItemChanged);
    connect(form->m_pushButtonSend, &QPushButton::clicked, this, &DBCSendWidget::onPushButtonSendClick);
    // Enter in a value cell must never reach Send as the default button.
    form->m_pushButtonSend->setAutoDefault(false);
    form->m_pushButtonSend->setDefault(false);
    // The send thread emits this signal while the dialog lives on the GUI thread, so the automatic
    // connection queues it, and onSendCompleted() runs on the GUI thread where it can join.
    connect(this, &DBCSendWidget::SendCompleted, this, &DBCSendWidget::onSendCompleted);
}

DBCSendWidget::~DBCSendWidget()
{
    // Once stopped, waitUntil() returns false at once and the loop ends after any Transmit in
    // progress, so the join does not sit out the interval.
    sendControl.stop();
    if (m_sendThread.joinable())
        m_sendThread.join();
}

void DBCSendWidget::fillSendTypes()
{
    // Keeps the chosen type across retranslation; qMax turns the -1 of the empty box on the first
    // call into 0.
    const int current = qMax(0, form->m_pComboBoxSendType->currentIndex());
    form->m_pComboBoxSendType->clear();
    form->m_pComboBoxSendType->addItems(
            {tr("Normal Send"), tr("Single Send"), tr("Send & Receive"), tr("Single Send&Rec")});
    form->m_pComboBoxSendType->setCurrentIndex(current);

    // The form's 100 pixels, or what the widest item needs in the language
    // in force.
    QComboBox *box = form->m_pComboBoxSendType;
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QSize needed = box->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                       QSize(widest, box->fontMetrics().height()), box);
    box->setFixedWidth(std::max(100, needed.width()));
}

void DBCSendWidget::buildTree(QTreeWidgetItem *source)
{
    const QSignalBlocker blocker(form->m_pTreeWidgetMessage);
    // The message's own ID and format, whatever frame made the row.
    const quint32 key = DBCMessageKey::ofMessage(m_message->id);
    frameId = DBCMessageKey::idOf(key);
    extended = DBCMessageKey::isExtended(key);
    // The remote flag comes from the source row's item data, not from the message.
    remote = source->data(DBCWidget::NumColumn, DBCWidget::RemoteRole).toInt() != 0;

    messageRow = new QTreeWidgetItem;
    for (int column = 0; column < ColumnCount; ++column)
        messageRow->setText(column, source->text(column + 1));
    messageRow->setIcon(IdColumn, QIcon(QStringLiteral(":/Resources/msg.png")));
    messageRow->setData(IdColumn, RowRole, MessageRow);
    form->m_pTreeWidgetMessage->addTopLevelItem(messageRow);

    // The frame holds the message's size from the file; a longer one keeps
    // every byte shown and cannot be sent from here.
    data = QByteArray::fromHex(source->text(DBCWidget::DataColumn).toLatin1());
    if (int(m_message->size) <= MaxFrameBytes)
        data.resize(int(m_message->size));

    // Captions, frame type and format: retranslateRows().
    if (source->childCount() > 0)
        headerRow = new QTreeWidgetItem(messageRow);
    for (int child = 1; child < source->childCount(); ++child) {
        const QTreeWidgetItem *from = source->child(child);
        auto *item = new QTreeWidgetItem(messageRow);
        for (int column = NameColumn; column <= DataColumn; ++column)
            item->setText(column, from->text(column));
        item->setIcon(NameColumn, QIcon(QStringLiteral(":/Resources/Signal.png")));
        item->setData(IdColumn, RowRole, SignalRow);
        item->setText(DescriptionColumn, QString());
        // A row whose name matches no signal gets no range and no descriptions.
        if (const DBC::Signal *signal = signalOf(item)) {
            item->setText(RangeColumn, DBCSignalText::number(signal->minimum) + QStringLiteral(" - ")
                                               + DBCSignalText::number(signal->maximum));
            QString descriptions;
            // Value descriptions are written as "value:text " pairs, for example "0:Off 1:On ".
            for (const auto &entry : signal->valueDescriptions)
                descriptions += QString::number(int32_t(entry.first)) + QLatin1Char(':')
                                + QString::fromStdString(entry.second) + QLatin1Char(' ');
            item->setText(DescriptionColumn, descriptions);
        }
    }
    // These two rows are always the last children, and showData() finds them at childCount - 2 and
    // childCount - 1.
    new QTreeWidgetItem(messageRow);  // hexadecimal bytes
    new QTreeWidgetItem(messageRow);  // binary bytes
    showData();
    retranslateRows();
    messageRow->setExpanded(true);
    fitColumns();
}

void DBCSendWidget::retranslateRows()
{
    if (!messageRow)
        return;
    const QSignalBlocker blocker(form->m_pTreeWidgetMessage);
    // The message row has the window's columns without "Num".
    messageRow->setText(DBCWidget::TypeColumn - 1, DBCRowTexts::frameType(remote));
    messageRow->setText(DBCWidget::FormatColumn - 1, DBCRowTexts::frameFormat(extended));
    if (!headerRow)
        return;
    const QStringList captions = DBCRowTexts::signalCaptions();
    // Captions stop before RangeColumn, which gets its own caption below.
    for (int i = 0; i < captions.size() && NameColumn + i < RangeColumn; ++i)
        headerRow->setText(NameColumn + i, captions.at(i));
    headerRow->setText(RangeColumn, tr("Range"));
}

void DBCSendWidget::fitColumns()
{
    for (int column = 0; column < ColumnCount; ++column)
        form->m_pTreeWidgetMessage->resizeColumnToContents(column);
}

const DBC::Signal *DBCSendWidget::signalOf(const QTreeWidgetItem *item) const
{
    const auto found = m_message->signals.find(item->text(NameColumn).toStdString());
    // A found signal with an empty name is treated as absent.
    return found == m_message->signals.end() || found->second.name.empty() ? nullptr : &found->second;
}

void DBCSendWidget::showData()
{
    const QSignalBlocker blocker(form->m_pTreeWidgetMessage);
    const int count = messageRow->childCount();
    QTreeWidgetItem *hexRow = messageRow->child(count - 2);
    QTreeWidgetItem *binaryRow = messageRow->child(count - 1);
    QString text;
    for (int i = 0; i < data.size(); ++i) {
        const auto byte = uint8_t(data.at(i));
        const QString hex = QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        text += hex + QLatin1Char(' ');
        // Byte i goes in column i + 2, so byte 0 is in column 2 and only bytes 0 to 9 fit before
        // ColumnCount. The message row's text holds every byte.
        if (i + 2 < ColumnCount) {
            hexRow->setText(i + 2, hex);
            binaryRow->setText(i + 2, binaryByte(byte));
        }
    }
    messageRow->setText(DataColumn, text);
}

bool DBCSendWidget::showSignal(QTreeWidgetItem *item, const DBC::Signal &signal)
{
    const QSignalBlocker blocker(form->m_pTreeWidgetMessage);
    // Decoded back from data, so the cell shows what was actually encoded after any rounding or
    // clamping.
    const DBCSignalValue value = DBCDatabase::decodeSignal(signal, spanOf(data));
    item->setText(ValueColumn, value.physical);
    item->setText(RawColumn, value.raw);
    return value.shown;
}

void DBCSendWidget::openPersistentEditor(QTreeWidgetItem *item, int column)
{
    if (!item || column != ValueColumn || item->data(IdColumn, RowRole).toInt() != SignalRow)
        return;
    form->m_pTreeWidgetMessage->openPersistentEditor(item, ValueColumn);
    // Remembered so that Enter or Send can commit this editor.
    m_editingItem = item;
}

QWidget *DBCSendWidget::editorOf(QTreeWidgetItem *item) const
{
    return item ? form->m_pTreeWidgetMessage->itemWidget(item, ValueColumn) : nullptr;
}

void DBCSendWidget::commitEditor()
{
    QTreeWidgetItem *item = m_editingItem;
    if (!item)
        return;
    // Cleared before the close, so that slots run by the close see no open editor.
    m_editingItem = nullptr;
    QWidget *editor = editorOf(item);
    // Read through the user property, whatever kind of editor the tree created.
    const QString typed = editor ? editor->metaObject()->userProperty().read(editor).toString() : QString();
    // valueEdits grows with every value-cell change. If the close below commits, the count moves
    // and typed is not written a second time.
    const int seen = valueEdits;
    // Closed first: a commit the editor still has queued then finds no
    // cell. Closing may itself commit (the editor loses the focus).
    form->m_pTreeWidgetMessage->closePersistentEditor(item, ValueColumn);
    if (editor && valueEdits == seen && typed != item->text(ValueColumn))
        item->setText(ValueColumn, typed);
}

void DBCSendWidget::editNextSignal(QTreeWidgetItem *item)
{
    QTreeWidget *tree = form->m_pTreeWidgetMessage;
    // When indexOfChild() returns -1, i starts at 0 and the loop does not run. The byte rows are
    // skipped as non-signal rows. With no later signal, the focus goes back to the tree on item.
    for (int i = messageRow->indexOfChild(item) + 1; i > 0 && i < messageRow->childCount(); ++i) {
        QTreeWidgetItem *next = messageRow->child(i);
        if (next->data(IdColumn, RowRole).toInt() != SignalRow)
            continue;
        tree->setCurrentItem(next, ValueColumn);
        openPersistentEditor(next, ValueColumn);
        if (QWidget *editor = editorOf(next))
            editor->setFocus();
        return;
    }
    tree->setCurrentItem(item, ValueColumn);
    tree->setFocus();
}

void DBCSendWidget::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are accepted here and never passed to QDialog, so they neither press a
    // default button nor close the dialog.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (focusWidget() == form->m_pushButtonSend) {
        if (form->m_pushButtonSend->isEnabled())
            form->m_pushButtonSend->click();
        return;
    }
    // Enter with no open editor and no focus on Send does nothing.
    if (QTreeWidgetItem *item = m_editingItem) {
        commitEditor();
        editNextSignal(item);
    }
}

void DBCSendWidget::onItemSelectionChanged()
{
    if (!m_editingItem)
        return;
    if (m_editingItem->data(IdColumn, RowRole).toInt() == SignalRow)
        form->m_pTreeWidgetMessage->closePersistentEditor(m_editingItem, ValueColumn);
    // Cleared so that a later Enter or Send does not commit into this row.
    m_editingItem = nullptr;
}

void DBCSendWidget::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (column != ValueColumn || !item || item->data(IdColumn, RowRole).toInt() != SignalRow)
        return;
    // Counted before the signal lookup, so commitEditor() sees every commit of a value cell.
    ++valueEdits;
    const DBC::Signal *signal = signalOf(item);
    if (!signal)
        return;
    const QString typed = item->text(ValueColumn).trimmed();
    bool number = false;
    const double physical = typed.toDouble(&number);
    // Text that is not a number counts as clamped; only the message chosen below differs.
    bool clamped = !number;
    if (number) {
        // Integer signals take the nearest raw value within their range.
        const double raw = std::round(signal->physicalToRawValue(physical));
        if (!isIeee(*signal))
            clamped = !signal->rawWithinLimits(raw);
        gsl::span<uint8_t> bytes = spanOf(data);
        // Text that is not a number encodes nothing, so the cell is rewritten from data and keeps
        // the old value.
        signal->encodePhysicalValue(bytes, physical);
    }
    const bool shown = showSignal(item, *signal);
    showData();
    // An open editor shows what the cell now holds.
    if (item == m_editingItem) {
        if (QWidget *editor = editorOf(item))
            editor->metaObject()->userProperty().write(editor, item->text(ValueColumn));
    }
    // No message is shown when the signal lies past the frame's bytes, since the cell shows no
    // value then.
    if (!number && shown)
        UiMessage::information(this, tr("Tips"),
                               tr("\"%1\" is not a number; the signal keeps its value %2.")
                                       .arg(typed, item->text(ValueColumn)));
    else if (clamped && shown)
        UiMessage::information(this, tr("Tips"),
                               tr("The value is outside the range of the signal and was set to %1.")
                                       .arg(item->text(ValueColumn)));
}

void DBCSendWidget::onPushButtonSendClick()
{
    // Committed first so that the frame carries the typed value. The commit may itself raise an
    // information message through onItemChanged().
    commitEditor();
    // While a send runs, a press only commits the editor.
    if (sending)
        return;
    if (int(m_message->size) > MaxFrameBytes) {
        UiMessage::information(this, tr("Tips"), tr("A message of more than 8 bytes cannot be sent as one frame."));
        return;
    }
    const int interval = form->m_pLineEditSendInterval->text().toInt();
    const int count = form->m_pLineEditFrequency->text().toInt();
    // An empty frequency gives toInt() 0; the validator allows no other value below 1.
    if (count < 1) {
        UiMessage::information(this, tr("Tips"), tr("Nothing was sent: the frequency is empty."));
        return;
    }
    VCI_CAN_OBJ frame{};
    frame.ID = frameId;
    frame.ExternFlag = extended ? 1 : 0;
    frame.RemoteFlag = remote ? 1 : 0;
    // The index follows the order of the items that fillSendTypes() adds.
    frame.SendType = uint8_t(qMax(0, form->m_pComboBoxSendType->currentIndex()));
    frame.DataLen = uint8_t(data.size());
    // Here data holds exactly the message's size in bytes, which is at most MaxFrameBytes.
    memcpy(frame.Data, data.constData(), std::size_t(data.size()));
    if (m_sendThread.joinable())
        m_sendThread.join();
    sending = true;
    // The flag and the disabled button keep a second send from starting before onSendCompleted().
    form->m_pushButtonSend->setEnabled(false);
    // The frame is passed by value, so the thread never reads data while the user goes on editing
    // it.
    m_sendThread = std::thread(&DBCSendWidget::sendFrames, this, interval, count, frame);
}

void DBCSendWidget::sendFrames(int interval, int count, VCI_CAN_OBJ frame)
{
    DevCan &device = DevCan::instance();
    bool ok = true;
    for (int i = 0; i < count && sendControl.isRunning(); ++i) {
        // Transmit returning 0 counts as a failure and ends the run.
        if (device.Transmit(uint32_t(m_channel), &frame, 1) == 0) {
            ok = false;
            break;
        }
        // The pause follows the last frame too; closing the dialog ends it.
        if (!sendControl.waitUntil(sendControl.playTime() + std::chrono::milliseconds(qMax(0, interval))))
            break;
    }
    // For example, an interval of 100 and a count of 3 take about 300 ms before this signal, the
    // last wait included.
    Q_EMIT SendCompleted(ok);
}

void DBCSendWidget::onSendCompleted(bool ok)
{
    // The thread has emitted its last signal and is at or near its end, so this join is short.
    if (m_sendThread.joinable())
        m_sendThread.join();
    sending = false;
    form->m_pushButtonSend->setEnabled(true);
    UiMessage::information(this, tr("Tips"), ok ? tr("Send successfully ") : tr("Fail to send"));
}

void DBCSendWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        form->retranslateUi(this);
        // fillSendTypes() adds the item texts again in the new language and keeps the chosen
        // index.
        fillSendTypes();
        retranslateRows();
        fitColumns();
    }
    QDialog::changeEvent(event);
}
