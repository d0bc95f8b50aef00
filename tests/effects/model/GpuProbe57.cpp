/*
 * Turns a stored fragment program into a test program by editing its text, then draws it once into
 * an offscreen float buffer and hands back the pixels. The constructor sets up a private context
 * and surface; every render makes that context current again and builds its own program and
 * target. Setup and link failures end in an empty result with the reason in the log.
 */
#include "model/GpuProbe57.h"

#include "render/QtVorlan.h"

#include <QFile>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLShaderProgram>
#include <QVector2D>

namespace {

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

GpuProbe57::GpuProbe57()
{
    // Held locally until it has been made current, so an early return leaves m_context null and
    // isValid() false.
    auto context = std::make_unique<QOpenGLContext>();
    if (!context->create()) {
        m_log = QStringLiteral("no OpenGL context");
        return;
    }
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(context->format());
    m_surface->create();
    if (!context->makeCurrent(m_surface.get())) {
        m_log = QStringLiteral("context cannot be made current");
        return;
    }
    m_context = std::move(context);
}

GpuProbe57::~GpuProbe57()
{
    // Members go in reverse order of declaration, so the context is destroyed before the surface
    // it was current on.
    if (m_context)
        m_context->doneCurrent();
}

QString GpuProbe57::effectSource(int effect)
{
    return readResource(QtVorlan::fragmentPath(effect));
}

QString GpuProbe57::probeSource(int effect, const QString& probeMain)
{
    QString source = effectSource(effect);
    // Frees the name main for probeMain; the match is on this exact spelling.
    source.replace(QLatin1String("void main()"), QLatin1String("void effectMain()"));
    return QLatin1String("uniform vec4 probeInput;\n") + source + QLatin1String("\n") + probeMain;
}

QString GpuProbe57::instrumentedSource(int effect, const QString& marker, const QString& insert)
{
    QString source = effectSource(effect);
    const int at = source.indexOf(marker);
    if (at < 0)
        return QString();
    source.insert(at, insert);
    return QLatin1String("uniform vec4 probeInput;\n") + source;
}

QVector<QVector4D> GpuProbe57::render(const QString& fragmentSource, const QSize& size, float iTime,
                                      const QVector4D& probeInput)
{
    QVector<QVector4D> pixels;
    if (!m_context || !m_context->makeCurrent(m_surface.get()))
        return pixels;
    QOpenGLFunctions_2_0 functions;
    QOpenGLFunctions_2_0* gl = &functions;
    if (!gl->initializeOpenGLFunctions()) {
        m_log = QStringLiteral("no OpenGL 2.0 functions");
        return pixels;
    }

    QOpenGLShaderProgram program;
    if (!program.addShaderFromSourceFile(QOpenGLShader::Vertex, QtVorlan::vertexPath()) ||
        !program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource) || !program.link() ||
        !program.bind()) {
        m_log = program.log();
        return pixels;
    }

    QOpenGLFramebufferObjectFormat format;
    format.setInternalTextureFormat(GL_RGBA32F);
    QOpenGLFramebufferObject target(size, format);
    target.bind();
    gl->glViewport(0, 0, size.width(), size.height());
    // With blending on, the written alpha could mix with the cleared one and blur the discard
    // mark.
    gl->glDisable(GL_BLEND);
    gl->glClearColor(0.0f, 0.0f, 0.0f, clearedAlpha);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();

    program.setUniformValue("iResolution", QVector2D(float(size.width()), float(size.height())));
    program.setUniformValue("iTime", iTime);
    // The linker drops a uniform the program never reads, and its location is then -1.
    const int probeLocation = program.uniformLocation("probeInput");
    if (probeLocation >= 0)
        program.setUniformValue(probeLocation, probeInput);

    gl->glBegin(GL_QUADS);
    gl->glVertex2f(-1.0f, -1.0f);
    gl->glVertex2f(1.0f, -1.0f);
    gl->glVertex2f(1.0f, 1.0f);
    gl->glVertex2f(-1.0f, 1.0f);
    gl->glEnd();

    // One QVector4D holds one RGBA float pixel, so pixel (x, y) lands at y * width + x: at width
    // 96, (3, 2) is element 195. Reading must come before release(), while the target is still
    // bound.
    pixels.resize(size.width() * size.height());
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_FLOAT, pixels.data());
    target.release();
    program.release();
    return pixels;
}
