#pragma once

#include <QtGlobal>

#include <map>

// What a tick of the windows that draw on one thread really costs. They draw one after
// another, so a window's next frame comes no sooner than its own frame plus what the
// others drew in between: that sum, not its own frame alone, is what its automatic
// resolution must keep within the pace. Fed every frame's cost, it answers each with
// that sum: the frame's own cost plus the latest frame of each other window drawn since
// this window's previous one, one each, so that a window back from a pause does not
// count all that the others drew meanwhile.
class FrameAccount
{
public:
    // A window that draws from now on: its number for addFrame() and leave().
    int join();
    // The window draws no more; its frames no longer count.
    void leave(int window);
    // Window `window` drew a frame that cost `msecs`; what the tick with it cost.
    double addFrame(int window, double msecs);

    // The account of the windows of the calling thread.
    static FrameAccount& ofThisThread();

private:
    struct Latest
    {
        double msecs = 0.0;
        // Of the latest frame, counting every window's frames; 0 before the first.
        quint64 frame = 0;
        // The count of every window's frames at this window's previous frame.
        quint64 seenUpTo = 0;
    };

    std::map<int, Latest> m_windows;
    int m_nextWindow = 0;
    quint64 m_frames = 0;
};
