#include "render/QtStretchBuffer.h"

#include "render/QtGeometry.h"
#include "render/QtOpenGLShaderProgram.h"

#include <QOpenGLFramebufferObject>
#include <QVector2D>

namespace {
// The quad's corners through the fixed-function matrices, which stretch() sets.
const char* const vertexPath = ":/shader/vertex.glsl";
const char* const fragmentPath = ":/shader/stretch.glsl";
} // namespace

QtStretchBuffer::QtStretchBuffer(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("QtStretchBuffer"));
}

QtStretchBuffer::~QtStretchBuffer() = default;

bool QtStretchBuffer::prepareProgram()
{
    if (m_program)
        return m_program->isLinked();
    m_program = std::make_unique<QtOpenGLShaderProgram>(this);
    if (!m_program->loadProgram(QString::fromLatin1(vertexPath), QString::fromLatin1(fragmentPath)))
        return false;
    m_pictureLocation = m_program->uniformLocation("picture");
    m_windowSizeLocation = m_program->uniformLocation("windowSize");
    m_program->setUniformValue(m_pictureLocation, 0);
    return true;
}

bool QtStretchBuffer::bind(const QSize& size)
{
    if (!m_initialized) {
        initializeOpenGLFunctions();
        m_initialized = true;
        m_unavailable = !QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() || !prepareProgram();
    }
    if (m_unavailable || size.isEmpty())
        return false;
    if (!m_picture || m_picture->size() != size) {
        m_picture.reset();
        GLint largestTexture = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
        if (size.width() > largestTexture || size.height() > largestTexture)
            return false;
        auto picture = std::make_unique<QOpenGLFramebufferObject>(
            size, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
        if (!picture->isValid())
            return false;
        glBindTexture(GL_TEXTURE_2D, picture->texture());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_picture = std::move(picture);
    }
    return m_picture->bind();
}

void QtStretchBuffer::stretch(GLuint target, const QSize& windowPixels, QtGeometry& quad)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, windowPixels.width(), windowPixels.height());
    m_program->bind();
    m_program->setUniformValue(m_windowSizeLocation,
                               QVector2D(float(windowPixels.width()), float(windowPixels.height())));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_picture->texture());
    // Every sample of a pixel takes the pixel's one value: the window's samples need
    // no coverage of their own, which spares the renderer work on large windows. With
    // multisampling off a window of samples draws as one of single samples, where
    // polygon smoothing would apply (only multisampling overrides it) and thin the
    // alpha along the quad's diagonal: both are off for the stretch.
    const bool multisample = glIsEnabled(GL_MULTISAMPLE);
    const bool smooth = glIsEnabled(GL_POLYGON_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_MULTISAMPLE);
    // Orthographic -1..1 on every axis: the quad's corners land on the viewport's.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    quad.draw();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    if (multisample)
        glEnable(GL_MULTISAMPLE);
    if (smooth)
        glEnable(GL_POLYGON_SMOOTH);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void QtStretchBuffer::releasePicture()
{
    m_picture.reset();
}

void QtStretchBuffer::release()
{
    m_picture.reset();
    m_program.reset();
    m_initialized = false;
    m_unavailable = false;
}
