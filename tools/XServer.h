#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// An X server of a test's or the benchmark's own (Xvfb, or Xephyr inside another
// server); -displayfd tells which display it took. Stopped when destroyed.
class XServer
{
public:
    // Whether the server also ends by itself. By default it does not: -noreset keeps it
    // from resetting (and refusing clients) whenever its last client leaves. With
    // WithLastClient it ends once its last client has gone (-terminate), so that it does
    // not outlive a test process that dies without stopping it; that test must stay
    // connected while it starts others.
    enum class Ending
    {
        WhenDestroyed,
        WithLastClient,
    };

    XServer(const QString& program, const QStringList& arguments, const QString& outerDisplay = QString(),
            Ending ending = Ending::WhenDestroyed);
    // A Xephyr inside outerDisplay with `screens` screens of `size` side by side, which
    // the toolkit takes for as many screens: Qt 5 reads them from Xinerama (with RandR
    // off, whose one output would cover them all), Qt 6 from RandR monitors alone, which
    // are set here, one a screen. `arguments` follow the screens.
    XServer(int screens, const QSize& size, const QString& outerDisplay, const QStringList& arguments = {});
    ~XServer();

    // Empty when the server did not start.
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
