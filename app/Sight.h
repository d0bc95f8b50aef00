#pragma once

#include "platform/Platform.h"

// Whether anybody can see an effect window, from what is known of it: the window
// shown and not minimised, a preview's host viewable with every window above it, the
// display's power. An effect window asks for frames only while it is seen; its clock
// runs on regardless. What is not known (no host, a display that tells nothing) counts
// as seen, so that nothing stops for want of an answer.
class Sight
{
public:
    void setShown(bool shown) { m_shown = shown; }
    void setHostViewable(bool viewable) { m_hostViewable = viewable; }
    // Unknown leaves the display counted as on.
    void setDisplayPower(platform::DisplayPower power) { m_displayPower = power; }

    bool isSeen() const;

private:
    bool m_shown = true;
    bool m_hostViewable = true;
    platform::DisplayPower m_displayPower = platform::DisplayPower::Unknown;
};
