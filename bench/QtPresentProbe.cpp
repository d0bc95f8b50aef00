/*
 * Measures from the start of a paint to the swap that follows: paintGL stamps m_paintNs, and the
 * swap handler in measure turns the stamp into a sample and clears it to -1.
 */
#include "bench/QtPresentProbe.h"

#include <QEventLoop>
#include <QTimer>

namespace {
// No fragment program exists under this index.
constexpr int missingEffect = 1000;
} // namespace

QtPresentProbe::QtPresentProbe(const QSize& size, int samples)
{
    setObjectName(QStringLiteral("QtPresentProbe"));
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(samples);
    setFormat(surfaceFormat);
    setShader(missingEffect);
    setGeometry(QRect(QPoint(0, 0), size));
    m_clock.start();
}

void QtPresentProbe::paintGL()
{
    m_paintNs = m_clock.nsecsElapsed();
    QtVorlan::paintGL();
}

QVector<double> QtPresentProbe::measure(int frames)
{
    QVector<double> times;
    QEventLoop loop;
    // The first frames include creating the composition's own programs.
    int skipped = 0;
    connect(this, &QOpenGLWidget::frameSwapped, &loop, [&] {
        // A swap with no paint since the last one has no start time to measure from.
        if (m_paintNs < 0)
            return;
        if (++skipped > 3)
            times.append((m_clock.nsecsElapsed() - m_paintNs) / 1e6);
        m_paintNs = -1;
        if (times.size() >= frames)
            loop.quit();
    });
    // After 60 seconds the partial samples are dropped, so a short list is never mistaken for a
    // full run.
    QTimer::singleShot(60000, &loop, [&loop, &times] {
        times.clear();
        loop.exit(1);
    });
    show();
    loop.exec();
    hide();
    return times;
}
