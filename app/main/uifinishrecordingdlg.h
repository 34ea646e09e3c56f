// The box shown while real-time recordings that have ended still write the
// frames queued before their end (on a slow medium that takes a while):
// how many frames remain and into which files, with a Cancel that leaves
// them out. It closes itself once they are written or left out, and then
// says how many frames which file lacks. Shown by the channel window
// beside the running program, or modal while a window or the program
// closes (waitFor).
#pragma once

#include "canrealtimesavethread.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class UiFinishRecordingDlg : public QDialog
{
    Q_OBJECT

public:
    // How long ending a recording may take before the box shows beside
    // the running program, in ms.
    static constexpr int DelayMs = 250;
    // How long waitFor holds the GUI thread before its box shows, in ms.
    static constexpr int HoldMs = 50;
    // How often the box reads the frames remaining, in ms.
    static constexpr int RefreshMs = 100;

    UiFinishRecordingDlg(QWidget *parent, const QList<CanRealTimeSaveThread *> &writers);

    // Waits until the writers' threads have ended, their recordings ended
    // before: up to HoldMs without a word, then with the box, modal. Then
    // says what the files lack. GUI thread.
    static void waitFor(QWidget *parent, const QList<CanRealTimeSaveThread *> &writers);
    // One box, parent parent, with the frames the writers' files lack that
    // were not told before (CanRealTimeSaveThread::takeLosses, whole as
    // there); nothing when there are none.
    static void reportLosses(QWidget *parent, const QList<CanRealTimeSaveThread *> &writers, bool whole = true);
    // What that box says: one loss in full, several as a list.
    static QString lossesText(const QList<CanRealTimeSaveThread::Loss> &losses);
    // Characters of a path in a list of files (UiMessage::shortPath).
    static constexpr int ListedPathChars = 60;

    // Frames the writers still have to write.
    qint64 remaining() const;

public Q_SLOTS:
    // The writers leave the rest out; the box closes once they have.
    void onCancel();
    // Escape or the close button: Cancel while modal, else the box only
    // hides and the writing goes on.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void refresh();

private:
    QList<CanRealTimeSaveThread *> liveWriters() const;
    void retranslate();
    // Frames remaining, the bar, and the files they go to.
    void showRemaining();

    QList<QPointer<CanRealTimeSaveThread>> writers;
    QLabel *label;
    QProgressBar *bar;
    QPushButton *cancelButton;
    QTimer timer;
    qint64 most = 0;  // the most frames that remained, the bar's range
    bool cancelling = false;
    bool ended = false;
};
