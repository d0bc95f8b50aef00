// Changing effects end to end: the real saver on two screens and a -window-id run,
// with the interval shortened by the test hook and the effect clock pinned, so that
// every effect shows one still picture. Which effect a window shows is read by
// comparing it with a frame of each effect drawn by vorlan-frame at the same time.

#include "app/Effects.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WindowGrab.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <X11/Xlib.h>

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

QByteArray settings(int shader, int cycleMinutes)
{
    QByteArray text = "[General]\nShader=" + QByteArray::number(shader) + "\nManualClose=false\n";
    if (cycleMinutes >= 0)
        text += "CycleMinutes=" + QByteArray::number(cycleMinutes) + "\n";
    return text;
}

// An X connection closed with its owner.
struct Connection
{
    explicit Connection(const QString& name) : display(XOpenDisplay(name.toLatin1().constData())) {}
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};

} // namespace

class CycleTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saverChangesEveryScreenAtOnce();
    void windowIdRun_data();
    void windowIdRun();

private:
    // The effect `window` shows: the index of the reference it matches, -1 for none (a
    // picture in a fade, or not drawn yet).
    int effectShown(Display* display, Window window) const;
    // Polls until every window shows one effect other than `other`; that effect, or
    // -1 when none came within `msecs`. Two windows showing two effects fail the test.
    int waitForChange(Display* display, const QList<Window>& windows, int other, int msecs) const;

    std::unique_ptr<XServer> m_server;
    QVector<QImage> m_references;
};

void CycleTest::initTestCase()
{
    ignoreXErrors();
    m_server = std::make_unique<XServer>("Xvfb", QStringList{"-screen", "0", "640x480x24"});
    QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start");
    for (int effect = 0; effect < effectCount; ++effect) {
        Child frame;
        const QString output = frame.filePath("frame.png");
        QVERIFY(frame.start(VORLAN_FRAME_EXECUTABLE,
                            {"--effect", QString::number(effect), "--time", pinnedEffectTime, "--size",
                             QStringLiteral("%1x%2").arg(pictureSize.width()).arg(pictureSize.height()),
                             "--output", output},
                            m_server->display()));
        QVERIFY(frame.endsCleanly(30000));
        m_references << QImage(output).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(m_references.last().size(), pictureSize);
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

int CycleTest::waitForChange(Display* display, const QList<Window>& windows, int other, int msecs) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < msecs) {
        QSet<int> effects;
        for (const Window window : windows)
            effects.insert(effectShown(display, window));
        effects.remove(-1);
        // A fade takes about a second; windows that change together never show two
        // different effects in full at once.
        if (effects.size() > 1) {
            QString list;
            for (const int effect : effects)
                list += QString::number(effect) + QLatin1Char(' ');
            QTest::qFail(qPrintable(QStringLiteral("the windows show different effects: ") + list), __FILE__,
                         __LINE__);
            return -1;
        }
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
    XServer nested("Xephyr",
                   {"+xinerama", "-extension", "RANDR", "-screen", "320x240", "-screen", "320x240", "-ac"},
                   m_server->display());
    QVERIFY2(!nested.display().isEmpty(), "Xephyr did not start");
    Connection connection(nested.display());
    QVERIFY(connection.display);
    Child saver(settings(2, 1));
    QVERIFY(saver.start(VORLAN_EXECUTABLE, {"/s"}, nested.display()));

    QList<Window> windows;
    for (const QString& id : saver.waitForWindows(2, startLimitMsecs))
        windows << id.toULong();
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
    Connection connection(m_server->display());
    QVERIFY(connection.display);
    Display* display = connection.display;
    const Window host =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, unsigned(pictureSize.width()),
                            unsigned(pictureSize.height()), 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);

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

QTEST_GUILESS_MAIN(CycleTest)
#include "tst_cycle_e2e.moc"
