#include "dbcrecordreplay.h"

#include "ascfile.h"
#include "canobj.h"
#include "ulfilecsv.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

DBCRecordReplay::Result DBCRecordReplay::run(const QString &path, DBCRunControl &control, const Accept &accepts,
                                             const Deliver &deliver, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    std::unique_ptr<UlFile> reader;
    if (suffix == QLatin1String("asc"))
        reader = std::make_unique<ASCFile>();
    else if (suffix == QLatin1String("csv"))
        reader = std::make_unique<UlFileCsv>();
    if (!reader || !reader->open(path) || !reader->prepare()) {
        if (error)
            *error = reader ? reader->errorString() : QString();
        return CannotOpen;
    }
    // Rows the program sent are stored without a device time stamp; ASC
    // times and CSV clock times are arrival times that every row has. The
    // time code of a CSV file can change with each recording appended.
    const bool asc = suffix == QLatin1String("asc");
    const auto everyRowTimed = [&] {
        return asc || static_cast<const UlFileCsv &>(*reader).timeCode() == UlCsvFormat::ClockTime;
    };

    int timedRecording = -1;  // of the last timed frame; -1 before the first
    uint32_t previousMs = 0;
    DBCRunControl::TimePoint previousDue = control.playTime();  // when the last timed frame was due
    for (;;) {
        // Held before the next line while paused.
        if (!control.waitUntil(previousDue))
            break;
        CanObj frame;
        if (!reader->getFrame(frame)) {
            if (reader->hasError()) {
                if (error)
                    *error = reader->errorString();
                return CannotRead;
            }
            break;
        }
        const VCI_CAN_OBJ received = frame.toVci();
        if (!accepts(received))
            continue;
        if (everyRowTimed() || frame.DeviceTime != 0) {
            // Times that go back are shown at once, and so is the first
            // frame of a further recording: its times are its own.
            DBCRunControl::TimePoint due = control.playTime();
            if (timedRecording == reader->recording())
                due = previousDue + std::chrono::milliseconds(std::max<int64_t>(0, int64_t(frame.DeviceTime) - previousMs));
            if (!control.waitUntil(due))
                break;
            previousDue = due;
            timedRecording = reader->recording();
            previousMs = frame.DeviceTime;
        }
        deliver(received);
    }
    return Ended;
}
