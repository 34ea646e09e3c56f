/*
 * Saves one channel's frame buffer to a file on a worker thread. The constructor takes a snapshot
 * of the buffer together with the channel's time display and the global ID format, so frames
 * arriving later are not saved. run writes the snapshot through RecordFileWriter and reports
 * progress as the number of frames written. It leaves outcome and error for the caller to read.
 */
#include "savethread.h"

#include "canobjstr.h"
#include "recordfilewriter.h"
#include "ulbuffer.h"
#include "ulglobalset.h"

namespace {

// Progress steps per save: enough for a smooth bar, few enough that a
// ring of millions of frames does not flood the GUI thread.
constexpr int kProgressSteps = 200;

int validChannel(int channel)
{
    // A channel out of range falls back to channel 0.
    return channel >= 0 && channel < UlBuffer::Channels ? channel : 0;
}

} // namespace

saveThread::saveThread(int channel, const QString &fileName) : saveThread(nullptr, channel, fileName)
{
}

// channel is declared before timeMode and frames, so they use this->channel, the checked value,
// and not the parameter.
saveThread::saveThread(QObject *parent, int channel, const QString &fileName)
    : UThread(parent),
      channel(validChannel(channel)),
      name(fileName),
      timeMode(UlGlobalSet::instance().channel[this->channel].timeDisplay),
      idFormat(UlGlobalSet::instance().IDFORMAT),
      frames(UlBuffer::instance(this->channel).snapshot())
{
}

saveThread::~saveThread()
{
    finish();
}

void saveThread::run()
{
    RecordFileWriter writer(RecordFileWriter::formatOf(name), timeMode, idFormat);
    const auto fail = [&] {
        error = writer.errorString();
        writer.close();
        outcome = Failed;
    };
    if (!writer.open(name, true)) {
        // An unsupported suffix fails with an empty error. Any other failure carries the system's
        // reason.
        error = writer.format() == RecordFileWriter::NoFormat ? QString() : writer.errorString();
        outcome = Failed;
        return;
    }
    if (!writer.writeHeader(QDateTime::currentDateTime()))
        return fail();

    const int n = frameCount();
    // With n = 100000 progress goes out every 500 frames. With fewer than 200 frames it goes out
    // for each one.
    const int step = qMax(1, n / kProgressSteps);
    bool cancelled = false;
    for (int i = 0;; ++i) {
        // The final count is always sent, even when n is not a multiple of step. With no frames it
        // sends 0 and stops.
        if (i == n || i % step == 0)
            Q_EMIT statusSignal(i);
        if (i == n)
            break;
        // The row's index becomes its position in the snapshot.
        CanObjStr row = UlBuffer::analyseData(frames[std::size_t(i)]);
        row.index = QString::number(i);
        if (!writer.write(row))
            return fail();
        // Cancelling after the last frame still counts as complete. A cancelled save still gets
        // its footer and is closed normally.
        if (!runFlag() && i + 1 < n) {
            cancelled = true;
            break;
        }
    }
    if (!writer.writeFooter() || !writer.close())
        return fail();
    outcome = cancelled ? Cancelled : Complete;
}
