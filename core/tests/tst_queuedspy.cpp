#include "queuedspy.h"

#include <QtTest>

#include <thread>

// The spy that the worker-thread tests wait with: an emission from another
// thread reaches it only through the event loop, so one that came before a
// wait may still be queued when the wait begins.
class tst_QueuedSpy : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void ping(int value);

private Q_SLOTS:
    void waitCountsWhatCameBefore();
};

void tst_QueuedSpy::waitCountsWhatCameBefore()
{
    QueuedSpy spy(this, &tst_QueuedSpy::ping);
    const auto emitFromAThread = [this](int value) {
        std::thread([this, value] { Q_EMIT ping(value); }).join();
    };

    // Queued, not yet delivered, when the wait begins.
    emitFromAThread(1);
    QVERIFY(spy.wait(20000));
    QCOMPARE(spy.count(), 1);
    // Nothing new since.
    QVERIFY(!spy.wait(50));

    // Came between two waits, and was delivered before the second.
    emitFromAThread(2);
    QCOMPARE(spy.count(), 2);
    QVERIFY(spy.wait(20000));
    QCOMPARE(spy.last().first().toInt(), 2);
}

QTEST_GUILESS_MAIN(tst_QueuedSpy)
#include "tst_queuedspy.moc"
