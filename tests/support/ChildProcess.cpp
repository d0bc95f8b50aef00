/*
 * Runs one child process in its folder's environment and keeps the display name from start, so
 * that the window search asks the same X server. Start must come before the window wait, which
 * matches windows by the child's process id.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/X11Windows.h"

ChildProcess::~ChildProcess()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const QString& display,
                         const QStringList& assignments)
{
    m_display = display;
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    return m_folder.start(m_process, program, arguments, display, assignments);
}

QStringList ChildProcess::waitForWindows(int count, int msecs)
{
    return ::waitForWindows(m_display, {"--onlyvisible", "--pid", QString::number(processId())}, count, msecs,
                            &m_process);
}

bool ChildProcess::endsCleanly(int msecs)
{
    // waitForFinished also returns false for a process that has already ended, so only a running
    // one is waited for.
    if (isRunning() && !m_process.waitForFinished(msecs)) {
        qWarning("still running after %d ms", msecs);
        return false;
    }
    const bool clean = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    if (!clean)
        qWarning("ended with status %d, code %d", int(m_process.exitStatus()), m_process.exitCode());
    return clean;
}
