#pragma once

#include <QOpenGLFunctions>
#include <QSize>

#include <functional>
#include <memory>

class QObject;
class QtGeometry;
class QtStretchBuffer;

// A frame drawn at a share of the window's pixels: the effect goes into the stretch
// buffer's smaller picture, which is then stretched over the window. A size whose
// picture could not be made is not tried again until the size changes or a new context
// comes; the frame is drawn at every pixel instead. Every call needs the owning
// widget's context current.
class QtScaledFrame : protected QOpenGLFunctions
{
public:
    // Makes and binds the picture, `pixels` large; false where it cannot be had.
    using BindPicture = std::function<bool(const QSize& pixels)>;

    // `owner` parents the stretch buffer; `bindPicture` makes the picture, by default
    // with bindPicture() below.
    QtScaledFrame(QObject* owner, BindPicture bindPicture = {});
    ~QtScaledFrame();

    // The size of the picture drawn at `percent` of a window of `pixels`: each side
    // rounded, at least one pixel.
    static QSize scaledPixels(const QSize& pixels, int percent);

    // The stretch buffer's picture made and bound, `pixels` large.
    bool bindPicture(const QSize& pixels);
    // Binds the smaller picture for drawing at `percent` of `windowPixels`, cleared and
    // with its viewport set; false leaves the window's frame buffer bound, and the frame
    // is drawn at every pixel. At every pixel the picture is freed.
    bool begin(const QSize& windowPixels, int percent);
    // Stretches what was drawn since begin() over the frame buffer `target`,
    // `windowPixels` large, and restores what begin() changed.
    void finish(GLuint target, const QSize& windowPixels, QtGeometry& quad);
    // Binds `target` again without stretching, and restores what begin() changed.
    void abandon(GLuint target);
    // True when the last frame that showed the effect was drawn scaled.
    bool wasDrawnScaled() const { return m_drawnScaled; }
    // Frees what lives in the context, before the context goes.
    void release();

private:
    void restoreState();

    std::unique_ptr<QtStretchBuffer> m_stretch;
    BindPicture m_bindPicture;
    // The last size whose picture could not be made in this context; empty if none.
    QSize m_unmadeSize;
    bool m_smoothWasOn = false;
    bool m_initialized = false;
    bool m_drawnScaled = false;
};
