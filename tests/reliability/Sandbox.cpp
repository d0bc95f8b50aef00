#include "Sandbox.h"

#include <QDir>
#include <QFile>

namespace {

const QFile::Permissions everyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther;
const QFile::Permissions everyoneWrites = everyoneReads | QFile::WriteGroup | QFile::WriteOther;

const char* const sanitizerVariables[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

} // namespace

Sandbox::Sandbox()
{
    setVariable(QStringLiteral("XDG_STATE_HOME"), stateFolder());
    if (!isValid())
        return;
    const bool made = QFile::setPermissions(path(), everyoneReads) &&
                      QDir(path()).mkpath(QStringLiteral("state")) &&
                      QFile::setPermissions(configFolder(), everyoneReads) &&
                      QFile::setPermissions(stateFolder(), everyoneWrites) &&
                      QFile::copy(QStringLiteral(VORLAN_EXECUTABLE), executable()) && copySanitizerFiles();
    if (!made)
        markInvalid();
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

// Sanitizer option variables rewritten to name the copies, for every child.
bool Sandbox::copySanitizerFiles()
{
    bool copied = true;
    int count = 0;
    for (const char* variable : sanitizerVariables) {
        const QString options = qEnvironmentVariable(variable);
        if (options.isEmpty())
            continue;
        setVariable(QLatin1String(variable), withCopiedSuppressions(options, [&](const QString& file) {
                        const QString copy = filePath(QStringLiteral("suppressions-%1").arg(++count));
                        copied = copied && QFile::copy(file, copy) &&
                                 QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadOther);
                        return copy;
                    }));
    }
    return copied;
}

QString Sandbox::executable() const
{
    return filePath(QStringLiteral("vorlan"));
}

QString Sandbox::logFile() const
{
    return filePath(QStringLiteral("vorlan.log"));
}

QString Sandbox::stateFolder() const
{
    return filePath(QStringLiteral("state"));
}

QString Sandbox::stateLogFile() const
{
    return QDir(stateFolder()).filePath(QStringLiteral("vorlan/vorlan.log"));
}

bool Sandbox::start(QProcess& process, const QStringList& arguments, const QString& display,
                    const QStringList& assignments, User user) const
{
    if (user == User::Nobody)
        return ChildFolder::start(process, QStringLiteral("setpriv"),
                                  QStringList{QStringLiteral("--reuid=nobody"),
                                              QStringLiteral("--regid=nogroup"),
                                              QStringLiteral("--clear-groups"), executable()} +
                                      arguments,
                                  display, assignments);
    return ChildFolder::start(process, executable(), arguments, display, assignments);
}
