#include "app/CommandLine.h"

namespace {

// "/p" or "-P" alone: a preview switch with no handle joined to it.
bool isBareSwitch(const QString& argument)
{
    return argument.size() <= 2;
}

// Newer screensaver hosts rewrite the switches of their programs to two dashes; both
// spellings read as the one-dash name.
QString x11SwitchName(QString argument)
{
    if (argument.startsWith(QLatin1String("--")))
        argument.remove(0, 1);
    return argument;
}

// A number's text in the form both Qt majors read alike: white space (as QChar classifies
// it) trimmed and a leading U+2212 MINUS SIGN taken for '-', which Qt 5 did by itself and
// Qt 6 does not; any other character outside printable ASCII, a NUL included (where Qt 6
// would stop reading), makes it no number.
QString plainNumber(const QString& text)
{
    QString number = text.trimmed();
    if (number.startsWith(QChar(0x2212)))
        number.replace(0, 1, QLatin1Char('-'));
    for (const QChar c : number) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return QString();
    }
    return number;
}

CommandLine refused(const QString& problem)
{
    CommandLine commandLine;
    commandLine.mode = RunMode::Refused;
    commandLine.problem = problem;
    return commandLine;
}

// The decimal number after the switch at `i`, which moves on to it, when `accepted`
// takes it; false, with `problem` saying why, for a missing or other value. `wanted`
// ends the sentence "-switch needs ...".
template <typename Accepted>
bool readSwitchNumber(const QStringList& arguments, int& i, const QString& wanted, Accepted accepted,
                      int& number, QString& problem)
{
    const QString usage = QStringLiteral("%1 needs %2").arg(arguments.at(i), wanted);
    if (++i >= arguments.size()) {
        problem = usage;
        return false;
    }
    bool ok = false;
    const int value = plainNumber(arguments.at(i)).toInt(&ok, 10);
    if (ok && accepted(value)) {
        number = value;
        return true;
    }
    problem = usage + QStringLiteral(", not \"%1\"").arg(arguments.at(i));
    return false;
}

// Takes the numbers from 0 to `highest`.
auto upTo(int highest)
{
    return [highest](int value) { return value >= 0 && value <= highest; };
}

CommandLine readX11Switches(const QStringList& arguments, const QString& screensaverWindow)
{
    CommandLine commandLine;
    commandLine.mode = RunMode::Preview;
    commandLine.oneMonitor = true;
    bool root = false;
    bool windowIdGiven = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString name = x11SwitchName(arguments.at(i));
        if (name == QLatin1String("-root")) {
            root = true;
        } else if (name == QLatin1String("-window-id")) {
            // A missing id names no window; the preview then ends quietly.
            windowIdGiven = true;
            commandLine.hostWindow = x11WindowId(arguments.value(++i));
        } else if (name == QLatin1String("-effect")) {
            QString problem;
            if (!readSwitchNumber(arguments, i,
                                  QStringLiteral("an effect number from 0 to %1").arg(effectCount - 1),
                                  upTo(effectCount - 1), commandLine.effect, problem))
                return refused(problem);
        } else if (name == QLatin1String("-cycle")) {
            QString problem;
            if (!readSwitchNumber(arguments, i,
                                  QStringLiteral("a number of minutes from 0 to %1").arg(maximumCycleMinutes),
                                  upTo(maximumCycleMinutes), commandLine.cycleMinutes, problem))
                return refused(problem);
        } else if (name == QLatin1String("-resolution")) {
            QString problem;
            if (!readSwitchNumber(arguments, i,
                                  QStringLiteral("a percentage, 0 (automatic) or %1 to %2")
                                      .arg(lowestResolution)
                                      .arg(fullResolution),
                                  isResolution, commandLine.resolution, problem))
                return refused(problem);
        }
    }
    if (windowIdGiven || !root)
        return commandLine;
    if (screensaverWindow.isEmpty())
        commandLine.intoRootWindow = true;
    else
        commandLine.hostWindow = x11WindowId(screensaverWindow);
    return commandLine;
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments, bool x11Switches, const QString& screensaverWindow)
{
    if (x11Switches && x11Target(arguments) != X11Target::None)
        return readX11Switches(arguments, screensaverWindow);
    CommandLine commandLine;
    switch (modeLetter(arguments)) {
    case 's':
        commandLine.mode = RunMode::Saver;
        break;
    case 'p':
        if (arguments.size() < 3 && isBareSwitch(arguments.at(1)))
            break;
        commandLine.mode = RunMode::Preview;
        commandLine.hostWindow = previewHandle(previewHandleText(arguments));
        break;
    default:
        break;
    }
    return commandLine;
}

char modeLetter(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return 0;
    const QString first = arguments.at(1).toLower();
    if (first.size() < 2)
        return 0;
    return first.at(1).toLatin1();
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
        const uint value = plainNumber(text.mid(3)).toUInt(&ok, 10);
        return ok ? value : 0;
    }
    bool ok = false;
    const qlonglong value = plainNumber(text).toLongLong(&ok, 10);
    return ok ? static_cast<quint32>(static_cast<quint64>(value) & 0xffffffffu) : 0;
}

X11Target x11Target(const QStringList& arguments)
{
    const QString first = x11SwitchName(arguments.value(1));
    if (first == QLatin1String("-root"))
        return X11Target::Root;
    if (first == QLatin1String("-window-id"))
        return X11Target::WindowId;
    return X11Target::None;
}

InfoRequest infoRequest(const QStringList& arguments)
{
    const QString first = arguments.value(1);
    if (first == QLatin1String("--help"))
        return InfoRequest::Usage;
    if (first == QLatin1String("--version"))
        return InfoRequest::Version;
    return InfoRequest::None;
}

quint32 x11WindowId(const QString& text)
{
    bool ok = false;
    uint value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // The toolkit's hexadecimal reading takes a prefix of its own; one is enough.
        QString digits = text.mid(2).trimmed();
        if (digits.startsWith(QLatin1Char('+')))
            digits = digits.mid(1);
        if (!digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            value = plainNumber(text.mid(2)).toUInt(&ok, 16);
    } else {
        value = plainNumber(text).toUInt(&ok, 10);
    }
    return ok ? value : 0;
}
