/*
 * Runs the window of one CAN channel: a tool bar, a warning line for recording losses, and a
 * splitter with the frame list above the send tabs. The window owns the channel's read thread,
 * started at construction and on Start, and its real-time-save thread. The tool bar's signals
 * drive start and stop, clearing, saving, filtering and the display modes, most of which write the
 * channel's settings in UlGlobalSet or UlBuffer. A counter timer forwards the run counters and
 * polls recording losses; ending a recording arms a one-shot timer that shows the finishing box if
 * writing still goes on. Closing is refused while a DBC or charging window is open or while
 * sending; otherwise the window stops the channel and waits for its recording to finish.
 */
#include "uimdichildcangen.h"

#include "canreadthread.h"
#include "canrealtimesavethread.h"
#include "dbcwidget.h"
#include "devcan.h"
#include "gbt27931widget.h"
#include "recordfilewriter.h"
#include "uicanobjlistwidget.h"
#include "uifiledialog.h"
#include "uifinishrecordingdlg.h"
#include "uiidfiltersetting.h"
#include "uimdichildtools.h"
#include "uimessage.h"
#include "uisaveprogressdlg.h"
#include "uitabsend.h"
#include "ulbuffer.h"
#include "ulglobalset.h"
#include "ulsystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The two filter lists differ only in the case of their extensions.
const char kSaveFilter[] = "CAN File(*.can);;CSV File(*.CSV);;ASC File(*.ASC)";
const char kRealTimeFilter[] = "CAN File(*.can);;CSV File(*.csv);;ASC File(*.asc)";

// A recording appends to a CSV or ASC file and starts a .can file anew.
QIODevice::OpenMode recordingMode(const QString &fileName)
{
    if (RecordFileWriter::formatOf(fileName) == RecordFileWriter::CanFormat)
        return QIODevice::WriteOnly;
    return QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text;
}

int validChannel(int channel)
{
    // An index out of range falls back to channel 0: both -1 and Channels give 0, so every use of
    // UlGlobalSet::channel[channelIndex] stays in range.
    return channel >= 0 && channel < UlGlobalSet::Channels ? channel : 0;
}

} // namespace

UiMdiChildCanGen::UiMdiChildCanGen(QWidget *parent, int channel)
    : UiMdiChild(parent), channelIndex(validChannel(channel))
{
    container = new QWidget(this);
    auto *layout = new QVBoxLayout;
    auto *splitter = new QSplitter(Qt::Vertical);
    tools = new UiMdiChildTools(container);
    list = new UiCanObjListWidget(container, channelIndex);
    sendTabs = new UiTabSend(container, channelIndex);
    splitter->addWidget(list);
    splitter->addWidget(sendTabs);
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setEnabled(true);
    // Shown while a recording has lost frames, until the next recording.
    dropsLabel = new QLabel(container);
    dropsLabel->setObjectName(QStringLiteral("rtDropsLabel"));
    QPalette warning = dropsLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    dropsLabel->setPalette(warning);
    dropsLabel->setContentsMargins(4, 1, 4, 1);
    dropsLabel->hide();
    layout->addWidget(tools);
    layout->addWidget(dropsLabel);
    layout->addWidget(splitter);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    container->setLayout(layout);
    // Laid out rather than resized by hand, so that the sub-window holding
    // this window learns the least size its content needs.
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(container);

    // Both threads get the window as their parent, and the destructor stops and waits for each of
    // them.
    readThread = new CanReadThread(uint32_t(channelIndex), this);
    rtSaveThread = new CanRealTimeSaveThread(channelIndex);
    rtSaveThread->setParent(this);

    // The channel's display choices outlive its window (a device closed and
    // opened again); the menus show the ones in force.
    const channelStatus &row = UlGlobalSet::instance().channel[channelIndex];
    tools->showDisplayModes(row.timeDisplay, row.dataDisplay, UlBuffer::instance(channelIndex).getHideSendFrame());

    connectSignals();
    // The channel is polled from the moment its window exists.
    readThread->start(QThread::HighPriority);

    updateActions();
    updateTitle();
    counterTimer.start(CounterCycle);
}

UiMdiChildCanGen::~UiMdiChildCanGen()
{
    // Teardown order: timers first, then the send threads, the read thread, the recording and its
    // thread, each stopped and then waited for.
    counterTimer.stop();
    finishMoment.stop();
    sendTabs->stopThreads();
    readThread->stop();
    readThread->waitForFinish();
    // Closing went through finishRecordings; anything else waits here.
    rtSaveThread->stopRecording();
    rtSaveThread->stop();
    rtSaveThread->waitForFinish();
    // Their open flags live here.
    delete dbcWidget.data();
    delete gbtWidget.data();
    UlBuffer &buffer = UlBuffer::instance(channelIndex);
    buffer.init(buffer.getMaxCount());
    buffer.reset();
}

DBCWidget *UiMdiChildCanGen::dbcWindow() const
{
    return dbcWidget;
}

GBT27931Widget *UiMdiChildCanGen::gbtWindow() const
{
    return gbtWidget;
}

void UiMdiChildCanGen::connectSignals()
{
    // Start and Stop each reach this window and the send tabs. Slots run in connection order, so
    // the device is started or reset before the tabs change their state.
    connect(tools, &UiMdiChildTools::channelStartSignal, this, &UiMdiChildCanGen::onStart);
    connect(tools, &UiMdiChildTools::channelStartSignal, sendTabs, &UiTabSend::onTaskChangeStatus);
    connect(tools, &UiMdiChildTools::channelStopSignal, this, &UiMdiChildCanGen::onStop);
    connect(tools, &UiMdiChildTools::channelStopSignal, sendTabs, &UiTabSend::onTaskChangeStatus);
    connect(tools, &UiMdiChildTools::gotoSignal, list, &UiCanObjListWidget::onGoto);
    connect(tools, &UiMdiChildTools::clearSignal, this, &UiMdiChildCanGen::onClear);
    connect(tools, &UiMdiChildTools::saveSignal, this, &UiMdiChildCanGen::onSave);
    connect(tools, &UiMdiChildTools::filterSignal, this, &UiMdiChildCanGen::onFilter);
    connect(tools, &UiMdiChildTools::hideSendFrameSignal, this, &UiMdiChildCanGen::onHideSendFrame);
    connect(tools, &UiMdiChildTools::showSendFrameSignal, this, &UiMdiChildCanGen::onShowSendFrame);
    connect(tools, &UiMdiChildTools::clockTimeSignal, this, &UiMdiChildCanGen::onClockTime);
    connect(tools, &UiMdiChildTools::comparativeTimeSignal, this, &UiMdiChildCanGen::onComparativeTime);
    connect(tools, &UiMdiChildTools::HMSMTimeSignal, this, &UiMdiChildCanGen::onHexTime);
    connect(tools, &UiMdiChildTools::showTypeDecSignal, this, &UiMdiChildCanGen::onShowTypeDec);
    connect(tools, &UiMdiChildTools::showTypeHexSignal, this, &UiMdiChildCanGen::onShowTypeHex);
    connect(tools, &UiMdiChildTools::showTypeASCSignal, this, &UiMdiChildCanGen::onShowTypeASC);
    connect(tools, &UiMdiChildTools::showTypeBINSignal, this, &UiMdiChildCanGen::onShowTypeBIN);
    connect(tools, &UiMdiChildTools::startRtSaveSignal, this, &UiMdiChildCanGen::onStartRtSave);
    connect(tools, &UiMdiChildTools::stopRtSaveSignal, this, &UiMdiChildCanGen::onStopRtSave);
    connect(tools, &UiMdiChildTools::showDBC, this, &UiMdiChildCanGen::onShowDBC);
    connect(tools, &UiMdiChildTools::showGBT27930, this, &UiMdiChildCanGen::onShowGBT27930);

    connect(sendTabs, &UiTabSend::sendErrorSignal, this, &UiMdiChildCanGen::onSendError);
    connect(sendTabs, &UiTabSend::maxIdErrorSignal, this, &UiMdiChildCanGen::onMaxIdErrorSignal);

    // These connect signal to signal: the list and the tabs re-emit them to their own handlers.
    connect(this, &UiMdiChildCanGen::digitalTypeChangedSignal, list, &UiCanObjListWidget::digitalTypeChangedSignal);
    connect(this, &UiMdiChildCanGen::idFormatChangedSignal, list, &UiCanObjListWidget::idFormatChangedSignal);
    connect(this, &UiMdiChildCanGen::idFormatChangedSignal, sendTabs, &UiTabSend::idFormatChangedSignal);
    connect(this, &UiMdiChildCanGen::manualScrollSignal, list, &UiCanObjListWidget::onManualScroll);
    connect(this, &UiMdiChildCanGen::autoScrollSignal, list, &UiCanObjListWidget::onAutoScroll);
    connect(&counterTimer, &QTimer::timeout, this, &UiMdiChildCanGen::onTimer);
    connect(list, &UiCanObjListWidget::AddMoveSend, sendTabs, &UiTabSend::AddMoveSend);
    connect(list, &UiCanObjListWidget::AddMoveList, sendTabs, &UiTabSend::AddMoveList);

    // Queued, so the warning opens from the event loop rather than inside the code that emitted
    // failed, whichever thread that is.
    connect(rtSaveThread, &CanRealTimeSaveThread::failed, this, &UiMdiChildCanGen::onRtSaveFailed,
            Qt::QueuedConnection);
    // Fires once, DelayMs after watchFinishing arms it.
    finishMoment.setSingleShot(true);
    connect(&finishMoment, &QTimer::timeout, this, &UiMdiChildCanGen::showFinishingBox);
}

void UiMdiChildCanGen::updateActions()
{
    const bool started = DevCan::instance().isStarted(uint32_t(channelIndex));
    tools->setChannelStarted(started);
    sendTabs->setSendEnabled(started);
}

void UiMdiChildCanGen::updateTitle()
{
    DevCan &device = DevCan::instance();
    QString name;
    VCI_BOARD_INFO info{};
    // HardwareType is a fixed-size char array that need not end in a NUL, so qstrnlen bounds the
    // name.
    if (device.readBoardInfo(&info) == 1)
        name = QString::fromLatin1(info.HardwareType, int(qstrnlen(info.HardwareType, sizeof info.HardwareType)));
    // Device types 12 and 17 take fixed names instead of the board's.
    if (device.getDevType() == 12)
        name = QStringLiteral("VARNET-UDP");
    else if (device.getDevType() == 17)
        name = QStringLiteral("VARNET-TCP");
    setWindowTitle(QStringLiteral("%1 %2:%3 %4 %5")
                       .arg(name, tr("Device"), QString::number(device.getDevIndex()), tr("Channel"),
                            QString::number(channelIndex)));
}

QString UiMdiChildCanGen::closeRefusal() const
{
    // The reasons are checked in this order, so only the first that applies is shown.
    if (dbcOpen)
        return tr("Please close the DBC dialog box first");
    if (gbtOpen)
        return tr("Please close the charging pile dialog box first");
    if (UlGlobalSet::instance().channel[channelIndex].sending)
        return tr("Please stop sending data first");
    return QString();
}

void UiMdiChildCanGen::onStart()
{
    DevCan &device = DevCan::instance();
    // Any result other than 1 counts as failure and leaves the controls as they were.
    if (device.StartCAN(uint32_t(channelIndex)) != 1) {
        UiMessage::information(this, tr("Error"), tr("Start device failed."));
        return;
    }
    // onStop may have stopped the read thread; this restarts the polling.
    if (!readThread->isRunning())
        readThread->start(QThread::HighPriority);
    updateActions();
}

void UiMdiChildCanGen::onStop()
{
    // No thread of the channel may call the device once it is reset; the
    // send tabs stop whatever sends, timing tasks included, and go idle.
    sendTabs->stopThreads();
    readThread->stop();
    readThread->waitForFinish();
    // Ending the recording here also arms the finishing box if writing is still pending.
    onStopRtSave();
    DevCan &device = DevCan::instance();
    device.clearBuffer(uint32_t(channelIndex));
    device.ResetCAN(uint32_t(channelIndex));
    updateActions();
}

void UiMdiChildCanGen::onClear()
{
    list->clearContents();
    // The scroll bar goes back to the top together with the emptied list.
    list->verticalScrollBar()->setValue(0);
    clsNum();
    Q_EMIT clearSignal();
}

void UiMdiChildCanGen::clsNum()
{
    UlRunCounters &counters = UlGlobalSet::instance().channel[channelIndex].counters;
    counters.usedTime = -1.0;
    counters.received = 0;
    counters.sent = 0;
}

void UiMdiChildCanGen::cannotWrite(const QString &fileName, const QString &errorText)
{
    UiMessage::warning(this, tr("Warning"), tr("%1 %2,\n%3").arg(tr("Cannot write file"), fileName, errorText));
}

QString UiMdiChildCanGen::chooseSaveFile(const QString &suggested, const char *filter, bool recording)
{
    QString chosenFilter;
    const QString chosen
        = UiFileDialog::getSaveFileName(this, tr("Save"), suggested, QLatin1String(filter), &chosenFilter);
    if (chosen.isEmpty())
        return QString();
    // An empty result means the name fits none of .can, .csv and .asc.
    const QString fileName = RecordFileWriter::nameToSave(chosen, chosenFilter);
    if (fileName.isEmpty()) {
        cannotWrite(chosen, tr("Unknown file type: save as .can, .csv or .asc."));
        return QString();
    }
    // A pipe is left to the save's own open, which fails at once when no
    // program reads it: opening and closing it here would end a reader that
    // stops at the end of what it reads, such as cat.
    if (UlSystem::isFifo(fileName))
        return fileName;
    // The check reports a write error before any save starts. A recording opens with the mode it
    // will record in, so this check does not truncate a CSV or ASC file that is to be appended to.
    QFile check(fileName);
    if (!check.open(recording ? recordingMode(fileName) : QIODevice::WriteOnly | QIODevice::Truncate)) {
        cannotWrite(fileName, check.errorString());
        return QString();
    }
    return fileName;
}

void UiMdiChildCanGen::onSave()
{
    const QString fileName = chooseSaveFile(QString(), kSaveFilter, false);
    if (fileName.isEmpty())
        return;
    // The save runs inside its own modal progress dialog.
    UiSaveProgressDlg dialog(this, channelIndex, fileName);
    dialog.exec();
}

void UiMdiChildCanGen::onStartRtSave()
{
    const QString fileName = chooseSaveFile(QStringLiteral("test"), kRealTimeFilter, true);
    if (fileName.isEmpty())
        return;
    // The drop count starts again from 0 for the new recording.
    showRecordingDrops(0);
    // A recording in hand ends here: every frame goes to the old file or
    // to the new one.
    rtSaveThread->startRecording(fileName);
    // If the previous recording still writes, the finishing box may follow after DelayMs.
    watchFinishing();
}

void UiMdiChildCanGen::onStopRtSave()
{
    rtSaveThread->stopRecording();
    watchFinishing();
}

void UiMdiChildCanGen::watchFinishing()
{
    // The timer is not restarted while it runs, so ending two recordings in quick succession shows
    // the box DelayMs after the first.
    if (rtSaveThread->isFinishing() && !finishMoment.isActive())
        finishMoment.start(UiFinishRecordingDlg::DelayMs);
}

void UiMdiChildCanGen::showFinishingBox()
{
    // The writing may have ended before the timer fired. While closing, finishRecordings shows its
    // own modal box instead.
    if (closing || !rtSaveThread->isFinishing())
        return;
    // A box hidden with Escape is shown again rather than built twice; WA_DeleteOnClose deletes it
    // once it closes, and the next showing builds a new one.
    if (!finishBox) {
        finishBox = new UiFinishRecordingDlg(this, {rtSaveThread});
        finishBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    finishBox->show();
}

UiFinishRecordingDlg *UiMdiChildCanGen::finishingBox() const
{
    return finishBox;
}

void UiMdiChildCanGen::finishRecordings(QWidget *parent, const QList<UiMdiChildCanGen *> &windows)
{
    QList<CanRealTimeSaveThread *> writers;
    for (UiMdiChildCanGen *window : windows) {
        // A pending delayed showing must not fire while the modal wait runs.
        window->finishMoment.stop();
        // The modal box takes over; what Cancel left out so far is told
        // with the rest.
        delete window->finishBox.data();
        writers << window->rtSaveThread;
    }
    // The writers of all given windows share one wait and one loss report.
    UiFinishRecordingDlg::waitFor(parent, writers);
}

void UiMdiChildCanGen::onRtSaveFailed(int failure, const QString &fileName, const QString &errorText)
{
    // A failed split gets a fixed message; other failures name the file and the reason.
    if (failure == CanRealTimeSaveThread::SplitFailed)
        UiMessage::warning(this, tr("error"), tr("open file error!"));
    else
        cannotWrite(fileName, errorText);
}

void UiMdiChildCanGen::onFilter()
{
    // Modal: the dialog edits the channel's filter until it is closed.
    UiIdFilterSetting dialog(this, channelIndex);
    dialog.exec();
}

void UiMdiChildCanGen::onHideSendFrame()
{
    UlBuffer::instance(channelIndex).setHideSendFrame(true);
}

void UiMdiChildCanGen::onShowSendFrame()
{
    UlBuffer::instance(channelIndex).setHideSendFrame(false);
}

void UiMdiChildCanGen::onClockTime()
{
    UlGlobalSet::instance().channel[channelIndex].timeDisplay = 2;
}

void UiMdiChildCanGen::onComparativeTime()
{
    UlGlobalSet::instance().channel[channelIndex].timeDisplay = 0;
}

void UiMdiChildCanGen::onHexTime()
{
    UlGlobalSet::instance().channel[channelIndex].timeDisplay = 3;
}

void UiMdiChildCanGen::setDataDisplay(int mode)
{
    UlGlobalSet::instance().channel[channelIndex].dataDisplay = mode;
    // The list hears of the change through its own digitalTypeChangedSignal.
    Q_EMIT digitalTypeChangedSignal();
}

void UiMdiChildCanGen::onShowTypeDec()
{
    setDataDisplay(0);
}

void UiMdiChildCanGen::onShowTypeHex()
{
    setDataDisplay(1);
}

void UiMdiChildCanGen::onShowTypeASC()
{
    setDataDisplay(2);
}

void UiMdiChildCanGen::onShowTypeBIN()
{
    setDataDisplay(3);
}

void UiMdiChildCanGen::onTimer()
{
    const UlRunCounters &counters = UlGlobalSet::instance().channel[channelIndex].counters;
    Q_EMIT usedTimeSignal(counters.usedTime);
    // The received and sent counters are atomics, read with load.
    Q_EMIT recvNumSignal(ulong(counters.received.load()));
    Q_EMIT sendNumSignal(ulong(counters.sent.load()));
    checkRecordingDrops();
}

// Frames a recording's file did not get (the real-time-save queue drops
// its oldest frames when the file cannot keep up, Cancel leaves out what an
// ended recording has not written): the last recording's count stays in
// view until the next one begins, and every loss is told once, for its own
// file, though not over another dialog.
void UiMdiChildCanGen::checkRecordingDrops()
{
    // Read on every tick, so the count grows in view while the recording keeps losing frames.
    showRecordingDrops(rtSaveThread->lastRecordingLoss());
    // The box that tells them is modal too: none over another. While the
    // finishing box is there, it tells the whole losses, those of its
    // Cancel in one box when it closes.
    if (!QApplication::activeModalWidget())
        UiFinishRecordingDlg::reportLosses(this, {rtSaveThread}, !finishBox);
}

void UiMdiChildCanGen::showRecordingDrops(qint64 dropped)
{
    // Kept so that a language change can rewrite the label with the same count.
    rtDropsShown = dropped;
    dropsLabel->setText(tr("Saving in real time: %1 frames not saved").arg(dropped));
    dropsLabel->setVisible(dropped > 0);
}

void UiMdiChildCanGen::onSendError()
{
    UiMessage::information(this, tr("Error"), tr("Send failed."));
}

void UiMdiChildCanGen::onMaxIdErrorSignal()
{
    UiMessage::information(this, tr("Error"),
                           tr("Frame ID exceeded. Standard Frame ID's valid value is 0 - 0x7ff, Extend Frame ID's "
                              "valid value is 0 - 0x1fffffff."));
}

void UiMdiChildCanGen::setRefreshCycle(int nRefreshCycle)
{
    list->setRefreshCycle(nRefreshCycle);
}

void UiMdiChildCanGen::onShowDBC()
{
    // dbcOpen is handed to the widget by address. Both the flag and the pointer must be set for
    // the window to be reused rather than built anew.
    if (dbcOpen && dbcWidget) {
        dbcWidget->show();
        dbcWidget->raise();
        return;
    }
    // The window has no parent; the destructor deletes it.
    dbcWidget = new DBCWidget(DBCWidget::LiveMode, channelIndex, &dbcOpen);
    dbcWidget->show();
}

void UiMdiChildCanGen::onShowGBT27930()
{
    if (gbtOpen && gbtWidget) {
        gbtWidget->show();
        gbtWidget->raise();
        return;
    }
    // Handled like the DBC window: no parent, its open flag passed by address, and deleted by the
    // destructor.
    gbtWidget = new GBT27931Widget(channelIndex, &gbtOpen);
    gbtWidget->show();
}

void UiMdiChildCanGen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        updateTitle();
        // Rewrites the drops line in the new language with the same count.
        showRecordingDrops(rtDropsShown);
    }
    UiMdiChild::changeEvent(event);
}

void UiMdiChildCanGen::closeEvent(QCloseEvent *event)
{
    // A close that comes while the box of the last one waits.
    if (closing) {
        event->ignore();
        return;
    }
    const QString refusal = closeRefusal();
    if (!refusal.isEmpty()) {
        UiMessage::information(this, tr("Hint"), refusal);
        event->ignore();
        return;
    }
    // closing refuses repeated closes and keeps the delayed finishing box away while onStop and
    // the modal wait run.
    closing = true;
    // onStop ends the recording, so finishRecordings shows its box only if writing is still
    // pending.
    onStop();
    finishRecordings(this, {this});
    closing = false;
    event->accept();
    // closeSignal goes out only after the threads have stopped and the recording has finished or
    // been left out.
    Q_EMIT closeSignal(channelIndex);
}
