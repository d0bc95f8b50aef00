/*
 * Times one directly called paint, with glFinish inside the measured span so that the drawing
 * itself counts and not just the queuing of its commands.
 */
#include "bench/QtBenchFrameWidget.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

QtBenchFrameWidget::QtBenchFrameWidget(int effect, const QSize& size, int samples)
    : QtFrameWidget(effect, 0.0f, size)
{
    setObjectName(QStringLiteral("QtBenchFrameWidget"));
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(samples);
    setFormat(surfaceFormat);
}

double QtBenchFrameWidget::timeFrameAt(float time)
{
    setFrameTime(time);
    // Made current before the clock starts, which keeps the context switch out of the result.
    makeCurrent();
    QElapsedTimer frame;
    frame.start();
    paintGL();
    context()->functions()->glFinish();
    const double milliseconds = frame.nsecsElapsed() / 1e6;
    doneCurrent();
    return milliseconds;
}
