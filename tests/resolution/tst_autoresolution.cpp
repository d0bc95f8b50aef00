// The automatic resolution, fed the frame costs of modelled machines: where it settles,
// how soon, and that it never goes back and forth.

#include "app/AutoResolution.h"
#include "app/FrameAccount.h"
#include "app/Median.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double pace = 25.0;

// A machine on which a frame costs `fixed` plus `pixels` times the share of the pixels
// drawn (`pixels` is the cost of every pixel), and every `hiccupEvery`th frame (0:
// none) costs `hiccup` more, as when something else runs. From `busyFrom` until
// `busyUntil` (ms into the run) every frame costs `busyFactor` times as much: another
// program busy for a while. `noise` adds up to that many ms more or less to each
// frame, the same in every run. Shares above `slowAbove` percent cost `slowMsecs`
// more, which the pixel count does not foresee.
struct Machine
{
    double fixed = 0.0;
    double pixels = 0.0;
    int hiccupEvery = 0;
    double hiccup = 0.0;
    double busyFrom = 0.0;
    double busyUntil = 0.0;
    double busyFactor = 1.0;
    double noise = 0.0;
    int slowAbove = 100;
    double slowMsecs = 0.0;

    double frameCost(int percent, int frame, double atMsecs) const
    {
        const double share = percent / 100.0;
        const bool hiccupNow = hiccupEvery > 0 && frame % hiccupEvery == hiccupEvery - 1;
        double cost = fixed + pixels * share * share + (hiccupNow ? hiccup : 0.0);
        if (atMsecs >= busyFrom && atMsecs < busyUntil)
            cost *= busyFactor;
        if (percent > slowAbove)
            cost += slowMsecs;
        return std::max(0.0, cost + noise * scatter(frame));
    }

    // A number in [-1, 1] that looks random but depends on `frame` alone.
    static double scatter(int frame)
    {
        quint32 x = quint32(frame) * 2654435761u;
        x ^= x >> 15;
        x *= 2246822519u;
        x ^= x >> 13;
        return (x % 20001) / 10000.0 - 1.0;
    }
};

// What a run of frames showed: the share of every frame and when it last changed.
struct Run
{
    QVector<int> shares;
    QVector<double> starts;  // when each frame began
    int lastChange = -1;     // the frame after which the share stayed
    double settledMsecs = 0; // time until then: each frame lasts its cost, at least the pace
    int changes = 0;
    QVector<double> changeMsecs; // the time of each change
    double msecs = 0;            // the time of the whole run
};

// Feeds `frames` frames of `machine`, or fewer once `untilMsecs` have passed.
Run run(AutoResolution& resolution, const Machine& machine, int frames,
        double untilMsecs = std::numeric_limits<double>::infinity())
{
    Run result;
    double elapsed = 0.0;
    for (int frame = 0; frame < frames && elapsed < untilMsecs; ++frame) {
        const int percent = resolution.percent();
        result.shares << percent;
        result.starts << elapsed;
        const double cost = machine.frameCost(percent, frame, elapsed);
        elapsed += std::max(cost, pace);
        if (resolution.addFrame(cost)) {
            ++result.changes;
            result.lastChange = frame;
            result.settledMsecs = elapsed;
            result.changeMsecs << elapsed;
        }
    }
    result.msecs = elapsed;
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
    void median_data();
    void median();
    void settles_data();
    void settles();
    void measuresAgainAfterRestart();
    void growsIntoRoomWithinTheSharesThatHeld();
    void noLowerAfterAStepThatBoughtNothingUntilRestart();
    void everyShareChangeSkipsTheFirstFrame();
    void oneLongFrameNeverDecides_data();
    void oneLongFrameNeverDecides();
    void comesBackAfterABusySpell_data();
    void comesBackAfterABusySpell();
    void noPumpingForTwoHours_data();
    void noPumpingForTwoHours();
    void triesASlowShareLessAndLessOften();
    void changeOfEffectOnASlowDisplay_data();
    void changeOfEffectOnASlowDisplay();
    void newWindowMeasuresAfresh_data();
    void newWindowMeasuresAfresh();
    void frameAccount_data();
    void frameAccount();
    void windowsOnOneThread_data();
    void windowsOnOneThread();
};

void AutoResolutionTest::median_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("middle");
    QTest::newRow("none: 0") << QVector<double>{} << 0.0;
    QTest::newRow("one: itself") << QVector<double>{7} << 7.0;
    QTest::newRow("two: their mean") << QVector<double>{10, 600} << 305.0;
    QTest::newRow("odd count, unsorted: the middle one") << QVector<double>{9, 1, 600, 4, 5} << 5.0;
    QTest::newRow("even count, unsorted: the mean of the middle two") << QVector<double>{600, 1, 8, 4} << 6.0;
    QTest::newRow("ties in the middle") << QVector<double>{3, 3, 3, 9} << 3.0;
}

// The one median of the project, the controller's and the benchmark's.
void AutoResolutionTest::median()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, middle);
    QCOMPARE(::median(values), middle);
}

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

void AutoResolutionTest::oneLongFrameNeverDecides_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<double>("longMsecs");
    QTest::addColumn<int>("position");
    // Two batches' worth of positions: the long frame first, last and between.
    for (int position = 0; position < 12; ++position)
        QTest::addRow("600 ms, %d frames into every pixel held", position)
            << Machine{0, 10} << 600.0 << position;
    for (int position = 0; position < 6; ++position)
        QTest::addRow("a stall of 5 s, %d frames into every pixel held", position)
            << Machine{0, 10} << 5000.0 << position;
    for (int position = 0; position < 6; ++position)
        QTest::addRow("600 ms, %d frames into a lower share held", position)
            << Machine{0, 30} << 600.0 << position;
}

// Once a share has held, one frame far beyond the pace (the machine busy for a moment,
// a stall) is the machine's, not the effect's: the share stays.
void AutoResolutionTest::oneLongFrameNeverDecides()
{
    QFETCH(Machine, machine);
    QFETCH(double, longMsecs);
    QFETCH(int, position);
    AutoResolution resolution(pace);
    run(resolution, machine, 400);
    QVERIFY(resolution.isSettled());
    const int held = resolution.percent();
    QVector<int> shares;
    QStringList seen;
    for (int frame = 0; frame < 400; ++frame) {
        const double cost =
            frame == position ? longMsecs : machine.frameCost(resolution.percent(), frame, 0.0);
        resolution.addFrame(cost);
        if (shares.isEmpty() || shares.last() != resolution.percent()) {
            shares << resolution.percent();
            seen << QString::number(resolution.percent());
        }
    }
    QVERIFY2(
        shares == QVector<int>{held},
        qPrintable(QStringLiteral("%1 % held, then %2").arg(held).arg(seen.join(QStringLiteral(" -> ")))));
}

void AutoResolutionTest::comesBackAfterABusySpell_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<int>("mostExtraChanges");
    // Every frame 20 times dearer for 10 s: an update or an indexer at the start.
    QTest::newRow("a cheap effect, busy at the start") << Machine{0, 10, 0, 0, 0, 10000, 20} << 4;
    QTest::newRow("a middling effect, busy at the start") << Machine{0, 45, 0, 0, 0, 10000, 20} << 4;
    QTest::newRow("a heavy effect, busy at the start") << Machine{0, 150, 0, 0, 0, 10000, 20} << 4;
    QTest::newRow("a fixed cost beside the pixels, busy at the start")
        << Machine{12, 40, 0, 0, 0, 10000, 20} << 5;
    QTest::newRow("a cheap effect, busy once settled") << Machine{0, 10, 0, 0, 20000, 30000, 20} << 5;
    QTest::newRow("a middling effect, busy once settled") << Machine{0, 45, 0, 0, 20000, 30000, 20} << 5;
    QTest::newRow("a cheap effect, busy for a minute") << Machine{0, 10, 0, 0, 0, 60000, 20} << 4;
    QTest::newRow("a cheap effect, busy for a minute, three times as dear")
        << Machine{0, 10, 0, 0, 0, 60000, 3} << 4;
}

// The share that the same machine holds when nothing else runs comes back within two
// minutes of the end of the busy spell, and stays but for a moment's try of the share
// above now and then.
void AutoResolutionTest::comesBackAfterABusySpell()
{
    QFETCH(Machine, machine);
    QFETCH(int, mostExtraChanges);
    const double soonAfter = machine.busyUntil + 120000.0;
    const double runMsecs = machine.busyUntil + 600000.0;
    Machine quiet = machine;
    quiet.busyFactor = 1.0;
    AutoResolution undisturbed(pace);
    const Run quietRun = run(undisturbed, quiet, 1 << 30, runMsecs);
    const int held = quietRun.shares.last();

    AutoResolution resolution(pace);
    const Run busy = run(resolution, machine, 1 << 30, runMsecs);
    QVERIFY2(*std::min_element(busy.shares.begin(), busy.shares.end()) < held,
             "the busy spell changed nothing");
    const int back =
        int(std::lower_bound(busy.starts.begin(), busy.starts.end(), soonAfter) - busy.starts.begin());
    QCOMPARE(busy.shares[back], held);
    const int framesAfter = busy.shares.size() - back;
    const int elsewhere = int(std::count_if(busy.shares.begin() + back, busy.shares.end(),
                                            [&](int share) { return share != held; }));
    QVERIFY2(elsewhere * 100 < framesAfter,
             qPrintable(QStringLiteral("%1 of %2 frames at another share").arg(elsewhere).arg(framesAfter)));
    QCOMPARE(busy.shares.last(), held);
    QVERIFY2(
        busy.changes <= quietRun.changes + mostExtraChanges,
        qPrintable(
            QStringLiteral("%1 changes, %2 without the busy spell").arg(busy.changes).arg(quietRun.changes)));
}

void AutoResolutionTest::noPumpingForTwoHours_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<int>("mostChanges");
    QTest::addColumn<int>("lowestAtEnd");
    // Up to 5 ms more or less, at random, around the pace at full size.
    QTest::newRow("noise around the pace") << Machine{0, 25, 0, 0, 0, 0, 1, 5} << 20 << 25;
    QTest::newRow("much noise around the pace") << Machine{0, 25, 0, 0, 0, 0, 1, 10} << 50 << 25;
    // 80 % costs 19 ms, whose prediction for 90 % is just over the raising threshold.
    QTest::newRow("noise around the raising threshold") << Machine{0, 30, 0, 0, 0, 0, 1, 4} << 20 << 25;
    QTest::newRow("uneven frames over the pace") << Machine{0, 28, 2, 30} << 4 << 25;
    QTest::newRow("fixed cost beside the pixels, noisy") << Machine{12, 40, 0, 0, 0, 0, 1, 6} << 12 << 25;
    QTest::newRow("a display at 30 Hz, noisy: every pixel kept")
        << Machine{33.3, 4, 0, 0, 0, 0, 1, 3} << 2 << 100;
    QTest::newRow("shares above 80 % far dearer than foreseen")
        << Machine{0, 10, 0, 0, 0, 0, 1, 0, 80, 40} << 20 << 25;
}

// Frames near a threshold, noisy, or slower at some shares than the pixel count says:
// a bounded number of changes, and next to none once it has run for a while.
void AutoResolutionTest::noPumpingForTwoHours()
{
    QFETCH(Machine, machine);
    QFETCH(int, mostChanges);
    QFETCH(int, lowestAtEnd);
    const double twoHours = 2 * 3600000.0;
    AutoResolution resolution(pace);
    const Run result = run(resolution, machine, 1 << 30, twoHours);
    const int lateChanges = int(std::count_if(result.changeMsecs.begin(), result.changeMsecs.end(),
                                              [&](double at) { return at > twoHours - 1800000.0; }));
    QVERIFY2(result.changes <= mostChanges, qPrintable(QStringLiteral("%1 changes").arg(result.changes)));
    QVERIFY2(lateChanges <= 2,
             qPrintable(QStringLiteral("%1 changes in the last half hour").arg(lateChanges)));
    QVERIFY2(result.shares.last() >= lowestAtEnd, qPrintable(QString::number(result.shares.last())));
}

// Shares above 80 % cost far more than their pixels: it tries them again after a quiet
// spell, then each time after a longer one.
void AutoResolutionTest::triesASlowShareLessAndLessOften()
{
    const Machine machine{0, 10, 0, 0, 0, 0, 1, 0, 80, 40};
    AutoResolution resolution(pace);
    const Run result = run(resolution, machine, 1 << 30, 2 * 3600000.0);
    // When each try of a share above 80 % began, after the first settling.
    QVector<double> tries;
    for (int frame = 1; frame < result.shares.size(); ++frame)
        if (result.shares[frame] > 80 && result.shares[frame - 1] <= 80 && result.starts[frame] > 10000.0)
            tries << result.starts[frame];
    QVERIFY2(tries.size() >= 3, qPrintable(QStringLiteral("%1 tries in two hours").arg(tries.size())));
    QVERIFY2(tries.first() >= 50000.0 && tries.first() <= 90000.0,
             qPrintable(QStringLiteral("first tried again after %1 s").arg(tries.first() / 1000.0)));
    for (int i = 2; i < tries.size(); ++i)
        QVERIFY2(tries[i] - tries[i - 1] >= 1.5 * (tries[i - 1] - tries[i - 2]),
                 qPrintable(QStringLiteral("tries at %1 s, %2 s and %3 s")
                                .arg(tries[i - 2] / 1000.0)
                                .arg(tries[i - 1] / 1000.0)
                                .arg(tries[i] / 1000.0)));
    QCOMPARE(result.shares.last(), 80);
}

void AutoResolutionTest::changeOfEffectOnASlowDisplay_data()
{
    QTest::addColumn<Machine>("next");
    QTest::addColumn<int>("mostChanges");
    QTest::newRow("a light effect: no dip") << Machine{33.3, 6} << 0;
    QTest::newRow("the same effect again: no dip") << Machine{33.3, 4} << 0;
    // Its pixels cost a quarter of the frame: a step down would buy too little.
    QTest::newRow("a dearer effect still near the display's pace: no dip") << Machine{33.3, 10} << 0;
    QTest::newRow("a heavy effect: lowered as measured afresh") << Machine{33.3, 60} << 3;
    // Measured afresh, it would go down twice and come back from the second step.
    QTest::newRow("a dearer effect, noisy: one step down, none that fails")
        << Machine{33.3, 30, 0, 0, 0, 0, 1, 4} << 1;
    QTest::newRow("a very heavy effect, noisy: lowered as measured afresh")
        << Machine{33.3, 150, 0, 0, 0, 0, 1, 4} << 2;
}

// The swap waits for a 30 Hz display: a light effect learnt that a step down buys
// nothing there. The next effect in the same window does not try it again, unless its
// own pixels make a step worth it; it then ends where measuring afresh would.
void AutoResolutionTest::changeOfEffectOnASlowDisplay()
{
    QFETCH(Machine, next);
    QFETCH(int, mostChanges);
    AutoResolution resolution(pace);
    QCOMPARE(run(resolution, Machine{33.3, 4}, 300).changes, 2);
    QCOMPARE(resolution.percent(), 100);
    resolution.restart(AutoResolution::Restart::NewEffect);
    const Run changed = run(resolution, next, 2000);
    AutoResolution fresh(pace);
    const Run afresh = run(fresh, next, 2000);
    QCOMPARE(changed.shares.last(), afresh.shares.last());
    QVERIFY2(changed.changes <= mostChanges, qPrintable(QStringLiteral("%1 changes").arg(changed.changes)));
    QVERIFY(resolution.isSettled());
}

void AutoResolutionTest::newWindowMeasuresAfresh_data()
{
    QTest::addColumn<bool>("sayingNewWindow");
    QTest::newRow("restart(NewWindow)") << true;
    QTest::newRow("restart()") << false;
}

// A new size or context may be another display: what the last one taught is forgotten,
// and the frames go as in a new controller, the dip of the failed step included.
void AutoResolutionTest::newWindowMeasuresAfresh()
{
    QFETCH(bool, sayingNewWindow);
    const Machine light{33.3, 6};
    AutoResolution resolution(pace);
    run(resolution, Machine{33.3, 4}, 300);
    if (sayingNewWindow)
        resolution.restart(AutoResolution::Restart::NewWindow);
    else
        resolution.restart();
    AutoResolution fresh(pace);
    QCOMPARE(run(resolution, light, 300).shares, run(fresh, light, 300).shares);
}

void AutoResolutionTest::frameAccount_data()
{
    QTest::addColumn<int>("windows");
    // The window that draws each frame; -1 - w: window w leaves instead.
    QTest::addColumn<QVector<int>>("drawing");
    QTest::addColumn<QVector<double>>("costs");
    QTest::addColumn<QVector<double>>("ticks");
    QTest::newRow("one window: its own frames")
        << 1 << QVector<int>{0, 0, 0} << QVector<double>{10, 12, 9} << QVector<double>{10, 12, 9};
    QTest::newRow("two in turn: each frame with the other's before it")
        << 2 << QVector<int>{0, 1, 0, 1} << QVector<double>{10, 20, 11, 21}
        << QVector<double>{10, 30, 31, 32};
    QTest::newRow("three in turn") << 3 << QVector<int>{0, 1, 2, 0, 1} << QVector<double>{5, 6, 7, 8, 9}
                                   << QVector<double>{5, 11, 18, 21, 24};
    QTest::newRow(
        "while one pauses, the other's frames are its own alone; back, it counts that one's latest once")
        << 2 << QVector<int>{0, 1, 1, 1, 0} << QVector<double>{10, 20, 21, 22, 10}
        << QVector<double>{10, 30, 21, 22, 32};
    QTest::newRow("a window that left counts no more")
        << 2 << QVector<int>{0, 1, -2, 0} << QVector<double>{10, 20, 0, 10} << QVector<double>{10, 30, 0, 10};
    QTest::newRow("a window that joined but never drew adds nothing")
        << 3 << QVector<int>{0, 1, 0} << QVector<double>{10, 20, 10} << QVector<double>{10, 30, 30};
}

// What a tick of the windows drawing on one thread cost, as each window's frame tells it.
void AutoResolutionTest::frameAccount()
{
    QFETCH(int, windows);
    QFETCH(QVector<int>, drawing);
    QFETCH(QVector<double>, costs);
    QFETCH(QVector<double>, ticks);
    FrameAccount account;
    QVector<int> numbers;
    for (int window = 0; window < windows; ++window)
        numbers << account.join();
    for (int frame = 0; frame < drawing.size(); ++frame) {
        if (drawing[frame] < 0) {
            account.leave(numbers[-1 - drawing[frame]]);
            continue;
        }
        QCOMPARE(account.addFrame(numbers[drawing[frame]], costs[frame]), ticks[frame]);
    }
}

void AutoResolutionTest::windowsOnOneThread_data()
{
    QTest::addColumn<int>("windows");
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<bool>("everyPixel");
    Machine cheap;
    cheap.fixed = 2.0;
    cheap.pixels = 8.0;
    Machine dear;
    dear.fixed = 2.0;
    dear.pixels = 18.0;
    Machine third;
    third.fixed = 1.0;
    third.pixels = 11.0;
    QTest::newRow("one window within the pace keeps every pixel") << 1 << dear << true;
    QTest::newRow("two windows within the pace together keep every pixel") << 2 << cheap << true;
    QTest::newRow("two windows each within the pace alone, not together") << 2 << dear << false;
    QTest::newRow("three windows each within the pace alone, not together") << 3 << third << false;
}

// Windows on one thread, each with its own automatic resolution fed through the
// thread's frame account, draw in turn; a round of them lasts what they all cost, at
// least the pace. Where they keep the pace together at every pixel they stay there;
// otherwise they settle, without going back and forth, where the whole round fits.
void AutoResolutionTest::windowsOnOneThread()
{
    QFETCH(int, windows);
    QFETCH(Machine, machine);
    QFETCH(bool, everyPixel);
    FrameAccount account;
    std::vector<AutoResolution> resolutions(std::size_t(windows), AutoResolution{pace});
    QVector<int> numbers;
    QVector<QVector<int>> shares(windows);
    for (int window = 0; window < windows; ++window)
        numbers << account.join();
    double elapsed = 0.0;
    double round = 0.0;
    for (int frame = 0; elapsed < 120000.0; ++frame) {
        round = 0.0;
        for (int window = 0; window < windows; ++window) {
            AutoResolution& resolution = resolutions[std::size_t(window)];
            shares[window] << resolution.percent();
            const double cost = machine.frameCost(resolution.percent(), frame, elapsed);
            round += cost;
            resolution.addFrame(account.addFrame(numbers[window], cost));
        }
        elapsed += std::max(round, pace);
    }
    for (int window = 0; window < windows; ++window) {
        const QString pumping = backAndForth(shares[window]);
        QVERIFY2(pumping.isEmpty(), qPrintable(QStringLiteral("window %1: ").arg(window) + pumping));
        if (everyPixel)
            QCOMPARE(*std::min_element(shares[window].begin(), shares[window].end()), 100);
    }
    QVERIFY2(
        round <= pace,
        qPrintable(
            QStringLiteral("a round of the windows costs %1 ms at %2 %").arg(round).arg(shares[0].last())));
}

QTEST_APPLESS_MAIN(AutoResolutionTest)
#include "tst_autoresolution.moc"
