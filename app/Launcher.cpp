#include "app/Launcher.h"

#include "app/CommandLine.h"
#include "dialogs/QtSettings.h"
#include "render/QtMain.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <vector>

// One window per screen, all created before any is shown, each on its own screen.
int runSaver()
{
    std::vector<std::shared_ptr<QtMain>> windows;
    for (QScreen* screen : QGuiApplication::screens()) {
        windows.push_back(std::make_shared<QtMain>());
        windows.back()->setGeometry(screen->geometry());
    }
    for (const auto& window : windows)
        window->showFullScreen();
    return QCoreApplication::exec();
}

int runPreview(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    return 0;
}

// The dialog stores the choices when it is deleted; its result is not used.
int runSettings()
{
    auto dialog = std::make_unique<QtSettings>();
    dialog->exec();
    dialog.reset();
    return 0;
}

int launch(const QStringList& arguments)
{
    switch (runMode(arguments)) {
    case RunMode::Saver:
        return runSaver();
    case RunMode::Preview:
        return runPreview(arguments);
    case RunMode::Settings:
        break;
    }
    return runSettings();
}
