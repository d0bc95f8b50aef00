#pragma once

#include "app/Effects.h"

#include <QRandomGenerator>

#include <array>

// Every effect once, in an order drawn from `random` (Fisher-Yates); the toolkit's
// generator gives the same numbers everywhere, the standard library's distributions
// do not.
std::array<int, effectCount> shuffledEffects(QRandomGenerator& random);

// The order in which a changing saver shows the effects: rounds of all of them, each
// round shuffled anew, and never one effect twice in a row, also across the edge of
// two rounds.
class EffectOrder
{
public:
    // Starts at `first`, which opens the first round when it is one of the effects;
    // an index outside the list stays until the first change. The same seed gives the
    // same order.
    EffectOrder(int first, quint32 seed);

    int current() const { return m_current; }
    // Moves on to the next effect and returns it.
    int next();

    // The effect of interval number `interval` in an order that follows the same rules
    // and depends on that number alone, so that separate processes agree on it: round
    // `interval / effectCount` is shuffled from its own number.
    static int atInterval(qint64 interval);

private:
    // A new shuffled round that does not open with the current effect.
    void shuffleRound();

    QRandomGenerator m_random;
    std::array<int, effectCount> m_round{};
    int m_position = 0; // of the current effect in m_round; -1 before the first round
    int m_current = 0;
};
