// Renders one frame of an effect to a PNG, or times frames of it, through the same
// widget, program, quad and projection as the saver.

#include "app/Effects.h"
#include "app/QtApplication.h"
#include "tools/FrameOptions.h"
#include "tools/QtFrameWidget.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>

namespace {

// The toolkit's platform when QT_QPA_PLATFORM names none.
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
const char* const defaultPlatform = "xcb";
#else
// An empty name is not X11, so frameDisplayProblem then asks for no DISPLAY.
const char* const defaultPlatform = "";
#endif

// Hands the code back so that main can report and return in one statement: 2 for a bad command
// line, 1 for a failure to draw or write.
int fail(const QString& message, int code)
{
    std::fprintf(stderr, "vorlan-frame: %s\n", qPrintable(message));
    return code;
}

// Why the effect did not load, as far as this process can tell.
QString loadFailure(const QtFrameWidget& widget, const QString& logPath, const QDateTime& started)
{
    // Tested first: without a context no shader was compiled, so the log would say nothing about
    // this effect.
    if (!widget.isValid())
        return QStringLiteral("no OpenGL context could be created on the platform \"%1\"")
            .arg(QGuiApplication::platformName());
    // A log left by an earlier run is older than `started` and is not blamed on this effect.
    const QFileInfo log(logPath);
    if (log.exists() && log.size() > 0 && log.lastModified() >= started)
        return QStringLiteral("effect %1 did not compile or link; the driver's log is in %2")
            .arg(widget.shader())
            .arg(logPath);
    return QStringLiteral("effect %1 did not compile or link, and the driver gave no log")
        .arg(widget.shader());
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Parsing and the checks after it come before QtApplication, whose construction would abort
    // the process on X11 without a display.
    const FrameOptions options = parseFrameOptions(arguments);
    if (options.help) {
        std::printf("%s\n", qPrintable(frameUsage()));
        return 0;
    }
    if (!options.error.isEmpty())
        return fail(QStringLiteral("%1\n%2").arg(options.error, frameUsage()), 2);
    const QString effectProblem = frameEffectProblem(options.effect, effectCount);
    if (!effectProblem.isEmpty())
        return fail(effectProblem, 2);
    // An unset variable reads as empty, the same as one set to nothing.
    const QString displayProblem =
        frameDisplayProblem(QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")),
                            QString::fromLocal8Bit(qgetenv("DISPLAY")), QLatin1String(defaultPlatform));
    if (!displayProblem.isEmpty())
        return fail(displayProblem, 1);

    QtApplication application(argc, argv);
    QtFrameWidget widget(options.effect, options.time, options.size);
    // One second back allows for coarse file times: a log written at 5.3 s but stamped 5.0 would
    // otherwise seem older than a start at 5.2.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    // Has to precede both modes below, since it creates the context, loads the program and settles
    // the size.
    if (!widget.prepare())
        return fail(loadFailure(widget, application.logFilePath(), started), 1);

    if (options.isBench()) {
        QVector<double> frames = widget.timeFrames(options.benchSeconds);
        std::sort(frames.begin(), frames.end());
        // timeFrames returns at least 3 frames, so the index is valid; of 4 sorted frames it takes
        // the third, the upper middle one.
        const double median = frames.at(frames.size() / 2);
        std::printf("effect %d %dx%d: %.2f ms per frame (median of %d frames)\n", options.effect,
                    options.size.width(), options.size.height(), median, int(frames.size()));
        return 0;
    }

    // RGB32 drops the alpha channel, so the PNG is opaque whatever alpha the effect wrote. A null
    // grab stays null and is caught below.
    const QImage image = widget.renderFrame().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || !image.save(options.output, "PNG"))
        return fail(QStringLiteral("could not write %1").arg(options.output), 1);
    return 0;
}
