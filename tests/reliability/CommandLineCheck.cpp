/*
 * Puts the product's reading of one argument vector beside the model's and turns the first
 * mismatch into a printable line. The checks run in a fixed order, from the mode letter and the
 * whole reading down to single arguments read as numbers, and stop at the first difference, so one
 * failure can hide later ones. Nothing is kept between calls.
 */
#include "CommandLineCheck.h"

#include "CommandLineModel.h"
#include "app/CommandLine.h"

namespace {

QString differs(const char* reading, const QStringList& arguments, const QString& product,
                const QString& model)
{
    // One call with all four texts fills the places in a single pass, so an argument that itself
    // contains %3 is printed unchanged; chained calls would substitute inside it.
    return QStringLiteral("%1 of %2: product %3, model %4")
        .arg(QLatin1String(reading), model::describe(arguments), product, model);
}

QString describe(const CommandLine& reading)
{
    return QStringLiteral("mode %1 window %2 root %3 effect %4 cycle %5 resolution %6")
        .arg(int(reading.mode))
        .arg(reading.hostWindow)
        .arg(reading.intoRootWindow)
        .arg(reading.effect)
        .arg(reading.cycleMinutes)
        .arg(reading.resolution);
}

// Same wording and field order as the overload above, so the two halves of a failure message line
// up.
QString describe(const model::Reading& reading)
{
    return QStringLiteral("mode %1 window %2 root %3 effect %4 cycle %5 resolution %6")
        .arg(int(reading.mode))
        .arg(reading.window)
        .arg(reading.rootWindow)
        .arg(reading.effect)
        .arg(reading.cycleMinutes)
        .arg(reading.resolution);
}

QString readingDisagreement(const QStringList& arguments, bool x11Switches, const QString& screensaverWindow)
{
    const CommandLine reading = readCommandLine(arguments, x11Switches, screensaverWindow);
    const model::Reading expected = model::read(arguments, x11Switches, screensaverWindow);
    // A refused command line says why; what else it holds does not count.
    const bool refused = reading.mode == RunMode::Refused;
    // The two mode enumerations are separate types, so they are compared by number and must list
    // their modes in the same order. A problem text must be present exactly when the mode is
    // refused: a preview that carries one counts as a disagreement.
    const bool agree =
        int(reading.mode) == int(expected.mode) && refused == !reading.problem.isEmpty() &&
        (refused || (reading.hostWindow == expected.window && reading.intoRootWindow == expected.rootWindow &&
                     reading.effect == expected.effect && reading.cycleMinutes == expected.cycleMinutes &&
                     reading.resolution == expected.resolution));
    if (agree)
        return QString();
    // The host window text is an input outside the argument vector, so it is added to make the
    // failure repeatable.
    return differs(x11Switches ? "reading with X11 switches" : "reading", arguments, describe(reading),
                   describe(expected)) +
           QStringLiteral(" (host window text %1)").arg(model::describe({screensaverWindow}));
}

} // namespace

// The vector must hold at least the executable's name, because its last element is read below.
QString commandLineDisagreement(const QStringList& arguments)
{
    const char letter = modeLetter(arguments);
    const char expectedLetter = model::modeLetter(arguments);
    if (letter != expectedLetter)
        return differs("mode letter", arguments, QString::number(uchar(letter)),
                       QString::number(uchar(expectedLetter)));

    // The environment unset, set to a window id, and set to the vector's own last text.
    const QStringList screensaverWindows{QString(), QStringLiteral("0x2a00007"), arguments.last()};
    // Six readings per vector. The model ignores the host window without the X11 switches, so
    // those passes also check that the product does.
    for (const bool x11Switches : {false, true}) {
        for (const QString& screensaverWindow : screensaverWindows) {
            const QString disagreement = readingDisagreement(arguments, x11Switches, screensaverWindow);
            if (!disagreement.isEmpty())
                return disagreement;
        }
    }

    const int target = int(x11Target(arguments));
    const int expectedTarget = int(model::x11Target(arguments));
    if (target != expectedTarget)
        return differs("X11 target", arguments, QString::number(target), QString::number(expectedTarget));

    const int info = int(infoRequest(arguments));
    const int expectedInfo = int(model::infoRequest(arguments));
    if (info != expectedInfo)
        return differs("info request", arguments, QString::number(info), QString::number(expectedInfo));

    // A null and an empty QString compare equal here, so only the characters count.
    const QString handleText = previewHandleText(arguments);
    const QString expectedHandleText = model::previewHandleText(arguments);
    if (handleText != expectedHandleText)
        return differs("handle text", arguments, model::describe({handleText}),
                       model::describe({expectedHandleText}));

    // Every argument as a handle and as a window id, not only the one the mode reads:
    // more texts for the same rules.
    for (const QString& text : arguments) {
        // The same text can differ between the two rules: the model reads "0x10" as handle 0 but
        // as window id 16.
        const quint32 handle = previewHandle(text);
        const quint32 expectedHandle = model::previewHandle(text);
        if (handle != expectedHandle)
            return differs("preview handle", {text}, QString::number(handle),
                           QString::number(expectedHandle));
        const quint32 window = x11WindowId(text);
        const quint32 expectedWindow = model::x11WindowId(text);
        if (window != expectedWindow)
            return differs("X11 window id", {text}, QString::number(window), QString::number(expectedWindow));
    }
    return QString();
}
