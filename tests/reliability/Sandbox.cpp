#include "Sandbox.h"

#include <QDir>
#include <QFile>

Sandbox::Sandbox()
{
    if (!m_folder.isValid())
        return;
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
    QDir folder(m_folder.path());
    m_valid = QFile::setPermissions(m_folder.path(), everyone) && folder.mkpath(QStringLiteral("config")) &&
              folder.mkpath(QStringLiteral("runtime")) && QFile::setPermissions(configFolder(), everyone) &&
              QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
              QFile::copy(QStringLiteral(VORLAN_EXECUTABLE), executable());
}

QString Sandbox::executable() const
{
    return m_folder.filePath(QStringLiteral("vorlan"));
}

QString Sandbox::configFolder() const
{
    return m_folder.filePath(QStringLiteral("config"));
}

QString Sandbox::settingsFile() const
{
    return QDir(configFolder()).filePath(QStringLiteral("vorlan.conf"));
}

QString Sandbox::logFile() const
{
    return m_folder.filePath(QStringLiteral("vorlan.log"));
}

QProcessEnvironment Sandbox::environment(const QString& display) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty())
        environment.remove(QStringLiteral("DISPLAY"));
    else
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    return environment;
}
