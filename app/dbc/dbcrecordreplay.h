// Replays an ASC or CSV record file (chosen by its extension) at the
// file's own timing, with the core's record-file readers: every frame that
// accepts() keeps goes to deliver(), each with its own data and length and
// its time in milliseconds; other frames are passed over without a wait.
// The frames are due on the control's play clock, so a pause holds the
// replay and moves every later frame on by the time paused, and a stop ends
// it at once. Runs on the calling thread; holds no widgets.
#pragma once

#include "dbcruncontrol.h"
#include "vci.h"

#include <QString>

#include <functional>

class DBCRecordReplay
{
public:
    enum Result {
        Ended,       // end of the file, or the control stopped
        CannotOpen,  // the file could not be opened or is not ASC or CSV
        CannotRead   // a line that the format does not allow, or a read error
    };

    using Accept = std::function<bool(const VCI_CAN_OBJ &)>;
    using Deliver = std::function<void(const VCI_CAN_OBJ &)>;

    // error (may be null) receives the reader's text on failure.
    static Result run(const QString &path, DBCRunControl &control, const Accept &accepts, const Deliver &deliver,
                      QString *error = nullptr);
};
