#include "app/Launcher.h"
#include "app/QtApplication.h"
#include "platform/Platform.h"

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    // Without a display the toolkit would abort with a core dump: one line instead.
    const std::string displayProblem = platform::displayProblem();
    if (!displayProblem.empty()) {
        std::fprintf(stderr, "vorlan: %s\n", displayProblem.c_str());
        return 1;
    }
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
