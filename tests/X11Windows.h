#pragma once

// Looking at the window tree of a test's X server, as the end-to-end tests do to find
// the windows vorlan made.

#include <QList>

#include <X11/Xlib.h>

// The children of `window`, bottom first; none when the window is gone.
inline QList<Window> childWindows(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    QList<Window> result;
    if (XQueryTree(display, window, &root, &parent, &list, &count) == 0)
        return result;
    for (unsigned i = 0; i < count; ++i)
        result.append(list[i]);
    if (list)
        XFree(list);
    return result;
}
