/*
 * Supplies four corners; triangles 0-2-1 and 1-2-3 share the diagonal between corners 1 and 2, so
 * six indices cover the square.
 */
#include "render/QtGeometrySquare.h"

QtGeometrySquare::QtGeometrySquare(QOpenGLWidget* owner) : QtGeometry(owner)
{
    setObjectName(QStringLiteral("QtGeometrySquare"));
}

void QtGeometrySquare::build()
{
    const QVector<QVector3D> vertices{{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
    const QVector<quint32> indices{0, 2, 1, 1, 2, 3};
    upload(vertices, indices);
}
