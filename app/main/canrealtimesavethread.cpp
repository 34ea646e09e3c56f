#include "canrealtimesavethread.h"

#include "canobjstr.h"
#include "recordfilewriter.h"
#include "ulbuffer.h"
#include "ulcanobj.h"
#include "ulglobalset.h"

#include <QMutexLocker>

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
    return name.left(name.size() - 4) + QLatin1Char('_') + QString::number(part) + name.right(4);
}

CanRealTimeSaveThread::Recording CanRealTimeSaveThread::newRecording(const QString &fileName, qint64 begin) const
{
    const UlGlobalSet &settings = UlGlobalSet::instance();
    return Recording{fileName, begin, Open, settings.channel[channel].timeDisplay, settings.IDFORMAT};
}

void CanRealTimeSaveThread::startRecording(const QString &fileName)
{
    if (channel >= uint32_t(UlBuffer::Channels))
        return;
    QMutexLocker lock(&recordings);
    // The switch stays on across a change of file: the frame numbered
    // begin is the first of the new recording.
    const qint64 begin = UlBuffer::instance(int(channel)).setRtSave(true);
    if (!queue.isEmpty() && queue.last().end == Open)
        queue.last().end = begin;
    queue.append(newRecording(fileName, begin));
    file = fileName;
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
    return qMax<qint64>(0, end - UlBuffer::instance(int(channel)).firstRtSaveSerial());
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

QList<CanRealTimeSaveThread::Cancelled> CanRealTimeSaveThread::takeCancelled()
{
    const QMutexLocker lock(&recordings);
    QList<Cancelled> reports;
    reports.swap(cancelReports);
    return reports;
}

qint64 CanRealTimeSaveThread::currentEnd(UlBuffer &buffer, bool *cancel)
{
    const QMutexLocker lock(&recordings);
    Recording &current = queue.first();
    if (current.end == Open && !runFlag())
        current.end = buffer.nextRtSaveSerial();
    *cancel = current.end != Open && current.end <= cancelBelow;
    return current.end;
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
            queue.append(newRecording(file, 0));
    }
    for (;;) {
        Recording recording;
        {
            const QMutexLocker lock(&recordings);
            if (queue.isEmpty()) {
                active = false;
                return;
            }
            recording = queue.first();
        }
        write(buffer, recording);
        const QMutexLocker lock(&recordings);
        queue.removeFirst();
    }
}

void CanRealTimeSaveThread::write(UlBuffer &buffer, const Recording &recording)
{
    written = 0;
    bool cancel = false;
    qint64 end = currentEnd(buffer, &cancel);
    if (cancel)
        return leaveOut(buffer, recording, end, nullptr);
    RecordFileWriter writer(RecordFileWriter::formatOf(recording.file), recording.timeMode, recording.idFormat);
    if (!writer.open(recording.file, false))
        return giveUp(buffer, recording, writer, OpenFailed);
    if (!writer.writeHeader())
        return giveUp(buffer, recording, writer, WriteFailed);

    const bool split = writer.format() == RecordFileWriter::CsvFormat;
    qint64 rowsInPart = 0;
    if (!heldFrame)
        heldFrame = std::make_unique<UlCanObj>();
    UlCanObj &frame = *heldFrame;
    for (;;) {
        end = currentEnd(buffer, &cancel);
        if (cancel)
            return leaveOut(buffer, recording, end, &writer);
        qint64 serial = heldSerial;
        heldSerial = -1;
        if (serial < 0 && !buffer.takeRtSaveFrame(frame, &serial)) {
            // Every frame numbered below the end has been taken.
            if (end != Open && buffer.firstRtSaveSerial() >= end)
                break;
            // Idle: what is written reaches the file before the wait.
            if (!writer.flush())
                return giveUp(buffer, recording, writer, WriteFailed);
            if (!buffer.waitRtSaveFrame(frame, WaitMs, &serial))
                continue;
        }
        // The recording may have ended while the frame was taken.
        end = currentEnd(buffer, &cancel);
        if (serial >= end) {
            heldSerial = serial;
            break;
        }
        // Queued before this recording began.
        if (serial < recording.begin)
            continue;
        if (split && rowsInPart >= splitRows) {
            writer.close();
            if (!writer.open(partName(recording.file, written, splitRows), false) || !writer.writeHeader())
                return giveUp(buffer, recording, writer, SplitFailed);
            rowsInPart = 0;
        }
        CanObjStr row = UlBuffer::analyseData(frame);
        row.index = QString::number(written);
        if (!writer.write(row))
            return giveUp(buffer, recording, writer, WriteFailed);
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
    buffer.dropRtSaveFramesBefore(recording.begin);
    const qint64 notWritten = buffer.dropRtSaveFramesBefore(end);
    if (notWritten > 0) {
        const QMutexLocker lock(&recordings);
        cancelReports.append(Cancelled{recording.file, notWritten});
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
    qint64 end = 0;
    {
        const QMutexLocker lock(&recordings);
        Recording &current = queue.first();
        // The recording in hand: the switch goes off and the queue is
        // emptied in one step, so no frame stays queued for nobody.
        if (current.end == Open) {
            buffer.abandonRtSave();
            current.end = buffer.nextRtSaveSerial();
        }
        end = current.end;
    }
    buffer.dropRtSaveFramesBefore(end);
    if (heldSerial >= 0 && heldSerial < end)
        heldSerial = -1;
    Q_EMIT failed(failure, name, text);
}
