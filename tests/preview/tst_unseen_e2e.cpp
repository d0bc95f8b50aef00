// A preview nobody can see, end to end: the real executable in -window-id under a
// virtual X server of the test's own. While its host, or a window above the host, is
// unmapped the preview asks for no frames and its processor use (read from /proc)
// falls to almost nothing; mapped again it draws new pictures; destroyed while hidden
// it still ends vorlan.

#include "tests/support/ChildProcess.h"
#include "tests/support/WindowGrab.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <X11/Xlib.h>

#include <unistd.h>

namespace {

// Hangs are failures; the time a run needs is printed, not judged.
constexpr int startLimitMsecs = 60000;
constexpr int exitLimitMsecs = 10000;
constexpr int hostWidth = 320;
constexpr int hostHeight = 240;
// The effect and window of the measurement that showed the waste.
constexpr int heavyEffect = 6;
// Almost nothing: what a stopped preview may use of one core.
constexpr double idleCoreShare = 0.05;

// The processor time the process has used, user and system, in clock ticks; -1 when
// it cannot be read.
qint64 processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces; the fields after it are counted from
    // the state, the third field.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int userField = 14 - 3;
    constexpr int systemField = 15 - 3;
    if (fields.size() <= systemField)
        return -1;
    return fields[userField].toLongLong() + fields[systemField].toLongLong();
}

// The share of one core the process uses over the next `msecs`; -1 when unreadable.
double coreShare(qint64 pid, int msecs)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 before = processorTicks(pid);
    QTest::qWait(msecs);
    const qint64 after = processorTicks(pid);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (before < 0 || after < 0)
        return -1;
    return double(after - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

// How many of `grabs` grabs, a third of a second apart, show a picture other than the
// one before.
int newPictures(Display* display, Window window, int grabs)
{
    int pictures = 0;
    QImage last = grabWindow(display, window);
    for (int grab = 0; grab < grabs; ++grab) {
        QTest::qWait(333);
        const QImage now = grabWindow(display, window);
        pictures += now != last;
        last = now;
    }
    return pictures;
}

} // namespace

class UnseenTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stopsWhileHiddenAndDrawsAgain_data();
    void stopsWhileHiddenAndDrawsAgain();
    void hostDestroyedWhileHiddenEndsVorlan();

private:
    // A host window inside a mapped parent of its own, both mapped; the parent in `parent`.
    Window createHost(Window* parent);
    // Starts vorlan in the host and waits for its picture there.
    bool startIn(ChildProcess& child, Window host);
    QString xdotoolOn(const QStringList& arguments);

    std::unique_ptr<XServer> m_server;
    Display* m_display = nullptr;
};

void UnseenTest::initTestCase()
{
    ignoreXErrors();
    m_server = std::make_unique<XServer>("Xvfb", QStringList{"-screen", "0", "640x480x24"});
    QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start");
    m_display = XOpenDisplay(m_server->display().toLatin1().constData());
    QVERIFY(m_display);
}

void UnseenTest::cleanupTestCase()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_server.reset();
}

Window UnseenTest::createHost(Window* parent)
{
    *parent = mappedWindow(m_display, QRect(0, 0, hostWidth + 20, hostHeight + 20));
    return mappedWindow(m_display, QRect(10, 10, hostWidth, hostHeight), *parent);
}

bool UnseenTest::startIn(ChildProcess& child, Window host)
{
    if (!child.start(VORLAN_EXECUTABLE,
                     {"-window-id", QString::number(host), "-effect", QString::number(heavyEffect)},
                     m_server->display()))
        return false;
    return QTest::qWaitFor([&] { return !isBlack(m_display, host); }, startLimitMsecs);
}

QString UnseenTest::xdotoolOn(const QStringList& arguments)
{
    return xdotool(m_server->display(), arguments);
}

void UnseenTest::stopsWhileHiddenAndDrawsAgain_data()
{
    QTest::addColumn<bool>("hideParent");
    QTest::newRow("host unmapped") << false;
    QTest::newRow("the host's own parent unmapped, the host mapped") << true;
}

void UnseenTest::stopsWhileHiddenAndDrawsAgain()
{
    QFETCH(bool, hideParent);
    Window parent = 0;
    const Window host = createHost(&parent);
    const Window hidden = hideParent ? parent : host;
    ChildProcess child;
    QVERIFY2(startIn(child, host), "the effect does not show in the host");
    QVERIFY2(newPictures(m_display, host, 6) >= 2, "the shown preview's picture does not move");
    const double shown = coreShare(child.processId(), 3000);

    xdotoolOn({"windowunmap", "--sync", QString::number(hidden)});
    // Time for the preview to notice and a frame under way to end.
    QTest::qWait(2000);
    const double unseen = coreShare(child.processId(), 5000);
    qInfo("share of a core: %.3f shown, %.3f hidden", shown, unseen);
    QVERIFY(child.isRunning());
    QVERIFY2(unseen >= 0.0 && unseen < idleCoreShare,
             qPrintable(QStringLiteral("hidden, the preview uses %1 of a core").arg(unseen)));

    xdotoolOn({"windowmap", "--sync", QString::number(hidden)});
    QVERIFY2(QTest::qWaitFor([&] { return newPictures(m_display, host, 3) >= 2; }, startLimitMsecs),
             "mapped again, the preview draws no new pictures");
    XDestroyWindow(m_display, parent);
    XSync(m_display, False);
    QVERIFY(child.endsCleanly(exitLimitMsecs));
}

void UnseenTest::hostDestroyedWhileHiddenEndsVorlan()
{
    Window parent = 0;
    const Window host = createHost(&parent);
    ChildProcess child;
    QVERIFY2(startIn(child, host), "the effect does not show in the host");
    xdotoolOn({"windowunmap", "--sync", QString::number(host)});
    QTest::qWait(2000);
    QVERIFY(child.isRunning());
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(child.endsCleanly(exitLimitMsecs), "vorlan runs on after its hidden host was destroyed");
    qInfo("vorlan ended %lld ms after its hidden host was destroyed", clock.elapsed());
    XDestroyWindow(m_display, parent);
    XSync(m_display, False);
}

QTEST_GUILESS_MAIN(UnseenTest)
#include "tst_unseen_e2e.moc"
