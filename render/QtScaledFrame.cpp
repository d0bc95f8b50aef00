#include "render/QtScaledFrame.h"

#include "app/Effects.h"
#include "render/QtStretchBuffer.h"

QtScaledFrame::QtScaledFrame(QObject* owner, BindPicture bindPicture)
    : m_stretch(std::make_unique<QtStretchBuffer>(owner)), m_bindPicture(std::move(bindPicture))
{
    if (!m_bindPicture)
        m_bindPicture = [this](const QSize& pixels) { return this->bindPicture(pixels); };
}

QtScaledFrame::~QtScaledFrame() = default;

QSize QtScaledFrame::scaledPixels(const QSize& pixels, int percent)
{
    const auto scale = [percent](int length) { return qMax(1, qRound(length * percent / 100.0)); };
    return QSize(scale(pixels.width()), scale(pixels.height()));
}

bool QtScaledFrame::bindPicture(const QSize& pixels)
{
    return m_stretch->bind(pixels);
}

bool QtScaledFrame::begin(const QSize& windowPixels, int percent)
{
    if (!m_initialized) {
        initializeOpenGLFunctions();
        m_initialized = true;
    }
    m_drawnScaled = false;
    if (percent >= fullResolution) {
        // Back at every pixel (Automatic growing into room, a new choice), the picture
        // would only hold memory.
        m_stretch->releasePicture();
        return false;
    }
    const QSize pixels = scaledPixels(windowPixels, percent);
    if (pixels == m_unmadeSize)
        return false;
    if (!m_bindPicture(pixels)) {
        m_unmadeSize = pixels;
        return false;
    }
    glViewport(0, 0, pixels.width(), pixels.height());
    glClear(GL_COLOR_BUFFER_BIT);
    // The picture has one sample per pixel, so multisampling does not apply there and
    // polygon smoothing would: it would thin the alpha along the quad's edges.
    m_smoothWasOn = glIsEnabled(GL_POLYGON_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    return true;
}

void QtScaledFrame::finish(GLuint target, const QSize& windowPixels, QtGeometry& quad)
{
    m_stretch->stretch(target, windowPixels, quad);
    restoreState();
    m_drawnScaled = true;
}

void QtScaledFrame::abandon(GLuint target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    restoreState();
}

void QtScaledFrame::restoreState()
{
    if (m_smoothWasOn)
        glEnable(GL_POLYGON_SMOOTH);
}

void QtScaledFrame::release()
{
    m_stretch->release();
    m_unmadeSize = QSize();
    m_initialized = false;
}
