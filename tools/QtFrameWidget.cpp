#include "tools/QtFrameWidget.h"

#include <QElapsedTimer>

QtFrameWidget::QtFrameWidget(int effect, float time, const QSize& size) : m_time(time), m_pixels(size)
{
    setObjectName(QStringLiteral("QtFrameWidget"));
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(size);
    setShader(effect);
}

bool QtFrameWidget::prepare()
{
    if (!isVisible())
        show();
    // The size asked for counts the frame's pixels; under a scale factor the widget's
    // size is logical, and the ratio is known once the widget is on its screen.
    resize(logicalSizeCovering(m_pixels, devicePixelRatioF()));
    // Grabbing once initialises the context and loads the program.
    grabFramebuffer();
    return isValid() && isProgramLinked();
}

QImage QtFrameWidget::renderFrame()
{
    return grabFramebuffer();
}

QVector<double> QtFrameWidget::timeFrames(double seconds)
{
    QVector<double> frames;
    makeCurrent();
    QElapsedTimer total;
    total.start();
    while (frames.size() < 3 || total.elapsed() < seconds * 1000.0) {
        QElapsedTimer frame;
        frame.start();
        paintGL();
        context()->functions()->glFinish();
        frames.append(frame.nsecsElapsed() / 1e6);
    }
    doneCurrent();
    return frames;
}
