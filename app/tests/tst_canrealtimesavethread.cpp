// Real-time recording of a channel's frames: what stop leaves in the file,
// recordings that end on a slow medium and finish (or are cancelled) after
// the next one has begun, CSV file parts, the settings a recording keeps,
// files that cannot be opened or written (a full one cut back to whole
// records that every reader replays; a batch queued while the recording
// gave up stays out of the queue), CSV files read back by the core's reader
// (recordings appended to one file by every reader), and an idle recorder
// that waits instead of spinning.
#include "canrealtimesavethread.h"
#include "filesizelimit.h"
#include "guitest.h"
#include "queuedspy.h"
#include "recordreadback.h"
#include "testwait.h"
#include "uiprogram.h"
#include "ulbuffer.h"
#include "ulglobalset.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int kChannel = 2;

UlCanObj stamped(uint32_t id, bool sent = false, int ms = 0)
{
    UlCanObj f;
    f.direction = sent;
    f.hour = 10;
    f.second = ms / 1000;
    f.millisecond = ms % 1000;
    f.obj.ID = id;
    f.obj.DeviceTime = sent ? 0 : 10 * id + 1;
    f.obj.ExternFlag = id > 0x7FF;
    f.obj.RemoteFlag = id % 7 == 0;
    f.obj.DataLen = uint8_t(id % 9);
    for (int i = 0; i < 8; ++i)
        f.obj.Data[i] = uint8_t(id + i);
    return f;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> all = file.readAll().split('\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// Holds the thread that offers frames of kChannel to the real-time-save
// queue at the buffer's seam until the test opens the gate.
struct SeamGate {
    std::mutex lock;
    std::condition_variable changed;
    bool reached = false;
    bool open = false;
};
std::atomic<SeamGate *> seamGate{nullptr};

void holdAtSeam(int channel)
{
    SeamGate *gate = seamGate;
    if (channel != kChannel || !gate)
        return;
    std::unique_lock<std::mutex> hold(gate->lock);
    gate->reached = true;
    gate->changed.notify_all();
    gate->changed.wait(hold, [gate] { return gate->open; });
}

// Holds the writing thread before it opens its next file until the test
// opens the gate.
std::atomic<SeamGate *> openGate{nullptr};

void holdAtOpen(const QString &)
{
    SeamGate *gate = openGate;
    if (!gate)
        return;
    std::unique_lock<std::mutex> hold(gate->lock);
    gate->reached = true;
    gate->changed.notify_all();
    gate->changed.wait(hold, [gate] { return gate->open; });
}

void openTheGate(SeamGate &gate)
{
    const std::lock_guard<std::mutex> hold(gate.lock);
    gate.open = true;
    gate.changed.notify_all();
}

void waitAtTheGate(SeamGate &gate)
{
    std::unique_lock<std::mutex> hold(gate.lock);
    gate.changed.wait(hold, [&gate] { return gate.reached; });
}

// The writer of thread held before it opens its next file, for the life
// of the object: on the way out, a check that failed included, it is let
// go and pipe read at full pace, so that the thread ends.
class HeldAtOpen
{
public:
    HeldAtOpen(CanRealTimeSaveThread &thread, PipeReader &pipe) : thread(thread), pipe(pipe)
    {
        openGate = &gate;
        CanRealTimeSaveThread::setOpenSeam(&holdAtOpen);
    }
    ~HeldAtOpen()
    {
        letGo();
        pipe.setPace(PipeReader::Full);
        thread.wait();
        CanRealTimeSaveThread::setOpenSeam(nullptr);
        openGate = nullptr;
    }
    HeldAtOpen(const HeldAtOpen &) = delete;
    HeldAtOpen &operator=(const HeldAtOpen &) = delete;

    void waitForTheWriter() { waitAtTheGate(gate); }
    void letGo() { openTheGate(gate); }

private:
    CanRealTimeSaveThread &thread;
    PipeReader &pipe;
    SeamGate gate;
};

// Fills the FIFO at path, which a reader holds open, with whole pages:
// the next write into it waits. Returns the bytes written.
qint64 fillPipe(const QString &path)
{
    qint64 filled = 0;
    const int filler = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (filler < 0)
        return 0;
    const QByteArray chunk(4096, 'f');
    for (ssize_t n = 0; (n = ::write(filler, chunk.constData(), size_t(chunk.size()))) > 0;)
        filled += n;
    ::close(filler);
    return filled;
}

// The ASC header's date and the trigger block's, as written.
QList<QDateTime> ascHeaderTimes(const QList<QByteArray> &text)
{
    const QLocale english(QLocale::English);
    const QString format = QStringLiteral("ddd MMM dd h:m:s AP yyyy");
    QList<QDateTime> times;
    for (const QByteArray &line : text) {
        for (const char *key : {"date ", "Begin Triggerblock "}) {
            if (line.startsWith(key))
                times << english.toDateTime(QString::fromLatin1(line.mid(int(qstrlen(key)))).trimmed(), format);
        }
    }
    return times;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

class tst_CanRealTimeSaveThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void stopWritesWhatIsQueued_data();
    void stopWritesWhatIsQueued();
    void endedRecordingFinishesAfterTheNextBegins_data();
    void endedRecordingFinishesAfterTheNextBegins();
    void headerKeepsTheStartTime_data();
    void headerKeepsTheStartTime();
    void dropsCountAgainstTheirOwnRecording_data();
    void dropsCountAgainstTheirOwnRecording();
    void cancelCountsTheFrameHeld();
    void cancelToldApartFromDrops_data();
    void cancelToldApartFromDrops();
    void csvPartsReadBack();
    void appendedRecordingsReadBack_data();
    void appendedRecordingsReadBack();
    void splitKeepsExistingPart();
    void settingsKeptForTheRecording();
    void failureEndsRecording_data();
    void failureEndsRecording();
    void fileLimitKeepsWholeRecords_data();
    void fileLimitKeepsWholeRecords();
    void givingUpDropsTheBatchBeingQueued();
    void idleRecorderWaits();
    void withoutChannelDoesNothing();

private:
    void startRecording(CanRealTimeSaveThread &thread, const QString &path);
    void stopRecording(CanRealTimeSaveThread &thread);

    QTemporaryDir dir;
};

// Writes into a pipe whose reader is gone, or past the file size limit,
// fail as they do in the program.
void tst_CanRealTimeSaveThread::initTestCase()
{
    UiProgram::prepareProcess();
}

void tst_CanRealTimeSaveThread::init()
{
    UlGlobalSet &settings = UlGlobalSet::instance();
    settings.channel[kChannel].realTimeSave = false;
    settings.channel[kChannel].timeDisplay = 3;
    settings.IDFORMAT = 0;
    UlBuffer::instance(kChannel).reset();
}

void tst_CanRealTimeSaveThread::cleanup()
{
    UlGlobalSet::instance().channel[kChannel].realTimeSave = false;
    UlBuffer::instance(kChannel).reset();
}

// As the channel window does it.
void tst_CanRealTimeSaveThread::startRecording(CanRealTimeSaveThread &thread, const QString &path)
{
    thread.setFileName(path);
    UlGlobalSet::instance().channel[kChannel].realTimeSave = true;
    thread.start(QThread::InheritPriority);
}

void tst_CanRealTimeSaveThread::stopRecording(CanRealTimeSaveThread &thread)
{
    UlGlobalSet::instance().channel[kChannel].realTimeSave = false;
    thread.stop();
    thread.waitForFinish();
}

void tst_CanRealTimeSaveThread::stopWritesWhatIsQueued_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("headerLines");
    QTest::addColumn<int>("footerLines");
    QTest::newRow("csv") << "csv" << 1 << 0;
    QTest::newRow("asc") << "ASC" << 4 << 1;
}

void tst_CanRealTimeSaveThread::stopWritesWhatIsQueued()
{
    QFETCH(QString, suffix);
    QFETCH(int, headerLines);
    QFETCH(int, footerLines);
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    const QString path = dir.filePath(QStringLiteral("queued.") + suffix);
    CanRealTimeSaveThread thread(kChannel);
    for (int recording = 1; recording <= 2; ++recording) {
        startRecording(thread, path);
        // Queued faster than written; stop comes at once.
        for (uint32_t id = 0; id < 2000; ++id)
            buffer.addRtSaveFrame(stamped(id));
        stopRecording(thread);
        QCOMPARE(buffer.countRt(), 0);
        QCOMPARE(thread.rowsWritten(), qint64(2000));
        // Text files are appended to: each recording adds its own header.
        QCOMPARE(lines(path).size(), recording * (headerLines + 2000 + footerLines));
    }
    if (footerLines)
        QCOMPARE(lines(path).last(), QByteArray("End Triggerblock"));
}

void tst_CanRealTimeSaveThread::endedRecordingFinishesAfterTheNextBegins_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("written") << false;
    QTest::newRow("cancelled") << true;
}

// A recording into a medium that takes nothing for now (a pipe nobody
// reads) ends with thousands of frames queued, as a recording into another
// file begins: the ended one still writes every frame queued before the
// change once the medium takes them, the new one only the frames after it.
// Cancel leaves what the ended one has not written out of its file (whole
// records up to there), says how many, and leaves the new one alone.
void tst_CanRealTimeSaveThread::endedRecordingFinishesAfterTheNextBegins()
{
    QFETCH(bool, cancel);
    const QString tag = QLatin1String(cancel ? "cancelled" : "written");
    const QString slow = dir.filePath(QStringLiteral("slow-%1.can").arg(tag));
    const QString next = dir.filePath(QStringLiteral("next-%1.can").arg(tag));
    PipeReader pipe(slow);
    QVERIFY(pipe.isOpen());
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    CanRealTimeSaveThread thread(kChannel);
    constexpr int kQueued = 20000;  // far more than the pipe holds
    thread.startRecording(slow);
    addCountingFrames(buffer, 0, kQueued);
    // It has begun writing, and waits for the pipe.
    QTRY_VERIFY_WITH_TIMEOUT(thread.rowsWritten() > 0, kWaitMs);
    thread.startRecording(next);
    addCountingFrames(buffer, kQueued, 10);
    QVERIFY(thread.isFinishing());
    QCOMPARE(thread.finishingFiles(), QStringList{slow});
    const qint64 remaining = thread.framesToFinish();
    QVERIFY2(remaining > kQueued / 2 && remaining <= kQueued, qPrintable(QString::number(remaining)));
    if (cancel)
        thread.cancelFinishing();
    thread.stopRecording();
    QVERIFY(!UlGlobalSet::instance().channel[kChannel].realTimeSave);
    pipe.setPace(PipeReader::Full);
    QVERIFY(thread.wait(kWaitMs));

    QString error;
    const QVector<quint32> written = countsOfCanFile(pipe.readToEnd(kWaitMs), &error);
    QCOMPARE(error, QString());
    QVERIFY(countsRunOn(written, 0));
    const QList<CanRealTimeSaveThread::Loss> losses = thread.takeLosses();
    if (cancel) {
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().fileName, slow);
        QCOMPARE(losses.first().kind, CanRealTimeSaveThread::Loss::Whole);
        QVERIFY(losses.first().frames > 0);
        QCOMPARE(losses.first().cancelled, losses.first().frames);
        QCOMPARE(written.size() + losses.first().frames, qint64(kQueued));
    } else {
        QVERIFY(losses.isEmpty());
        QCOMPARE(written.size(), kQueued);
    }
    const QVector<quint32> after = countsOfCanFile(readAll(next), &error);
    QCOMPARE(error, QString());
    QCOMPARE(after.size(), 10);
    QVERIFY(countsRunOn(after, kQueued));
    QCOMPARE(buffer.countRt(), 0);
}

void tst_CanRealTimeSaveThread::headerKeepsTheStartTime_data()
{
    QTest::addColumn<bool>("waits");
    QTest::newRow("did not wait") << false;
    QTest::newRow("waited for the one before") << true;
}

// An ASC recording is dated when it began taking frames, also when it
// opens its file only seconds later, once the recording before it (into a
// pipe nobody reads for now) is written: the header's time plus a row's
// time is when the frame came.
void tst_CanRealTimeSaveThread::headerKeepsTheStartTime()
{
    QFETCH(bool, waits);
    const QString tag = QLatin1String(waits ? "waited" : "at-once");
    const QString slow = dir.filePath(QStringLiteral("before-%1.can").arg(tag));
    const QString path = dir.filePath(QStringLiteral("begun-%1.asc").arg(tag));
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    std::unique_ptr<PipeReader> pipe;
    CanRealTimeSaveThread thread(kChannel);
    const auto drain = qScopeGuard([&pipe] {
        if (pipe)
            pipe->setPace(PipeReader::Full);
    });
    if (waits) {
        pipe = std::make_unique<PipeReader>(slow);
        QVERIFY(pipe->isOpen());
        thread.startRecording(slow);
        addCountingFrames(buffer, 0, 20000);  // far more than the pipe holds
        QTRY_VERIFY_WITH_TIMEOUT(thread.rowsWritten() > 0, kWaitMs);
    }
    QDateTime before = QDateTime::currentDateTime();
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    thread.startRecording(path);
    const QDateTime after = QDateTime::currentDateTime();
    addCountingFrames(buffer, 20000, 10);
    thread.stopRecording();
    if (waits) {
        // Two seconds on, the file is not even open.
        QTest::qWait(2000);
        QVERIFY(thread.isFinishing());
        QVERIFY(!QFile::exists(path));
        pipe->setPace(PipeReader::Full);
    }
    QVERIFY(thread.wait(kWaitMs));

    const QList<QByteArray> text = lines(path);
    QCOMPARE(text.size(), 4 + 10 + 1);
    const QList<QDateTime> times = ascHeaderTimes(text);
    QCOMPARE(times.size(), 2);
    for (const QDateTime &begun : times) {
        QVERIFY2(begun.isValid(), text.first().constData());
        QVERIFY2(begun >= before && begun <= after,
                 qPrintable(QStringLiteral("%1 for a recording begun between %2 and %3")
                                    .arg(begun.toString(Qt::ISODate), before.toString(Qt::ISODate),
                                         after.toString(Qt::ISODateWithMs))));
    }
}

void tst_CanRealTimeSaveThread::dropsCountAgainstTheirOwnRecording_data()
{
    QTest::addColumn<int>("gapMs");  // between batches of 32 frames
    QTest::newRow("at once") << 0;
    QTest::newRow("32 frames every 2 ms") << 2;
}

// The recording into a pipe that nobody reads has ended; the next one goes
// into a file. The queue reaches its bound while the first waits and drops
// the oldest frames: they are the first recording's, and so is the loss,
// told while it finishes, whose count with the frames in its file makes
// all that was queued for it. The next recording loses nothing and is
// never named. Frames that come slowly are written in small pieces, which
// fill the pipe sooner.
void tst_CanRealTimeSaveThread::dropsCountAgainstTheirOwnRecording()
{
    QFETCH(int, gapMs);
    static int round = 0;
    ++round;
    const QString slow = dir.filePath(QStringLiteral("lagging-%1.can").arg(round));
    const QString next = dir.filePath(QStringLiteral("following-%1.can").arg(round));
    PipeReader pipe(slow);
    QVERIFY(pipe.isOpen());
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    const qint64 droppedBefore = buffer.droppedRtSave();
    CanRealTimeSaveThread thread(kChannel);
    // A check that fails lets the writer finish before it is waited for.
    const auto drain = qScopeGuard([&pipe] { pipe.setPace(PipeReader::Full); });
    constexpr int kFirst = 5000;  // more than a 64 KiB pipe and the file's buffer hold
    thread.startRecording(slow);
    addCountingFrames(buffer, 0, kFirst, std::chrono::milliseconds(gapMs));
    QTRY_VERIFY_WITH_TIMEOUT(pipe.writerHeld(), kWaitMs);
    thread.startRecording(next);
    addCountingFrames(buffer, kFirst, UlBuffer::QueueBound);
    QVERIFY(buffer.droppedRtSave() > droppedBefore);
    QCOMPARE(thread.lastRecordingLoss(), qint64(0));
    const QList<CanRealTimeSaveThread::Loss> told = thread.takeLosses();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().fileName, slow);
    QCOMPARE(told.first().kind, CanRealTimeSaveThread::Loss::Finishing);
    QCOMPARE(told.first().frames, buffer.droppedRtSave() - droppedBefore);
    QCOMPARE(told.first().cancelled, qint64(0));
    QVERIFY(thread.takeLosses().isEmpty());

    thread.stopRecording();
    pipe.setPace(PipeReader::Full);
    QVERIFY(thread.wait(kWaitMs));
    QString error;
    const QVector<quint32> written = countsOfCanFile(pipe.readToEnd(kWaitMs), &error);
    QCOMPARE(error, QString());
    QVERIFY(countsRunOn(written, 0));
    QCOMPARE(written.size() + told.first().frames, qint64(kFirst));
    // Told whole already.
    QVERIFY(thread.takeLosses().isEmpty());
    const QVector<quint32> after = countsOfCanFile(readAll(next), &error);
    QCOMPARE(error, QString());
    QCOMPARE(after.size(), UlBuffer::QueueBound);
    QVERIFY(countsRunOn(after, kFirst));
    QCOMPARE(thread.lastRecordingLoss(), qint64(0));
}

// The writer takes the next recording's first frame to see that the one
// before has ended, and then waits for the slow medium to take that one's
// last bytes. Cancel comes now: the frames remaining and the frames left
// out count the frame held too, so that the cancelled recording's count
// is all that was queued for it.
void tst_CanRealTimeSaveThread::cancelCountsTheFrameHeld()
{
    const QString slow = dir.filePath(QStringLiteral("closing.can"));
    const QString next = dir.filePath(QStringLiteral("cancelled.can"));
    PipeReader pipe(slow);
    QVERIFY(pipe.isOpen());
    const qint64 filled = fillPipe(slow);
    QVERIFY(filled > 0);
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    CanRealTimeSaveThread thread(kChannel);
    HeldAtOpen held(thread, pipe);
    thread.startRecording(slow);
    held.waitForTheWriter();
    // All of it fits the file's buffer: written when the file closes.
    constexpr int kFirst = 500;
    addCountingFrames(buffer, 0, kFirst);
    thread.startRecording(next);
    addCountingFrames(buffer, kFirst, 10);
    thread.stopRecording();
    held.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(buffer.countRt(), 9, kWaitMs);
    QVERIFY(thread.isFinishing());
    QCOMPARE(thread.framesToFinish(), qint64(10));
    thread.cancelFinishing();
    pipe.setPace(PipeReader::Full);
    QVERIFY(thread.wait(kWaitMs));

    const QList<CanRealTimeSaveThread::Loss> losses = thread.takeLosses();
    QCOMPARE(losses.size(), 1);
    QCOMPARE(losses.first().fileName, next);
    QCOMPARE(losses.first().frames, qint64(10));
    QCOMPARE(losses.first().kind, CanRealTimeSaveThread::Loss::Whole);
    QCOMPARE(losses.first().cancelled, qint64(10));
    QVERIFY(!QFile::exists(next));
    QString error;
    const QVector<quint32> written = countsOfCanFile(pipe.readToEnd(kWaitMs).mid(int(filled)), &error);
    QCOMPARE(error, QString());
    QCOMPARE(written.size(), kFirst);
    QVERIFY(countsRunOn(written, 0));
    QCOMPARE(buffer.countRt(), 0);
}

void tst_CanRealTimeSaveThread::cancelToldApartFromDrops_data()
{
    QTest::addColumn<int>("first");   // frames queued for the first recording
    QTest::addColumn<int>("second");  // for a second one ended with it; 0 for none
    QTest::newRow("one recording") << 500 << 0;
    QTest::newRow("one recording past the queue's bound") << UlBuffer::QueueBound + 300 << 0;
    QTest::newRow("two recordings") << 500 << 10;
}

// Cancel comes while the ended recordings wait for a full pipe: the first
// leaves its frames out, and its file's end then waits for the pipe. What
// Cancel left out is not told as dropped while the file ends; once the
// files are written, each whole loss says how much of it Cancel left out.
void tst_CanRealTimeSaveThread::cancelToldApartFromDrops()
{
    QFETCH(int, first);
    QFETCH(int, second);
    static int round = 0;
    ++round;
    const QString slow = dir.filePath(QStringLiteral("ending-%1.can").arg(round));
    const QString next = dir.filePath(QStringLiteral("after-%1.can").arg(round));
    PipeReader pipe(slow);
    QVERIFY(pipe.isOpen());
    const qint64 filled = fillPipe(slow);
    QVERIFY(filled > 0);
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    CanRealTimeSaveThread thread(kChannel);
    HeldAtOpen held(thread, pipe);
    thread.startRecording(slow);
    held.waitForTheWriter();
    addCountingFrames(buffer, 0, first);
    if (second > 0) {
        thread.startRecording(next);
        addCountingFrames(buffer, quint32(first), second);
    }
    thread.stopRecording();
    // Dropped at the bound while the writer waits: told at once.
    const qint64 dropped = qMax(0, first + second - UlBuffer::QueueBound);
    const QList<CanRealTimeSaveThread::Loss> early = thread.takeLosses();
    QCOMPARE(early.size(), dropped > 0 ? 1 : 0);
    if (dropped > 0) {
        QCOMPARE(early.first().kind, CanRealTimeSaveThread::Loss::Finishing);
        QCOMPARE(early.first().frames, dropped);
        QCOMPARE(early.first().cancelled, qint64(0));
    }

    thread.cancelFinishing();
    held.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(pipe.writerHeld(), kWaitMs);
    QVERIFY(thread.isFinishing());
    QCOMPARE(thread.lastRecordingLoss(), qint64(second > 0 ? 0 : first));
    QVERIFY(thread.takeLosses().isEmpty());

    pipe.setPace(PipeReader::Full);
    QVERIFY(thread.wait(kWaitMs));
    QString error;
    const QVector<quint32> written = countsOfCanFile(pipe.readToEnd(kWaitMs).mid(int(filled)), &error);
    QCOMPARE(error, QString());
    QVERIFY(written.isEmpty());
    const QList<CanRealTimeSaveThread::Loss> losses = thread.takeLosses();
    QCOMPARE(losses.size(), second > 0 ? 2 : 1);
    QCOMPARE(losses.at(0).fileName, slow);
    QCOMPARE(losses.at(0).kind, CanRealTimeSaveThread::Loss::Whole);
    QCOMPARE(losses.at(0).frames, qint64(first));
    QCOMPARE(losses.at(0).cancelled, first - dropped);
    if (second > 0) {
        QCOMPARE(losses.at(1).fileName, next);
        QCOMPARE(losses.at(1).kind, CanRealTimeSaveThread::Loss::Whole);
        QCOMPARE(losses.at(1).frames, qint64(second));
        QCOMPARE(losses.at(1).cancelled, qint64(second));
        QVERIFY(!QFile::exists(next));
    }
    QCOMPARE(thread.lastRecordingLoss(), qint64(second > 0 ? second : first));
    QCOMPARE(buffer.countRt(), 0);
}

void tst_CanRealTimeSaveThread::csvPartsReadBack()
{
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    CanRealTimeSaveThread thread(kChannel);
    thread.setSplitRows(10);
    startRecording(thread, path);
    QList<UlCanObj> sent;
    for (uint32_t id = 0x7F0; id < 0x7F0 + 25; ++id) {
        sent << stamped(id, id % 3 == 0);
        buffer.addRtSaveFrame(sent.last());
    }
    stopRecording(thread);

    const QStringList parts = {path, dir.filePath(QStringLiteral("log_10000.csv")),
                               dir.filePath(QStringLiteral("log_20000.csv"))};
    const int rows[] = {10, 10, 5};
    int next = 0;
    for (int p = 0; p < 3; ++p) {
        const QList<QByteArray> text = lines(parts[p]);
        QCOMPARE(text.size(), 1 + rows[p]);
        QVERIFY(text.first().startsWith("Index,"));
        // Row numbers go on across the parts.
        QVERIFY(text.at(1).startsWith(QByteArray::number(next) + ','));
        const ReadBack back = readBack(parts[p], RecordReader::Core);
        QCOMPARE(back.error, QString());
        QCOMPARE(back.frames.size(), rows[p]);
        for (const VCI_CAN_OBJ &f : back.frames) {
            const VCI_CAN_OBJ &expected = sent.at(next++).obj;
            QCOMPARE(f.ID, expected.ID);
            QCOMPARE(f.ExternFlag, expected.ExternFlag);
            QCOMPARE(f.RemoteFlag, expected.RemoteFlag);
            QCOMPARE(f.DataLen, expected.DataLen);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.Data), f.DataLen),
                     QByteArray(reinterpret_cast<const char *>(expected.Data), expected.DataLen));
        }
    }
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("log_30000.csv"))));
}

void tst_CanRealTimeSaveThread::appendedRecordingsReadBack_data()
{
    QTest::addColumn<RecordReader>("reader");
    QTest::newRow("core reader") << RecordReader::Core;
    QTest::newRow("DBC replay") << RecordReader::DbcReplay;
}

// A second recording into the same CSV file, in another time display and
// ID format, adds its own title line: both recordings read back whole, each
// frame with the time of its own recording.
void tst_CanRealTimeSaveThread::appendedRecordingsReadBack()
{
    QFETCH(RecordReader, reader);
    const QString path = dir.filePath(QStringLiteral("twice.csv"));
    QFile::remove(path);
    const QList<UlCanObj> recorded = recordTwiceInto(path, kChannel, 60);
    const QList<QByteArray> text = lines(path);
    QCOMPARE(text.size(), 122);
    QVERIFY(text.at(61).startsWith("Index,"));

    const ReadBack back = readBack(path, reader);
    QCOMPARE(back.error, QString());
    QCOMPARE(back.frames.size(), recorded.size());
    for (int i = 0; i < recorded.size(); ++i) {
        const UlCanObj &want = recorded.at(i);
        const VCI_CAN_OBJ &got = back.frames.at(i);
        QCOMPARE(got.ID, want.obj.ID);
        QCOMPARE(got.ExternFlag, want.obj.ExternFlag);
        QCOMPARE(got.RemoteFlag, want.obj.RemoteFlag);
        QCOMPARE(got.DataLen, want.obj.DataLen);
        // Device time in ms in the first, arrival time of day in the second.
        const uint32_t ms = i < 60 ? want.obj.DeviceTime / 10
                                   : uint32_t(((want.hour * 60 + want.minute) * 60 + want.second) * 1000
                                              + want.millisecond);
        QCOMPARE(got.DeviceTime, ms);
    }
}

void tst_CanRealTimeSaveThread::splitKeepsExistingPart()
{
    const QString path = dir.filePath(QStringLiteral("keep.csv"));
    const QString part = dir.filePath(QStringLiteral("keep_10000.csv"));
    QFile earlier(part);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier recording\n");
    earlier.close();

    CanRealTimeSaveThread thread(kChannel);
    thread.setSplitRows(2);
    startRecording(thread, path);
    for (uint32_t id = 1; id <= 3; ++id)
        UlBuffer::instance(kChannel).addRtSaveFrame(stamped(id));
    stopRecording(thread);
    const QList<QByteArray> text = lines(part);
    QCOMPARE(text.size(), 3);
    QCOMPARE(text.first(), QByteArray("earlier recording"));
    QVERIFY(text.at(2).startsWith("2,"));
}

void tst_CanRealTimeSaveThread::settingsKeptForTheRecording()
{
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    UlGlobalSet &settings = UlGlobalSet::instance();
    const QString path = dir.filePath(QStringLiteral("latched.csv"));
    CanRealTimeSaveThread thread(kChannel);
    startRecording(thread, path);
    buffer.addRtSaveFrame(stamped(0x123));
    QTRY_COMPARE_WITH_TIMEOUT(thread.rowsWritten(), qint64(1), kWaitMs);
    settings.channel[kChannel].timeDisplay = 2;
    settings.IDFORMAT = 1;
    buffer.addRtSaveFrame(stamped(0x123));
    stopRecording(thread);

    const QList<QByteArray> text = lines(path);
    QCOMPARE(text.size(), 3);
    QVERIFY(text.at(0).contains(",Time-0,"));
    QVERIFY(text.at(0).contains(",Id(Align Right),"));
    for (int row = 1; row <= 2; ++row)
        QVERIFY2(text.at(row).contains(",0xB5F,,0x00000123,"), text.at(row).constData());
}

void tst_CanRealTimeSaveThread::failureEndsRecording_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("splitRows");
    QTest::addColumn<int>("failure");
    QTest::newRow("cannot open") << "missing/folder/x.csv" << qint64(1000) << int(CanRealTimeSaveThread::OpenFailed);
    QTest::newRow("disk full") << "full.asc" << qint64(1000) << int(CanRealTimeSaveThread::WriteFailed);
    QTest::newRow("next part cannot open") << "blocked.csv" << qint64(2) << int(CanRealTimeSaveThread::SplitFailed);
}

void tst_CanRealTimeSaveThread::failureEndsRecording()
{
    QFETCH(QString, path);
    QFETCH(qint64, splitRows);
    QFETCH(int, failure);
    path = dir.filePath(path);
    if (failure == CanRealTimeSaveThread::WriteFailed) {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        QFile::remove(path);
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot call seek on a sequential device")));
    }
    if (failure == CanRealTimeSaveThread::SplitFailed)
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("blocked_10000.csv")));  // a folder in the way

    UlBuffer &buffer = UlBuffer::instance(kChannel);
    CanRealTimeSaveThread thread(kChannel);
    thread.setSplitRows(splitRows);
    QueuedSpy failed(&thread, &CanRealTimeSaveThread::failed);
    // Queued before the thread starts, so that none comes after it gave up.
    UlGlobalSet::instance().channel[kChannel].realTimeSave = true;
    for (uint32_t id = 0; id < 5000; ++id) {
        const VCI_CAN_OBJ f = stamped(id).obj;
        buffer.addFrame(&f, 1, false);
    }
    thread.setFileName(path);
    thread.start();
    QVERIFY(thread.wait(kWaitMs));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toInt(), failure);
    QVERIFY(!failed.first().at(2).toString().isEmpty());
    QVERIFY(!UlGlobalSet::instance().channel[kChannel].realTimeSave);
    QCOMPARE(buffer.countRt(), 0);
}

void tst_CanRealTimeSaveThread::fileLimitKeepsWholeRecords_data()
{
    addCutRecordingRows();
}

// The file fills up in the middle of a recording: it ends with the system's
// reason, not an unknown error, and the file keeps every whole record that
// fitted and no part of the next, so that it replays to its end.
void tst_CanRealTimeSaveThread::fileLimitKeepsWholeRecords()
{
    QFETCH(QString, suffix);
    QFETCH(RecordReader, reader);
    const QString path = dir.filePath(QStringLiteral("limit.") + suffix);
    const QString whole = dir.filePath(QStringLiteral("whole.") + suffix);
    QFile::remove(path);
    QFile::remove(whole);
    constexpr qint64 kLimit = 3000 + 7;  // no whole number of rows or records
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    // Arrival times of their own, so that both recordings write the same.
    const auto queue = [&] {
        for (uint32_t id = 0; id < 1000; ++id)
            buffer.addRtSaveFrame(stamped(id, false, int(id)));
    };
    CanRealTimeSaveThread thread(kChannel);
    QueuedSpy failed(&thread, &CanRealTimeSaveThread::failed);
    UlGlobalSet::instance().channel[kChannel].realTimeSave = true;
    queue();
    {
        const FileSizeLimit limit(kLimit);
        QVERIFY(limit.isSet());
        thread.setFileName(path);
        thread.start();
        QVERIFY(thread.wait(kWaitMs));
    }
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toInt(), int(CanRealTimeSaveThread::WriteFailed));
    QCOMPARE(failed.first().at(1).toString(), path);
    QCOMPARE(failed.first().at(2).toString(), FileSizeLimit::reason());
    QVERIFY(!UlGlobalSet::instance().channel[kChannel].realTimeSave);
    QCOMPARE(buffer.countRt(), 0);

    queue();
    startRecording(thread, whole);
    QTRY_COMPARE_WITH_TIMEOUT(buffer.countRt(), 0, kWaitMs);
    stopRecording(thread);
    QCOMPARE(failed.size(), 1);
    verifyCutRecording(path, whole, kLimit, reader);
}

// A receive batch offered while the channel saves is held at the buffer's
// seam until the recording has given up (its file cannot be opened): the
// batch stays out of the queue, and a later recording holds only its own
// frames.
void tst_CanRealTimeSaveThread::givingUpDropsTheBatchBeingQueued()
{
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    CanRealTimeSaveThread thread(kChannel);
    QueuedSpy failed(&thread, &CanRealTimeSaveThread::failed);
    SeamGate gate;
    const auto openGate = [&gate] {
        const std::lock_guard<std::mutex> hold(gate.lock);
        gate.open = true;
        gate.changed.notify_all();
    };
    seamGate = &gate;
    UlBuffer::setRtSaveSeam(&holdAtSeam);
    // The channel saves when the batch comes in.
    buffer.setRtSave(true);
    std::thread receive([&buffer] { addCountingFrames(buffer, 0, 32); });
    const std::unique_ptr<std::thread, std::function<void(std::thread *)>> release(
            &receive, [&](std::thread *t) {
                openGate();
                if (t->joinable())
                    t->join();
                UlBuffer::setRtSaveSeam(nullptr);
                seamGate = nullptr;
            });
    {
        std::unique_lock<std::mutex> hold(gate.lock);
        gate.changed.wait(hold, [&gate] { return gate.reached; });
    }
    thread.startRecording(dir.filePath(QStringLiteral("missing/folder/gone.can")));
    QVERIFY(thread.wait(kWaitMs));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toInt(), int(CanRealTimeSaveThread::OpenFailed));
    openGate();
    receive.join();
    QVERIFY(!UlGlobalSet::instance().channel[kChannel].realTimeSave);
    QCOMPARE(buffer.countRt(), 0);

    const QString path = dir.filePath(QStringLiteral("later.can"));
    thread.startRecording(path);
    addCountingFrames(buffer, 1000, 3);
    thread.stopRecording();
    QVERIFY(thread.wait(kWaitMs));
    QString error;
    const QVector<quint32> counts = countsOfCanFile(readAll(path), &error);
    QCOMPARE(error, QString());
    QCOMPARE(counts.size(), 3);
    QVERIFY(countsRunOn(counts, 1000));
}

void tst_CanRealTimeSaveThread::idleRecorderWaits()
{
    CanRealTimeSaveThread thread(kChannel);
    startRecording(thread, dir.filePath(QStringLiteral("idle.can")));
    const double before = processCpuSeconds();
    QTest::qSleep(400);
    const double used = processCpuSeconds() - before;
    stopRecording(thread);
    QVERIFY2(used < 0.2, qPrintable(QString::number(used)));
}

void tst_CanRealTimeSaveThread::withoutChannelDoesNothing()
{
    const QString path = dir.filePath(QStringLiteral("nochannel.csv"));
    CanRealTimeSaveThread thread;
    QCOMPARE(thread.getChannel(), uint32_t(-1));
    thread.setFileName(path);
    thread.start();
    QVERIFY(thread.waitForFinish());
    QVERIFY(!QFile::exists(path));
}

MEROVAST_GUI_TEST_MAIN(tst_CanRealTimeSaveThread)
#include "tst_canrealtimesavethread.moc"
