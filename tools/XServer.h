#pragma once

#include <QProcess>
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
    ~XServer();

    // Empty when the server did not start.
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
