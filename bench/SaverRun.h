#pragma once

#include "bench/SwapLog.h"

#include <QString>
#include <QVector>

#include <cstdint>

// How long to watch a saver and which frames count.
struct SaverPlan
{
    int windows = 1;        // windows the saver opens (one per screen)
    int warmupFrames = 1;   // first frames of each window left out (they include the compile)
    int measuredFrames = 4; // at least this many measured frames per window...
    double seconds = 3.0;   // ...and at least this long
    double timeoutSeconds = 120.0;
    bool sampleResidentMemory = false;
};

// One window's presented frames within the measured stretch.
struct WindowFrames
{
    std::uint64_t drawable = 0;
    int frames = 0;
    double frameMs = 0;   // mean time between presented frames
    double longestMs = 0; // longest time between two of them
    int late = 0;         // gaps longer than one and a half frame timer intervals
};

struct ResidentSample
{
    int frames = 0;
    qint64 kilobytes = 0;          // VmRSS
    qint64 anonymousKilobytes = 0; // RssAnon: without mapped files, so without the recorder's log
};

struct SaverFrames
{
    QString error;        // empty when the run worked
    double startupMs = 0; // process start to the first presented frame
    int startupDraws = 0; // effect frames drawn until then
    QVector<WindowFrames> windows;
    double cpuSecondsPerFrame = 0;
    double allocationsPerFrame = 0;
    double glObjectsPerFrame = 0;
    double drawsPerFrame = 0;
    std::int64_t liveBytesChange = 0; // heap bytes held at the end less at the start of the stretch
    int measuredFrames = 0;           // presented frames of every window in the stretch
    qint64 peakResidentKb = 0;
    QVector<ResidentSample> resident;
    // The effect time (iTime) of each measured frame of the first window.
    QVector<float> effectTimes;
    QVector<SwapSample> samples; // every swap, in order
};

// Runs the real `vorlan /s` with the swap recorder preloaded, on a display of the
// benchmark's, with the effect chosen through a settings folder of its own.
class SaverRun
{
public:
    SaverRun(const QString& saverPath, const QString& recorderPath);

    SaverFrames run(const QString& display, int effect, const SaverPlan& plan) const;

private:
    QString m_saverPath;
    QString m_recorderPath;
};
