#include "app/QtEffectCycle.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimerEvent>

QtEffectCycle::QtEffectCycle(int first, int minutes, QObject* parent)
    : QtEffectCycle(ScreenEffects(1, first, false, QRandomGenerator::global()->generate()), minutes, parent)
{}

QtEffectCycle::QtEffectCycle(const ScreenEffects& effects, int minutes, QObject* parent)
    : QObject(parent), m_effects(effects)
{
    setObjectName(QStringLiteral("QtEffectCycle"));
    m_intervalMsecs = intervalMsecs(minutes);
    // The first change comes at the end of the interval under way.
    waitFor(firstChange(minutes) - 1);
}

qint64 QtEffectCycle::firstChange(int minutes)
{
    if (minutes <= 0)
        return 0;
    return QDateTime::currentMSecsSinceEpoch() / intervalMsecs(minutes) + 1;
}

qint64 QtEffectCycle::intervalAt(qint64 msecs, int intervalMsecs)
{
    return (msecs + intervalMsecs / 2) / intervalMsecs;
}

void QtEffectCycle::waitFor(qint64 interval)
{
    m_interval = interval;
    const qint64 wait = (interval + 1) * m_intervalMsecs - QDateTime::currentMSecsSinceEpoch();
    // Precise: a coarse timer may be off by a twentieth of the wait, minutes for long
    // intervals, and separate processes would change that far apart.
    m_timer.start(int(qBound(qint64(0), wait, qint64(m_intervalMsecs) * 2)), Qt::PreciseTimer, this);
}

int QtEffectCycle::intervalMsecs(int minutes)
{
    bool pinned = false;
    const int testMsecs = qEnvironmentVariableIntValue("VORLAN_TEST_CYCLE_MSECS", &pinned);
    if (pinned && testMsecs > 0)
        return testMsecs;
    return minutes * 60000;
}

void QtEffectCycle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Later than the boundary after the last change (a suspended machine), the interval
    // of now; never one counted before.
    const qint64 interval =
        qMax(m_interval + 1, intervalAt(QDateTime::currentMSecsSinceEpoch(), m_intervalMsecs));
    waitFor(interval);
    m_changeClock.start();
    const QVector<int> before = m_effects.current();
    if (m_effects.moveTo(interval, m_show) != before)
        emit changing(current());
}
