#include "ulsystem.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace UlSystem {

QString programFolder()
{
    // Works before (and without) a QCoreApplication exists.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.canonicalFilePath().isEmpty() ? QString() : QFileInfo(exe.canonicalFilePath()).absolutePath();
}

QString interfaceLibraryName()
{
    return QStringLiteral("libControlCAN.so");
}

bool isFifo(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool openForWriting(QFile &file, QIODevice::OpenMode mode, QString *error)
{
    if (!isFifo(file.fileName())) {
        if (file.open(mode))
            return true;
        *error = file.errorString();
        return false;
    }
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ENXIO ? QCoreApplication::translate("UlSystem", "No program reads from the pipe.")
                                : qt_error_string(errno);
        return false;
    }
    // A full pipe makes a write wait, as a slow disk does.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A pipe has no end to seek to and nothing to cut.
    if (file.open(fd, mode & ~(QIODevice::Append | QIODevice::Truncate), QFileDevice::AutoCloseHandle))
        return true;
    *error = file.errorString();
    ::close(fd);
    return false;
}

} // namespace UlSystem
