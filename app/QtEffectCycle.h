#pragma once

#include "app/EffectOrder.h"

#include <QElapsedTimer>
#include <QObject>

// The clock that changes the effect of every window of a run at the same moment: every
// interval it moves on in an EffectOrder and announces the next effect. The interval
// counts real time, whatever the effect clock does.
//
// A test hook shortens it: VORLAN_TEST_CYCLE_MSECS, read when the cycle starts,
// replaces the interval's minutes by that many milliseconds (only where an interval is
// chosen at all).
class QtEffectCycle : public QObject
{
    Q_OBJECT
public:
    // Starts at effect `first`, changing every `minutes` (above 0).
    QtEffectCycle(int first, int minutes, QObject* parent = nullptr);

    int current() const { return m_order.current(); }
    // Milliseconds between changes for an interval of `minutes`.
    static int intervalMsecs(int minutes);
    // Started at the latest change: every window fades from the same moment on.
    const QElapsedTimer& changeClock() const { return m_changeClock; }

signals:
    void changing(int effect);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    EffectOrder m_order;
    QElapsedTimer m_changeClock;
};
