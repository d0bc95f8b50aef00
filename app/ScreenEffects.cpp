#include "app/ScreenEffects.h"

#include <algorithm>
#include <numeric>

namespace {
// New rounds drawn before one is taken that changes every screen.
constexpr int roundTries = 64;
} // namespace

ScreenEffects::ScreenEffects(int screens, int first, bool different, quint32 seed)
    : m_random(seed), m_different(different), m_order(first, seed), m_current(qMax(screens, 0), first)
{
    if (!m_different)
        return;
    shuffle(m_columns);
    newRound(first);
    fill();
    // An effect outside the list stays on the first screen until the first change.
    if (!m_current.isEmpty())
        m_current[0] = first;
}

const QVector<int>& ScreenEffects::next()
{
    if (!m_different) {
        m_current.fill(m_order.next());
        return m_current;
    }
    if (++m_step == effectCount) {
        const QVector<int> last = m_current;
        const std::array<int, effectCount> lastEffects = m_effects;
        const int lastRow = m_rows[effectCount - 1];
        for (int attempt = 0; attempt < roundTries; ++attempt) {
            newRound(-1);
            fill();
            bool allChange = true;
            for (int screen = 0; screen < last.size(); ++screen)
                allChange = allChange && m_current[screen] != last[screen];
            if (allChange)
                return m_current;
        }
        // Rarely met: the last round's effects again, in rows whose first is not the
        // row just shown, which changes every screen.
        m_effects = lastEffects;
        if (m_rows[0] == lastRow)
            std::swap(m_rows[0], m_rows[1]);
    }
    fill();
    return m_current;
}

void ScreenEffects::newRound(int first)
{
    shuffle(m_rows);
    shuffle(m_effects);
    m_step = 0;
    // The effect at the first screen's place in the first row becomes `first`.
    const auto opening = std::find(m_effects.begin(), m_effects.end(), first);
    if (opening != m_effects.end())
        std::iter_swap(opening, m_effects.begin() + (m_rows[0] + m_columns[0]) % effectCount);
}

// Fisher-Yates of 0 to effectCount - 1, as EffectOrder shuffles.
void ScreenEffects::shuffle(std::array<int, effectCount>& values)
{
    std::iota(values.begin(), values.end(), 0);
    for (int i = effectCount - 1; i > 0; --i)
        std::swap(values[i], values[m_random.bounded(i + 1)]);
}

void ScreenEffects::fill()
{
    for (int screen = 0; screen < m_current.size(); ++screen)
        m_current[screen] = m_effects[(m_rows[m_step] + m_columns[screen % effectCount]) % effectCount];
}
