// Renders one frame of an effect to a PNG, or times frames of it, through the same
// widget, program, quad and projection as the saver.

#include "app/QtApplication.h"
#include "tools/FrameOptions.h"
#include "tools/QtFrameWidget.h"

#include <QImage>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QtApplication application(argc, argv);
    const FrameOptions options = parseFrameOptions(QCoreApplication::arguments().mid(1));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vorlan-frame: %s\n%s\n", qPrintable(options.error), qPrintable(frameUsage()));
        return 2;
    }

    QtFrameWidget widget(options.effect, options.time, options.size);
    if (!widget.prepare()) {
        std::fprintf(stderr, "vorlan-frame: effect %d did not load (see %s)\n", options.effect,
                     qPrintable(application.logFilePath()));
        return 1;
    }

    if (options.isBench()) {
        QVector<double> frames = widget.timeFrames(options.benchSeconds);
        std::sort(frames.begin(), frames.end());
        const double median = frames.at(frames.size() / 2);
        std::printf("effect %d %dx%d: %.2f ms per frame (median of %d frames)\n", options.effect,
                    options.size.width(), options.size.height(), median, int(frames.size()));
        return 0;
    }

    const QImage image = widget.renderFrame().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || !image.save(options.output, "PNG")) {
        std::fprintf(stderr, "vorlan-frame: could not write %s\n", qPrintable(options.output));
        return 1;
    }
    return 0;
}
