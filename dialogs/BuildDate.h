#pragma once

#include <QDate>
#include <QString>

// The executable's build date, read from the compiler's compile-date text
// ("Apr  2 2022": month abbreviation, day padded to two characters, year).
// An unknown month, or anything not a number, gives an invalid date.
QDate parseBuildDate(const QString& compileDate);

// "Built on " and the date in the user's long date format; an invalid date leaves
// nothing after the space.
QString builtOnText(const QDate& date);
