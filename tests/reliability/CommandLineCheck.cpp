#include "CommandLineCheck.h"

#include "CommandLineModel.h"
#include "app/CommandLine.h"

namespace {

QString differs(const char* reading, const QStringList& arguments, const QString& product,
                const QString& model)
{
    return QStringLiteral("%1 of %2: product %3, model %4")
        .arg(QLatin1String(reading), model::describe(arguments), product, model);
}

} // namespace

QString commandLineDisagreement(const QStringList& arguments)
{
    const char letter = modeLetter(arguments);
    const char expectedLetter = model::modeLetter(arguments);
    if (letter != expectedLetter)
        return differs("mode letter", arguments, QString::number(uchar(letter)),
                       QString::number(uchar(expectedLetter)));

    for (const bool x11Switches : {false, true}) {
        const int mode = int(runMode(arguments, x11Switches));
        const int expectedMode = int(model::runMode(arguments, x11Switches));
        if (mode != expectedMode)
            return differs(x11Switches ? "run mode with X11 switches" : "run mode", arguments,
                           QString::number(mode), QString::number(expectedMode));
    }

    const int target = int(x11Target(arguments));
    const int expectedTarget = int(model::x11Target(arguments));
    if (target != expectedTarget)
        return differs("X11 target", arguments, QString::number(target), QString::number(expectedTarget));

    const QString handleText = previewHandleText(arguments);
    const QString expectedHandleText = model::previewHandleText(arguments);
    if (handleText != expectedHandleText)
        return differs("handle text", arguments, model::describe({handleText}),
                       model::describe({expectedHandleText}));

    // Every argument as a handle and as a window id, not only the one the mode reads:
    // more texts for the same rules.
    for (const QString& text : arguments) {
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
