#include "render/QtVorlan.h"

#include "app/FrameAccount.h"
#include "app/QtApplication.h"
#include "render/QtGeometrySquare.h"
#include "render/QtOpenGLShaderProgram.h"

#include <QFile>
#include <QHideEvent>
#include <QOpenGLContext>
#include <QTimerEvent>
#include <QVector2D>
#include <QtMath>

namespace {

constexpr int samplesPerPixel = 4;

} // namespace

QtVorlan::QtVorlan(QWidget* parent)
    : QOpenGLWidget(parent), m_pacing(this, [this] { return readDisplayPower(); }),
      m_scaled(this, [this](const QSize& pixels) { return bindStretchBuffer(pixels); }),
      m_autoResolution(QtFramePacing::frameIntervalMsecs)
{
    setObjectName(QStringLiteral("QtVorlan"));
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(samplesPerPixel);
    setFormat(surfaceFormat);
    // The window composes the effect's frame with the raster content of its widgets. On
    // a 16-bit display that content has no alpha, and the opaque hole it leaves for this
    // widget would cover the effect with black: the effect goes on top.
    setAttribute(Qt::WA_AlwaysStackOnTop);
    m_geometry = std::make_unique<QtGeometrySquare>(this);
    m_program = std::make_unique<QtOpenGLShaderProgram>(this);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] { noteFrameCost(); });
    m_accountWindow = FrameAccount::ofThisThread().join();
    loadSettings();
}

QtVorlan::~QtVorlan()
{
    FrameAccount::ofThisThread().leave(m_accountWindow);
    // The context outlives this part of the widget: its end must not call back here.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    makeCurrent();
    m_nextProgram.reset();
    m_program.reset();
    m_scaled.release();
    m_geometry.reset();
    doneCurrent();
}

QString QtVorlan::fragmentPath(int index)
{
    return QStringLiteral(":/shader/fragment%1.glsl").arg(index);
}

QString QtVorlan::vertexPath()
{
    return QStringLiteral(":/shader/vertex.glsl");
}

void QtVorlan::setShader(int index)
{
    m_options.shader = index;
    m_fade.stop();
    m_autoResolution.restart(AutoResolution::Restart::NewEffect);
    // Before the first show there is no context; initializeGL loads the program then.
    if (!context())
        return;
    makeCurrent();
    m_nextProgram.reset();
    // The new program exists before the old one goes.
    auto program = std::make_unique<QtOpenGLShaderProgram>(this);
    m_program = std::move(program);
    loadProgram();
}

bool QtVorlan::changeShader(int index, const QElapsedTimer& since)
{
    if (!context()) {
        setShader(index);
        return true;
    }
    makeCurrent();
    auto next = std::make_unique<QtOpenGLShaderProgram>(this);
    // A program that does not build (its log is written) is passed over: the current
    // effect goes on showing, and the effect's next turn tries it again.
    if (!next->loadProgram(vertexPath(), fragmentPath(index)))
        return false;
    // A change still under way (only a very short interval allows one) ends at once.
    finishSwap();
    m_nextProgram = std::move(next);
    m_nextShader = index;
    m_changeClock = since;
    m_fade.start();
    return true;
}

void QtVorlan::finishSwap()
{
    if (!m_nextProgram)
        return;
    m_program = std::move(m_nextProgram);
    m_options.shader = m_nextShader;
    m_autoResolution.restart(AutoResolution::Restart::NewEffect);
}

void QtVorlan::setResolution(int percent)
{
    m_options.resolution = percent;
    m_autoResolution = AutoResolution(QtFramePacing::frameIntervalMsecs);
    m_frameCost.invalidate();
}

int QtVorlan::drawnPercent() const
{
    return m_options.resolution == automaticResolution ? m_autoResolution.percent() : m_options.resolution;
}

float QtVorlan::advanceChange()
{
    // The clock of a change is read only while one is under way.
    if (!m_fade.isChanging())
        return 0.0f;
    const EffectFade::Frame frame = m_fade.advance(changeElapsedMsecs());
    if (frame.swap)
        finishSwap();
    if (frame.warm)
        warmProgram();
    return frame.shade;
}

void QtVorlan::warmProgram()
{
    if (!m_program->isLinked())
        return;
    // Into the frame buffer the effect will be drawn to: the renderer prepares its code
    // for that one.
    const QSize pixels = devicePixels(size(), devicePixelRatioF());
    const bool scaled = m_scaled.begin(pixels, drawnPercent());
    m_program->bind();
    m_program->setUniformValue("iResolution", QVector2D(1.0f, 1.0f));
    m_program->setUniformValue("iTime", frameTime());
    glViewport(0, 0, 1, 1);
    m_geometry->draw();
    if (scaled)
        m_scaled.abandon(defaultFramebufferObject());
    // The pixel is cleared again with the rest of the frame.
    glViewport(0, 0, pixels.width(), pixels.height());
    glClear(GL_COLOR_BUFFER_BIT);
}

bool QtVorlan::bindStretchBuffer(const QSize& pixels)
{
    return m_scaled.bindPicture(pixels);
}

void QtVorlan::noteFrameCost()
{
    if (!m_frameCost.isValid())
        return;
    // The windows of the thread draw one after another: this one's frames come as often
    // as the whole tick allows, which is what Automatic must judge.
    const double tick =
        FrameAccount::ofThisThread().addFrame(m_accountWindow, m_frameCost.nsecsElapsed() / 1e6);
    m_frameCost.invalidate();
    if (m_options.resolution == automaticResolution)
        m_autoResolution.addFrame(tick);
}

bool QtVorlan::isProgramLinked() const
{
    return m_program->isLinked();
}

void QtVorlan::loadSettings()
{
    m_options = QtSettingsStore().load();
    // Automatic starts again from every pixel.
    setResolution(m_options.resolution);
}

void QtVorlan::saveSettings() const
{
    QtSettingsStore().save(m_options);
}

void QtVorlan::timerEvent(QTimerEvent* event)
{
    QOpenGLWidget::timerEvent(event);
    if (m_pacing.isFrameEvent(event))
        update();
    else
        m_pacing.timerEvent(event);
}

void QtVorlan::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    m_pacing.shown();
}

void QtVorlan::hideEvent(QHideEvent* event)
{
    QOpenGLWidget::hideEvent(event);
    m_pacing.hidden(event->spontaneous());
}

void QtVorlan::changeEvent(QEvent* event)
{
    QOpenGLWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        lookAgain();
}

bool QtVorlan::nativeEvent(const QByteArray& eventType, void* message, NativeEventResult* result)
{
    const bool handled = QOpenGLWidget::nativeEvent(eventType, message, result);
    m_pacing.nativeMessage(message);
    return handled;
}

platform::DisplayPower QtVorlan::readDisplayPower() const
{
    return m_pacing.systemDisplayPower();
}

QSize QtVorlan::preferredSize(const QSize& minimum)
{
    return QSize(qRound(minimum.width() * 2.0), qRound(minimum.height() * 2.0));
}

QSize QtVorlan::minimumSizeHint() const
{
    return minimumSizeForDpi(logicalDpiX(), logicalDpiY());
}

QSize QtVorlan::sizeHint() const
{
    return preferredSize(minimumSizeHint());
}

bool QtVorlan::canCreateContext()
{
    QOpenGLContext probe;
    probe.setFormat(QSurfaceFormat::defaultFormat());
    return probe.create();
}

QSize QtVorlan::devicePixels(const QSize& logical, qreal ratio)
{
    // The toolkit's own rounding of the frame buffer's size.
    return logical * ratio;
}

QSize QtVorlan::logicalSizeCovering(const QSize& device, qreal ratio)
{
    // The smallest logical length whose rounded device length reaches `length`.
    const auto cover = [ratio](int length) {
        const int logical = qCeil((length - 0.5) / ratio - 1e-9);
        return qMax(0, logical);
    };
    return QSize(cover(device.width()), cover(device.height()));
}

void QtVorlan::initializeGL()
{
    QOpenGLWidget::initializeGL();
    initializeOpenGLFunctions();
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // The toolkit replaces the context when the widget moves to another window; what
    // lives in the old one goes with it, and this function sets up the new one.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { releaseContextObjects(); });
    m_geometry->initialize();
    loadProgram();
    setupProjection();
    // A new context prepares the program's code again in its first frame: not a cost
    // the automatic resolution should judge.
    m_autoResolution.restart();
    m_pacing.contextMade();
}

void QtVorlan::releaseContextObjects()
{
    makeCurrent();
    // A change under way ends with its effect; the next context loads that one.
    if (m_nextProgram)
        m_options.shader = m_nextShader;
    m_nextProgram.reset();
    m_fade.stop();
    // An empty program stands in until the next context loads the effect again.
    m_program = std::make_unique<QtOpenGLShaderProgram>(this);
    m_scaled.release();
    m_geometry->release();
    doneCurrent();
}

void QtVorlan::resizeGL(int width, int height)
{
    // The sizes are logical; paintGL sets the viewport in the frame buffer's pixels.
    QOpenGLWidget::resizeGL(width, height);
    setupProjection();
    m_autoResolution.restart();
}

// A pixel the effect discards, and every pixel while no program is linked, shows
// black: the toolkit may leave the last frame in the buffer otherwise.
//
// The effect's pixels are the frame buffer's, which under a scale factor are the
// logical size times the device pixel ratio: iResolution and the viewport both count
// those, as gl_FragCoord does, so a scaled screen shows the unscaled picture.
//
// While the widget is not visible there is nothing on screen to draw for. The toolkit
// paints a widget from its resize event before showing it, and then again for its
// first exposure; drawing only the second brings the first frame one frame sooner.
void QtVorlan::paintGL()
{
    QOpenGLWidget::paintGL();
    if (!isVisible())
        return;
    m_frameCost.start();
    const QSize pixels = devicePixels(size(), devicePixelRatioF());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const float darkness = advanceChange();
    m_shade = darkness;
    const bool drawing = m_program->isLinked() && darkness < 1.0f;
    const bool scaled = drawing && m_scaled.begin(pixels, drawnPercent());
    // The stretch covers every pixel of the window; the effect itself may discard some.
    if (!scaled) {
        glViewport(0, 0, pixels.width(), pixels.height());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Black frames say nothing of what a share costs. A frame at every pixel where a
    // share was asked for (its picture could not be made) is what that share costs
    // here: the step down then buys nothing, and Automatic goes back to every pixel.
    if (!drawing) {
        m_frameCost.invalidate();
        return;
    }
    const QSize drawn = scaled ? QtScaledFrame::scaledPixels(pixels, drawnPercent()) : pixels;
    // The shade of a change and the stretch leave other programs bound.
    m_program->bind();
    m_program->setUniformValue("iResolution", QVector2D(float(drawn.width()), float(drawn.height())));
    m_program->setUniformValue("iTime", frameTime());
    m_geometry->draw();
    if (scaled)
        m_scaled.finish(defaultFramebufferObject(), pixels, *m_geometry);
    if (darkness > 0.0f)
        drawShade(darkness);
}

// Fixed-function black over the quad, blended so that only the colour darkens: the
// alpha the window is composed with stays the effect's.
void QtVorlan::drawShade(float darkness)
{
    glUseProgram(0);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glColor4f(0.0f, 0.0f, 0.0f, darkness);
    m_geometry->draw();
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_SMOOTH);
}

float QtVorlan::frameTime() const
{
    const QtApplication* application = QtApplication::instance();
    return application ? 0.0005f * application->elapsedMsecs() : 0.0f;
}

void QtVorlan::loadProgram()
{
    if (QFile::exists(fragmentPath(m_options.shader))) {
        m_program->loadProgram(vertexPath(), fragmentPath(m_options.shader));
        return;
    }
    // A stored index outside the list names no program: the first effect that builds
    // stands in for it, each tried in a program of its own.
    for (int effect = 0; effect < effectCount; ++effect) {
        auto program = std::make_unique<QtOpenGLShaderProgram>(this);
        const bool built = program->loadProgram(vertexPath(), fragmentPath(effect));
        m_program = std::move(program);
        if (built)
            return;
    }
}

// Orthographic -1..1 on every axis: the quad's corners land on the viewport's.
void QtVorlan::setupProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
