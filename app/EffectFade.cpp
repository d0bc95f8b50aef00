/*
 * Steps a change of effect through its phases by the time passed in; one call can run on into the
 * next phase, and start() must come first for anything but a clear frame.
 */
#include "app/EffectFade.h"

void EffectFade::start()
{
    m_phase = Phase::FadeOut;
    m_warmed = false;
}

EffectFade::Frame EffectFade::advance(qint64 msecs)
{
    Frame frame;
    if (m_phase == Phase::FadeOut) {
        if (msecs < fadeMsecs) {
            frame.shade = qMax(0.0f, float(msecs) / fadeMsecs);
            return frame;
        }
        // Runs on into the black phase, so swap and warm are set in the same frame, however late
        // it comes.
        frame.swap = true;
        m_phase = Phase::Black;
    }
    if (m_phase == Phase::Black) {
        frame.shade = 1.0f;
        // Black for the hold, and until the new program has been drawn once.
        if (!m_warmed) {
            frame.warm = true;
            m_warmed = true;
            return frame;
        }
        if (msecs < fadeMsecs + blackMsecs)
            return frame;
        m_phase = Phase::FadeIn;
        // A frame at 1500 ms, long past the 550 of the hold, still gets shade 1 here, since the
        // fade in counts from it.
        m_fadeInFrom = msecs;
    }
    if (m_phase == Phase::FadeIn) {
        const qint64 fadeIn = msecs - m_fadeInFrom;
        if (fadeIn < fadeMsecs) {
            frame.shade = 1.0f - float(fadeIn) / fadeMsecs;
            return frame;
        }
        m_phase = Phase::None;
    }
    frame.shade = 0.0f;
    return frame;
}
