#pragma once

#include "app/SaverInput.h"

#include <QWidget>

// The saver's full-screen window where no effect can be drawn (no OpenGL, or one older
// than the effects' 2.0): black, drawn without OpenGL, and ending on input as the effect
// window does. Qt 6 composes a window holding an OpenGL widget through OpenGL, which
// fails there, so that window is not made at all.
class QtBlankMain : public QWidget
{
    Q_OBJECT
public:
    explicit QtBlankMain(bool manualClose, QWidget* parent = nullptr);

    // Whether the effects can be drawn: an OpenGL 2.0 context or later can be had.
    static bool effectsCanBeDrawn();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_manualClose;
    SaverInput m_input;
};
