#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An X server of the benchmark's own (Xvfb, or Xephyr inside another server); it
// reports the display it took through -displayfd and ends with the object.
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
