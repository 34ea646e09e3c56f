/*
 * Runs the DBC frame-parsing window. A chosen file is parsed on a load thread whose only link to
 * the window is a shared LoadJob. The result returns through the queued ParseResult signal to
 * onParseResult and applyDatabase. Frames reach the DBCFrameCollector from a poll thread in live
 * mode or from a replay thread in replay mode. The refresh timer drains the collector on the GUI
 * thread and emits ProcessData for each frame, which updates or appends tree rows. Replaced or
 * abandoned databases and indexes go to DBCReleaseThread, and teardown detaches the load, joins
 * the feeders, unhooks the tree, then releases the file.
 */
#include "dbcwidget.h"

#include "combopopupwidth.h"
#include "customprogressindicator.h"
#include "dbc/message.h"
#include "dbcdatabase.h"
#include "dbcdatawidget.h"
#include "dbcrecordreplay.h"
#include "dbcreleasethread.h"
#include "dbcsendwidget.h"
#include "dbcsignaltext.h"
#include "uifiledialog.h"
#include "uilanguage.h"
#include "uimessage.h"
#include "ulbuffer.h"
#include "ui_dbcwidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

#include <chrono>

namespace {

constexpr int kRunIconSize = 28;

// Moves the index to the heap so DBCReleaseThread frees it instead of the caller; callers pass
// indexes swapped out of the collector or never claimed from a load.
void releaseIndex(DBCFrameCollector::Index index)
{
    DBCReleaseThread::release(std::make_unique<DBCFrameCollector::Index>(std::move(index)));
}

} // namespace

// What a load thread shares with its window.
struct DBCWidget::LoadJob {
    // Set by closeEvent or the destructor; DBCDatabase::load gets its address, so the parse sees
    // the request while it runs.
    std::atomic<bool> cancel{false};
    // Copied when the job is made, so a later setLoadCheckPoint leaves a running load unchanged.
    DBCDatabase::CheckPoint checkPoint;
    std::mutex mutex;
    // Under mutex. The window clears it before it goes; while it is set the
    // thread may signal the window.
    DBCWidget *window = nullptr;
    std::unique_ptr<DBCDatabase> db;  // the result, with its collector index
    // Built by the load thread from db's message table; empty when the parse failed. db, index and
    // stop are written and taken only under mutex.
    DBCFrameCollector::Index index;
    DBCDatabase::ParseStop stop;      // where a failed parse stopped
};

// Clamps the arguments: a channel outside 0..UlBuffer::Channels-1, such as -1, becomes 0, and any
// replayMode other than LiveMode, such as 7, becomes ReplayMode.
DBCWidget::DBCWidget(int replayMode, int channel, bool *openFlag)
    : QWidget(nullptr),
      form(std::make_unique<Ui::DBCWidget>()),
      windowOpenFlag(openFlag),
      channelIndex(channel >= 0 && channel < UlBuffer::Channels ? channel : 0),
      mode(replayMode == LiveMode ? LiveMode : ReplayMode)
{
    registerByteSpanMetaType();
    form->setupUi(this);
    ComboPopupWidth::installAll(this);
    // Closing schedules deletion, so the destructor follows closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    if (windowOpenFlag)
        *windowOpenFlag = true;

    busyIndicator = new CustomProgressIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    busyIndicator->setFixedSize(22, 22);
    busyIndicator->setColor(Qt::gray);
    // Placed directly after the load button in the tool row.
    form->toolLayout->insertWidget(form->toolLayout->indexOf(form->m_pButtonLoadFile) + 1, busyIndicator);

    sendAction = new QAction(this);
    sendAction->setObjectName(QStringLiteral("sendAction"));
    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    contextMenu->addAction(sendAction);

    QTreeWidget *tree = form->m_pTreeWidgetMessage;
    tree->setUniformRowHeights(true);
    tree->headerItem()->setTextAlignment(NumColumn, Qt::AlignCenter);
    // The Num header is centred; every later column's header is left aligned.
    for (int column = IdColumn; column < ColumnCount; ++column)
        tree->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    const struct {
        int column, width;
    } widths[] = {{DirectionColumn, 60}, {TimeColumn, 70},        {PgnColumn, 50},   {SourceColumn, 50},
                  {TypeColumn, 50},      {FormatColumn, 50},      {DestinationColumn, 60},
                  {LengthColumn, 60}};
    // The least widths; the rows widen a column to the texts it shows in the
    // language in force and to eight data bytes (DBCMessageTree::fitTexts).
    for (const auto &w : widths)
        tree->setColumnWidth(w.column, w.width);
    rows = std::make_unique<DBCMessageTree>(tree);

    // Index 1 is the entry applyDatabase picks for J1939 files, so a new window starts on it.
    form->m_comboBoxProtocoType->setCurrentIndex(1);
    form->m_pButtonLoadFile->setVisible(mode == ReplayMode);
    retranslateTexts();

    // ParseResult and ReadEnd are emitted on worker threads, so these automatic connections queue
    // them to the GUI thread. ProcessData is emitted from the timer slot, so onProcessData runs
    // inside the emit.
    connect(this, &DBCWidget::ParseResult, this, &DBCWidget::onParseResult);
    connect(this, &DBCWidget::ProcessData, this, &DBCWidget::onProcessData);
    connect(this, &DBCWidget::ReadEnd, this, &DBCWidget::onReadEnd);
    connect(form->m_pButtonLoad, &QToolButton::clicked, this, &DBCWidget::onToolButtonLoadDBC);
    connect(form->m_pButtonClear, &QToolButton::clicked, this, &DBCWidget::onToolButtonClear);
    connect(form->m_pToolButtonShowID, &QToolButton::clicked, this, &DBCWidget::onToolButtonShowID);
    connect(form->m_pToolButtonExport, &QToolButton::clicked, this, &DBCWidget::onToolButtonExport);
    connect(form->m_pPushButtonRunState, &QToolButton::clicked, this, &DBCWidget::onPushButtonRunStateClick);
    connect(form->m_pButtonLoadFile, &QToolButton::clicked, this, &DBCWidget::onPushButtonLoadFile);
    connect(form->m_comboBoxDisplayType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DBCWidget::ComboBoxDisplayTypeCurrentlndexChanged);
    connect(tree, &QTreeWidget::itemPressed, this, &DBCWidget::onItemPressed);
    connect(sendAction, &QAction::triggered, this, &DBCWidget::onActionSend);
    connect(&refreshTimer, &QTimer::timeout, this, &DBCWidget::TimeOutGteData);
    // The filter sits on the viewport, where presses arrive, so eventFilter records the button
    // before the tree emits itemPressed.
    tree->viewport()->installEventFilter(this);
    refreshTimer.start(RefreshInterval);
}

DBCWidget::~DBCWidget()
{
    if (windowOpenFlag)
        *windowOpenFlag = false;
    if (loadJob) {
        // The parse stops at its next cancel check.
        loadJob->cancel = true;
        std::unique_ptr<DBCDatabase> unclaimed;
        DBCFrameCollector::Index unclaimedIndex;
        {
            // After this block the load thread can no longer reach this window; any result it
            // already stored is taken here and released below, possibly as empty pointers.
            const std::lock_guard<std::mutex> lock(loadJob->mutex);
            loadJob->window = nullptr;
            unclaimed = std::move(loadJob->db);
            unclaimedIndex = std::move(loadJob->index);
        }
        DBCReleaseThread::release(std::move(unclaimed));
        releaseIndex(std::move(unclaimedIndex));
    }
    DBCReleaseThread::join(std::move(loadThread));
    refreshTimer.stop();
    // Stopping wakes the replay thread, so the join below does not wait out the record file's
    // timing.
    replayControl.stop();
    if (replayThread.joinable())
        replayThread.join();
    // The poll thread stops before the hand-off is switched off and cleared, so it takes no frames
    // from a buffer being cleared.
    stopPolling();
    // Only the window that switched the channel's hand-off on turns it off.
    if (handOffOn) {
        UlBuffer &buffer = UlBuffer::instance(channelIndex);
        buffer.setDBCRun(false);
        buffer.ClearDBC();
    }
    // The rows point into the file: gone before it.
    rows->setDatabase(nullptr);
    // No feeder runs any more, so the collector's index is swapped for an empty one and the old
    // one goes to the release thread.
    releaseIndex(collector.setIndex({}));
    DBCReleaseThread::release(std::move(db));
    DBCReleaseThread::release(std::move(retiredDb));
    // A load still running at destruction still holds the wait cursor set in onToolButtonLoadDBC.
    if (loading)
        QApplication::restoreOverrideCursor();
}

void DBCWidget::stopPolling()
{
    {
        // pollRun is cleared under pollMutex, so the poll thread cannot test its wait predicate,
        // miss the change and then sleep through the notify.
        const std::lock_guard<std::mutex> lock(pollMutex);
        pollRun = false;
    }
    pollWake.notify_all();
    if (pollThread.joinable())
        pollThread.join();
}

void DBCWidget::retranslateTexts()
{
    // retranslateUi resets the designer texts; the texts below depend on state and are set again
    // after it.
    form->retranslateUi(this);
    // A combo box keeps the least width of the texts it first had; the
    // window's layout must not squeeze one below the texts it has now.
    for (QComboBox *box : {form->m_comboBoxDisplayType, form->m_comboBoxProtocoType})
        box->setMinimumWidth(box->sizeHint().width());
    updateTitle();
    rows->retranslate();
    // The label follows reading, so a language change mid-replay keeps "Stop read".
    form->m_pButtonLoadFile->setText(reading ? tr("Stop read") : tr("Read file"));
    form->m_pPushButtonRunState->setToolTip(tr("Pause or start parsing frames"));
    form->m_pButtonLoadFile->setFixedSize(UiLanguage::code() == UiLanguage::Chinese ? QSize(90, 28)
                                                                                    : QSize(100, 28));
    sendAction->setText(tr("Send"));
}

void DBCWidget::updateTitle()
{
    const QString unloaded = tr("Frame Parsing - Unloaded DBC File");
    if (path.isEmpty()) {
        setWindowTitle(unloaded);
        return;
    }
    // Example: "Frame Parsing - Unloaded DBC File" has its dash at index 14, so the title becomes
    // "Frame Parsing - " followed by the path. A translation with no dash keeps its whole text and
    // gains " -".
    const int dash = unloaded.indexOf(QLatin1Char('-'));
    const QString lead = dash >= 0 ? unloaded.left(dash + 1) : unloaded + QStringLiteral(" -");
    setWindowTitle(lead + QLatin1Char(' ') + path);
}

bool DBCWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The tree reports the pressed row but not the button.
    if (event->type() == QEvent::MouseButtonPress && watched == form->m_pTreeWidgetMessage->viewport())
        pressedButton = static_cast<QMouseEvent *>(event)->button();
    // The press is not consumed, so the tree still handles it and emits itemPressed.
    return QWidget::eventFilter(watched, event);
}

void DBCWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QWidget::changeEvent(event);
}

void DBCWidget::closeEvent(QCloseEvent *event)
{
    // The load ends within a statement; its result is dropped.
    closed = true;
    // The destructor then detaches the job, and a result queued earlier is discarded in
    // onParseResult.
    if (loadJob)
        loadJob->cancel = true;
    QWidget::closeEvent(event);
}

void DBCWidget::onToolButtonLoadDBC()
{
    // One load at a time; the load button is also disabled until the result arrives.
    if (loading)
        return;
    const QString file =
            UiFileDialog::getOpenFileName(this, tr("Open DBC File"), QString(), tr("DBC File(*.dbc)"));
    if (file.isEmpty())
        return;
    loading = true;
    form->m_pButtonLoad->setEnabled(false);
    busyIndicator->startAnimation();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // A fresh job for each load. The thread keeps its own shared_ptr copy, so the job outlives the
    // window when the thread is still running.
    loadJob = std::make_shared<LoadJob>();
    loadJob->window = this;
    loadJob->checkPoint = loadCheckPoint;
    // parseDBCFile is static, so the thread touches the window only through job->window under the
    // mutex.
    loadThread = std::thread(&DBCWidget::parseDBCFile, loadJob, file);
}

void DBCWidget::parseDBCFile(std::shared_ptr<LoadJob> job, QString file)
{
    auto loaded = std::make_unique<DBCDatabase>();
    DBCDatabase::ParseStop stop;
    const bool ok = loaded->load(file, &job->cancel, &stop, job->checkPoint);
    // Made here, so that a large file's tables cost the GUI thread nothing.
    DBCFrameCollector::Index index = ok ? DBCFrameCollector::indexOf(loaded->messageTable) : DBCFrameCollector::Index();
    const std::lock_guard<std::mutex> lock(job->mutex);
    // The window is gone, so loaded and index are destroyed here on the load thread as they leave
    // scope.
    if (!job->window)
        return;
    // A failed parse stores no database and an empty index, together with the stop position.
    job->db = ok ? std::move(loaded) : nullptr;
    job->index = std::move(index);
    job->stop = stop;
    // Queued: the window, alive while the lock is held, drops the event if
    // it goes before the event is delivered.
    Q_EMIT job->window->ParseResult(ok, file);
}

void DBCWidget::onParseResult(bool ok, QString file)
{
    // The thread has finished storing its result before emitting, so joining here does not wait on
    // the parse.
    DBCReleaseThread::join(std::move(loadThread));
    std::unique_ptr<DBCDatabase> loaded;
    DBCFrameCollector::Index index;
    DBCDatabase::ParseStop stop;
    if (loadJob) {
        // Taken under the mutex, which orders these reads after the load thread's writes.
        const std::lock_guard<std::mutex> lock(loadJob->mutex);
        loaded = std::move(loadJob->db);
        index = std::move(loadJob->index);
        stop = loadJob->stop;
    }
    loadJob.reset();
    // loading is checked because the cursor was pushed once per load and must be popped once.
    if (loading) {
        loading = false;
        QApplication::restoreOverrideCursor();
    }
    form->m_pButtonLoad->setEnabled(true);
    busyIndicator->stopAnimation();
    // A result queued just before the window closed.
    if (closed) {
        DBCReleaseThread::release(std::move(loaded));
        releaseIndex(std::move(index));
        return;
    }

    if (!ok || !loaded) {
        QString text = tr("Error parsing DBC file");
        if (stop.line > 0)
            text += QLatin1Char('\n') + tr("Parsing stopped at line %1, column %2.").arg(stop.line).arg(stop.column);
        UiMessage::information(this, tr("Tips"), text);
        return;
    }
    applyDatabase(std::move(loaded), std::move(index), file);
    QString text = tr("Load successful");
    const QVector<DBCDatabase::Refused> &refused = db->refusedMessages();
    if (!refused.isEmpty()) {
        QStringList lines;
        // Only the first MaxListed refused messages get a line; listText also gets the full count.
        for (int i = 0; i < refused.size() && i < UiMessage::MaxListed; ++i)
            lines << refusedLine(refused.at(i));
        text += QLatin1Char('\n') + tr("Messages not decoded:") + QLatin1Char('\n')
                + UiMessage::listText(lines, refused.size());
    }
    UiMessage::information(this, tr("Tips"), text);
}

QString DBCWidget::refusedLine(const DBCDatabase::Refused &message)
{
    const QString id = DBCSignalText::id(message.dbcId);
    // Example: message M with ID text I, kept as K with ID text J, reads "M (I): its frames are
    // decoded as K (J)".
    if (message.reason == DBCDatabase::Refused::NotCanId)
        return tr("%1 (%2): bit 29 or 30 is set, no CAN frame has this ID").arg(message.name, id);
    return tr("%1 (%2): its frames are decoded as %3 (%4)")
            .arg(message.name, id, message.keptName, DBCSignalText::id(message.keptDbcId));
}

void DBCWidget::applyDatabase(std::unique_ptr<DBCDatabase> loaded, DBCFrameCollector::Index index,
                              const QString &file)
{
    // Rows of the previous file cannot be refreshed by the new one.
    rows->setDatabase(loaded.get());
    // An open ID list still shows the previous file's messages.
    if (idListOpen) {
        // A file retired by an earlier load during the same dialog is freed first, so only the
        // most recent replaced file is kept.
        DBCReleaseThread::release(std::move(retiredDb));
        retiredDb = std::move(db);
    }
    // With the ID list open, db is already empty here and nothing is released; otherwise the old
    // file goes to the release thread.
    DBCReleaseThread::release(std::move(db));
    db = std::move(loaded);
    path = file;
    releaseIndex(collector.setIndex(std::move(index)));
    // Frames pending from the previous file are dropped along with its index.
    collector.clear();
    updateTitle();
    form->m_comboBoxProtocoType->setCurrentIndex(db->isJ1939() ? 1 : 0);
    rows->setJ1939(db->isJ1939());
    // Example: a 900-pixel-wide window lets the name columns grow to at most 300 pixels.
    rows->fitNameColumns(width() / 3);

    if (!db->oversizedMessages().isEmpty()) {
        const QStringList &names = db->oversizedMessages();
        QStringList lines;
        for (int i = 0; i < names.size() && i < UiMessage::MaxListed; ++i)
            lines << names.at(i) + tr("Exceeding size");
        UiMessage::information(this, tr("Warm"), UiMessage::listText(lines, names.size()));
    }

    if (mode == LiveMode) {
        // Each window switches the hand-off on and starts the poll thread once; later loads reuse
        // both.
        if (!handOffOn) {
            UlBuffer::instance(channelIndex).setDBCRun(true);
            handOffOn = true;
        }
        if (!pollThread.joinable()) {
            pollRun = true;
            pollThread = std::thread(&DBCWidget::pollDBCQueue, this);
        }
    }
}

void DBCWidget::pollDBCQueue()
{
    UlBuffer &buffer = UlBuffer::instance(channelIndex);
    VCI_CAN_OBJ frame;
    // Exits only when stopPolling clears pollRun.
    while (pollRun) {
        // Paused: the queue is still drained, so no backlog waits for the resume.
        while (pollRun && buffer.takeDBCFrame(frame)) {
            // paused is atomic, so the button's toggle on the GUI thread is seen here without a
            // lock.
            if (!paused)
                collector.feed(frame);
        }
        std::unique_lock<std::mutex> lock(pollMutex);
        // Sleeps up to PollIdleMs, or less if stopPolling wakes it.
        pollWake.wait_for(lock, std::chrono::milliseconds(PollIdleMs), [this] { return !pollRun; });
    }
}

void DBCWidget::TimeOutGteData()
{
    if (!db)
        return;
    const auto show = [this](quint32 key, DBCPendingFrame &frame) {
        // A key of an earlier file: dropped.
        const auto entry = db->messageTable.constFind(key);
        if (entry == db->messageTable.cend())
            return;
        // The span points into a frame held by latest or sequence. Those outlive the call, because
        // onProcessData runs inside the emit on this thread.
        const gsl::span<uint8_t> data(reinterpret_cast<uint8_t *>(frame.data.data()),
                                      std::size_t(frame.data.size()));
        // const_cast because the signal carries a void pointer. The text is upper-case hex, e.g.
        // bytes 0x01 0xAB give "01AB".
        Q_EMIT ProcessData(frame.time, frame.extended, frame.remote, const_cast<DBC::Message *>(entry->message),
                           data, QString::fromLatin1(frame.data.toHex().toUpper()));
    };
    // Classified display shows the newest frame of each message, scroll
    // display every frame (the newest MaxScrollRows of a tick).
    if (displayType == 0) {
        // Taking empties the collector's store, so each frame is shown by one tick only.
        QMap<quint32, DBCPendingFrame> latest = collector.takeLatest();
        for (auto it = latest.begin(); it != latest.end(); ++it)
            show(it.key(), it.value());
    } else {
        QVector<DBCKeyedFrame> sequence = collector.takeSequence();
        for (DBCKeyedFrame &entry : sequence)
            show(entry.key, entry.frame);
    }
}

void DBCWidget::onProcessData(uint nTime, uchar frameFormat, uchar frameType, void *p, gsl::span<uint8_t> data,
                              QString text)
{
    // A null message pointer produces no row.
    const auto *message = static_cast<const DBC::Message *>(p);
    if (!message)
        return;
    if (displayType == 0)
        rows->refresh(*message, nTime, frameFormat, frameType, data, text);
    else
        rows->append(*message, nTime, frameFormat, frameType, data);
}

void DBCWidget::onPushButtonRunStateClick()
{
    // The same flag pauses the replay through its control and makes the poll thread discard
    // frames.
    paused = !paused;
    if (paused)
        replayControl.pause();
    else
        replayControl.resume();
    setRunIcon();
}

void DBCWidget::setRunIcon()
{
    form->m_pPushButtonRunState->setIcon(QIcon(paused ? QStringLiteral(":/Resources/DBC_suspend.png")
                                                      : QStringLiteral(":/Resources/DBC_run.png")));
    form->m_pPushButtonRunState->setIconSize(QSize(kRunIconSize, kRunIconSize));
}

void DBCWidget::onToolButtonClear()
{
    // Only the tree's rows are cleared; frames waiting in the collector still appear on the next
    // tick.
    rows->clear();
}

void DBCWidget::ComboBoxDisplayTypeCurrentlndexChanged(int index)
{
    displayType = index;
}

void DBCWidget::onItemPressed(QTreeWidgetItem *pItem, int)
{
    // Only right presses on message rows open the menu; signal rows and other buttons do nothing.
    if (!pItem || pressedButton != Qt::RightButton || pItem->data(NumColumn, RowKindRole).toInt() != MessageRow)
        return;
    menuRow.reset(pItem->clone());
    contextMenu->popup(QCursor::pos());
}

void DBCWidget::onActionSend(bool)
{
    if (!menuRow || !db)
        return;
    // The row may be of a file loaded before.
    const auto entry = db->messageTable.constFind(menuRow->data(NumColumn, KeyRole).toUInt());
    // The key and name must both match the loaded file. A row from an earlier file whose key now
    // belongs to a different message is ignored.
    if (entry == db->messageTable.cend()
        || QString::fromStdString(entry->message->name) != menuRow->text(NameColumn))
        return;
    // Modal: exec returns when the user closes the send dialog.
    DBCSendWidget dialog(menuRow.get(), entry->message, channelIndex, this);
    dialog.exec();
}

void DBCWidget::onToolButtonShowID()
{
    // Without a loaded file the dialog gets this empty map.
    const QMap<quint32, DBCMessageEntry> none;
    DBCDataWidget dialog(db ? db->messageTable : none, this);
    // exec runs a nested event loop, so a ParseResult may arrive meanwhile. applyDatabase then
    // keeps the old file in retiredDb, because this dialog was given its table.
    idListOpen = true;
    const int result = dialog.exec();
    idListOpen = false;
    DBCReleaseThread::release(std::move(retiredDb));
    // A file loaded during the dialog gets the choices too, matched by key.
    if (result != QDialog::Accepted || !db)
        return;
    const QMap<quint32, bool> checked = dialog.checkedMessages();
    // Keys the current table lacks are skipped.
    for (auto it = checked.cbegin(); it != checked.cend(); ++it) {
        auto entry = db->messageTable.find(it.key());
        if (entry != db->messageTable.end())
            entry->enabled = it.value();
    }
    // setMessages hands back the collector's previous index, which goes to the release thread.
    releaseIndex(collector.setMessages(db->messageTable));
}

void DBCWidget::onToolButtonExport()
{
    if (!rows->hasMessageRows()) {
        UiMessage::information(this, tr("Tips"), tr("Data is empty"));
        return;
    }
    const QString file = UiFileDialog::getSaveFileName(this, tr("Save CSV file"), QString(), tr("CSV File(*.csv)"));
    // "ID" and "PGH" are written as they stand.
    const QStringList titles{tr("Num"),          tr("ID"),
                             tr("Name"),         tr("Transmission direction"),
                             tr("Time"),         QStringLiteral("PGH"),
                             tr("Source address"), tr("Destination address"),
                             tr("Frame type"),   tr("Frame format"),
                             tr("Data lenght"),  tr("Data"),
                             tr("Comment")};
    if (file.isEmpty()) {
        UiMessage::critical(this, tr("Tips"), tr("Failed to open file"));
        return;
    }
    QString error;
    // append receives every exported row and fills error on failure.
    if (!DBCCsvExport::append(file, titles, rows->exportRows(), &error)) {
        UiMessage::critical(this, tr("Tips"), tr("%1 %2,\n%3").arg(tr("Cannot write file"), file, error));
        return;
    }
    UiMessage::information(this, tr("Tips"), tr("Save successful"));
}

void DBCWidget::onPushButtonLoadFile()
{
    // Stopping wakes the replay thread but does not join it; onReadEnd, the next start or the
    // destructor joins it.
    if (reading) {
        reading = false;
        // Stopping also leaves the pause state, so the next replay and the poll thread run.
        paused = false;
        replayControl.stop();
        form->m_pButtonLoadFile->setText(tr("Read file"));
        setRunIcon();
        return;
    }
    const QString file = UiFileDialog::getOpenFileName(this, tr("Open File"), QString(),
                                                       tr("ASC File(*.asc);;CSV File(*.csv)"));
    if (file.isEmpty())
        return;
    // The previous replay has been told to end and woken.
    if (replayThread.joinable())
        replayThread.join();
    reading = true;
    // A window already paused starts its replay paused.
    replayControl.start(paused);
    // Cleared before the thread starts, so a ReadEnd from an older replay still queued is ignored.
    replayDone = false;
    form->m_pButtonLoadFile->setText(tr("Stop read"));
    replayThread = std::thread(&DBCWidget::readRecordFile, this, file);
}

void DBCWidget::readRecordFile(QString file)
{
    QString error;
    // The collector's accepts check decides which frames the replay hands to feed.
    const DBCRecordReplay::Result result = DBCRecordReplay::run(
            file, replayControl, [this](const VCI_CAN_OBJ &frame) { return collector.accepts(frame); },
            [this](const VCI_CAN_OBJ &frame) { collector.feed(frame); }, &error);
    {
        const std::lock_guard<std::mutex> lock(replayMutex);
        // Any result other than these two is taken as a good end and leaves no error text.
        if (result == DBCRecordReplay::CannotOpen)
            replayError = tr("Failed to open file");
        else if (result == DBCRecordReplay::CannotRead)
            replayError = tr("Failed to read file: %1").arg(error);
        else
            replayError.clear();
    }
    // Set after the error text is stored, so onReadEnd reads the final text.
    replayDone = true;
    Q_EMIT ReadEnd();
}

void DBCWidget::onReadEnd()
{
    // The end of a replay that a newer one replaced was already joined.
    if (!replayDone || !replayThread.joinable())
        return;
    replayThread.join();
    reading = false;
    form->m_pButtonLoadFile->setText(tr("Read file"));
    // After a close the thread is still joined, but no message box appears.
    if (closed)
        return;
    QString error;
    {
        const std::lock_guard<std::mutex> lock(replayMutex);
        error = replayError;
    }
    if (error.isEmpty())
        UiMessage::information(this, tr("Hit"), tr("End of reading."));
    else
        UiMessage::critical(this, tr("Tips"), error);
}
