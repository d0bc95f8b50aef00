#include "app/ScreenEffects.h"

#include <algorithm>

namespace {
// The step counts changes modulo a multiple of every number of effects left (1 to 8),
// so that the place of each screen in the order never jumps.
constexpr int stepCycle = 840;
static_assert(effectCount <= 8, "stepCycle must be a multiple of every count up to effectCount");
} // namespace

bool ScreenEffects::everyEffectBuilds(int /*screen*/, int effect)
{
    return effect >= 0 && effect < effectCount;
}

ScreenEffects::ScreenEffects(int screens, int first, bool different, quint32 seed, int firstScreen,
                             qint64 firstChange)
    : m_different(different), m_firstScreen(qMax(firstScreen, 0)), m_sameOrder(first, seed),
      m_current(qMax(screens, 0), -1)
{
    for (int place = 0; place < effectCount; ++place)
        m_order[place] = EffectOrder::opening(first, m_firstScreen + place, firstChange);
    start();
}

int ScreenEffects::screenHolding(const QRect& window, const QVector<QRect>& screens)
{
    int holding = 0;
    qint64 largest = 0;
    for (int screen = 0; screen < screens.size(); ++screen) {
        const QRect part = screens[screen].intersected(window);
        const qint64 area = part.isEmpty() ? 0 : qint64(part.width()) * part.height();
        if (area > largest) {
            largest = area;
            holding = screen;
        }
    }
    return holding;
}

bool ScreenEffects::mayBuild(int effect) const
{
    return effect >= 0 && effect < effectCount && !m_failed.test(effect);
}

const QVector<int>& ScreenEffects::start(const Show& show)
{
    m_failed.reset();
    showChosen(show, false, QVector<int>(m_current.size(), -1));
    return m_current;
}

const QVector<int>& ScreenEffects::next(const Show& show)
{
    m_step = (m_step + 1) % stepCycle;
    m_failed.reset();
    showChosen(show, true, QVector<int>(m_current.size(), -1));
    return m_current;
}

const QVector<int>& ScreenEffects::moveTo(qint64 interval, const Show& show)
{
    m_clocked = true;
    m_interval = interval;
    m_step = int(((interval % stepCycle) + stepCycle) % stepCycle);
    m_failed.reset();
    showChosen(show, true, QVector<int>(m_current.size(), -1));
    return m_current;
}

const QVector<int>& ScreenEffects::addScreen(const Show& show)
{
    QVector<int> shown = m_current;
    shown << -1;
    m_current << -1;
    showChosen(show, false, shown);
    return m_current;
}

void ScreenEffects::showChosen(const Show& show, bool changing, QVector<int> shown)
{
    QVector<int> wanted = choose(changing, shown);
    // Every pass that ends early leaves one more effect failed: at most one pass more
    // than there are effects.
    for (bool again = true; again;) {
        again = false;
        for (int screen = 0; screen < wanted.size(); ++screen) {
            const int effect = wanted[screen];
            if (effect == shown[screen])
                continue;
            // Nothing builds, or nothing else: the screen keeps what it shows.
            if (effect < 0 || (changing && effect == m_current[screen])) {
                shown[screen] = effect;
                continue;
            }
            if (show(screen, effect)) {
                shown[screen] = effect;
                continue;
            }
            m_failed.set(effect);
            wanted = choose(changing, shown);
            again = true;
            break;
        }
    }
    m_current = shown;
}

QVector<int> ScreenEffects::choose(bool changing, const QVector<int>& shown)
{
    const int screens = m_current.size();
    if (!m_different)
        return QVector<int>(screens, chooseOne(changing, shown.value(0, -1)));

    QVector<int> left;
    for (const int effect : m_order)
        if (mayBuild(effect))
            left << effect;
    if (left.isEmpty())
        return changing ? m_current : QVector<int>(screens, -1);

    // Screens go in groups of as many as there are effects left; within a group each
    // shows its own. A screen keeps its effect only where the group cannot be filled
    // otherwise; with that, every screen may take any effect left, so each group can
    // always be filled.
    const int count = left.size();
    QVector<int> chosen(screens, -1);
    for (int groupStart = 0; groupStart < screens; groupStart += count) {
        const int groupEnd = qMin(screens, groupStart + count);
        QVector<QVector<int>> candidates;
        for (int screen = groupStart; screen < groupEnd; ++screen) {
            QVector<int> wanted;
            const int own = changing ? m_current[screen] : -1;
            if (mayBuild(shown[screen]) && shown[screen] != own)
                wanted << shown[screen];
            // On the clock the screen's effect of the interval comes first; a screen that
            // shows it already (from its opening) keeps it, as every process does.
            const int clocked = m_clocked ? EffectOrder::atInterval(m_interval, m_firstScreen + screen) : -1;
            if (mayBuild(clocked) && !wanted.contains(clocked))
                wanted << clocked;
            for (int place = 0; place < count; ++place) {
                const int effect = left[(m_step + screen + place) % count];
                if (effect != own && !wanted.contains(effect))
                    wanted << effect;
            }
            candidates << wanted;
        }
        std::bitset<effectCount> taken;
        QVector<int> group(candidates.size(), -1);
        if (!chooseGroup(candidates, 0, taken, group)) {
            for (int index = 0; index < candidates.size(); ++index) {
                const int own = changing ? m_current[groupStart + index] : -1;
                if (mayBuild(own))
                    candidates[index] << own;
            }
            taken.reset();
            chooseGroup(candidates, 0, taken, group);
        }
        std::copy(group.begin(), group.end(), chosen.begin() + groupStart);
    }
    return chosen;
}

int ScreenEffects::chooseOne(bool changing, int shown)
{
    if (mayBuild(shown))
        return shown;
    const int own = changing ? m_current.value(0, -1) : -1;
    // The order's effects from this change on; two rounds meet every effect.
    qint64 place = m_interval;
    const auto following = [this, &place] {
        return m_clocked ? EffectOrder::atInterval(place++) : m_sameOrder.next();
    };
    int effect = changing ? following() : m_sameOrder.current();
    // On the clock a screen that shows the interval's effect already (one that opened
    // with it, say) keeps it: a process that started later stays in step.
    if (m_clocked && effect == own && mayBuild(own))
        return own;
    for (int tries = 0; tries < 2 * effectCount && (!mayBuild(effect) || effect == own); ++tries)
        effect = following();
    if (mayBuild(effect) && effect != own)
        return effect;
    return changing ? own : -1;
}

bool ScreenEffects::chooseGroup(const QVector<QVector<int>>& candidates, int index,
                                std::bitset<effectCount>& taken, QVector<int>& chosen) const
{
    if (index == candidates.size())
        return true;
    for (const int effect : candidates[index]) {
        if (taken.test(effect))
            continue;
        taken.set(effect);
        chosen[index] = effect;
        if (chooseGroup(candidates, index + 1, taken, chosen))
            return true;
        taken.reset(effect);
    }
    return false;
}
