#include "app/CommandLine.h"

char modeLetter(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return 0;
    const QString first = arguments.at(1).toLower();
    if (first.size() < 2)
        return 0;
    return first.at(1).toLatin1();
}

RunMode runMode(const QStringList& arguments)
{
    switch (modeLetter(arguments)) {
    case 's':
        return RunMode::Saver;
    case 'p':
        return RunMode::Preview;
    default:
        return RunMode::Settings;
    }
}

quint32 previewHandle(const QString& text)
{
    if (text.size() > 3 && text.at(2) == QLatin1Char(':')) {
        bool ok = false;
        const uint value = text.midRef(3).toUInt(&ok, 10);
        return ok ? value : 0;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok ? static_cast<quint32>(static_cast<quint64>(value) & 0xffffffffu) : 0;
}
