#pragma once

// Looking at the window tree of a test's X server, as the end-to-end tests do to find
// the windows vorlan made.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QProcess;

// Xlib's own names, without its macros, which clash with the toolkit's headers: this
// header may come before them.
struct _XDisplay;
using Display = _XDisplay;
using Window = unsigned long;

// A connection to the X server `name`, closed with its owner; `display` is null when
// it could not be opened.
struct X11Connection
{
    explicit X11Connection(const QString& name);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    Display* display;
};

// A plain black window inside `parent` (the root window when 0) at `area`, mapped, the
// requests sent: a host for vorlan's -window-id and preview runs.
Window mappedWindow(Display* display, const QRect& area, Window parent = 0);

// The children of `window`, bottom first; none when the window is gone.
QList<Window> childWindows(Display* display, Window window);

// Makes Xlib ignore the errors of this process's requests. Windows come and go while a
// test looks at them; a request about one that has just gone fails, which Xlib's
// default handler would answer by ending the test process.
void ignoreXErrors();

// Runs xdotool with `arguments` on `display`, as a user's input or a window manager's
// look would come; its standard output, trimmed. `exitCode` gets its exit code (-1
// when it did not end within ten seconds).
QString xdotool(const QString& display, const QStringList& arguments, int* exitCode = nullptr);

// Polls `xdotool search` with `search` (its options and pattern, e.g. --class vorlan)
// until it lists `count` windows; what it lists then, or last when `msecs` pass or
// `running` (when given) ends first.
QStringList waitForWindows(const QString& display, const QStringList& search, int count, int msecs,
                           const QProcess* running = nullptr);
