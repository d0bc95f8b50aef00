// The termination requests (SIGTERM, as screensaver daemons send it; SIGHUP, as a closed
// terminal or an ended session sends it) in every mode, on a screen large enough that
// the slowest effect takes seconds per frame: the process must be gone soon after the
// request, whatever it is drawing, and die of the signal itself. A hang-up that the
// process was started ignoring (nohup) stays ignored.

#include "Sandbox.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSettings>
#include <QtTest>

#include <X11/Xlib.h>

#include <csignal>
#include <memory>

namespace {

constexpr int startLimitMsecs = 30000;
// Half a second is asked for; the bound leaves room for a busy machine.
constexpr int endLimitMsecs = 2000;
// How long a process that ignores the request is watched for going on regardless.
constexpr int ignoredWatchMsecs = 1500;
// The slowest effect: several seconds a frame at this size on a software renderer.
constexpr int slowEffect = 6;
constexpr int screenWidth = 3840;
constexpr int screenHeight = 2160;

} // namespace

class TerminationTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void endsSoonAndByTheSignal_data();
    void endsSoonAndByTheSignal();

private:
    QList<Window> children(Window window) const;
    QSet<Window> viewableChildren(Window window) const;

    std::unique_ptr<XServer> m_server;
    Display* m_display = nullptr;
};

void TerminationTest::initTestCase()
{
    m_server = std::make_unique<XServer>(
        QStringLiteral("Xvfb"), QStringList{QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight)});
    QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start");
    ignoreXErrors();
    m_display = XOpenDisplay(m_server->display().toLatin1().constData());
    QVERIFY(m_display);
}

void TerminationTest::cleanupTestCase()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_server.reset();
}

QList<Window> TerminationTest::children(Window window) const
{
    return childWindows(m_display, window);
}

QSet<Window> TerminationTest::viewableChildren(Window window) const
{
    QSet<Window> result;
    for (const Window child : children(window)) {
        XWindowAttributes state{};
        if (XGetWindowAttributes(m_display, child, &state) && state.map_state == IsViewable)
            result.insert(child);
    }
    return result;
}

void TerminationTest::endsSoonAndByTheSignal_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("inHostWindow");
    QTest::addColumn<bool>("storesChoices");
    QTest::addColumn<int>("request");
    // Started with the request ignored, as nohup starts a program.
    QTest::addColumn<bool>("ignoredAtStart");

    QTest::newRow("saver while a slow frame is drawn") << "/s" << false << false << SIGTERM << false;
    QTest::newRow("preview in a large host while a slow frame is drawn")
        << "/p {id}" << true << false << SIGTERM << false;
    QTest::newRow("window id while a slow frame is drawn")
        << "-window-id {id}" << true << false << SIGTERM << false;
    QTest::newRow("root window while a slow frame is drawn")
        << "--root" << false << false << SIGTERM << false;
    QTest::newRow("settings dialog closes as by its Close button, keeping the choices")
        << "" << false << true << SIGTERM << false;
    QTest::newRow("hang-up: saver while a slow frame is drawn") << "/s" << false << false << SIGHUP << false;
    QTest::newRow("hang-up: root window while a slow frame is drawn")
        << "--root" << false << false << SIGHUP << false;
    QTest::newRow("hang-up: settings dialog closes, keeping the choices")
        << "" << false << true << SIGHUP << false;
    QTest::newRow("hang-up under nohup: the saver goes on") << "/s" << false << false << SIGHUP << true;
    QTest::newRow("hang-up under nohup: the dialog goes on") << "" << false << false << SIGHUP << true;
}

void TerminationTest::endsSoonAndByTheSignal()
{
    QFETCH(QString, arguments);
    QFETCH(bool, inHostWindow);
    QFETCH(bool, storesChoices);
    QFETCH(int, request);
    QFETCH(bool, ignoredAtStart);

    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    if (!storesChoices)
        QVERIFY(sandbox.writeSettings("[General]\nShader=" + QByteArray::number(slowEffect) + "\n"));

    const Window root = DefaultRootWindow(m_display);
    Window host = root;
    if (inHostWindow) {
        host = XCreateSimpleWindow(m_display, root, 0, 0, screenWidth, screenHeight, 0, 0, 0x446688);
        XMapWindow(m_display, host);
        XSync(m_display, False);
        arguments.replace(QLatin1String("{id}"), QString::number(host));
    }
    const QSet<Window> before = viewableChildren(host);

    QProcess vorlan;
    vorlan.setProcessChannelMode(QProcess::ForwardedChannels);
    // An ignored signal stays ignored in the child, as nohup relies on.
    const sighandler_t previous = ignoredAtStart ? std::signal(request, SIG_IGN) : SIG_ERR;
    const bool started =
        sandbox.start(vorlan, arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts), m_server->display());
    if (previous != SIG_ERR)
        std::signal(request, previous);
    QVERIFY(started);

    QElapsedTimer clock;
    clock.start();
    while ((viewableChildren(host) - before).isEmpty() && clock.elapsed() < startLimitMsecs &&
           vorlan.state() == QProcess::Running)
        QTest::qWait(50);
    const bool shown = !(viewableChildren(host) - before).isEmpty();
    // Into the first frames, which at this size take seconds each.
    QTest::qWait(1000);
    const bool running = vorlan.state() == QProcess::Running;

    clock.restart();
    ::kill(pid_t(vorlan.processId()), request);
    // An ignored request leaves the process as it was; the termination request then ends it.
    const bool outlasted = ignoredAtStart && !vorlan.waitForFinished(ignoredWatchMsecs);
    if (outlasted) {
        request = SIGTERM;
        clock.restart();
        ::kill(pid_t(vorlan.processId()), request);
    }
    const bool ended = vorlan.waitForFinished(endLimitMsecs);
    const qint64 endMsecs = clock.elapsed();
    if (!ended) {
        vorlan.kill();
        vorlan.waitForFinished();
    }
    if (inHostWindow)
        XDestroyWindow(m_display, host);
    XSync(m_display, False);

    QVERIFY2(shown, "no window appeared");
    QVERIFY2(running, "ended before the termination request");
    QVERIFY2(outlasted == ignoredAtStart, "an ignored hang-up ended the process");
    QVERIFY2(ended,
             qPrintable(QStringLiteral("still there %1 ms after the termination request").arg(endMsecs)));
    qInfo("ended %lld ms after the termination request", endMsecs);
    // For a process that died of a signal the toolkit reports the signal as the exit code.
    QCOMPARE(vorlan.exitStatus(), QProcess::CrashExit);
    QCOMPARE(vorlan.exitCode(), request);

    if (storesChoices) {
        QSettings stored(sandbox.settingsFile(), QSettings::IniFormat);
        QVERIFY2(stored.contains(QStringLiteral("Shader")), "the dialog's choices were not stored");
        QVERIFY(stored.contains(QStringLiteral("ManualClose")));
    }
}

QTEST_GUILESS_MAIN(TerminationTest)
#include "tst_termination_e2e.moc"
