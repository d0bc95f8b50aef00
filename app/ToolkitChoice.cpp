/*
 * Narrows the platform choice through a chain of early returns, each leaving the fields not yet
 * decided at their defaults. The session and the user's own platform are weighed first, then
 * whether the run covers screens, then the layer shell.
 */
#include "app/ToolkitChoice.h"

#include "app/CommandLine.h"

namespace {

// The saver, or the drawing on every screen's desktop: the runs that cover screens.
bool coversScreens(const QStringList& arguments, const Session& session)
{
    const CommandLine commandLine = readCommandLine(arguments, true, session.screensaverWindow);
    return commandLine.mode == RunMode::Saver ||
           (commandLine.mode == RunMode::Preview && commandLine.intoRootWindow);
}

} // namespace

ToolkitChoice chooseToolkit(const QStringList& arguments, const Session& session)
{
    ToolkitChoice choice;
    const bool userChoseWayland = session.chosenPlatform.startsWith(QLatin1String("wayland"));
    if (!session.wayland || (!session.chosenPlatform.isEmpty() && !userChoseWayland))
        return choice;
    const bool covers = coversScreens(arguments, session);
    // Tested before the plugin, so a windowed run that can use X11 gets no notice about a missing
    // wayland plugin.
    if (!userChoseWayland && !covers && session.x11)
        return choice;
    // A user who named wayland skips this fallback and keeps that platform, plugin found or not.
    if (!userChoseWayland && !session.waylandPlugin) {
        choice.notice = QStringLiteral("the toolkit's wayland platform is not installed (%1): drawing through X11")
                            .arg(QLatin1String(QT_VERSION_MAJOR == 5 ? "qtwayland5" : "qt6-wayland"));
        return choice;
    }
    choice.waylandPlatform = true;
    if (!covers)
        return choice;
    // Tested from the build to the installed library to the compositor, so the notice names the
    // first missing piece.
    if (!session.layerShellBuiltIn)
        choice.notice = QStringLiteral("built without LayerShellQt: full-screen windows instead");
    else if (!session.layerShellSupport)
        choice.notice =
            QStringLiteral("LayerShellQt for Qt %1 is not installed (layer-shell-qt): full-screen windows instead")
                .arg(QT_VERSION_MAJOR);
    else if (!session.compositorLayerShell)
        choice.notice = QStringLiteral("the compositor offers no layer shell: full-screen windows instead");
    else
        choice.layerShell = true;
    return choice;
}
