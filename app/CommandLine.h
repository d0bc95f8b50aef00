#pragma once

#include "app/Effects.h"

#include <QString>
#include <QStringList>

// Reading the screensaver command line: pure functions, no window needed.

enum class RunMode
{
    Settings,
    Saver,
    Preview,
    // A command line that asks for something impossible: the process says why and ends
    // with exit code 2.
    Refused,
};

// What the X11 screensaver switches in the first argument ask for: draw into the
// screensaver host's window (or the root window), or into the window with a given id.
enum class X11Target
{
    None,
    Root,
    WindowId,
};

// Everything one run is asked to do, read once from the command line and the
// screensaver host's environment.
struct CommandLine
{
    RunMode mode = RunMode::Settings;
    // The window the preview draws into; with `intoRootWindow` the desktop's root window
    // instead, which only the platform layer can name.
    quint32 hostWindow = 0;
    bool intoRootWindow = false;
    // The X11 switches: the window is one monitor's of a saver that runs a process per
    // monitor, which with a different effect on each screen shows that monitor's.
    bool oneMonitor = false;
    // The effect for this run only, not stored; -1 draws the stored one.
    int effect = -1;
    // Minutes between changes of effect for this run only, not stored; -1 as stored.
    int cycleMinutes = -1;
    // The resolution in percent for this run only, not stored; -1 as stored.
    int resolution = -1;
    // For a refused command line: one line saying why.
    QString problem;
};

// The reading of the full argument list (element 0 is the executable).
//
// Windows rules: only the second character of the first argument counts, lower-cased:
// 's' the saver, 'p' the preview of the handle in the second argument or joined to the
// switch by a colon (a bare preview switch opens the settings), anything else the
// settings.
//
// With `x11Switches` (native windows are X11 windows) a first argument -root or
// -window-id (one or two dashes) draws like a preview, and every argument from the
// first on is read as one of -root, -window-id ID, -effect N, -cycle MINUTES,
// -resolution PERCENT; others are ignored. A window id given wins; else -root draws
// into `screensaverWindow` (the host's XSCREENSAVER_WINDOW) when that is set, else into
// the root window. An effect outside 0 to 7, minutes outside 0 to 60, a resolution
// other than 0 or 25 to 100, not a number or missing, refuse the command line.
CommandLine readCommandLine(const QStringList& arguments, bool x11Switches,
                            const QString& screensaverWindow = QString());

// The second character of the first argument, lower-cased, as a Latin-1 byte;
// 0 when there is no such character (or it is not Latin-1).
char modeLetter(const QStringList& arguments);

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

// What a first argument of exactly --help or --version asks for where the command line
// also follows the Unix custom (Linux): the usage or the version on standard output,
// read before any display is opened. The caller asks only there; on Windows such an
// argument opens the settings, as any other.
enum class InfoRequest
{
    None,
    Usage,
    Version,
};
InfoRequest infoRequest(const QStringList& arguments);

// An X11 window id as screensaver hosts write it: hexadecimal after "0x", or decimal.
// 0 for text that is neither or does not fit in 32 bits.
quint32 x11WindowId(const QString& text);
