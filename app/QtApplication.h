#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

// The process's application object: besides the toolkit's application it keeps the
// animation clock every effect widget reads and writes the shader log.
class QtApplication : public QApplication
{
    Q_OBJECT
public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;

    // The log beside the executable, where it goes whenever that folder may be written.
    QString logFilePath() const { return m_logFilePath; }
    // The log in the per-user state folder, for an executable in a folder this user may
    // not write (installed system-wide); empty where the system names no such folder.
    QString userLogFilePath() const { return m_userLogFilePath; }
    // Replaces the log with `bytes`, beside the executable or else in the user's state
    // folder, creating that folder. Nothing that is not a regular file is written through
    // or replaced. Returns the path written, empty when none was.
    QString writeLog(const QByteArray& bytes) const;
    // Milliseconds since the application object was created, as a float: exact up to
    // 2^24 ms, in steps of 2 ms and more beyond. A test hook holds the clock still:
    // VORLAN_TEST_CLOCK_MSECS, read once here, makes it report that many milliseconds
    // for ever, so that a test can compare frames drawn by separate processes.
    float elapsedMsecs() const;

    // Milliseconds as the float that elapsedMsecs() reports them.
    static float toFloatMsecs(qint64 msecs) { return static_cast<float>(msecs); }

    // The running application object; null when none exists or it is not ours.
    static QtApplication* instance();

private:
    QString m_logFilePath;
    QString m_userLogFilePath;
    QElapsedTimer m_clock;
    qint64 m_pinnedMsecs = -1; // negative: the clock runs
};
