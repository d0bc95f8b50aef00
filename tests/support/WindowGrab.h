#pragma once

// What an X server shows in a window, read back for the end-to-end tests' comparisons.
// The one place the tests read a window's pixels.

#include <QImage>
#include <QRect>

// Xlib's own names, without its macros, which clash with the toolkit's headers.
struct _XDisplay;
using Display = _XDisplay;
using Window = unsigned long;

// The window's content (or `area` of it, when given) in 8 bits per channel, whatever
// the visual's masks: channels of fewer bits come with their low bits zero.
QImage grabWindow(Display* display, Window window, const QRect& area = QRect());

// True when every pixel of the window is black; false for a window that cannot be read.
bool isBlack(Display* display, Window window);

// The largest difference of one channel between two pictures; INT_MAX when their
// sizes differ. `grab` may hold fewer bits per channel: `reference` is cut to them.
int largestDifference(const QImage& reference, const QImage& grab, int bitsCut);
