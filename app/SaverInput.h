#pragma once

// Which input ends the saver: the first key or mouse press, or the mouse move after those
// that the window's appearance and small jitters cause; none while the close policy
// leaves ending to the platform's close command (Alt+F4).
class SaverInput
{
public:
    // Moves absorbed before movement counts as deliberate; the one after them ends it.
    static constexpr int absorbedMouseMoves = 11;

    static bool pressEnds(bool manualClose) { return !manualClose; }
    // Counts one mouse move; true when it ends the saver.
    bool moveEnds(bool manualClose) { return ++m_mouseMoves > absorbedMouseMoves && !manualClose; }
    int mouseMoves() const { return m_mouseMoves; }

private:
    int m_mouseMoves = 0;
};
