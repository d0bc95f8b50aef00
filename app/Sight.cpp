#include "app/Sight.h"

bool Sight::isSeen() const
{
    // A dimmed display still shows the picture.
    return m_shown && m_hostViewable && m_displayPower != platform::DisplayPower::Off;
}
