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
// Every frame queued for a recording is written to its file or counted
// against that file (takeLosses): dropped at the queue's bound while the
// writing lags, or left out by Cancel, each counted apart. A file that
// fails is told apart (failed).
//
// startRecording, stopRecording, cancelFinishing and the queries are for
// the owner's thread. Time display, ID format and the ASC header's date
// are taken when a recording starts, also when it waits for the one
// before. The thread runs while a recording is being written and ends by
// itself when none is left.
#pragma once

#include "canthread.h"

#include <QDateTime>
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

    // Frames queued for a recording that its file did not get.
    struct Loss {
        enum Kind {
            Recording,  // dropped so far, the recording goes on
            Finishing,  // dropped so far, the ended recording still writes
            Whole       // the recording is written to its end
        };
        QString fileName;
        qint64 frames;
        Kind kind;
        qint64 cancelled = 0;  // of frames, left out by Cancel; the rest were dropped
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
    // files (each file still ends properly); takeLosses tells how many.
    void cancelFinishing();
    // What has not been told yet, each for its own file: the first frames
    // a recording lost at the queue's bound while it is being written, and
    // its whole loss once it is written to its end, when that is more than
    // was told. whole false leaves the whole losses for a later call (the
    // finishing box tells those of its Cancel together).
    QList<Loss> takeLosses(bool whole = true);
    // Frames the last recording started has lost so far, both ways.
    qint64 lastRecordingLoss() const;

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
    // Test seam: runs on the writing thread before a recording opens its
    // file. Null for none.
    using OpenSeam = void (*)(const QString &fileName);
    static void setOpenSeam(OpenSeam seam);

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
        qint64 number;
        QString file;
        qint64 begin;  // serial numbers of its frames: begin <= n < end
        qint64 end;    // Open while it goes on
        int timeMode;
        int idFormat;
        QDateTime begun;
        qint64 dropped = 0;    // frames known to be dropped at the queue's bound
        qint64 cancelled = 0;  // frames Cancel left out
        qint64 told = 0;       // the loss takeLosses told
        bool failed = false;
    };

    // Under recordings.
    Recording newRecording(const QString &fileName, qint64 begin);
    // Frames dropped so far, those not yet noted included.
    qint64 droppedOf(const Recording &recording, qint64 firstQueued) const;
    // Queued frames numbered below serial that this thread did not take
    // were dropped at the bound: counted against their recordings.
    void noteDropsBelow(qint64 serial);
    // Frames numbered from..from+n-1 were left out of the recording being
    // written, and so is the frame held when it is below end.
    void countLeftOut(qint64 from, qint64 n, qint64 end);

    void write(UlBuffer &buffer, const Recording &recording);
    // End of the recording being written, read anew (stop() ends it here),
    // and whether Cancel has ended it.
    qint64 currentEnd(UlBuffer &buffer, bool *cancel);
    // Takes the oldest queued frame into heldFrame; false when none is.
    bool takeFrame(UlBuffer &buffer);
    // The held frame was written, or belongs to no recording.
    void release();
    // Whether every frame numbered below end has left the queue.
    bool passed(UlBuffer &buffer, qint64 end);
    void leaveOut(UlBuffer &buffer, const Recording &recording, qint64 end, RecordFileWriter *writer);
    void giveUp(UlBuffer &buffer, const Recording &recording, RecordFileWriter &writer, Failure failure);

    QString file;
    qint64 splitRows = DefaultSplitRows;
    std::atomic<qint64> written{0};
    // The frame taken from the queue and not yet written or left out;
    // this thread's alone.
    std::unique_ptr<UlCanObj> heldFrame;

    // Guards what follows; taken before the buffer's real-time-save lock.
    mutable QMutex recordings;
    QList<Recording> queue;  // the first is being written
    bool active = false;     // the thread will look at the queue again
    qint64 cancelBelow = -1; // ended recordings ending at or below it are cancelled
    qint64 taken = 0;        // serial number after the last frame taken
    qint64 holding = -1;     // serial number of heldFrame, -1 for none
    qint64 lastNumber = 0;   // of the last recording started
    qint64 lastLoss = 0;     // its whole loss once written
    QList<Loss> untold;      // whole losses of recordings written
};
