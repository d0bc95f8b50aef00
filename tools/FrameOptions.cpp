/*
 * Turns the command line into a FrameOptions value and words the reasons why a frame cannot be
 * drawn. Problems travel as text: an empty string means there is none, and the caller decides how
 * to report the rest. The parser checks an effect index for its lower bound alone;
 * frameEffectProblem compares it with the count afterwards. Nothing here needs an application
 * object, so these functions can run before one exists.
 */
#include "tools/FrameOptions.h"

#include "app/Effects.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool parseSize(const QString& text, QSize* size)
{
    // Five digits at most keep toInt from overflowing; "640x480" matches, while "640X480" and
    // "-1x5" do not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    // The pattern still lets "0x480" and "99999x1" through, so the range is checked here; *size
    // keeps its old value on failure.
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return false;
    *size = QSize(width, height);
    return true;
}

} // namespace

QString frameUsage()
{
    return QStringLiteral(
        "usage: vorlan-frame --effect N [--time T] [--size WxH] --output FILE.png\n"
        "       vorlan-frame --effect N [--size WxH] --bench SECONDS\n"
        "Draws effects through the saver's own widget, program and projection.\n"
        "  --effect N         the effect, 0 to %1 (as in the settings dialog)\n"
        "  --time T           the effect clock iTime (default 0; the saver adds 0.5 a second)\n"
        "  --size WxH         the frame in pixels, 1 to 16384 each (default 640x480)\n"
        "  --output FILE.png  write one frame to FILE.png\n"
        "  --bench SECONDS    draw frames for SECONDS and print the median ms per frame\n"
        "  --help, -h         print this text")
        .arg(effectCount - 1);
}

FrameOptions parseFrameOptions(const QStringList& arguments)
{
    FrameOptions options;
    // Looked for before parsing, so help wins over mistakes elsewhere and even over its place as a
    // value, as in "--output --help".
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        options.help = true;
        return options;
    }
    bool haveEffect = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        // Each option handled below takes a value, so a last argument without one is refused
        // before its name is looked at.
        if (i + 1 >= arguments.size()) {
            options.error = QStringLiteral("%1 needs a value").arg(name);
            return options;
        }
        // Taken whatever it looks like: in "--effect --time 3" the value is "--time", which fails
        // as a number.
        const QString value = arguments.at(++i);
        bool ok = true;
        if (name == QLatin1String("--effect")) {
            options.effect = value.toInt(&ok);
            ok = ok && options.effect >= 0;
            haveEffect = ok;
        } else if (name == QLatin1String("--time")) {
            options.time = value.toFloat(&ok);
            // Text such as "nan" can convert successfully, hence the separate test.
            ok = ok && std::isfinite(options.time);
        } else if (name == QLatin1String("--size")) {
            ok = parseSize(value, &options.size);
        } else if (name == QLatin1String("--output")) {
            options.output = value;
            ok = !value.isEmpty();
        } else if (name == QLatin1String("--bench")) {
            options.benchSeconds = value.toDouble(&ok);
            // Zero must be refused, as isBench() reads it as no benchmark.
            ok = ok && options.benchSeconds > 0 && options.benchSeconds < 3600;
        } else {
            options.error = QStringLiteral("unknown option %1").arg(name);
            return options;
        }
        if (!ok) {
            options.error = QStringLiteral("bad value for %1: %2").arg(name, value);
            return options;
        }
    }
    // Exactly one of output and bench must be given: with neither, both sides of the comparison
    // are true, with both, both are false, and equality is the error.
    if (!haveEffect)
        options.error = QStringLiteral("--effect is required");
    else if (options.output.isEmpty() == !options.isBench())
        options.error = QStringLiteral("give either --output or --bench");
    return options;
}

QString frameDisplayProblem(const QString& platform, const QString& display, const QString& defaultPlatform)
{
    const QString chosen = platform.isEmpty() ? defaultPlatform : platform;
    // "xcb:option=value" is the X11 platform with options.
    const bool x11 = chosen == QLatin1String("xcb") || chosen.startsWith(QLatin1String("xcb:"));
    // Other platforms, such as "offscreen", pass without a display.
    if (!x11 || !display.isEmpty())
        return QString();
    return QStringLiteral(
        "no X display (DISPLAY is not set); run it on one, e.g. xvfb-run -a vorlan-frame ...");
}

QString frameEffectProblem(int effect, int count)
{
    if (effect >= 0 && effect < count)
        return QString();
    return QStringLiteral("effect %1 does not exist (the effects are 0 to %2)").arg(effect).arg(count - 1);
}
