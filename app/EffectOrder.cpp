#include "app/EffectOrder.h"

#include <algorithm>
#include <bitset>
#include <numeric>

static_assert(effectCount > 1, "changing effects needs at least two of them");
// A round beside two others can always be filled (fillRound) from four effects on.
static_assert(effectCount >= 4, "the rounds of the clock need at least four effects");

std::array<int, effectCount> shuffledEffects(QRandomGenerator& random)
{
    std::array<int, effectCount> values{};
    std::iota(values.begin(), values.end(), 0);
    for (int i = effectCount - 1; i > 0; --i)
        std::swap(values[i], values[random.bounded(i + 1)]);
    return values;
}

namespace {

using Round = std::array<int, effectCount>;

// Round `round` as drawn from its number alone.
Round shuffledRound(qint64 round)
{
    QRandomGenerator random(quint32(round) * 0x9e3779b9u ^ quint32(quint64(round) >> 32));
    return shuffledEffects(random);
}

// Fills the places of `round` from `place` on with effects not yet `used`, none that
// `barred` bars at its place, each place trying the effects in the drawn order from its
// own on. Every place bars at most two effects and every effect at most two places, so
// that a filling always exists (Hall's marriage condition).
bool fillRound(Round& round, int place, const Round& drawn, const std::array<Round, 2>& barred,
               std::bitset<effectCount>& used)
{
    if (place == effectCount)
        return true;
    for (int offset = 0; offset < effectCount; ++offset) {
        const int effect = drawn[(place + offset) % effectCount];
        if (used.test(effect) || effect == barred[0][place] || effect == barred[1][place])
            continue;
        used.set(effect);
        round[place] = effect;
        if (fillRound(round, place + 1, drawn, barred, used))
            return true;
        used.reset(effect);
    }
    return false;
}

// Round `round` of EffectOrder::atInterval. Screen i shows place (p + i) of the round in
// its interval p, so that across the edge of two rounds screen i goes from place i - 1
// of the one to place i of the next: those must differ at every place. Even rounds are
// as drawn; an odd round is filled, from its drawn order, to differ so from both even
// rounds beside it, which each process can draw alone.
Round roundAt(qint64 round)
{
    const Round drawn = shuffledRound(round);
    if ((round & 1) == 0)
        return drawn;
    const Round before = shuffledRound(round - 1);
    const Round after = shuffledRound(round + 1);
    std::array<Round, 2> barred{};
    for (int place = 0; place < effectCount; ++place) {
        barred[0][place] = before[(place + effectCount - 1) % effectCount];
        barred[1][place] = after[(place + 1) % effectCount];
    }
    Round filled{};
    std::bitset<effectCount> used;
    fillRound(filled, 0, drawn, barred, used);
    return filled;
}

// The number of the round that holds `interval`: rounds begin at multiples of
// effectCount, below 0 too.
qint64 roundOf(qint64 interval)
{
    return interval >= 0 ? interval / effectCount : -((-interval - 1) / effectCount) - 1;
}

} // namespace

int EffectOrder::atInterval(qint64 interval, int screen)
{
    const qint64 round = roundOf(interval);
    const int place = int(interval - round * effectCount) + qMax(screen, 0) % effectCount;
    return roundAt(round)[place % effectCount];
}

int EffectOrder::opening(int first, int screen, qint64 firstChange)
{
    const qint64 round = roundOf(firstChange);
    const Round order = roundAt(round);
    // The first screen's place in the round at that interval, moved on to `first`.
    int place = int(firstChange - round * effectCount);
    const auto found = std::find(order.begin(), order.end(), first);
    if (found != order.end())
        place = int(found - order.begin());
    return order[(place + qMax(screen, 0) % effectCount) % effectCount];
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
