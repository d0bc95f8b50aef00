#pragma once

#include <QtGlobal>

// The phases of a change of effect, fed the change's time at every frame: the old
// effect fades to black, the programs swap in the first black frame, where the new one
// is also drawn once unseen (a software renderer generates its code there, which may
// take a second), the picture stays black to the end of the hold and for at least one
// frame after that draw, and the new effect fades in. The fade in is timed from its own
// first frame, so that a slow frame before it does not shorten it.
class EffectFade
{
public:
    // Each fade and the black between them, in milliseconds.
    static constexpr int fadeMsecs = 450;
    static constexpr int blackMsecs = 100;

    // What one frame of a change does.
    struct Frame
    {
        float shade = 0.0f; // drawn over the effect: 0 (none) to 1 (black)
        bool swap = false;  // swap in the next program before drawing
        bool warm = false;  // draw the new program once, unseen
    };

    // Begins a change at change time 0; one under way starts over with its fade out.
    void start();
    // Ends the change under way, wherever it stands.
    void stop() { m_phase = Phase::None; }
    bool isChanging() const { return m_phase != Phase::None; }

    // The frame drawn at `msecs` since the change began; ends the change after its
    // last frame.
    Frame advance(qint64 msecs);

private:
    enum class Phase
    {
        None,
        FadeOut,
        Black,
        FadeIn,
    };
    Phase m_phase = Phase::None;
    bool m_warmed = false;
    qint64 m_fadeInFrom = 0; // change time of the fade in's first frame
};
