// The preview and the X11 screensaver switches end to end: the real executable under a
// virtual X server of its own, drawing into host windows this test creates with Xlib.

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

// Hangs are failures; the time a run needs is printed, not judged.
constexpr int startLimitMsecs = 20000;
constexpr int exitLimitMsecs = 5000;
constexpr int pollMsecs = 20;

constexpr unsigned long hostBackground = 0x20c0a0;
constexpr int hostWidth = 160;
constexpr int hostHeight = 120;

QTemporaryDir* s_configDir = nullptr;

// Windows come and go while the test looks at them; a request about one that has just
// gone fails, which Xlib's default handler would answer by ending the test process.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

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
    text.replace(QLatin1String("{id}"), QString::number(window));
    return text.replace(QLatin1String("{hex}"), QStringLiteral("0x") + QString::number(window, 16));
}

} // namespace

class PreviewEmbeddingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawsIntoHostAndEndsWithIt_data();
    void drawsIntoHostAndEndsWithIt();
    void ignoresInputAndKeepsFirstSize();
    void handleNamingNoWindowEndsQuietly_data();
    void handleNamingNoWindowEndsQuietly();
    void terminationRequestEndsWithCodeZero_data();
    void terminationRequestEndsWithCodeZero();

private:
    Window createHost(int width, int height);
    QList<Window> children(Window window) const;
    QSet<Window> viewableTopLevels() const;
    bool attributes(Window window, XWindowAttributes& result) const;
    Geometry geometry(Window window) const;
    // The only child of `host` once it is mapped; 0 when none shows up in time.
    Window waitForPreview(Window host, QProcess& vorlan) const;
    // Pixels neither black nor the host's background, and how many different ones.
    bool waitForEffect(Window preview, int& effectPixels, int& colours) const;
    void start(QProcess& vorlan, const QStringList& arguments, const QString& screensaverWindow = QString());
    void runInput(const QStringList& commands);
    void failWithOutput(QProcess& vorlan, const char* what);

    QProcess m_server;
    QString m_displayName;
    Display* m_display = nullptr;
};

void PreviewEmbeddingTest::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(VORLAN_EXECUTABLE)), VORLAN_EXECUTABLE);
    // The server picks a free display number and writes it to its output when ready. It
    // ends by itself once its last client, this test, is gone, however the test ends.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("400x300x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-terminate")});
    QVERIFY2(m_server.waitForStarted(), "Xvfb does not start");
    while (!m_server.canReadLine())
        QVERIFY2(m_server.waitForReadyRead(startLimitMsecs), "Xvfb reports no display");
    m_displayName = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
    XSetErrorHandler(&ignoreXError);
    m_display = XOpenDisplay(m_displayName.toLatin1().constData());
    QVERIFY2(m_display, qPrintable(m_displayName));
}

void PreviewEmbeddingTest::cleanupTestCase()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_server.terminate();
    m_server.waitForFinished();
}

Window PreviewEmbeddingTest::createHost(int width, int height)
{
    const Window host =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 40, 30, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, hostBackground);
    XMapWindow(m_display, host);
    XSync(m_display, False);
    return host;
}

QList<Window> PreviewEmbeddingTest::children(Window window) const
{
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    QList<Window> result;
    if (XQueryTree(m_display, window, &root, &parent, &list, &count) == 0)
        return result;
    for (unsigned i = 0; i < count; ++i)
        result.append(list[i]);
    if (list)
        XFree(list);
    return result;
}

QSet<Window> PreviewEmbeddingTest::viewableTopLevels() const
{
    QSet<Window> result;
    for (const Window window : children(DefaultRootWindow(m_display))) {
        XWindowAttributes state{};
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
    if (!attributes(window, state))
        return {};
    return {state.x, state.y, state.width, state.height};
}

Window PreviewEmbeddingTest::waitForPreview(Window host, QProcess& vorlan) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < startLimitMsecs && vorlan.state() == QProcess::Running) {
        const QList<Window> list = children(host);
        XWindowAttributes state{};
        if (list.size() == 1 && attributes(list.first(), state) && state.map_state == IsViewable)
            return list.first();
        QTest::qWait(pollMsecs);
    }
    return 0;
}

bool PreviewEmbeddingTest::waitForEffect(Window preview, int& effectPixels, int& colours) const
{
    const Geometry size = geometry(preview);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < startLimitMsecs) {
        XImage* image = XGetImage(m_display, preview, 0, 0, static_cast<unsigned>(size.width),
                                  static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
        if (image) {
            QSet<unsigned long> seen;
            effectPixels = 0;
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y) & 0xffffff;
                    if (pixel != 0 && pixel != hostBackground)
                        ++effectPixels;
                    seen.insert(pixel);
                }
            }
            colours = seen.size();
            XDestroyImage(image);
            // Most of the area drawn, in many colours: an image, not a fill.
            if (effectPixels * 2 > size.width * size.height && colours >= 64)
                return true;
        }
        QTest::qWait(100);
    }
    return false;
}

void PreviewEmbeddingTest::start(QProcess& vorlan, const QStringList& arguments,
                                 const QString& screensaverWindow)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), s_configDir->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    if (!screensaverWindow.isEmpty())
        environment.insert(QStringLiteral("XSCREENSAVER_WINDOW"), screensaverWindow);
    vorlan.setProcessEnvironment(environment);
    vorlan.start(QStringLiteral(VORLAN_EXECUTABLE), arguments);
    QVERIFY(vorlan.waitForStarted());
}

void PreviewEmbeddingTest::runInput(const QStringList& commands)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), commands);
    QVERIFY2(xdotool.waitForFinished(), "xdotool does not finish");
    QCOMPARE(xdotool.exitCode(), 0);
}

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
}

void PreviewEmbeddingTest::drawsIntoHostAndEndsWithIt()
{
    QFETCH(QString, arguments);
    QFETCH(QString, screensaverWindow);
    QFETCH(QSize, hostSize);

    const Window host = createHost(hostSize.width(), hostSize.height());
    QProcess vorlan;
    start(vorlan, withWindow(arguments, host).split(QLatin1Char(' ')), withWindow(screensaverWindow, host));

    const Window preview = waitForPreview(host, vorlan);
    if (!preview)
        return failWithOutput(vorlan, "no preview window appears inside the host");
    QVERIFY(sameGeometry(geometry(preview), {0, 0, hostSize.width(), hostSize.height()}));

    int effectPixels = 0;
    int colours = 0;
    if (!waitForEffect(preview, effectPixels, colours)) {
        qWarning() << "effect pixels" << effectPixels << "colours" << colours;
        return failWithOutput(vorlan, "the preview does not draw the effect");
    }

    QElapsedTimer clock;
    clock.start();
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QVERIFY2(vorlan.waitForFinished(exitLimitMsecs), "the preview outlives its host");
    qInfo("ended %lld ms after its host", clock.elapsed());
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
}

void PreviewEmbeddingTest::ignoresInputAndKeepsFirstSize()
{
    const Window host = createHost(hostWidth, hostHeight);
    QProcess vorlan;
    start(vorlan, {QStringLiteral("/p"), QString::number(host)});
    const Window preview = waitForPreview(host, vorlan);
    if (!preview)
        return failWithOutput(vorlan, "no preview window appears inside the host");
    const Geometry first = geometry(preview);
    int effectPixels = 0;
    int colours = 0;
    QVERIFY(waitForEffect(preview, effectPixels, colours));

    // Host at (40, 30): these screen points lie inside the preview.
    XSetInputFocus(m_display, preview, RevertToParent, CurrentTime);
    XSync(m_display, False);
    QStringList input{QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("60"),
                      QStringLiteral("50")};
    for (int step = 1; step <= 20; ++step)
        input << QStringLiteral("mousemove") << QString::number(60 + 4 * step)
              << QString::number(50 + 3 * step);
    input << QStringLiteral("click") << QStringLiteral("1") << QStringLiteral("click") << QStringLiteral("3")
          << QStringLiteral("key") << QStringLiteral("a") << QStringLiteral("key") << QStringLiteral("space")
          << QStringLiteral("key") << QStringLiteral("Escape") << QStringLiteral("key")
          << QStringLiteral("Return");
    runInput(input);

    XResizeWindow(m_display, host, hostWidth + 90, hostHeight + 70);
    XSync(m_display, False);
    // Longer than the host check's interval, so a preview reacting to either shows it.
    QVERIFY(!vorlan.waitForFinished(1500));
    QCOMPARE(children(host), QList<Window>{preview});
    QVERIFY(sameGeometry(geometry(preview), first));
    QVERIFY(waitForEffect(preview, effectPixels, colours));

    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QVERIFY(vorlan.waitForFinished(exitLimitMsecs));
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

    const QSet<Window> before = viewableTopLevels();
    QElapsedTimer clock;
    clock.start();
    QProcess vorlan;
    start(vorlan, arguments.split(QLatin1Char(' ')), screensaverWindow);
    // Watch the desktop all the while: not even a short-lived window may show up.
    while (!vorlan.waitForFinished(pollMsecs) && clock.elapsed() < exitLimitMsecs)
        QCOMPARE(viewableTopLevels(), before);
    QCOMPARE(vorlan.state(), QProcess::NotRunning);
    qInfo("ended %lld ms after its start", clock.elapsed());
    QCOMPARE(viewableTopLevels(), before);
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
}

void PreviewEmbeddingTest::terminationRequestEndsWithCodeZero_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("intoRoot");
    QTest::newRow("preview in a host window") << "/p {id}" << false;
    QTest::newRow("window id") << "-window-id {id}" << false;
    QTest::newRow("root without a screensaver host draws over the whole screen") << "-root" << true;
}

void PreviewEmbeddingTest::terminationRequestEndsWithCodeZero()
{
    QFETCH(QString, arguments);
    QFETCH(bool, intoRoot);

    const Window root = DefaultRootWindow(m_display);
    const Window host = intoRoot ? root : createHost(hostWidth, hostHeight);
    const QSet<Window> before = viewableTopLevels();
    QProcess vorlan;
    start(vorlan, withWindow(arguments, host).split(QLatin1Char(' ')));

    Window preview = 0;
    if (intoRoot) {
        QElapsedTimer clock;
        clock.start();
        while (!preview && clock.elapsed() < startLimitMsecs && vorlan.state() == QProcess::Running) {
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
    const Geometry expected{0, 0, intoRoot ? screen.width : hostWidth, intoRoot ? screen.height : hostHeight};
    QVERIFY(sameGeometry(geometry(preview), expected));
    int effectPixels = 0;
    int colours = 0;
    QVERIFY(waitForEffect(preview, effectPixels, colours));

    QElapsedTimer clock;
    clock.start();
    vorlan.terminate();
    QVERIFY2(vorlan.waitForFinished(exitLimitMsecs), "the termination request is ignored");
    qInfo("ended %lld ms after the termination request", clock.elapsed());
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
    if (!intoRoot)
        XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

int main(int argc, char* argv[])
{
    // Every run of the executable reads its options from here, never from the user's.
    QTemporaryDir configDir;
    s_configDir = &configDir;
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    QCoreApplication application(argc, argv);
    PreviewEmbeddingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewembedding.moc"
