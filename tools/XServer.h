#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An X server of a test's or the benchmark's own (Xvfb, or Xephyr inside another
// server); -displayfd tells which display it took, and -noreset keeps it from
// resetting (and refusing clients) whenever its last client leaves. Stopped when destroyed.
class XServer
{
public:
    XServer(const QString& program, const QStringList& arguments, const QString& outerDisplay = QString());
    ~XServer();

    // Empty when the server did not start.
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
