/*
 * Makes and lists windows through Xlib, and looks them up as an outside client would by running
 * xdotool. waitForWindows repeats that run, with a pause between, until enough ids are listed,
 * time is up or the watched process has ended.
 */
#include "tests/support/X11Windows.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>

namespace {

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

X11Connection::X11Connection(const QString& name) : display(XOpenDisplay(name.toLatin1().constData())) {}

X11Connection::~X11Connection()
{
    if (display)
        XCloseDisplay(display);
}

Window mappedWindow(Display* display, const QRect& area, Window parent)
{
    const Window window =
        XCreateSimpleWindow(display, parent ? parent : DefaultRootWindow(display), area.x(), area.y(),
                            unsigned(area.width()), unsigned(area.height()), 0, 0, 0);
    XMapWindow(display, window);
    // Waits until the server has handled the requests, so another client can be given the window
    // id at once.
    XSync(display, False);
    return window;
}

QList<Window> childWindows(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    QList<Window> result;
    if (XQueryTree(display, window, &root, &parent, &list, &count) == 0)
        return result;
    for (unsigned i = 0; i < count; ++i)
        result.append(list[i]);
    // Xlib allocates the list and leaves it null for a window without children.
    if (list)
        XFree(list);
    return result;
}

void ignoreXErrors()
{
    XSetErrorHandler(&ignoreXError);
}

QString xdotool(const QString& display, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    const bool ended = process.waitForFinished(10000);
    // A crash or a failed start gives -1 as well as a timeout.
    if (exitCode)
        *exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList waitForWindows(const QString& display, const QStringList& search, int count, int msecs,
                           const QProcess* running)
{
    QElapsedTimer clock;
    clock.start();
    QStringList windows;
    for (;;) {
        windows = xdotool(display, QStringList{QStringLiteral("search")} + search)
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Checked after a search, so there is at least one even with msecs 0.
        if (windows.size() >= count || clock.elapsed() >= msecs ||
            (running && running->state() == QProcess::NotRunning))
            return windows;
        // The wait runs the event loop, through which `running` learns that its process ended; a
        // plain sleep would leave its state unchanged.
        QTest::qWait(100);
    }
}
