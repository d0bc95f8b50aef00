#include "app/EffectOrder.h"

#include <algorithm>
#include <numeric>

static_assert(effectCount > 1, "changing effects needs at least two of them");

std::array<int, effectCount> shuffledEffects(QRandomGenerator& random)
{
    std::array<int, effectCount> values{};
    std::iota(values.begin(), values.end(), 0);
    for (int i = effectCount - 1; i > 0; --i)
        std::swap(values[i], values[random.bounded(i + 1)]);
    return values;
}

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

void EffectOrder::shuffleRound()
{
    m_round = shuffledEffects(m_random);
    if (m_round[0] == m_current)
        std::swap(m_round[0], m_round[1 + m_random.bounded(effectCount - 1)]);
}
