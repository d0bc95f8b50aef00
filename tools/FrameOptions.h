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

    bool isBench() const { return benchSeconds > 0; }
};

// Reads "--effect N --time T --size WxH --output FILE.png" or
// "--effect N --size WxH --bench SECONDS" (arguments without the program name).
FrameOptions parseFrameOptions(const QStringList& arguments);

QString frameUsage();
