#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>

class QtGeometrySquare;
class QtOpenGLShaderProgram;

// The OpenGL widget that draws one effect: every 25 ms it sets the effect program's
// iResolution and iTime and draws the full-window quad. It also holds the two stored
// options, the effect index and the close policy.
class QtVorlan : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit QtVorlan(QWidget* parent = nullptr);
    ~QtVorlan() override;

    int shader() const { return m_shader; }
    bool manualClose() const { return m_manualClose; }
    // Switch to effect `index`; takes effect at the next frame, the clock runs on.
    void setShader(int index);
    void setManualClose(bool manualClose) { m_manualClose = manualClose; }

    // True once the current effect program is compiled, linked and bound.
    bool isProgramLinked() const;

    void loadSettings();
    void saveSettings() const;

    // A 4:3 box one logical inch high; the preferred size is twice that.
    static QSize minimumSizeForDpi(int dpiX, int dpiY) { return QSize(dpiX * 4 / 3, dpiY); }
    static QSize preferredSize(const QSize& minimum);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // False where the display offers no OpenGL context at all (for one, an 8-bit X
    // display): an effect widget in a window would then keep all of it from showing.
    static bool canCreateContext();
    // The frame buffer's size of a widget of `logical` size at device pixel ratio `ratio`.
    static QSize devicePixels(const QSize& logical, qreal ratio);
    // The smallest logical size whose frame buffer covers `device` pixels; exactly
    // `device` wherever the ratio allows it (always at whole ratios).
    static QSize logicalSizeCovering(const QSize& device, qreal ratio);

    static QString fragmentPath(int index);
    static QString vertexPath();

protected:
    void timerEvent(QTimerEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    // The effect time of the frame being drawn: 0.5 per second of the application clock.
    virtual float frameTime() const;

private:
    void loadProgram();
    void setupProjection();
    // Frees the program and the quad's buffers while their context is still current.
    void releaseContextObjects();

    int m_shader = 0;
    int m_frameTimer = 0; // the timer's id, 0 before the first context
    // Owned here and, as every owned object, parented to the widget too. The destructor
    // deletes the program first, then the geometry, with the context current.
    std::unique_ptr<QtGeometrySquare> m_geometry;
    std::unique_ptr<QtOpenGLShaderProgram> m_program;
    bool m_manualClose = false;
};
