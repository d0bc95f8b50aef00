#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Argument vectors of the kinds screensaver hosts and careless callers produce:
// switches with every prefix and case, handles joined by colons or separate, numbers
// at and beyond every limit with signs and white space, colons anywhere, non-ASCII
// text, lone surrogates and NUL characters. Deterministic for a given seed.
class ArgumentGenerator
{
public:
    enum Kind
    {
        Switches,
        JoinedHandles,
        Numbers,
        RandomText,
        // The X11 switches with window ids and effect numbers, in any order.
        X11Options,
        Mixed,
    };

    ArgumentGenerator(Kind kind, quint32 seed) : m_kind(kind), m_random(seed) {}

    // Element 0 is the executable, then zero to four arguments (six for X11 options).
    QStringList next();

    // Characters that matter to the rules, one each: switch letters in both cases,
    // prefixes, colon, digits, signs, white space, NUL and letters whose lower case is
    // special.
    static QString interestingCharacters();

private:
    QString argument(Kind kind);
    QString switchArgument();
    QString number();
    QString randomText(int maximumLength);
    QChar anyCharacter();
    QString withColonSomewhere(QString text);
    int below(int bound) { return int(m_random.bounded(quint32(bound))); }
    template <typename T, int N> T pick(const T (&items)[N]) { return items[below(N)]; }

    Kind m_kind;
    QRandomGenerator m_random;
};
