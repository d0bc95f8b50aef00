#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A folder of one test's own holding a copy of the vorlan executable (so that its log
// file, which lies beside the executable, lands here) and a config folder for the
// settings store. Readable by every user, so a child can run as another one.
class Sandbox
{
public:
    Sandbox();

    bool isValid() const { return m_valid; }
    QString executable() const;
    QString configFolder() const;
    // The settings store file as the executable reads it.
    QString settingsFile() const;
    QString logFile() const;

    // The environment for a child on `display`: this config folder, the toolkit's X11
    // platform, a runtime folder of its own.
    QProcessEnvironment environment(const QString& display) const;

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};
