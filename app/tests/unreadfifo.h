// A FIFO that no program reads, for writes that must fail at once rather
// than wait in their open for a reader. A writer that waits anyway is let
// go after BoundMs by a reader that opens the FIFO then (and reads what
// comes), so that the test fails instead of hanging.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class UnreadFifo
{
public:
    static constexpr int BoundMs = 5000;

    explicit UnreadFifo(const QString &path) : name(QFile::encodeName(path))
    {
        if (::mkfifo(name.constData(), 0600) == 0)
            watch = std::thread([this] { letGoAfterBound(); });
    }
    ~UnreadFifo()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        ended.notify_all();
        if (watch.joinable())
            watch.join();
    }
    UnreadFifo(const UnreadFifo &) = delete;
    UnreadFifo &operator=(const UnreadFifo &) = delete;

    bool isMade() const { return watch.joinable(); }
    // Whether a writer waited for a reader until the bound.
    bool hadToLetGo() const { return letGo; }

private:
    void letGoAfterBound()
    {
        std::unique_lock<std::mutex> hold(lock);
        if (ended.wait_for(hold, std::chrono::milliseconds(BoundMs), [this] { return done; }))
            return;
        letGo = true;
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char bytes[4096];
        while (!ended.wait_for(hold, std::chrono::milliseconds(5), [this] { return done; })) {
            while (fd >= 0 && ::read(fd, bytes, sizeof bytes) > 0) {}
        }
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray name;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> letGo{false};
    std::thread watch;
};
