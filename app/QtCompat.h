#pragma once

#include <QtGlobal>

// What Qt 5 and Qt 6 spell differently and no form both accept covers: kept here, so
// that the rest of the code reads the same on both.

// The result a native event handler hands back to the system.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using NativeEventResult = qintptr;
#else
using NativeEventResult = long;
#endif

#include <QSettings>

// A settings file read and written as UTF-8, as Qt 6 always does (Qt 5 reads Latin-1 and
// writes other characters as escapes unless told), so that either build reads what the
// other wrote. The registry, where Windows keeps the settings, has no such choice.
inline void useUtf8(QSettings& settings)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec("UTF-8");
#else
    Q_UNUSED(settings)
#endif
}
