#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <memory>

// The process's application object: besides the toolkit's application it keeps the
// animation clock every effect widget reads and the path of the shader log.
class QtApplication : public QApplication
{
    Q_OBJECT
public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;

    QString logFilePath() const { return m_logFilePath; }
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
    std::unique_ptr<QElapsedTimer> m_clock;
    qint64 m_pinnedMsecs = -1; // negative: the clock runs
};
