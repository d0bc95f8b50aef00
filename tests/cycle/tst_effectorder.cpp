// The order in which a changing saver shows the effects, and the clock that moves on
// in it.

#include "app/EffectOrder.h"
#include "app/QtEffectCycle.h"
#include "app/ScreenEffects.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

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
    void screensOfTheClock_data();
    void screensOfTheClock();
    void openingOfTheScreens_data();
    void openingOfTheScreens();
    void monitorsAgreeOnTheClock_data();
    void monitorsAgreeOnTheClock();
    void screenHolding_data();
    void screenHolding();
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

void EffectOrderTest::screensOfTheClock_data()
{
    QTest::addColumn<qint64>("from");
    QTest::newRow("the epoch") << qint64(0);
    QTest::newRow("across 0") << qint64(-3 * effectCount - 5);
    QTest::newRow("minutes since the epoch now") << qint64(29'000'003);
}

// Each screen's effect of the wall clock, for every count of screens from 1 to 10: at
// every interval no two of the screens show one effect (beyond the count of effects,
// each as often as the others allow, screen i + effectCount as screen i); no screen
// shows one twice in a row, across the edges of rounds too; each shows every effect in
// each round. A screen's effects do not depend on the count, so the counts' screens are
// the first ones of ten.
void EffectOrderTest::screensOfTheClock()
{
    QFETCH(qint64, from);
    constexpr int mostScreens = 10;
    constexpr int intervals = rounds * effectCount;
    QVector<QVector<int>> shown;
    for (qint64 interval = from; interval < from + intervals; ++interval) {
        QVector<int> now;
        for (int screen = 0; screen < mostScreens; ++screen)
            now << EffectOrder::atInterval(interval, screen);
        shown << now;
    }
    for (int index = 0; index < intervals; ++index) {
        const qint64 interval = from + index;
        for (int screen = 0; screen < mostScreens; ++screen) {
            const int effect = shown[index][screen];
            QVERIFY2(effect >= 0 && effect < effectCount, qPrintable(QString::number(effect)));
            if (screen >= effectCount)
                QCOMPARE(effect, shown[index][screen - effectCount]);
            if (index > 0)
                QVERIFY2(effect != shown[index - 1][screen],
                         qPrintable(QStringLiteral("screen %1 shows effect %2 twice at %3")
                                        .arg(screen)
                                        .arg(effect)
                                        .arg(interval)));
        }
        for (int screens = 1; screens <= mostScreens; ++screens) {
            const int most = (screens + effectCount - 1) / effectCount;
            QVector<int> counts(effectCount, 0);
            for (int screen = 0; screen < screens; ++screen)
                ++counts[shown[index][screen]];
            for (int effect = 0; effect < effectCount; ++effect)
                QVERIFY2(counts[effect] <= most,
                         qPrintable(QStringLiteral("%1 screens: effect %2 on %3 at %4")
                                        .arg(screens)
                                        .arg(effect)
                                        .arg(counts[effect])
                                        .arg(interval)));
        }
        if (((interval % effectCount) + effectCount) % effectCount == 0 && index + effectCount <= intervals)
            for (int screen = 0; screen < mostScreens; ++screen) {
                QSet<int> seen;
                for (int step = index; step < index + effectCount; ++step)
                    seen.insert(shown[step][screen]);
                QVERIFY2(seen.size() == effectCount,
                         qPrintable(QStringLiteral("screen %1 shows %2 effects in the round from %3")
                                        .arg(screen)
                                        .arg(seen.size())
                                        .arg(interval)));
            }
    }
}

void EffectOrderTest::openingOfTheScreens_data()
{
    QTest::addColumn<int>("first");
    for (const int first : {0, 3, 7})
        QTest::addRow("effect %d first", first) << first;
    QTest::newRow("an effect outside the list first") << 99;
}

// Until the first change the first screen shows the stored effect and no two screens
// one effect; at the first change on the clock every screen keeps its effect or every
// one changes, whichever interval that is.
void EffectOrderTest::openingOfTheScreens()
{
    QFETCH(int, first);
    int kept = 0;
    for (qint64 firstChange = -2 * effectCount; firstChange < 14 * effectCount; ++firstChange) {
        QVector<int> counts(effectCount, 0);
        int keeping = 0;
        for (int screen = 0; screen < effectCount; ++screen) {
            const int opening = EffectOrder::opening(first, screen, firstChange);
            ++counts[opening];
            keeping += opening == EffectOrder::atInterval(firstChange, screen) ? 1 : 0;
            QCOMPARE(EffectOrder::opening(first, screen + effectCount, firstChange), opening);
        }
        QCOMPARE(counts, QVector<int>(effectCount, 1));
        if (first >= 0 && first < effectCount)
            QCOMPARE(EffectOrder::opening(first, 0, firstChange), first);
        QVERIFY2(
            keeping == 0 || keeping == effectCount,
            qPrintable(QStringLiteral("%1 screens keep their effects at %2").arg(keeping).arg(firstChange)));
        kept += keeping > 0 ? 1 : 0;
    }
    // The stored effect is the first screen's next one in about one of effectCount.
    QVERIFY2(first >= effectCount || kept < 16 * effectCount / 2, qPrintable(QString::number(kept)));
}

void EffectOrderTest::monitorsAgreeOnTheClock_data()
{
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("stored");
    for (const int screens : {2, 3, 9}) {
        QTest::addRow("%d screens, effect 0 stored", screens) << screens << 0;
        QTest::addRow("%d screens, effect 6 stored", screens) << screens << 6;
    }
    QTest::newRow("2 screens, outside the list stored") << 2 << 99;
}

// A different effect on each screen, one process per monitor (as xscreensaver runs
// them), each seeded apart and knowing its monitor's number, against the saver's own
// run of all screens: from the opening on they show what the saver's screens show, and
// after every change on the clock each screen's effect of EffectOrder::atInterval.
void EffectOrderTest::monitorsAgreeOnTheClock()
{
    QFETCH(int, screens);
    QFETCH(int, stored);
    for (const qint64 firstChange : {qint64(1), qint64(29'000'005)}) {
        ScreenEffects saver(screens, stored, true, 1, 0, firstChange);
        std::vector<ScreenEffects> monitors;
        for (int screen = 0; screen < screens; ++screen)
            monitors.emplace_back(1, stored, true, quint32(screen + 2), screen, firstChange);
        for (qint64 interval = firstChange - 1; interval < firstChange + rounds / 2 * effectCount;
             ++interval) {
            const bool opening = interval < firstChange;
            const QVector<int> all = opening ? saver.current() : saver.moveTo(interval);
            for (int screen = 0; screen < screens; ++screen) {
                ScreenEffects& monitor = monitors[std::size_t(screen)];
                const int own = opening ? monitor.current().first() : monitor.moveTo(interval).first();
                QVERIFY2(own == all[screen], qPrintable(QStringLiteral("interval %1, screen %2: %3 and %4")
                                                            .arg(interval)
                                                            .arg(screen)
                                                            .arg(own)
                                                            .arg(all[screen])));
                if (!opening)
                    QCOMPARE(all[screen], EffectOrder::atInterval(interval, screen));
            }
        }
    }
}

void EffectOrderTest::screenHolding_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QVector<QRect>>("screens");
    QTest::addColumn<int>("screen");
    const QVector<QRect> sideBySide{QRect(0, 0, 640, 480), QRect(640, 0, 640, 480)};
    const QVector<QRect> rightFirst{QRect(640, 0, 640, 480), QRect(0, 0, 640, 480)};
    const QVector<QRect> unlike{QRect(0, 0, 800, 600), QRect(800, 0, 1920, 1080), QRect(0, 600, 800, 600)};
    QTest::newRow("the whole first screen") << QRect(0, 0, 640, 480) << sideBySide << 0;
    QTest::newRow("the whole second screen") << QRect(640, 0, 640, 480) << sideBySide << 1;
    QTest::newRow("a small window inside the second") << QRect(900, 100, 50, 40) << sideBySide << 1;
    QTest::newRow("the screens' order, not their places") << QRect(0, 0, 640, 480) << rightFirst << 1;
    QTest::newRow("across both, mostly on the second") << QRect(600, 0, 640, 480) << sideBySide << 1;
    QTest::newRow("across both, mostly on the first") << QRect(100, 0, 640, 480) << sideBySide << 0;
    QTest::newRow("half on each: the first of them") << QRect(320, 0, 640, 480) << rightFirst << 0;
    QTest::newRow("over every screen: the largest") << QRect(0, 0, 2720, 1200) << unlike << 1;
    QTest::newRow("on the third, under the first") << QRect(10, 700, 300, 200) << unlike << 2;
    QTest::newRow("partly outside every screen") << QRect(-100, 500, 300, 400) << unlike << 2;
    QTest::newRow("outside every screen") << QRect(5000, 0, 100, 100) << sideBySide << 0;
    QTest::newRow("no size") << QRect(700, 10, 0, 0) << sideBySide << 0;
    QTest::newRow("no screens") << QRect(0, 0, 100, 100) << QVector<QRect>{} << 0;
}

// The screen a native window stands for: the one holding the largest part of it.
void EffectOrderTest::screenHolding()
{
    QFETCH(QRect, window);
    QFETCH(QVector<QRect>, screens);
    QFETCH(int, screen);
    QCOMPARE(ScreenEffects::screenHolding(window, screens), screen);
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
