#pragma once

#include "render/QtGeometry.h"

// The full-window quad: corners at ±1, two counter-clockwise triangles.
class QtGeometrySquare : public QtGeometry
{
    Q_OBJECT
public:
    explicit QtGeometrySquare(QOpenGLWidget* owner);

protected:
    void build() override;
};
