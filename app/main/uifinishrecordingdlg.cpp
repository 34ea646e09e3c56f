#include "uifinishrecordingdlg.h"

#include "canrealtimesavethread.h"
#include "uimessage.h"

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
    const QDeadlineTimer moment(HoldMs);
    bool done = true;
    for (CanRealTimeSaveThread *writer : writers)
        done = writer->wait(moment) && done;
    if (!done) {
        UiFinishRecordingDlg box(parent, writers);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    // Written or left out: the threads are on their way out.
    for (CanRealTimeSaveThread *writer : writers)
        writer->wait();
    reportLosses(parent, writers);
}

void UiFinishRecordingDlg::reportLosses(QWidget *parent, const QList<CanRealTimeSaveThread *> &writers)
{
    QStringList lines;
    for (CanRealTimeSaveThread *writer : writers) {
        for (const CanRealTimeSaveThread::Loss &loss : writer->takeLosses()) {
            const QString fileName = QDir::toNativeSeparators(loss.fileName);
            switch (loss.kind) {
            case CanRealTimeSaveThread::Loss::Recording:
                lines << tr("Saving in real time cannot keep up with the bus: %1 frames were not written to %2. "
                            "The recording goes on.")
                                 .arg(loss.frames)
                                 .arg(fileName);
                break;
            case CanRealTimeSaveThread::Loss::Finishing:
                lines << tr("Saving in real time cannot keep up with the bus: %1 frames were not written to %2.")
                                 .arg(loss.frames)
                                 .arg(fileName);
                break;
            case CanRealTimeSaveThread::Loss::Whole:
                lines << tr("%1 frames were not written to %2.").arg(loss.frames).arg(fileName);
                break;
            }
        }
    }
    // One loss in full; several as a list that stays on screen.
    if (!lines.isEmpty())
        UiMessage::warning(parent, tr("Warning"), lines.size() == 1 ? lines.first() : UiMessage::listText(lines));
}

qint64 UiFinishRecordingDlg::remaining() const
{
    qint64 frames = 0;
    for (CanRealTimeSaveThread *writer : liveWriters())
        frames += writer->framesToFinish();
    return frames;
}

void UiFinishRecordingDlg::refresh()
{
    if (ended)
        return;
    bool finishing = false;
    for (CanRealTimeSaveThread *writer : liveWriters())
        finishing = writer->isFinishing() || finishing;
    if (!finishing) {
        ended = true;
        timer.stop();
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
    most = qMax(most, frames);
    bar->setRange(0, int(qMin<qint64>(most, INT_MAX)));
    bar->setValue(int(qMin<qint64>(most - frames, INT_MAX)));
    if (cancelling) {
        label->setText(tr("Cancelling: the frames not yet written are left out of the file."));
        return;
    }
    QStringList files;
    for (CanRealTimeSaveThread *writer : liveWriters())
        files << writer->finishingFiles();
    for (QString &name : files)
        name = QDir::toNativeSeparators(name);
    label->setText(tr("%1 frames of the ended recording are still to be written to:").arg(frames)
                   + QLatin1Char('\n') + UiMessage::listText(files) + QLatin1Char('\n')
                   + tr("Cancel leaves them out of the file."));
}

void UiFinishRecordingDlg::onCancel()
{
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
