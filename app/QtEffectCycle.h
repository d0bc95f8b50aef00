#pragma once

#include "app/ScreenEffects.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

// The clock that changes the effect of every window of a run at the same moment: every
// interval it moves every screen on in a ScreenEffects, showing each its next effect
// through the function setShow() gives, and announces the change. The interval counts
// real time, whatever the effect clock does: the changes come at whole multiples of the
// interval since the epoch of the wall clock (UTC), and interval number N of it shows
// what ScreenEffects::moveTo(N) chooses. Separate processes with the same settings (one
// per monitor under xscreensaver) thus change at the same moments, to the same effect or,
// with a different effect on each screen, each to its monitor's.
//
// A test hook shortens it: VORLAN_TEST_CYCLE_MSECS, read when the cycle starts,
// replaces the interval's minutes by that many milliseconds (only where an interval is
// chosen at all).
class QtEffectCycle : public QObject
{
    Q_OBJECT
public:
    // One screen, or several showing one effect: starts at effect `first`, changing every
    // `minutes` (above 0).
    QtEffectCycle(int first, int minutes, QObject* parent = nullptr);
    // Every screen starts at its effect of `effects`.
    QtEffectCycle(const ScreenEffects& effects, int minutes, QObject* parent = nullptr);

    // How each screen is shown its next effect; without one every effect counts as shown.
    void setShow(const ScreenEffects::Show& show) { m_show = show; }

    // A screen that comes while the run lasts joins the changes: ScreenEffects::addScreen
    // chooses its effect, which `show` shows it (its opening, not a change).
    void addScreen(const ScreenEffects::Show& show) { m_effects.addScreen(show); }

    // The first screen's effect, and any screen's.
    int current() const { return current(0); }
    int current(int screen) const { return m_effects.current().value(screen, -1); }
    // Milliseconds between changes for an interval of `minutes`.
    static int intervalMsecs(int minutes);
    // The number of the interval whose start is the first change of a cycle of `minutes`
    // started now; 0 where `minutes` is 0 (no changes).
    static qint64 firstChange(int minutes);
    // Started at the latest change: every window fades from the same moment on.
    const QElapsedTimer& changeClock() const { return m_changeClock; }

signals:
    // The screens change (those whose effect the interval keeps do not); `effect` is
    // the first one's, current(screen) each one's.
    void changing(int effect);

public:
    // The number of the interval of `msecs` since the epoch: the nearest boundary's, so
    // that a timer a little early or late counts the change it was set for.
    static qint64 intervalAt(qint64 msecs, int intervalMsecs);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Sets the timer for the boundary after interval `interval`.
    void waitFor(qint64 interval);

    int m_intervalMsecs = 0;
    qint64 m_interval = 0;
    QBasicTimer m_timer;
    ScreenEffects m_effects;
    ScreenEffects::Show m_show = ScreenEffects::everyEffectBuilds;
    QElapsedTimer m_changeClock;
};
