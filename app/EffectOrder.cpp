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

namespace {

// Round `round` of EffectOrder::atInterval. Where it would open with the effect that
// closed the round before, its opening swaps with a place other than the last, so that
// every round closes as it was shuffled and the one after can look that up alone.
std::array<int, effectCount> roundAt(qint64 round, bool afterTheLast)
{
    QRandomGenerator random(quint32(round) * 0x9e3779b9u ^ quint32(quint64(round) >> 32));
    std::array<int, effectCount> values = shuffledEffects(random);
    if (afterTheLast && values[0] == roundAt(round - 1, false)[effectCount - 1])
        std::swap(values[0], values[1 + random.bounded(effectCount - 2)]);
    return values;
}

} // namespace

int EffectOrder::atInterval(qint64 interval)
{
    static_assert(effectCount > 2, "a round's opening needs a place to swap with other than the last");
    // Rounds begin at multiples of effectCount, below 0 too.
    const qint64 round = interval >= 0 ? interval / effectCount : -((-interval - 1) / effectCount) - 1;
    return roundAt(round, true)[int(interval - round * effectCount)];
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
