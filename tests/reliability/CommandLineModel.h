#pragma once

// An independent statement of the command-line rules, written from the rules rather
// than from the code that reads the command line, so the two can be compared on any
// argument vector. The model reports the run mode and the X11 target as plain numbers
// in the order the product's enumerations list them.

#include <QString>
#include <QStringList>

namespace model {

// Settings 0, saver 1, preview 2, refused 3.
enum Mode
{
    Settings = 0,
    Saver = 1,
    Preview = 2,
    Refused = 3,
};

// None 0, root 1, window id 2.
enum Target
{
    NoTarget = 0,
    RootTarget = 1,
    WindowIdTarget = 2,
};

// What --help or --version asks for on Linux: none 0, usage 1, version 2.
enum Info
{
    NoInfo = 0,
    Usage = 1,
    Version = 2,
};

// What a whole command line asks for. The window is the preview's host (0 outside the
// preview); `rootWindow` stands for the desktop's root window; effect -1 is the stored
// one, and so is an interval of -1 minutes.
struct Reading
{
    Mode mode = Settings;
    quint32 window = 0;
    bool rootWindow = false;
    int effect = -1;
    int cycleMinutes = -1;
    int resolution = -1;
};

// `screensaverWindow` is the host's XSCREENSAVER_WINDOW, empty when unset.
Reading read(const QStringList& arguments, bool x11Switches, const QString& screensaverWindow);

char modeLetter(const QStringList& arguments);
Mode runMode(const QStringList& arguments, bool x11Switches);
QString previewHandleText(const QStringList& arguments);
quint32 previewHandle(const QString& text);
Target x11Target(const QStringList& arguments);
quint32 x11WindowId(const QString& text);
Info infoRequest(const QStringList& arguments);

// A printable form of an argument vector for failure messages: every character
// outside printable ASCII as \u{hex}.
QString describe(const QStringList& arguments);

} // namespace model
