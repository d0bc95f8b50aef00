// The preview and the X11 screensaver switches end to end: the real executable under a
// virtual X server of its own, drawing into host windows this test creates with Xlib.

#include "tests/support/ChildFolder.h"
#include "tests/support/WindowGrab.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <memory>

namespace {

// Hangs are failures; the time a run needs is printed, not judged.
constexpr int startLimitMsecs = 20000;
// Bounds each wait for vorlan to end by itself, whether after its host is destroyed, after a
// refused start or after a termination request.
constexpr int exitLimitMsecs = 5000;
constexpr int pollMsecs = 20;

// Red 0x20, green 0xc0, blue 0xa0 on the 24-bit screen. Pixel counts leave out exactly this value,
// so a host that shows through is not taken for a drawn effect.
constexpr unsigned long hostBackground = 0x20c0a0;
constexpr int hostWidth = 160;
constexpr int hostHeight = 120;

// A position relative to the parent window, and a size. A preview that fills its host is therefore
// {0, 0, width, height}, wherever the host lies on the screen.
struct Geometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool sameGeometry(const Geometry& a, const Geometry& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The text with "{id}" replaced by the window's id in decimal, "{hex}" in hexadecimal with 0x.
QString withWindow(QString text, Window window)
{
    // For window 2097153, "/p {id}" becomes "/p 2097153" and "-window-id {hex}" becomes
    // "-window-id 0x200001". Text without a placeholder comes back as it was, and empty text stays
    // empty, which start() takes as no screensaver window.
    text.replace(QLatin1String("{id}"), QString::number(window));
    return text.replace(QLatin1String("{hex}"), QStringLiteral("0x") + QString::number(window, 16));
}

} // namespace

// Qt Test runs the private slots in the order declared, once per row of the matching _data slot.
// The server, the X connection and the settings folder are shared by every run, so a test has to
// take its host windows and settings away again. The vorlan process is local to each test
// function, and QProcess kills it on destruction if an early return leaves it running.
class PreviewEmbeddingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawsIntoHostAndEndsWithIt_data();
    void drawsIntoHostAndEndsWithIt();
    void ignoresInputAndFollowsHostSize();
    void followsHostSize_data();
    void followsHostSize();
    void endsWhenTakenOutOfItsHost_data();
    void endsWhenTakenOutOfItsHost();
    void handleNamingNoWindowEndsQuietly_data();
    void handleNamingNoWindowEndsQuietly();
    void refusedCommandLineEndsWithCodeTwo_data();
    void refusedCommandLineEndsWithCodeTwo();
    void effectSwitchDrawsForOneRun_data();
    void effectSwitchDrawsForOneRun();
    void terminationRequestEndsByTheSignal_data();
    void terminationRequestEndsByTheSignal();

private:
    // The caller owns the window and destroys it, usually as the very event under test.
    Window createHost(int width, int height);
    QList<Window> children(Window window) const;
    QSet<Window> viewableTopLevels() const;
    bool attributes(Window window, XWindowAttributes& result) const;
    Geometry geometry(Window window) const;
    // The only child of `host` once it is mapped; 0 when none shows up in time.
    Window waitForPreview(Window host, QProcess& vorlan) const;
    // Pixels neither black nor the host's background, and how many different ones, in
    // `area` of the preview (all of it when empty).
    bool waitForEffect(Window preview, int& effectPixels, int& colours, QRect area = QRect()) const;
    // True once the preview's geometry is `expected`; the time it took in `msecs`.
    bool waitForGeometry(Window preview, const Geometry& expected, qint64& msecs) const;
    void start(QProcess& vorlan, const QStringList& arguments, const QString& screensaverWindow = QString());
    void runInput(const QStringList& commands);
    void failWithOutput(QProcess& vorlan, const char* what);

    std::unique_ptr<XServer> m_server;
    QString m_displayName;
    // Open from initTestCase() to cleanupTestCase(). It keeps one client on the server between two
    // runs of vorlan, without which the server would end after the first of them.
    Display* m_display = nullptr;
    // Every run of the executable reads its options from here, never from the user's.
    ChildFolder m_children;
};

void PreviewEmbeddingTest::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(VORLAN_EXECUTABLE)), VORLAN_EXECUTABLE);
    QVERIFY(m_children.isValid());
    // The server ends by itself once its last client, this test, is gone, however the
    // test ends.
    m_server = std::make_unique<XServer>(
        QStringLiteral("Xvfb"),
        QStringList{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("400x300x24")}, QString(),
        XServer::Ending::WithLastClient);
    m_displayName = m_server->display();
    QVERIFY2(!m_displayName.isEmpty(), "Xvfb did not start");
    // Xlib's default handler exits the program on a protocol error, and the tests keep asking
    // about windows that may vanish between two calls.
    ignoreXErrors();
    m_display = XOpenDisplay(m_displayName.toLatin1().constData());
    QVERIFY2(m_display, qPrintable(m_displayName));
}

void PreviewEmbeddingTest::cleanupTestCase()
{
    // Still null when initTestCase() gave up before connecting; cleanup runs then too.
    if (m_display)
        XCloseDisplay(m_display);
    // Comes after the connection is closed, since Xlib ends a program whose open connection loses
    // its server.
    m_server.reset();
}

Window PreviewEmbeddingTest::createHost(int width, int height)
{
    // The border is 0 wide, so the host's size is exactly the area a preview has to cover. The
    // fixed corner at (40, 30) is what the pointer positions and the host sizes in the tests are
    // worked out from.
    const Window host =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 40, 30, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, hostBackground);
    XMapWindow(m_display, host);
    // Xlib buffers requests. Without the round trip vorlan, on a connection of its own, could look
    // for the host before the server has created it.
    XSync(m_display, False);
    return host;
}

QList<Window> PreviewEmbeddingTest::children(Window window) const
{
    return childWindows(m_display, window);
}

QSet<Window> PreviewEmbeddingTest::viewableTopLevels() const
{
    QSet<Window> result;
    for (const Window window : children(DefaultRootWindow(m_display))) {
        XWindowAttributes state{};
        // A window may be gone between the listing and this query; it then fails to give
        // attributes and is left out. IsViewable also asks that all its ancestors are mapped.
        if (attributes(window, state) && state.map_state == IsViewable)
            result.insert(window);
    }
    return result;
}

bool PreviewEmbeddingTest::attributes(Window window, XWindowAttributes& result) const
{
    return XGetWindowAttributes(m_display, window, &result) != 0;
}

Geometry PreviewEmbeddingTest::geometry(Window window) const
{
    XWindowAttributes state{};
    // A window that is gone gives all zeros, which equals no expected geometry in these tests
    // because their sizes are positive. Polling therefore needs no separate error case.
    if (!attributes(window, state))
        return {};
    return {state.x, state.y, state.width, state.height};
}

Window PreviewEmbeddingTest::waitForPreview(Window host, QProcess& vorlan) const
{
    QElapsedTimer clock;
    clock.start();
    // Stops early once vorlan has ended, so a crash at the start does not cost the full limit. The
    // state is brought up to date by the events that qWait() processes.
    while (clock.elapsed() < startLimitMsecs && vorlan.state() == QProcess::Running) {
        const QList<Window> list = children(host);
        XWindowAttributes state{};
        // Exactly one child counts. With two the loop waits on, and returns 0 if that lasts until
        // the limit, so a stray second window fails the test.
        if (list.size() == 1 && attributes(list.first(), state) && state.map_state == IsViewable)
            return list.first();
        QTest::qWait(pollMsecs);
    }
    return 0;
}

bool PreviewEmbeddingTest::waitForEffect(Window preview, int& effectPixels, int& colours, QRect area) const
{
    // Read once, before the loop. A caller that leaves the area out must therefore have seen the
    // preview reach its final size; a later resize would not change the area examined.
    const Geometry size = geometry(preview);
    if (area.isEmpty())
        area = QRect(0, 0, size.width, size.height);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < startLimitMsecs) {
        const QImage image = grabWindow(m_display, preview, area);
        // A failed grab is tried again and leaves the counts of the last good one in place, which
        // is what callers print after a failure.
        if (!image.isNull()) {
            QSet<QRgb> seen;
            effectPixels = 0;
            for (int y = 0; y < area.height(); ++y) {
                for (int x = 0; x < area.width(); ++x) {
                    // Drops the alpha byte, so that the comparisons and the set see only red,
                    // green and blue.
                    const QRgb pixel = image.pixel(x, y) & 0xffffff;
                    if (pixel != 0 && pixel != hostBackground)
                        ++effectPixels;
                    seen.insert(pixel);
                }
            }
            // Black and the host's background are among these colours, although they do not count
            // as effect pixels. For a 160x120 preview, 19200 pixels, the test below needs at least
            // 9601 effect pixels and 64 colours in the same grab.
            colours = seen.size();
            // Most of the area drawn, in many colours: an image, not a fill.
            if (effectPixels * 2 > area.width() * area.height() && colours >= 64)
                return true;
        }
        QTest::qWait(100);
    }
    return false;
}

bool PreviewEmbeddingTest::waitForGeometry(Window preview, const Geometry& expected, qint64& msecs) const
{
    QElapsedTimer clock;
    clock.start();
    while (!sameGeometry(geometry(preview), expected) && clock.elapsed() < startLimitMsecs)
        QTest::qWait(pollMsecs);
    // Set on failure as well, where it is at least the limit.
    msecs = clock.elapsed();
    // Asked afresh rather than remembered from the loop, so a preview that arrives just as the
    // time runs out still counts.
    return sameGeometry(geometry(preview), expected);
}

void PreviewEmbeddingTest::start(QProcess& vorlan, const QStringList& arguments,
                                 const QString& screensaverWindow)
{
    QStringList assignments;
    // An empty text adds no assignment at all, instead of one with an empty value.
    if (!screensaverWindow.isEmpty())
        assignments << QStringLiteral("XSCREENSAVER_WINDOW=") + screensaverWindow;
    // A failing QVERIFY returns from this helper only, and the test calling it runs on. Where
    // waitForPreview() follows, it returns 0 at once for a process that is not running.
    QVERIFY(
        m_children.start(vorlan, QStringLiteral(VORLAN_EXECUTABLE), arguments, m_displayName, assignments));
}

void PreviewEmbeddingTest::runInput(const QStringList& commands)
{
    // Starts as a failure, so a code that is never filled in does not pass for success.
    int exitCode = -1;
    xdotool(m_displayName, commands, &exitCode);
    QCOMPARE(exitCode, 0);
}

// QFAIL leaves only this function, so callers have to write "return failWithOutput(...)" to stop
// the test. Waiting after the kill reaps the process before its QProcess is destroyed.
void PreviewEmbeddingTest::failWithOutput(QProcess& vorlan, const char* what)
{
    qWarning().noquote() << "vorlan said:" << vorlan.readAllStandardError();
    vorlan.kill();
    vorlan.waitForFinished();
    QFAIL(what);
}

void PreviewEmbeddingTest::drawsIntoHostAndEndsWithIt_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("screensaverWindow");
    QTest::addColumn<QSize>("hostSize");
    QTest::newRow("preview with a separate decimal handle") << "/p {id}"
                                                            << "" << QSize(160, 120);
    QTest::newRow("upper-case dash preview switch, odd size") << "-P {id}"
                                                              << "" << QSize(97, 61);
    QTest::newRow("handle joined to the switch by a colon") << "/p:{id}"
                                                            << "" << QSize(160, 120);
    QTest::newRow("window id in decimal") << "-window-id {id}"
                                          << "" << QSize(160, 120);
    QTest::newRow("window id in hexadecimal") << "-window-id {hex}"
                                              << "" << QSize(128, 96);
    QTest::newRow("root with the host's window in hexadecimal") << "-root"
                                                                << "{hex}" << QSize(160, 120);
    QTest::newRow("root with the host's window in decimal") << "-root"
                                                            << "{id}" << QSize(160, 120);
    QTest::newRow("root with two dashes, as newer hosts pass it") << "--root"
                                                                  << "{hex}" << QSize(160, 120);
    QTest::newRow("window id after root wins, no screensaver host set") << "--root --window-id {hex}"
                                                                        << "" << QSize(160, 120);
    // 0xdeadbeef names no window here. If the variable won over the switch, nothing would appear
    // inside the host and the row would fail.
    QTest::newRow("window id after root wins over the screensaver host's window")
        << "-root -window-id {id}"
        << "0xdeadbeef" << QSize(128, 96);
}

void PreviewEmbeddingTest::drawsIntoHostAndEndsWithIt()
{
    QFETCH(QString, arguments);
    QFETCH(QString, screensaverWindow);
    QFETCH(QSize, hostSize);

    const Window host = createHost(hostSize.width(), hostSize.height());
    QProcess vorlan;
    // Split at spaces only: "/p {id}" gives two arguments, while "/p:{id}" stays one. Both texts
    // may carry a placeholder, and both get the same host.
    start(vorlan, withWindow(arguments, host).split(QLatin1Char(' ')), withWindow(screensaverWindow, host));

    const Window preview = waitForPreview(host, vorlan);
    if (!preview)
        return failWithOutput(vorlan, "no preview window appears inside the host");
    // Checked without waiting: the preview must already fill the host when it is first seen
    // mapped, not grow into it later.
    QVERIFY(sameGeometry(geometry(preview), {0, 0, hostSize.width(), hostSize.height()}));

    int effectPixels = 0;
    int colours = 0;
    if (!waitForEffect(preview, effectPixels, colours)) {
        qWarning() << "effect pixels" << effectPixels << "colours" << colours;
        return failWithOutput(vorlan, "the preview does not draw the effect");
    }

    QElapsedTimer clock;
    clock.start();
    // The server destroys the preview's window along with its parent. The process is left without
    // a window and has to end by itself.
    XDestroyWindow(m_display, host);
    // Sends the buffered request. The wait below serves the process only and would never flush the
    // X connection, so the host could live on unnoticed.
    XSync(m_display, False);
    // Also false for a process already known to have finished, so a preview that ended before its
    // host was destroyed fails here too.
    QVERIFY2(vorlan.waitForFinished(exitLimitMsecs), "the preview outlives its host");
    qInfo("ended %lld ms after its host", clock.elapsed());
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
}

void PreviewEmbeddingTest::ignoresInputAndFollowsHostSize()
{
    const Window host = createHost(hostWidth, hostHeight);
    QProcess vorlan;
    start(vorlan, {QStringLiteral("/p"), QString::number(host)});
    const Window preview = waitForPreview(host, vorlan);
    if (!preview)
        return failWithOutput(vorlan, "no preview window appears inside the host");
    int effectPixels = 0;
    int colours = 0;
    QVERIFY(waitForEffect(preview, effectPixels, colours));

    // Host at (40, 30): these screen points lie inside the preview.
    XSetInputFocus(m_display, preview, RevertToParent, CurrentTime);
    // The focus has to be in place before xdotool sends keys over its own connection.
    XSync(m_display, False);
    QStringList input{QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("60"),
                      QStringLiteral("50")};
    // The path runs from (64, 53) to (140, 110). The host covers x from 40 to 199 and y from 30 to
    // 149, so every step moves within the preview.
    for (int step = 1; step <= 20; ++step)
        input << QStringLiteral("mousemove") << QString::number(60 + 4 * step)
              << QString::number(50 + 3 * step);
    // Both buttons and all four keys go out in the same xdotool call, after the moves, while the
    // pointer rests at (140, 110) over the preview.
    input << QStringLiteral("click") << QStringLiteral("1") << QStringLiteral("click") << QStringLiteral("3")
          << QStringLiteral("key") << QStringLiteral("a") << QStringLiteral("key") << QStringLiteral("space")
          << QStringLiteral("key") << QStringLiteral("Escape") << QStringLiteral("key")
          << QStringLiteral("Return");
    runInput(input);

    // Longer than the host check's interval, so a preview ending on input shows it.
    QVERIFY(!vorlan.waitForFinished(1500));
    XResizeWindow(m_display, host, hostWidth + 90, hostHeight + 70);
    XSync(m_display, False);
    qint64 msecs = 0;
    QVERIFY(waitForGeometry(preview, {0, 0, hostWidth + 90, hostHeight + 70}, msecs));
    // Still the very same window: following the host by closing the preview and making a new one
    // would fail here.
    QCOMPARE(children(host), QList<Window>{preview});
    QVERIFY(waitForEffect(preview, effectPixels, colours));
    // The process has to have lived through the input and the resize before the host's end is
    // allowed to end it.
    QCOMPARE(vorlan.state(), QProcess::Running);

    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QVERIFY(vorlan.waitForFinished(exitLimitMsecs));
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
}

void PreviewEmbeddingTest::followsHostSize_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("screensaverWindow");
    QTest::newRow("preview") << "/p {id}"
                             << "";
    QTest::newRow("window id") << "-window-id {hex}"
                               << "";
    QTest::newRow("root into the screensaver host's window") << "-root"
                                                             << "{hex}";
}

// A host resized again and again, growing and shrinking: each time the preview takes the
// new client size at the host's corner, and draws all of it, the newly covered far
// corner included.
void PreviewEmbeddingTest::followsHostSize()
{
    QFETCH(QString, arguments);
    QFETCH(QString, screensaverWindow);

    const Window host = createHost(hostWidth, hostHeight);
    QProcess vorlan;
    start(vorlan, withWindow(arguments, host).split(QLatin1Char(' ')), withWindow(screensaverWindow, host));
    const Window preview = waitForPreview(host, vorlan);
    if (!preview)
        return failWithOutput(vorlan, "no preview window appears inside the host");
    int effectPixels = 0;
    int colours = 0;
    QVERIFY(waitForEffect(preview, effectPixels, colours));

    // The screen is 400x300 and the host at (40, 30): every size stays on screen, so the
    // server can hand out the pixels.
    const QList<QSize> sizes{{300, 220}, {120, 90}, {350, 260}, {97, 61}, {240, 180}};
    // The largest size, 350x260, reaches to (390, 290) from the host's corner. A new size has to
    // keep 40 plus its width within 400 and 30 plus its height within 300.
    for (const QSize& size : sizes) {
        XResizeWindow(m_display, host, static_cast<unsigned>(size.width()),
                      static_cast<unsigned>(size.height()));
        XSync(m_display, False);
        qint64 msecs = 0;
        const bool followed = waitForGeometry(preview, {0, 0, size.width(), size.height()}, msecs);
        // Read before the check, so a failure names the geometry the preview stopped at.
        const Geometry now = geometry(preview);
        QVERIFY2(followed, qPrintable(QStringLiteral("host %1x%2, preview %3x%4 at %5,%6")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(now.width)
                                          .arg(now.height)
                                          .arg(now.x)
                                          .arg(now.y)));
        qInfo("followed the host to %dx%d in %lld ms", size.width(), size.height(), msecs);
        // Taking the halves away from the full size keeps odd sizes exact: 97x61 gives a 49x31
        // area at (48, 30), which ends right at the window's edge. Growing from 120x90 to 350x260
        // it starts at (175, 130), wholly outside the old picture.
        const QRect farCorner(size.width() / 2, size.height() / 2, size.width() - size.width() / 2,
                              size.height() - size.height() / 2);
        QVERIFY2(waitForEffect(preview, effectPixels, colours, farCorner),
                 qPrintable(QStringLiteral("far quarter at %1x%2: %3 effect pixels, %4 colours")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(effectPixels)
                                .arg(colours)));
    }
    QCOMPARE(vorlan.state(), QProcess::Running);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QVERIFY(vorlan.waitForFinished(exitLimitMsecs));
    QCOMPARE(vorlan.exitCode(), 0);
}

// The flag chooses the new parent: a second window made by the test, or the root window.
void PreviewEmbeddingTest::endsWhenTakenOutOfItsHost_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("intoOtherWindow");
    QTest::newRow("preview moved to the desktop") << "/p {id}" << false;
    QTest::newRow("preview moved into another window") << "/p {id}" << true;
    QTest::newRow("window id moved to the desktop") << "-window-id {id}" << false;
}

// A window with the host's id that no longer holds the preview is not its host: what a
// reused id looks like from the preview's side. The host stays all along.
void PreviewEmbeddingTest::endsWhenTakenOutOfItsHost()
{
    QFETCH(QString, arguments);
    QFETCH(bool, intoOtherWindow);

    const Window host = createHost(hostWidth, hostHeight);
    QProcess vorlan;
    start(vorlan, withWindow(arguments, host).split(QLatin1Char(' ')));
    const Window preview = waitForPreview(host, vorlan);
    if (!preview)
        return failWithOutput(vorlan, "no preview window appears inside the host");
    int effectPixels = 0;
    int colours = 0;
    QVERIFY(waitForEffect(preview, effectPixels, colours));

    // Created only now: on top of the host, it would have hidden the picture looked at above.
    const Window other = intoOtherWindow ? createHost(hostWidth, hostHeight) : DefaultRootWindow(m_display);
    QElapsedTimer clock;
    clock.start();
    // The host still exists here and must stay until the wait is over. Destroyed earlier, it would
    // give the preview another reason to end, and the test would prove nothing.
    XReparentWindow(m_display, preview, other, 0, 0);
    XSync(m_display, False);
    // Kept instead of checked at once, so that the process and the windows are cleared away before
    // a failure returns from the test.
    const bool ended = vorlan.waitForFinished(exitLimitMsecs);
    if (!ended) {
        vorlan.kill();
        vorlan.waitForFinished();
    }
    // The other window is destroyed only when this test made it; otherwise that handle is the root
    // window.
    XDestroyWindow(m_display, host);
    if (intoOtherWindow)
        XDestroyWindow(m_display, other);
    XSync(m_display, False);
    QVERIFY2(ended, "the preview runs on outside its host");
    qInfo("ended %lld ms after it was taken out of its host", clock.elapsed());
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
}

void PreviewEmbeddingTest::handleNamingNoWindowEndsQuietly_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("screensaverWindow");
    // Xvfb hands out ids from 0x200000 on for its first client; this one belongs to nobody.
    QTest::newRow("preview handle 0") << "/p 0"
                                      << "";
    QTest::newRow("preview handle that is no number") << "/p window"
                                                      << "";
    // 3735928559 is 0xdeadbeef in decimal, so these rows and the hexadecimal ones name the same
    // absent window.
    QTest::newRow("preview handle naming no window") << "/p 3735928559"
                                                     << "";
    QTest::newRow("joined handle naming no window") << "/p:3735928559"
                                                    << "";
    QTest::newRow("window id naming no window") << "-window-id 0xdeadbeef"
                                                << "";
    QTest::newRow("window id missing") << "-window-id"
                                       << "";
    QTest::newRow("root with a host window that does not exist") << "-root"
                                                                 << "0xdeadbeef";
    QTest::newRow("root with a host window that is no number") << "-root"
                                                               << "screen";
}

void PreviewEmbeddingTest::handleNamingNoWindowEndsQuietly()
{
    QFETCH(QString, arguments);
    QFETCH(QString, screensaverWindow);

    // Taken before the start, so windows that were there already do not matter and any difference
    // comes from the run.
    const QSet<Window> before = viewableTopLevels();
    QElapsedTimer clock;
    clock.start();
    QProcess vorlan;
    start(vorlan, arguments.split(QLatin1Char(' ')), screensaverWindow);
    // Watch the desktop all the while: not even a short-lived window may show up.
    while (!vorlan.waitForFinished(pollMsecs) && clock.elapsed() < exitLimitMsecs)
        QCOMPARE(viewableTopLevels(), before);
    // Tells a finished process from a loop that ran out of time.
    QCOMPARE(vorlan.state(), QProcess::NotRunning);
    qInfo("ended %lld ms after its start", clock.elapsed());
    QCOMPARE(viewableTopLevels(), before);
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
}

void PreviewEmbeddingTest::refusedCommandLineEndsWithCodeTwo_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    // 8 is the first number past the allowed 0 to 7. Each expected message repeats the switch as
    // it was typed, with one dash or two, and the value in quotes when there is one.
    QTest::newRow("effect beyond the last")
        << "-window-id {id} --effect 8"
        << "vorlan: --effect needs an effect number from 0 to 7, not \"8\"";
    QTest::newRow("negative effect with one dash")
        << "-root -effect -1"
        << "vorlan: -effect needs an effect number from 0 to 7, not \"-1\"";
    QTest::newRow("effect that is no number")
        << "--root --effect six"
        << "vorlan: --effect needs an effect number from 0 to 7, not \"six\"";
    QTest::newRow("effect missing") << "-window-id {id} -effect"
                                    << "vorlan: -effect needs an effect number from 0 to 7";
}

// Said on the error output, no window shown, exit code 2.
void PreviewEmbeddingTest::refusedCommandLineEndsWithCodeTwo()
{
    QFETCH(QString, arguments);
    QFETCH(QString, message);

    const Window host = createHost(hostWidth, hostHeight);
    const QSet<Window> before = viewableTopLevels();
    QProcess vorlan;
    start(vorlan, withWindow(arguments, host).split(QLatin1Char(' ')));
    QElapsedTimer clock;
    clock.start();
    while (!vorlan.waitForFinished(pollMsecs) && clock.elapsed() < exitLimitMsecs) {
        QCOMPARE(viewableTopLevels(), before);
        // A preview in the host is no top-level window, so the comparison of the desktop alone
        // would miss it.
        QCOMPARE(children(host), QList<Window>{});
    }
    QCOMPARE(vorlan.state(), QProcess::NotRunning);
    // Only after the process has ended; a host destroyed earlier could itself be the reason for
    // the end.
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 2);
    // The message has to match one whole line. Other lines on the error output are allowed, and on
    // failure all of them are shown, joined by bars.
    const QStringList lines = QString::fromLocal8Bit(vorlan.readAllStandardError()).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(message), qPrintable(lines.join(QLatin1Char('|'))));
}

void PreviewEmbeddingTest::effectSwitchDrawsForOneRun_data()
{
    QTest::addColumn<QString>("effectSwitch");
    QTest::addColumn<bool>("blueEffect");
    // Effect 3, the stored one here, is red and green balls with next to no blue; effect
    // 5 is green to blue and violet. The default effect 0 has much blue too, so a preview
    // that does not read the store shows in the first row.
    QTest::newRow("the stored effect without the switch") << "" << false;
    QTest::newRow("the switch draws another effect") << "--effect 5" << true;
    QTest::newRow("the switch with one dash") << "-effect 5" << true;
}

// --effect draws for one run; the stored effect stays what it was.
void PreviewEmbeddingTest::effectSwitchDrawsForOneRun()
{
    QFETCH(QString, effectSwitch);
    QFETCH(bool, blueEffect);

    QFile settings(m_children.settingsFile());
    // The folder is shared: the tests after this one draw the default effect again.
    const auto removeSettings = qScopeGuard([&settings] { settings.remove(); });
    // Compared byte for byte at the end, so even a rewrite with the same values in another layout
    // counts as a change.
    const QByteArray stored("[General]\nManualClose=false\nShader=3\n");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(stored);
    // Closing writes out the buffered text, which must be on disk before vorlan starts and reads
    // it.
    settings.close();

    const Window host = createHost(hostWidth, hostHeight);
    QProcess vorlan;
    // In the row without a switch the text ends in a space. Skipping empty parts keeps that from
    // becoming an empty argument.
    start(vorlan, withWindow(QStringLiteral("-window-id {id} ") + effectSwitch, host)
                      .split(QLatin1Char(' '), Qt::SkipEmptyParts));
    const Window preview = waitForPreview(host, vorlan);
    if (!preview)
        return failWithOutput(vorlan, "no preview window appears inside the host");

    // The share of blue in all the colour drawn, once a good part of the window is drawn.
    double blueShare = -1;
    QElapsedTimer clock;
    clock.start();
    while (blueShare < 0 && clock.elapsed() < startLimitMsecs) {
        QTest::qWait(100);
        const QImage image = grabWindow(m_display, preview, QRect(0, 0, hostWidth, hostHeight));
        if (image.isNull())
            continue;
        quint64 blue = 0;
        quint64 all = 0;
        int drawn = 0;
        for (int y = 0; y < hostHeight; ++y) {
            for (int x = 0; x < hostWidth; ++x) {
                const QRgb pixel = image.pixel(x, y) & 0xffffff;
                // The background has green and blue of its own and would shift the share wherever
                // the preview has not drawn yet.
                if (pixel == hostBackground)
                    continue;
                blue += pixel & 0xff;
                // The sum of the three channels: pixel 0x204060 adds 96 to blue and 32 + 64 + 96 =
                // 192 here, a share of 0.5.
                all += (pixel >> 16) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
                drawn += pixel > 0x080808 ? 1 : 0;
            }
        }
        // The share is taken from the first grab in which more than 4800 of the 19200 pixels count
        // as drawn; until then it stays -1 and the loop goes on.
        if (drawn * 4 > hostWidth * hostHeight && all > 0)
            blueShare = double(blue) / double(all);
    }
    // vorlan has to be finished before the settings are read back, so that anything it stores on
    // its way out is seen as well.
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QVERIFY(vorlan.waitForFinished(exitLimitMsecs));
    QCOMPARE(vorlan.exitCode(), 0);

    qInfo("blue is %.3f of the colour drawn", blueShare);
    // Must precede the comparisons: the -1 of a preview that drew nothing would pass as below
    // 0.05.
    QVERIFY2(blueShare >= 0, "the preview draws nothing");
    // The gap between 0.05 and 0.15 belongs to neither case, so an unclear picture fails in both.
    if (blueEffect)
        QVERIFY(blueShare > 0.15);
    else
        QVERIFY(blueShare < 0.05);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), stored);
    settings.close();
}

void PreviewEmbeddingTest::terminationRequestEndsByTheSignal_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("intoRoot");
    QTest::newRow("preview in a host window") << "/p {id}" << false;
    QTest::newRow("window id") << "-window-id {id}" << false;
    QTest::newRow("root without a screensaver host draws over the whole screen") << "-root" << true;
}

// The daemons that send the request expect their programs to die of it, as every one of
// theirs does; a normal exit after it is logged as abnormal.
void PreviewEmbeddingTest::terminationRequestEndsByTheSignal()
{
    QFETCH(QString, arguments);
    QFETCH(bool, intoRoot);

    const Window root = DefaultRootWindow(m_display);
    const Window host = intoRoot ? root : createHost(hostWidth, hostHeight);
    // Taken after the host is created, so the host itself is not mistaken for a new window.
    const QSet<Window> before = viewableTopLevels();
    QProcess vorlan;
    start(vorlan, withWindow(arguments, host).split(QLatin1Char(' ')));

    Window preview = 0;
    if (intoRoot) {
        QElapsedTimer clock;
        clock.start();
        while (!preview && clock.elapsed() < startLimitMsecs && vorlan.state() == QProcess::Running) {
            // The root may have other children, which waitForPreview() would not accept. The one
            // window that was not there before is taken instead.
            const QSet<Window> added = viewableTopLevels() - before;
            if (added.size() == 1)
                preview = *added.begin();
            QTest::qWait(pollMsecs);
        }
    } else {
        preview = waitForPreview(host, vorlan);
    }
    if (!preview)
        return failWithOutput(vorlan, "no window appears in the host");
    const Geometry screen = geometry(root);
    // The root window gives the screen's size, 400x300 here, without repeating the server's
    // arguments.
    const Geometry expected{0, 0, intoRoot ? screen.width : hostWidth, intoRoot ? screen.height : hostHeight};
    QVERIFY(sameGeometry(geometry(preview), expected));
    int effectPixels = 0;
    int colours = 0;
    QVERIFY(waitForEffect(preview, effectPixels, colours));

    QElapsedTimer clock;
    clock.start();
    // Sends SIGTERM on Unix. The effect has been seen by now, so the request meets a preview that
    // is fully running.
    vorlan.terminate();
    QVERIFY2(vorlan.waitForFinished(exitLimitMsecs), "the termination request is ignored");
    qInfo("ended %lld ms after the termination request", clock.elapsed());
    // For a process that died of a signal the toolkit reports the signal as the exit code.
    QCOMPARE(vorlan.exitStatus(), QProcess::CrashExit);
    // A handler that caught the signal and then exited normally would already fail on the exit
    // status above. The number shows that it was this signal and not a crash.
    QCOMPARE(vorlan.exitCode(), SIGTERM);
    if (!intoRoot)
        XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

// Creates a QCoreApplication, which gives qWait() and QProcess their event loop but needs no
// display, as the server only comes up in initTestCase().
QTEST_GUILESS_MAIN(PreviewEmbeddingTest)
#include "tst_previewembedding.moc"
