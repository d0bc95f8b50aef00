// The performance benchmark: for every effect and size it sets what the effect costs
// to draw (off screen, through the frame tool's widget) against what the real saver
// delivers on screen, and shows start-up, effect switches, multisampling, two screens,
// and the steady state over 2,000 frames. It prints Markdown tables.

#include "app/Effects.h"
#include "app/QtApplication.h"
#include "bench/QtBenchFrameWidget.h"
#include "bench/QtPresentProbe.h"
#include "bench/QtResolutionProbe.h"
#include "bench/QtSwitchProbe.h"
#include "bench/SaverRun.h"
#include "tools/XServer.h"

#include <QDateTime>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>

namespace {

// One timer tick of the saver in milliseconds. The "40/s" in the texts of verdict() is 1000 / 25,
// so the two have to change together.
constexpr double frameIntervalMs = 25.0;

// The same range, 0 to effectCount - 1, that parseOptions() accepts for --effects.
QVector<int> allEffects()
{
    QVector<int> all;
    for (int effect = 0; effect < effectCount; ++effect)
        all.append(effect);
    return all;
}

// The defaults are what a run without arguments measures. A list given on the command line
// replaces its default whole.
struct Options
{
    // measureTwoScreens() takes its single-window costs from the 640x480 entry; without that size
    // its comparison columns show "?".
    QVector<QSize> sizes{{640, 480}, {1920, 1080}};
    QVector<int> effects = allEffects();
    // 0 leaves the steady-state run out.
    int steadyFrames = 2000;
    bool twoScreens = true;
    // The window sizes the resolution table is measured at.
    QVector<QSize> resolutionSizes{{1920, 1080}, {3840, 2160}};
};

// A whole number, or nullopt for anything else ("", "3x", "1.5").
std::optional<int> wholeNumber(const QString& text)
{
    // toInt() returns 0 on failure, so only ok tells a real "0" from text that is no number.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The options, or the one problem that stops the run: an unknown option, a missing
// value or a value that cannot be meant, so that a typo never starts a long run.
struct ParsedOptions
{
    Options options;
    // Empty when the options can be used. Otherwise main() prints it and ends, and options may be
    // only partly filled.
    QString problem;
};

// Reads the arguments as name and value pairs, without the program's name in front. An option
// given twice keeps its last value, since each list is cleared before it is filled.
ParsedOptions parseOptions(const QStringList& arguments)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    // Returns a copy of parsed with the problem in it, so that each check below can leave the
    // function in one statement.
    auto fail = [&parsed](const QString& problem) {
        parsed.problem = problem;
        return parsed;
    };
    for (int i = 0; i < arguments.size(); i += 2) {
        const QString& name = arguments.at(i);
        const QStringList known{QStringLiteral("--effects"), QStringLiteral("--sizes"),
                                QStringLiteral("--steady-frames"), QStringLiteral("--two-screens"),
                                QStringLiteral("--resolution-sizes")};
        // Tested before the missing value, so a mistyped name at the end of the line is reported
        // as unknown and not as lacking a value.
        if (!known.contains(name))
            return fail(QStringLiteral("unknown option '%1' (the options are %2)")
                            .arg(name, known.join(QStringLiteral(", "))));
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(name));
        const QString& value = arguments.at(i + 1);
        if (name == QLatin1String("--effects")) {
            // Cleared before the test for "none", which therefore leaves an empty list: no effect
            // is measured.
            options.effects.clear();
            if (value == QLatin1String("none"))
                continue;
            // An empty value still gives one empty item, and "1,,2" gives one in the middle.
            // wholeNumber() refuses both.
            for (const QString& item : value.split(QLatin1Char(','))) {
                const std::optional<int> effect = wholeNumber(item);
                if (!effect || *effect < 0 || *effect >= effectCount)
                    return fail(QStringLiteral("--effects: '%1' is no effect (0 to %2, or none)")
                                    .arg(item)
                                    .arg(effectCount - 1));
                options.effects.append(*effect);
            }
        } else if (name == QLatin1String("--sizes") || name == QLatin1String("--resolution-sizes")) {
            QVector<QSize>& sizes =
                name == QLatin1String("--sizes") ? options.sizes : options.resolutionSizes;
            sizes.clear();
            if (value == QLatin1String("none"))
                continue;
            for (const QString& size : value.split(QLatin1Char(','))) {
                const QStringList sides = size.split(QLatin1Char('x'));
                // value() gives an empty string where a side is missing, so "640" fails through
                // its height instead of reading past the end. "640x480x24" has two good numbers
                // and is caught by the count of sides below.
                const std::optional<int> width = wholeNumber(sides.value(0));
                const std::optional<int> height = wholeNumber(sides.value(1));
                if (sides.size() != 2 || !width || !height || *width <= 0 || *height <= 0)
                    return fail(
                        QStringLiteral("%1: '%2' is no size (WIDTHxHEIGHT, or none)").arg(name, size));
                sizes.append(QSize(*width, *height));
            }
        } else if (name == QLatin1String("--steady-frames")) {
            const std::optional<int> frames = wholeNumber(value);
            // 0 is accepted here, unlike for a width or height, because it means that the run is
            // skipped.
            if (!frames || *frames < 0)
                return fail(QStringLiteral("--steady-frames: '%1' is no number of frames").arg(value));
            options.steadyFrames = *frames;
        } else if (value == QLatin1String("yes") || value == QLatin1String("no")) {
            // Only --two-screens is left at this point, as the check against the known names has
            // already refused anything else. A value other than yes or no goes on to the last
            // branch.
            options.twoScreens = value == QLatin1String("yes");
        } else {
            return fail(QStringLiteral("--two-screens: '%1' is neither yes nor no").arg(value));
        }
    }
    return parsed;
}

// Takes a copy because it sorts. With an even count it averages the middle two: 10, 20, 30, 40
// gives 25. An empty list gives 0, which measureTwoScreens() and printRows() read as "not
// measured".
double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double mean(const QVector<double>& values)
{
    // The start value 0.0 makes accumulate() add in double; a plain 0 would cut every partial sum
    // to a whole number.
    return values.isEmpty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

// Besides the tables, this builds the screen argument for Xvfb ("640x480" and then "x24"), so the
// format has to stay one the server can read.
QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// Decides where fewer frames are taken. 640x480 has 307,200 pixels and is not large; 1920x1080 has
// 2,073,600 and is.
bool isLarge(const QSize& size)
{
    return size.width() * size.height() > 1000000;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.50 0.40 0.30 1/200
    // 1234" becomes "0.50 0.40 0.30".
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// What one effect costs off screen, at the effect times the saver drew.
struct OffscreenCost
{
    double compileMs = 0;    // setShader: compile, link and bind
    double warmFrameMs = 0;  // the same frame drawn again
    double firstFrameMs = 0; // the first frame after it (where the driver builds its code), at the
                             // effect time of a saver's first frame
    QVector<double> frames;  // one per effect time
    double samplesOnMs = 0;  // median of the first few frames with 4 samples...
    double samplesOffMs = 0; // ...and the same frames with none
    // How many frames stand behind each of the two medians above; fewer than asked for when the
    // saver drew fewer effect times.
    int samplesFrames = 0;
};

// The frame tool's widget with and without samples, one pair per size, each effect
// loaded in turn as the saver would load it.
class OffscreenBench
{
public:
    // Both widgets start with effect 3, which measure() replaces before it times anything. They
    // are built once per size and then serve every effect.
    explicit OffscreenBench(const QSize& size) : m_samplesOn(3, size, 4), m_samplesOff(3, size, 0)
    {
        // If either widget cannot be prepared, measure() returns zeros and no frames, and the rest
        // of the benchmark goes on.
        m_ready = m_samplesOn.prepare() && m_samplesOff.prepare();
    }

    // The order of the steps is part of the measurement: load, first frame, the same frame again,
    // then the saver's effect times. A frame drawn between setShader() and the first timed one
    // would take the driver's build cost out of firstFrameMs.
    OffscreenCost measure(int effect, const QVector<float>& times, int samplesFrames)
    {
        OffscreenCost cost;
        if (!m_ready || times.isEmpty())
            return cost;
        QElapsedTimer clock;
        clock.start();
        m_samplesOn.setShader(effect);
        // Nanoseconds to milliseconds.
        cost.compileMs = clock.nsecsElapsed() / 1e6;
        cost.firstFrameMs = m_samplesOn.timeFrameAt(switchEffectTime);
        // The same effect time as the line before, so the difference between the two is the cost
        // of being first and not of another picture.
        cost.warmFrameMs = m_samplesOn.timeFrameAt(switchEffectTime);
        for (float time : times)
            cost.frames.append(m_samplesOn.timeFrameAt(time));

        // With 10 asked for and 6 effect times from the saver, both medians use 6 frames.
        cost.samplesFrames = std::min(samplesFrames, int(times.size()));
        // Taken from the frames already timed, so only the widget without samples has to draw
        // these effect times again.
        cost.samplesOnMs = median(cost.frames.mid(0, cost.samplesFrames));
        m_samplesOff.setShader(effect);
        // The result is dropped on purpose. This frame takes the first-frame cost after
        // setShader(), so that the median below holds warm frames, like the one it is compared
        // with.
        m_samplesOff.timeFrameAt(times.first());
        QVector<double> withoutSamples;
        for (int i = 0; i < cost.samplesFrames; ++i)
            withoutSamples.append(m_samplesOff.timeFrameAt(times.at(i)));
        cost.samplesOffMs = median(withoutSamples);
        return cost;
    }

private:
    QtBenchFrameWidget m_samplesOn;
    QtBenchFrameWidget m_samplesOff;
    bool m_ready = false;
};

// What putting one frame on screen costs at a size, without any effect drawn.
struct Presentation
{
    // The key by which measureTwoScreens() finds the entry for its own screen size.
    QSize size;
    double samplesOnMs = 0;
    double samplesOffMs = 0;
};

Presentation measurePresentation(const QSize& size)
{
    Presentation presentation;
    presentation.size = size;
    // Each probe is a temporary that ends with its statement, so the one with samples is gone
    // before the one without is built.
    presentation.samplesOnMs = median(QtPresentProbe(size, 4).measure(40));
    presentation.samplesOffMs = median(QtPresentProbe(size, 0).measure(40));
    return presentation;
}

void printPresentations(const QVector<Presentation>& presentations)
{
    std::printf(
        "\n| size | putting an empty frame on screen, 4 samples ms | without samples ms |\n|---|---|---|\n");
    for (const Presentation& presentation : presentations)
        std::printf("| %s | %s | %s |\n", qPrintable(sizeText(presentation.size)),
                    qPrintable(number(presentation.samplesOnMs, 2)),
                    qPrintable(number(presentation.samplesOffMs, 2)));
    // Standard output is buffered in blocks when it goes to a file. Flushing after a table hands
    // it over now and not at the end of a long run.
    std::fflush(stdout);
}

// One effect at one size. measureSize() fills saver and cost first, then adds change and fade by
// effect number; a row for which a probe returns no timing keeps the defaults of those two.
struct Row
{
    int effect = 0;
    QSize size;
    SaverFrames saver;
    OffscreenCost cost;
    SwitchTiming change;
    ChangeTiming fade;
};

// A change of effect against the frames around it: the longest gap while it runs
// should be no longer than the slower effect's own frame.
void printChanges(const QVector<Row>& rows)
{
    std::printf("\n| change to effect | size | changeShader ms | old effect's frame ms | longest gap between "
                "pictures in the change ms | new effect's frame ms | black ms | frames in the change |\n"
                "|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        // Only the effect changed to is named. The old effect's frame time comes from the probe,
        // because the order of the changes is not the order of the rows.
        const ChangeTiming& fade = row.fade;
        std::printf("| %d | %s | %s | %s | %s | %s | %s | %d |\n", row.effect, qPrintable(sizeText(row.size)),
                    qPrintable(number(fade.callMs)), qPrintable(number(fade.beforeMs)),
                    qPrintable(number(fade.longestMs)), qPrintable(number(fade.afterMs)),
                    qPrintable(number(fade.blackMs)), fade.frames);
    }
    std::fflush(stdout);
}

// Where the effect needs more than the frame interval, the saver must keep up with it;
// where it needs less, it must show every timer tick.
QString verdict(const Row& row)
{
    // Tested first because the code below needs a window to look at.
    if (!row.saver.error.isEmpty() || row.saver.windows.isEmpty())
        return QStringLiteral("no data");
    const WindowFrames& window = row.saver.windows.first();
    const double own = mean(row.cost.frames);
    // The median picks the rule, but the delivered time is held against the mean. An effect with a
    // mean of 40 ms passes up to 42 ms delivered.
    if (median(row.cost.frames) > frameIntervalMs)
        return window.frameMs <= 1.05 * own ? QStringLiteral("yes (≤ 5%)") : QStringLiteral("NO (> 5%)");
    // For an effect that fits into the interval, 25 * 1.02 allows 25.5 ms a frame on average, and
    // a single late frame fails it.
    const bool full = window.frameMs <= frameIntervalMs * 1.02 && window.late == 0;
    return full ? QStringLiteral("yes (40/s, none late)") : QStringLiteral("NO (40/s)");
}

void printRows(const QVector<Row>& rows)
{
    std::printf(
        "| effect | size | own ms (median, frames) | delivered ms | delivered / own | target met | "
        "late (longest gap ms) "
        "| CPU s / frame | peak RSS MB | allocations / frame | GL objects / frame | effect draws / "
        "frame | compile ms "
        "| first frame ms | start-up ms (frames drawn by then) | start-up beyond compile + frames drawn ms "
        "| setShader → new frame ms | beyond compile + first frame ms | 4 samples ms | no samples ms "
        "| samples cost |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        const SaverFrames& saver = row.saver;
        const OffscreenCost& cost = row.cost;
        // Such a row has only four cells: what was measured off screen and the saver's error. The
        // figures below all need a window.
        if (!saver.error.isEmpty() || saver.windows.isEmpty()) {
            std::printf("| %d | %s | %s | saver: %s |\n", row.effect, qPrintable(sizeText(row.size)),
                        qPrintable(number(median(cost.frames))), qPrintable(saver.error));
            continue;
        }
        const WindowFrames& window = saver.windows.first();
        const double ownMedian = median(cost.frames);
        const double ownMean = mean(cost.frames);
        // Compile, the first frame and every further frame at the warm price come off the start-up
        // time. With 300 ms to start, 50 to compile, 40 for the first frame and 2 draws at 30
        // warm, 180 ms are left.
        const double compile = cost.compileMs;
        // The toolkit may draw the widget more than once before it first shows it.
        const double startupBeyond =
            saver.startupMs - compile - cost.firstFrameMs - (saver.startupDraws - 1) * cost.warmFrameMs;
        // Late frames count only where the effect can keep up with the timer; a slower one misses
        // ticks by its nature and gets a dash.
        const bool paced = median(cost.frames) <= frameIntervalMs;
        const QString late = paced ? QStringLiteral("%1 (%2)").arg(window.late).arg(qRound(window.longestMs))
                                   : QStringLiteral("–");
        // Of 120 ms from the call to the new frame, with 50 in the call and a first frame of 40,
        // 30 ms are unexplained. The first frame's cost comes from the off-screen run, so the
        // result can be slightly negative.
        const double switchBeyond = row.change.toFrameMs - row.change.callMs - cost.firstFrameMs;
        // The extra cost in percent: 12 ms with samples against 10 without gives +20%. Without a
        // base to divide by it shows 0.
        const double samplesCost =
            cost.samplesOffMs > 0 ? 100.0 * (cost.samplesOnMs / cost.samplesOffMs - 1.0) : 0.0;
        // The strings made by number() and the others are temporaries that live until this call
        // ends. Their qPrintable() pointers are valid inside it and must not be kept in variables
        // beforehand.
        std::printf(
            "| %d | %s | %s (%d) | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | "
            "%s | "
            "%s "
            "| %s | %s | %+.0f%% (%d frames) |\n",
            row.effect, qPrintable(sizeText(row.size)), qPrintable(number(ownMedian)),
            int(cost.frames.size()), qPrintable(number(window.frameMs)),
            qPrintable(number(ownMean > 0 ? window.frameMs / ownMean : 0, 3)), qPrintable(verdict(row)),
            qPrintable(late), qPrintable(number(saver.cpuSecondsPerFrame, 3)),
            qPrintable(number(saver.peakResidentKb / 1024.0)), qPrintable(number(saver.allocationsPerFrame)),
            qPrintable(number(saver.glObjectsPerFrame, 2)), qPrintable(number(saver.drawsPerFrame, 2)),
            qPrintable(number(compile)), qPrintable(number(cost.firstFrameMs)),
            qPrintable(QStringLiteral("%1 (%2 drawn)").arg(number(saver.startupMs)).arg(saver.startupDraws)),
            qPrintable(number(startupBeyond)), qPrintable(number(row.change.toFrameMs)),
            qPrintable(number(switchBeyond)), qPrintable(number(cost.samplesOnMs)),
            qPrintable(number(cost.samplesOffMs)), samplesCost, cost.samplesFrames);
    }
    std::fflush(stdout);
}

// Large sizes take 3 measured frames with no time set, smaller ones 4 frames and 3 seconds.
// measureTwoScreens() starts from the same plan and changes only the number of windows.
SaverPlan planFor(const QSize& size)
{
    SaverPlan plan;
    plan.warmupFrames = 1;
    plan.measuredFrames = isLarge(size) ? 3 : 4;
    plan.seconds = isLarge(size) ? 0.0 : 3.0;
    return plan;
}

// Runs the saver on a server of exactly this size, repeats its effect times off screen, then times
// the switches between effects. If the server does not start it returns no rows, and main() goes
// on with the next size.
QVector<Row> measureSize(const SaverRun& runner, const QSize& size, const QVector<int>& effects)
{
    QVector<Row> rows;
    // Has to live as long as the saver runs below, since the server ends with this object.
    XServer server(QStringLiteral("Xvfb"),
                   {QStringLiteral("-screen"), QStringLiteral("0"), sizeText(size) + QStringLiteral("x24")});
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "vorlan-bench: Xvfb did not start\n");
        return rows;
    }
    {
        OffscreenBench offscreen(size);
        for (int effect : effects) {
            // Progress goes to standard error, so that standard output holds nothing but the
            // report and can be sent to a file.
            std::fprintf(stderr, "effect %d at %s...\n", effect, qPrintable(sizeText(size)));
            Row row;
            row.effect = effect;
            row.size = size;
            // The saver goes first because the off-screen run draws the effect times it recorded.
            // If it recorded none, measure() returns an empty cost.
            row.saver = runner.run(server.display(), effect, planFor(size));
            row.cost = offscreen.measure(effect, row.saver.effectTimes, isLarge(size) ? 2 : 10);
            rows.append(row);
        }
    }
    // The off-screen widgets are gone before the next probe: their frame timers would
    // draw in the background while its event loop runs.
    // From the cheapest effect through every other and back to it, each switch made
    // right after a frame of the previous effect.
    if (effects.isEmpty())
        return rows;
    std::fprintf(stderr, "setShader at %s...\n", qPrintable(sizeText(size)));
    // Effect 3 is the cheap starting point when it is among those measured; otherwise the first
    // one given stands in.
    const int first = effects.contains(3) ? 3 : effects.first();
    QVector<int> order = effects;
    // Moves the starting effect to the end, so that it too is reached by a switch. Effects 0 to 4
    // become 0, 1, 2, 4, 3.
    order.removeAll(first);
    order.append(first);
    const QVector<SwitchTiming> switches = QtSwitchProbe(size, first).measure(order);
    // Matched by effect number because the timings come in the order of the switches and not of
    // the rows.
    for (const SwitchTiming& timing : switches)
        for (Row& row : rows)
            if (row.effect == timing.effect)
                row.change = timing;
    std::fprintf(stderr, "changes of effect at %s...\n", qPrintable(sizeText(size)));
    // A fresh probe, built after the first one has ended, so the changes start from the same
    // effect as the switches did.
    const QVector<ChangeTiming> changes = QtSwitchProbe(size, first).measureChanges(order);
    for (const ChangeTiming& timing : changes)
        for (Row& row : rows)
            if (row.effect == timing.effect)
                row.fade = timing;
    return rows;
}

// Each window's frame time against both frames' own cost, and against what the renderer needs
// to put both frames on screen: their own cost plus twice an empty frame's presentation.
void measureTwoScreens(const SaverRun& runner, const QVector<Row>& rows,
                       const QVector<Presentation>& presentations, const QVector<int>& effects)
{
    const QSize screen(640, 480);
    // Stays 0 when 640x480 was not among the sizes; the columns that need it then show "?".
    double presentMs = 0;
    for (const Presentation& presentation : presentations)
        if (presentation.size == screen)
            presentMs = presentation.samplesOnMs;
    // Wide enough for two screens of 640 side by side.
    XServer outer(QStringLiteral("Xvfb"),
                  {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x480x24")});
    // Runs inside outer and so is declared after it: locals are destroyed in reverse order, which
    // ends the inner server first.
    XServer nested(2, screen, outer.display());
    if (nested.display().isEmpty()) {
        std::printf("Two screens: Xephyr did not start.\n");
        return;
    }
    std::printf("\n| effect | two screens of 640x480 | window 1 ms | window 2 ms | both frames' own cost ms "
                "| target met | both frames on screen ms | within that | CPU s / frame | allocations / frame "
                "|\n|---|---|---|---|---|---|---|---|---|---|\n");
    SaverPlan plan = planFor(screen);
    plan.windows = 2;
    for (int effect : effects) {
        std::fprintf(stderr, "two screens, effect %d...\n", effect);
        const SaverFrames saver = runner.run(nested.display(), effect, plan);
        // The single-window cost of this effect from the rows already measured. 0 means there is
        // none, and no verdict is given.
        double own = 0;
        for (const Row& row : rows)
            if (row.effect == effect && row.size == screen)
                own = median(row.cost.frames);
        // Both windows are read by index below, so a run that reports fewer than two is treated
        // like a failed one.
        if (!saver.error.isEmpty() || saver.windows.size() < 2) {
            std::printf("| %d | saver: %s |\n", effect, qPrintable(saver.error));
            continue;
        }
        const double both = 2 * own;
        // The timer interval is the floor, as no window can be asked to be faster than its ticks.
        // An own cost of 8 ms gives 16 for both and a limit of 26.25; a cost of 20 gives 40 and a
        // limit of 42.
        const double limit = std::max(both, frameIntervalMs) * 1.05;
        // The slower window decides, so one window cannot pass at the other's expense.
        const double slower = std::max(saver.windows.at(0).frameMs, saver.windows.at(1).frameMs);
        const bool met = own > 0 && slower <= limit;
        const bool known = own > 0 && presentMs > 0;
        // With 20 ms a frame and 3 ms to present one, 40 + 6 = 46 ms, and the 5% margin below
        // allows 48.3.
        const double onScreen = both + 2 * presentMs;
        const bool withinOnScreen = slower <= std::max(onScreen, frameIntervalMs) * 1.05;
        std::printf("| %d | %d windows | %s | %s | %s | %s | %s | %s | %s | %s |\n", effect,
                    int(saver.windows.size()), qPrintable(number(saver.windows.at(0).frameMs)),
                    qPrintable(number(saver.windows.at(1).frameMs)), own > 0 ? qPrintable(number(both)) : "?",
                    own > 0 ? (met ? "yes" : "NO") : "?", known ? qPrintable(number(onScreen)) : "?",
                    known ? (withinOnScreen ? "yes" : "NO") : "?",
                    qPrintable(number(saver.cpuSecondsPerFrame, 3)),
                    qPrintable(number(saver.allocationsPerFrame)));
        // After each row, since every row waits for a whole run of the saver.
        std::fflush(stdout);
    }
}

// The saver drawing the cheapest effect in a small window for `frames` frames: heap,
// OpenGL objects and resident memory over the run.
void measureSteadyState(const SaverRun& runner, int frames)
{
    const QSize size(320, 240);
    const int effect = 3;
    XServer server(QStringLiteral("Xvfb"),
                   {QStringLiteral("-screen"), QStringLiteral("0"), sizeText(size) + QStringLiteral("x24")});
    if (server.display().isEmpty())
        return;
    std::fprintf(stderr, "steady state, %d frames...\n", frames);
    SaverPlan plan;
    plan.warmupFrames = 20;
    plan.measuredFrames = frames;
    plan.seconds = 0;
    // Allows 50 ms a frame and half a minute on top: 2,000 frames get 130 seconds, while at one
    // frame per 25 ms they need 50.
    plan.timeoutSeconds = frames / 20.0 + 30;
    plan.sampleResidentMemory = true;
    const SaverFrames saver = runner.run(server.display(), effect, plan);
    if (!saver.error.isEmpty()) {
        std::printf("\nSteady state: %s\n", qPrintable(saver.error));
        return;
    }
    const QVector<SwapSample>& samples = saver.samples;
    // The samples are indexed by presented frames, so the warm-up's frame count is also the index
    // at which the steady part starts.
    const int first = plan.warmupFrames;
    const int last = samples.size() - 1;
    // value(0) gives a default entry when no window was reported, where first() would need one.
    std::printf("\nSteady state: effect %d at %s, %d frames after the first %d, %s ms a frame, %d late.\n\n",
                effect, qPrintable(sizeText(size)), last - first, first,
                qPrintable(number(saver.windows.value(0).frameMs)), saver.windows.value(0).late);
    std::printf(
        "| presented frames | effect draws | heap allocations | allocations / frame | heap bytes held "
        "| OpenGL objects created |\n|---|---|---|---|---|---|\n");
    // The counters are running totals, so a span's figure is the difference of its two ends. The
    // caller keeps to above from, because the span's length is a divisor. The held bytes are
    // signed, as they can shrink.
    const auto line = [&](int from, int to) {
        const SwapSample& a = samples.at(from);
        const SwapSample& b = samples.at(to);
        std::printf("| %d to %d | %llu | %llu | %s | %+lld | %llu |\n", from, to,
                    static_cast<unsigned long long>(b.draws - a.draws),
                    static_cast<unsigned long long>(b.allocations - a.allocations),
                    qPrintable(number(double(b.allocations - a.allocations) / (to - from), 2)),
                    static_cast<long long>(b.liveBytes - a.liveBytes),
                    static_cast<unsigned long long>(b.glObjects - a.glObjects));
    };
    // The warm-up has a line of its own, which keeps its one-time allocations out of the spans
    // below.
    line(0, first);
    // Spans of 200 frames, one every 600. With first at 20 and last at 2020 they start at 20, 620,
    // 1220 and 1820; the condition keeps the far end inside the list.
    for (int from = first; from + 200 <= last; from += 600)
        line(from, from + 200);
    line(first, last);
    // The recorder's log is a shared file mapping that grows by a page every 64 frames, so
    // resident memory is shown with and without mapped files.
    std::printf("\n| presented frames | VmRSS kB | RssAnon kB |\n|---|---|---|\n");
    int next = 0;
    for (const ResidentSample& sample : saver.resident) {
        // Prints the first sample, then the first one at or past each mark, and the last in any
        // case. The last is known by its address, so the loop has to go by reference.
        if (sample.frames >= next || &sample == &saver.resident.last()) {
            std::printf("| %d | %lld | %lld |\n", sample.frames, sample.kilobytes, sample.anonymousKilobytes);
            // The next mark is 100 and after that the next multiple of 500: a sample at 130 frames
            // sets it to 500, one at 730 to 1000.
            next = sample.frames < 100 ? 100 : (sample.frames / 500 + 1) * 500;
        }
    }
    std::printf("\nPeak (VmHWM): %lld kB.\n", saver.peakResidentKb);
}

// Each effect at each size: what a frame costs at every pixel, at half and at a quarter
// of the width and height (off screen, drawn and finished, the stretch included), and
// where Automatic settles in a window of that size on screen.
void measureResolutions(const QVector<QSize>& sizes, const QVector<int>& effects)
{
    // The stretch measurement at the end takes the last size, so an empty list must not get that
    // far.
    if (sizes.isEmpty() || effects.isEmpty())
        return;
    std::printf("\n## Resolution\n");
    for (const QSize& size : sizes) {
        std::printf("\n| Effect | Size | ms at 100 %% | ms at 50 %% | ms at 25 %% | Automatic settles at | "
                    "its frame, ms | settled after, s |\n|---|---|---|---|---|---|---|---|\n");
        QVector<double> halfRatios;
        QVector<double> quarterRatios;
        for (const int effect : effects) {
            std::fprintf(stderr, "resolution: effect %d at %s...\n", effect, qPrintable(sizeText(size)));
            // A resolution whose widget cannot be prepared keeps 0 here and is shown as 0.0.
            double ms[3] = {};
            const int percents[3] = {100, 50, 25};
            for (int i = 0; i < 3; ++i) {
                // A new widget for each resolution, gone before the next is built, so none
                // inherits anything from the one before.
                QtBenchFrameWidget widget(effect, size, 4);
                widget.setResolution(percents[i]);
                if (!widget.prepare())
                    continue;
                ms[i] = median(widget.timeFrames(isLarge(size) ? 2.0 : 1.0));
            }
            // The ratios need the full-resolution time as divisor, so an effect without it stays
            // out of the averages. 40 ms at 100% and 12 ms at 50% add 0.3.
            if (ms[0] > 0) {
                halfRatios << ms[1] / ms[0];
                quarterRatios << ms[2] / ms[0];
            }
            AutomaticTiming automatic;
            {
                // The inner block ends the probe before the next effect's widgets are timed.
                QtResolutionProbe probe(size, effect);
                automatic = probe.settle(5.0, 240.0);
            }
            std::printf("| %d | %s | %s | %s | %s | %d %%%s | %s | %s |\n", effect,
                        qPrintable(sizeText(size)), qPrintable(number(ms[0])), qPrintable(number(ms[1])),
                        qPrintable(number(ms[2])), automatic.percent,
                        automatic.settled ? "" : " (not settled)", qPrintable(number(automatic.frameMs)),
                        qPrintable(number(automatic.settledSeconds)));
            std::fflush(stdout);
        }
        std::printf(
            "\nAt %s the frame at 50 %% costs %s of the frame at 100 %% on average (the pixels: 0.25), "
            "at 25 %% %s (the pixels: 0.0625).\n\n",
            qPrintable(sizeText(size)), qPrintable(number(mean(halfRatios), 3)),
            qPrintable(number(mean(quarterRatios), 3)));
    }
    // The stretch alone: a quarter-size picture over a window of the largest size.
    const QSize largest = sizes.last();
    QtResolutionProbe probe(largest, 3);
    probe.setResolution(lowestResolution);
    // 50 percent of each side is a quarter of the pixels.
    const double stretchMs = probe.timeStretch(QtVorlan::scaledPixels(largest, 50), 20);
    std::printf("\nThe stretch alone, a %s picture over the whole %s window: %s ms a frame.\n",
                qPrintable(sizeText(QtVorlan::scaledPixels(largest, 50))), qPrintable(sizeText(largest)),
                qPrintable(number(stretchMs, 2)));
    std::fflush(stdout);
}

// Asks the driver through a small widget made only for this, since the strings can be read only
// with a context current.
QString rendererText()
{
    QtBenchFrameWidget widget(0, QSize(64, 48), 0);
    if (!widget.prepare())
        return QStringLiteral("?");
    widget.makeCurrent();
    QOpenGLFunctions* functions = widget.context()->functions();
    // Both strings are copied into the text while the context is still current.
    const QString text =
        QStringLiteral("%1, OpenGL %2")
            .arg(QString::fromLatin1(reinterpret_cast<const char*>(functions->glGetString(GL_RENDERER))),
                 QString::fromLatin1(reinterpret_cast<const char*>(functions->glGetString(GL_VERSION))));
    widget.doneCurrent();
    return text;
}

} // namespace

// Measures every size first and prints the tables afterwards, since the two-screen run needs rows
// and presentations too. Returns 2 for a problem in the arguments and 0 otherwise, even when
// single measurements failed and say so in their rows.
int main(int argc, char* argv[])
{
    // The in-process widgets read the stored options: keep them off the user's.
    QTemporaryDir config;
    // Has to come before the application object and any widget, so that nothing reads the settings
    // from the usual place first. The directory is declared first and therefore removed last.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QtApplication application(argc, argv);
    // Taken from Qt and not from argv, because the application object has by then removed the
    // options Qt handles itself; mid(1) drops the program's name.
    const ParsedOptions parsed = parseOptions(QCoreApplication::arguments().mid(1));
    if (!parsed.problem.isEmpty()) {
        std::fprintf(stderr, "vorlan-bench: %s\n", qPrintable(parsed.problem));
        return 2;
    }
    const Options& options = parsed.options;
    const SaverRun runner(QStringLiteral(VORLAN_SAVER_PATH), QStringLiteral(VORLAN_RECORDER_PATH));

    // Printed before any measurement, so the load average shows what else the machine was doing at
    // the start; the last line gives it again for comparison.
    std::printf("Machine: %d cores (%s), %s; %s; load average at start %s; %s UTC.\n\n",
                QThread::idealThreadCount(), qPrintable(QSysInfo::currentCpuArchitecture()),
                qPrintable(QSysInfo::prettyProductName()), qPrintable(rendererText()),
                qPrintable(loadAverage()), qPrintable(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
    std::fflush(stdout);

    QVector<Row> rows;
    QVector<Presentation> presentations;
    for (const QSize& size : options.sizes) {
        rows += measureSize(runner, size, options.effects);
        std::fprintf(stderr, "presentation at %s...\n", qPrintable(sizeText(size)));
        presentations.append(measurePresentation(size));
    }
    if (!rows.isEmpty()) {
        printRows(rows);
        printChanges(rows);
        printPresentations(presentations);
    }
    // Without rows there is no single-window cost to compare two windows with.
    if (options.twoScreens && !rows.isEmpty())
        measureTwoScreens(runner, rows, presentations, options.effects);
    if (options.steadyFrames > 0)
        measureSteadyState(runner, options.steadyFrames);
    // Needs nothing from the runs above, so it also works with --sizes none.
    measureResolutions(options.resolutionSizes, options.effects);
    std::printf("\nLoad average at the end: %s.\n", qPrintable(loadAverage()));
    return 0;
}
