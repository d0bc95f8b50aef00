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
