/*
 * Moves a subclass's triangles into two GPU buffers and draws them from there. initialize()
 * creates the buffers and calls build(), which hands its data to upload(); draw() relies on the
 * index count stored there. After release() the same buffer objects can go through initialize()
 * again.
 */
#include "render/QtGeometry.h"

#include <QOpenGLWidget>
#include <qopengl.h>

QtGeometry::QtGeometry(QOpenGLWidget* owner)
    : QObject(owner), m_owner(owner),
      m_indexBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::IndexBuffer)),
      m_vertexBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer))
{
    setObjectName(QStringLiteral("QtGeometry"));
    m_indexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_vertexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

QtGeometry::~QtGeometry()
{
    m_owner->makeCurrent();
    release();
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
}

void QtGeometry::initialize()
{
    m_indexBuffer->create();
    m_vertexBuffer->create();
    build();
}

void QtGeometry::release()
{
    m_indexBuffer->destroy();
    m_vertexBuffer->destroy();
    // With a count of zero, a draw() before the next initialize() asks for no indices.
    m_indexCount = 0;
}

void QtGeometry::upload(const QVector<QVector3D>& vertices, const QVector<quint32>& indices)
{
    static_assert(sizeof(QVector3D) == 3 * sizeof(float), "vertices must be tightly packed");
    m_vertexBuffer->bind();
    m_vertexBuffer->allocate(vertices.constData(), int(vertices.size() * sizeof(QVector3D)));
    m_vertexBuffer->release();

    m_indexCount = indices.size();
    m_indexBuffer->bind();
    m_indexBuffer->allocate(indices.constData(), int(m_indexCount * sizeof(quint32)));
    m_indexBuffer->release();
}

// Fixed-function client arrays, sourced from the bound buffers.
void QtGeometry::draw()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    m_vertexBuffer->bind();
    // This call records the buffer bound now, nullptr being offset 0 into it, so that buffer may
    // be released before drawing; the index buffer must stay bound through glDrawElements.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    m_vertexBuffer->release();

    m_indexBuffer->bind();
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
    m_indexBuffer->release();
    glDisableClientState(GL_VERTEX_ARRAY);
}

namespace {
int boundSize(QOpenGLBuffer& buffer)
{
    // size() needs the buffer bound; one not created, or already destroyed, counts as 0 bytes.
    if (!buffer.isCreated() || !buffer.bind())
        return 0;
    const int size = buffer.size();
    buffer.release();
    return size;
}
} // namespace

int QtGeometry::vertexBufferSize() const
{
    return boundSize(*m_vertexBuffer);
}

int QtGeometry::indexBufferSize() const
{
    return boundSize(*m_indexBuffer);
}
