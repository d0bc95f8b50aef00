// The compositor's announcements through Wayland's client library: one round trip on a
// connection that is closed again before the toolkit opens its own.

#include "platform/Wayland.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

void announce(void* data, wl_registry*, std::uint32_t, const char* interfaceName, std::uint32_t)
{
    static_cast<WaylandCompositor*>(data)->interfaces.emplace_back(interfaceName);
}

void withdraw(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {announce, withdraw};

WaylandCompositor askCompositor()
{
    WaylandCompositor compositor;
    const char* const name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return compositor;
    wl_display* const connection = wl_display_connect(nullptr);
    if (!connection)
        return compositor;
    wl_registry* const registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &registryListener, &compositor);
    compositor.reached = wl_display_roundtrip(connection) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return compositor;
}

} // namespace

bool asksWayland()
{
    return true;
}

const WaylandCompositor& waylandCompositor()
{
    static const WaylandCompositor compositor = askCompositor();
    return compositor;
}

} // namespace platform
