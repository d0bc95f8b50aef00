// The same picture on every display: the real vorlan and vorlan-frame under scale
// factors and at 16 bits per pixel, each window grabbed from the X server and compared
// with an unscaled 24-bit frame of the same effect at the same effect time; and on
// displays without OpenGL, a dialog and a saver that keep working.

#include "tests/support/ChildProcess.h"
#include "tests/support/WindowGrab.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <X11/Xlib.h>

#include <climits>
#include <memory>

namespace {

// The clock the test hook holds still, and the effect time it gives: 0.5 per second,
// 1.0 exactly as a float.
const char* const pinnedClockMsecs = "2000";
const char* const pinnedEffectTime = "1";
// The cheapest effect, at a size llvmpipe draws quickly.
const char* const effect = "3";
const QSize devicePixels(320, 240);

constexpr int startLimitMsecs = 30000;
constexpr int pictureLimitMsecs = 20000;
constexpr int exitLimitMsecs = 5000;

// One vorlan or vorlan-frame process with a folder of its own, at the pinned clock.
// The scale factors of the test's own environment are not passed on (see ChildFolder):
// every row says its factors itself.
class Child : public ChildProcess
{
public:
    Child(const QString& display, const QStringList& environment, const QByteArray& settings = QByteArray())
        : m_display(display), m_environment(environment)
    {
        folder().writeSettings(settings.isNull()
                                   ? QByteArray("[General]\nShader=") + effect + "\nManualClose=false\n"
                                   : settings);
    }

    void start(const QString& program, const QStringList& arguments)
    {
        ChildProcess::start(program, arguments, m_display,
                            QStringList{QStringLiteral("VORLAN_TEST_CLOCK_MSECS=") + pinnedClockMsecs} +
                                m_environment);
    }
    // The ids of the process's visible windows, once `count` of them are mapped.
    QStringList waitForWindows(int count) { return ChildProcess::waitForWindows(count, startLimitMsecs); }
    bool endsCleanly() { return ChildProcess::endsCleanly(exitLimitMsecs); }
    QString settingsFile() const { return folder().settingsFile(); }

private:
    QString m_display;
    QStringList m_environment;
};

QString describe(int difference)
{
    return difference == INT_MAX ? QStringLiteral("a picture of another size")
                                 : QStringLiteral("channels off by up to %1").arg(difference);
}

} // namespace

class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frameTool_data();
    void frameTool();
    void saver_data();
    void saver();
    void preview_data();
    void preview();
    void twoScreens_data();
    void twoScreens();
    void withoutOpenGL_data();
    void withoutOpenGL();

private:
    void addPictureColumns();
    QImage renderFrame(const QString& display, const QStringList& environment,
                       const QSize& size = devicePixels);
    void comparePicture(Display* display, Window window, int tolerance, int bitsCut);
    void comparePicture(Display* display, Window window, const QImage& reference, int tolerance, int bitsCut);

    QImage m_reference;
};

namespace {

// An X display of the test's own and a connection to it, closed before the server ends.
class TestServer
{
public:
    explicit TestServer(const QStringList& arguments) : m_server("Xvfb", arguments) { open(); }
    // Xephyr inside `outer` with `screens` screens of `size` side by side.
    TestServer(int screens, const QSize& size, const QString& outer) : m_server(screens, size, outer) { open(); }
    ~TestServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    QString name() const { return m_server.display(); }
    Display* display() const { return m_display; }

private:
    void open()
    {
        if (!m_server.display().isEmpty())
            m_display = XOpenDisplay(m_server.display().toLatin1().constData());
    }

    XServer m_server;
    Display* m_display = nullptr;
};

QStringList xvfbScreen(int depth, const QSize& size = devicePixels)
{
    return {"-screen", "0", QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth)};
}

} // namespace

void TestDisplay::initTestCase()
{
    ignoreXErrors();
    const TestServer screen(xvfbScreen(24));
    QVERIFY2(screen.display(), "Xvfb did not start");
    m_reference = renderFrame(screen.name(), {});
    QCOMPARE(m_reference.size(), devicePixels);
    // A picture, not a cleared buffer: the comparisons below would otherwise pass on black.
    QVERIFY(m_reference.pixel(0, 0) != m_reference.pixel(160, 120) ||
            m_reference.pixel(0, 0) != m_reference.pixel(319, 239));
}

QImage TestDisplay::renderFrame(const QString& display, const QStringList& environment, const QSize& size)
{
    Child frame(display, environment);
    const QString output = frame.filePath("frame.png");
    frame.start(VORLAN_FRAME_EXECUTABLE,
                {"--effect", effect, "--time", pinnedEffectTime, "--size",
                 QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "--output", output});
    if (!frame.endsCleanly())
        return QImage();
    return QImage(output).convertToFormat(QImage::Format_RGB32);
}

// Waits for the window to show the reference picture: the first frames take a while,
// and every frame at the pinned clock is the same one.
void TestDisplay::comparePicture(Display* display, Window window, int tolerance, int bitsCut)
{
    comparePicture(display, window, m_reference, tolerance, bitsCut);
}

void TestDisplay::comparePicture(Display* display, Window window, const QImage& reference, int tolerance,
                                 int bitsCut)
{
    QElapsedTimer clock;
    clock.start();
    int difference = INT_MAX;
    QSize size;
    while (clock.elapsed() < pictureLimitMsecs) {
        const QImage grab = grabWindow(display, window);
        size = grab.size();
        difference = largestDifference(reference, grab, bitsCut);
        if (difference <= tolerance)
            break;
        QTest::qWait(250);
    }
    qInfo("window %lu: %dx%d, %s", window, size.width(), size.height(), qPrintable(describe(difference)));
    QVERIFY2(difference <= tolerance, qPrintable(describe(difference)));
}

void TestDisplay::addPictureColumns()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("environment");
}

// Frames read back from the frame buffer: exact, whatever the display's depth.
void TestDisplay::frameTool_data()
{
    addPictureColumns();
    QTest::newRow("factor 2 draws the same pixels") << 24 << QStringList{"QT_SCALE_FACTOR=2"};
    QTest::newRow("factor 1.5 draws the same pixels") << 24 << QStringList{"QT_SCALE_FACTOR=1.5"};
    QTest::newRow("a screen factor of 2 draws the same pixels")
        << 24 << QStringList{"QT_SCREEN_SCALE_FACTORS=2"};
    QTest::newRow("a 16-bit display draws the same pixels") << 16 << QStringList();
}

void TestDisplay::frameTool()
{
    QFETCH(int, depth);
    QFETCH(QStringList, environment);
    const TestServer screen(xvfbScreen(depth));
    QVERIFY2(screen.display(), "Xvfb did not start");
    const QImage frame = renderFrame(screen.name(), environment);
    QCOMPARE(frame.size(), devicePixels);
    const int difference = largestDifference(m_reference, frame, 0);
    QVERIFY2(difference == 0, qPrintable(describe(difference)));
}

// Windows on screen: 24-bit windows exactly, 16-bit ones within their 5 or 6 bits (the
// conversion may round where cutting the reference truncates: one step either way).
void TestDisplay::saver_data()
{
    addPictureColumns();
    QTest::newRow("unscaled 24-bit") << 24 << QStringList();
    QTest::newRow("factor 2") << 24 << QStringList{"QT_SCALE_FACTOR=2"};
    QTest::newRow("factor 1.25") << 24 << QStringList{"QT_SCALE_FACTOR=1.25"};
    QTest::newRow("factor 1.5, a third of a pixel off the logical grid")
        << 24 << QStringList{"QT_SCALE_FACTOR=1.5"};
    QTest::newRow("a screen factor of 2") << 24 << QStringList{"QT_SCREEN_SCALE_FACTORS=2"};
    QTest::newRow("16-bit") << 16 << QStringList();
    QTest::newRow("16-bit at factor 2") << 16 << QStringList{"QT_SCALE_FACTOR=2"};
}

void TestDisplay::saver()
{
    QFETCH(int, depth);
    QFETCH(QStringList, environment);
    const TestServer screen(xvfbScreen(depth));
    QVERIFY2(screen.display(), "Xvfb did not start");
    Child saver(screen.name(), environment);
    saver.start(VORLAN_EXECUTABLE, {"/s"});
    const QStringList windows = saver.waitForWindows(1);
    QCOMPARE(windows.size(), 1);
    comparePicture(screen.display(), windows.first().toULong(), depth == 24 ? 0 : 8, depth == 24 ? 0 : 3);
    if (QTest::currentTestFailed())
        return;
    xdotool(screen.name(), {"key", "a"});
    QVERIFY2(saver.endsCleanly(), "the saver did not end on a key press");
}

// The host window counts device pixels: the preview fills all of it (at 1.5 the
// logical 213×160, which the toolkit's rounding makes 320×240 again). Where no logical
// size gives the host's size, the preview draws the next larger picture and the host
// shows its top left corner.
void TestDisplay::preview_data()
{
    addPictureColumns();
    QTest::addColumn<QString>("option");
    QTest::addColumn<QSize>("host");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("preview, unscaled") << 24 << QStringList() << "/p" << devicePixels << devicePixels;
    QTest::newRow("preview at factor 2")
        << 24 << QStringList{"QT_SCALE_FACTOR=2"} << "/p" << devicePixels << devicePixels;
    QTest::newRow("preview at factor 1.5")
        << 24 << QStringList{"QT_SCALE_FACTOR=1.5"} << "/p" << devicePixels << devicePixels;
    QTest::newRow("odd host at factor 2, filled to its last pixel")
        << 24 << QStringList{"QT_SCALE_FACTOR=2"} << "/p" << QSize(321, 241) << QSize(322, 242);
    QTest::newRow("X11 window at factor 2")
        << 24 << QStringList{"QT_SCALE_FACTOR=2"} << "-window-id" << devicePixels << devicePixels;
    QTest::newRow("preview, 16-bit") << 16 << QStringList() << "/p" << devicePixels << devicePixels;
}

void TestDisplay::preview()
{
    QFETCH(int, depth);
    QFETCH(QStringList, environment);
    QFETCH(QString, option);
    QFETCH(QSize, host);
    QFETCH(QSize, picture);
    // The screen a little larger than the host, so nothing clips it.
    const TestServer screen(xvfbScreen(depth, host + QSize(40, 40)));
    QVERIFY2(screen.display(), "Xvfb did not start");
    QImage reference = m_reference;
    if (picture != devicePixels) {
        const TestServer unscaled(xvfbScreen(24, picture));
        reference = renderFrame(unscaled.name(), {}, picture).copy(QRect(QPoint(0, 0), host));
        QCOMPARE(reference.size(), host);
    }
    Display* display = screen.display();
    const Window hostWindow =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, unsigned(host.width()),
                            unsigned(host.height()), 0, 0, WhitePixel(display, DefaultScreen(display)));
    XMapWindow(display, hostWindow);
    XSync(display, False);
    Child preview(screen.name(), environment);
    preview.start(VORLAN_EXECUTABLE, {option, QString::number(hostWindow)});
    comparePicture(display, hostWindow, reference, depth == 24 ? 0 : 8, depth == 24 ? 0 : 3);
    // How the preview ends with its host is the host-fault tests' subject: this one
    // ends it before the host goes.
}

// Two screens with factors of their own: each window shows the whole picture of its own
// screen.

void TestDisplay::twoScreens_data()
{
    QTest::addColumn<QString>("factors");
    QTest::newRow("factors 1 and 2") << "1;2";
    QTest::newRow("factors 2 and 1") << "2;1";
}

void TestDisplay::twoScreens()
{
    QFETCH(QString, factors);
    const TestServer outer(xvfbScreen(24, QSize(800, 600)));
    QVERIFY2(outer.display(), "Xvfb did not start");
    const TestServer nested(2, devicePixels, outer.name());
    QVERIFY2(nested.display(), "Xephyr did not start");
    Child saver(nested.name(), {"QT_SCREEN_SCALE_FACTORS=" + factors});
    saver.start(VORLAN_EXECUTABLE, {"/s"});
    const QStringList windows = saver.waitForWindows(2);
    QCOMPARE(windows.size(), 2);
    for (const QString& window : windows) {
        comparePicture(nested.display(), window.toULong(), 0, 0);
        if (QTest::currentTestFailed())
            return;
    }
    xdotool(nested.name(), {"key", "a"});
    QVERIFY2(saver.endsCleanly(), "the saver did not end on a key press");
}

// Displays where no OpenGL context can be had: the dialog opens, ends on Escape and
// stores what it read; the saver stays black and ends on a key.
void TestDisplay::withoutOpenGL_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("painted");
    // The toolkit finds no OpenGL for the 8-bit visuals, and draws no widgets there;
    // without GLX it would take EGL, so the 24-bit row turns its OpenGL off altogether.
    QTest::newRow("an 8-bit display: the dialog unpainted")
        << xvfbScreen(8, QSize(800, 600)) << QStringList() << false;
    QTest::newRow("a 24-bit display with no OpenGL in the toolkit: the dialog painted")
        << xvfbScreen(24, QSize(800, 600)) + QStringList{"-extension", "GLX"}
        << QStringList{"QT_XCB_GL_INTEGRATION=none"} << true;
}

void TestDisplay::withoutOpenGL()
{
    QFETCH(QStringList, server);
    QFETCH(QStringList, environment);
    QFETCH(bool, painted);
    const TestServer screen(server);
    QVERIFY2(screen.display(), "Xvfb did not start");

    // The close policy is missing from the store: the dialog writes the one it read.
    Child dialog(screen.name(), environment, "[General]\nShader=5\n");
    dialog.start(VORLAN_EXECUTABLE, {});
    const QStringList dialogWindows = dialog.waitForWindows(1);
    QCOMPARE(dialogWindows.size(), 1);
    // Long enough for the first paint, where the crash was.
    QTest::qWait(1500);
    QVERIFY2(dialog.isRunning(), "the dialog ended by itself");
    // An effect widget in the window would have the toolkit compose all of it through
    // OpenGL, and show nothing of it where that fails.
    if (painted)
        QVERIFY2(!isBlack(screen.display(), dialogWindows.first().toULong()), "the dialog shows nothing");
    xdotool(screen.name(), {"windowfocus", "--sync", dialogWindows.first(), "key", "Escape"});
    QVERIFY2(dialog.endsCleanly(), "the dialog did not end cleanly on Escape");
    const QSettings stored(dialog.settingsFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Shader").toString(), QStringLiteral("5"));
    QCOMPARE(stored.value("ManualClose").toString(), QStringLiteral("false"));

    Child saver(screen.name(), environment);
    saver.start(VORLAN_EXECUTABLE, {"/s"});
    const QStringList saverWindows = saver.waitForWindows(1);
    QCOMPARE(saverWindows.size(), 1);
    QTest::qWait(1000);
    QVERIFY2(isBlack(screen.display(), saverWindows.first().toULong()), "the saver's window is not black");
    xdotool(screen.name(), {"key", "a"});
    QVERIFY2(saver.endsCleanly(), "the saver did not end on a key press");
}

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display_e2e.moc"
