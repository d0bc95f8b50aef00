#pragma once

#include <QOpenGLShaderProgram>

// An effect's shader program: compiled from the resources, linked and bound in one
// step; a failure leaves its log in the application's log file.
class QtOpenGLShaderProgram : public QOpenGLShaderProgram
{
    Q_OBJECT
public:
    explicit QtOpenGLShaderProgram(QObject* parent = nullptr);

    // Needs the owning widget's context current. True when the program is linked
    // and is now that context's current program.
    bool loadProgram(const QString& vertexPath, const QString& fragmentPath);

private:
    void writeLog() const;
};
