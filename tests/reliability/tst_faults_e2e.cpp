// The real executable against faults it cannot prevent: a damaged settings store, a
// settings path or log path where something else lies, a folder it may not write its
// log into, a driver without the OpenGL it needs, an effect program that does not load,
// and no display at all. Each run has its own X server, config folder and log folder.

#include "Sandbox.h"
#include "tests/support/WindowGrab.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int startLimitMsecs = 30000;
// Generous: the sanitizer build, run as another user with no shader cache of its own,
// may need seconds for the frame in progress before it reads the key.
constexpr int exitLimitMsecs = 20000;

// What the saver finds where its log belongs, beside the executable.
enum class LogFolder
{
    Writable,    // a folder every user may write, nothing in the log's place
    ReadOnly,    // a folder the user may not write, as /usr/bin once installed
    PlantedLink, // a folder every user may write, a link to another file planted there
    PlantedFifo, // the same with a FIFO
};

enum class Damage
{
    Content,        // the file holds the given bytes
    Missing,        // no file, and no config folder either
    Folder,         // a folder where the file belongs
    Unreadable,     // the file exists, another user may not read it
    ReadOnlyFile,   // another user may read but not replace it
    ReadOnlyFolder, // another user may not create the file
    Fifo,           // a FIFO where the file belongs
    LinkToDevice,   // a link to a character device (one of the test's own, as /dev/null)
    LinkToFile,     // a link to a regular file elsewhere, as dotfile managers make
    Unchanged,      // a commented, read-only file already holding what is stored
};

// What lies at `path`, the link itself told apart from what it points to: the test's
// view of what a run may not change.
QString kindOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (lstat(name.constData(), &status) != 0)
        return QStringLiteral("nothing");
    QString kind;
    if (S_ISLNK(status.st_mode)) {
        kind = QStringLiteral("link to ");
        if (stat(name.constData(), &status) != 0)
            return kind + QStringLiteral("nothing");
    }
    if (S_ISREG(status.st_mode))
        return kind + QStringLiteral("file of mode %1").arg(status.st_mode & 07777, 0, 8);
    if (S_ISDIR(status.st_mode))
        return kind + QStringLiteral("folder");
    if (S_ISFIFO(status.st_mode))
        return kind + QStringLiteral("FIFO");
    if (S_ISCHR(status.st_mode))
        return kind +
               QStringLiteral("character device %1,%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    return kind + QStringLiteral("other");
}

QByteArray randomBytes(quint32 seed, int size)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void damagedSettings_data();
    void damagedSettings();
    void graphicsFaults_data();
    void graphicsFaults();
    void logPlace_data();
    void logPlace();
    void noDisplay_data();
    void noDisplay();
    void infoWithoutDisplay_data();
    void infoWithoutDisplay();

private:
    void start(QProcess& vorlan, const Sandbox& sandbox, const QStringList& arguments, bool otherUser,
               const QStringList& extraEnvironment = QStringList());
    QStringList waitForWindows(QProcess& vorlan, int count);
    void expectExit(QProcess& vorlan, const char* what);

    void runSaver(const Sandbox& sandbox, bool otherUser, bool manualClose);
    void runPreview(const Sandbox& sandbox, bool otherUser);
    void runDialog(const Sandbox& sandbox, bool otherUser);

    std::unique_ptr<XServer> m_server;
    Display* m_display = nullptr;
};

void FaultsTest::initTestCase()
{
    m_server = std::make_unique<XServer>(
        QStringLiteral("Xvfb"),
        QStringList{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
    QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start");
    ignoreXErrors();
    m_display = XOpenDisplay(m_server->display().toLatin1().constData());
    QVERIFY(m_display);
}

void FaultsTest::cleanupTestCase()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_server.reset();
}

// Another user is needed where permissions matter: the tests may run as root, whom
// no permission stops.
void FaultsTest::start(QProcess& vorlan, const Sandbox& sandbox, const QStringList& arguments, bool otherUser,
                       const QStringList& extraEnvironment)
{
    vorlan.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(sandbox.start(vorlan, arguments, m_server->display(), extraEnvironment,
                          otherUser ? Sandbox::User::Nobody : Sandbox::User::Test));
}

QStringList FaultsTest::waitForWindows(QProcess& vorlan, int count)
{
    return ::waitForWindows(
        m_server->display(),
        {QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(vorlan.processId())},
        count, startLimitMsecs, &vorlan);
}

void FaultsTest::expectExit(QProcess& vorlan, const char* what)
{
    const bool ended = vorlan.waitForFinished(exitLimitMsecs);
    if (!ended) {
        vorlan.kill();
        vorlan.waitForFinished();
    }
    QVERIFY2(ended, what);
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorlan.exitCode(), 0);
}

// The saver starts, draws, and ends on a key press unless the close policy it read
// says otherwise.
void FaultsTest::runSaver(const Sandbox& sandbox, bool otherUser, bool manualClose)
{
    QProcess vorlan;
    start(vorlan, sandbox, {QStringLiteral("/s")}, otherUser);
    const QStringList windows = waitForWindows(vorlan, 1);
    QVERIFY2(!windows.isEmpty(), "the saver shows no window");
    QTest::qWait(500);
    xdotool(m_server->display(), {QStringLiteral("key"), QStringLiteral("a")});
    if (manualClose) {
        QVERIFY2(!vorlan.waitForFinished(1000), "a key ended a saver whose stored close policy is on");
        vorlan.kill();
        vorlan.waitForFinished();
        return;
    }
    expectExit(vorlan, "the saver did not end on a key press");
}

// The preview draws into a host window and ends with it.
void FaultsTest::runPreview(const Sandbox& sandbox, bool otherUser)
{
    const Window host =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 10, 10, 96, 72, 0, 0, 0x336699);
    XMapWindow(m_display, host);
    XSync(m_display, False);
    QProcess vorlan;
    start(vorlan, sandbox, {QStringLiteral("/p"), QString::number(host)}, otherUser);
    QElapsedTimer clock;
    clock.start();
    bool embedded = false;
    while (!embedded && clock.elapsed() < startLimitMsecs && vorlan.state() == QProcess::Running) {
        embedded = childWindows(m_display, host).size() == 1;
        QTest::qWait(50);
    }
    QTest::qWait(300);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
    QVERIFY2(embedded, "the preview did not appear in its host");
    expectExit(vorlan, "the preview outlived its host");
}

// The settings dialog opens and ends on Escape, storing what it read where it can.
void FaultsTest::runDialog(const Sandbox& sandbox, bool otherUser)
{
    QProcess vorlan;
    start(vorlan, sandbox, {}, otherUser);
    const QStringList windows = waitForWindows(vorlan, 1);
    QVERIFY2(!windows.isEmpty(), "the settings dialog did not appear");
    QTest::qWait(500);
    xdotool(m_server->display(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.first(),
                                  QStringLiteral("key"), QStringLiteral("Escape")});
    expectExit(vorlan, "the settings dialog did not end on Escape");
}

void FaultsTest::damagedSettings_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("shader");
    QTest::addColumn<bool>("manualClose");
    QTest::addColumn<bool>("stores");

    const auto content = int(Damage::Content);
    QTest::newRow("empty file reads the defaults") << content << QByteArray() << 0 << false << true;
    QTest::newRow("text where the index belongs reads 0")
        << content << QByteArray("[General]\nShader=five\nManualClose=false\n") << 0 << false << true;
    QTest::newRow("close policy in words reads as on")
        << content << QByteArray("[General]\nShader=2\nManualClose=yes\n") << 2 << true << true;
    QTest::newRow("close policy no, by hand, reads as off")
        << content << QByteArray("[General]\nShader=2\nManualClose=no\n") << 2 << false << true;
    QTest::newRow("close policy OFF between blanks reads as off")
        << content << QByteArray("[General]\nShader=2\nManualClose=  OFF \n") << 2 << false << true;
    QTest::newRow("index past the last effect is kept")
        << content << QByteArray("[General]\nShader=12\nManualClose=false\n") << 12 << false << true;
    QTest::newRow("negative index is kept")
        << content << QByteArray("[General]\nShader=-3\nManualClose=0\n") << -3 << false << true;
    // The toolkit converts through 64 bits and keeps the low 32.
    QTest::newRow("index beyond 32 bits keeps its low 32 bits")
        << content << QByteArray("[General]\nShader=4294967298\nManualClose=false\n") << 2 << false << true;
    QTest::newRow("hundreds of digits read 0")
        << content << QByteArray("[General]\nShader=" + QByteArray(600, '9') + "\nManualClose=false\n") << 0
        << false << true;
    QTest::newRow("a list where the index belongs reads 0")
        << content << QByteArray("[General]\nShader=1, 2\nManualClose=false\n") << 0 << false << true;
    QTest::newRow("a stored value of unknown type reads 0")
        << content << QByteArray("[General]\nShader=@Variant(\\0\\0\\0\\x7f\\0\\0)\nManualClose=false\n") << 0
        << false << true;
    QTest::newRow("keys outside their group are not read")
        << content << QByteArray("[Other]\nShader=3\nManualClose=true\n") << 0 << false << true;
    // Qt 5's reader keeps the NULs in the value, which then is no number; Qt 6's ends
    // the value at the first one.
    QTest::newRow("NUL bytes after the value")
        << content << QByteArray("[General]\nShader=3\0\0junk\n", 22) << (QT_VERSION_MAJOR >= 6 ? 3 : 0)
        << false << true;
    QTest::newRow("random bytes read the defaults") << content << randomBytes(9, 4096) << 0 << false << true;
    // The toolkit drops a whole file that it cannot parse, the good keys with it.
    QTest::newRow("random bytes before good keys read the defaults")
        << content << randomBytes(10, 2048) + "\n[General]\nShader=5\nManualClose=false\n"
        << 0 << false << true;
    QTest::newRow("a megabyte on one line") << content << QByteArray(1 << 20, 'x') << 0 << false << true;
    QTest::newRow("no config folder yet") << int(Damage::Missing) << QByteArray() << 0 << false << true;
    QTest::newRow("a folder in the file's place")
        << int(Damage::Folder) << QByteArray() << 0 << false << false;
    QTest::newRow("a file another user may not read")
        << int(Damage::Unreadable) << QByteArray("[General]\nShader=4\nManualClose=true\n") << 0 << false
        << false;
    QTest::newRow("a file another user may read, not replace")
        << int(Damage::ReadOnlyFile) << QByteArray("[General]\nShader=6\nManualClose=false\n") << 6 << false
        << false;
    QTest::newRow("a folder another user may not write")
        << int(Damage::ReadOnlyFolder) << QByteArray() << 0 << false << false;
    QTest::newRow("changed values keep the other groups and keys")
        << content << QByteArray("[Other]\nKey=kept\n[General]\nShader=five\nManualClose=false\nExtra=1\n")
        << 0 << false << true;
    // Neither would let any window show if opened: nothing but a regular file is read.
    QTest::newRow("a FIFO in the file's place reads the defaults, untouched")
        << int(Damage::Fifo) << QByteArray() << 0 << false << false;
    QTest::newRow("a link to a device reads the defaults, both untouched")
        << int(Damage::LinkToDevice) << QByteArray() << 0 << false << false;
    QTest::newRow("a link to a regular file is read and written through, and stays a link")
        << int(Damage::LinkToFile) << QByteArray("[General]\nShader=3\nManualClose=yes\n[Other]\nKey=kept\n")
        << 3 << true << true;
    QTest::newRow("a file already holding both values is not rewritten")
        << int(Damage::Unchanged) << QByteArray("; chosen by hand\n[General]\nManualClose=false\nShader=5\n")
        << 5 << false << false;
    QTest::newRow("a file already holding all three values is not rewritten")
        << int(Damage::Unchanged) << QByteArray("[General]\nCycleMinutes=15\nManualClose=true\nShader=1\n")
        << 1 << true << false;
}

void FaultsTest::damagedSettings()
{
    QFETCH(int, damage);
    QFETCH(QByteArray, content);
    QFETCH(int, shader);
    QFETCH(bool, manualClose);
    QFETCH(bool, stores);

    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString file = sandbox.settingsFile();
    // Permissions stop anyone but root: as root the child runs as another user.
    const bool permissionRow = damage == int(Damage::Unreadable) || damage == int(Damage::ReadOnlyFile) ||
                               damage == int(Damage::ReadOnlyFolder);
    const bool otherUser = permissionRow && geteuid() == 0;
    if (otherUser && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("running as root without setpriv: no other user to run the child as");
    // An ordinary user owns the file and may read it whatever its mode says.
    if (damage == int(Damage::Unreadable) && geteuid() != 0)
        QSKIP("only as root is there another user for whom the file is unreadable");
    switch (Damage(damage)) {
    case Damage::Missing:
        QVERIFY(QDir(sandbox.configFolder()).removeRecursively());
        break;
    case Damage::Folder:
        QVERIFY(QDir().mkpath(file));
        break;
    case Damage::ReadOnlyFolder:
        QVERIFY(QFile::setPermissions(sandbox.configFolder(), QFile::ReadOwner | QFile::ExeOwner |
                                                                  QFile::ReadOther | QFile::ExeOther));
        break;
    case Damage::Fifo:
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        break;
    case Damage::LinkToDevice: {
        // A device of the test's own, so that a run that replaces it harms nothing.
        if (geteuid() != 0)
            QSKIP("only root may make a device node");
        const QString device = QDir(sandbox.path()).filePath(QStringLiteral("null-device"));
        QCOMPARE(mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        QVERIFY(QFile::link(device, file));
        break;
    }
    case Damage::LinkToFile: {
        const QString target = QDir(sandbox.path()).filePath(QStringLiteral("dotfiles-vorlan.conf"));
        QFile settings(target);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        QCOMPARE(settings.write(content), qint64(content.size()));
        settings.close();
        QVERIFY(QFile::link(target, file));
        break;
    }
    case Damage::Content:
    case Damage::Unreadable:
    case Damage::ReadOnlyFile:
    case Damage::Unchanged: {
        QVERIFY(sandbox.writeSettings(content));
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
        if (damage == int(Damage::Unreadable))
            permissions = QFile::ReadOwner | QFile::WriteOwner;
        else if (damage == int(Damage::Unchanged))
            permissions = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(file, permissions));
        break;
    }
    }
    const QFileInfo before(file);
    const QByteArray contentBefore = before.isFile() ? content : QByteArray();
    const QString kindBefore = kindOf(file);

    runSaver(sandbox, otherUser, manualClose);
    if (QTest::currentTestFailed())
        return;
    runPreview(sandbox, otherUser);
    if (QTest::currentTestFailed())
        return;
    runDialog(sandbox, otherUser);
    if (QTest::currentTestFailed())
        return;

    if (stores) {
        // What the dialog read, it stored back: the values the damage left readable.
        QSettings stored(file, QSettings::IniFormat);
        QCOMPARE(stored.status(), QSettings::NoError);
        QCOMPARE(stored.value(QStringLiteral("Shader")).toString(), QString::number(shader));
        QTemporaryDir originalFolder;
        QFile original(originalFolder.filePath(QStringLiteral("original.conf")));
        QVERIFY(original.open(QIODevice::WriteOnly));
        original.write(content);
        original.close();
        const QSettings originalStore(original.fileName(), QSettings::IniFormat);
        // The close policy in vorlan's words, or in the file's own where those read as
        // the policy already and the file was left alone.
        const QString policy = stored.value(QStringLiteral("ManualClose")).toString();
        const QString policyBefore = originalStore.value(QStringLiteral("ManualClose")).toString();
        QVERIFY2(policy == QLatin1String(manualClose ? "true" : "false") ||
                     (!policyBefore.isEmpty() && policy == policyBefore),
                 qPrintable(QStringLiteral("ManualClose=%1 stored").arg(policy)));
        // A link stays a link; every other group and key is kept as it was.
        QCOMPARE(kindOf(file).startsWith(QLatin1String("link to ")),
                 kindBefore.startsWith(QLatin1String("link to ")));
        if (originalStore.status() == QSettings::NoError) {
            for (const QString& key : originalStore.allKeys()) {
                if (key != QLatin1String("Shader") && key != QLatin1String("ManualClose"))
                    QCOMPARE(stored.value(key), originalStore.value(key));
            }
        }
    } else {
        // Nothing could be stored: the damage is as it was.
        const QFileInfo after(file);
        QCOMPARE(after.exists(), before.exists());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(kindOf(file), kindBefore);
        if (after.isFile()) {
            QFile settings(file);
            QVERIFY(settings.open(QIODevice::ReadOnly));
            QCOMPARE(settings.readAll(), contentBefore);
        }
    }
}

void FaultsTest::graphicsFaults_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("fault");

    // Mesa's overrides: OpenGL 1.4 with no fragment programs, as an old driver offers.
    QTest::newRow("no OpenGL 2: version 1.4 without fragment programs")
        << QStringList{QStringLiteral("MESA_GL_VERSION_OVERRIDE=1.4"),
                       QStringLiteral("MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_shader")}
        << QByteArray("[General]\nShader=0\n") << true;
    QTest::newRow("no OpenGL 2: version 1.4 without vertex programs")
        << QStringList{QStringLiteral("MESA_GL_VERSION_OVERRIDE=1.4"),
                       QStringLiteral("MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_shader")}
        << QByteArray("[General]\nShader=3\n") << true;
    // The same checks see a picture and no log where nothing is wrong.
    QTest::newRow("a working driver and effect, for comparison")
        << QStringList() << QByteArray("[General]\nShader=0\n") << false;
    QTest::newRow("an effect whose program does not exist: one that builds stands in")
        << QStringList() << QByteArray("[General]\nShader=12\n") << false;
}

// The saver stays black, still ends on input, and the log file is there.
void FaultsTest::graphicsFaults()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, settings);
    QFETCH(bool, fault);

    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.writeSettings(settings));

    QProcess vorlan;
    start(vorlan, sandbox, {QStringLiteral("/s")}, false, environment);
    const QStringList windows = waitForWindows(vorlan, 1);
    QVERIFY2(!windows.isEmpty(), "the saver shows no window");
    // Several frames' time: a frame that draws anything would show by now.
    QTest::qWait(1000);
    QCOMPARE(isBlack(m_display, windows.first().toULong()), fault);
    // The toolkit has no words for these failures: the log is there, and empty.
    QCOMPARE(QFile::exists(sandbox.logFile()), fault);
    xdotool(m_server->display(), {QStringLiteral("key"), QStringLiteral("a")});
    expectExit(vorlan, "the saver did not end on a key press");
}

void FaultsTest::logPlace_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<bool>("stateHome");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a folder the user may write keeps the log beside the executable")
        << int(LogFolder::Writable) << true << QStringLiteral("beside");
    QTest::newRow("a folder the user may not write sends it to $XDG_STATE_HOME/vorlan")
        << int(LogFolder::ReadOnly) << true << QStringLiteral("state");
    QTest::newRow("without XDG_STATE_HOME it goes to ~/.local/state/vorlan")
        << int(LogFolder::ReadOnly) << false << QStringLiteral("home");
    QTest::newRow("a planted link is not followed, and nothing is written")
        << int(LogFolder::PlantedLink) << true << QStringLiteral("nowhere");
    QTest::newRow("a planted FIFO is not waited on, and nothing is written")
        << int(LogFolder::PlantedFifo) << true << QStringLiteral("nowhere");
}

// A driver without fragment programs makes the saver write its log; where it lands depends on
// the executable's folder. Permissions stop anyone but root, so as root the child runs
// as another user where they matter; a planted file is there for root to fall for.
void FaultsTest::logPlace()
{
    QFETCH(int, folder);
    QFETCH(bool, stateHome);
    QFETCH(QString, expected);

    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.writeSettings("[General]\nShader=0\n"));
    const QString home = QDir(sandbox.path()).filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(home, everyone));
    const QString victim = QDir(home).filePath(QStringLiteral("victim"));
    const QByteArray victimContent("another program's data\n");
    QFile victimFile(victim);
    QVERIFY(victimFile.open(QIODevice::WriteOnly));
    victimFile.write(victimContent);
    victimFile.close();

    bool otherUser = false;
    switch (LogFolder(folder)) {
    case LogFolder::ReadOnly:
        otherUser = geteuid() == 0;
        QVERIFY(QFile::setPermissions(sandbox.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther));
        break;
    case LogFolder::Writable:
        otherUser = geteuid() == 0;
        QVERIFY(QFile::setPermissions(sandbox.path(), everyone));
        break;
    case LogFolder::PlantedLink:
        QVERIFY(QFile::setPermissions(sandbox.path(), everyone));
        QVERIFY(QFile::link(victim, sandbox.logFile()));
        break;
    case LogFolder::PlantedFifo:
        QVERIFY(QFile::setPermissions(sandbox.path(), everyone));
        QCOMPARE(mkfifo(QFile::encodeName(sandbox.logFile()).constData(), 0666), 0);
        break;
    }
    if (otherUser && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("running as root without setpriv: no other user to run the child as");
    const QString kindBeside = kindOf(sandbox.logFile());

    QStringList environment{QStringLiteral("HOME=") + home, QStringLiteral("MESA_GL_VERSION_OVERRIDE=1.4"),
                            QStringLiteral("MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_shader")};
    if (!stateHome)
        environment << QStringLiteral("XDG_STATE_HOME=");
    QProcess vorlan;
    start(vorlan, sandbox, {QStringLiteral("/s")}, otherUser, environment);
    const QStringList windows = waitForWindows(vorlan, 1);
    QVERIFY2(!windows.isEmpty(), "the saver shows no window");
    // Several frames' time: the failed program's log is written before the first.
    QTest::qWait(1000);
    xdotool(m_server->display(), {QStringLiteral("key"), QStringLiteral("a")});
    expectExit(vorlan, "the saver did not end on a key press");

    const QString homeLog = QDir(home).filePath(QStringLiteral(".local/state/vorlan/vorlan.log"));
    QCOMPARE(kindOf(sandbox.stateLogFile()).startsWith(QLatin1String("file")),
             expected == QLatin1String("state"));
    QCOMPARE(kindOf(homeLog).startsWith(QLatin1String("file")), expected == QLatin1String("home"));
    if (expected == QLatin1String("beside"))
        QVERIFY2(kindOf(sandbox.logFile()).startsWith(QLatin1String("file")),
                 qPrintable(kindOf(sandbox.logFile())));
    else
        QCOMPARE(kindOf(sandbox.logFile()), kindBeside);
    QFile victimAfter(victim);
    QVERIFY(victimAfter.open(QIODevice::ReadOnly));
    QCOMPARE(victimAfter.readAll(), victimContent);
}

void FaultsTest::noDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("saying");

    const QString neither = QStringLiteral("neither WAYLAND_DISPLAY nor DISPLAY is set");
    QTest::newRow("saver without DISPLAY") << QString() << QStringList{QStringLiteral("/s")} << QStringList()
                                           << neither;
    QTest::newRow("settings without DISPLAY") << QString() << QStringList() << QStringList() << neither;
    QTest::newRow("preview without DISPLAY")
        << QString() << QStringList{QStringLiteral("/p"), QStringLiteral("1")} << QStringList() << neither;
    QTest::newRow("saver with a display that is not there")
        << QStringLiteral(":9876") << QStringList{QStringLiteral("/s")} << QStringList()
        << QStringLiteral("cannot open the display :9876");
    QTest::newRow("settings with a display name that is no name")
        << QStringLiteral("no display") << QStringList{QStringLiteral("/c")} << QStringList()
        << QStringLiteral("cannot open the display no display");
    QTest::newRow("saver with a Wayland display no compositor answers on")
        << QString() << QStringList{QStringLiteral("/s")}
        << QStringList{QStringLiteral("WAYLAND_DISPLAY=vorlan-no-compositor"), QStringLiteral("QT_QPA_PLATFORM=")}
        << QStringLiteral("cannot reach the Wayland compositor vorlan-no-compositor");
    QTest::newRow("-root with X11 asked for and only a Wayland display")
        << QString() << QStringList{QStringLiteral("-root")}
        << QStringList{QStringLiteral("WAYLAND_DISPLAY=vorlan-no-compositor"), QStringLiteral("QT_QPA_PLATFORM=xcb")}
        << QStringLiteral("QT_QPA_PLATFORM asks for X11 and DISPLAY is not set");
}

// One line on standard error saying what is missing, a non-zero exit code, no crash
// (so no core dump).
void FaultsTest::noDisplay()
{
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, assignments);
    QFETCH(QString, saying);

    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QProcess vorlan;
    QVERIFY(sandbox.start(vorlan, arguments, display, assignments));
    QVERIFY(vorlan.waitForFinished(exitLimitMsecs));
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QVERIFY(vorlan.exitCode() != 0);
    const QByteArray error = vorlan.readAllStandardError();
    qInfo("%s", error.trimmed().constData());
    QCOMPARE(error.count('\n'), 1);
    QVERIFY(error.endsWith('\n'));
    QVERIFY2(error.contains(saying.toUtf8()), error.constData());
    QVERIFY(vorlan.readAllStandardOutput().isEmpty());
}

void FaultsTest::infoWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");

    const QString usage = QStringLiteral(
        "Usage: vorlan [/c]\n"
        "       vorlan /s\n"
        "       vorlan /p HANDLE\n"
        "       vorlan -root [-window-id ID] [-effect N] [-cycle MINUTES] [-resolution PERCENT]\n"
        "       vorlan -window-id ID [-root] [-effect N] [-cycle MINUTES] [-resolution PERCENT]\n"
        "       vorlan --help | --version\n");
    QTest::newRow("--help prints the usage") << QStringList{QStringLiteral("--help")} << usage;
    QTest::newRow("--help before X11 switches")
        << QStringList{QStringLiteral("--help"), QStringLiteral("-root"), QStringLiteral("-effect"),
                       QStringLiteral("9")}
        << usage;
    QTest::newRow("--version prints the version")
        << QStringList{QStringLiteral("--version")} << QStringLiteral("vorlan " VORLAN_VERSION "\n");
}

// Answered on standard output with exit code 0 where no display can be had (over ssh,
// in a package check), and nothing else done: no settings file, no log.
void FaultsTest::infoWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);

    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QProcess vorlan;
    vorlan.setProcessEnvironment(sandbox.environment(QString()));
    vorlan.start(sandbox.executable(), arguments);
    QVERIFY(vorlan.waitForFinished(exitLimitMsecs));
    QCOMPARE(vorlan.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(vorlan.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(vorlan.readAllStandardOutput()), output);
    QCOMPARE(vorlan.exitCode(), 0);
    QVERIFY(!QFile::exists(sandbox.settingsFile()));
}

QTEST_GUILESS_MAIN(FaultsTest)
#include "tst_faults_e2e.moc"
