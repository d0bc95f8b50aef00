#pragma once

#include "app/Sight.h"
#include "platform/Platform.h"

#include <QBasicTimer>

#include <functional>

class QTimerEvent;
class QWidget;

// When an effect widget asks for frames: one every frameIntervalMsecs while somebody
// can see it (Sight) and its context is made, none otherwise. It looks again every
// second, and where the widget watches the display's power it follows that too: told
// by the system where it tells (Windows), read at each look otherwise. Its timers
// deliver their events to the widget, which hands them here.
class QtFramePacing
{
public:
    static constexpr int frameIntervalMsecs = 25;

    // `readDisplayPower` gives the display's power at a look (for one, systemDisplayPower).
    QtFramePacing(QWidget* widget, std::function<platform::DisplayPower()> readDisplayPower);

    // False while no frames are asked for.
    bool isDrawing() const { return m_frameTimer.isActive(); }
    // True for the frame timer's event: the widget draws a frame then.
    bool isFrameEvent(const QTimerEvent* event) const;

    Sight& sight() { return m_sight; }
    void watchDisplayPower() { m_watchesDisplayPower = true; }
    // The display's power as the system last told it, or read now where it told nothing.
    platform::DisplayPower systemDisplayPower() const;

    // The widget's context exists (again): frames may begin.
    void contextMade();
    void shown();
    // Hidden by the program it stays hidden; hidden by the system (`spontaneous`,
    // minimised) it looks on.
    void hidden(bool spontaneous);
    // Handles the look timer's event.
    void timerEvent(const QTimerEvent* event);
    // A native message that may tell the display's power.
    void nativeMessage(void* message);
    // Starts or stops asking for frames as the sight says.
    void lookAgain();

private:
    QWidget* m_widget;
    std::function<platform::DisplayPower()> m_readDisplayPower;
    Sight m_sight;
    QBasicTimer m_frameTimer;
    QBasicTimer m_lookTimer;
    bool m_contextMade = false;
    bool m_watchesDisplayPower = false;
    bool m_displayPowerRegistered = false;
    platform::DisplayPower m_toldDisplayPower = platform::DisplayPower::Unknown;
};
