// The phases of a change of effect, fed the change's time frame by frame: the shade of
// each frame, the one frame that swaps and warms the programs, and where the change
// ends.

#include "app/EffectFade.h"

#include <QtTest>

namespace {

// What the widget does with the fade: draw a frame at a change time, or begin or end a
// change.
struct Step
{
    enum Kind
    {
        Frame,
        Start,
        Stop,
    };
    Kind kind = Frame;
    qint64 msecs = 0;
};
using Steps = QVector<Step>;

const Step start{Step::Start, 0};
const Step stop{Step::Stop, 0};

// Frames at the times given.
Steps frames(std::initializer_list<qint64> times)
{
    Steps steps;
    for (const qint64 msecs : times)
        steps << Step{Step::Frame, msecs};
    return steps;
}

// Frames every 25 ms, the frame pace, from `from` to `to`.
Steps everyFrame(qint64 from, qint64 to)
{
    Steps steps;
    for (qint64 msecs = from; msecs <= to; msecs += 25)
        steps << Step{Step::Frame, msecs};
    return steps;
}

// The shade expected at the `frame`th frame fed (counted from 0).
struct Shade
{
    int frame;
    float shade;
};
using Shades = QVector<Shade>;

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Shades)

class EffectFadeTest : public QObject
{
    Q_OBJECT
private slots:
    void phases_data();
    void phases();
};

void EffectFadeTest::phases_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Shades>("shades");
    // The frames that swap the programs, and those that warm the new one.
    QTest::addColumn<QVector<int>>("swaps");
    QTest::addColumn<QVector<int>>("warms");
    // The first frame after which no change is under way; -1: still under way.
    QTest::addColumn<int>("endedFrom");

    // Frame n is at n * 25 ms: black from 450, the hold to 550, faded in at 1000.
    QTest::newRow("even frames: out, black from 450 to 550, in, ended at 1000")
        << Steps{start} + everyFrame(0, 1100)
        << Shades{{0, 0.0f},  {9, 0.5f},    {17, 0.944f}, {18, 1.0f},   {19, 1.0f}, {21, 1.0f},
                  {22, 1.0f}, {23, 0.944f}, {31, 0.5f},   {39, 0.056f}, {40, 0.0f}, {44, 0.0f}}
        << QVector<int>{18} << QVector<int>{18} << 40;
    // The warm frame at 450 lasts a second: the fade in begins black at 1450 and still
    // takes its 450 ms.
    QTest::newRow("a slow warm frame: the whole fade in follows it")
        << Steps{start} + everyFrame(0, 450) + everyFrame(1450, 1950)
        << Shades{{18, 1.0f}, {19, 1.0f}, {28, 0.5f}, {36, 0.056f}, {37, 0.0f}} << QVector<int>{18}
        << QVector<int>{18} << 37;
    QTest::newRow("a slow frame in the hold: the fade in begins black after it")
        << Steps{start} + everyFrame(0, 475) + everyFrame(800, 1300)
        << Shades{{19, 1.0f}, {20, 1.0f}, {29, 0.5f}, {38, 0.0f}} << QVector<int>{18} << QVector<int>{18}
        << 38;
    // One frame at the start, the next long after the fade out and the hold: that one
    // swaps, warms and stays black, and the fade in follows whole.
    QTest::newRow("a frame past the whole fade out and hold: swapped black, then the fade in")
        << Steps{start} + frames({0, 2000}) + everyFrame(2025, 2500)
        << Shades{{0, 0.0f}, {1, 1.0f}, {2, 1.0f}, {11, 0.5f}, {20, 0.0f}} << QVector<int>{1}
        << QVector<int>{1} << 20;
    QTest::newRow("two frames at the first black moment: one swap, one warm")
        << Steps{start} + frames({425, 450, 450, 550, 775, 1000})
        << Shades{{0, 0.944f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 0.5f}, {5, 0.0f}} << QVector<int>{1}
        << QVector<int>{1} << 5;
    QTest::newRow("a time before the change began: unshaded")
        << Steps{start} + frames({-40, 0, 225}) << Shades{{0, 0.0f}, {1, 0.0f}, {2, 0.5f}} << QVector<int>{}
        << QVector<int>{} << -1;
    // A new change while one is under way starts over from its own time 0.
    QTest::newRow("restarted in the fade out: one swap, at the new black")
        << Steps{start} + everyFrame(0, 300) + Steps{start} + everyFrame(0, 1000)
        << Shades{{12, 0.667f}, {13, 0.0f}, {22, 0.5f}, {31, 1.0f}, {53, 0.0f}} << QVector<int>{31}
        << QVector<int>{31} << 53;
    QTest::newRow("restarted in the fade in: out, swapped and warmed again")
        << Steps{start} + everyFrame(0, 775) + Steps{start} + everyFrame(0, 1000)
        << Shades{{31, 0.5f}, {32, 0.0f}, {41, 0.5f}, {50, 1.0f}, {54, 1.0f}, {72, 0.0f}}
        << QVector<int>{18, 50} << QVector<int>{18, 50} << 72;
    QTest::newRow("restarted in the black: unshaded again, then swapped and warmed again")
        << Steps{start} + everyFrame(0, 475) + Steps{start} + everyFrame(0, 1000)
        << Shades{{19, 1.0f}, {20, 0.0f}, {29, 0.5f}, {38, 1.0f}, {42, 1.0f}, {51, 0.5f}, {60, 0.0f}}
        << QVector<int>{18, 38} << QVector<int>{18, 38} << 60;
    QTest::newRow("stopped in the fade out: unshaded at once, nothing swapped")
        << Steps{start} + everyFrame(0, 225) + Steps{stop} + everyFrame(250, 1100)
        << Shades{{9, 0.5f}, {10, 0.0f}, {18, 0.0f}, {31, 0.0f}} << QVector<int>{} << QVector<int>{} << 10;
    QTest::newRow("stopped in the black: unshaded at once")
        << Steps{start} + everyFrame(0, 500) + Steps{stop} + everyFrame(525, 1100)
        << Shades{{20, 1.0f}, {21, 0.0f}, {31, 0.0f}} << QVector<int>{18} << QVector<int>{18} << 21;
    QTest::newRow("never started: unshaded, nothing swapped")
        << everyFrame(0, 1100) << Shades{{0, 0.0f}, {18, 0.0f}, {31, 0.0f}} << QVector<int>{}
        << QVector<int>{} << 0;
}

void EffectFadeTest::phases()
{
    QFETCH(Steps, steps);
    QFETCH(Shades, shades);
    QFETCH(QVector<int>, swaps);
    QFETCH(QVector<int>, warms);
    QFETCH(int, endedFrom);

    EffectFade fade;
    QVector<EffectFade::Frame> drawn;
    QVector<bool> changingAfter;
    for (const Step& step : steps) {
        if (step.kind == Step::Start) {
            fade.start();
            QVERIFY(fade.isChanging());
        } else if (step.kind == Step::Stop) {
            fade.stop();
        } else {
            drawn << fade.advance(step.msecs);
            changingAfter << fade.isChanging();
        }
    }

    for (const Shade& expected : shades) {
        QVERIFY(expected.frame < drawn.size());
        const float shade = drawn[expected.frame].shade;
        QVERIFY2(qAbs(shade - expected.shade) < 0.001f,
                 qPrintable(QStringLiteral("frame %1: shade %2, not %3")
                                .arg(expected.frame)
                                .arg(shade)
                                .arg(expected.shade)));
    }
    QVector<int> swapped;
    QVector<int> warmed;
    for (int frame = 0; frame < drawn.size(); ++frame) {
        QVERIFY2(drawn[frame].shade >= 0.0f && drawn[frame].shade <= 1.0f,
                 qPrintable(QString::number(frame)));
        if (drawn[frame].swap)
            swapped << frame;
        if (drawn[frame].warm)
            warmed << frame;
        const bool changing = endedFrom < 0 || frame < endedFrom;
        QVERIFY2(
            changingAfter[frame] == changing,
            qPrintable(QStringLiteral("after frame %1: changing %2").arg(frame).arg(changingAfter[frame])));
    }
    QCOMPARE(swapped, swaps);
    QCOMPARE(warmed, warms);
}

QTEST_APPLESS_MAIN(EffectFadeTest)
#include "tst_effectfade.moc"
