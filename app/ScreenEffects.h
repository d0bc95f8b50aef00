#pragma once

#include "app/EffectOrder.h"

#include <QRandomGenerator>
#include <QVector>

#include <array>

// Which effect each screen of a saver shows, and what each changes to.
//
// The same everywhere: every screen shows the one effect of an EffectOrder.
//
// A different effect on each screen: the first screen opens with the stored effect,
// every other with another one. The changes follow rounds of a Latin square: within a
// round of as many changes as there are effects, each screen goes through all of them,
// no two screens show one effect at the same time, and no screen shows one effect
// twice in a row, also across the edge of two rounds. Screens beyond the number of
// effects repeat the first ones, so that repeats are spread evenly.
class ScreenEffects
{
public:
    // `first` is the stored effect; an index outside the list shows on the first
    // screen until the first change. The same seed gives the same effects.
    ScreenEffects(int screens, int first, bool different, quint32 seed);

    // The effect of each screen, the first screen first.
    const QVector<int>& current() const { return m_current; }
    // Moves every screen on to its next effect and returns them.
    const QVector<int>& next();

private:
    // A new round; with `first` >= 0 the first screen opens it with that effect.
    void newRound(int first);
    void shuffle(std::array<int, effectCount>& values);
    void fill();

    QRandomGenerator m_random;
    bool m_different;
    EffectOrder m_order;
    // Screen i takes the column m_columns[i % effectCount] of the square.
    std::array<int, effectCount> m_columns{};
    // The round's rows (one a change) and effects (the square's symbols).
    std::array<int, effectCount> m_rows{};
    std::array<int, effectCount> m_effects{};
    int m_step = 0;
    QVector<int> m_current;
};
