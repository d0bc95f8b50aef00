#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// What vorlan-frame was asked to do, read from its command line.
struct FrameOptions
{
    int effect = 0;
    float time = 0.0f;
    QSize size{640, 480};
    QString output;          // render one frame to this PNG
    double benchSeconds = 0; // or time frames for this long
    QString error;           // set when the command line is unusable
    bool help = false;       // --help or -h: print the usage and nothing else

    bool isBench() const { return benchSeconds > 0; }
};

// Reads "--effect N --time T --size WxH --output FILE.png" or
// "--effect N --size WxH --bench SECONDS" (arguments without the program name);
// --help or -h anywhere asks for the usage alone.
FrameOptions parseFrameOptions(const QStringList& arguments);

// The usage text, one line per form and one per option.
QString frameUsage();

// Why no frame can be drawn in this environment, or empty. platform is QT_QPA_PLATFORM
// (empty: defaultPlatform, the toolkit's own choice), display is DISPLAY: the X11
// platform without a display would end the process with the toolkit's abort.
QString frameDisplayProblem(const QString& platform, const QString& display, const QString& defaultPlatform);

// Why an effect index names no effect among `count` (0 to count - 1), or empty.
QString frameEffectProblem(int effect, int count);
