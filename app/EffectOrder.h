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

    // The effect of screen `screen` in interval number `interval`, which depends on these
    // two numbers alone, so that separate processes (one per monitor) agree on it. Every
    // round of effectCount intervals, from a multiple of effectCount on, has an order of
    // its own shuffled from its number; screen i shows the effect i places further on in
    // it, and each interval moves every screen one place on. So no two of effectCount
    // neighbouring screens show one effect at once (screen i + effectCount shows what
    // screen i shows), each screen shows every effect in a round, and none shows one
    // twice in a row, also across the edge of two rounds. Screen 0 alone is the order
    // of a saver that shows one effect on every screen.
    static int atInterval(qint64 interval, int screen = 0);
    // What screen `screen` shows until the change to interval `firstChange` where the
    // first screen opens with `first`: the screens as in that interval, each moved by the
    // same number of places so that the first shows `first` (that interval's own where
    // `first` is none of the list). At that change either every screen keeps its effect
    // (the first screen's is `first` already) or every one changes.
    static int opening(int first, int screen, qint64 firstChange);

private:
    // A new shuffled round that does not open with the current effect.
    void shuffleRound();

    QRandomGenerator m_random;
    std::array<int, effectCount> m_round{};
    int m_position = 0; // of the current effect in m_round; -1 before the first round
    int m_current = 0;
};
