// Changing effects end to end: the real saver on two screens and a -window-id run,
// with the interval shortened by the test hook and the effect clock pinned, so that
// every effect shows one still picture. Which effect a window shows is read by
// comparing it with a frame of each effect drawn by vorlan-frame at the same time.
// An effect whose program does not build is made for real: Mesa names each program it
// compiles by its hash (MESA_SHADER_DUMP_PATH) and takes another source for that hash
// from MESA_SHADER_READ_PATH.

#include "app/EffectOrder.h"
#include "app/Effects.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WindowGrab.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

namespace {

const QSize pictureSize(320, 240);
const char* const pinnedClockMsecs = "2000";
const char* const pinnedEffectTime = "1";
constexpr int cycleMsecs = 3000;
// A picture counts as an effect's frame when no channel is further off than this.
constexpr int matchTolerance = 2;
constexpr int startLimitMsecs = 30000;

// A vorlan or vorlan-frame process with a folder of its own, at the pinned clock and
// the shortened interval.
class Child : public ChildProcess
{
public:
    explicit Child(const QByteArray& settings = QByteArray()) { folder().writeSettings(settings); }
    bool start(const QString& program, const QStringList& arguments, const QString& display,
               const QStringList& assignments = QStringList())
    {
        return ChildProcess::start(
            program, arguments, display,
            QStringList{QStringLiteral("VORLAN_TEST_CLOCK_MSECS=") + pinnedClockMsecs,
                        QStringLiteral("VORLAN_TEST_CYCLE_MSECS=") + QString::number(cycleMsecs)} +
                assignments);
    }
};

QByteArray settings(int shader, int cycleMinutes, bool differentEffects = false)
{
    QByteArray text = "[General]\nShader=" + QByteArray::number(shader) + "\nManualClose=false\n";
    if (cycleMinutes >= 0)
        text += "CycleMinutes=" + QByteArray::number(cycleMinutes) + "\n";
    if (differentEffects)
        text += "DifferentEffects=true\n";
    return text;
}

} // namespace

class CycleTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saverChangesEveryScreenAtOnce();
    void saverShowsADifferentEffectOnEachScreen();
    void windowIdRun_data();
    void windowIdRun();
    void effectThatDoesNotBuildIsPassedOver();
    void saverScreensPassOverWhatDoesNotBuild_data();
    void saverScreensPassOverWhatDoesNotBuild();
    void separateProcessesAgree_data();
    void separateProcessesAgree();

private:
    // The effect `window` shows: the index of the reference it matches, -1 for none (a
    // picture in a fade, or not drawn yet).
    int effectShown(Display* display, Window window) const;
    // Polls until every window shows one effect other than `other`; that effect, or
    // -1 when none came within `msecs`. Two windows showing two effects fail the test.
    int waitForChange(Display* display, const QList<Window>& windows, int other, int msecs) const;
    // What the two windows each show in full; -1 for both while either shows none.
    QPair<int, int> bothShown(Display* display, const QList<Window>& windows) const;
    // Polls until both windows show effects other than `now`'s, which it then holds; a
    // message saying what was seen where that did not come within four intervals.
    QString waitForBothToChange(Display* display, const QList<Window>& windows, QPair<int, int>& now) const;

    // A nested server of two screens side by side, one picture large each.
    XServer twoScreens() const;
    // The saver's windows on a nested server of two screens, the first screen's first.
    QList<Window> saverWindows(Display* display, Child& saver) const;
    // A folder for MESA_SHADER_READ_PATH in `child`'s, in which the fragment program of
    // each of `effects` does not link; each names its effect (brokenEffect<i>).
    QString brokenPrograms(Child& child, const QVector<int>& effects) const;

    std::unique_ptr<XServer> m_server;
    QVector<QImage> m_references;
    // The file name under which the driver knows each effect's fragment program.
    QVector<QString> m_fragmentNames;
};

void CycleTest::initTestCase()
{
    ignoreXErrors();
    m_server = std::make_unique<XServer>("Xvfb", QStringList{"-screen", "0", "640x480x24"});
    QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start");
    QVector<QStringList> dumped;
    for (int effect = 0; effect < effectCount; ++effect) {
        Child frame;
        const QString output = frame.filePath("frame.png");
        const QString dump = frame.filePath("dump");
        QVERIFY(QDir().mkpath(dump));
        QVERIFY(frame.start(VORLAN_FRAME_EXECUTABLE,
                            {"--effect", QString::number(effect), "--time", pinnedEffectTime, "--size",
                             QStringLiteral("%1x%2").arg(pictureSize.width()).arg(pictureSize.height()),
                             "--output", output},
                            m_server->display(), {QStringLiteral("MESA_SHADER_DUMP_PATH=") + dump}));
        QVERIFY(frame.endsCleanly(30000));
        m_references << QImage(output).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(m_references.last().size(), pictureSize);
        dumped << QDir(dump).entryList({QStringLiteral("FS_*.glsl")}, QDir::Files);
    }
    // An effect's own fragment program is the one no other effect's run compiled.
    for (int effect = 0; effect < effectCount; ++effect) {
        QStringList own = dumped[effect];
        for (int other = 0; other < effectCount; ++other) {
            if (other != effect)
                for (const QString& name : dumped[other])
                    own.removeAll(name);
        }
        m_fragmentNames << (own.size() == 1 ? own.first() : QString());
    }
    // Each picture must name one effect alone, and a black one none.
    QImage black(pictureSize, QImage::Format_RGB32);
    black.fill(Qt::black);
    for (int a = 0; a < effectCount; ++a) {
        QVERIFY(largestDifference(m_references[a], black, 0) > 8 * matchTolerance);
        for (int b = a + 1; b < effectCount; ++b)
            QVERIFY2(largestDifference(m_references[a], m_references[b], 0) > 8 * matchTolerance,
                     qPrintable(QStringLiteral("effects %1 and %2 look alike").arg(a).arg(b)));
    }
}

int CycleTest::effectShown(Display* display, Window window) const
{
    const QImage grab = grabWindow(display, window);
    for (int effect = 0; effect < effectCount; ++effect) {
        if (largestDifference(m_references[effect], grab, 0) <= matchTolerance)
            return effect;
    }
    return -1;
}

QPair<int, int> CycleTest::bothShown(Display* display, const QList<Window>& windows) const
{
    const QPair<int, int> effects{effectShown(display, windows[0]), effectShown(display, windows[1])};
    return effects.first >= 0 && effects.second >= 0 ? effects : qMakePair(-1, -1);
}

QString CycleTest::waitForBothToChange(Display* display, const QList<Window>& windows,
                                       QPair<int, int>& now) const
{
    const QPair<int, int> before = now;
    const bool changed = QTest::qWaitFor(
        [&] {
            now = bothShown(display, windows);
            return now.first >= 0 && now.first != before.first && now.second != before.second;
        },
        4 * cycleMsecs);
    if (!changed)
        return QStringLiteral("no change of both screens from %1 and %2")
            .arg(before.first)
            .arg(before.second);
    qInfo("changed to %d and %d", now.first, now.second);
    return QString();
}

int CycleTest::waitForChange(Display* display, const QList<Window>& windows, int other, int msecs) const
{
    // A fade takes about a second; windows that change together show two different
    // effects in full at most for a moment, while a busy machine delays one process's
    // frames, never for as long as a fade.
    constexpr qint64 apartLimitMsecs = 1000;
    QElapsedTimer clock;
    clock.start();
    qint64 apartSince = -1;
    while (clock.elapsed() < msecs) {
        QSet<int> effects;
        for (const Window window : windows)
            effects.insert(effectShown(display, window));
        effects.remove(-1);
        if (effects.size() > 1) {
            if (apartSince < 0)
                apartSince = clock.elapsed();
            if (clock.elapsed() - apartSince >= apartLimitMsecs) {
                QString list;
                for (const int effect : effects)
                    list += QString::number(effect) + QLatin1Char(' ');
                QTest::qFail(qPrintable(QStringLiteral("the windows show different effects for %1 ms: ")
                                            .arg(clock.elapsed() - apartSince) +
                                        list),
                             __FILE__, __LINE__);
                return -1;
            }
            QTest::qWait(50);
            continue;
        }
        apartSince = -1;
        if (effects.size() == 1 && !effects.contains(other)) {
            const int effect = *effects.begin();
            // Every window, not only some, shows it.
            bool all = true;
            for (const Window window : windows)
                all = all && effectShown(display, window) == effect;
            if (all)
                return effect;
        }
        QTest::qWait(50);
    }
    return -1;
}

// Two screens, one window each: both start with the stored effect and change to the
// same next one at the same moment, and again to another after that.
void CycleTest::saverChangesEveryScreenAtOnce()
{
    XServer nested = twoScreens();
    QVERIFY2(!nested.display().isEmpty(), "Xephyr did not start");
    X11Connection connection(nested.display());
    QVERIFY(connection.display);
    Child saver(settings(2, 1));
    QVERIFY(saver.start(VORLAN_EXECUTABLE, {"/s"}, nested.display()));

    const QList<Window> windows = saverWindows(connection.display, saver);
    QCOMPARE(windows.size(), 2);

    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return effectShown(connection.display, windows[0]) == 2 &&
                            effectShown(connection.display, windows[1]) == 2;
                 },
                 startLimitMsecs),
             "the stored effect does not show on both screens");
    const int first = waitForChange(connection.display, windows, 2, 4 * cycleMsecs);
    if (QTest::currentTestFailed())
        return;
    qInfo("changed from effect 2 to %d", first);
    QVERIFY2(first >= 0, "no change on both screens");
    const int second = waitForChange(connection.display, windows, first, 4 * cycleMsecs);
    if (QTest::currentTestFailed())
        return;
    qInfo("then to %d", second);
    QVERIFY2(second >= 0, "no second change");
}

XServer CycleTest::twoScreens() const
{
    return XServer(2, pictureSize, m_server->display());
}

QList<Window> CycleTest::saverWindows(Display* display, Child& saver) const
{
    QList<Window> windows;
    for (const QString& id : saver.waitForWindows(2, startLimitMsecs))
        windows << id.toULong();
    // Left to right: the first screen's window stands at the left edge.
    const auto left = [display](Window window) {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return x;
    };
    std::sort(windows.begin(), windows.end(), [&left](Window a, Window b) { return left(a) < left(b); });
    return windows;
}

// A different effect on each screen: the first screen shows the stored effect, the
// other one another; after each change both show new effects, still different.
void CycleTest::saverShowsADifferentEffectOnEachScreen()
{
    XServer nested = twoScreens();
    QVERIFY2(!nested.display().isEmpty(), "Xephyr did not start");
    X11Connection connection(nested.display());
    QVERIFY(connection.display);
    Display* display = connection.display;
    Child saver(settings(2, 1, true));
    QVERIFY(saver.start(VORLAN_EXECUTABLE, {"/s"}, nested.display()));
    const QList<Window> windows = saverWindows(display, saver);
    QCOMPARE(windows.size(), 2);

    QPair<int, int> now;
    QVERIFY2(QTest::qWaitFor([&] { return (now = bothShown(display, windows)).first == 2; }, startLimitMsecs),
             "the stored effect does not show on the first screen");
    qInfo("first screen %d, second %d", now.first, now.second);
    QVERIFY2(now.second != 2, "both screens show the stored effect");
    for (int change = 0; change < 2; ++change) {
        const QString missed = waitForBothToChange(display, windows, now);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY2(now.first != now.second,
                 qPrintable(QStringLiteral("both screens show effect %1").arg(now.first)));
    }
}

void CycleTest::windowIdRun_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("storedMinutes");
    QTest::addColumn<int>("firstEffect");
    QTest::addColumn<bool>("changes");
    QTest::newRow("the stored interval") << QStringList() << 1 << 4 << true;
    QTest::newRow("-cycle with none stored, from -effect")
        << QStringList{"-cycle", "1", "-effect", "6"} << -1 << 6 << true;
    QTest::newRow("--cycle 0 over a stored interval") << QStringList{"--cycle", "0"} << 1 << 4 << false;
    QTest::newRow("nothing stored: as before, one effect") << QStringList() << -1 << 4 << false;
}

void CycleTest::windowIdRun()
{
    QFETCH(QStringList, switches);
    QFETCH(int, storedMinutes);
    QFETCH(int, firstEffect);
    QFETCH(bool, changes);
    X11Connection connection(m_server->display());
    QVERIFY(connection.display);
    Display* display = connection.display;
    const Window host = mappedWindow(display, QRect(QPoint(10, 10), pictureSize));

    Child vorlan(settings(4, storedMinutes));
    QVERIFY(vorlan.start(VORLAN_EXECUTABLE, QStringList{"-window-id", QString::number(host)} + switches,
                         m_server->display()));
    QVERIFY2(QTest::qWaitFor([&] { return effectShown(display, host) == firstEffect; }, startLimitMsecs),
             qPrintable(QStringLiteral("effect %1 does not show first").arg(firstEffect)));
    const int next = waitForChange(display, {host}, firstEffect, changes ? 4 * cycleMsecs : 3 * cycleMsecs);
    if (QTest::currentTestFailed())
        return;
    if (changes)
        QVERIFY2(next >= 0, "the effect did not change");
    else
        QVERIFY2(next < 0, qPrintable(QStringLiteral("the effect changed to %1").arg(next)));
    QVERIFY(vorlan.isRunning());
    XDestroyWindow(display, host);
    XSync(display, False);
}

// A change to an effect whose program does not build is no change: the window goes on
// showing its effect, the driver's words are in the log as for any failed program, and
// the effect is tried again at its next turn. Every effect but the stored one is handed
// to the driver as a program that does not link, each naming its effect.
void CycleTest::effectThatDoesNotBuildIsPassedOver()
{
    constexpr int kept = 4;
    Child vorlan(settings(kept, 1));
    QVector<int> others;
    for (int effect = 0; effect < effectCount; ++effect)
        if (effect != kept)
            others << effect;
    const QString broken = brokenPrograms(vorlan, others);
    QVERIFY(!broken.isEmpty());
    // A copy of its own writes its log beside it, in the test's folder.
    const QString executable = vorlan.filePath("vorlan");
    QVERIFY(QFile::copy(VORLAN_EXECUTABLE, executable));
    const QString log = vorlan.filePath("vorlan.log");

    X11Connection connection(m_server->display());
    QVERIFY(connection.display);
    Display* display = connection.display;
    const Window host = mappedWindow(display, QRect(QPoint(10, 10), pictureSize));
    QVERIFY(vorlan.start(executable, {"-window-id", QString::number(host)}, m_server->display(),
                         {QStringLiteral("MESA_SHADER_READ_PATH=") + broken}));
    QVERIFY2(QTest::qWaitFor([&] { return effectShown(display, host) == kept; }, startLimitMsecs),
             "the stored effect does not show");

    // Each failed change is read from the log, which is then removed. The picture seen
    // last before it is the kept effect: no change before it left the window black. Eight
    // failures among seven effects repeat one; twelve intervals hold at least ten.
    const QRegularExpression named(QStringLiteral("brokenEffect(\\d)"));
    QVector<int> failed;
    int lastShown = kept;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 12 * cycleMsecs) {
        QFile file(log);
        const QRegularExpressionMatch match =
            named.match(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
        if (match.hasMatch()) {
            file.remove();
            const int effect = match.captured(1).toInt();
            QVERIFY2(lastShown == kept, qPrintable(QStringLiteral("before the change to effect %1 the window "
                                                                  "showed %2 (-1: none)")
                                                       .arg(effect)
                                                       .arg(lastShown)));
            const bool again = failed.contains(effect);
            failed << effect;
            if (again)
                break;
        }
        lastShown = effectShown(display, host);
        QTest::qWait(50);
    }
    QString list;
    for (const int effect : failed)
        list += QString::number(effect) + QLatin1Char(' ');
    qInfo("failed changes: %s", qPrintable(list));
    QVERIFY2(failed.size() > 1 && failed.indexOf(failed.last()) < failed.size() - 1,
             qPrintable(QStringLiteral("no effect was tried again; failed: ") + list));
    QVERIFY(vorlan.isRunning());
    XDestroyWindow(display, host);
    XSync(display, False);
}

void CycleTest::separateProcessesAgree_data()
{
    QTest::addColumn<bool>("different");
    QTest::newRow("one effect on every monitor") << false;
    QTest::newRow("a different effect on each monitor") << true;
}

// Two processes, one -window-id run each in a window of its own on a monitor of its own
// (as xscreensaver runs one per monitor), started a second apart: without the choice
// both show the stored effect, and after each change both show one effect again. With
// a different effect on each screen, the first monitor's opens with the stored effect,
// the two never show one effect, and each shows its monitor's effect of the clock.
void CycleTest::separateProcessesAgree()
{
    QFETCH(bool, different);
    constexpr int stored = 4;
    XServer nested = twoScreens();
    QVERIFY2(!nested.display().isEmpty(), "Xephyr did not start");
    X11Connection connection(nested.display());
    QVERIFY(connection.display);
    Display* display = connection.display;
    const QList<Window> hosts{mappedWindow(display, QRect(QPoint(0, 0), pictureSize)),
                              mappedWindow(display, QRect(QPoint(pictureSize.width(), 0), pictureSize))};
    Child first(settings(stored, 1, different));
    Child second(settings(stored, 1, different));
    QVERIFY(first.start(VORLAN_EXECUTABLE, {"-window-id", QString::number(hosts[0])}, nested.display()));
    QTest::qWait(1000);
    QVERIFY(second.start(VORLAN_EXECUTABLE, {"-window-id", QString::number(hosts[1])}, nested.display()));
    QPair<int, int> now;
    QVERIFY2(
        QTest::qWaitFor([&] { return (now = bothShown(display, hosts)).first == stored; }, startLimitMsecs),
        "the stored effect does not show in the first window");
    qInfo("first window %d, second %d", now.first, now.second);
    if (!different) {
        int effect = stored;
        QCOMPARE(now.second, stored);
        for (int change = 0; change < 3; ++change) {
            const int next = waitForChange(display, hosts, effect, 4 * cycleMsecs);
            if (QTest::currentTestFailed())
                return;
            qInfo("both changed from effect %d to %d", effect, next);
            QVERIFY2(next >= 0, qPrintable(QStringLiteral("no change from effect %1 in both").arg(effect)));
            effect = next;
        }
    } else {
        QVERIFY2(now.second != stored, "both windows show the stored effect");
        // Every sample in which both show an effect in full, through two changes of the
        // first: they differ, and once a window has changed (each process changes first at
        // the end of the interval it started in) it shows its monitor's effect of the
        // interval, or in the first moments of one (before the fade shows) the last's.
        const QPair<int, int> opening = now;
        bool changed[2] = {false, false};
        int changes = 0;
        int samples = 0;
        QPair<int, int> last = now;
        qint64 alikeSince = -1;
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 4 * cycleMsecs;
        while (changes < 2 && QDateTime::currentMSecsSinceEpoch() < deadline) {
            const qint64 taken = QDateTime::currentMSecsSinceEpoch();
            now = bothShown(display, hosts);
            QTest::qWait(100);
            if (now.first < 0)
                continue;
            ++samples;
            // The second monitor shows now what the first shows next, so a process that
            // is late by more than a fade shows its neighbour's effect for a moment.
            if (now.first != now.second)
                alikeSince = -1;
            else if (alikeSince < 0)
                alikeSince = taken;
            QVERIFY2(alikeSince < 0 || taken - alikeSince < 1000,
                     qPrintable(QStringLiteral("both windows show effect %1 from %2 ms to %3 ms")
                                    .arg(now.first)
                                    .arg(alikeSince % cycleMsecs)
                                    .arg(taken % cycleMsecs)));
            changes += now.first != last.first ? 1 : 0;
            changed[0] = changed[0] || now.first != opening.first;
            changed[1] = changed[1] || now.second != opening.second;
            last = now;
            const qint64 interval = taken / cycleMsecs;
            const bool early = taken - interval * cycleMsecs < cycleMsecs / 2;
            for (int screen = 0; screen < 2; ++screen) {
                if (!changed[screen])
                    continue;
                const int shown = screen == 0 ? now.first : now.second;
                const int expected = EffectOrder::atInterval(interval, screen);
                const int before = EffectOrder::atInterval(interval - 1, screen);
                QVERIFY2(shown == expected || (early && shown == before),
                         qPrintable(QStringLiteral("monitor %1 shows effect %2 in interval %3, not %4")
                                        .arg(screen)
                                        .arg(shown)
                                        .arg(interval)
                                        .arg(expected)));
            }
        }
        QVERIFY2(changes == 2, qPrintable(QStringLiteral("%1 changes of the first window").arg(changes)));
        qInfo("%d samples with both effects shown, the last %d and %d", samples, now.first, now.second);
        QVERIFY(samples > 10);
    }
    QVERIFY(first.isRunning() && second.isRunning());
    for (const Window host : hosts)
        XDestroyWindow(display, host);
    XSync(display, False);
}

QString CycleTest::brokenPrograms(Child& child, const QVector<int>& effects) const
{
    const QDir broken(child.filePath("broken"));
    if (!broken.mkpath("."))
        return QString();
    for (const int effect : effects) {
        if (m_fragmentNames[effect].isEmpty()) {
            qWarning("the driver named no program of effect %d alone", effect);
            return QString();
        }
        QFile source(broken.filePath(m_fragmentNames[effect]));
        const QByteArray function = "brokenEffect" + QByteArray::number(effect) + "()";
        if (!source.open(QIODevice::WriteOnly))
            return QString();
        source.write("#version 110\nvoid " + function + ";\nvoid main() { " + function + "; }\n");
    }
    return broken.path();
}

void CycleTest::saverScreensPassOverWhatDoesNotBuild_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("different");
    QTest::addColumn<QVector<int>>("broken");
    QTest::addColumn<int>("minutes");
    const QVector<int> allButFirst{1, 2, 3, 4, 5, 6, 7};
    // Without changes a screen that opens black stays black.
    QTest::newRow("a different effect on each, only effect 0 builds") << 0 << true << allButFirst << 0;
    QTest::newRow("a different effect on each, the stored one does not build")
        << 5 << true << QVector<int>{5, 6} << 0;
    QTest::newRow("one effect, stored outside the list") << 99 << false << QVector<int>{} << 0;
    QTest::newRow("a different effect on each, stored below the list") << -1 << true << QVector<int>{0} << 0;
    QTest::newRow("changing, a different effect on each, only effect 0 builds")
        << 0 << true << allButFirst << 1;
    QTest::newRow("changing, a different effect on each, effects 0 and 1 build")
        << 0 << true << QVector<int>{2, 3, 4, 5, 6, 7} << 1;
    QTest::newRow("changing, a different effect on each, the stored one does not build")
        << 5 << true << QVector<int>{5, 6} << 1;
    QTest::newRow("changing, one effect, stored outside the list") << 99 << false << QVector<int>{} << 1;
}

// Two screens whose effects do not all build, or whose stored effect is none of the
// list: from the start on, both screens show effects that build, the stored one on the
// first where it builds; with a different effect on each, the two differ wherever two
// effects build; without changes, or with nothing else to change to, they keep them,
// and otherwise both change to effects neither showed just before.
void CycleTest::saverScreensPassOverWhatDoesNotBuild()
{
    QFETCH(int, stored);
    QFETCH(bool, different);
    QFETCH(QVector<int>, broken);
    QFETCH(int, minutes);
    const int left = effectCount - broken.size();
    XServer nested = twoScreens();
    QVERIFY2(!nested.display().isEmpty(), "Xephyr did not start");
    X11Connection connection(nested.display());
    QVERIFY(connection.display);
    Display* display = connection.display;
    Child saver(settings(stored, minutes, different));
    const QString readPath = brokenPrograms(saver, broken);
    QVERIFY(!readPath.isEmpty());
    QVERIFY(saver.start(VORLAN_EXECUTABLE, {"/s"}, nested.display(),
                        {QStringLiteral("MESA_SHADER_READ_PATH=") + readPath}));
    const QList<Window> windows = saverWindows(display, saver);
    QCOMPARE(windows.size(), 2);

    const auto shown = [&] { return bothShown(display, windows); };
    // What both screens show meets the rules; the first message it breaks otherwise.
    const auto fault = [&](const QPair<int, int>& now) {
        for (const int effect : {now.first, now.second})
            if (broken.contains(effect))
                return QStringLiteral("effect %1 shows, which does not build").arg(effect);
        if (!different && now.first != now.second)
            return QStringLiteral("the screens show effects %1 and %2").arg(now.first).arg(now.second);
        if (different && left > 1 && now.first == now.second)
            return QStringLiteral("both screens show effect %1").arg(now.first);
        return QString();
    };
    QPair<int, int> now;
    const bool storedBuilds = stored >= 0 && stored < effectCount && !broken.contains(stored);
    QVERIFY2(QTest::qWaitFor([&] { return (now = shown()).first >= 0; }, startLimitMsecs),
             qPrintable(QStringLiteral("a screen shows no effect: %1 and %2 (-1: none)")
                            .arg(effectShown(display, windows[0]))
                            .arg(effectShown(display, windows[1]))));
    qInfo("first screen %d, second %d", now.first, now.second);
    QVERIFY2(fault(now).isEmpty(), qPrintable(fault(now)));
    if (storedBuilds)
        QCOMPARE(now.first, stored);
    if (minutes == 0 || left == 1) {
        // Nothing changes, and neither screen goes black.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2 * cycleMsecs) {
            QCOMPARE(shown(), now);
            QTest::qWait(100);
        }
        return;
    }
    for (int change = 0; change < 2; ++change) {
        const QString missed = waitForBothToChange(display, windows, now);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY2(fault(now).isEmpty(), qPrintable(fault(now)));
    }
}

QTEST_GUILESS_MAIN(CycleTest)
#include "tst_cycle_e2e.moc"
