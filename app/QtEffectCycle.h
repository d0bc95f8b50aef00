#pragma once

#include "app/ScreenEffects.h"

#include <QElapsedTimer>
#include <QObject>

// The clock that changes the effect of every window of a run at the same moment: every
// interval it moves every screen on in a ScreenEffects, showing each its next effect
// through the function setShow() gives, and announces the change. The interval counts
// real time, whatever the effect clock does.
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

    // The first screen's effect, and any screen's.
    int current() const { return current(0); }
    int current(int screen) const { return m_effects.current().value(screen, -1); }
    // Milliseconds between changes for an interval of `minutes`.
    static int intervalMsecs(int minutes);
    // Started at the latest change: every window fades from the same moment on.
    const QElapsedTimer& changeClock() const { return m_changeClock; }

signals:
    // Every screen changes; `effect` is the first one's, current(screen) each one's.
    void changing(int effect);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    ScreenEffects m_effects;
    ScreenEffects::Show m_show = ScreenEffects::everyEffectBuilds;
    QElapsedTimer m_changeClock;
};
