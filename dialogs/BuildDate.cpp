#include "dialogs/BuildDate.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

namespace {

// The compiler writes English month names whatever the locale; built on first use.
const QHash<QString, int>& monthTable()
{
    static const QHash<QString, int> table = [] {
        const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        QHash<QString, int> months;
        for (int month = 1; month <= 12; ++month)
            months.insert(QLatin1String(names[month - 1]), month);
        return months;
    }();
    return table;
}

} // namespace

QDate parseBuildDate(const QString& compileDate)
{
    // A day below 10 is padded with a space, which leaves an empty part between.
    QStringList parts = compileDate.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    const int month = monthTable().value(parts.value(0), 0);
    const int day = parts.value(1).toInt();
    const int year = parts.value(2).toInt();
    return QDate(year, month, day);
}

QString builtOnText(const QDate& date)
{
    return QStringLiteral("Built on %1")
        .arg(QLocale().toString(date, QLocale::LongFormat), 0, QLatin1Char(' '));
}
