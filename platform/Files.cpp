/*
 * Picks the state folder from two environment values, treating empty ones as missing, without
 * touching the disk.
 */
#include "platform/Files.h"

namespace platform {

std::string stateFolderFrom(const char* xdgStateHome, const char* home)
{
    if (xdgStateHome && xdgStateHome[0] == '/')
        return xdgStateHome;
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/state";
    return {};
}

} // namespace platform
