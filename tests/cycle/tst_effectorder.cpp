// The order in which a changing saver shows the effects, and the clock that moves on
// in it.

#include "app/EffectOrder.h"
#include "app/QtEffectCycle.h"
#include "app/ScreenEffects.h"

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
    void effectsOfTheScreens_data();
    void effectsOfTheScreens();
    void oneEffectOnEveryScreen();
    void effectsThatDoNotBuild_data();
    void effectsThatDoNotBuild();
    void orderOfTheClock_data();
    void orderOfTheClock();
    void processesAgreeOnTheClock_data();
    void processesAgreeOnTheClock();
    void screenAddedLater_data();
    void screenAddedLater();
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
        QVERIFY2(distinct.size() == effectCount,
                 qPrintable(QStringLiteral("round %1 repeats an effect").arg(round)));
    }
    // Never the same effect twice in a row, also where one round ends and the next begins.
    for (int i = 1; i < effects.size(); ++i)
        QVERIFY2(effects[i] != effects[i - 1],
                 qPrintable(QStringLiteral("effect %1 twice at change %2").arg(effects[i]).arg(i)));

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

void EffectOrderTest::effectsOfTheScreens_data()
{
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("changes");
    for (const int screens : {1, 2, 3, 8, 9}) {
        QTest::addRow("%d screens, no changes", screens) << screens << 5 << 0;
        QTest::addRow("%d screens, changing", screens) << screens << 5 << rounds * effectCount;
    }
    QTest::newRow("an effect outside the list first") << 3 << 12 << rounds * effectCount;
    QTest::newRow("a negative effect first") << 2 << -1 << rounds * effectCount;
}

// A different effect on each screen, over many changes with several seeds: the first
// screen opens with the stored effect (one of the list in place of an index outside
// it); no two screens show one effect at once (with
// more screens than effects, none shows more often than the others allow); no screen
// shows one effect twice in a row; and each goes through all of them in every round.
void EffectOrderTest::effectsOfTheScreens()
{
    QFETCH(int, screens);
    QFETCH(int, first);
    QFETCH(int, changes);
    for (const quint32 seed : {0u, 7u, 4711u, 0xffffffffu}) {
        ScreenEffects effects(screens, first, true, seed);
        QVector<QVector<int>> shown{effects.current()};
        for (int change = 0; change < changes; ++change)
            shown << effects.next();
        QCOMPARE(shown.first().size(), screens);
        if (first >= 0 && first < effectCount)
            QCOMPARE(shown.first().first(), first);
        for (const int effect : shown.first())
            QVERIFY2(effect >= 0 && effect < effectCount, qPrintable(QString::number(effect)));
        for (int step = 0; step < shown.size(); ++step) {
            const QVector<int>& now = shown[step];
            QVector<int> counts(effectCount, 0);
            for (int screen = 0; screen < screens; ++screen) {
                ++counts[now[screen]];
                if (step > 0)
                    QVERIFY2(now[screen] != shown[step - 1][screen],
                             qPrintable(QStringLiteral("seed %1: screen %2 keeps effect %3 at change %4")
                                            .arg(seed)
                                            .arg(screen)
                                            .arg(now[screen])
                                            .arg(step)));
            }
            const int most = (screens + effectCount - 1) / effectCount;
            for (int effect = 0; effect < effectCount; ++effect)
                QVERIFY2(counts[effect] <= most,
                         qPrintable(QStringLiteral("seed %1: effect %2 on %3 screens at change %4")
                                        .arg(seed)
                                        .arg(effect)
                                        .arg(counts[effect])
                                        .arg(step)));
        }
        // Rounds begin with the first state and every effectCount changes after it.
        for (int round = 0; (round + 1) * effectCount <= shown.size(); ++round)
            for (int screen = 0; screen < screens; ++screen) {
                QSet<int> seen;
                for (int step = round * effectCount; step < (round + 1) * effectCount; ++step)
                    seen.insert(shown[step][screen]);
                QVERIFY2(seen.size() == effectCount,
                         qPrintable(QStringLiteral("seed %1: screen %2 shows %3 effects in round %4")
                                        .arg(seed)
                                        .arg(screen)
                                        .arg(seen.size())
                                        .arg(round)));
            }
    }
}

// Without the choice, every screen shows what one EffectOrder of the same seed shows.
void EffectOrderTest::oneEffectOnEveryScreen()
{
    ScreenEffects effects(3, 4, false, 4711);
    EffectOrder order(4, 4711);
    QCOMPARE(effects.current(), QVector<int>(3, 4));
    for (int change = 0; change < 3 * effectCount; ++change)
        QCOMPARE(effects.next(), QVector<int>(3, order.next()));
}

void EffectOrderTest::effectsThatDoNotBuild_data()
{
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("different");
    QTest::addColumn<QVector<int>>("failing");
    const QVector<int> allButFirst{1, 2, 3, 4, 5, 6, 7};
    const QVector<int> every{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("2 screens, all but effect 0 fail") << 2 << 0 << true << allButFirst;
    QTest::newRow("2 screens, all but effect 0 fail, another first") << 2 << 3 << true << allButFirst;
    QTest::newRow("2 screens, one fails") << 2 << 0 << true << QVector<int>{3};
    QTest::newRow("2 screens, the stored one fails") << 2 << 5 << true << QVector<int>{5};
    QTest::newRow("3 screens, half fail") << 3 << 1 << true << QVector<int>{0, 2, 4, 6};
    QTest::newRow("3 screens, three left") << 3 << 0 << true << QVector<int>{0, 1, 2, 3, 4};
    QTest::newRow("4 screens, two left") << 4 << 0 << true << QVector<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("8 screens, two fail") << 8 << 1 << true << QVector<int>{1, 5};
    QTest::newRow("9 screens, one fails") << 9 << 2 << true << QVector<int>{6};
    QTest::newRow("2 screens, every one fails") << 2 << 0 << true << every;
    QTest::newRow("2 screens, outside the list first") << 2 << 99 << true << QVector<int>{0};
    QTest::newRow("one effect, half fail") << 3 << 2 << false << QVector<int>{1, 2, 3, 4};
    QTest::newRow("one effect, all but effect 0 fail") << 2 << 4 << false << allButFirst;
    QTest::newRow("one effect, outside the list first") << 2 << -1 << false << QVector<int>{0, 7};
    QTest::newRow("one effect, every one fails") << 3 << 0 << false << every;
}

// Effects whose programs do not build, at the start and at every change: each screen
// shows one that builds wherever one does; no two screens show one effect while
// another would do (with the choice), or every screen shows the same (without); no
// screen is shown the effect it shows already; a failed effect is not tried again in
// one start or change, nor an index outside the list ever; and where nothing builds
// nothing is tried for ever.
void EffectOrderTest::effectsThatDoNotBuild()
{
    QFETCH(int, screens);
    QFETCH(int, first);
    QFETCH(bool, different);
    QFETCH(QVector<int>, failing);
    const int left = effectCount - failing.size();
    for (const quint32 seed : {0u, 7u, 4711u, 0xffffffffu}) {
        ScreenEffects effects(screens, first, different, seed);
        QVector<int> before;
        QVector<int> tries(effectCount, 0);
        QString fault;
        const auto show = [&](int screen, int effect) {
            if (effect < 0 || effect >= effectCount)
                fault = QStringLiteral("screen %1 shown effect %2").arg(screen).arg(effect);
            else if (!before.isEmpty() && before[screen] == effect)
                fault = QStringLiteral("screen %1 shown the effect %2 it shows").arg(screen).arg(effect);
            else if (failing.contains(effect) && ++tries[effect] > 1)
                fault = QStringLiteral("effect %1 tried again").arg(effect);
            return !failing.contains(effect);
        };
        for (int change = 0; change <= 3 * effectCount; ++change) {
            tries.fill(0);
            const QVector<int> now = change == 0 ? effects.start(show) : effects.next(show);
            const QString where = QStringLiteral("seed %1, change %2: ").arg(seed).arg(change);
            QVERIFY2(fault.isEmpty(), qPrintable(where + fault));
            QCOMPARE(now.size(), screens);
            QVector<int> counts(effectCount, 0);
            for (const int effect : now) {
                if (left == 0) {
                    QCOMPARE(effect, -1);
                    continue;
                }
                QVERIFY2(effect >= 0 && effect < effectCount && !failing.contains(effect),
                         qPrintable(where + QStringLiteral("effect %1 shown").arg(effect)));
                ++counts[effect];
            }
            const int most = different ? (screens + left - 1) / qMax(left, 1) : screens;
            for (int effect = 0; effect < effectCount; ++effect)
                QVERIFY2(
                    counts[effect] == 0 || counts[effect] <= most,
                    qPrintable(where +
                               QStringLiteral("effect %1 on %2 screens").arg(effect).arg(counts[effect])));
            if (!different && left > 0)
                QCOMPARE(now, QVector<int>(screens, now.first()));
            // A screen changes wherever another effect builds.
            if (change > 0 && left > 1)
                for (int screen = 0; screen < screens; ++screen)
                    QVERIFY2(now[screen] != before[screen],
                             qPrintable(where +
                                        QStringLiteral("screen %1 keeps %2").arg(screen).arg(now[screen])));
            before = now;
        }
    }
}

void EffectOrderTest::orderOfTheClock_data()
{
    QTest::addColumn<qint64>("from");
    QTest::newRow("the epoch") << qint64(0);
    QTest::newRow("across 0") << qint64(-3 * effectCount - 5);
    QTest::newRow("minutes since the epoch now") << qint64(29'000'003);
    QTest::newRow("three seconds since the epoch now") << qint64(590'000'001);
}

// The order of the wall clock: rounds of all effects at every multiple of their count,
// never one effect twice in a row, also across two rounds, and shuffled anew.
void EffectOrderTest::orderOfTheClock()
{
    QFETCH(qint64, from);
    QVector<int> shown;
    for (qint64 interval = from; interval < from + rounds * effectCount; ++interval)
        shown << EffectOrder::atInterval(interval);
    QSet<QVector<int>> distinctRounds;
    for (int index = 0; index < shown.size(); ++index) {
        QVERIFY2(shown[index] >= 0 && shown[index] < effectCount, qPrintable(QString::number(shown[index])));
        if (index > 0)
            QVERIFY2(shown[index] != shown[index - 1],
                     qPrintable(QStringLiteral("effect %1 twice at %2").arg(shown[index]).arg(from + index)));
        const qint64 interval = from + index;
        if (((interval % effectCount) + effectCount) % effectCount == 0 &&
            index + effectCount <= shown.size()) {
            const QVector<int> round = shown.mid(index, effectCount);
            QCOMPARE(QSet<int>(round.begin(), round.end()).size(), effectCount);
            distinctRounds.insert(round);
        }
    }
    QVERIFY2(distinctRounds.size() > rounds / 2, qPrintable(QString::number(distinctRounds.size())));
}

void EffectOrderTest::processesAgreeOnTheClock_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("laterBy");
    QTest::addColumn<QVector<int>>("failing");
    for (const int stored : {0, 4, 7}) {
        QTest::addRow("effect %d, started together", stored) << stored << 0 << QVector<int>{};
        QTest::addRow("effect %d, one started 3 intervals later", stored) << stored << 3 << QVector<int>{};
        QTest::addRow("effect %d, one started a round later, two fail", stored)
            << stored << effectCount << QVector<int>{2, 5};
    }
    QTest::newRow("outside the list, started later") << 99 << 1 << QVector<int>{};
}

// Two processes of one window each, their orders seeded apart, moved on by the wall
// clock: once both run, both show one effect after every change, and the first keeps
// changing to an effect other than its last wherever another one builds.
void EffectOrderTest::processesAgreeOnTheClock()
{
    QFETCH(int, stored);
    QFETCH(int, laterBy);
    QFETCH(QVector<int>, failing);
    const auto show = [&failing](int, int effect) { return !failing.contains(effect); };
    for (const qint64 from : {qint64(0), qint64(29'000'005)}) {
        ScreenEffects first(1, stored, false, 1);
        first.start(show);
        std::unique_ptr<ScreenEffects> second;
        int previous = first.current().first();
        int changes = 0;
        for (qint64 interval = from; interval < from + rounds * effectCount; ++interval) {
            if (interval == from + laterBy) {
                second = std::make_unique<ScreenEffects>(1, stored, false, 2);
                second->start(show);
            }
            const int now = first.moveTo(interval, show).first();
            QVERIFY(!failing.contains(now));
            changes += now != previous ? 1 : 0;
            previous = now;
            if (second && interval > from + laterBy)
                QVERIFY2(second->moveTo(interval, show).first() == now,
                         qPrintable(QStringLiteral("interval %1: %2 and %3")
                                        .arg(interval)
                                        .arg(now)
                                        .arg(second->current().first())));
        }
        // Only where the interval's effect is the one shown already does a change keep
        // it: at the first change at most, and after the changes that passed over one
        // that does not build to the effect of the interval after.
        const int most = rounds * effectCount;
        QVERIFY2(changes >= (failing.isEmpty() ? most - 1 : most / 2), qPrintable(QString::number(changes)));
    }
}

void EffectOrderTest::screenAddedLater_data()
{
    QTest::addColumn<int>("screens");
    QTest::addColumn<bool>("different");
    QTest::addColumn<bool>("clocked");
    QTest::addColumn<int>("changes");
    QTest::newRow("1 screen and one more, different, at the start") << 1 << true << false << 0;
    QTest::newRow("2 screens and one more, different, after 3 changes") << 2 << true << false << 3;
    QTest::newRow("7 screens and an eighth, different, after 5 changes") << 7 << true << false << 5;
    QTest::newRow("8 screens and a ninth, different, after 2 changes") << 8 << true << false << 2;
    QTest::newRow("2 screens and one more, different, on the clock") << 2 << true << true << 4;
    QTest::newRow("3 screens and one more, one effect, after 3 changes") << 3 << false << false << 3;
    QTest::newRow("1 screen and one more, one effect, on the clock") << 1 << false << true << 6;
}

// A screen added while the run lasts: it alone is shown an effect, the one a screen in
// its place shows in a run that had it from the start, while the others keep theirs;
// from then on every change is that run's.
void EffectOrderTest::screenAddedLater()
{
    QFETCH(int, screens);
    QFETCH(bool, different);
    QFETCH(bool, clocked);
    QFETCH(int, changes);
    const qint64 from = 29'000'003;
    for (const quint32 seed : {0u, 7u, 4711u}) {
        ScreenEffects grown(screens, 3, different, seed);
        ScreenEffects whole(screens + 1, 3, different, seed);
        const auto change = [clocked, from](ScreenEffects& effects, int number) {
            return clocked ? effects.moveTo(from + number) : effects.next();
        };
        for (int number = 0; number < changes; ++number) {
            change(grown, number);
            change(whole, number);
        }
        const QVector<int> before = grown.current();
        QVector<QPair<int, int>> shows;
        const QVector<int> now = grown.addScreen([&shows](int screen, int effect) {
            shows << qMakePair(screen, effect);
            return true;
        });
        QCOMPARE(now.mid(0, screens), before);
        QCOMPARE(now, whole.current());
        QCOMPARE(shows, (QVector<QPair<int, int>>{qMakePair(screens, whole.current().at(screens))}));
        for (int number = changes; number < changes + 2 * effectCount; ++number)
            QCOMPARE(change(grown, number), change(whole, number));
    }
}

QTEST_GUILESS_MAIN(EffectOrderTest)
#include "tst_effectorder.moc"
