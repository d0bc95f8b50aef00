#pragma once

#include "app/EffectOrder.h"

#include <QRandomGenerator>
#include <QRect>
#include <QVector>

#include <array>
#include <bitset>
#include <functional>

// Which effect each screen of a saver shows, and what each changes to.
//
// The same everywhere: every screen shows the one effect of an EffectOrder.
//
// A different effect on each screen: the screens open as EffectOrder::opening() says,
// the first with the stored effect, and at each change on the wall clock (moveTo) each
// screen takes its effect of EffectOrder::atInterval(), which separate processes, one
// per monitor, compute alike: no two screens show one effect at once, no screen shows
// one twice in a row, each goes through all of them in as many changes as there are
// effects, and screens beyond the number of effects repeat the first ones. Changes not
// on the clock (next) move each screen one place on in the opening's order.
//
// An effect whose program does not build, and an index outside the list, is passed
// over, at the start as at a change: the screen shows another one of the order, chosen
// so that no two screens show one effect while another would do, and no screen changes
// to the effect it already shows. An effect that did not build is not tried again
// within that start or change, and is tried again at its next turn.
class ScreenEffects
{
public:
    // Shows `effect` on `screen`; false when its program does not build.
    using Show = std::function<bool(int screen, int effect)>;
    // Every effect of the list builds, on every screen.
    static bool everyEffectBuilds(int screen, int effect);

    // `first` is the stored effect, which the first screen opens with where it builds.
    // The effects are chosen as if every one built until start() shows them. The same
    // seed gives the same effects. With the choice, the screens here are screens
    // `firstScreen` on of the whole saver (a process for one monitor shows that
    // monitor's), and `firstChange` is the interval of the first change on the clock.
    ScreenEffects(int screens, int first, bool different, quint32 seed, int firstScreen = 0,
                  qint64 firstChange = 0);

    // The screen of `screens` (rectangles in the order the saver numbers its screens)
    // that holds the largest part of `window`, the first of those that hold as much; 0
    // where none holds any of it.
    static int screenHolding(const QRect& window, const QVector<QRect>& screens);

    // The effect of each screen, the first screen first; -1 where none built.
    const QVector<int>& current() const { return m_current; }
    // Shows every screen its opening effect, passing over those that do not build.
    const QVector<int>& start(const Show& show = everyEffectBuilds);
    // Moves every screen on to its next effect, shows them and returns them. A screen
    // for which no other effect builds keeps its own and is not shown anything.
    const QVector<int>& next(const Show& show = everyEffectBuilds);
    // Moves every screen on to its effect of interval number `interval` of the wall
    // clock, shows them and returns them: EffectOrder::atInterval's, which every process
    // computes alike, the first screen's on every screen without the choice.
    const QVector<int>& moveTo(qint64 interval, const Show& show = everyEffectBuilds);
    // One screen more, after the others (one plugged in while the run lasts): it takes
    // the effect a screen in its place would show now, which it is shown; the others
    // keep theirs. It moves on with them from the next change.
    const QVector<int>& addScreen(const Show& show = everyEffectBuilds);
    // False for an effect that did not build in the latest start or change, and for an
    // index outside the list.
    bool mayBuild(int effect) const;

private:
    // Shows the effects chosen, choosing again after every one that does not build;
    // `shown` are those the screens show already, which are not shown again.
    void showChosen(const Show& show, bool changing, QVector<int> shown);
    // One effect of each screen, or -1; `shown` are what screens show already in this
    // start or change, which are kept where they may be.
    QVector<int> choose(bool changing, const QVector<int>& shown);
    // The effect every screen shows without the choice.
    int chooseOne(bool changing, int shown);
    // The effects of each screen of a group that must all differ, most wanted first.
    bool chooseGroup(const QVector<QVector<int>>& candidates, int index, std::bitset<effectCount>& taken,
                     QVector<int>& chosen) const;

    bool m_different;
    int m_firstScreen = 0;
    EffectOrder m_sameOrder;
    std::array<int, effectCount> m_order{};
    int m_step = 0; // changes since the start, modulo a multiple of every count of effects
    // Moved by moveTo(): the interval's number decides.
    bool m_clocked = false;
    qint64 m_interval = 0;
    std::bitset<effectCount> m_failed; // in the start or change under way
    QVector<int> m_current;
};
