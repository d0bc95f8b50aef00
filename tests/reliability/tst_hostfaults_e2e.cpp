// The preview against its host's faults: the host process killed outright while the
// preview draws, a host that keeps resizing, a host whose window id another client's
// window takes at once, and two previews given the same host. The preview must end by
// itself, with exit code 0, soon after the host is gone.

#include "Sandbox.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <X11/Xlib.h>

#include <csignal>
#include <memory>

namespace {

constexpr int startLimitMsecs = 30000;
constexpr int exitLimitMsecs = 5000;

} // namespace

class HostFaultsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostProcessKilled_data();
    void hostProcessKilled();
    void twoPreviewsOneHost();

private:
    Window startHost(QProcess& host, const QSize& size, bool resizing);
    void startPreview(QProcess& vorlan, const Sandbox& sandbox, Window host);
    bool waitForChildren(Window host, int count, QProcess& vorlan);
    // With a successor, a new host process is started at once after the kill: the X
    // server gives it the dead host's client slot, so its window gets the same id.
    void killHostAndExpectExit(QProcess& host, const QList<QProcess*>& previews, Window window = 0,
                               QProcess* successor = nullptr);

    std::unique_ptr<XServer> m_server;
    Display* m_display = nullptr;
};

void HostFaultsTest::initTestCase()
{
    m_server = std::make_unique<XServer>(
        QStringLiteral("Xvfb"),
        QStringList{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x24")});
    QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start");
    ignoreXErrors();
    m_display = XOpenDisplay(m_server->display().toLatin1().constData());
    QVERIFY(m_display);
}

void HostFaultsTest::cleanupTestCase()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_server.reset();
}

Window HostFaultsTest::startHost(QProcess& host, const QSize& size, bool resizing)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_server->display());
    host.setProcessEnvironment(environment);
    QStringList arguments{QString::number(size.width()), QString::number(size.height())};
    if (resizing)
        arguments << QStringLiteral("--resize");
    host.start(QStringLiteral(RELIABILITY_HOST), arguments);
    QElapsedTimer clock;
    clock.start();
    while (!host.canReadLine() && clock.elapsed() < startLimitMsecs && host.state() != QProcess::NotRunning)
        host.waitForReadyRead(100);
    return host.canReadLine() ? Window(host.readLine().trimmed().toULong()) : 0;
}

void HostFaultsTest::startPreview(QProcess& vorlan, const Sandbox& sandbox, Window host)
{
    vorlan.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(sandbox.start(vorlan, {QStringLiteral("/p"), QString::number(host)}, m_server->display()));
}

bool HostFaultsTest::waitForChildren(Window host, int count, QProcess& vorlan)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < startLimitMsecs && vorlan.state() == QProcess::Running) {
        if (childWindows(m_display, host).size() >= count)
            return true;
        QTest::qWait(50);
    }
    return false;
}

// SIGKILL: the host gets no chance to destroy its window; the X server does that when
// the connection drops.
void HostFaultsTest::killHostAndExpectExit(QProcess& host, const QList<QProcess*>& previews, Window window,
                                           QProcess* successor)
{
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(host.processId()), SIGKILL);
    host.waitForFinished();
    if (successor) {
        const Window reused = startHost(*successor, QSize(100, 80), false);
        qInfo("window %lu after %lld ms; the killed host's was %lu", reused, clock.elapsed(), window);
        QVERIFY2(reused == window, "the X server did not give the host's id to the next window");
    }
    for (QProcess* vorlan : previews) {
        const bool ended = vorlan->waitForFinished(exitLimitMsecs);
        if (!ended) {
            vorlan->kill();
            vorlan->waitForFinished();
        }
        QVERIFY2(ended, "a preview outlived its killed host");
        qInfo("a preview ended %lld ms after its host was killed", clock.elapsed());
        QCOMPARE(vorlan->exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorlan->exitCode(), 0);
    }
}

void HostFaultsTest::hostProcessKilled_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QSize>("hostSize");
    QTest::addColumn<bool>("resizing");
    QTest::addColumn<int>("drawMsecs");
    QTest::addColumn<bool>("idReused");

    // Effect 4 takes long per frame on a software driver: the kill lands mid-frame.
    QTest::newRow("killed while a slow effect draws") << 4 << QSize(320, 240) << false << 1500 << false;
    QTest::newRow("killed as soon as the preview is in") << 0 << QSize(160, 120) << false << 0 << false;
    QTest::newRow("killed while it keeps resizing its window")
        << 2 << QSize(200, 150) << true << 1500 << false;
    QTest::newRow("killed, and its window id at once another client's")
        << 0 << QSize(160, 120) << false << 1500 << true;
}

void HostFaultsTest::hostProcessKilled()
{
    QFETCH(int, effect);
    QFETCH(QSize, hostSize);
    QFETCH(bool, resizing);
    QFETCH(int, drawMsecs);
    QFETCH(bool, idReused);

    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.writeSettings("[General]\nShader=" + QByteArray::number(effect) + "\n"));

    QProcess host;
    const Window window = startHost(host, hostSize, resizing);
    QVERIFY2(window, "the host did not start");
    QProcess vorlan;
    startPreview(vorlan, sandbox, window);
    QVERIFY2(waitForChildren(window, 1, vorlan), "the preview did not appear in its host");
    QTest::qWait(drawMsecs);
    QVERIFY2(vorlan.state() == QProcess::Running, "the preview ended while its host was there");
    QProcess successor;
    killHostAndExpectExit(host, {&vorlan}, window, idReused ? &successor : nullptr);
    if (successor.state() != QProcess::NotRunning) {
        successor.kill();
        successor.waitForFinished();
    }
}

// Both draw into the host side by side in time; both end with it.
void HostFaultsTest::twoPreviewsOneHost()
{
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QProcess host;
    const Window window = startHost(host, QSize(160, 120), false);
    QVERIFY2(window, "the host did not start");
    QProcess first;
    QProcess second;
    startPreview(first, sandbox, window);
    startPreview(second, sandbox, window);
    QVERIFY2(waitForChildren(window, 2, first), "two previews are not both in the host");
    QTest::qWait(1500);
    QVERIFY(first.state() == QProcess::Running);
    QVERIFY(second.state() == QProcess::Running);
    killHostAndExpectExit(host, {&first, &second});
}

QTEST_GUILESS_MAIN(HostFaultsTest)
#include "tst_hostfaults_e2e.moc"
