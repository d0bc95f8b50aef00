/*
 * Reads a window's pixels through Xlib, spreads each channel to 8 bits by the visual's masks and
 * compares the resulting pictures. A failed read gives a null image, which isBlack reports as
 * false, so an unreadable window never passes for a black one.
 */
#include "tests/support/WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>

namespace {

// One channel of a pixel from a visual's mask, widened to 8 bits (low bits zero).
int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & (1ul << shift)))
        ++shift;
    // For a 16-bit visual with the green mask 0x07e0, shift is 5 and bits is 6, so full green, 63,
    // becomes 63 << 2 = 252.
    int bits = 0;
    while (mask & (1ul << (shift + bits)))
        ++bits;
    const int value = int((pixel & mask) >> shift);
    return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
}

} // namespace

QImage grabWindow(Display* display, Window window, const QRect& area)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return QImage();
    const QRect whole(0, 0, attributes.width, attributes.height);
    const QRect rect = area.isNull() ? whole : area;
    // XGetImage raises a BadMatch error for an area that reaches outside the window, so such an
    // area ends here.
    if (!whole.contains(rect))
        return QImage();
    XImage* image = XGetImage(display, window, rect.x(), rect.y(), unsigned(rect.width()),
                              unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    const Visual* visual = attributes.visual;
    QImage grab(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            grab.setPixel(x, y,
                          qRgb(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                               channel(pixel, visual->blue_mask)));
        }
    XDestroyImage(image);
    return grab;
}

bool isBlack(Display* display, Window window)
{
    const QImage grab = grabWindow(display, window);
    if (grab.isNull())
        return false;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x) {
            // The mask drops the alpha byte, which is 0xff for each pixel of an RGB32 image.
            if ((grab.pixel(x, y) & 0xffffff) != 0)
                return false;
        }
    return true;
}

int largestDifference(const QImage& reference, const QImage& grab, int bitsCut)
{
    if (reference.size() != grab.size())
        return INT_MAX;
    // With bitsCut 3 the mask is 0xff & ~7 = 0xf8, so a reference channel of 255 is compared as
    // 248, which is what a 5-bit channel of 31 widens to. Only the reference is cut.
    const int keep = 0xff & ~((1 << bitsCut) - 1);
    int largest = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb a = reference.pixel(x, y);
            const QRgb b = grab.pixel(x, y);
            largest = qMax(largest, qAbs((qRed(a) & keep) - qRed(b)));
            largest = qMax(largest, qAbs((qGreen(a) & keep) - qGreen(b)));
            largest = qMax(largest, qAbs((qBlue(a) & keep) - qBlue(b)));
        }
    return largest;
}
