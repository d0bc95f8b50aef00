#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A folder of a test's own for the vorlan processes it starts, and the environment that
// sends them there: config/ holds the settings store, runtime/ the toolkit's runtime
// files. A child started here reads no settings of the user's and no display, platform,
// scale factor or screensaver window of the test's own environment, only those it is
// given.
class ChildFolder
{
public:
    ChildFolder();

    bool isValid() const { return m_valid; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    QString configFolder() const;
    // The settings store file as the executable reads it.
    QString settingsFile() const;
    // The settings store file holding `content` alone.
    bool writeSettings(const QByteArray& content) const;

    // The environment for a child on `display` (none when empty), with `assignments`
    // ("NAME=value", an empty value included) on top.
    QProcessEnvironment environment(const QString& display,
                                    const QStringList& assignments = QStringList()) const;
    // Starts `program` in `process` with that environment; false when it did not start.
    // The process's channels stay as the caller set them.
    bool start(QProcess& process, const QString& program, const QStringList& arguments,
               const QString& display, const QStringList& assignments = QStringList()) const;

protected:
    // A variable every child of this folder gets; the assignments of a start win over it.
    void setVariable(const QString& name, const QString& value) { m_variables.insert(name, value); }
    // For a folder that adds to this one and failed at it.
    void markInvalid() { m_valid = false; }

private:
    QTemporaryDir m_folder;
    QMap<QString, QString> m_variables;
    bool m_valid = false;
};
