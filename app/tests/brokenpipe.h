// A FIFO whose reader goes away while this process writes into it, so that
// the write fails with EPIPE whatever the timing: the fixture holds the FIFO
// open for reading and writing (an open that does not wait), fills the pipe
// to the last byte, and on a thread of its own waits until this process
// holds a second descriptor of the FIFO (the writer's open has returned),
// then closes its own. The writer's write, blocked on the full pipe or still
// to come, then finds no reader. SIGPIPE must be ignored. A writer that
// replaces the FIFO at its path instead of opening it (a rename over it)
// ends the wait too.
#pragma once

#include "testwait.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

class BrokenPipe
{
public:
    explicit BrokenPipe(const QString &path) : name(QFile::encodeName(path))
    {
        struct stat made {};
        if (::mkfifo(name.constData(), 0600) != 0 || ::stat(name.constData(), &made) != 0)
            return;
        fifo = made;
        fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        // Whole pages first, then single bytes: a byte refused means that
        // no write of any size finds room.
        const QByteArray page(4096, 'x');
        while (::write(fd, page.constData(), size_t(page.size())) > 0) {}
        while (::write(fd, "x", 1) > 0) {}
        closer = std::thread([this] { closeOnceOpened(); });
    }
    ~BrokenPipe()
    {
        if (closer.joinable())
            closer.join();
        if (fd >= 0)
            ::close(fd);
    }
    BrokenPipe(const BrokenPipe &) = delete;
    BrokenPipe &operator=(const BrokenPipe &) = delete;

    bool isReady() const { return closer.joinable(); }
    // The reader went once the writer had opened the FIFO (false: once the
    // FIFO was replaced, or after kWaitMs with neither).
    bool closedOnWriter() const { return sawWriter; }

private:
    bool writerOpen() const
    {
        DIR *descriptors = ::opendir("/proc/self/fd");
        if (!descriptors)
            return false;
        bool found = false;
        while (const dirent *entry = ::readdir(descriptors)) {
            struct stat seen {};
            const QByteArray path = QByteArray("/proc/self/fd/") + entry->d_name;
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != fd && ::stat(path.constData(), &seen) == 0
                && seen.st_dev == fifo.st_dev && seen.st_ino == fifo.st_ino)
                found = true;
        }
        ::closedir(descriptors);
        return found;
    }
    bool replaced() const
    {
        struct stat now {};
        return ::stat(name.constData(), &now) != 0 || now.st_dev != fifo.st_dev || now.st_ino != fifo.st_ino;
    }
    void closeOnceOpened()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!(sawWriter = writerOpen()) && !replaced() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::close(fd);
        fd = -1;
    }

    QByteArray name;
    struct stat fifo {};
    int fd = -1;
    std::atomic<bool> sawWriter{false};
    std::thread closer;
};
