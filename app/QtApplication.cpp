#include "app/QtApplication.h"

QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_logFilePath(QStringLiteral("%1/%2.log").arg(applicationDirPath(), applicationName()))
{
    setObjectName(QStringLiteral("QtApplication"));
    m_clock = std::make_unique<QElapsedTimer>();
    m_clock->start();
    bool pinned = false;
    const qint64 pinnedMsecs = qEnvironmentVariable("VORLAN_TEST_CLOCK_MSECS").toLongLong(&pinned);
    if (pinned && pinnedMsecs >= 0)
        m_pinnedMsecs = pinnedMsecs;
}

QtApplication::~QtApplication() = default;

float QtApplication::elapsedMsecs() const
{
    return toFloatMsecs(m_pinnedMsecs >= 0 ? m_pinnedMsecs : m_clock->elapsed());
}

QtApplication* QtApplication::instance()
{
    return qobject_cast<QtApplication*>(QCoreApplication::instance());
}
