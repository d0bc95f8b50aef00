#pragma once

#include "app/SaverInput.h"
#include "render/QtVorlan.h"

// The saver's full-screen window. Unless the close policy asks for Alt+F4 alone, the
// first key press, mouse press or twelfth mouse move ends the application.
class QtMain : public QtVorlan
{
    Q_OBJECT
public:
    explicit QtMain(QWidget* parent = nullptr);

    int mouseMoves() const { return m_input.mouseMoves(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SaverInput m_input;
};
