// How often the threads of this process woke: a thread's voluntary context
// switches (/proc/self/task/<tid>/status). A thread that waits on a
// condition variable until it is told wakes only when told, and when the
// process is stopped and continued (every sleeping thread does then); one
// that sleeps in slices to look at a flag wakes at every slice. An
// IdleThread, told nothing while it lives, counts the wakes that every
// thread gets, so that a test can take them out. Linux only.
#pragma once

#include <QDir>
#include <QFile>
#include <QSet>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadWakes {

// Ids of the threads of this process now.
inline QSet<int> threadIds()
{
    QSet<int> ids;
    for (const QString &name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.insert(name.toInt());
    return ids;
}

// Times thread tid went to sleep of its own; -1 when it cannot be read.
inline qint64 wakes(int tid)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key("voluntary_ctxt_switches:");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().toLongLong();
    }
    return -1;
}

} // namespace ThreadWakes

// A thread that waits on a condition variable until it is destroyed.
class IdleThread
{
public:
    IdleThread()
    {
        std::promise<int> started;
        std::future<int> tid = started.get_future();
        thread = std::thread([this, &started] {
            started.set_value(int(::syscall(SYS_gettid)));
            std::unique_lock<std::mutex> lock(mutex);
            told.wait(lock, [this] { return ending; });
        });
        threadId = tid.get();
    }
    ~IdleThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        told.notify_all();
        thread.join();
    }
    IdleThread(const IdleThread &) = delete;
    IdleThread &operator=(const IdleThread &) = delete;

    int id() const { return threadId; }

private:
    std::mutex mutex;
    std::condition_variable told;
    bool ending = false;
    std::thread thread;
    int threadId = 0;
};
