#include "app/AutoResolution.h"

#include "app/Median.h"

#include <algorithm>

namespace {

// A batch is judged after this many frames, or sooner once it spans the time below
// with at least two frames (three once a share has held, so that one frame among them
// cannot be the median): large windows on weak graphics draw a few frames a second.
constexpr int batchFrames = 6;
constexpr double batchMsecs = 500.0;
constexpr int fewestFrames = 2;
constexpr int fewestFramesOnceHeld = 3;
// One frame this many times the pace is judged alone until a share has held: waiting
// for a second one would leave a slideshow on screen for seconds.
constexpr double farBeyondPace = 8.0;
// Lowering aims at this share of the pace, raising needs the share above to be
// predicted under the second: the band between them keeps a share.
constexpr double lowerTarget = 0.8;
constexpr double raiseLimit = 0.7;
// A step down is worth its pixels while it buys at least this share of the gain that
// the pixel count predicts.
constexpr double leastGain = 0.25;
// The shares left for being too slow are tried again after this long a quiet spell;
// each later try waits twice as long as the one before.
constexpr double firstRetryMsecs = 60000.0;

} // namespace

AutoResolution::AutoResolution(double paceMsecs) : m_pace(paceMsecs), m_retryMsecs(firstRetryMsecs) {}

void AutoResolution::restart(Restart what)
{
    if (what == Restart::NewWindow)
        m_fixedMsecs = 0.0;
    m_ceiling = 0;
    m_floor = int(steps.size()) - 1;
    m_leftStep = -1;
    m_framesToSkip = 1;
    m_settled = false;
    m_held = false;
    m_climbing = false;
    m_quietMsecs = 0.0;
    m_retryMsecs = firstRetryMsecs;
    m_batch.clear();
}

bool AutoResolution::addFrame(double msecs)
{
    if (m_framesToSkip > 0) {
        --m_framesToSkip;
        return false;
    }
    noteQuietFrame(msecs);
    m_batch.append(msecs);
    double total = 0.0;
    for (const double frame : m_batch)
        total += frame;
    // Once a share has held, a single slow frame (the machine busy elsewhere) waits
    // for its batch and is outvoted there.
    const int fewest = m_held ? fewestFramesOnceHeld : fewestFrames;
    const bool complete = m_batch.size() >= batchFrames ||
                          (m_batch.size() >= fewest && total >= batchMsecs) ||
                          (!m_held && msecs >= farBeyondPace * m_pace);
    if (!complete)
        return false;
    const double cost = median(m_batch);
    m_batch.clear();
    if (stepDownFailed(cost)) {
        learnFixedPart(cost);
        // Back to the share left, which is allowed again, and no lower from now on.
        const int back = m_leftStep;
        m_leftStep = -1;
        m_ceiling = std::min(m_ceiling, back);
        m_floor = back;
        moveTo(back);
        return true;
    }
    m_leftStep = -1;
    if (m_climbing && cost <= m_pace)
        return climb(cost);
    if (m_climbing && m_step != m_climbFrom) {
        // Too slow again: back to the last share that measured well, the highest one
        // allowed until the next try.
        m_climbing = false;
        const int back = m_climbFrom;
        moveTo(back);
        m_ceiling = back;
        return true;
    }
    m_climbing = false;
    const int step = stepFor(cost);
    if (step == m_step) {
        m_settled = true;
        m_held = true;
        return false;
    }
    if (step > m_step) {
        m_leftStep = m_step;
        m_leftMsecs = cost;
    }
    moveTo(step);
    return true;
}

bool AutoResolution::climb(double msecs)
{
    // The pixel count misjudges frames with a part that does not shrink, so each share
    // up is measured: the prediction's, or else the next one while frames are well
    // within the pace; the climb ends near the pace or at the top.
    int step = stepFor(msecs);
    if (step == m_step && msecs <= lowerTarget * m_pace && m_step > 0)
        step = m_step - 1;
    if (step == m_step) {
        // Measured: the shares above stay out of reach until the next try.
        m_climbing = false;
        m_ceiling = m_step;
        m_settled = true;
        m_held = true;
        return false;
    }
    m_climbFrom = m_step;
    moveTo(step);
    return true;
}

void AutoResolution::noteQuietFrame(double msecs)
{
    if (!m_settled || m_ceiling == 0)
        return;
    // A frame lasts at least the pace: the next one starts no sooner.
    m_quietMsecs += std::max(msecs, m_pace);
    if (m_quietMsecs < m_retryMsecs)
        return;
    // What was too slow then (the machine busy elsewhere, perhaps) may fit now.
    m_ceiling = 0;
    m_climbing = true;
    m_climbFrom = m_step;
    m_quietMsecs = 0.0;
    m_retryMsecs *= 2.0;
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

void AutoResolution::learnFixedPart(double msecs)
{
    // Frames cost a fixed part plus one that follows the pixel count: the two shares and
    // their costs give both.
    const double ratio = double(steps[m_step]) / steps[m_leftStep];
    const double squared = ratio * ratio;
    const double fixed = (msecs - m_leftMsecs * squared) / (1.0 - squared);
    m_fixedMsecs = std::min(fixed, m_leftMsecs);
}

int AutoResolution::stepFor(double msecs) const
{
    const int lowest = m_floor;
    if (msecs > m_pace) {
        // Where the part that shrinks with the share is under the least gain of the
        // frame, no step down can buy it.
        if (msecs * (1.0 - leastGain) < m_fixedMsecs)
            return m_step;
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
    // A share left for being too slow, and all above it, stay out of reach for a while.
    if (step > m_step)
        m_ceiling = m_step + 1;
    m_step = step;
    m_settled = false;
    m_quietMsecs = 0.0;
    // The first frame at a new share draws into a new buffer.
    m_framesToSkip = 1;
}
