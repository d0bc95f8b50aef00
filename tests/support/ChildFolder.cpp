#include "tests/support/ChildFolder.h"

#include <QDir>
#include <QFile>

namespace {

// What the test's own environment may hold and no child should inherit: each test says
// itself what its children draw at and into.
const char* const inheritedNot[] = {
    "QT_SCALE_FACTOR",           "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_ENABLE_HIGHDPI_SCALING", "QT_DEVICE_PIXEL_RATIO",   "XSCREENSAVER_WINDOW",
    // A child draws on the X server it is given, never on the session's compositor.
    "WAYLAND_DISPLAY"};

} // namespace

ChildFolder::ChildFolder()
{
    if (!m_folder.isValid())
        return;
    const QDir folder(m_folder.path());
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    // The toolkit ignores a runtime folder that others may enter.
    m_valid = folder.mkpath(QStringLiteral("config")) && folder.mkpath(QStringLiteral("runtime")) &&
              QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setVariable(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    setVariable(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
}

QString ChildFolder::configFolder() const
{
    return m_folder.filePath(QStringLiteral("config"));
}

QString ChildFolder::settingsFile() const
{
    return QDir(configFolder()).filePath(QStringLiteral("vorlan.conf"));
}

bool ChildFolder::writeSettings(const QByteArray& content) const
{
    QFile file(settingsFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QProcessEnvironment ChildFolder::environment(const QString& display, const QStringList& assignments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : inheritedNot)
        environment.remove(QLatin1String(name));
    if (display.isEmpty())
        environment.remove(QStringLiteral("DISPLAY"));
    else
        environment.insert(QStringLiteral("DISPLAY"), display);
    for (auto it = m_variables.begin(); it != m_variables.end(); ++it)
        environment.insert(it.key(), it.value());
    for (const QString& assignment : assignments)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));
    return environment;
}

bool ChildFolder::start(QProcess& process, const QString& program, const QStringList& arguments,
                        const QString& display, const QStringList& assignments) const
{
    process.setProcessEnvironment(environment(display, assignments));
    process.start(program, arguments);
    return process.waitForStarted();
}
