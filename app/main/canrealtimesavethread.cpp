/*
 * Writes the frames a channel's buffer queues for real-time save into record files, one recording
 * after another, and accounts for every serial number queued. The owner's thread appends
 * recordings and closes their serial ranges under the recordings lock. run() copies the first
 * recording, write() takes its frames into heldFrame one at a time, and run() then removes the
 * entry and keeps its whole loss for takeLosses. taken marks how far the queue has been seen, so
 * serials skipped between two takes were dropped at the bound and are charged once, to the
 * recording whose range holds them.
 */
#include "canrealtimesavethread.h"

#include "canobjstr.h"
#include "recordfilewriter.h"
#include "ulbuffer.h"
#include "ulcanobj.h"
#include "ulglobalset.h"

#include <QMutexLocker>

namespace {

// Read with load() on the writing thread in write() and set through setOpenSeam; when it is null
// no call is made.
std::atomic<CanRealTimeSaveThread::OpenSeam> openSeam{nullptr};

// Serial numbers in both [from, to) and [begin, end).
qint64 overlap(qint64 from, qint64 to, qint64 begin, qint64 end)
{
    // Both ranges are half-open, and an empty or disjoint pair gives 0. For example, from 5, to
    // 12, begin 10, end 20 gives min(12, 20) - max(5, 10) = 2, the serials 10 and 11.
    return qMax<qint64>(0, qMin(to, end) - qMax(from, begin));
}

} // namespace

CanRealTimeSaveThread::CanRealTimeSaveThread() : CanThread(uint32_t(-1))
{
}

CanRealTimeSaveThread::CanRealTimeSaveThread(int channel) : CanThread(uint32_t(channel))
{
}

CanRealTimeSaveThread::~CanRealTimeSaveThread()
{
    finish();
}

QString CanRealTimeSaveThread::partName(const QString &name, qint64 rows, qint64 splitRows)
{
    // The suffix is ".csv" in some case: four characters.
    const qint64 part = rows / qMax<qint64>(1, splitRows) * 10000;
    // Example: rows 2000000 with splitRows 1000000 gives part 20000, so "log.csv" becomes
    // "log_20000.csv"; rows 0 gives "log_0.csv".
    return name.left(name.size() - 4) + QLatin1Char('_') + QString::number(part) + name.right(4);
}

void CanRealTimeSaveThread::setOpenSeam(OpenSeam seam)
{
    openSeam = seam;
}

CanRealTimeSaveThread::Recording CanRealTimeSaveThread::newRecording(const QString &fileName, qint64 begin)
{
    const UlGlobalSet &settings = UlGlobalSet::instance();
    lastLoss = 0;
    return Recording{++lastNumber,
                     fileName,
                     begin,
                     Open,
                     settings.channel[channel].timeDisplay,
                     settings.IDFORMAT,
                     QDateTime::currentDateTime()};
}

qint64 CanRealTimeSaveThread::droppedOf(const Recording &recording, qint64 firstQueued) const
{
    // Adds the serials that left the queue between taken and firstQueued without being taken and
    // that fall in the recording's range, since these are not yet in dropped. Example: taken 100,
    // firstQueued 130 and range [110, Open) add 20.
    return recording.dropped + overlap(taken, firstQueued, recording.begin, recording.end);
}

void CanRealTimeSaveThread::noteDropsBelow(qint64 serial)
{
    // A gap that spans two recordings' ranges is split between them, and advancing taken
    // afterwards keeps any serial from being counted twice.
    for (Recording &recording : queue)
        recording.dropped += overlap(taken, serial, recording.begin, recording.end);
    taken = qMax(taken, serial);
}

void CanRealTimeSaveThread::countLeftOut(qint64 from, qint64 n, qint64 end)
{
    noteDropsBelow(from);
    Recording &current = queue.first();
    // Only the part of the removed block inside [begin, end) counts as cancelled. Example: begin
    // 50, end 80, from 40, n 30 gives 20.
    current.cancelled += overlap(from, from + n, current.begin, end);
    // A held frame below end was already out of the queue, so it is not in n; it is let go here
    // and counted only when it belongs to this recording.
    if (holding >= 0 && holding < end) {
        if (holding >= current.begin)
            ++current.cancelled;
        holding = -1;
    }
    taken = qMax(taken, end);
}

void CanRealTimeSaveThread::startRecording(const QString &fileName)
{
    if (channel >= uint32_t(UlBuffer::Channels))
        return;
    QMutexLocker lock(&recordings);
    // The switch stays on across a change of file: the frame numbered
    // begin is the first of the new recording.
    const qint64 begin = UlBuffer::instance(int(channel)).setRtSave(true);
    // Only the last recording can be open. Closing it at begin makes the two ranges meet without
    // overlap, so each queued serial belongs to one file.
    if (!queue.isEmpty() && queue.last().end == Open)
        queue.last().end = begin;
    queue.append(newRecording(fileName, begin));
    file = fileName;
    // active is false once run() has seen an empty queue and is leaving. Because that check and
    // the append both happen under this lock, the new entry would go unseen, so the thread must be
    // waited for and started again.
    const bool ended = !active;
    active = true;
    lock.unlock();
    // A thread that found nothing left is on its way out.
    if (ended)
        wait();
    // Sets the running flag again; a running thread just goes on.
    start(QThread::InheritPriority);
}

void CanRealTimeSaveThread::stopRecording()
{
    if (channel >= uint32_t(UlBuffer::Channels))
        return;
    const QMutexLocker lock(&recordings);
    const qint64 end = UlBuffer::instance(int(channel)).setRtSave(false);
    if (!queue.isEmpty() && queue.last().end == Open)
        queue.last().end = end;
}

bool CanRealTimeSaveThread::isFinishing() const
{
    const QMutexLocker lock(&recordings);
    return !queue.isEmpty() && queue.first().end != Open;
}

qint64 CanRealTimeSaveThread::framesToFinish() const
{
    const QMutexLocker lock(&recordings);
    qint64 end = -1;
    for (const Recording &recording : queue) {
        if (recording.end != Open)
            end = recording.end;
    }
    if (end < 0)
        return 0;
    // Those still queued, and the one in hand.
    const qint64 begin = queue.first().begin;
    // Counts the serials from the first still queued (or from begin, if that is later) up to the
    // last ended recording's end. The open recording's frames start at that end and stay out.
    // Example: begin 100, end 500, first queued 320 and holding 319 give 180 + 1 = 181.
    const qint64 queued = overlap(UlBuffer::instance(int(channel)).firstRtSaveSerial(), end, begin, end);
    return queued + (holding >= begin && holding < end ? 1 : 0);
}

QStringList CanRealTimeSaveThread::finishingFiles() const
{
    const QMutexLocker lock(&recordings);
    QStringList files;
    for (const Recording &recording : queue) {
        if (recording.end != Open)
            files << recording.file;
    }
    return files;
}

void CanRealTimeSaveThread::cancelFinishing()
{
    const QMutexLocker lock(&recordings);
    for (const Recording &recording : queue) {
        if (recording.end != Open)
            cancelBelow = qMax(cancelBelow, recording.end);
    }
}

QList<CanRealTimeSaveThread::Loss> CanRealTimeSaveThread::takeLosses(bool whole)
{
    if (channel >= uint32_t(UlBuffer::Channels))
        return {};
    const QMutexLocker lock(&recordings);
    QList<Loss> losses;
    if (whole)
        losses.swap(untold);
    const qint64 firstQueued = UlBuffer::instance(int(channel)).firstRtSaveSerial();
    for (Recording &recording : queue) {
        // What Cancel left out is told once the file is written to its end.
        const qint64 dropped = droppedOf(recording, firstQueued);
        // A told of 0 limits each recording to one early report. The amount told is kept so that
        // run() reports the whole loss only when it has grown past it.
        if (recording.told == 0 && dropped > 0) {
            losses.append(Loss{recording.file, dropped, recording.end == Open ? Loss::Recording : Loss::Finishing});
            recording.told = dropped;
        }
    }
    return losses;
}

qint64 CanRealTimeSaveThread::lastRecordingLoss() const
{
    if (channel >= uint32_t(UlBuffer::Channels))
        return 0;
    const QMutexLocker lock(&recordings);
    const qint64 firstQueued = UlBuffer::instance(int(channel)).firstRtSaveSerial();
    for (const Recording &recording : queue) {
        // While the last recording is still queued, its loss so far is computed here. Once it is
        // written, run() has left its whole loss in lastLoss, which newRecording resets to 0.
        if (recording.number == lastNumber)
            return droppedOf(recording, firstQueued) + recording.cancelled;
    }
    return lastLoss;
}

qint64 CanRealTimeSaveThread::currentEnd(UlBuffer &buffer, bool *cancel)
{
    const QMutexLocker lock(&recordings);
    Recording &current = queue.first();
    // Once runFlag() is false, the plain-thread recording closes at the next serial the buffer
    // will give, so every frame queued so far is still written.
    if (current.end == Open && !runFlag())
        current.end = buffer.nextRtSaveSerial();
    *cancel = current.end != Open && current.end <= cancelBelow;
    return current.end;
}

bool CanRealTimeSaveThread::takeFrame(UlBuffer &buffer)
{
    // Under the lock, so that a frame is always either queued, held or
    // counted when the owner looks.
    const QMutexLocker lock(&recordings);
    qint64 serial = -1;
    if (!buffer.takeRtSaveFrame(*heldFrame, &serial))
        return false;
    // A serial ahead of taken means the serials in between were dropped before this thread got
    // them. Example: taken 40 and serial 45 count 40 to 44 as dropped, and taken ends at 46.
    noteDropsBelow(serial);
    taken = qMax(taken, serial + 1);
    holding = serial;
    return true;
}

void CanRealTimeSaveThread::release()
{
    const QMutexLocker lock(&recordings);
    holding = -1;
}

bool CanRealTimeSaveThread::passed(UlBuffer &buffer, qint64 end)
{
    const QMutexLocker lock(&recordings);
    if (buffer.firstRtSaveSerial() < end)
        return false;
    noteDropsBelow(end);
    return true;
}

void CanRealTimeSaveThread::run()
{
    if (channel >= uint32_t(UlBuffer::Channels))
        return;
    UlBuffer &buffer = UlBuffer::instance(int(channel));
    {
        const QMutexLocker lock(&recordings);
        active = true;
        // Started the plain way: every frame queued is the recording's.
        if (queue.isEmpty())
            queue.append(newRecording(file, buffer.firstRtSaveSerial()));
    }
    for (;;) {
        Recording recording;
        {
            const QMutexLocker lock(&recordings);
            if (queue.isEmpty()) {
                active = false;
                return;
            }
            // The copy is written from so the lock is not held during file work; the owner may
            // still close or cancel the queued entry, which write() rereads through currentEnd.
            recording = queue.first();
            taken = qMax(taken, recording.begin);
        }
        write(buffer, recording);
        const QMutexLocker lock(&recordings);
        const Recording done = queue.takeFirst();
        const qint64 lost = done.dropped + done.cancelled;
        if (done.number == lastNumber)
            lastLoss = lost;
        // A failed recording is told through failed() instead. Otherwise its whole loss is queued
        // only when it exceeds what takeLosses has already told.
        if (lost > done.told && !done.failed)
            untold.append(Loss{done.file, lost, Loss::Whole, done.cancelled});
    }
}

void CanRealTimeSaveThread::write(UlBuffer &buffer, const Recording &recording)
{
    written = 0;
    bool cancel = false;
    qint64 end = currentEnd(buffer, &cancel);
    if (cancel)
        return leaveOut(buffer, recording, end, nullptr);
    if (const OpenSeam seam = openSeam.load())
        seam(recording.file);
    RecordFileWriter writer(RecordFileWriter::formatOf(recording.file), recording.timeMode, recording.idFormat);
    if (!writer.open(recording.file, false))
        return giveUp(buffer, recording, writer, OpenFailed);
    if (!writer.writeHeader(recording.begun))
        return giveUp(buffer, recording, writer, WriteFailed);

    const bool split = writer.format() == RecordFileWriter::CsvFormat;
    qint64 rowsInPart = 0;
    // Created once and kept across recordings, since a frame held for the next recording may still
    // be in it.
    if (!heldFrame)
        heldFrame = std::make_unique<UlCanObj>();
    for (;;) {
        end = currentEnd(buffer, &cancel);
        if (cancel)
            return leaveOut(buffer, recording, end, &writer);
        // A frame still held from the previous recording is used before another one is taken.
        if (holding < 0 && !takeFrame(buffer)) {
            if (end != Open && passed(buffer, end))
                break;
            // Idle: what is written reaches the file before the wait.
            if (!writer.flush())
                return giveUp(buffer, recording, writer, WriteFailed);
            buffer.waitRtSaveQueued(WaitMs);
            continue;
        }
        // The recording may have ended while the frame was taken; a frame
        // of a later recording stays held for it.
        end = currentEnd(buffer, &cancel);
        if (holding >= end)
            break;
        // Queued before this recording began.
        if (holding < recording.begin) {
            release();
            continue;
        }
        // With splitRows 1000000, rows 0 to 999999 go to the named file. The file then closes, and
        // row 1000000 opens the part partName numbers 10000, with the header written again.
        if (split && rowsInPart >= splitRows) {
            writer.close();
            if (!writer.open(partName(recording.file, written, splitRows), false)
                || !writer.writeHeader(recording.begun))
                return giveUp(buffer, recording, writer, SplitFailed);
            rowsInPart = 0;
        }
        CanObjStr row = UlBuffer::analyseData(*heldFrame);
        row.index = QString::number(written);
        if (!writer.write(row))
            return giveUp(buffer, recording, writer, WriteFailed);
        release();
        ++written;
        ++rowsInPart;
    }
    if (!writer.writeFooter() || !writer.close())
        giveUp(buffer, recording, writer, WriteFailed);
}

// Cancel: what the recording has not written stays out of its file, which
// still ends as a whole one.
void CanRealTimeSaveThread::leaveOut(UlBuffer &buffer, const Recording &recording, qint64 end,
                                     RecordFileWriter *writer)
{
    {
        const QMutexLocker lock(&recordings);
        qint64 from = 0;
        // Every queued frame below end leaves the queue, and the whole block starting at from is
        // counted as cancelled.
        const qint64 n = buffer.dropRtSaveFramesBefore(end, &from);
        countLeftOut(from, n, end);
    }
    if (writer && (!writer->writeFooter() || !writer->close()))
        giveUp(buffer, recording, *writer, WriteFailed);
}

void CanRealTimeSaveThread::giveUp(UlBuffer &buffer, const Recording &recording, RecordFileWriter &writer,
                                   Failure failure)
{
    const QString name = writer.fileName().isEmpty() ? recording.file : writer.fileName();
    const QString text = writer.errorString();
    writer.close();
    {
        const QMutexLocker lock(&recordings);
        Recording &current = queue.first();
        qint64 from = 0;
        qint64 n = 0;
        // The recording in hand: the switch goes off and the queue is
        // emptied in one step, so no frame stays queued for nobody.
        if (current.end == Open) {
            // abandonRtSave turns the switch off and empties the queue in one step, and the range
            // is closed just past the last abandoned serial.
            n = buffer.abandonRtSave(&from);
            current.end = from + n;
        } else {
            // The recording has already ended, so only its own frames below end leave the queue
            // and a later recording's frames stay.
            n = buffer.dropRtSaveFramesBefore(current.end, &from);
        }
        // The failure is told on its own: how much of what was written
        // before it reached the file is the medium's to say.
        noteDropsBelow(from);
        if (holding >= 0 && holding < current.end)
            holding = -1;
        taken = qMax(taken, current.end);
        current.failed = true;
    }
    // Emitted after the lock is released, so a slot may call the queries that take it.
    Q_EMIT failed(failure, name, text);
}
