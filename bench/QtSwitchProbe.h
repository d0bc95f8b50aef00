#pragma once

#include "render/QtVorlan.h"

#include <QElapsedTimer>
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

// How a change of effect (the fade through black) goes on screen. The gaps are between
// presented frames the widget drew.
struct ChangeTiming
{
    int effect = 0;
    double callMs = 0;        // changeShader itself: compile and link of the next program
    double beforeMs = 0;      // the old effect's frames before the change (median gap)
    double longestMs = 0;     // the longest gap between frames that showed a picture
    double blackMs = 0;       // from the first black frame to the first lit one after
    double afterMs = 0;       // the new effect's frames after the change (median gap)
    int frames = 0;           // frames presented during the change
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
    // Changes to each effect of `order` in turn as a changing saver does, with the fade.
    QVector<ChangeTiming> measureChanges(const QVector<int>& order);

protected:
    void paintGL() override;
    float frameTime() const override { return switchEffectTime; }

private:
    bool waitForDrawnFrames(int frames, int timeoutMs);
    // The times (ms of `clock`) of the next `frames` presented frames drawn here, or of
    // those until the change under way has ended and one more frame came.
    // With `shades`, the shade of each of them too.
    QVector<double> presentedFrames(const QElapsedTimer& clock, int frames, bool untilChanged,
                                    QVector<float>* shades = nullptr);

    bool m_drawn = false;
};
