#include "app/Launcher.h"
#include "app/QtApplication.h"

#include <memory>

int main(int argc, char* argv[])
{
    // Created first, so the animation clock starts before anything else; deleted last.
    auto application = std::make_unique<QtApplication>(argc, argv);
    int exitCode = 0;
    {
        const QStringList arguments = QCoreApplication::arguments();
        exitCode = launch(arguments);
    }
    application.reset();
    return exitCode;
}
