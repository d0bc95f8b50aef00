// Built without Wayland's client library: nothing is asked, nothing is reached.

#include "platform/Wayland.h"


namespace platform {

bool asksWayland()
{
    return false;
}

const WaylandCompositor& waylandCompositor()
{
    static const WaylandCompositor nothing;
    return nothing;
}

} // namespace platform
