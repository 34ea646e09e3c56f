/*
 * Runs one process-wide background thread that drops queued shared pointers one at a time, so a
 * last reference and the destructor behind it run off the caller's thread. release() queues an
 * object and starts the thread when none is running; it also registers stop() as a Qt post
 * routine. join() wraps a thread in a pointer whose deleter joins it. wait() blocks until the
 * queue is empty and nothing is being freed. shutdown() sets stopping and joins the thread, which
 * drains what is queued before it returns.
 */
#include "dbcreleasethread.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct ReleaseQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<void>> waiting;
    int busy = 0;  // objects being released
    const void *current = nullptr;  // the one being released
    bool stopping = false;
    std::thread thread;

    ~ReleaseQueue() { shutdown(); }

    void shutdown()
    {
        std::thread ending;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            // The thread is moved out under the lock and joined after it is released, because
            // run() needs the mutex to finish draining the queue.
            ending = std::move(thread);
        }
        changed.notify_all();
        if (ending.joinable())
            ending.join();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !waiting.empty(); });
            // The thread returns only when the queue is empty, so a stop still frees every object
            // queued before it.
            if (waiting.empty())
                return;
            std::shared_ptr<void> object = std::move(waiting.front());
            waiting.pop_front();
            ++busy;
            current = object.get();
            // The lock is dropped while the object is freed, so a slow destructor never blocks
            // release() or isPending(). busy and current let wait() and isPending() still see the
            // object while it is being freed.
            lock.unlock();
            object.reset();
            lock.lock();
            current = nullptr;
            --busy;
            changed.notify_all();
        }
    }
};

ReleaseQueue &queue()
{
    static ReleaseQueue instance;
    return instance;
}

} // namespace

void DBCReleaseThread::release(std::shared_ptr<void> object)
{
    if (!object)
        return;
    ReleaseQueue &q = queue();
    bool start = false;
    {
        const std::lock_guard<std::mutex> lock(q.mutex);
        q.waiting.push_back(std::move(object));
        // A thread that is not joinable was either never started or was ended by shutdown().
        // stopping is cleared so that the new thread does not quit as soon as the queue empties.
        start = !q.thread.joinable();
        if (start) {
            q.stopping = false;
            q.thread = std::thread(&ReleaseQueue::run, &q);
        }
    }
    q.changed.notify_all();
    // Before the application object goes, while Qt's own state still lives.
    if (start && QCoreApplication::instance())
        qAddPostRoutine(&DBCReleaseThread::stop);
}

void DBCReleaseThread::join(std::thread thread)
{
    if (!thread.joinable())
        return;
    // The deleter joins the thread and then deletes it, so the join runs on the release thread.
    release(std::shared_ptr<void>(new std::thread(std::move(thread)), [](std::thread *t) {
        t->join();
        delete t;
    }));
}

void DBCReleaseThread::wait()
{
    ReleaseQueue &q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.changed.wait(lock, [&q] { return q.waiting.empty() && q.busy == 0; });
}

bool DBCReleaseThread::isPending(const void *object)
{
    ReleaseQueue &q = queue();
    const std::lock_guard<std::mutex> lock(q.mutex);
    if (object && q.current == object)
        return true;
    for (const std::shared_ptr<void> &waiting : q.waiting) {
        if (waiting.get() == object)
            return true;
    }
    return false;
}

void DBCReleaseThread::stop()
{
    queue().shutdown();
}
