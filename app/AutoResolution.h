#pragma once

#include <QVector>

#include <array>

// The share of a window's width and height that an effect is drawn at when the
// resolution is automatic. Fed what each frame really cost, it lowers the share while
// frames cannot keep the frame pace and raises it while there is room again. The costs
// fed are its only clock: a frame lasts its cost, and at least the pace.
//
// - It judges the median of a batch of frames, never a single one (unless that one is
//   far beyond the pace before any share has held: a slideshow), and passes over the
//   first frame after every start, since the renderer prepares its code there. Once a
//   share has held, a batch has at least three frames, so one long frame among them
//   (the machine busy for a moment) is outvoted.
// - Cost is taken to follow the pixel count, the square of the share. Lowering aims
//   well under the pace; raising asks for a clear margin at the share above, so a
//   share between the two thresholds stays.
// - A share it had to leave because it was too slow is not taken again for a while:
//   after a minute of frames at a share that held (the load that made it slow may be
//   gone), it measures the shares above one at a time, since the pixel count
//   overrates what a share above costs where part of the frame does not shrink. It
//   stops near the pace, or goes back to the last share that measured well, which is
//   then the highest allowed. Each later try waits twice as long, so that whatever the
//   frames do, it cannot go back and forth.
// - Part of a frame may not shrink with the share: putting it on screen, a swap that
//   waits for a slow display. A step down that bought less than a quarter of what the
//   pixel count promised shows that most of the frame is such a part: it goes back to
//   the share it left, once, and goes no lower until the next restart. The size of that
//   part, worked out from the two shares, outlives a change of effect: no later step
//   down is taken while frames cost too little more than it for a step to pay.
class AutoResolution
{
public:
    // The shares it moves between, in percent, highest first; 100 is every pixel.
    static constexpr std::array<int, 10> steps{100, 90, 80, 70, 60, 50, 42, 35, 30, 25};

    // What a restart follows. Another effect in the same window costs differently per
    // pixel, but the part of a frame that does not shrink stays; a new size or a new
    // OpenGL context (another window, perhaps another display) may change that too.
    enum class Restart
    {
        NewEffect,
        NewWindow
    };

    // `paceMsecs`: the time one frame may take.
    explicit AutoResolution(double paceMsecs = 25.0);

    // The share to draw the next frame at, in percent.
    int percent() const { return steps[m_step]; }
    // True once the last batch of frames measured left the share as it was.
    bool isSettled() const { return m_settled; }

    // Measures afresh from the current share, forgetting the shares that were too slow
    // and the lowest share that paid; after a new window also what it learned about
    // the part of a frame that does not shrink.
    void restart(Restart what = Restart::NewWindow);
    // What the last frame, drawn at percent(), cost; true when the share changes.
    bool addFrame(double msecs);

private:
    // Counts a frame at a share that held towards trying the shares above again.
    void noteQuietFrame(double msecs);
    // While trying the shares above, what a batch whose median cost was `msecs`, within
    // the pace, does; true when the share changes.
    bool climb(double msecs);
    // The share that a batch whose median cost was `msecs` calls for.
    int stepFor(double msecs) const;
    // The predicted cost at `to` of frames that cost `msecs` at `from`, by pixel count.
    static double predicted(double msecs, int from, int to);
    // After a step down, true when the frames at the new share, costing `msecs`, gained
    // too little to be worth its pixels.
    bool stepDownFailed(double msecs) const;
    // After a step down that failed, the part of a frame that did not shrink.
    void learnFixedPart(double msecs);
    void moveTo(int step);

    double m_pace;
    int m_step = 0;
    // The highest share allowed (its index in steps): every one above was too slow.
    int m_ceiling = 0;
    // The lowest share allowed: below it, the frames did not get cheaper.
    int m_floor = int(steps.size()) - 1;
    // The share a step down left and what its frames cost there; -1 once judged.
    int m_leftStep = -1;
    double m_leftMsecs = 0.0;
    // The part of a frame that does not shrink with the share, where a step showed it.
    double m_fixedMsecs = 0.0;
    int m_framesToSkip = 1;
    bool m_settled = false;
    // A batch has left the share as it was since the last restart.
    bool m_held = false;
    // Frames at a share that held, in ms, since the shares above were barred or tried.
    double m_quietMsecs = 0.0;
    double m_retryMsecs;
    // Measuring the shares above one by one after a quiet spell, from the last share
    // that measured well.
    bool m_climbing = false;
    int m_climbFrom = 0;
    QVector<double> m_batch;
};
