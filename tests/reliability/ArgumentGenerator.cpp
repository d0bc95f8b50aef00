#include "ArgumentGenerator.h"

namespace {

const char* const switchPrefixes[] = {"", "/", "-", "--", "\\", "+", ":", " ", "/ ", "//"};
const char* const x11Switches[] = {
    "-root",        "--root",      "---root",      "-window-id",  "--window-id",    "-Root",     "-root ",
    "-window-id=1", "root",        "-root\t",      "-",           "-effect",        "--effect",  "---effect",
    "-Effect",      "-effect=3",   "effect",       "-cycle",      "--cycle",        "-Cycle",    "-cycle=5",
    "cycle",        "-resolution", "--resolution", "-Resolution", "-resolution=50", "resolution"};
const char* const infoSwitches[] = {"--help",  "--version", "-help",    "--Help", "--help ", "--version=1",
                                    "---help", "help",      "-version", "--",     "--h",     "--versions"};
const char* const x11FirstSwitches[] = {"-root", "--root", "-window-id", "--window-id"};
// Effect numbers, intervals and resolutions: each side of every range, and text that is
// almost one.
const char* const effects[] = {"0",   "3",          "7",   "8",  "-1",  "-0",  "+5", " 6",
                               "6 ",  "07",         "1.0", "",   "x",   "59",  "60", "61",
                               "060", "9999999999", "24",  "25", "099", "100", "101"};
const char* const limits[] = {"0",
                              "1",
                              "4711",
                              "2147483647",
                              "2147483648",
                              "-2147483648",
                              "4294967295",
                              "4294967296",
                              "-4294967295",
                              "-4294967296",
                              "9223372036854775807",
                              "9223372036854775808",
                              "-9223372036854775808",
                              "-9223372036854775809",
                              "18446744073709551615",
                              "18446744073709551616",
                              "-0",
                              "+0",
                              "00000000000000000000000000004711"};
const char* const signs[] = {"", "", "", "+", "-", "--", "+-", "-+", "++"};
const char* const hexPrefixes[] = {"", "", "0x", "0X", "0x0x", "x", "0"};

} // namespace

QString ArgumentGenerator::interestingCharacters()
{
    QString characters = QStringLiteral("sSpPcCaAxX/-\\:;+=0189 \t\r\n.,");
    const ushort special[] = {
        0x0000, // NUL
        0x00a0, // no-break space: white space to the number reading
        0x2212, // minus sign
        0x3000, // ideographic space
        0x200b, // zero-width space: not white space
        0xfeff, // byte order mark
        0x017f, // long s: lower case already, upper case S
        0x212a, // Kelvin sign: lower case is k
        0x0130, // capital I with dot: lower case is two characters
        0x0178, // capital Y with diaeresis: lower case is Latin-1 0xff
        0x00d3, // Latin-1 capital O acute
        0x00df, // sharp s
        0x0131, // dotless i
        0xff13, // full-width digit three
        0x0663, // Arabic-Indic digit three
        0xff0d, // full-width hyphen-minus
        0x00ff, // Latin-1 y with diaeresis
        0xd835, // lone high surrogate
        0xdc00, // lone low surrogate
        0xfffd, // replacement character
    };
    for (const ushort u : special)
        characters += QChar(u);
    return characters;
}

QChar ArgumentGenerator::anyCharacter()
{
    switch (below(4)) {
    case 0:
        return QChar(ushort(0x20 + below(0x5f)));
    case 1:
        return QChar(ushort(below(0x10000)));
    default: {
        const QString pool = interestingCharacters();
        return pool.at(below(pool.size()));
    }
    }
}

QString ArgumentGenerator::randomText(int maximumLength)
{
    QString text;
    const int length = below(maximumLength + 1);
    for (int i = 0; i < length; ++i) {
        if (below(20) == 0) {
            // A character outside the basic plane, as a surrogate pair.
            const uint code = 0x10000 + m_random.bounded(0x100000u);
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += anyCharacter();
        }
    }
    return text;
}

QString ArgumentGenerator::number()
{
    QString digits;
    switch (below(4)) {
    case 0:
        digits = QString::number(m_random.generate64());
        break;
    case 1: {
        // Long runs of digits, far past 64 bits.
        const int length = 1 + below(300);
        for (int i = 0; i < length; ++i)
            digits += QChar(ushort('0' + below(10)));
        break;
    }
    case 2:
        digits = QString::number(m_random.generate() % 100000u);
        break;
    default:
        digits = QLatin1String(pick(limits));
        break;
    }
    QString hexPrefix = QLatin1String(pick(hexPrefixes));
    if (!hexPrefix.isEmpty() && below(2) == 0)
        digits = QString::number(m_random.generate64() >> below(64), 16);
    if (below(3) == 0)
        digits = digits.toUpper();
    QString text = QLatin1String(pick(signs)) + hexPrefix + digits;
    if (below(6) == 0)
        text.replace(0, 1, QChar(0x2212));
    if (below(8) == 0)
        text.insert(below(text.size() + 1), anyCharacter());
    const QString padding[] = {QStringLiteral(" "),    QStringLiteral("\t"),   QString(QChar(0x00a0)),
                               QString(QChar(0x3000)), QString(QChar(0x200b)), QString(QChar(0))};
    if (below(6) == 0)
        text.prepend(pick(padding));
    if (below(6) == 0)
        text.append(pick(padding));
    return text;
}

QString ArgumentGenerator::switchArgument()
{
    const QString letters = QStringLiteral("sSpPcCaA") + interestingCharacters();
    QString text = QLatin1String(pick(switchPrefixes));
    text += letters.at(below(letters.size()));
    switch (below(4)) {
    case 0:
        break;
    case 1:
        text += QLatin1Char(':') + number();
        break;
    case 2:
        text += randomText(4);
        break;
    default:
        text += anyCharacter() + number();
        break;
    }
    return text;
}

QString ArgumentGenerator::withColonSomewhere(QString text)
{
    text.insert(below(text.size() + 1), QLatin1Char(':'));
    return text;
}

QString ArgumentGenerator::argument(Kind kind)
{
    switch (kind) {
    case Switches:
        switch (below(8)) {
        case 0:
            return QLatin1String(pick(x11Switches));
        case 1:
            return QLatin1String(pick(infoSwitches));
        default:
            return switchArgument();
        }
    case JoinedHandles:
        return randomText(3).leftJustified(2, anyCharacter(), true) + QLatin1Char(':') + number();
    case Numbers:
        return below(4) == 0 ? withColonSomewhere(number()) : number();
    case RandomText:
        return below(3) == 0 ? withColonSomewhere(randomText(8)) : randomText(8);
    case X11Options:
        switch (below(4)) {
        case 0:
            return number();
        case 1:
            return QLatin1String(pick(effects));
        default:
            return QLatin1String(pick(x11Switches));
        }
    case Mixed:
        break;
    }
    return argument(Kind(below(Mixed)));
}

QStringList ArgumentGenerator::next()
{
    QStringList arguments{QStringLiteral("vorlan")};
    const int count = m_kind == X11Options ? below(7) : below(5);
    for (int i = 0; i < count; ++i) {
        // The first argument carries the switch; later ones are handles or window ids.
        const Kind kind = i == 0 || m_kind == X11Options
                              ? m_kind
                              : (m_kind == RandomText ? RandomText : Kind(below(Mixed + 1)));
        // X11 option lists start with the switch that selects them, most of the time.
        if (i == 0 && kind == X11Options && below(4) != 0)
            arguments << QLatin1String(pick(x11FirstSwitches));
        else
            arguments << argument(kind);
    }
    return arguments;
}
