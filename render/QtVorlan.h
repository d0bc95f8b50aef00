#pragma once

#include "app/AutoResolution.h"
#include "app/EffectFade.h"
#include "app/Effects.h"
#include "app/QtCompat.h"
#include "app/QtSettingsStore.h"
#include "render/QtFramePacing.h"
#include "render/QtScaledFrame.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>

class QtGeometrySquare;
class QtOpenGLShaderProgram;

// The OpenGL widget that draws one effect: every 25 ms it sets the effect program's
// iResolution and iTime and draws the full-window quad. It also holds the stored
// options: the effect index, the close policy, the minutes between changes of effect,
// the resolution and whether the saver's screens each show an effect of their own.
//
// Below the full resolution the effect is drawn into a smaller picture, with that
// picture's size as iResolution, which is then stretched over the window. Automatic
// resolution starts at every pixel and lets AutoResolution choose the share from what
// the frames cost, from the effect's draw to the frame on screen, with what the other
// widgets of the thread drew in between (FrameAccount); it measures again
// after a change of effect (keeping what it learned of the display) or of size.
//
// A change of effect (changeShader) fades the picture to black, holds it black for a
// moment, swaps the programs there and fades the new effect in, in about a second. The
// shade is drawn over the effect. The next program is compiled and linked when the
// change begins; its first draw, where a software renderer generates its code (up to a
// second and more), is made while the picture is black, and the fade in starts after
// it, so the fades run as smoothly as the effects' own frames.
//
// While nobody can see the widget (Sight) it asks for no frames; it looks again every
// second and, once seen, draws a frame at once. The effect clock is never paused.
class QtVorlan : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit QtVorlan(QWidget* parent = nullptr);
    ~QtVorlan() override;

    int shader() const { return m_options.shader; }
    bool manualClose() const { return m_options.manualClose; }
    int cycleMinutes() const { return m_options.cycleMinutes; }
    // Switch to effect `index`; takes effect at the next frame, the clock runs on. Ends
    // a change under way. An index that names no program stays the stored one, and the
    // first effect of the list that builds shows for it.
    void setShader(int index);
    void setManualClose(bool manualClose) { m_options.manualClose = manualClose; }
    void setCycleMinutes(int minutes) { m_options.cycleMinutes = minutes; }
    bool differentEffects() const { return m_options.differentEffects; }
    void setDifferentEffects(bool different) { m_options.differentEffects = different; }
    // The stored resolution: 100 every pixel, 25 to 99 that share of the width and
    // height, 0 automatic.
    int resolution() const { return m_options.resolution; }
    // Takes effect at the next frame; automatic starts again from every pixel.
    void setResolution(int percent);
    // The share of the width and height the next frame is drawn at.
    int drawnPercent() const;
    // True when the last frame that showed the effect was drawn into the smaller
    // picture and stretched.
    bool wasDrawnScaled() const { return m_scaled.wasDrawnScaled(); }

    // Fades over to effect `index`, timed from `since` (which every window of a run
    // shares); shader() names the new effect once the picture is black. The effect
    // clock runs on. An effect whose program does not build is no change: the current
    // one goes on, and the result is false. Before the first show this is setShader.
    bool changeShader(int index, const QElapsedTimer& since);
    bool isChanging() const { return m_fade.isChanging(); }
    // The shade over the last frame drawn: 0 (none) to 1 (black).
    float shade() const { return m_shade; }

    // False while the widget asks for no frames: before its first context, and while
    // nobody can see it.
    bool isDrawing() const { return m_pacing.isDrawing(); }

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
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, NativeEventResult* result) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    // The effect time of the frame being drawn: 0.5 per second of the application clock.
    virtual float frameTime() const;
    // Milliseconds since the change under way began.
    virtual qint64 changeElapsedMsecs() const { return m_changeClock.elapsed(); }
    // Binds the smaller picture, `pixels` large, for drawing; false where it cannot be
    // made, and the frame is then drawn at every pixel. A size it could not make is
    // not asked for again until the size or the context changes.
    virtual bool bindStretchBuffer(const QSize& pixels);

    // What is known of who can see the widget; lookAgain() acts on it.
    Sight& sight() { return m_pacing.sight(); }
    // Starts or stops asking for frames as the sight says.
    void lookAgain() { m_pacing.lookAgain(); }
    // Follows the display's power too: told by the system where it tells (Windows),
    // otherwise read at each look.
    void watchDisplayPower() { m_pacing.watchDisplayPower(); }
    // The display's power at a look: as the system last told it (Windows), or read now.
    virtual platform::DisplayPower readDisplayPower() const;

private:
    void loadProgram();
    void setupProjection();
    // The shade of the change under way for this frame, 0 (none) to 1 (black); swaps
    // and warms the programs where the fade says so.
    float advanceChange();
    // Swaps in the program that a change compiled, if one waits.
    void finishSwap();
    // One draw of the current program into a single pixel: the renderer prepares the
    // program's code there, at no cost to the frame drawn after.
    void warmProgram();
    // Darkens the picture drawn by `darkness` (0 to 1).
    void drawShade(float darkness);
    // Frees the program and the quad's buffers while their context is still current.
    void releaseContextObjects();
    // Hands what the frame just shown cost to the thread's frame account, and what the
    // tick with it cost to the automatic resolution.
    void noteFrameCost();

    // The stored options, as the widget shows them.
    QtSettingsStore::Options m_options;
    QtFramePacing m_pacing;
    // Owned here and, as every owned object, parented to the widget too. The destructor
    // deletes the programs first, then the stretch buffer's objects, then the geometry,
    // with the context current.
    std::unique_ptr<QtGeometrySquare> m_geometry;
    std::unique_ptr<QtOpenGLShaderProgram> m_program;
    QtScaledFrame m_scaled;
    // The program of a change under way until it is swapped in, and its effect.
    std::unique_ptr<QtOpenGLShaderProgram> m_nextProgram;
    int m_nextShader = 0;
    QElapsedTimer m_changeClock;
    EffectFade m_fade;
    float m_shade = 0.0f;
    AutoResolution m_autoResolution;
    // This widget's number in the frame account of its thread.
    int m_accountWindow = -1;
    // Runs from the start of a frame that counts for the automatic resolution to its
    // showing; invalid for frames that do not count (black ones).
    QElapsedTimer m_frameCost;
};
