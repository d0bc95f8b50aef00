#pragma once

#include <QSize>
#include <QVector>

// How long an on-screen effect widget takes to show a newly chosen effect.
struct SwitchTiming
{
    int effect = 0;
    double callMs = 0;    // setShader itself: compile, link, bind
    double toFrameMs = 0; // from the call to the first presented frame of the new effect
};

// Shows a plain effect widget of `size` on the current display, starting with
// `first`, and switches it to each effect of `order` in turn.
QVector<SwitchTiming> measureSwitches(const QSize& size, int first, const QVector<int>& order);
