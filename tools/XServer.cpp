/*
 * Runs an X server as a child process and learns its display from the number the server prints.
 * The first constructor blocks until that number arrives, the server ends or the time runs out;
 * the second builds on it for Xephyr and, from Qt 6 on, then defines monitors with xrandr. An
 * empty m_display is the one sign of failure, and the destructor stops the process either way.
 */
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QtGlobal>

namespace {
// Bounds the wait for the display number and, separately, each xrandr call.
constexpr int startLimitMsecs = 15000;
// The toolkit that builds this reads screens from Xinerama only before Qt 6.
constexpr bool screensFromXinerama = QT_VERSION_MAJOR < 6;

QStringList sideBySide(int screens, const QSize& size)
{
    QStringList arguments{QStringLiteral("+xinerama")};
    if (screensFromXinerama)
        arguments << QStringLiteral("-extension") << QStringLiteral("RANDR");
    for (int i = 0; i < screens; ++i)
        arguments << QStringLiteral("-screen") << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    return arguments << QStringLiteral("-ac");
}

// Millimetres at 96 dots an inch, so that a monitor reads as the toolkit's default density.
int millimetres(int pixels)
{
    // 800 pixels give 211.67, rounded to 212 mm.
    return qRound(pixels * 25.4 / 96.0);
}
} // namespace

XServer::XServer(const QString& program, const QStringList& arguments, const QString& outerDisplay,
                 Ending ending)
{
    // The rest of the environment is inherited; DISPLAY is replaced for a nested server, which is
    // itself a client of the outer one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!outerDisplay.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), outerDisplay);
    m_process.setProcessEnvironment(environment);
    // Keeps the server's messages on standard error out of the number read below.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Descriptor 1 is standard output, the channel read below; the server picks a free display
    // itself.
    m_process.start(program, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                         ending == Ending::WithLastClient ? QStringLiteral("-terminate")
                                                                          : QStringLiteral("-noreset")} +
                                 arguments);
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // The newline marks the number as complete: a lone "1" could be the start of "12". A server
    // that failed to start or has ended stops the wait early.
    while (!number.contains('\n') && clock.elapsed() < startLimitMsecs &&
           m_process.state() != QProcess::NotRunning) {
        // Short waits let the loop look at the clock and the process state again.
        m_process.waitForReadyRead(200);
        number += m_process.readAllStandardOutput();
    }
    if (number.contains('\n'))
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

XServer::~XServer()
{
    // Asks first, so that the server can clean up after itself, and kills it after five seconds;
    // the last wait collects the ended process.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

XServer::XServer(int screens, const QSize& size, const QString& outerDisplay, const QStringList& arguments)
    : XServer(QStringLiteral("Xephyr"), sideBySide(screens, size) + arguments, outerDisplay)
{
    if (screensFromXinerama || m_display.isEmpty())
        return;
    // One monitor a screen, the first taking over Xephyr's one output so that the
    // monitor RandR makes for that output by itself gives way.
    for (int i = 0; i < screens; ++i) {
        // Width/mm x height/mm + offset: the second of two 800x600 screens becomes
        // "800/212x600/159+800+0".
        const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+0")
                                     .arg(size.width())
                                     .arg(millimetres(size.width()))
                                     .arg(size.height())
                                     .arg(millimetres(size.height()))
                                     .arg(i * size.width());
        QProcess xrandr;
        xrandr.start(QStringLiteral("xrandr"),
                     {QStringLiteral("-display"), m_display, QStringLiteral("--setmonitor"),
                      QStringLiteral("screen%1").arg(i), geometry,
                      i == 0 ? QStringLiteral("default") : QStringLiteral("none")});
        if (!xrandr.waitForFinished(startLimitMsecs) || xrandr.exitStatus() != QProcess::NormalExit ||
            xrandr.exitCode() != 0) {
            // Clearing the display makes a half-configured server look like one that did not
            // start; its process runs on until the destructor.
            qWarning("xrandr could not set the monitors of %s", qPrintable(m_display));
            m_display.clear();
            return;
        }
    }
}
