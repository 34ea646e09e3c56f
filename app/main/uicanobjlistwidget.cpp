/*
 * Shows one channel's frames as a table over UiCanObjListModel. A timer calls updateList, which
 * syncs the model, shifts the selection up when frames left the ring, keeps or moves the scroll
 * position, and re-reads only the rows in view. The Shift-range start is kept as a frame sequence
 * number (anchorSequence), so it stays on its frame while rows move; setSelection turns it back
 * into a row. Context-menu actions and Find read frames through the model and emit BaseSendParam
 * values or jump to matching rows.
 */
#include "uicanobjlistwidget.h"

#include "uccanobjdatadelegate.h"
#include "uicanobjlistmodel.h"
#include "uifindid.h"
#include "uigotolinedlg.h"
#include "uimessage.h"
#include "uinamesetting.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "ulnamemapping.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Least widths; a column is widened to fit its header and cells in the
// fonts and catalogue in force.
const int kColumnWidths[UiCanObjListModel::ColumnCount] = {100, 70, 120, 70, 100, 60, 60, 70, 250};
// Extra room added to a cell's text width; headers get kHeaderPadding instead.
constexpr int kCellPadding = 10;
constexpr int kHeaderPadding = 20;

} // namespace

// frameModel is built from channelIndex, so channelIndex must be declared before it for the
// clamped value to reach the model; an out-of-range channel falls back to 0.
UiCanObjListWidget::UiCanObjListWidget(QWidget *parent, int channel)
    : QTableView(parent),
      channelIndex(channel >= 0 && channel < UlBuffer::Channels ? channel : 0),
      frameModel(new UiCanObjListModel(channelIndex, this)),
      contextMenu(new QMenu(this)),
      findAct(new QAction(this)),
      sendAct(new QAction(this)),
      listAct(new QAction(this)),
      nameAct(new QAction(this))
{
    BaseSendParam::registerMetaType();
    setModel(frameModel);
    setItemDelegate(new UcCanObjDataDelegate(this));

    resize(550, 500);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep this fixed height because visibleRowCount divides the viewport height by
    // RowHeight.
    verticalHeader()->setDefaultSectionSize(RowHeight);

    setContextMenuPolicy(Qt::CustomContextMenu);
    contextMenu->addAction(findAct);
    contextMenu->addAction(sendAct);
    contextMenu->addAction(listAct);
    contextMenu->addAction(nameAct);
    retranslate();

    // After a model reset the sequence numbers no longer match rows, so the range start is
    // dropped.
    connect(frameModel, &QAbstractItemModel::modelReset, this, [this] { anchorSequence.reset(); });
    connect(&refreshTimer, &QTimer::timeout, this, &UiCanObjListWidget::updateList);
    connect(this, &UiCanObjListWidget::idFormatChangedSignal, this, &UiCanObjListWidget::onIdFormatChanged);
    connect(this, &UiCanObjListWidget::digitalTypeChangedSignal, this, &UiCanObjListWidget::onDigitalTypeChanged);
    connect(this, &QWidget::customContextMenuRequested, this,
            &UiCanObjListWidget::on_tableWidget_customContextMenuRequested);
    connect(findAct, &QAction::triggered, this, &UiCanObjListWidget::on_FindId);
    connect(sendAct, &QAction::triggered, this, &UiCanObjListWidget::on_MovetoSend);
    connect(listAct, &QAction::triggered, this, &UiCanObjListWidget::on_MovetoList);
    connect(nameAct, &QAction::triggered, this, &UiCanObjListWidget::on_IdNameseting);
    // The view refreshes only on this timer; setRefreshCycle restarts it with another interval.
    refreshTimer.start(DefaultRefreshCycle);
}

UiCanObjListWidget::~UiCanObjListWidget() = default;

void UiCanObjListWidget::retranslate()
{
    findAct->setText(tr("Find ID"));
    sendAct->setText(tr("Add to Send"));
    listAct->setText(tr("Add to List"));
    nameAct->setText(tr("NameSetting"));
    frameModel->retranslate();
    fitColumns();
}

// Each column gets the largest of its least width, its header text plus 20 px, and its widest cell
// text plus 10 px. For example, a column with a least width of 100 and a 95 px header becomes 115
// px wide.
void UiCanObjListWidget::fitColumns()
{
    const QFontMetrics cells(font());
    const QFontMetrics headers(horizontalHeader()->font());
    for (int column = 0; column < UiCanObjListModel::ColumnCount; ++column) {
        int width = kColumnWidths[column];
        const QString header = frameModel->headerData(column, Qt::Horizontal).toString();
        width = qMax(width, headers.horizontalAdvance(header) + kHeaderPadding);
        for (const QString &text : frameModel->widestTexts(column))
            width = qMax(width, cells.horizontalAdvance(text) + kCellPadding);
        setColumnWidth(column, width);
    }
}

void UiCanObjListWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::FontChange)
        fitColumns();
    QTableView::changeEvent(event);
}

// Home and End with no modifier select the first or last row and scroll to it. Any other key first
// records the current frame as range start, so a Shift+arrow range starts from the frame that was
// current before the key.
void UiCanObjListWidget::keyPressEvent(QKeyEvent *event)
{
    const int n = frameModel->rowCount();
    if (n > 0 && event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        scrollToLine(event->key() == Qt::Key_Home ? 0 : n - 1);
        event->accept();
        return;
    }
    anchorAtCurrent();
    QTableView::keyPressEvent(event);
}

void UiCanObjListWidget::mousePressEvent(QMouseEvent *event)
{
    // A press on no row drops Qt's start too: its next range starts from
    // the current item.
    if (indexAt(event->pos()).isValid())
        anchorAtCurrent();
    else
        anchorSequence.reset();
    QTableView::mousePressEvent(event);
}

// Only fills an empty anchor, so a start chosen earlier survives later keys and clicks.
void UiCanObjListWidget::anchorAtCurrent()
{
    const QModelIndex current = currentIndex();
    if (!anchorSequence && current.isValid())
        anchorSequence = frameModel->sequenceOfRow(current.row());
}

// Qt keeps its range start as a row or a point, which goes stale once rows move up. This override
// replaces that start with the row now holding the anchor frame before Qt builds the selection.
void UiCanObjListWidget::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // QAbstractItemView passes QRect(start, end), not normalised. Without
    // Current the gesture sets a new anchor at start; with Current start is
    // Qt's own anchor: a row, or the press point in content coordinates.
    QPoint start = rect.topLeft();
    if (!command.testFlag(QItemSelectionModel::Current)) {
        const int row = rowAt(start.y());
        if (row >= 0)
            anchorSequence = frameModel->sequenceOfRow(row);
        else
            anchorSequence.reset();
    } else if (anchorSequence || state() != DragSelectingState) {
        // Nothing chosen to start from: the frame reached alone (Qt would
        // start from the top row in view). A drag from below the last row
        // keeps Qt's press point, as before.
        const int reached = rowAt(rect.bottom());
        // With no anchor the range starts at the row reached, so a Shift-click with nothing chosen
        // selects only that row.
        if (!anchorSequence && reached >= 0)
            anchorSequence = frameModel->sequenceOfRow(reached);
        const int n = frameModel->rowCount();
        if (anchorSequence && n > 0) {
            // An anchor frame that left the ring: the oldest frame held.
            const int row = int(qBound<qint64>(0, frameModel->rowOfSequence(*anchorSequence), n - 1));
            start.setY(rowViewportPosition(row) + rowHeight(row) / 2);
        }
    }
    QTableView::setSelection(QRect(start, rect.bottomRight()), command);
}

int UiCanObjListWidget::visibleRowCount() const
{
    // At least 1, even when the viewport is shorter than one row.
    return qMax(1, viewport()->height() / RowHeight);
}

void UiCanObjListWidget::updateList()
{
    refresh(false);
}

void UiCanObjListWidget::refresh(bool goToNewest)
{
    // The scroll value is read before sync because sync moves every row up by the number dropped.
    const int top = verticalScrollBar()->value();
    const UiCanObjListModel::Change change = frameModel->sync();
    if (change.dropped > 0)
        keepSelectedFrames(change.dropped);
    const int n = frameModel->rowCount();
    if (n == 0)
        return;
    // Auto-scroll follows new frames to the bottom. Otherwise the view scrolls back by the rows
    // dropped so the same frames stay in view. For example, top 500 with 120 dropped gives 380;
    // top 50 gives 0.
    if (autoScroll && (goToNewest || change.changed))
        scrollToBottom();
    else if (change.dropped > 0)
        verticalScrollBar()->setValue(qMax(0, top - change.dropped));
    // rowAt returns -1 below the last row, so a list shorter than the viewport refreshes through
    // row n-1.
    const int first = qMax(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = n - 1;
    frameModel->refreshRows(first, last);
}

// Moves every selected range up by dropped rows. A range that lies wholly in the dropped part is
// discarded, and one that spans it is cut at row 0. For example, rows 3..10 with 5 dropped become
// 0..5.
void UiCanObjListWidget::keepSelectedFrames(int dropped)
{
    QItemSelection kept;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (range.bottom() < dropped)
            continue;
        kept.select(frameModel->index(qMax(0, range.top() - dropped), range.left()),
                    frameModel->index(range.bottom() - dropped, range.right()));
    }
    // A current frame that left the ring leaves no current row: a Find
    // then starts from the oldest or the newest frame.
    const QModelIndex current = currentIndex();
    QModelIndex moved;
    if (current.isValid() && current.row() >= dropped)
        moved = frameModel->index(current.row() - dropped, current.column());
    // NoUpdate moves only the current index and leaves the selection alone.
    selectionModel()->setCurrentIndex(moved, QItemSelectionModel::NoUpdate);

    // The selection model keeps the range of the last gesture apart from
    // what was selected before it (Ctrl), and the next Shift range replaces
    // only that range: the rows from the anchor frame to the current one.
    // Selecting it last (even when empty) puts the rest before it.
    QItemSelection extendable;
    QItemSelection rest = kept;
    const int n = frameModel->rowCount();
    if (anchorSequence && n > 0) {
        const int anchorRow = int(qBound<qint64>(0, frameModel->rowOfSequence(*anchorSequence), n - 1));
        // With no current row, the span runs from the anchor to row 0.
        const int currentRow = moved.isValid() ? moved.row() : 0;
        const QItemSelectionRange span(
                frameModel->index(qMin(anchorRow, currentRow), 0),
                frameModel->index(qMax(anchorRow, currentRow), UiCanObjListModel::ColumnCount - 1));
        rest.clear();
        for (const QItemSelectionRange &range : kept) {
            if (!range.intersects(span)) {
                rest.append(range);
                continue;
            }
            extendable.append(range.intersected(span));
            // split adds to rest the parts of range that lie outside span.
            QItemSelection::split(range, span, &rest);
        }
    }
    // ClearAndSelect replaces the whole selection with the fixed part. The extendable part is
    // selected after it so that it becomes the last range, the one that a Shift range replaces.
    selectionModel()->select(rest, QItemSelectionModel::ClearAndSelect);
    selectionModel()->select(extendable, QItemSelectionModel::Select);
}

void UiCanObjListWidget::resetContents()
{
    UlBuffer::instance(channelIndex).reset();
}

void UiCanObjListWidget::clearContents()
{
    UlBuffer &buffer = UlBuffer::instance(channelIndex);
    // Both stores are emptied and the model rows are dropped at once, instead of waiting for the
    // next sync.
    buffer.clear();
    buffer.clearW();
    frameModel->clear();
}

void UiCanObjListWidget::hideSendFrame()
{
    UlBuffer::instance(channelIndex).setHideSendFrame(true);
}

void UiCanObjListWidget::showSendFrame()
{
    UlBuffer::instance(channelIndex).setHideSendFrame(false);
}

void UiCanObjListWidget::setRefreshCycle(int nRefreshCycle)
{
    refreshTimer.start(nRefreshCycle);
}

void UiCanObjListWidget::onIdFormatChanged()
{
    // Re-reads names and texts; column widths are not refitted here.
    frameModel->retranslate();
}

void UiCanObjListWidget::onDigitalTypeChanged()
{
    // A data display change takes effect through an immediate refresh tick.
    updateList();
}

void UiCanObjListWidget::onManualScroll()
{
    autoScroll = false;
}

void UiCanObjListWidget::onAutoScroll()
{
    autoScroll = true;
    // Passing true scrolls to the newest frame even when the sync found nothing new.
    refresh(true);
}

void UiCanObjListWidget::scrollToLine(int line)
{
    // Rows outside the list are ignored.
    if (line < 0 || line >= frameModel->rowCount())
        return;
    const QModelIndex target = frameModel->index(line, 0);
    clearSelection();
    selectRow(line);
    // selectRow leaves Qt's range start where the last gesture put it.
    anchorSequence = frameModel->sequenceOfRow(line);
    // The target row is placed at the bottom edge of the viewport.
    scrollTo(target, QAbstractItemView::PositionAtBottom);
}

void UiCanObjListWidget::onGoto()
{
    UiGotoLineDlg dialog(this);
    dialog.setLineCount(frameModel->rowCount());
    // The dialog returns -1 when nothing was chosen; any other value is used as a 0-based row.
    const int line = dialog.exec();
    if (line != -1)
        scrollToLine(line);
}

// While the context menu is open, actions use the clicked frame; otherwise they use the current
// row. A row whose index text is empty or "-1" gives no frame.
std::optional<CanObjStr> UiCanObjListWidget::actionFrame() const
{
    if (contextFrame)
        return contextFrame;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return std::nullopt;
    const CanObjStr frame = frameModel->frame(current.row());
    if (frame.index.isEmpty() || frame.index == QLatin1String("-1"))
        return std::nullopt;
    return frame;
}

void UiCanObjListWidget::on_tableWidget_customContextMenuRequested(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    // A right-click on a row that is not selected replaces the selection with that row; a click on
    // a selected row keeps a multi-row selection.
    if (!selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        clearSelection();
        selectRow(index.row());
    }
    const CanObjStr frame = frameModel->frame(index.row());
    if (frame.index.isEmpty() || frame.index == QLatin1String("-1"))
        return;
    // exec blocks until the menu closes, so actions triggered from it see contextFrame; it is
    // cleared afterwards.
    contextFrame = frame;
    contextMenu->exec(viewport()->mapToGlobal(pos));
    contextFrame.reset();
}

BaseSendParam UiCanObjListWidget::buildSendParam(const CanObjStr &frame) const
{
    BaseSendParam param;
    // Format 0 is standard and 1 is extended; type 1 is remote. The ID is given in the ID format
    // in force, and the alias is looked up by the right-aligned ID.
    const bool standard = frame.frameFormat == QLatin1String("Standard");
    const bool remote = frame.frameType == QLatin1String("Remote");
    const bool received = frame.direction != QLatin1String("Tx");
    const quint32 id = UiCanObjListModel::frameId(frame);
    param.format = standard ? 0 : 1;
    param.type = remote ? 1 : 0;
    param.id = UiCanObjListModel::displayedId(id, standard, UlGlobalSet::instance().IDFORMAT);
    // A received remote frame carries no data, whatever its length says.
    const bool noData = remote && received;
    // Non-numeric length text gives 0 through toUInt.
    param.length = noData ? 0 : quint8(frame.dataLen.toUInt());
    // Always hexadecimal pairs, as the send pages read them.
    param.data = noData ? QString() : frame.data;
    param.alias = UlNameMapping::getSingleton()->find(id);
    return param;
}

void UiCanObjListWidget::on_MovetoSend()
{
    if (const auto frame = actionFrame())
        Q_EMIT AddMoveSend(buildSendParam(*frame));
}

void UiCanObjListWidget::on_MovetoList()
{
    if (const auto frame = actionFrame())
        Q_EMIT AddMoveList(buildSendParam(*frame));
}

void UiCanObjListWidget::on_IdNameseting()
{
    const auto frame = actionFrame();
    if (!frame)
        return;
    const quint32 id = UiCanObjListModel::frameId(*frame);
    UiNameSetting dialog(this);
    dialog.addName(id, UlNameMapping::getSingleton()->find(id));
    if (dialog.exec() == QDialog::Accepted)
        frameModel->retranslate();
}

void UiCanObjListWidget::on_FindId()
{
    // The dialog is modal, so both connections last only while it is open.
    UiFindID dialog(parentWidget() ? parentWidget() : this);
    connect(&dialog, &UiFindID::FINDIDSEARCH, this, &UiCanObjListWidget::onFINDID);
    connect(this, &UiCanObjListWidget::onFINDCOUNT, &dialog, &UiFindID::onSHOWCOUNT);
    dialog.exec();
}

QList<int> UiCanObjListWidget::findAllMatches(quint32 id) const
{
    QList<int> matches;
    const int n = frameModel->rowCount();
    // Every row is read, and rows outside the refreshed window come from the buffer on demand, so
    // the cost grows with the row count.
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const quint32 frameId = UiCanObjListModel::frameId(frameModel->frame(i), &ok);
        if (ok && frameId == id)
            matches << i;
    }
    return matches;
}

void UiCanObjListWidget::showHit(int row, int hitNo, int total)
{
    scrollToLine(row);
    // The highlight colours are set on the whole view's palette, so they remain after this hit.
    QPalette highlight = palette();
    highlight.setColor(QPalette::Highlight, QColor(0, 120, 215));
    highlight.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(highlight);
    Q_EMIT onFINDCOUNT(hitNo, total);
}

void UiCanObjListWidget::onFINDID(bool up, QString id)
{
    bool ok = false;
    // The text is read as hexadecimal after trimming; text that does not parse counts as no match.
    const quint32 wanted = id.trimmed().toUInt(&ok, 16);
    const QList<int> matches = ok ? findAllMatches(wanted) : QList<int>();
    if (matches.isEmpty()) {
        UiMessage::information(this, tr("Hit"), tr("No matching ID was found."));
        return;
    }
    const QModelIndex current = currentIndex();
    int hit;
    // Up finds the last match above the current row and wraps to the last match. For example, with
    // matches {2, 7, 15}: from row 7 it finds row 2, and from row 2 it wraps to row 15. With no
    // current row, start is n, so it picks the last match.
    if (up) {
        const int start = current.isValid() ? current.row() : frameModel->rowCount();
        auto next = std::lower_bound(matches.cbegin(), matches.cend(), start);
        hit = next == matches.cbegin() ? int(matches.size()) - 1 : int(next - matches.cbegin()) - 1;
    } else {
        // Down finds the first match below the current row and wraps to the first match. With {2,
        // 7, 15}: from row 7 it finds row 15, and from row 15 it wraps to row 2.
        const int start = current.isValid() ? current.row() : -1;
        auto next = std::upper_bound(matches.cbegin(), matches.cend(), start);
        hit = next == matches.cend() ? 0 : int(next - matches.cbegin());
    }
    // The count the dialog shows is 1-based.
    showHit(matches.at(hit), hit + 1, matches.size());
}
