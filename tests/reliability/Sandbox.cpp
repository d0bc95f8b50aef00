#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QFile::Permissions everyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther;
const QFile::Permissions everyoneWrites = everyoneReads | QFile::WriteGroup | QFile::WriteOther;

const char* const sanitizerVariables[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

} // namespace

Sandbox::Sandbox()
{
    if (!m_folder.isValid())
        return;
    QDir folder(m_folder.path());
    m_valid = QFile::setPermissions(m_folder.path(), everyoneReads) &&
              folder.mkpath(QStringLiteral("config")) && folder.mkpath(QStringLiteral("runtime")) &&
              folder.mkpath(QStringLiteral("state")) &&
              QFile::setPermissions(configFolder(), everyoneReads) &&
              QFile::setPermissions(stateFolder(), everyoneWrites) &&
              QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
              QFile::copy(QStringLiteral(VORLAN_EXECUTABLE), executable()) && copySanitizerFiles();
}

QString Sandbox::withCopiedSuppressions(const QString& options,
                                        const std::function<QString(const QString&)>& copyOf)
{
    QStringList parts = options.split(QLatin1Char(':'));
    for (QString& part : parts) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        if (key == QLatin1String("suppressions") && part.contains(QLatin1Char('=')))
            part = key + QLatin1Char('=') + copyOf(part.section(QLatin1Char('='), 1));
    }
    return parts.join(QLatin1Char(':'));
}

bool Sandbox::copySanitizerFiles()
{
    bool copied = true;
    int count = 0;
    for (const char* variable : sanitizerVariables) {
        const QString name = QLatin1String(variable);
        const QString options = qEnvironmentVariable(variable);
        if (options.isEmpty())
            continue;
        m_sanitizerOptions.insert(name, withCopiedSuppressions(options, [&](const QString& file) {
                                      const QString copy =
                                          m_folder.filePath(QStringLiteral("suppressions-%1").arg(++count));
                                      copied =
                                          copied && QFile::copy(file, copy) &&
                                          QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadOther);
                                      return copy;
                                  }));
    }
    return copied;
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

QString Sandbox::stateFolder() const
{
    return m_folder.filePath(QStringLiteral("state"));
}

QString Sandbox::stateLogFile() const
{
    return QDir(stateFolder()).filePath(QStringLiteral("vorlan/vorlan.log"));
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
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateFolder());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    for (auto it = m_sanitizerOptions.begin(); it != m_sanitizerOptions.end(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}
