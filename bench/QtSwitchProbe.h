#pragma once

#include "render/QtVorlan.h"

#include <QVector>

// The effect time of the probe's frames, and of the first frames they are compared
// with: about where a saver's first frame falls.
constexpr float switchEffectTime = 0.1f;

// How long an on-screen effect widget takes to show a newly chosen effect.
struct SwitchTiming
{
    int effect = 0;
    double callMs = 0;    // setShader itself: compile, link, bind
    double toFrameMs = 0; // from the call to the first presented frame of the new effect
};

// A plain effect widget on the current display that switches through effects. Only
// frames it has drawn count: the toolkit may also put the last frame up again.
class QtSwitchProbe : public QtVorlan
{
    Q_OBJECT
public:
    QtSwitchProbe(const QSize& size, int first);

    // Switches to each effect of `order` in turn, each right after a frame of the one
    // before; stops early on a timeout.
    QVector<SwitchTiming> measure(const QVector<int>& order);

protected:
    void paintGL() override;
    float frameTime() const override { return switchEffectTime; }

private:
    bool waitForDrawnFrames(int frames, int timeoutMs);

    bool m_drawn = false;
};
