#pragma once

#include "tests/support/ChildFolder.h"

#include <functional>

// A child folder (see ChildFolder) that also holds a copy of the vorlan executable (so
// that its log file, which lies beside the executable, lands here) and a state folder
// for a log that cannot lie beside the executable. Readable by every user, so a child
// can run as another one: what a child needs from the checkout (the sanitizers'
// suppression files) is copied in, since another user may not enter the checkout's
// folder.
class Sandbox : public ChildFolder
{
public:
    // Who a child runs as. Permissions stop anyone but root: a test run as root runs
    // its child as another user where they matter.
    enum class User
    {
        Test,
        Nobody,
    };

    Sandbox();

    QString executable() const;
    QString logFile() const;
    // $XDG_STATE_HOME for the child; every user may write it.
    QString stateFolder() const;
    // Where the log goes when the executable's folder may not be written.
    QString stateLogFile() const;

    // The sanitizer options `options` with each suppressions file named in it replaced
    // by `copyOf(file)`.
    static QString withCopiedSuppressions(const QString& options,
                                          const std::function<QString(const QString&)>& copyOf);

    // Starts the copy of the executable as `user`, in this folder's environment with
    // the state folder and the copied suppression files.
    bool start(QProcess& process, const QStringList& arguments, const QString& display,
               const QStringList& assignments = QStringList(), User user = User::Test) const;

private:
    bool copySanitizerFiles();
    // runtime-nobody/: the runtime folder of a child run as nobody, owned by nobody.
    QString otherUsersRuntimeFolder() const;
    bool makeOtherUsersRuntimeFolder() const;
};
