#pragma once

#include <QObject>
#include <QOpenGLFunctions>
#include <QSize>

#include <memory>

class QOpenGLFramebufferObject;
class QtGeometry;
class QtOpenGLShaderProgram;

// An off-screen picture smaller than the window: the effect is drawn into it at its
// own size, and it is then stretched over the whole window with linear filtering.
// Every call needs the owning widget's context current.
class QtStretchBuffer : public QObject, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit QtStretchBuffer(QObject* parent = nullptr);
    ~QtStretchBuffer() override;

    // Makes the picture `size` pixels large (again only when the size changed) and
    // binds it for drawing. False where it cannot be had (no frame buffer objects, a
    // size beyond the driver's, a stretch program that does not link): nothing is
    // bound then, and the caller draws every pixel of the window instead.
    bool bind(const QSize& size);
    // Draws the picture over the frame buffer `target`, `windowPixels` large, with a
    // projection and state of its own; what it changes it restores.
    void stretch(GLuint target, const QSize& windowPixels, QtGeometry& quad);
    // Frees the picture while every pixel is drawn; bind() makes it again.
    void releasePicture();
    // Frees what lives in the context, before the context goes.
    void release();

private:
    bool prepareProgram();

    std::unique_ptr<QOpenGLFramebufferObject> m_picture;
    std::unique_ptr<QtOpenGLShaderProgram> m_program;
    int m_pictureLocation = -1;
    int m_windowSizeLocation = -1;
    bool m_initialized = false;
    bool m_unavailable = false; // tried once in this context and failed for good
};
