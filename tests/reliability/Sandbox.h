#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// A folder of one test's own holding a copy of the vorlan executable (so that its log
// file, which lies beside the executable, lands here), a config folder for the
// settings store and a state folder for a log that cannot lie beside the executable.
// Readable by every user, so a child can run as another one: what a child needs from
// the checkout (the sanitizers' suppression files) is copied in, since another user
// may not enter the checkout's folder.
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
    // $XDG_STATE_HOME for the child; every user may write it.
    QString stateFolder() const;
    // Where the log goes when the executable's folder may not be written.
    QString stateLogFile() const;
    QString folder() const { return m_folder.path(); }

    // The sanitizer options `options` with each suppressions file named in it replaced
    // by `copyOf(file)`.
    static QString withCopiedSuppressions(const QString& options,
                                          const std::function<QString(const QString&)>& copyOf);

    // The environment for a child on `display`: this config folder, the toolkit's X11
    // platform, a runtime folder and a state folder of its own, the sanitizers'
    // suppression files from inside the sandbox.
    QProcessEnvironment environment(const QString& display) const;

private:
    bool copySanitizerFiles();

    QTemporaryDir m_folder;
    // Sanitizer option variables rewritten to name the copies.
    QMap<QString, QString> m_sanitizerOptions;
    bool m_valid = false;
};
