#include "CommandLineModel.h"

namespace model {

namespace {

// An integer as the toolkit reads text in the C locale: white space (as QChar
// classifies it) may surround it; then an optional sign; then one or more ASCII digits
// of the base and nothing else. The toolkit also takes U+2212 MINUS SIGN as a minus.
struct Integer
{
    bool valid = false;
    bool negative = false;
    bool overflow = false; // the magnitude does not fit 64 bits
    quint64 magnitude = 0;
};

int digitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'z')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'Z')
        value = u - 'A' + 10;
    return value < base ? value : -1;
}

Integer readInteger(const QString& text, int base)
{
    Integer result;
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    if (begin < end) {
        const QChar sign = text.at(begin);
        if (sign == QLatin1Char('+')) {
            ++begin;
        } else if (sign == QLatin1Char('-') || sign == QChar(0x2212)) {
            result.negative = true;
            ++begin;
        }
    }
    if (begin == end)
        return result;
    for (int i = begin; i < end; ++i) {
        const int digit = digitValue(text.at(i), base);
        if (digit < 0)
            return result;
        if (result.magnitude > (~quint64(0) - quint64(digit)) / quint64(base))
            result.overflow = true;
        else
            result.magnitude = result.magnitude * quint64(base) + quint64(digit);
    }
    result.valid = true;
    return result;
}

// Unsigned 32 bits: no minus at all, not even before zero.
bool readUnsigned32(const QString& text, int base, quint32& value)
{
    const Integer number = readInteger(text, base);
    if (!number.valid || number.negative || number.overflow || number.magnitude > 0xffffffffu)
        return false;
    value = quint32(number.magnitude);
    return true;
}

// Signed 64 bits, from -2^63 to 2^63 - 1.
bool readSigned64(const QString& text, quint64& twosComplement)
{
    const Integer number = readInteger(text, 10);
    if (!number.valid || number.overflow)
        return false;
    const quint64 limit = number.negative ? (quint64(1) << 63) : (quint64(1) << 63) - 1;
    if (number.magnitude > limit)
        return false;
    twosComplement = number.negative ? ~number.magnitude + 1 : number.magnitude;
    return true;
}

} // namespace

char modeLetter(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return 0;
    // Lower-casing may change the length (U+0130 becomes two characters), so the
    // whole argument is lower-cased before the second character is taken.
    const QString lowered = arguments.at(1).toLower();
    if (lowered.size() < 2)
        return 0;
    const ushort second = lowered.at(1).unicode();
    return second <= 0xff ? char(second) : 0;
}

Target x11Target(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return NoTarget;
    const QString first = arguments.at(1);
    for (const QString& dashes : {QStringLiteral("-"), QStringLiteral("--")}) {
        if (first == dashes + QLatin1String("root"))
            return RootTarget;
        if (first == dashes + QLatin1String("window-id"))
            return WindowIdTarget;
    }
    return NoTarget;
}

Mode runMode(const QStringList& arguments, bool x11Switches)
{
    if (x11Switches && x11Target(arguments) != NoTarget)
        return Preview;
    const char letter = modeLetter(arguments);
    if (letter == 's')
        return Saver;
    if (letter != 'p')
        return Settings;
    // A preview needs a handle: a second argument, or one joined to the switch, which
    // makes the first argument longer than the two characters of the switch.
    const bool separateHandle = arguments.size() >= 3;
    const bool joinedHandle = arguments.at(1).size() > 2;
    return separateHandle || joinedHandle ? Preview : Settings;
}

namespace {

bool isX11Switch(const QString& argument, const char* name)
{
    const QString bare = QLatin1String(name);
    return argument == QLatin1Char('-') + bare || argument == QLatin1String("--") + bare;
}

// An effect number (0 to 7) or an interval in minutes (0 to 60): a decimal integer as
// the toolkit reads one, from 0 to `highest`.
bool readSmallNumber(const QString& text, quint64 highest, int& value)
{
    const Integer number = readInteger(text, 10);
    if (!number.valid || number.overflow || number.magnitude > highest)
        return false;
    if (number.negative && number.magnitude != 0)
        return false;
    value = int(number.magnitude);
    return true;
}

// The X11 switches: every argument after the executable's name is one of -root,
// -window-id ID, -effect N, -cycle MINUTES and -resolution PERCENT or is passed over; a value
// belongs to its switch and is no switch itself.
Reading readX11(const QStringList& arguments, const QString& screensaverWindow)
{
    Reading reading;
    reading.mode = Preview;
    bool windowIdGiven = false;
    quint32 windowId = 0;
    int i = 1;
    while (i < arguments.size()) {
        const QString argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        const QString value = hasValue ? arguments.at(i + 1) : QString();
        if (isX11Switch(argument, "window-id")) {
            windowIdGiven = true;
            windowId = x11WindowId(value);
            i += 2;
        } else if (isX11Switch(argument, "effect") || isX11Switch(argument, "cycle") ||
                   isX11Switch(argument, "resolution")) {
            const bool effectSwitch = isX11Switch(argument, "effect");
            const bool resolutionSwitch = isX11Switch(argument, "resolution");
            int number = -1;
            const quint64 highest = effectSwitch ? 7 : resolutionSwitch ? 100 : 60;
            // A share under a quarter is no resolution; 0 is the automatic one.
            const bool readable = hasValue && readSmallNumber(value, highest, number) &&
                                  !(resolutionSwitch && number > 0 && number < 25);
            if (!readable) {
                Reading refused;
                refused.mode = Refused;
                return refused;
            }
            (effectSwitch       ? reading.effect
             : resolutionSwitch ? reading.resolution
                                : reading.cycleMinutes) = number;
            i += 2;
        } else {
            ++i;
        }
    }
    // The first argument is -root or -window-id; without a window id it is -root.
    if (windowIdGiven)
        reading.window = windowId;
    else if (screensaverWindow.isEmpty())
        reading.rootWindow = true;
    else
        reading.window = x11WindowId(screensaverWindow);
    return reading;
}

} // namespace

Reading read(const QStringList& arguments, bool x11Switches, const QString& screensaverWindow)
{
    if (x11Switches && x11Target(arguments) != NoTarget)
        return readX11(arguments, screensaverWindow);
    Reading reading;
    reading.mode = runMode(arguments, false);
    if (reading.mode == Preview)
        reading.window = previewHandle(previewHandleText(arguments));
    return reading;
}

QString previewHandleText(const QStringList& arguments)
{
    if (arguments.size() >= 3)
        return arguments.at(2);
    if (arguments.size() == 2)
        return arguments.at(1);
    return QString();
}

quint32 previewHandle(const QString& text)
{
    if (text.size() >= 4 && text.at(2) == QLatin1Char(':')) {
        quint32 value = 0;
        return readUnsigned32(text.mid(3), 10, value) ? value : 0;
    }
    quint64 value = 0;
    return readSigned64(text, value) ? quint32(value & 0xffffffffu) : 0;
}

quint32 x11WindowId(const QString& text)
{
    quint32 value = 0;
    const bool hexadecimal = text.size() >= 2 && text.at(0) == QLatin1Char('0') &&
                             (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'));
    if (!hexadecimal)
        return readUnsigned32(text, 10, value) ? value : 0;
    // Hexadecimal digits after the one prefix; a second prefix is no digit.
    const QString digits = text.mid(2);
    QString unsignedDigits = digits.trimmed();
    if (unsignedDigits.startsWith(QLatin1Char('+')))
        unsignedDigits.remove(0, 1);
    if (unsignedDigits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return 0;
    return readUnsigned32(digits, 16, value) ? value : 0;
}

// Only the first argument, spelt exactly so: no other case, prefix or joined value.
Info infoRequest(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return NoInfo;
    if (arguments.at(1) == QLatin1String("--help"))
        return Usage;
    if (arguments.at(1) == QLatin1String("--version"))
        return Version;
    return NoInfo;
}

QString describe(const QStringList& arguments)
{
    QStringList parts;
    for (const QString& argument : arguments) {
        QString part;
        for (const QChar c : argument) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('\\'))
                part += c;
            else
                part += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
        }
        parts << QLatin1Char('"') + part + QLatin1Char('"');
    }
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

} // namespace model
