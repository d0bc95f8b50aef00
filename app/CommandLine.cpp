#include "app/CommandLine.h"

namespace {

// "/p" or "-P" alone: a preview switch with no handle joined to it.
bool isBareSwitch(const QString& argument)
{
    return argument.size() <= 2;
}

} // namespace

char modeLetter(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return 0;
    const QString first = arguments.at(1).toLower();
    if (first.size() < 2)
        return 0;
    return first.at(1).toLatin1();
}

RunMode runMode(const QStringList& arguments, bool x11Switches)
{
    if (x11Switches && x11Target(arguments) != X11Target::None)
        return RunMode::Preview;
    switch (modeLetter(arguments)) {
    case 's':
        return RunMode::Saver;
    case 'p':
        if (arguments.size() < 3 && isBareSwitch(arguments.at(1)))
            return RunMode::Settings;
        return RunMode::Preview;
    default:
        return RunMode::Settings;
    }
}

QString previewHandleText(const QStringList& arguments)
{
    if (arguments.size() > 2)
        return arguments.at(2);
    return arguments.value(1);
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

X11Target x11Target(const QStringList& arguments)
{
    // Newer screensaver hosts rewrite the switches of their programs: list to two dashes.
    QString first = arguments.value(1);
    if (first.startsWith(QLatin1String("--")))
        first.remove(0, 1);
    if (first == QLatin1String("-root"))
        return X11Target::Root;
    if (first == QLatin1String("-window-id"))
        return X11Target::WindowId;
    return X11Target::None;
}

quint32 x11WindowId(const QString& text)
{
    bool ok = false;
    uint value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // The toolkit's hexadecimal reading takes a prefix of its own; one is enough.
        QStringRef digits = text.midRef(2).trimmed();
        if (digits.startsWith(QLatin1Char('+')))
            digits = digits.mid(1);
        if (!digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            value = text.midRef(2).toUInt(&ok, 16);
    } else {
        value = text.toUInt(&ok, 10);
    }
    return ok ? value : 0;
}
