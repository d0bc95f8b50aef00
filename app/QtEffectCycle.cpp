#include "app/QtEffectCycle.h"

#include <QRandomGenerator>
#include <QTimerEvent>

QtEffectCycle::QtEffectCycle(int first, int minutes, QObject* parent)
    : QtEffectCycle(ScreenEffects(1, first, false, QRandomGenerator::global()->generate()), minutes, parent)
{}

QtEffectCycle::QtEffectCycle(const ScreenEffects& effects, int minutes, QObject* parent)
    : QObject(parent), m_effects(effects)
{
    setObjectName(QStringLiteral("QtEffectCycle"));
    // Whole minutes need no precision; a shortened interval in a test does.
    const int msecs = intervalMsecs(minutes);
    startTimer(msecs, msecs < 60000 ? Qt::PreciseTimer : Qt::CoarseTimer);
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
    QObject::timerEvent(event);
    m_changeClock.start();
    emit changing(m_effects.next(m_show).value(0, -1));
}
