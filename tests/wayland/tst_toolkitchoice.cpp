// Which toolkit platform and shell a run starts on, from its command line and what the
// session offers; the layer shell's functions found where it is installed.

#include "app/ToolkitChoice.h"
#include "render/QtLayerShell.h"

#include <QLibrary>
#include <QtTest>

namespace {

// A sway-like session: a compositor with a layer shell, XWayland, every plugin there.
Session fullSession()
{
    // The chosen platform and the screensaver window keep their initial values here; rows that
    // need them set them on a copy.
    Session session;
    session.wayland = true;
    session.x11 = true;
    session.waylandPlugin = true;
    session.layerShellBuiltIn = true;
    session.layerShellSupport = true;
    session.compositorLayerShell = true;
    return session;
}

} // namespace

// Qt Test can hold a Session in a column only once it is known as a metatype, and that has to be
// declared before addColumn<Session> is used.
Q_DECLARE_METATYPE(Session)

class ToolkitChoiceTest : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void installedLayerShellResolves();
};

void ToolkitChoiceTest::choice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Session>("session");
    QTest::addColumn<bool>("waylandPlatform");
    QTest::addColumn<bool>("layerShell");
    QTest::addColumn<QString>("noticeStart");

    const QStringList saver{QStringLiteral("/s")};
    const QStringList root{QStringLiteral("-root")};
    // No switches at all: choice() puts the program name in front, so this is a bare run, which
    // the rows treat as the settings dialog.
    const QStringList settings;
    const QStringList windowId{QStringLiteral("-window-id"), QStringLiteral("0x400001")};
    // An empty expected start makes choice() insist that there is no notice at all.
    const QString none;
    const Session full = fullSession();

    // The wayland plugin is there but no compositor is, so an installed plugin alone must not move
    // the run to Wayland.
    Session x11Only;
    x11Only.x11 = true;
    x11Only.waylandPlugin = true;
    QTest::newRow("an X11 session keeps the toolkit's own choice") << saver << x11Only << false << false << none;
    QTest::newRow("the saver in a Wayland session is a layer surface") << saver << full << true << true << none;
    QTest::newRow("-root in a Wayland session is a layer surface") << root << full << true << true << none;
    QTest::newRow("-root with effect switches covers the screens too")
        << QStringList{QStringLiteral("-root"), QStringLiteral("-effect"), QStringLiteral("3")} << full << true
        << true << none;
    QTest::newRow("the settings dialog stays on XWayland where it is there")
        << settings << full << false << false << none;
    QTest::newRow("-window-id draws into an X11 window, through XWayland")
        << windowId << full << false << false << none;

    // Differs from the -root row above only in the host's window id, and that alone turns both
    // answers to false.
    Session hostWindow = full;
    hostWindow.screensaverWindow = QStringLiteral("0x400001");
    QTest::newRow("-root under an X11 host's window stays on X11") << root << hostWindow << false << false << none;

    // Even on Wayland the dialog is an ordinary window, so the platform changes while the layer
    // shell stays off.
    Session waylandOnly = full;
    waylandOnly.x11 = false;
    QTest::newRow("without XWayland the settings dialog runs on wayland")
        << settings << waylandOnly << true << false << none;

    Session userChoice = full;
    userChoice.chosenPlatform = QStringLiteral("xcb");
    QTest::newRow("a platform the user chose is kept") << saver << userChoice << false << false << none;
    // A chosen platform does not rule out the layer shell as such: xcb above does, wayland here
    // does not.
    Session userWayland = full;
    userWayland.chosenPlatform = QStringLiteral("wayland");
    QTest::newRow("the user's own wayland choice still gets the layer shell")
        << saver << userWayland << true << true << none;

    Session noPlugin = full;
    noPlugin.waylandPlugin = false;
    QTest::newRow("without the wayland plugin the saver draws through X11")
        << saver << noPlugin << false << false << QStringLiteral("the toolkit's wayland platform");
    // A missing layer shell costs only the layer surface: the run stays on Wayland, and the notice
    // gives the reason.
    Session noShell = full;
    noShell.compositorLayerShell = false;
    QTest::newRow("a compositor without a layer shell gets full-screen windows")
        << saver << noShell << true << false << QStringLiteral("the compositor offers no layer shell");
    Session noSupport = full;
    noSupport.layerShellSupport = false;
    // The number follows the Qt this test is built with, so a Qt 5 build expects "LayerShellQt for
    // Qt 5 is not installed".
    QTest::newRow("without LayerShellQt the saver gets full-screen windows")
        << saver << noSupport << true << false
        << QStringLiteral("LayerShellQt for Qt %1 is not installed").arg(QT_VERSION_MAJOR);
    // Support is missing both from the build and from the system; the build's reason has to be the
    // one given.
    Session notBuilt = noSupport;
    notBuilt.layerShellBuiltIn = false;
    QTest::newRow("a build without LayerShellQt gets full-screen windows and says why")
        << saver << notBuilt << true << false << QStringLiteral("built without LayerShellQt");
    Session notBuiltOnly = full;
    notBuiltOnly.layerShellBuiltIn = false;
    QTest::newRow("a build without LayerShellQt uses no layer shell however much is installed")
        << root << notBuiltOnly << true << false << QStringLiteral("built without LayerShellQt");
    // The same lack gives the saver a notice, but the dialog would not use a layer shell anyway.
    Session noSupportWaylandOnly = noSupport;
    noSupportWaylandOnly.x11 = false;
    QTest::newRow("the settings dialog says nothing of a missing layer shell")
        << settings << noSupportWaylandOnly << true << false << none;

    // The plugin and layer shell flags all stay true, so they must count for nothing once the
    // compositor itself is out of reach.
    Session unreachable = full;
    unreachable.wayland = false;
    QTest::newRow("a compositor that does not answer leaves X11") << saver << unreachable << false << false << none;
}

void ToolkitChoiceTest::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(Session, session);
    QFETCH(bool, waylandPlatform);
    QFETCH(bool, layerShell);
    QFETCH(QString, noticeStart);

    // The function takes the whole command line, program name first; the rows leave that name out.
    const ToolkitChoice choice = chooseToolkit(QStringList{QStringLiteral("vorlan")} + arguments, session);
    QCOMPARE(choice.waylandPlatform, waylandPlatform);
    QCOMPARE(choice.layerShell, layerShell);
    // Every text starts with the empty text, so the startsWith check alone would let an unwanted
    // notice through.
    if (noticeStart.isEmpty())
        QVERIFY2(choice.notice.isEmpty(), qPrintable(choice.notice));
    else
        QVERIFY2(choice.notice.startsWith(noticeStart), qPrintable(choice.notice));
}

// Every function the saver calls is found in the installed interface library by the
// name it is looked up by (Qt 5; on Qt 6 the library is linked).
void ToolkitChoiceTest::installedLayerShellResolves()
{
    if (QT_VERSION_MAJOR != 5)
        QSKIP("LayerShellQt 6 is linked, not looked up by name");
    // The 5 asks for the library file of that major version, which is found without the
    // unversioned link of a development package.
    QLibrary library(QStringLiteral("LayerShellQtInterface"), 5);
    // A machine without the library skips the test; once the library loads, a function that cannot
    // be found is a failure.
    if (!library.load())
        QSKIP("LayerShellQt for Qt 5 is not installed (layer-shell-qt)");
    QVERIFY(layershell::isAvailable());
}

QTEST_APPLESS_MAIN(ToolkitChoiceTest)
#include "tst_toolkitchoice.moc"
