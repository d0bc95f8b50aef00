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

// The second character of the first argument, lower-cased, as a Latin-1 byte;
// 0 when there is no such character (or it is not Latin-1).
char modeLetter(const QStringList& arguments);

// The run mode for the full argument list (element 0 is the executable).
RunMode runMode(const QStringList& arguments);

// The native window handle in a preview handle argument. "ab:4711" reads from the
// fourth character as an unsigned 32-bit number; anything else is read whole as a
// signed 64-bit number of which the low 32 bits count. Text that is no number is 0.
quint32 previewHandle(const QString& text);
