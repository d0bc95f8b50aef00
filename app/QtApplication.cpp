#include "app/QtApplication.h"

#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

// The effect programs and icons are compiled into the core library, a static library
// whose resources the toolkit cannot find by itself. Outside any namespace, as the
// toolkit's macro requires.
static void registerResources()
{
    Q_INIT_RESOURCE(vorlan);
}

namespace {

QString userLogFile(const QString& name)
{
    const QString stateFolder = QString::fromStdString(platform::userStateFolder());
    if (stateFolder.isEmpty())
        return QString();
    return QDir(QDir::fromNativeSeparators(stateFolder)).filePath(QStringLiteral("%1/%1.log").arg(name));
}

platform::FileWrite writeFile(const QString& path, const QByteArray& bytes)
{
    return platform::writeRegularFile(QDir::toNativeSeparators(path).toStdString(), bytes.toStdString());
}

} // namespace

QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_logFilePath(QStringLiteral("%1/%2.log").arg(applicationDirPath(), applicationName())),
      m_userLogFilePath(userLogFile(applicationName()))
{
    setObjectName(QStringLiteral("QtApplication"));
    registerResources();
    m_clock.start();
    bool pinned = false;
    const qint64 pinnedMsecs = qEnvironmentVariable("VORLAN_TEST_CLOCK_MSECS").toLongLong(&pinned);
    if (pinned && pinnedMsecs >= 0)
        m_pinnedMsecs = pinnedMsecs;
}

QtApplication::~QtApplication() = default;

QString QtApplication::writeLog(const QByteArray& bytes) const
{
    const platform::FileWrite beside = writeFile(m_logFilePath, bytes);
    if (beside == platform::FileWrite::Written)
        return m_logFilePath;
    // Only a folder this user may not write sends the log elsewhere: whatever else is
    // in the way beside the executable is left as it is.
    if (beside != platform::FileWrite::NoAccess || m_userLogFilePath.isEmpty())
        return QString();
    if (!QDir().mkpath(QFileInfo(m_userLogFilePath).absolutePath()))
        return QString();
    return writeFile(m_userLogFilePath, bytes) == platform::FileWrite::Written ? m_userLogFilePath
                                                                               : QString();
}

float QtApplication::elapsedMsecs() const
{
    return toFloatMsecs(m_pinnedMsecs >= 0 ? m_pinnedMsecs : m_clock.elapsed());
}

QtApplication* QtApplication::instance()
{
    return qobject_cast<QtApplication*>(QCoreApplication::instance());
}
