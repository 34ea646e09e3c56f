/*
 * Shows the box that waits while ended real-time recordings finish writing their queued frames. A
 * timer polls the writers every RefreshMs, and the bar and the label show how many frames are left
 * and which files they go to. Once no writer is finishing and no other modal box is in the way,
 * the box accepts itself and reports the losses. The writers are held through QPointer, so
 * liveWriters skips any writer that was destroyed while the box was open. waitFor runs the whole
 * sequence modally: a short silent wait, the box only if some thread outlives that wait, a final
 * unbounded wait, and then one loss report.
 */
#include "uifinishrecordingdlg.h"

#include "canrealtimesavethread.h"
#include "uimessage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

UiFinishRecordingDlg::UiFinishRecordingDlg(QWidget *parent, const QList<CanRealTimeSaveThread *> &writers)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UiFinishRecordingDlg"));
    // Each writer is stored as a QPointer, so a writer deleted while the box is shown drops out of
    // liveWriters instead of dangling.
    for (CanRealTimeSaveThread *writer : writers)
        this->writers << writer;
    label = new QLabel;
    label->setObjectName(QStringLiteral("remainingLabel"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setTextVisible(false);
    cancelButton = new QPushButton;
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto *row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    setMinimumWidth(420);
    connect(cancelButton, &QPushButton::clicked, this, &UiFinishRecordingDlg::onCancel);
    connect(&timer, &QTimer::timeout, this, &UiFinishRecordingDlg::refresh);
    // retranslate ends in showRemaining, so the label and the bar are filled before the first
    // tick.
    timer.start(RefreshMs);
    retranslate();
}

QList<CanRealTimeSaveThread *> UiFinishRecordingDlg::liveWriters() const
{
    QList<CanRealTimeSaveThread *> live;
    for (const QPointer<CanRealTimeSaveThread> &writer : writers) {
        if (writer)
            live << writer.data();
    }
    return live;
}

void UiFinishRecordingDlg::waitFor(QWidget *parent, const QList<CanRealTimeSaveThread *> &writers)
{
    // One absolute deadline serves every writer, so HoldMs bounds the whole silent wait, not each
    // writer's share of it.
    const QDeadlineTimer moment(HoldMs);
    bool done = true;
    for (CanRealTimeSaveThread *writer : writers)
        done = writer->wait(moment) && done;
    if (!done) {
        // The box is built only when some writer outlived the deadline; exec returns once refresh
        // accepts the box.
        UiFinishRecordingDlg box(parent, writers);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    // Written or left out: the threads are on their way out.
    for (CanRealTimeSaveThread *writer : writers)
        writer->wait();
    reportLosses(parent, writers);
}

void UiFinishRecordingDlg::reportLosses(QWidget *parent, const QList<CanRealTimeSaveThread *> &writers, bool whole)
{
    QList<CanRealTimeSaveThread::Loss> losses;
    // All writers' losses go into one list, so several files share one box; when the list is
    // empty, no box is shown.
    for (CanRealTimeSaveThread *writer : writers)
        losses << writer->takeLosses(whole);
    if (!losses.isEmpty())
        UiMessage::warning(parent, tr("Warning"), lossesText(losses));
}

QString UiFinishRecordingDlg::lossesText(const QList<CanRealTimeSaveThread::Loss> &losses)
{
    using Loss = CanRealTimeSaveThread::Loss;
    // Each text in one pass: a file name may hold "%3".
    if (losses.size() == 1) {
        const Loss &loss = losses.first();
        const QString frames = QString::number(loss.frames);
        const QString file = QDir::toNativeSeparators(loss.fileName);
        if (loss.kind == Loss::Recording)
            return tr("Saving in real time cannot keep up with the bus: %1 frames were not written to %2. "
                      "The recording goes on.")
                    .arg(frames, file);
        if (loss.kind == Loss::Finishing)
            return tr("Saving in real time cannot keep up with the bus: %1 frames were not written to %2.")
                    .arg(frames, file);
        // Losses of neither kind above are told by how the missing frames split: none cancelled,
        // all cancelled, or a mix. For example, 120 frames with 20 cancelled reads as 100 not kept
        // up with and 20 left out by Cancel.
        if (loss.cancelled == 0)
            return tr("%1 frames were not written to %2: saving in real time could not keep up with the bus.")
                    .arg(frames, file);
        if (loss.cancelled == loss.frames)
            return tr("%1 frames were not written to %2: Cancel left them out.").arg(frames, file);
        return tr("%1 frames were not written to %2: saving in real time could not keep up with the bus for %3 "
                  "of them, and Cancel left out %4.")
                .arg(frames, file, QString::number(loss.frames - loss.cancelled), QString::number(loss.cancelled));
    }
    // Several: a short line each, the file's own name kept whole, so that
    // the box stays on screen.
    QStringList lines;
    for (const Loss &loss : losses) {
        const QString file = UiMessage::shortPath(loss.fileName, ListedPathChars);
        // loss.frames counts every missing frame, cancelled ones included, so the dropped share is
        // the difference.
        const QString dropped = QString::number(loss.frames - loss.cancelled);
        const QString cancelled = QString::number(loss.cancelled);
        if (loss.kind == Loss::Recording)
            lines << tr("%1: %2 dropped, the recording goes on").arg(file, dropped);
        else if (loss.cancelled == 0)
            lines << tr("%1: %2 dropped").arg(file, dropped);
        else if (loss.cancelled == loss.frames)
            lines << tr("%1: %2 left out by Cancel").arg(file, cancelled);
        else
            lines << tr("%1: %2 dropped, %3 left out by Cancel").arg(file, dropped, cancelled);
    }
    return tr("These files lack frames that saving in real time dropped when it could not keep up with the bus, "
              "or that Cancel left out:")
            + QLatin1Char('\n') + UiMessage::listText(lines);
}

qint64 UiFinishRecordingDlg::remaining() const
{
    qint64 frames = 0;
    // Writers that have been deleted add nothing.
    for (CanRealTimeSaveThread *writer : liveWriters())
        frames += writer->framesToFinish();
    return frames;
}

void UiFinishRecordingDlg::refresh()
{
    // Once the box has closed itself, later ticks do nothing, so the report is made only once.
    if (ended)
        return;
    bool finishing = false;
    for (CanRealTimeSaveThread *writer : liveWriters())
        finishing = writer->isFinishing() || finishing;
    // Its losses are told in a box of their own: not over another one.
    const QWidget *modal = QApplication::activeModalWidget();
    // The box closes only when no writer is finishing and it is the active modal widget or there
    // is none. Otherwise it updates the count and tries again on the next tick.
    if (!finishing && (!modal || modal == this)) {
        ended = true;
        timer.stop();
        // The owner and the live writers are read before accept, so the report has the owner as
        // its parent rather than the closed box.
        QWidget *owner = parentWidget();
        const QList<CanRealTimeSaveThread *> live = liveWriters();
        // Closed first: a box of the program's may come next.
        accept();
        reportLosses(owner, live);
        return;
    }
    showRemaining();
}

void UiFinishRecordingDlg::retranslate()
{
    setWindowTitle(tr("Saving in real time"));
    cancelButton->setText(tr("Cancel"));
    showRemaining();
}

void UiFinishRecordingDlg::showRemaining()
{
    const qint64 frames = remaining();
    // most only grows, so the range is the largest backlog seen and the value is the part written
    // since then. A peak of 800 with 200 left shows 600 of 800. Both values are clamped because
    // the bar takes int.
    most = qMax(most, frames);
    bar->setRange(0, int(qMin<qint64>(most, INT_MAX)));
    bar->setValue(int(qMin<qint64>(most - frames, INT_MAX)));
    // While cancelling, the bar still moves, but the label no longer lists the files.
    if (cancelling) {
        label->setText(tr("Cancelling: the frames not yet written are left out of the file."));
        return;
    }
    QStringList files;
    for (CanRealTimeSaveThread *writer : liveWriters())
        files << writer->finishingFiles();
    for (QString &name : files)
        name = UiMessage::shortPath(name, ListedPathChars);
    label->setText(tr("%1 frames of the ended recording are still to be written to:").arg(frames)
                   + QLatin1Char('\n') + UiMessage::listText(files) + QLatin1Char('\n')
                   + tr("Cancel leaves them out of the file."));
}

void UiFinishRecordingDlg::onCancel()
{
    // Cancel acts once: the button is disabled and repeated calls return at once.
    if (cancelling || ended)
        return;
    cancelling = true;
    cancelButton->setEnabled(false);
    for (CanRealTimeSaveThread *writer : liveWriters())
        writer->cancelFinishing();
    showRemaining();
}

void UiFinishRecordingDlg::reject()
{
    // A modal box turns Escape into Cancel. A non-modal box only hides; its timer keeps running,
    // so refresh still closes it and reports the losses.
    if (ended)
        QDialog::reject();
    else if (isModal())
        onCancel();
    else
        hide();
}

void UiFinishRecordingDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
