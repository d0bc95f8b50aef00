#include "render/QtFramePacing.h"

#include <QTimerEvent>
#include <QWidget>

namespace {
// How often an unseen widget looks whether it can be seen again (and a seen one whether
// the display still shows it): a stopped effect resumes within this.
constexpr int lookIntervalMsecs = 1000;
} // namespace

QtFramePacing::QtFramePacing(QWidget* widget, std::function<platform::DisplayPower()> readDisplayPower)
    : m_widget(widget), m_readDisplayPower(std::move(readDisplayPower))
{}

bool QtFramePacing::isFrameEvent(const QTimerEvent* event) const
{
    return m_frameTimer.isActive() && event->timerId() == m_frameTimer.timerId();
}

platform::DisplayPower QtFramePacing::systemDisplayPower() const
{
    return m_toldDisplayPower != platform::DisplayPower::Unknown ? m_toldDisplayPower
                                                                 : platform::displayPower();
}

void QtFramePacing::contextMade()
{
    // The toolkit makes a new context when the widget moves to another window; the
    // frame timer still runs then.
    m_contextMade = true;
    if (!m_frameTimer.isActive() && m_sight.isSeen())
        m_frameTimer.start(frameIntervalMsecs, Qt::CoarseTimer, m_widget);
}

void QtFramePacing::shown()
{
    if (m_watchesDisplayPower && !m_displayPowerRegistered) {
        // Where the registration fails, nothing is told and nothing changes.
        platform::watchDisplayPower(m_widget->winId());
        m_displayPowerRegistered = true;
    }
    m_lookTimer.start(lookIntervalMsecs, Qt::CoarseTimer, m_widget);
    lookAgain();
}

void QtFramePacing::hidden(bool spontaneous)
{
    if (!spontaneous)
        m_lookTimer.stop();
    lookAgain();
}

void QtFramePacing::timerEvent(const QTimerEvent* event)
{
    if (event->timerId() != m_lookTimer.timerId())
        return;
    // Read here alone, so at most once a look.
    if (m_watchesDisplayPower)
        m_sight.setDisplayPower(m_readDisplayPower());
    lookAgain();
}

void QtFramePacing::nativeMessage(void* message)
{
    const platform::DisplayPower power = platform::displayPowerFromMessage(message);
    if (power == platform::DisplayPower::Unknown || !m_watchesDisplayPower)
        return;
    m_toldDisplayPower = power;
    m_sight.setDisplayPower(m_readDisplayPower());
    lookAgain();
}

void QtFramePacing::lookAgain()
{
    // A minimised window and the children of one count as not shown.
    m_sight.setShown(m_widget->isVisible() && !m_widget->window()->isMinimized());
    if (!m_sight.isSeen()) {
        m_frameTimer.stop();
    } else if (!m_frameTimer.isActive() && m_contextMade) {
        m_frameTimer.start(frameIntervalMsecs, Qt::CoarseTimer, m_widget);
        m_widget->update();
    }
}
