#pragma once

#include "tools/QtFrameWidget.h"

// The frame tool's widget with a chosen sample count, timing one frame at a given
// effect time: the same paint the saver does, drawn off screen and finished.
class QtBenchFrameWidget : public QtFrameWidget
{
    Q_OBJECT
public:
    QtBenchFrameWidget(int effect, const QSize& size, int samples);

    // Milliseconds to draw and finish one frame at effect time `time`.
    double timeFrameAt(float time);
};
