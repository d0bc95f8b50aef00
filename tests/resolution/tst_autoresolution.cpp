// The automatic resolution, fed the frame costs of modelled machines: where it settles,
// how soon, and that it never goes back and forth.

#include "app/AutoResolution.h"

#include <QtTest>

#include <cmath>

namespace {

constexpr double pace = 25.0;

// A machine on which a frame costs `fixed` plus `pixels` times the share of the pixels
// drawn (`pixels` is the cost of every pixel), and every `hiccupEvery`th frame (0:
// none) costs `hiccup` more, as when something else runs.
struct Machine
{
    double fixed = 0.0;
    double pixels = 0.0;
    int hiccupEvery = 0;
    double hiccup = 0.0;

    double frameCost(int percent, int frame) const
    {
        const double share = percent / 100.0;
        const bool hiccupNow = hiccupEvery > 0 && frame % hiccupEvery == hiccupEvery - 1;
        return fixed + pixels * share * share + (hiccupNow ? hiccup : 0.0);
    }
};

// What a run of frames showed: the share of every frame and when it last changed.
struct Run
{
    QVector<int> shares;
    int lastChange = -1;     // the frame after which the share stayed
    double settledMsecs = 0; // time until then: each frame lasts its cost, at least the pace
    int changes = 0;
};

Run run(AutoResolution& resolution, const Machine& machine, int frames)
{
    Run result;
    double elapsed = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
        const int percent = resolution.percent();
        result.shares << percent;
        const double cost = machine.frameCost(percent, frame);
        elapsed += std::max(cost, pace);
        if (resolution.addFrame(cost)) {
            ++result.changes;
            result.lastChange = frame;
            result.settledMsecs = elapsed;
        }
    }
    return result;
}

// A share that was left downwards and taken again: going back and forth. One return is
// no pumping: straight back to the share just left, as the last change of the run.
QString backAndForth(const QVector<int>& shares)
{
    QVector<int> changes; // the frames whose share differs from the one before
    for (int i = 1; i < shares.size(); ++i)
        if (shares[i] != shares[i - 1])
            changes << i;
    QVector<int> leftDownwards;
    for (int c = 0; c < changes.size(); ++c) {
        const int i = changes[c];
        const bool lastReturn = c == changes.size() - 1 && c > 0 && shares[i] == shares[changes[c - 1] - 1];
        if (leftDownwards.contains(shares[i]) && !lastReturn)
            return QStringLiteral("%1 %, left for a lower share, taken again at frame %2")
                .arg(shares[i])
                .arg(i);
        if (shares[i] < shares[i - 1])
            leftDownwards << shares[i - 1];
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Machine)

class AutoResolutionTest : public QObject
{
    Q_OBJECT
private slots:
    void settles_data();
    void settles();
    void measuresAgainAfterRestart();
    void growsIntoRoomWithinTheSharesThatHeld();
    void noLowerAfterAStepThatBoughtNothingUntilRestart();
    void everyShareChangeSkipsTheFirstFrame();
};

void AutoResolutionTest::settles_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<int>("settledAt");
    QTest::addColumn<int>("mostChanges");
    QTest::addColumn<double>("withinMsecs");
    QTest::newRow("keeps up at full size: every pixel, untouched") << Machine{0, 10} << 100 << 0 << 0.0;
    QTest::newRow("just over the pace: one step down") << Machine{0, 30} << 80 << 1 << 1000.0;
    // 4K on a software renderer: one frame alone shows it.
    QTest::newRow("far too slow: the floor") << Machine{0, 2000} << 25 << 1 << 6000.0;
    QTest::newRow("too slow even at the floor: stays there") << Machine{0, 900} << 25 << 1 << 3000.0;
    // The cost that does not shrink with the share makes the first step fall short.
    QTest::newRow("fixed cost beside the pixels: a second step") << Machine{12, 40} << 50 << 2 << 3000.0;
    QTest::newRow("a heavy frame now and then: no change") << Machine{0, 10, 7, 180} << 100 << 0 << 0.0;
    QTest::newRow("a long stall once settled: no change") << Machine{0, 10, 50, 400} << 100 << 0 << 0.0;
    QTest::newRow("frames right at the pace: kept") << Machine{0, 25} << 100 << 0 << 0.0;
    // Every third frame twice as dear: the median decides, and the band holds it.
    QTest::newRow("uneven frames near the threshold") << Machine{0, 22, 3, 22} << 100 << 0 << 0.0;
    QTest::newRow("uneven frames over the pace") << Machine{0, 28, 2, 30} << 50 << 2 << 4000.0;
    // The swap waits for a 30 Hz display: no share is faster, so every pixel it is.
    QTest::newRow("a display at 30 Hz: every pixel kept") << Machine{33.3, 4} << 100 << 2 << 1000.0;
    QTest::newRow("a fixed cost alone over the pace: every pixel kept")
        << Machine{40, 0} << 100 << 2 << 1000.0;
    // Putting the frame on screen costs more than the pace (a software renderer at
    // 1920x1080): lower while the pixels are a good part of the frame, then stop.
    QTest::newRow("showing the frame over the pace: down while it pays")
        << Machine{35, 41} << 50 << 3 << 2000.0;
}

void AutoResolutionTest::settles()
{
    QFETCH(Machine, machine);
    QFETCH(int, settledAt);
    QFETCH(int, mostChanges);
    QFETCH(double, withinMsecs);
    AutoResolution resolution(pace);
    QCOMPARE(resolution.percent(), 100);
    const Run result = run(resolution, machine, 2000);
    QCOMPARE(result.shares.last(), settledAt);
    QVERIFY2(result.changes <= mostChanges, qPrintable(QStringLiteral("%1 changes").arg(result.changes)));
    QVERIFY2(result.settledMsecs <= withinMsecs,
             qPrintable(QStringLiteral("settled after %1 ms of frames").arg(result.settledMsecs)));
    QVERIFY(resolution.isSettled());
    const QString pumped = backAndForth(result.shares);
    QVERIFY2(pumped.isEmpty(), qPrintable(pumped));
    for (const int share : result.shares)
        QVERIFY(share >= 25);
}

// A lighter effect after a heavy one: measured afresh, it goes back to every pixel;
// without the restart, the shares that were too slow stay out of reach.
void AutoResolutionTest::measuresAgainAfterRestart()
{
    AutoResolution resolution(pace);
    run(resolution, Machine{0, 60}, 300);
    const int heavy = resolution.percent();
    QVERIFY2(heavy < 70, qPrintable(QString::number(heavy)));

    AutoResolution unrestarted = resolution;
    run(unrestarted, Machine{0, 8}, 300);
    QVERIFY(unrestarted.percent() < 100);

    resolution.restart();
    QVERIFY(!resolution.isSettled());
    const Run light = run(resolution, Machine{0, 8}, 300);
    QCOMPARE(resolution.percent(), 100);
    QCOMPARE(light.shares.first(), heavy);
}

// The machine frees up (another program ends) without a restart: the share grows
// again, but only up to below the highest share that was too slow.
void AutoResolutionTest::growsIntoRoomWithinTheSharesThatHeld()
{
    AutoResolution resolution(pace);
    // Busy: 100 % costs 80 ms; 50 % comes out at 20 ms and holds.
    run(resolution, Machine{0, 80}, 300);
    QCOMPARE(resolution.percent(), 50);
    // Free: 100 % would cost 20 ms, within the pace, yet 100 % was left for being too
    // slow: it grows to the next share below.
    const Run freed = run(resolution, Machine{0, 20}, 300);
    QCOMPARE(resolution.percent(), 90);
    QVERIFY(freed.changes >= 1);
    QVERIFY(resolution.isSettled());
}

// A step down that bought nothing (the display's pace) keeps every pixel; after a
// restart (a heavy effect now) it lowers again.
void AutoResolutionTest::noLowerAfterAStepThatBoughtNothingUntilRestart()
{
    AutoResolution resolution(pace);
    const Run throttled = run(resolution, Machine{33.3, 4}, 300);
    QCOMPARE(throttled.changes, 2);
    QCOMPARE(resolution.percent(), 100);
    run(resolution, Machine{33.3, 60}, 300);
    QCOMPARE(resolution.percent(), 100);

    resolution.restart();
    run(resolution, Machine{0, 60}, 300);
    QVERIFY2(resolution.percent() < 70, qPrintable(QString::number(resolution.percent())));
}

// Each new share's first frame (a new picture, code prepared) does not count: an
// expensive first frame does not move the share.
void AutoResolutionTest::everyShareChangeSkipsTheFirstFrame()
{
    AutoResolution resolution(pace);
    QVERIFY(!resolution.addFrame(5000.0));
    for (int frame = 0; frame < 6; ++frame)
        resolution.addFrame(10.0);
    QCOMPARE(resolution.percent(), 100);
    QVERIFY(resolution.isSettled());

    resolution.restart();
    QVERIFY(!resolution.addFrame(5000.0));
    QVERIFY(resolution.addFrame(5000.0));
    QCOMPARE(resolution.percent(), 25);
    QVERIFY(!resolution.addFrame(5000.0));
    QCOMPARE(resolution.percent(), 25);
}

QTEST_APPLESS_MAIN(AutoResolutionTest)
#include "tst_autoresolution.moc"
