#pragma once

#include "render/QtVorlan.h"

#include <QImage>

// An effect widget drawn off screen at a fixed effect time: the frame tool's and the
// tests' way to see exactly what the saver draws at that moment. The size is in device
// pixels, the size of the frame read back, under a scale factor too.
class QtFrameWidget : public QtVorlan
{
    Q_OBJECT
public:
    QtFrameWidget(int effect, float time, const QSize& size);

    void setFrameTime(float time) { m_time = time; }
    // Creates the context and loads the effect; false when the program does not link.
    bool prepare();
    // One frame, read back from the widget's frame buffer.
    QImage renderFrame();
    // Milliseconds of each frame drawn (and finished) within `seconds`, at least 3 frames.
    QVector<double> timeFrames(double seconds);

protected:
    float frameTime() const override { return m_time; }

private:
    float m_time = 0.0f;
    QSize m_pixels;
};
