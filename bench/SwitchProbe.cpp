/*
 * Times direct effect switches on a plain widget that lives only for one call of measureSwitches.
 * It waits for two presented frames first, then restarts a clock for each effect, calls setShader
 * and lets waitForFrames run the event loop until the next frameSwapped signal.
 */
#include "bench/SwitchProbe.h"

#include "render/QtVorlan.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Runs the event loop until the widget has presented `frames` more frames; false on
// timeout.
bool waitForFrames(QtVorlan& widget, int frames, int timeoutMs)
{
    QEventLoop loop;
    int presented = 0;
    const auto connection = QObject::connect(&widget, &QOpenGLWidget::frameSwapped, &loop, [&] {
        if (++presented >= frames)
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    const bool done = loop.exec() == 0;
    // The handler refers to local variables, so it is disconnected before they go.
    QObject::disconnect(connection);
    return done;
}

} // namespace

QVector<SwitchTiming> measureSwitches(const QSize& size, int first, const QVector<int>& order)
{
    QVector<SwitchTiming> timings;
    QtVorlan widget;
    widget.setShader(first);
    widget.setGeometry(QRect(QPoint(0, 0), size));
    widget.show();
    if (!waitForFrames(widget, 2, 60000))
        return timings;
    for (int effect : order) {
        SwitchTiming timing;
        timing.effect = effect;
        QElapsedTimer clock;
        clock.start();
        widget.setShader(effect);
        timing.callMs = clock.nsecsElapsed() / 1e6;
        // An effect that times out ends the series and is not added.
        if (!waitForFrames(widget, 1, 60000))
            break;
        timing.toFrameMs = clock.nsecsElapsed() / 1e6;
        timings.append(timing);
    }
    return timings;
}
