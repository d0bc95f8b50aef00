#include "render/QtOpenGLShaderProgram.h"

#include "app/QtApplication.h"

#include <QFile>

#include <memory>

QtOpenGLShaderProgram::QtOpenGLShaderProgram(QObject* parent) : QOpenGLShaderProgram(parent)
{
    setObjectName(QStringLiteral("QtOpenGLShaderProgram"));
}

bool QtOpenGLShaderProgram::loadProgram(const QString& vertexPath, const QString& fragmentPath)
{
    if (addShaderFromSourceFile(QOpenGLShader::Vertex, vertexPath)
        && addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentPath) && link() && bind())
        return true;
    writeLog();
    return false;
}

// The log file holds the last failure only: it is truncated on every write.
void QtOpenGLShaderProgram::writeLog() const
{
    const QtApplication* application = QtApplication::instance();
    if (!application)
        return;
    QFile file(application->logFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(log().toUtf8());
}
