#include "Sandbox.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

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
                      QFile::copy(QStringLiteral(VORLAN_EXECUTABLE), executable()) && copySanitizerFiles() &&
                      makeOtherUsersRuntimeFolder();
    if (!made)
        markInvalid();
}

QString Sandbox::otherUsersRuntimeFolder() const
{
    return filePath(QStringLiteral("runtime-nobody"));
}

// The toolkit takes a runtime folder only from its owner; given the test user's, it
// falls back to making /tmp/runtime-nobody, which outlives the test. Only root can hand one to nobody, and
// only a test run as root starts children as nobody.
bool Sandbox::makeOtherUsersRuntimeFolder() const
{
    if (geteuid() != 0)
        return true;
    const passwd* nobody = getpwnam("nobody");
    const QByteArray folder = QFile::encodeName(otherUsersRuntimeFolder());
    return nobody && QDir(path()).mkpath(QStringLiteral("runtime-nobody")) &&
           chown(folder.constData(), nobody->pw_uid, nobody->pw_gid) == 0 &&
           QFile::setPermissions(otherUsersRuntimeFolder(),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    // As nobody, the child cannot reach the test user's session bus; with no bus named
    // at all, the D-Bus library would start one for it, and leave its socket in /tmp.
    // An address where no bus listens keeps the toolkit's accessibility off the bus.
    if (user == User::Nobody)
        return ChildFolder::start(process, QStringLiteral("setpriv"),
                                  QStringList{QStringLiteral("--reuid=nobody"),
                                              QStringLiteral("--regid=nogroup"),
                                              QStringLiteral("--clear-groups"), executable()} +
                                      arguments,
                                  display,
                                  QStringList{QStringLiteral("XDG_RUNTIME_DIR=") + otherUsersRuntimeFolder(),
                                              QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") +
                                                  filePath(QStringLiteral("no-bus"))} +
                                      assignments);
    return ChildFolder::start(process, executable(), arguments, display, assignments);
}
