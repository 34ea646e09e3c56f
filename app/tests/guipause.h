// The GUI thread's longest pause while a GuiPause lives: a 1 ms timer
// notes the longest gap between two of its ticks, which cannot come while
// the thread is busy (nested event loops tick too). The whole gap counts,
// as a user sees it: the benchmarks measure it on a quiet machine; tests
// judge such work by the order of events instead. GUI thread only.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class GuiPause
{
public:
    GuiPause()
    {
        QObject::connect(&ticks, &QTimer::timeout, [this] {
            longest = std::max(longest, beat.nsecsElapsed());
            beat.start();
        });
        ticks.start(1);
        restart();
    }
    GuiPause(const GuiPause &) = delete;
    GuiPause &operator=(const GuiPause &) = delete;

    // The longest gap so far, the one still open included, in ms.
    qint64 longestMs() const { return std::max(longest, beat.nsecsElapsed()) / 1000000; }
    void restart()
    {
        longest = 0;
        beat.start();
    }

private:
    QTimer ticks;
    QElapsedTimer beat;
    qint64 longest = 0;  // ns
};
