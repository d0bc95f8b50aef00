#pragma once

#include <QObject>
#include <QOpenGLBuffer>
#include <QVector3D>
#include <QVector>

#include <memory>

class QOpenGLWidget;

// Indexed triangles kept in GPU buffers of the owner widget's context.
class QtGeometry : public QObject
{
    Q_OBJECT
public:
    explicit QtGeometry(QOpenGLWidget* owner);
    ~QtGeometry() override;

    // Create the buffers and fill them; needs the owner's context current.
    virtual void initialize();
    // Destroy the buffers, before their context goes; initialize() makes them anew.
    // Needs the owner's context current.
    void release();
    virtual void draw();

    int indexCount() const { return m_indexCount; }
    // Bytes held by each buffer; needs the owner's context current.
    int vertexBufferSize() const;
    int indexBufferSize() const;

protected:
    virtual void build() = 0;
    void upload(const QVector<QVector3D>& vertices, const QVector<quint32>& indices);

private:
    QOpenGLWidget* m_owner = nullptr; // not owned: our parent
    int m_indexCount = 0;
    std::unique_ptr<QOpenGLBuffer> m_indexBuffer;
    std::unique_ptr<QOpenGLBuffer> m_vertexBuffer;
};
