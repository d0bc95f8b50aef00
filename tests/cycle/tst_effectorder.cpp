// The order in which a changing saver shows the effects, and the clock that moves on
// in it.

#include "app/EffectOrder.h"
#include "app/QtEffectCycle.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int rounds = 40;

// The effects shown from the start on: the first effect, then `changes` changes.
QVector<int> shown(EffectOrder& order, int changes)
{
    QVector<int> effects{order.current()};
    for (int i = 0; i < changes; ++i)
        effects << order.next();
    return effects;
}

} // namespace

class EffectOrderTest : public QObject
{
    Q_OBJECT
private slots:
    void roundsOfAllEffects_data();
    void roundsOfAllEffects();
    void shuffledAnewEveryRound();
    void cycleAnnouncesEveryInterval();
};

void EffectOrderTest::roundsOfAllEffects_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {0u, 1u, 7u, 4711u, 0x9e3779b9u, 0xffffffffu}) {
        QTest::addRow("from effect 0, seed %u", seed) << 0 << seed;
        QTest::addRow("from the last effect, seed %u", seed) << effectCount - 1 << seed;
    }
    // A stored index outside the list: shown until the first change, then the rounds.
    QTest::addRow("from effect 12") << 12 << 3u;
    QTest::addRow("from effect -1") << -1 << 5u;
}

void EffectOrderTest::roundsOfAllEffects()
{
    QFETCH(int, first);
    QFETCH(quint32, seed);
    EffectOrder order(first, seed);
    QCOMPARE(order.current(), first);
    const QVector<int> effects = shown(order, rounds * effectCount);
    QCOMPARE(effects.first(), first);

    // The rounds start with the first effect where that is one of them.
    const bool firstInList = first >= 0 && first < effectCount;
    const int roundsStart = firstInList ? 0 : 1;
    for (int round = 0; round < rounds; ++round) {
        const QVector<int> effectsOfRound = effects.mid(roundsStart + round * effectCount, effectCount);
        QSet<int> distinct;
        for (const int effect : effectsOfRound) {
            QVERIFY2(effect >= 0 && effect < effectCount, qPrintable(QString::number(effect)));
            distinct.insert(effect);
        }
        QVERIFY2(distinct.size() == effectCount, qPrintable(QStringLiteral("round %1 repeats an effect").arg(round)));
    }
    // Never the same effect twice in a row, also where one round ends and the next begins.
    for (int i = 1; i < effects.size(); ++i)
        QVERIFY2(effects[i] != effects[i - 1], qPrintable(QStringLiteral("effect %1 twice at change %2").arg(effects[i]).arg(i)));

    // Every window of a run follows one order; the same seed gives the same one.
    EffectOrder again(first, seed);
    QCOMPARE(shown(again, rounds * effectCount), effects);
}

// Not one fixed round over and over, and not the same round for every seed.
void EffectOrderTest::shuffledAnewEveryRound()
{
    EffectOrder order(0, 42);
    const QVector<int> effects = shown(order, rounds * effectCount - 1);
    QSet<QVector<int>> roundsSeen;
    for (int round = 0; round < rounds; ++round)
        roundsSeen.insert(effects.mid(round * effectCount, effectCount));
    QVERIFY2(roundsSeen.size() > rounds / 2, qPrintable(QString::number(roundsSeen.size())));

    QSet<QVector<int>> firstRounds;
    for (quint32 seed = 0; seed < 20; ++seed) {
        EffectOrder seeded(0, seed);
        firstRounds.insert(shown(seeded, effectCount - 1));
    }
    QVERIFY2(firstRounds.size() > 10, qPrintable(QString::number(firstRounds.size())));
}

// The test hook shortens the interval; each change names another effect and restarts
// the clock every window times its fade from.
void EffectOrderTest::cycleAnnouncesEveryInterval()
{
    qunsetenv("VORLAN_TEST_CYCLE_MSECS");
    QCOMPARE(QtEffectCycle::intervalMsecs(1), 60000);
    QCOMPARE(QtEffectCycle::intervalMsecs(60), 3600000);
    qputenv("VORLAN_TEST_CYCLE_MSECS", "40");
    QCOMPARE(QtEffectCycle::intervalMsecs(5), 40);

    QtEffectCycle cycle(3, 5);
    QCOMPARE(cycle.current(), 3);
    QVERIFY(!cycle.changeClock().isValid());
    QSignalSpy changes(&cycle, &QtEffectCycle::changing);
    QVERIFY(QTest::qWaitFor([&changes] { return changes.size() >= 3; }, 5000));
    int previous = 3;
    for (const QList<QVariant>& change : changes) {
        const int effect = change.at(0).toInt();
        QVERIFY(effect != previous);
        previous = effect;
    }
    QCOMPARE(cycle.current(), changes.last().at(0).toInt());
    QVERIFY(cycle.changeClock().isValid());
    qunsetenv("VORLAN_TEST_CYCLE_MSECS");
}

QTEST_GUILESS_MAIN(EffectOrderTest)
#include "tst_effectorder.moc"
