#pragma once

#include "tests/support/ChildFolder.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A vorlan or vorlan-frame process of a test, in a ChildFolder of its own, its output
// forwarded to the test's; killed if still running when the test is done with it.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ChildFolder& folder() { return m_folder; }
    const ChildFolder& folder() const { return m_folder; }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

    // Starts `program` on `display` with the folder's environment and `assignments`
    // ("NAME=value") on top; false when it did not start.
    bool start(const QString& program, const QStringList& arguments, const QString& display,
               const QStringList& assignments = QStringList());
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    // The ids of the process's visible windows once `count` of them are mapped, or what
    // there is when `msecs` pass or the process ends first.
    QStringList waitForWindows(int count, int msecs);
    // True when the process ends normally with code 0 within `msecs` (or had already);
    // a warning says what else it did.
    bool endsCleanly(int msecs);

private:
    ChildFolder m_folder;
    QProcess m_process;
    QString m_display;
};
