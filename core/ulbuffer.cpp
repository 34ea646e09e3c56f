/*
 * Keeps one frame store per CAN channel. addFrame counts the offered frames, stamps them with one
 * local time, filters received ones by ID, and stores them in chunks of 64 into the display ring,
 * the watch list and, while the channel records, the real-time-save queue. The handOff helpers
 * copy frames into the DBC and GB/T 27930 queues. Two running counters give stable numbers:
 * ringPushed minus the ring size is the sequence of the oldest ring frame, and rtQueued minus the
 * queue size is the serial of the oldest recording frame. Readers copy a frame under its lock and
 * format it after releasing the lock.
 */
#include "ulbuffer.h"

#include "ulglobalset.h"
#include "ulidfiltermannger.h"
#include "ullocalclock.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// Atomic, so a test can set the seam while storing threads read it without a lock.
std::atomic<UlBuffer::RtSaveSeam> rtSaveSeam{nullptr};

bool validChannel(int channel)
{
    return channel >= 0 && channel < UlBuffer::Channels;
}

UlCanObjWatchStr emptyWatchRow()
{
    UlCanObjWatchStr row;
    row.str.index = QStringLiteral("-1");
    return row;
}

QString hexBytes(const uint8_t *data, int len)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    if (len <= 0)
        return text;
    // Each byte takes two hex digits plus one separating space, so len bytes need 3*len-1
    // characters; for example {0x1A, 0x05} gives "1A 05", five characters.
    text.resize(len * 3 - 1);
    QChar *out = text.data();
    for (int i = 0; i < len; ++i) {
        if (i > 0)
            *out++ = QLatin1Char(' ');
        *out++ = QLatin1Char(digits[data[i] >> 4]);
        *out++ = QLatin1Char(digits[data[i] & 0x0F]);
    }
    return text;
}

// The decoders get the frame without its send type and reserved bytes.
VCI_CAN_OBJ handOffCopy(const VCI_CAN_OBJ &f)
{
    // Value-initialised, so every field not copied below stays zero.
    VCI_CAN_OBJ c{};
    c.ID = f.ID;
    c.DeviceTime = f.DeviceTime;
    c.RemoteFlag = f.RemoteFlag;
    c.ExternFlag = f.ExternFlag;
    c.DataLen = f.DataLen;
    std::copy(std::begin(f.Data), std::end(f.Data), std::begin(c.Data));
    return c;
}

// whileOpen: only while the queue's switch is on, read with each chunk.
void handOff(UlLockedQueue<VCI_CAN_OBJ> &queue, const VCI_CAN_OBJ *frames, int count, bool extendedOnly,
             bool whileOpen)
{
    if (!frames)
        return;
    // One push per chunk takes the queue's lock once per 64 frames; 150 frames with none skipped
    // go in as 64, 64 and 22.
    constexpr int Chunk = 64;
    VCI_CAN_OBJ copies[Chunk];
    for (int next = 0; next < count;) {
        int n = 0;
        for (; next < count && n < Chunk; ++next) {
            if (!extendedOnly || frames[next].ExternFlag)
                copies[n++] = handOffCopy(frames[next]);
        }
        if (!whileOpen)
            queue.push(copies, n);
        else if (!queue.pushWhileOpen(copies, n))
            return;
    }
}

} // namespace

UlBuffer &UlBuffer::instance(int channel)
{
    // A function-local static, so the four buffers are built once, on the first call, even when
    // threads race.
    static UlBuffer buffers[Channels] = {UlBuffer(0), UlBuffer(1), UlBuffer(2), UlBuffer(3)};
    Q_ASSERT(validChannel(channel));
    // Release builds map a bad channel to channel 0's buffer instead of indexing out of range.
    return buffers[validChannel(channel) ? channel : 0];
}

UlBuffer::UlBuffer(int channel)
    : channel(channel)
{
}

UlBuffer::~UlBuffer() = default;

void UlBuffer::setChannel(int value)
{
    if (validChannel(value))
        channel = value;
}

int UlBuffer::addFrame(const VCI_CAN_OBJ *frames, int count, bool transmitted)
{
    if (!frames || count <= 0)
        return 0;
    // Both counters count every frame offered, stored or not.
    qint64 bits = 0;
    // Bits are summed before the hide check, so hidden sent frames still count toward bus load.
    for (int i = 0; i < count; ++i)
        bits += getFramesBytes(&frames[i]);
    frameCounter += count;
    bitCounter += bits;
    // Hidden transmitted frames are counted but never stored, so 0 is returned.
    if (transmitted && hideSendFrame)
        return 0;

    // One call is one device read or one send burst: one time stamp for all.
    const UlTimeOfDay now = UlLocalClock::now();
    UlCanObj stamp;
    stamp.direction = transmitted;
    stamp.hour = now.hour;
    stamp.minute = now.minute;
    stamp.second = now.second;
    stamp.millisecond = now.millisecond;

    // The channel is read once, so a concurrent setChannel cannot give one batch two filters or
    // two save switches.
    const int ch = channel;
    const UlIdFilterMannger &filter = UlIdFilterMannger::instance(ch);
    const UlGlobalSet &settings = UlGlobalSet::instance();
    const bool watch = settings.isWatch();

    constexpr int Chunk = 64;
    UlCanObj stamped[Chunk];
    int stored = 0;
    for (int next = 0; next < count;) {
        int n = 0;
        for (; next < count && n < Chunk; ++next) {
            // Only received frames are filtered. A chunk fills with up to 64 accepted frames, so
            // 100 frames with 30 rejected are stored as one chunk of 64 and one of 6.
            if (!transmitted && !filter.isValid(frames[next].ID))
                continue;
            stamped[n] = stamp;
            stamped[n].obj = frames[next];
            ++n;
        }
        store(stamped, n, watch, ch);
        stored += n;
    }
    return stored;
}

void UlBuffer::store(const UlCanObj *stamped, int n, bool watch, int ch)
{
    if (n == 0)
        return;
    {
        // The ring lock is released before the watch lock is taken, so the two are never held
        // together.
        const QMutexLocker lock(&ringLock);
        for (int i = 0; i < n; ++i)
            ring.push(stamped[i]);
        // Counts every push, including those that evicted the oldest frame, so ringPushed minus
        // the size is the number of the oldest frame held.
        ringPushed += n;
    }
    if (watch) {
        const QMutexLocker lock(&watchLock);
        for (int i = 0; i < n; ++i)
            watchList.add(stamped[i]);
    }
    queueForRecording(ch, stamped, n);
}

void UlBuffer::queueForRecording(int ch, const UlCanObj *stamped, int n)
{
    // The seam runs before the switch is read, so a test can turn the switch between storing and
    // queueing.
    if (const RtSaveSeam seam = rtSaveSeam.load())
        seam(ch);
    const std::atomic<bool> &saving = UlGlobalSet::instance().channel[ch].realTimeSave;
    // Off: a batch that read it so is stored before any recording that
    // begins now, and the receive path takes no lock. On: only under the
    // lock is it known to be on still.
    if (!saving)
        return;
    const QMutexLocker lock(&rtLock);
    // The switch is read again under rtLock, where setRtSave turns it, so a switch-off that has
    // returned admits no later batch.
    if (saving)
        pushRtSave(stamped, n);
}

// Under rtLock.
void UlBuffer::pushRtSave(const UlCanObj *frames, int n)
{
    rtQueue.push(frames, n);
    // Grows even when the bounded queue drops its oldest frame, so dropped frames keep their
    // serials.
    rtQueued += n;
    // Skips the signal when no one waits in waitRtSaveQueued.
    if (rtWaiters > 0)
        rtArrived.wakeAll();
}

qint64 UlBuffer::setRtSave(bool on)
{
    const QMutexLocker lock(&rtLock);
    UlGlobalSet::instance().channel[channel].realTimeSave = on;
    if (!on)
        rtOwedEnd = rtQueued;
    return rtQueued;
}

qint64 UlBuffer::abandonRtSave(qint64 *first)
{
    const QMutexLocker lock(&rtLock);
    UlGlobalSet::instance().channel[channel].realTimeSave = false;
    // The size is read before the clear; first is the serial of the oldest frame removed, or
    // rtQueued when the queue is empty.
    const int n = rtQueue.size();
    if (first)
        *first = rtQueued - n;
    rtQueue.clear();
    return n;
}

qint64 UlBuffer::firstRtSaveSerial() const
{
    const QMutexLocker lock(&rtLock);
    return rtQueued - rtQueue.size();
}

qint64 UlBuffer::nextRtSaveSerial() const
{
    const QMutexLocker lock(&rtLock);
    return rtQueued;
}

qint64 UlBuffer::dropRtSaveFramesBefore(qint64 serial, qint64 *first)
{
    const QMutexLocker lock(&rtLock);
    const qint64 from = rtQueued - rtQueue.size();
    if (first)
        *first = from;
    qint64 dropped = 0;
    UlCanObj frame;
    // Pops from the front while the serials are below the target: from 10 and serial 15 pop up to
    // five frames, fewer if the queue empties first, and none when serial is at most from.
    while (from + dropped < serial && rtQueue.tryPop(frame))
        ++dropped;
    return dropped;
}

void UlBuffer::dropRtSaveFrames()
{
    const QMutexLocker lock(&rtLock);
    rtQueue.clear();
}

void UlBuffer::setRtSaveSeam(RtSaveSeam seam)
{
    rtSaveSeam = seam;
}

int UlBuffer::addDBCFrame(const VCI_CAN_OBJ *frames, int count)
{
    handOff(dbcQueue, frames, count, false, false);
    // Returns count whatever was queued, with a negative count taken as 0; the GB/T 27930 queue
    // may hold fewer, since it keeps extended frames only.
    return frames ? std::max(count, 0) : 0;
}

int UlBuffer::addGBT27930Frame(const VCI_CAN_OBJ *frames, int count)
{
    handOff(gbtQueue, frames, count, true, false);
    return frames ? std::max(count, 0) : 0;
}

void UlBuffer::offerDBCFrames(const VCI_CAN_OBJ *frames, int count)
{
    handOff(dbcQueue, frames, count, false, true);
}

void UlBuffer::offerGBT27930Frames(const VCI_CAN_OBJ *frames, int count)
{
    handOff(gbtQueue, frames, count, true, true);
}

void UlBuffer::addErrorData(const VCI_ERR_INFO &error)
{
    errorQueue.push(error);
}

void UlBuffer::addWatchFrame(const UlCanObj &frame)
{
    const QMutexLocker lock(&watchLock);
    watchList.add(frame);
}

void UlBuffer::addRtSaveFrame(const UlCanObj &frame)
{
    const QMutexLocker lock(&rtLock);
    pushRtSave(&frame, 1);
}

CanObjStr UlBuffer::getFrame(int index) const
{
    UlCanObj frame;
    {
        const QMutexLocker lock(&ringLock);
        if (index < 0 || std::size_t(index) >= ring.size())
            return CanObjStr();
        frame = ring.at(std::size_t(index));
    }
    // Formatting runs after the lock is released, so building strings does not hold up storing
    // threads.
    CanObjStr str = analyseData(frame);
    str.index = QString::number(index);
    return str;
}

std::vector<UlCanObj> UlBuffer::snapshot() const
{
    const QMutexLocker lock(&ringLock);
    std::vector<UlCanObj> frames;
    frames.reserve(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
        frames.push_back(ring.at(i));
    return frames;
}

UlBuffer::RingSpan UlBuffer::ringSpan() const
{
    const QMutexLocker lock(&ringLock);
    return {ringPushed - qint64(ring.size()), int(ring.size())};
}

CanObjStr UlBuffer::getFrameBySequence(qint64 sequence) const
{
    UlCanObj frame;
    qint64 index;
    {
        const QMutexLocker lock(&ringLock);
        // Maps a sequence number to a ring position. With ringPushed 1000 and 300 frames held, the
        // oldest is 700 and sequence 750 is index 50. The returned index is that position, not the
        // sequence.
        index = sequence - (ringPushed - qint64(ring.size()));
        if (index < 0 || index >= qint64(ring.size()))
            return CanObjStr();
        frame = ring.at(std::size_t(index));
    }
    CanObjStr str = analyseData(frame);
    str.index = QString::number(index);
    return str;
}

UlCanObjWatchStr UlBuffer::getWatchFrame(int index) const
{
    UlCanObj frame;
    quint8 mask = 0;
    {
        const QMutexLocker lock(&watchLock);
        if (!watchList.row(index, frame, mask))
            return emptyWatchRow();
    }
    UlCanObjWatchStr row;
    // Bit i of the mask marks data byte i as changed.
    for (int i = 0; i < 8; ++i)
        row.mask.setBit(i, mask & (1u << i));
    row.str = analyseData(frame);
    row.str.index = QString::number(index);
    return row;
}

bool UlBuffer::takeRtSaveFrame(UlCanObj &frame, qint64 *serial)
{
    const QMutexLocker lock(&rtLock);
    // Read before the pop, this is the serial of the frame about to be taken.
    const qint64 first = rtQueued - rtQueue.size();
    if (!rtQueue.tryPop(frame))
        return false;
    if (serial)
        *serial = first;
    return true;
}

bool UlBuffer::waitRtSaveQueued(unsigned long timeoutMs)
{
    const QMutexLocker lock(&rtLock);
    // A zero timeout only checks the queue. wait() releases rtLock while it sleeps, and the size
    // is checked again afterwards, so a timeout or an early wake simply reports what is queued.
    if (timeoutMs > 0 && rtQueue.size() == 0) {
        ++rtWaiters;
        rtArrived.wait(&rtLock, timeoutMs);
        --rtWaiters;
    }
    return rtQueue.size() > 0;
}

CanObjStr UlBuffer::getRtSaveFrame(int number)
{
    UlCanObj frame;
    // number is the caller's display number, not the frame's serial.
    if (!takeRtSaveFrame(frame))
        return CanObjStr();
    CanObjStr str = analyseData(frame);
    str.index = QString::number(number);
    return str;
}

bool UlBuffer::getErrorData(VCI_ERR_INFO &error)
{
    return errorQueue.tryPop(error);
}

bool UlBuffer::takeDBCFrame(VCI_CAN_OBJ &frame)
{
    return dbcQueue.tryPop(frame);
}

bool UlBuffer::takeGBT27930Frame(VCI_CAN_OBJ &frame)
{
    return gbtQueue.tryPop(frame);
}

bool UlBuffer::DBCFrame(VCI_CAN_OBJ &frame) const
{
    return dbcQueue.peek(frame);
}

bool UlBuffer::DeleteGBT27930Frame()
{
    VCI_CAN_OBJ frame;
    return gbtQueue.tryPop(frame);
}

CanObjStr UlBuffer::analyseData(const UlCanObj &frame)
{
    const VCI_CAN_OBJ &f = frame.obj;
    CanObjStr str;
    // Eight hex digits and a trailing space; ID 0x18FF50E5 gives "18FF50E5 ".
    str.id = QString::asprintf("%08X ", f.ID);
    str.deviceTime = frame.direction ? QStringLiteral("NULL") : QString::asprintf("0x%X", f.DeviceTime);
    str.time = QString::asprintf("%02d:%02d:%02d:%03d", frame.hour, frame.minute, frame.second,
                                 frame.millisecond);
    str.frameType = f.RemoteFlag ? QStringLiteral("Remote") : QStringLiteral("Data Frame");
    str.frameFormat = f.ExternFlag ? QStringLiteral("Extend") : QStringLiteral("Standard");
    str.dataLen = QString::number(f.DataLen);
    // At most eight data bytes are shown, even when DataLen is larger.
    str.data = hexBytes(f.Data, std::min<int>(f.DataLen, 8));
    str.direction = frame.direction ? QStringLiteral("Tx") : QStringLiteral("Rx");
    return str;
}

void UlBuffer::clear()
{
    const QMutexLocker lock(&ringLock);
    // ringPushed is kept, so a clear moves the oldest sequence number up by the count of frames
    // removed.
    ring.clear();
}

void UlBuffer::clearW()
{
    const QMutexLocker lock(&watchLock);
    watchList.clear();
}

void UlBuffer::reset()
{
    clear();
    clearW();
    {
        const QMutexLocker lock(&rtLock);
        // The queue is emptied only while the channel is not saving and every frame below
        // rtOwedEnd has already been taken.
        if (!UlGlobalSet::instance().channel[channel].realTimeSave && rtQueued - rtQueue.size() >= rtOwedEnd)
            rtQueue.clear();
    }
    frameCounter = 0;
    bitCounter = 0;
}

void UlBuffer::setMaxCount(int maxCount)
{
    // A negative capacity is taken as 0.
    maxCount = std::max(maxCount, 0);
    {
        const QMutexLocker lock(&ringLock);
        // The same capacity returns here without emptying anything or resetting.
        if (maxCount == maxCountValue)
            return;
        ring.clear();
        ring.setLimit(std::size_t(maxCount));
        maxCountValue = maxCount;
    }
    {
        const QMutexLocker lock(&watchLock);
        watchList.setLimit(maxCount);
    }
    // Called after the locks above are released, since reset takes ringLock and watchLock itself
    // and QMutex is not recursive by default.
    reset();
}

bool UlBuffer::init(int maxCount)
{
    maxCount = std::max(maxCount, 0);
    {
        const QMutexLocker lock(&ringLock);
        ring.setLimit(std::size_t(maxCount));
        maxCountValue = maxCount;
    }
    const QMutexLocker lock(&watchLock);
    watchList.setLimit(maxCount);
    return true;
}

int UlBuffer::count() const
{
    const QMutexLocker lock(&ringLock);
    return int(ring.size());
}

int UlBuffer::countW() const
{
    const QMutexLocker lock(&watchLock);
    return watchList.size();
}

int UlBuffer::getFramesBytes(const VCI_CAN_OBJ *frame)
{
    if (!frame)
        return 0;
    // Frame bits without stuffing: 44 standard, 64 extended, plus the data.
    const int header = frame->ExternFlag ? 64 : 44;
    // An extended data frame with eight bytes gives 64 + 64 = 128 bits; a standard remote frame
    // gives 44 bits.
    return frame->RemoteFlag ? header : header + 8 * std::min<int>(frame->DataLen, 8);
}

bool UlBuffer::isSendFrame(const VCI_CAN_OBJ *frame)
{
    // A null frame gives false.
    return frame && frame->DeviceTime == 0;
}
