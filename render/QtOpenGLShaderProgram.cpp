#include "render/QtOpenGLShaderProgram.h"

#include "app/QtApplication.h"

#include <QTextCodec>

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
    if (QString::fromLatin1(bytes) == log) {
        QTextCodec::ConverterState state;
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return bytes;
    }
    return log.toUtf8();
}

} // namespace

// The log file holds the last failure only: every write replaces it.
void QtOpenGLShaderProgram::writeLog() const
{
    if (const QtApplication* application = QtApplication::instance())
        application->writeLog(logAsUtf8(log()));
}
