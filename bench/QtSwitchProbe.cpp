/*
 * Times how soon an on-screen effect widget presents a new effect, by a direct switch or by the
 * fade through black. paintGL marks a frame as drawn, and the frameSwapped handlers count a swap
 * only when that mark is set, then clear it. Both measuring methods show the widget, wait for two
 * drawn frames, then run nested event loops for each effect.
 */
#include "bench/QtSwitchProbe.h"

#include "app/Median.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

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
    // A paint from before this wait must not count, so the mark starts cleared.
    m_drawn = false;
    const auto connection = connect(this, &QOpenGLWidget::frameSwapped, &loop, [&] {
        // The mark is tested first, so a swap without a paint leaves presented as it was.
        if (m_drawn && ++presented >= frames)
            loop.quit();
        m_drawn = false;
    });
    // The loop is the timer's context, so a timer still pending dies with it. Exit code 1 tells a
    // timeout from quit, which gives 0.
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

QVector<double> QtSwitchProbe::presentedFrames(const QElapsedTimer& clock, int frames, bool untilChanged,
                                               QVector<float>* shades)
{
    QVector<double> times;
    QEventLoop loop;
    m_drawn = false;
    const auto connection = connect(this, &QOpenGLWidget::frameSwapped, &loop, [&] {
        if (m_drawn) {
            times.append(clock.nsecsElapsed() / 1e6);
            if (shades)
                shades->append(shade());
            // When waiting for a change, frames is ignored: the first drawn frame that finds
            // isChanging false ends the wait and is still in times.
            const bool done = untilChanged ? !isChanging() : times.size() >= frames;
            if (done)
                loop.quit();
        }
        m_drawn = false;
    });
    QTimer::singleShot(120000, &loop, [&loop] { loop.exit(1); });
    loop.exec();
    disconnect(connection);
    return times;
}

namespace {

// Takes differences between neighbours, so times of 10, 35 and 61 give gaps of 25 and 26.
double medianGap(const QVector<double>& times)
{
    QVector<double> gaps;
    for (int i = 1; i < times.size(); ++i)
        gaps.append(times[i] - times[i - 1]);
    return median(gaps);
}

} // namespace

QVector<ChangeTiming> QtSwitchProbe::measureChanges(const QVector<int>& order)
{
    QVector<ChangeTiming> timings;
    show();
    if (!waitForDrawnFrames(2, 60000))
        return timings;
    constexpr int steadyFrames = 6;
    for (int effect : order) {
        ChangeTiming timing;
        timing.effect = effect;
        QElapsedTimer clock;
        clock.start();
        timing.beforeMs = medianGap(presentedFrames(clock, steadyFrames, false));
        const double called = clock.nsecsElapsed() / 1e6;
        QElapsedTimer since;
        since.start();
        changeShader(effect, since);
        timing.callMs = clock.nsecsElapsed() / 1e6 - called;
        QVector<float> shades;
        QVector<double> during = presentedFrames(clock, 0, true, &shades);
        timing.frames = during.size();
        // The call becomes entry 0 with a lit shade, so the first gap runs from the call to the
        // first frame.
        during.prepend(called);
        shades.prepend(0.0f);
        // A gap ending in a black frame, or in the first lit one after black, shows no
        // picture standing still.
        double blackFrom = -1;
        // Called at 100, with frames at 125, 150, 175, 200 and 225 of shades 0.5, 1, 1, 0.6 and 0,
        // blackFrom is 150, blackMs 50 and longestMs 25.
        for (int i = 1; i < during.size(); ++i) {
            if (shades[i] >= 1.0f && blackFrom < 0)
                blackFrom = during[i];
            if (shades[i] < 1.0f && blackFrom >= 0 && timing.blackMs == 0)
                timing.blackMs = during[i] - blackFrom;
            if (shades[i] < 1.0f && shades[i - 1] < 1.0f)
                timing.longestMs = std::max(timing.longestMs, during[i] - during[i - 1]);
        }
        timing.afterMs = medianGap(presentedFrames(clock, steadyFrames, false));
        timings.append(timing);
    }
    hide();
    return timings;
}
