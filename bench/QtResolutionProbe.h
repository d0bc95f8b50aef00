#pragma once

#include "render/QtVorlan.h"

// Where the automatic resolution settles for one effect in a window of one size.
struct AutomaticTiming
{
    int effect = 0;
    int percent = 100;         // the share it settled on
    double frameMs = 0;        // median time between presented frames once settled
    double settledSeconds = 0; // from the first frame on screen to the last change of share
    bool settled = false;      // no change for the last stretch of the run
};

// An effect widget on screen, at the top left of the current display, that reports
// how its automatic resolution settles, and times the stretch alone.
class QtResolutionProbe : public QtVorlan
{
    Q_OBJECT
public:
    QtResolutionProbe(const QSize& size, int effect);

    // Shows the widget on Automatic and waits until the share has not changed for
    // `quietSeconds` (and as many frames), `timeoutSeconds` at most.
    AutomaticTiming settle(double quietSeconds, double timeoutSeconds);
    // Milliseconds to stretch a picture of `picture` pixels over the whole widget,
    // finished, the median of `frames`; negative where no picture can be made.
    double timeStretch(const QSize& picture, int frames);
};
