// A channel's real-time recordings: while the channel's real-time-save
// switch is on, the frame buffer queues every frame it stores, and this
// thread writes them into the record file (format by the file's suffix) as
// they come. A recording that ends (stopped, or followed by a new one)
// still writes every frame queued before its end, after the call that
// ended it has returned: on a slow medium that takes a while, and the
// owner shows how many frames remain (framesToFinish) and may leave them
// out (cancelFinishing). Recordings are written one after another in the
// order they were started, each into its own file, so nothing queued for
// one ever reaches another. CSV recordings go on in a new file part every
// splitRows rows.
//
// startRecording, stopRecording, cancelFinishing and the queries are for
// the owner's thread. Time display and ID format are taken when a
// recording starts. The thread runs while a recording is being written and
// ends by itself when none is left.
#pragma once

#include "canthread.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <limits>
#include <memory>

class RecordFileWriter;
class UlBuffer;
struct UlCanObj;

class CanRealTimeSaveThread : public CanThread
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultSplitRows = 1000000;
    // Longest wait for a frame before the recordings are looked at again.
    static constexpr unsigned long WaitMs = 20;

    enum Failure { OpenFailed, WriteFailed, SplitFailed };

    // A recording that Cancel ended before all its frames were written.
    struct Cancelled {
        QString fileName;
        qint64 notWritten;
    };

    // Without a channel: runs nothing.
    CanRealTimeSaveThread();
    explicit CanRealTimeSaveThread(int channel);
    ~CanRealTimeSaveThread() override;

    // Starts a recording into fileName: from now on the channel queues its
    // frames for it. A recording in hand ends here; the frames queued
    // before go to its file, the later ones to the new file.
    void startRecording(const QString &fileName);
    // Ends the recording in hand: the channel stops queuing; the frames
    // queued so far are written after this returns.
    void stopRecording();
    // Whether ended recordings still have frames to write, and how many.
    bool isFinishing() const;
    qint64 framesToFinish() const;
    // Files of the ended recordings not yet written to their end.
    QStringList finishingFiles() const;
    // The ended recordings leave what they have not written out of their
    // files (each file still ends properly); takeCancelled tells which and
    // how many frames, once they have ended.
    void cancelFinishing();
    QList<Cancelled> takeCancelled();

    // A recording may also be run the plain thread way: the owner turns the
    // channel's switch on, sets the file name and calls start(); the
    // recording writes every frame queued, and stop() ends it at the frames
    // queued at that moment.
    void setFileName(const QString &name) { file = name; }
    // The file of the last recording started.
    QString fileName() const { return file; }
    void setSplitRows(qint64 rows) { splitRows = qMax<qint64>(1, rows); }
    // Rows written by the recording being written, or the last one.
    qint64 rowsWritten() const { return written; }
    // Name of the part that starts after rows rows of a recording into name.
    static QString partName(const QString &name, qint64 rows, qint64 splitRows);

Q_SIGNALS:
    // A recording ended early on a file it could not open or write; the
    // frames it had not written are dropped. If it was the one in hand,
    // the channel's switch is off again and its queue empty.
    void failed(int failure, QString fileName, QString errorText);

protected:
    void run() override;

private:
    static constexpr qint64 Open = std::numeric_limits<qint64>::max();

    struct Recording {
        QString file;
        qint64 begin;  // serial numbers of its frames: begin <= n < end
        qint64 end;    // Open while it goes on
        int timeMode;
        int idFormat;
    };

    Recording newRecording(const QString &fileName, qint64 begin) const;
    void write(UlBuffer &buffer, const Recording &recording);
    // End of the recording being written, read anew (stop() ends it here),
    // and whether Cancel has ended it.
    qint64 currentEnd(UlBuffer &buffer, bool *cancel);
    void leaveOut(UlBuffer &buffer, const Recording &recording, qint64 end, RecordFileWriter *writer);
    void giveUp(UlBuffer &buffer, const Recording &recording, RecordFileWriter &writer, Failure failure);

    QString file;
    qint64 splitRows = DefaultSplitRows;
    std::atomic<qint64> written{0};
    // A frame taken for a later recording than the one being written
    // (heldSerial -1: none); this thread's alone.
    std::unique_ptr<UlCanObj> heldFrame;
    qint64 heldSerial = -1;

    // Guards what follows; taken before the buffer's real-time-save lock.
    mutable QMutex recordings;
    QList<Recording> queue;  // the first is being written
    bool active = false;     // the thread will look at the queue again
    qint64 cancelBelow = -1; // ended recordings ending at or below it are cancelled
    QList<Cancelled> cancelReports;
};
