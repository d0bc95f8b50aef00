#include "app/EffectOrder.h"

#include <algorithm>
#include <numeric>

static_assert(effectCount > 1, "changing effects needs at least two of them");

EffectOrder::EffectOrder(int first, quint32 seed) : m_random(seed), m_current(first)
{
    shuffleRound();
    const auto opening = std::find(m_round.begin(), m_round.end(), first);
    if (opening == m_round.end()) {
        m_position = -1;
        return;
    }
    std::iter_swap(m_round.begin(), opening);
    m_position = 0;
}

int EffectOrder::next()
{
    if (++m_position == effectCount) {
        shuffleRound();
        m_position = 0;
    }
    m_current = m_round[m_position];
    return m_current;
}

// Fisher-Yates; the toolkit's generator gives the same numbers everywhere, the
// standard library's distributions do not.
void EffectOrder::shuffleRound()
{
    std::iota(m_round.begin(), m_round.end(), 0);
    for (int i = effectCount - 1; i > 0; --i)
        std::swap(m_round[i], m_round[m_random.bounded(i + 1)]);
    if (m_round[0] == m_current)
        std::swap(m_round[0], m_round[1 + m_random.bounded(effectCount - 1)]);
}
