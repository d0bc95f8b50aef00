/*
 * Numbers frames across a thread's windows, so that comparing numbers tells which windows drew
 * since another's last frame.
 */
#include "app/FrameAccount.h"

int FrameAccount::join()
{
    Latest& latest = m_windows[m_nextWindow];
    // Frames drawn before it joined stay out of its first tick.
    latest.seenUpTo = m_frames;
    return m_nextWindow++;
}

void FrameAccount::leave(int window)
{
    m_windows.erase(window);
}

double FrameAccount::addFrame(int window, double msecs)
{
    const auto own = m_windows.find(window);
    if (own == m_windows.end())
        return msecs;
    double tick = msecs;
    // Two windows alternate at 5 and 7 ms: the first one's second frame returns 5 + 7 = 12.
    for (const auto& [other, latest] : m_windows)
        if (other != window && latest.frame > own->second.seenUpTo)
            tick += latest.msecs;
    own->second.msecs = msecs;
    own->second.frame = ++m_frames;
    own->second.seenUpTo = m_frames;
    return tick;
}

FrameAccount& FrameAccount::ofThisThread()
{
    thread_local FrameAccount account;
    return account;
}
