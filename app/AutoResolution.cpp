#include "app/AutoResolution.h"

#include "app/Median.h"

#include <algorithm>

namespace {

// A batch is judged after this many frames, or sooner once it spans the time below
// with at least two frames: large windows on weak graphics draw a few frames a second.
constexpr int batchFrames = 6;
constexpr double batchMsecs = 500.0;
// One frame this many times the pace is judged alone: waiting for a second one would
// leave a slideshow on screen for seconds.
constexpr double farBeyondPace = 8.0;
// Lowering aims at this share of the pace, raising needs the share above to be
// predicted under the second: the band between them keeps a share.
constexpr double lowerTarget = 0.8;
constexpr double raiseLimit = 0.7;
// A step down is worth its pixels while it buys at least this share of the gain that
// the pixel count predicts.
constexpr double leastGain = 0.25;

} // namespace

AutoResolution::AutoResolution(double paceMsecs) : m_pace(paceMsecs) {}

void AutoResolution::restart()
{
    m_ceiling = 0;
    m_floor = int(steps.size()) - 1;
    m_leftStep = -1;
    m_framesToSkip = 1;
    m_settled = false;
    m_batch.clear();
}

bool AutoResolution::addFrame(double msecs)
{
    if (m_framesToSkip > 0) {
        --m_framesToSkip;
        return false;
    }
    m_batch.append(msecs);
    double total = 0.0;
    for (const double frame : m_batch)
        total += frame;
    // Once a share has held, a single slow frame (the machine busy elsewhere) waits
    // for its batch.
    const bool complete = m_batch.size() >= batchFrames || (m_batch.size() >= 2 && total >= batchMsecs) ||
                          (!m_settled && msecs >= farBeyondPace * m_pace);
    if (!complete)
        return false;
    const double cost = median(m_batch);
    m_batch.clear();
    if (stepDownFailed(cost)) {
        // Back to the share left, which is allowed again, and no lower from now on.
        const int back = m_leftStep;
        m_leftStep = -1;
        m_ceiling = std::min(m_ceiling, back);
        m_floor = back;
        moveTo(back);
        return true;
    }
    m_leftStep = -1;
    const int step = stepFor(cost);
    if (step == m_step) {
        m_settled = true;
        return false;
    }
    if (step > m_step) {
        m_leftStep = m_step;
        m_leftMsecs = cost;
    }
    moveTo(step);
    return true;
}

double AutoResolution::predicted(double msecs, int from, int to)
{
    const double ratio = double(steps[to]) / steps[from];
    return msecs * ratio * ratio;
}

bool AutoResolution::stepDownFailed(double msecs) const
{
    if (m_leftStep < 0)
        return false;
    const double promised = m_leftMsecs - predicted(m_leftMsecs, m_leftStep, m_step);
    return m_leftMsecs - msecs < leastGain * promised;
}

int AutoResolution::stepFor(double msecs) const
{
    const int lowest = m_floor;
    if (msecs > m_pace) {
        // The highest share below this one predicted to be well within the pace.
        for (int step = m_step + 1; step < lowest; ++step)
            if (predicted(msecs, m_step, step) <= lowerTarget * m_pace)
                return step;
        return std::max(m_step, lowest);
    }
    // The highest allowed share with room to spare, if any is above this one.
    for (int step = m_ceiling; step < m_step; ++step)
        if (predicted(msecs, m_step, step) <= raiseLimit * m_pace)
            return step;
    return m_step;
}

void AutoResolution::moveTo(int step)
{
    // A share left for being too slow, and all above it, stay out of reach.
    if (step > m_step)
        m_ceiling = m_step + 1;
    m_step = step;
    m_settled = false;
    // The first frame at a new share draws into a new buffer.
    m_framesToSkip = 1;
}
