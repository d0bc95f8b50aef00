#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSize>
#include <QString>
#include <QVector4D>
#include <QVector>

#include <memory>

// Runs fragment programs on the GPU into a 32-bit float frame buffer and reads every
// pixel back unclamped, so that a test sees the values a program computes rather than
// their 8-bit colours. The buffer is cleared to alpha `clearedAlpha` first: every
// effect writes alpha 1.0, so any other alpha marks a discarded pixel.
class GpuProbe57
{
public:
    static constexpr float clearedAlpha = 0.25f;

    GpuProbe57();
    ~GpuProbe57();

    bool isValid() const { return m_context != nullptr; }
    QString log() const { return m_log; }

    // The stored program of `effect` with its `main` renamed, followed by `probeMain`:
    // a `main` that calls the effect's functions. `probeMain` may read the uniform
    // vec4 `probeInput`.
    static QString probeSource(int effect, const QString& probeMain);
    // The stored program of `effect` with `insert` placed just before the first
    // occurrence of `marker`, and the probe's uniform declared; empty without `marker`.
    static QString instrumentedSource(int effect, const QString& marker, const QString& insert);
    static QString effectSource(int effect);

    // Draws the full-window quad with `fragmentSource` at `size`; rows from the bottom,
    // as gl_FragCoord counts them. Empty when the program does not link.
    QVector<QVector4D> render(const QString& fragmentSource, const QSize& size, float iTime,
                              const QVector4D& probeInput = QVector4D());

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    QString m_log;
};
