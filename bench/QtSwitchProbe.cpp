#include "bench/QtSwitchProbe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

QtSwitchProbe::QtSwitchProbe(const QSize& size, int first)
{
    setObjectName(QStringLiteral("QtSwitchProbe"));
    setShader(first);
    setGeometry(QRect(QPoint(0, 0), size));
}

void QtSwitchProbe::paintGL()
{
    QtVorlan::paintGL();
    m_drawn = true;
}

bool QtSwitchProbe::waitForDrawnFrames(int frames, int timeoutMs)
{
    QEventLoop loop;
    int presented = 0;
    m_drawn = false;
    const auto connection = connect(this, &QOpenGLWidget::frameSwapped, &loop, [&] {
        if (m_drawn && ++presented >= frames)
            loop.quit();
        m_drawn = false;
    });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    const bool done = loop.exec() == 0;
    disconnect(connection);
    return done;
}

QVector<SwitchTiming> QtSwitchProbe::measure(const QVector<int>& order)
{
    QVector<SwitchTiming> timings;
    show();
    if (!waitForDrawnFrames(2, 60000))
        return timings;
    for (int effect : order) {
        SwitchTiming timing;
        timing.effect = effect;
        QElapsedTimer clock;
        clock.start();
        setShader(effect);
        timing.callMs = clock.nsecsElapsed() / 1e6;
        if (!waitForDrawnFrames(1, 60000))
            break;
        timing.toFrameMs = clock.nsecsElapsed() / 1e6;
        timings.append(timing);
    }
    hide();
    return timings;
}
