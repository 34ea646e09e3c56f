// Record files read back to their end, for the save tests: by the core's
// reader of the file's format (as the file send page replays it) or by the
// DBC window's replay (ASC and CSV); the check of a recording cut short by
// a full disk, in every format with every reader; and real-time recordings
// appended to one file.
#pragma once

#include "ascfile.h"
#include "canfile.h"
#include "canobj.h"
#include "canrealtimesavethread.h"
#include "dbcrecordreplay.h"
#include "ulbuffer.h"
#include "ulcanfileformat.h"
#include "ulfilecsv.h"
#include "ulglobalset.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QString>
#include <QVector>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum class RecordReader { Core, DbcReplay };
Q_DECLARE_METATYPE(RecordReader)

struct ReadBack {
    QVector<VCI_CAN_OBJ> frames;
    QString error;  // empty when the file was read to its end
};

inline ReadBack readBack(const QString &path, RecordReader reader)
{
    ReadBack back;
    if (reader == RecordReader::DbcReplay) {
        DBCRunControl control;
        const auto result = DBCRecordReplay::run(
                path, control, [](const VCI_CAN_OBJ &) { return true; },
                [&](const VCI_CAN_OBJ &frame) { back.frames << frame; }, &back.error);
        if (result != DBCRecordReplay::Ended && back.error.isEmpty())
            back.error = QStringLiteral("not replayed");
        return back;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    std::unique_ptr<UlFile> file;
    if (suffix == QLatin1String("can"))
        file = std::make_unique<CANFile>();
    else if (suffix == QLatin1String("asc"))
        file = std::make_unique<ASCFile>();
    else if (suffix == QLatin1String("csv"))
        file = std::make_unique<UlFileCsv>();
    if (!file || !file->open(path) || !file->prepare()) {
        back.error = file ? file->errorString() : QStringLiteral("no reader");
        return back;
    }
    CanObj frame;
    while (file->getFrame(frame))
        back.frames << frame.toVci();
    if (file->hasError())
        back.error = file->errorString();
    return back;
}

// Empty when cut is whole, written to the same point, cut back to its last
// whole record after the first limit bytes; else what is wrong. Lines are
// the records of text files (header lines only counted: ASC's holds the
// clock).
inline QString wholeRecordsOf(const QByteArray &cut, const QByteArray &whole, qint64 limit, bool binary)
{
    const qint64 size = cut.size();
    if (size > limit)
        return QStringLiteral("%1 bytes, past the limit").arg(size);
    qint64 next = 0;  // size of the record after the cut
    if (binary) {
        if ((size - UlCanFileFormat::HeaderSize) % UlCanFileFormat::RecordSize != 0 || cut != whole.left(int(size)))
            return QStringLiteral("not whole records of the file");
        next = UlCanFileFormat::RecordSize;
    } else {
        if (!cut.endsWith('\n'))
            return QStringLiteral("ends inside a line");
        const QList<QByteArray> kept = cut.split('\n');
        const QList<QByteArray> all = whole.split('\n');
        const int n = kept.size() - 1;
        if (all.size() <= n + 1 || kept.at(n - 1) != all.at(n - 1))
            return QStringLiteral("not the lines of the file");
        next = all.at(n).size() + 1;
    }
    if (size + next <= limit)
        return QStringLiteral("%1 bytes: a whole record more fits").arg(size);
    return QString();
}

// Every format with every reader that replays it.
inline void addCutRecordingRows()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<RecordReader>("reader");
    QTest::newRow(".can, core reader") << "can" << RecordReader::Core;
    QTest::newRow("CSV, core reader") << "csv" << RecordReader::Core;
    QTest::newRow("CSV, DBC replay") << "csv" << RecordReader::DbcReplay;
    QTest::newRow("ASC, core reader") << "asc" << RecordReader::Core;
    QTest::newRow("ASC, DBC replay") << "asc" << RecordReader::DbcReplay;
}

// A recording of frames with the IDs 0, 1, 2, ... that filled its file at
// limit bytes (cut), beside the same recording written whole: the cut one
// replays to its end, frames in order, and holds every whole record that
// fitted and no part of the next.
inline void verifyCutRecording(const QString &cut, const QString &whole, qint64 limit, RecordReader reader)
{
    const ReadBack back = readBack(cut, reader);
    QCOMPARE(back.error, QString());
    QVERIFY(back.frames.size() > 10);
    for (int i = 0; i < back.frames.size(); ++i)
        QCOMPARE(back.frames.at(i).ID, uint32_t(i));

    QFile cutFile(cut);
    QFile wholeFile(whole);
    QVERIFY(cutFile.open(QIODevice::ReadOnly) && wholeFile.open(QIODevice::ReadOnly));
    const QString wrong = wholeRecordsOf(cutFile.readAll(), wholeFile.readAll(), limit,
                                         QFileInfo(cut).suffix().toLower() == QLatin1String("can"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A received frame of a recording: arrival at hour:00:00 plus ms, device
// time ms (in 0.1 ms, plus a part that the reader drops); extended above
// 0x7FF, every seventh ID remote, lengths 0 to 8.
inline UlCanObj recordedFrame(uint32_t id, int hour, int ms)
{
    UlCanObj f;
    f.hour = hour;
    f.second = ms / 1000;
    f.millisecond = ms % 1000;
    f.obj.ID = id;
    f.obj.DeviceTime = 10 * uint32_t(ms) + 1;
    f.obj.ExternFlag = id > 0x7FF;
    f.obj.RemoteFlag = id % 7 == 0;
    f.obj.DataLen = uint8_t(id % 9);
    for (int i = 0; i < 8; ++i)
        f.obj.Data[i] = uint8_t(id + uint32_t(i));
    return f;
}

// One real-time recording of frames on channel into path, as the channel
// window starts and stops it, under the time display and ID format given
// (CSV and ASC files are appended to).
inline void recordInto(const QString &path, int channel, int timeDisplay, int idFormat, const QList<UlCanObj> &frames)
{
    UlGlobalSet &settings = UlGlobalSet::instance();
    settings.channel[channel].timeDisplay = timeDisplay;
    settings.IDFORMAT = idFormat;
    CanRealTimeSaveThread thread(channel);
    thread.setFileName(path);
    settings.channel[channel].realTimeSave = true;
    thread.start(QThread::InheritPriority);
    for (const UlCanObj &f : frames)
        UlBuffer::instance(channel).addRtSaveFrame(f);
    settings.channel[channel].realTimeSave = false;
    thread.stop();
    thread.waitForFinish();
}

// Two recordings appended to one CSV file: first frames 0x100, 0x101, ...
// 1 ms apart with device time stamps and right-aligned IDs, then as many
// frames 0x7E0, 0x7E1, ... (into extended IDs) 1 ms apart with clock times
// from 11:00 and left-aligned IDs. Returns the frames in file order.
inline QList<UlCanObj> recordTwiceInto(const QString &path, int channel, int framesEach)
{
    QList<UlCanObj> first;
    QList<UlCanObj> second;
    for (int i = 0; i < framesEach; ++i) {
        first << recordedFrame(0x100 + uint32_t(i), 10, i);
        second << recordedFrame(0x7E0 + uint32_t(i), 11, i);
    }
    recordInto(path, channel, 3, 0, first);
    recordInto(path, channel, 2, 1, second);
    return first + second;
}

// The reading end of a FIFO made at path: a medium as slow as the test
// wants. Opened before any writer (whose open would otherwise wait for a
// reader), and read by a thread of its own at the pace the test sets:
// Held reads nothing (the pipe fills and the writer waits in its write),
// Slow about slowBytesPerSecond, Full as fast as it can. Keeps every byte.
// A writer that outlives the reader gets EPIPE under the program's process
// settings (UiProgram::prepareProcess).
class PipeReader
{
public:
    enum Pace { Held, Slow, Full };
    static constexpr int SlowBytesPerSecond = 40000;

    explicit PipeReader(const QString &path, int slowBytesPerSecond = SlowBytesPerSecond)
        : slowRate(slowBytesPerSecond)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) == 0)
            fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            fifo = QFileInfo(path).canonicalFilePath();
            reader = std::thread([this] { run(); });
        }
    }
    ~PipeReader()
    {
        quit = true;
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            ::close(fd);
    }
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;

    bool isOpen() const { return fd >= 0; }
    void setPace(Pace value) { pace = value; }
    // Whether a thread of this process is asleep in a write into the pipe:
    // while the pace is Held it stays there. The bytes it was given tell
    // nothing: a write that does not fill a page takes a page slot of its
    // own, so a pipe of small writes is full well below its capacity.
    bool writerHeld() const
    {
        const QString tasks = QStringLiteral("/proc/self/task/");
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // "<number> <first argument> ..." of a thread asleep in a system
            // call; "running" otherwise.
            QFile call(tasks + task + QStringLiteral("/syscall"));
            if (!call.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = call.readAll().split(' ');
            bool number = false;
            bool argument = false;
            const long nr = fields.value(0).toLong(&number);
            const qulonglong target = fields.value(1).toULongLong(&argument, 16);
            if (number && argument && nr == SYS_write
                && QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(target)) == fifo)
                return true;
        }
        return false;
    }
    QByteArray bytes() const
    {
        const std::lock_guard<std::mutex> hold(lock);
        return data;
    }
    // Reads at full speed until the pipe is empty with no writer holding
    // it (the writer has closed it before the call), up to timeoutMs.
    QByteArray readToEnd(int timeoutMs)
    {
        const int seen = ends;
        pace = Full;
        for (int waited = 0; ends == seen && waited < timeoutMs; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return bytes();
    }

private:
    void run()
    {
        char buffer[65536];
        while (!quit) {
            const int now = pace;
            if (now == Held) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // Slow: at most a hundredth of a second's worth every 10 ms.
            const size_t want = now == Full ? sizeof buffer : size_t(qMax(1, slowRate / 100));
            const ssize_t n = ::read(fd, buffer, want);
            if (n > 0) {
                const std::lock_guard<std::mutex> hold(lock);
                data.append(buffer, int(n));
            } else if (n == 0) {
                ++ends;  // empty, and no writer holds the pipe
            }
            if (n <= 0 || now == Slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(n <= 0 ? 2 : 10));
        }
    }

    const int slowRate;
    QString fifo;  // canonical path
    int fd = -1;
    std::atomic<int> pace{Held};
    std::atomic<bool> quit{false};
    std::atomic<int> ends{0};
    mutable std::mutex lock;
    QByteArray data;
    std::thread reader;
};

// Frames that count in their data bytes 0-3, each batch of one call, gap
// between batches (as a receive thread hands them over).
inline void addCountingFrames(UlBuffer &buffer, quint32 first, int n,
                              std::chrono::milliseconds gap = std::chrono::milliseconds(0))
{
    VCI_CAN_OBJ batch[32];
    for (int done = 0; done < n;) {
        if (done > 0 && gap.count() > 0)
            std::this_thread::sleep_for(gap);
        const int k = qMin(32, n - done);
        for (int i = 0; i < k; ++i) {
            batch[i] = VCI_CAN_OBJ{};
            batch[i].ID = 0x100;
            batch[i].DeviceTime = 1;
            batch[i].DataLen = 4;
            const quint32 count = first + quint32(done + i);
            std::memcpy(batch[i].Data, &count, 4);
        }
        buffer.addFrame(batch, k, false);
        done += k;
    }
}

// The counts of a .can file's records (see addCountingFrames), in file
// order; error tells what is not a header and whole records.
inline QVector<quint32> countsOfCanFile(const QByteArray &bytes, QString *error)
{
    QVector<quint32> counts;
    error->clear();
    if (!UlCanFileFormat::isHeader(bytes)) {
        *error = QStringLiteral("no header");
        return counts;
    }
    const int body = bytes.size() - UlCanFileFormat::HeaderSize;
    if (body % UlCanFileFormat::RecordSize != 0)
        *error = QStringLiteral("a cut record");
    for (int at = UlCanFileFormat::HeaderSize; at + UlCanFileFormat::RecordSize <= bytes.size();
         at += UlCanFileFormat::RecordSize) {
        quint32 count = 0;
        std::memcpy(&count, bytes.constData() + at + 13, 4);
        counts << count;
    }
    return counts;
}

// The counts of the frames of a record file in any format, as the core's
// reader reads them back; error as readBack's.
inline QVector<quint32> countsOfRecordFile(const QString &path, QString *error)
{
    const ReadBack back = readBack(path, RecordReader::Core);
    *error = back.error;
    QVector<quint32> counts;
    for (const VCI_CAN_OBJ &frame : back.frames) {
        quint32 count = 0;
        std::memcpy(&count, frame.Data, 4);
        counts << count;
    }
    return counts;
}

// Whether counts run first, first + 1, ... without a gap.
inline bool countsRunOn(const QVector<quint32> &counts, quint32 first)
{
    for (int i = 0; i < counts.size(); ++i) {
        if (counts.at(i) != first + quint32(i))
            return false;
    }
    return true;
}
