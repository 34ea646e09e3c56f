// The few operating-system services the core and the program need, in one
// place.
#pragma once

#include "vizoz_global.h"

#include <QFile>
#include <QString>

namespace UlSystem {

// Folder of the running program's executable, without a trailing separator.
VIZOZ_EXPORT QString programFolder();

// File name of the VCI_ interface library loaded from the program's folder.
VIZOZ_EXPORT QString interfaceLibraryName();

// Whether path names a FIFO (a named pipe).
VIZOZ_EXPORT bool isFifo(const QString &path);

// Opens file (its name set) for writing in mode, as QFile::open does, but a
// FIFO fails at once when no program reads it, where an open would wait for
// a reader, and is then written as a file is. On failure error holds the
// reason.
VIZOZ_EXPORT bool openForWriting(QFile &file, QIODevice::OpenMode mode, QString *error);

} // namespace UlSystem
