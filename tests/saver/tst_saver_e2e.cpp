// The real `vorlan /s` on X servers of its own, driven with xdotool as a user would.

#include "tests/support/ChildFolder.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// The saver process with a settings folder of its own.
class Saver
{
public:
    Saver(const QString& display, bool manualClose) : m_display(display)
    {
        m_folder.writeSettings(QByteArray("[General]\nShader=0\nManualClose=") +
                               (manualClose ? "true" : "false") + "\n");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_folder.start(m_process, VORLAN_EXECUTABLE, {"/s"}, display);
    }
    ~Saver()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // The ids of the saver's visible windows, once `count` of them are mapped.
    QStringList waitForWindows(int count)
    {
        const QStringList windows =
            ::waitForWindows(m_display, {"--onlyvisible", "--class", "vorlan"}, count, 20000, &m_process);
        if (!isRunning())
            qWarning("the saver ended before its windows showed: exit code %d, status %d", exitCode(),
                     int(exitStatus()));
        // Let the first frames arrive before any input is sent.
        QTest::qWait(700);
        return windows;
    }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // True once the process has ended, also when it ended before this call.
    bool waitForExit(int msecs) { return !isRunning() || m_process.waitForFinished(msecs); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    ChildFolder m_folder;
    QProcess m_process;
    QString m_display;
};

// Input as a user's, which must reach the server.
void send(const QString& display, const QStringList& arguments)
{
    int exitCode = -1;
    xdotool(display, arguments, &exitCode);
    QCOMPARE(exitCode, 0);
}

// One motion a call, each given time to arrive: moves queued while a frame is drawn
// would be merged into one event by the toolkit.
void moveMouse(const QString& display, int times, int start)
{
    for (int i = 0; i < times; ++i) {
        send(display, {"mousemove", QString::number(start + 7 * i), QString::number(20 + 5 * i)});
        QTest::qWait(400);
    }
}

} // namespace

class TestSaverEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputEndsSaver_data();
    void inputEndsSaver();
    void elevenMovesAbsorbed();
    void manualCloseIgnoresInput();
    void twoScreens();

private:
    std::unique_ptr<XServer> m_server;
};

void TestSaverEndToEnd::initTestCase()
{
    m_server = std::make_unique<XServer>("Xvfb", QStringList{"-screen", "0", "320x240x24"});
    QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start");
}

void TestSaverEndToEnd::inputEndsSaver_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::newRow("a key press") << QStringList{"key", "a"};
    QTest::newRow("a shift press alone") << QStringList{"key", "shift"};
    QTest::newRow("a left click") << QStringList{"click", "1"};
    QTest::newRow("a right click") << QStringList{"click", "3"};
}

void TestSaverEndToEnd::inputEndsSaver()
{
    QFETCH(QStringList, input);
    Saver saver(m_server->display(), false);
    QCOMPARE(saver.waitForWindows(1).size(), 1);
    QVERIFY(saver.isRunning());
    send(m_server->display(), input);
    QVERIFY2(saver.waitForExit(5000), "the saver is still running");
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
}

void TestSaverEndToEnd::elevenMovesAbsorbed()
{
    Saver saver(m_server->display(), false);
    QCOMPARE(saver.waitForWindows(1).size(), 1);
    moveMouse(m_server->display(), 11, 100);
    QVERIFY2(!saver.waitForExit(1000), "eleven moves ended the saver");
    moveMouse(m_server->display(), 1, 300);
    QVERIFY2(saver.waitForExit(5000), "the twelfth move did not end the saver");
    QCOMPARE(saver.exitCode(), 0);
}

void TestSaverEndToEnd::manualCloseIgnoresInput()
{
    Saver saver(m_server->display(), true);
    QCOMPARE(saver.waitForWindows(1).size(), 1);
    send(m_server->display(), {"key", "a"});
    send(m_server->display(), {"click", "1"});
    moveMouse(m_server->display(), 30, 10);
    QVERIFY2(!saver.waitForExit(1500), "input ended a saver with manual close on");
}

// Two screens: one window each, both full screen on their own screen; a key ends both.
void TestSaverEndToEnd::twoScreens()
{
    XServer nested(2, QSize(640, 480), m_server->display());
    if (nested.display().isEmpty())
        QFAIL("Xephyr did not start");
    Saver saver(nested.display(), false);
    const QStringList windows = saver.waitForWindows(2);
    QCOMPARE(windows.size(), 2);
    QStringList geometries;
    for (const QString& window : windows) {
        const QString text = xdotool(nested.display(), {"getwindowgeometry", window});
        const QRegularExpressionMatch match =
            QRegularExpression("Position: (\\d+),(\\d+).*Geometry: (\\d+x\\d+)",
                               QRegularExpression::DotMatchesEverythingOption)
                .match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        geometries << match.captured(1) + "," + match.captured(2) + " " + match.captured(3);
    }
    geometries.sort();
    QCOMPARE(geometries, (QStringList{"0,0 640x480", "640,0 640x480"}));
    send(nested.display(), {"key", "a"});
    QVERIFY2(saver.waitForExit(5000), "the saver is still running");
    QCOMPARE(saver.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSaverEndToEnd)
#include "tst_saver_e2e.moc"
