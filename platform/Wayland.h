#pragma once

// Linux only: what the Wayland compositor named by WAYLAND_DISPLAY offers, asked over a
// connection of our own before the toolkit starts, so that the toolkit is set up for it.

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

struct WaylandCompositor
{
    // False without WAYLAND_DISPLAY or where no compositor answers on it.
    bool reached = false;
    // The names of the global interfaces it announces ("zwlr_layer_shell_v1", ...).
    std::vector<std::string> interfaces;

    bool offers(const std::string& interfaceName) const
    {
        return std::find(interfaces.begin(), interfaces.end(), interfaceName) != interfaces.end();
    }
};

// True where the program is built with Wayland's client library; without it nothing is
// asked and waylandCompositor() reaches nothing.
bool asksWayland();

// Asked on the first call; later calls give that answer.
const WaylandCompositor& waylandCompositor();

} // namespace platform
