#pragma once

#include <QString>
#include <QStringList>

// Reading the screensaver command line: pure functions, no window needed.

enum class RunMode
{
    Settings,
    Saver,
    Preview,
};

// What the X11 screensaver switches in the first argument ask for: draw into the
// screensaver host's window (or the root window), or into the window with a given id.
enum class X11Target
{
    None,
    Root,
    WindowId,
};

// The second character of the first argument, lower-cased, as a Latin-1 byte;
// 0 when there is no such character (or it is not Latin-1).
char modeLetter(const QStringList& arguments);

// The run mode for the full argument list (element 0 is the executable). With
// `x11Switches` set, -root and -window-id are read first and draw like a preview.
// A preview switch with neither a second argument nor a joined handle opens the
// settings dialog.
RunMode runMode(const QStringList& arguments, bool x11Switches = false);

// The text that holds the preview's window handle: the second argument, or else the
// first one itself, which then carries the handle joined by a colon ("/p:4711").
QString previewHandleText(const QStringList& arguments);

// The native window handle in a preview handle argument. "ab:4711" reads from the
// fourth character as an unsigned 32-bit number; anything else is read whole as a
// signed 64-bit number of which the low 32 bits count. Text that is no number is 0.
quint32 previewHandle(const QString& text);

// -root or -window-id (also written with two dashes) as the first argument; None for
// anything else.
X11Target x11Target(const QStringList& arguments);

// An X11 window id as screensaver hosts write it: hexadecimal after "0x", or decimal.
// 0 for text that is neither or does not fit in 32 bits.
quint32 x11WindowId(const QString& text);
