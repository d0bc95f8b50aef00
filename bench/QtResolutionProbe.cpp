/*
 * Takes two measurements on a shown widget, each running the event loop itself until it has what
 * it needs. One records the time of each presented frame while the automatic share moves, and
 * derives the settling time and frame rate from that list. The other draws into the widget's
 * framebuffer by hand, with no paint event involved.
 */
#include "bench/QtResolutionProbe.h"

#include "app/Median.h"
#include "render/QtGeometrySquare.h"
#include "render/QtStretchBuffer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QTimer>

QtResolutionProbe::QtResolutionProbe(const QSize& size, int effect)
{
    setObjectName(QStringLiteral("QtResolutionProbe"));
    setWindowFlags(Qt::FramelessWindowHint);
    setShader(effect);
    setGeometry(QRect(QPoint(0, 0), size));
}

AutomaticTiming QtResolutionProbe::settle(double quietSeconds, double timeoutSeconds)
{
    AutomaticTiming timing;
    timing.effect = shader();
    setResolution(automaticResolution);
    QElapsedTimer clock;
    QVector<double> swaps; // ms of `clock` of each presented frame
    double lastChangeMs = -1.0;
    int lastChangeFrame = 0;
    int percent = drawnPercent();
    QEventLoop loop;
    const auto connection = connect(this, &QOpenGLWidget::frameSwapped, &loop, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        // Quiet time counts from the first presented frame, not from the call to show.
        if (swaps.isEmpty())
            lastChangeMs = now;
        swaps << now;
        if (drawnPercent() != percent) {
            percent = drawnPercent();
            lastChangeMs = now;
            // The index of the next frame: a change seen at the fifth swap stores 5.
            lastChangeFrame = swaps.size();
        }
        // Both time and frames must pass: with quietSeconds at 5, an effect taking 4 seconds a
        // frame is not settled after two frames, but needs five.
        const bool quiet = now - lastChangeMs >= quietSeconds * 1000.0 &&
                           swaps.size() - lastChangeFrame >= int(quietSeconds);
        if (quiet)
            loop.quit();
    });
    QTimer::singleShot(int(timeoutSeconds * 1000.0), &loop, [&loop] { loop.exit(1); });
    clock.start();
    show();
    // The quiet exit returns 0 and the timeout 1; after a timeout the figures gathered so far are
    // still reported.
    timing.settled = loop.exec() == 0;
    disconnect(connection);
    hide();
    timing.percent = percent;
    if (!swaps.isEmpty())
        timing.settledSeconds = (lastChangeMs - swaps.first()) / 1000.0;
    QVector<double> gaps;
    // The frames after the first one at the settled share.
    for (int i = lastChangeFrame + 1; i < swaps.size(); ++i)
        gaps << swaps[i] - swaps[i - 1];
    timing.frameMs = median(gaps);
    return timing;
}

double QtResolutionProbe::timeStretch(const QSize& picture, int frames)
{
    show();
    QElapsedTimer wait;
    wait.start();
    // The context appears only once the shown widget is initialized, so events are pumped for up
    // to a minute.
    while (!context() && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!context())
        return -1.0;
    makeCurrent();
    QOpenGLFunctions* gl = context()->functions();
    QtGeometrySquare quad(this);
    quad.initialize();
    QtStretchBuffer stretch;
    double ms = -1.0;
    if (stretch.bind(picture)) {
        gl->glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        const QSize pixels = devicePixels(size(), devicePixelRatioF());
        // The first stretch prepares the renderer's code for it.
        stretch.stretch(defaultFramebufferObject(), pixels, quad);
        // Finishes the warm-up stretch here, or its cost would fall into the first sample.
        gl->glFinish();
        QVector<double> times;
        for (int frame = 0; frame < frames; ++frame) {
            QElapsedTimer clock;
            clock.start();
            stretch.stretch(defaultFramebufferObject(), pixels, quad);
            gl->glFinish();
            times << clock.nsecsElapsed() / 1e6;
        }
        ms = median(times);
    }
    // The GL objects are released while their context is still current.
    stretch.release();
    quad.release();
    doneCurrent();
    hide();
    return ms;
}
