#include "render/QtOpenGLShaderProgram.h"

#include "app/QtApplication.h"


QtOpenGLShaderProgram::QtOpenGLShaderProgram(QObject* parent) : QOpenGLShaderProgram(parent)
{
    setObjectName(QStringLiteral("QtOpenGLShaderProgram"));
}

bool QtOpenGLShaderProgram::loadProgram(const QString& vertexPath, const QString& fragmentPath)
{
    if (addShaderFromSourceFile(QOpenGLShader::Vertex, vertexPath) &&
        addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentPath) && link() && bind())
        return true;
    writeLog();
    return false;
}

namespace {

// The toolkit reads the driver's log as Latin-1, one character per byte. Where those
// bytes are UTF-8 they are written back unchanged, so non-ASCII text arrives intact.
QByteArray logAsUtf8(const QString& log)
{
    const QByteArray bytes = log.toLatin1();
    // Bytes that are not UTF-8 read back with replacement characters in their place, so
    // only valid UTF-8 survives the round trip unchanged.
    if (QString::fromLatin1(bytes) == log && QString::fromUtf8(bytes).toUtf8() == bytes)
        return bytes;
    return log.toUtf8();
}

} // namespace

// The log file holds the last failure only: every write replaces it.
void QtOpenGLShaderProgram::writeLog() const
{
    if (const QtApplication* application = QtApplication::instance())
        application->writeLog(logAsUtf8(log()));
}
