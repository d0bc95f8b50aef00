// Effects 0 to 4 as the GPU draws them, compared with the CPU model of each effect,
// and what the effects promise that a frame shows directly.

#include "app/QtApplication.h"
#include "model/EffectModel04.h"
#include "render/QtGeometrySquare.h"
#include "render/QtOpenGLShaderProgram.h"
#include "render/QtVorlan.h"
#include "tests/TestMain.h"
#include "tools/QtFrameWidget.h"

#include <QFile>
#include <QHash>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QVector2D>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(EffectFactors04)

namespace {

// How a frame is compared with the model.
//
// The GPU does not compute like the model: its acos is a cubic approximation (off by up
// to 1.6e-4 on llvmpipe, measured; GLSL leaves the precision open), its compiler may fuse
// and reorder products, and the phases are thousands of radians, where one unit in the
// last place is 2.4e-4. Where an effect iterates a stretching map such differences grow
// without bound, so no single tolerance fits every pixel. The model therefore runs six
// more times with the GPU's kinds of error: the clock one unit in its last place either
// way, the triangle wave offset by +-2e-4 / PI, through a cubic arc cosine, and in double
// precision. A pixel is well-conditioned when its clamped channels move by at most one
// 8-bit step while each may move twice as far as the furthest of those runs moved it.
// There the GPU must agree within 1.5 steps: half a step of 8-bit quantisation and the
// one step the model may move (measured on llvmpipe: at most 0.73 steps).
// Which pixels are well-conditioned depends on the model alone, from 1.7% of a frame
// (effect 1 at its widest zoom, 88 pixels) to 86% (effect 3). So that the comparison
// still sees the whole frame, at least a third of all pixels must agree within the same
// tolerance: the frames of the effects reach 49% to 100%, those of a program with one
// line factor changed mostly 1% to 22%.
constexpr float safetyFactor = 2.0f;
constexpr float conditionLimit = 1.0f / 255.0f;
constexpr float toleranceSteps = 1.5f;
constexpr float sawOffset = 2e-4f / 3.14159265f;
constexpr double leastComparedFraction = 0.01;
constexpr double leastAgreeingFraction = 1.0 / 3.0;

const QSize frameSize(96, 54);
constexpr float clockOffset = 12345.12345f;
constexpr double pi = 3.14159265358979323846;

QString frameKey(int effect, float time, const QSize& size)
{
    return QStringLiteral("%1/%2/%3x%4")
        .arg(effect)
        .arg(double(time), 0, 'g', 9)
        .arg(size.width())
        .arg(size.height());
}

float clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// How far the colour buffer's value of a pixel can move when the model's colour moves
// twice as far as it does between the reference run and the other runs (the GPU's
// rounding is a mixture of theirs): each channel may lie anywhere within that distance
// of the reference before it is clamped. Infinite where a run yields no number.
float clampedSpread(const EffectPixel04& reference, const QVector<EffectPixel04>& others)
{
    const float centre[] = {reference.red, reference.green, reference.blue};
    float spread = 0.0f;
    for (int n = 0; n < 3; ++n) {
        float distance = 0.0f;
        for (const EffectPixel04& other : others) {
            const float value[] = {other.red, other.green, other.blue};
            if (std::isnan(value[n]))
                return std::numeric_limits<float>::infinity();
            distance = std::max(distance, std::abs(value[n] - centre[n]));
        }
        if (std::isnan(centre[n]))
            return std::numeric_limits<float>::infinity();
        const float reach = safetyFactor * distance;
        spread = std::max(spread, clamp01(centre[n] + reach) - clamp01(centre[n] - reach));
    }
    return spread;
}

// The model's view of one frame, pixels in image order (top row first).
struct ModelFrame
{
    QSize size;
    QVector<EffectPixel04> pixels;
    // Every rounding variant of each pixel, for the properties that must hold in all.
    QVector<QVector<EffectPixel04>> variants;
    QVector<float> spread;

    bool isStable(int index) const { return spread.at(index) <= conditionLimit; }
};

ModelFrame runModel(int effect, float time, const QSize& size, const EffectFactors04& factors)
{
    ModelFrame frame;
    frame.size = size;
    const int count = size.width() * size.height();
    frame.pixels.resize(count);
    frame.spread.fill(0.0f, count);

    EffectModel04 model(effect, size.width(), size.height(), time);
    model.setFactors(factors);
    std::vector<EffectModel04> variants(6, model);
    variants[0].setClockUlps(-1);
    variants[1].setClockUlps(1);
    variants[2].setSawOffset(-sawOffset);
    variants[3].setSawOffset(sawOffset);
    variants[4].setCoarseArcCosine(true);
    variants[5].setPrecision(EffectModel04::Precision::Double);
    frame.variants.resize(variants.size());

    for (int row = 0; row < size.height(); ++row) {
        for (int column = 0; column < size.width(); ++column) {
            const int index = row * size.width() + column;
            const float x = column + 0.5f;
            const float y = size.height() - row - 0.5f;
            frame.pixels[index] = model.pixel(x, y);
            QVector<EffectPixel04> others;
            for (int v = 0; v < int(variants.size()); ++v) {
                others.append(variants.at(v).pixel(x, y));
                frame.variants[v].append(others.last());
            }
            frame.spread[index] = clampedSpread(frame.pixels[index], others);
        }
    }
    return frame;
}

const ModelFrame& modelFrame(int effect, float time, const QSize& size)
{
    static QHash<QString, ModelFrame> cache;
    const QString key = frameKey(effect, time, size);
    if (!cache.contains(key))
        cache.insert(key, runModel(effect, time, size, EffectModel04::listedFactors(effect)));
    return cache[key];
}

// The least a quantity of pixel `index` may come out as on the GPU: the model's value
// less twice the furthest any other run moved it; minus infinity where a run yields no
// number.
template <typename Quantity> float lowestLikely(const ModelFrame& model, int index, Quantity quantity)
{
    const float centre = quantity(model.pixels.at(index));
    float distance = 0.0f;
    for (const QVector<EffectPixel04>& variant : model.variants) {
        const float value = quantity(variant.at(index));
        if (std::isnan(value))
            return -std::numeric_limits<float>::infinity();
        distance = std::max(distance, std::abs(value - centre));
    }
    if (std::isnan(centre))
        return -std::numeric_limits<float>::infinity();
    return centre - safetyFactor * distance;
}

QImage renderEffect(int effect, float time, const QSize& size)
{
    QtFrameWidget widget(effect, time, size);
    if (!widget.prepare())
        return QImage();
    return widget.renderFrame().convertToFormat(QImage::Format_RGB32);
}

const QImage& gpuFrame(int effect, float time, const QSize& size)
{
    static QHash<QString, QImage> cache;
    const QString key = frameKey(effect, time, size);
    if (!cache.contains(key))
        cache.insert(key, renderEffect(effect, time, size));
    return cache[key];
}

// How far the GPU's 8-bit channels are from the model's colour, in 8-bit steps.
float deviation(QRgb gpu, const EffectPixel04& model)
{
    return std::max({std::abs(qRed(gpu) - 255.0f * clamp01(model.red)),
                     std::abs(qGreen(gpu) - 255.0f * clamp01(model.green)),
                     std::abs(qBlue(gpu) - 255.0f * clamp01(model.blue))});
}

struct Agreement
{
    int total = 0;
    int compared = 0;     // the well-conditioned pixels
    int agreeing = 0;     // any pixel within the tolerance
    float largest = 0.0f; // of the well-conditioned pixels
    QString worst;

    double comparedFraction() const { return total ? double(compared) / total : 0.0; }
    double agreeingFraction() const { return total ? double(agreeing) / total : 0.0; }

    // Empty when the frame agrees with the model.
    QString fault() const
    {
        if (comparedFraction() < leastComparedFraction)
            return QStringLiteral("too few well-conditioned pixels");
        if (largest > toleranceSteps)
            return worst;
        if (agreeingFraction() < leastAgreeingFraction)
            return QStringLiteral("most pixels disagree");
        return QString();
    }
};

Agreement compare(const QImage& image, const ModelFrame& model)
{
    Agreement agreement;
    agreement.total = image.width() * image.height();
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const int index = row * image.width() + column;
            const EffectPixel04& expected = model.pixels.at(index);
            const QRgb gpu = image.pixel(column, row);
            const float off = deviation(gpu, expected);
            if (off <= toleranceSteps)
                ++agreement.agreeing;
            if (!model.isStable(index))
                continue;
            ++agreement.compared;
            if (off > agreement.largest) {
                agreement.largest = off;
                agreement.worst = QStringLiteral("pixel %1,%2: GPU %3 %4 %5, model %6 %7 %8")
                                      .arg(column)
                                      .arg(row)
                                      .arg(qRed(gpu))
                                      .arg(qGreen(gpu))
                                      .arg(qBlue(gpu))
                                      .arg(255.0 * clamp01(expected.red), 0, 'f', 2)
                                      .arg(255.0 * clamp01(expected.green), 0, 'f', 2)
                                      .arg(255.0 * clamp01(expected.blue), 0, 'f', 2);
            }
        }
    }
    qInfo("%d of %d pixels compared (%.1f%%), largest deviation %.2f steps; %.1f%% of all pixels agree",
          agreement.compared, agreement.total, 100.0 * agreement.comparedFraction(),
          double(agreement.largest), 100.0 * agreement.agreeingFraction());
    return agreement;
}

// The first effect time from 0 on where the zoom of effect 1 to 4 is at its narrowest
// (sin of its phase -1) or widest (+1).
float zoomTurn(int effect, bool narrowest)
{
    const double k = EffectModel04::listedFactors(effect).zoom;
    const double twoPi = 2.0 * pi;
    const double target = narrowest ? 1.5 * pi : 0.5 * pi;
    const double phaseAtZero = k * double(clockOffset) / twoPi;
    const double turns = std::ceil((phaseAtZero - target) / twoPi);
    return float((target + turns * twoPi) * twoPi / k - double(clockOffset));
}

// Draws a fragment program read from a file the way the effect widget draws an
// effect: its vertex program, quad and sample count, the two uniforms set by name.
class ProgramFrame : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    ProgramFrame(const QString& fragmentPath, float time, const QSize& size)
        : m_fragmentPath(fragmentPath), m_time(time)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        QSurfaceFormat surfaceFormat = format();
        surfaceFormat.setSamples(4);
        setFormat(surfaceFormat);
        resize(size);
    }

    ~ProgramFrame() override
    {
        makeCurrent();
        m_program.reset();
        m_geometry.reset();
        doneCurrent();
    }

    // The frame, or a null image when the program does not link.
    QImage render()
    {
        if (!isVisible())
            show();
        const QImage image = grabFramebuffer();
        if (!m_program || !m_program->isLinked())
            return QImage();
        return image.convertToFormat(QImage::Format_RGB32);
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        m_geometry = std::make_unique<QtGeometrySquare>(this);
        m_geometry->initialize();
        m_program = std::make_unique<QtOpenGLShaderProgram>();
        m_program->loadProgram(QtVorlan::vertexPath(), m_fragmentPath);
    }

    void paintGL() override
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_program->isLinked())
            return;
        m_program->bind();
        m_program->setUniformValue("iResolution", QVector2D(float(width()), float(height())));
        m_program->setUniformValue("iTime", m_time);
        m_geometry->draw();
    }

private:
    QString m_fragmentPath;
    float m_time = 0.0f;
    std::unique_ptr<QtGeometrySquare> m_geometry;
    std::unique_ptr<QtOpenGLShaderProgram> m_program;
};

QByteArray effectSource(int effect)
{
    QFile file(QtVorlan::fragmentPath(effect));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage renderSource(const QByteArray& source, float time, const QSize& size)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fragment.glsl"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
        return QImage();
    file.close();
    ProgramFrame frame(path, time, size);
    return frame.render();
}

// Reports the seed of iteration int(gl_FragCoord.x) in red and the running sum of the
// seeds up to it as whole part / 16 in green and fraction in blue, worked out in a
// loop with a constant bound as the effects do.
const char* const seedProbe = R"(uniform vec2 iResolution;
uniform float iTime;

void main()
{
    int target = int(gl_FragCoord.x);
    float seed = 0.0;
    float seedling = 0.0;
    float total = 0.0;
    const int max_i = 32;
    for (int i = 0; i < max_i; i++) {
        seedling = seedling + fract(float(i) * 123456.123456);
        if (i == target) {
            seed = fract(float(i) * 123456.123456);
            total = seedling;
        }
    }
    gl_FragColor = vec4(seed, floor(total) / 16.0, fract(total), 1.0);
}
)";

// A channel that holds a multiple of `step`, read back to that multiple.
float readMultiple(int channel, float scale, float step)
{
    return std::round(channel / 255.0f * scale / step) * step;
}

} // namespace

class TestEffects04 : public QObject
{
    Q_OBJECT

private slots:
    void seeds_data();
    void seeds();

    void matchesModel_data();
    void matchesModel();
    void drawsEveryPixel_data();
    void drawsEveryPixel();
    void discsOnBlack_data();
    void discsOnBlack();
    void coloursClampAboveOne_data();
    void coloursClampAboveOne();
    void sameInputsSameImage_data();
    void sameInputsSameImage();

    void sourceForm_data();
    void sourceForm();
    void lineFactorsReachTheImage_data();
    void lineFactorsReachTheImage();
    void layoutLeavesTheImage_data();
    void layoutLeavesTheImage();
};

void TestEffects04::seeds_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QVector<float>>("expected");
    QTest::addColumn<float>("runningSum");
    const QVector<float> eighths{0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f};
    QTest::newRow("iterations 0 to 7 give the eighths") << 0 << eighths << 3.5f;
    QTest::newRow("iterations 8 to 15 repeat them") << 8 << eighths << 7.0f;
    QTest::newRow("iterations 16 to 31 follow the rounded product")
        << 16 << QVector<float>{0.0f, 0.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.75f, 0.0f,
                                0.0f, 0.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.75f, 0.0f}
        << 12.0f;
}

void TestEffects04::seeds()
{
    QFETCH(int, first);
    QFETCH(QVector<float>, expected);
    QFETCH(float, runningSum);

    static const QImage probe = renderSource(seedProbe, 0.0f, QSize(32, 1));
    QVERIFY2(!probe.isNull(), "the seed probe did not link");

    float modelSum = 0.0f;
    for (int i = 0; i < first + expected.size(); ++i)
        modelSum += EffectModel04::seed(i);
    QCOMPARE(modelSum, runningSum);

    for (int n = 0; n < expected.size(); ++n) {
        const int i = first + n;
        QCOMPARE(EffectModel04::seed(i), expected.at(n));
        const QRgb pixel = probe.pixel(i, 0);
        QCOMPARE(readMultiple(qRed(pixel), 1.0f, 0.125f), expected.at(n));
    }
    const QRgb last = probe.pixel(first + expected.size() - 1, 0);
    QCOMPARE(readMultiple(qGreen(last), 16.0f, 1.0f) + readMultiple(qBlue(last), 1.0f, 0.125f), runningSum);
}

void TestEffects04::matchesModel_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    QTest::addColumn<QSize>("size");
    QTest::newRow("effect 0 first frame") << 0 << 0.0f << frameSize;
    QTest::newRow("effect 0 later") << 0 << 50.0f << frameSize;
    QTest::newRow("effect 0 portrait viewport") << 0 << 0.0f << frameSize.transposed();
    for (int effect = 1; effect <= 4; ++effect) {
        QTest::addRow("effect %d first frame", effect) << effect << 0.0f << frameSize;
        QTest::addRow("effect %d zoom at its narrowest", effect)
            << effect << zoomTurn(effect, true) << frameSize;
        QTest::addRow("effect %d zoom at its widest", effect)
            << effect << zoomTurn(effect, false) << frameSize;
    }
    QTest::newRow("effect 1 portrait viewport") << 1 << 0.0f << frameSize.transposed();
    QTest::newRow("effect 3 on a one-pixel viewport") << 3 << 0.0f << QSize(1, 1);
}

void TestEffects04::matchesModel()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    QFETCH(QSize, size);

    const QImage& image = gpuFrame(effect, time, size);
    QVERIFY2(!image.isNull(), "the effect did not link");
    QCOMPARE(image.size(), size);
    const QString fault = compare(image, modelFrame(effect, time, size)).fault();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestEffects04::drawsEveryPixel_data()
{
    QTest::addColumn<int>("effect");
    for (int effect = 0; effect <= 4; ++effect)
        QTest::addRow("effect %d leaves no pixel of the viewport undrawn", effect) << effect;
}

// A discarded pixel shows black; wherever the model is sure of a colour, the frame has one.
void TestEffects04::drawsEveryPixel()
{
    QFETCH(int, effect);
    const QImage& image = gpuFrame(effect, 0.0f, frameSize);
    QVERIFY(!image.isNull());
    const ModelFrame& model = modelFrame(effect, 0.0f, frameSize);
    int coloured = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const int index = row * image.width() + column;
            const EffectPixel04& expected = model.pixels.at(index);
            QVERIFY(!expected.discarded);
            const float brightest =
                255.0f * std::max({clamp01(expected.red), clamp01(expected.green), clamp01(expected.blue)});
            if (!model.isStable(index) || brightest < 4.0f)
                continue;
            ++coloured;
            QVERIFY2(image.pixel(column, row) != qRgb(0, 0, 0),
                     qPrintable(QStringLiteral("pixel %1,%2 is black").arg(column).arg(row)));
        }
    }
    QVERIFY2(coloured > 0, "the model is sure of no colour in this frame");
}

void TestEffects04::discsOnBlack_data()
{
    QTest::addColumn<float>("time");
    QTest::newRow("first frame") << 0.0f;
    QTest::newRow("zoom at its narrowest") << zoomTurn(3, true);
    QTest::newRow("zoom at its widest") << zoomTurn(3, false);
}

// Effect 3 shows the mapped point in red and green only, shaded by the dome over the
// unit square: outside the disc inscribed in the square the pixel is black.
void TestEffects04::discsOnBlack()
{
    QFETCH(float, time);
    const QImage& image = gpuFrame(3, time, frameSize);
    QVERIFY(!image.isNull());
    const ModelFrame& model = modelFrame(3, time, frameSize);
    auto radius = [](const EffectPixel04& pixel) {
        return std::hypot(pixel.firstX * 2.0f - 1.0f, pixel.firstY * 2.0f - 1.0f);
    };
    int outside = 0;
    int lit = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const QRgb gpu = image.pixel(column, row);
            QCOMPARE(qBlue(gpu), 0);
            if (gpu != qRgb(0, 0, 0))
                ++lit;
            const int index = row * image.width() + column;
            if (lowestLikely(model, index, radius) <= 1.0f)
                continue;
            ++outside;
            QVERIFY2(gpu == qRgb(0, 0, 0),
                     qPrintable(QStringLiteral("pixel %1,%2 outside the disc is lit").arg(column).arg(row)));
        }
    }
    QVERIFY2(outside > 0, "no pixel maps outside the disc");
    QVERIFY2(lit > 0, "no pixel is lit");
}

void TestEffects04::coloursClampAboveOne_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    QTest::newRow("effect 2 grey lift") << 2 << 0.0f;
    QTest::newRow("effect 4 white stripes") << 4 << 0.0f;
}

// Where the model surely writes more than 1 in a channel, the frame shows full
// intensity; wrapping would show a dark value there.
void TestEffects04::coloursClampAboveOne()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    const QImage& image = gpuFrame(effect, time, frameSize);
    QVERIFY(!image.isNull());
    const ModelFrame& model = modelFrame(effect, time, frameSize);
    int bright = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const int index = row * image.width() + column;
            const QRgb gpu = image.pixel(column, row);
            const int channels[] = {qRed(gpu), qGreen(gpu), qBlue(gpu)};
            for (int n = 0; n < 3; ++n) {
                auto channel = [n](const EffectPixel04& pixel) {
                    const float values[] = {pixel.red, pixel.green, pixel.blue};
                    return values[n];
                };
                if (lowestLikely(model, index, channel) <= 1.0f)
                    continue;
                ++bright;
                QVERIFY2(channels[n] == 255, qPrintable(QStringLiteral("pixel %1,%2 channel %3 is %4")
                                                            .arg(column)
                                                            .arg(row)
                                                            .arg(n)
                                                            .arg(channels[n])));
            }
        }
    }
    QVERIFY2(bright > 0, "no channel above 1 in this frame");
}

void TestEffects04::sameInputsSameImage_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    for (int effect = 0; effect <= 4; ++effect)
        QTest::addRow("effect %d repeats its frame", effect) << effect << 7.25f;
}

void TestEffects04::sameInputsSameImage()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    QtFrameWidget widget(effect, time, frameSize);
    QVERIFY(widget.prepare());
    const QImage first = widget.renderFrame();
    widget.setFrameTime(time + 1.0f);
    const QImage between = widget.renderFrame();
    widget.setFrameTime(time);
    const QImage again = widget.renderFrame();
    QVERIFY(first != between);
    QCOMPARE(again, first);
    QCOMPARE(renderEffect(effect, time, frameSize), first.convertToFormat(QImage::Format_RGB32));
}

void TestEffects04::sourceForm_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("iterations");
    QTest::newRow("effect 0 runs up to 16 steps") << 0 << 16;
    QTest::newRow("effect 1 runs 16 steps") << 1 << 16;
    QTest::newRow("effect 2 runs 8 steps") << 2 << 8;
    QTest::newRow("effect 3 is written for 16 steps") << 3 << 16;
    QTest::newRow("effect 4 runs 32 steps") << 4 << 32;
}

// Plain GLSL 1.10 with the two uniforms first, CR LF line ends and a constant loop bound.
void TestEffects04::sourceForm()
{
    QFETCH(int, effect);
    QFETCH(int, iterations);
    const QByteArray source = effectSource(effect);
    QVERIFY(source.startsWith("uniform vec2 iResolution;\r\nuniform float iTime;\r\n"));
    QCOMPARE(source.count("uniform "), 2);
    QVERIFY(!source.contains("#version"));
    QCOMPARE(source.count("\r\n"), source.count('\n'));
    QCOMPARE(source.count('\r'), source.count('\n'));
    QCOMPARE(source.count("const int max_i = " + QByteArray::number(iterations) + ";"), 1);
}

void TestEffects04::lineFactorsReachTheImage_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QStringList>("constants");
    QTest::addColumn<EffectFactors04>("factors");
    const float common = 1.5f;

    EffectFactors04 factors = EffectModel04::listedFactors(0);
    factors.a = common;
    QTest::newRow("effect 0 coefficient a") << 0 << QStringList{"kA = 1.09577567"} << factors;

    factors = EffectModel04::listedFactors(1);
    factors.zoom = common;
    QTest::newRow("effect 1 zoom") << 1 << QStringList{"kZoom = 1.50986124"} << factors;

    factors = EffectModel04::listedFactors(2);
    factors.bands = common;
    QTest::newRow("effect 2 dark bands") << 2 << QStringList{"kBands = 1.84788400"} << factors;

    factors = EffectModel04::listedFactors(3);
    factors.detail = common;
    QTest::newRow("effect 3 detail scale") << 3 << QStringList{"kDetail = 1.23943919"} << factors;

    factors = EffectModel04::listedFactors(3);
    factors.d = common;
    QTest::newRow("effect 3 coefficient d") << 3 << QStringList{"kD = 1.41408556"} << factors;

    factors = EffectModel04::listedFactors(4);
    factors.shift = common;
    QTest::newRow("effect 4 palette shift") << 4 << QStringList{"kShift = 1.43943343"} << factors;

    const EffectFactors04 one{common, common, common, common, common, common, common, 0.0f};
    QTest::newRow("effect 4 one factor for every use")
        << 4
        << QStringList{"kA = 1.41408556",    "kB = 1.73239545",      "kC = 1.94929467",    "kD = 1.63098478",
                       "kZoom = 1.62534979", "kDetail = 1.78591828", "kShift = 1.43943343"}
        << one;
}

// Each named line factor is the one listed for its use, and giving a use another
// factor changes the frame as the model says it should.
void TestEffects04::lineFactorsReachTheImage()
{
    QFETCH(int, effect);
    QFETCH(QStringList, constants);
    QFETCH(EffectFactors04, factors);
    const float time = 0.0f;

    const QByteArray listed = effectSource(effect);
    QByteArray altered = listed;
    for (const QString& constant : constants) {
        const QByteArray declaration = "const float " + constant.toLatin1() + ";";
        QVERIFY2(listed.count(declaration) == 1, declaration.constData());
        const QByteArray name = constant.section(' ', 0, 0).toLatin1();
        altered.replace(declaration, "const float " + name + " = 1.5;");
    }

    // The stand-in drawing path first shows the real effect exactly as the saver does.
    const QImage original = renderSource(listed, time, frameSize);
    QVERIFY(!original.isNull());
    QCOMPARE(original, gpuFrame(effect, time, frameSize));

    const QImage image = renderSource(altered, time, frameSize);
    QVERIFY2(!image.isNull(), "the altered program did not link");
    QVERIFY(image != original);

    const ModelFrame model = runModel(effect, time, frameSize, factors);
    const QString fault = compare(image, model).fault();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestEffects04::layoutLeavesTheImage_data()
{
    QTest::addColumn<int>("effect");
    for (int effect = 0; effect <= 4; ++effect)
        QTest::addRow("effect %d with every line moved down", effect) << effect;
}

// The phases come from named factors, not from where a line stands in the text.
void TestEffects04::layoutLeavesTheImage()
{
    QFETCH(int, effect);
    const QByteArray listed = effectSource(effect);
    const int split = listed.indexOf("\r\n\r\n");
    QVERIFY(split > 0);
    QByteArray moved = listed;
    moved.insert(split, "\r\n// Seven lines more.\r\n\r\n\r\n\r\n\r\n\r\n");
    QCOMPARE(moved.count('\n'), listed.count('\n') + 7);
    const QImage image = renderSource(moved, 3.0f, frameSize);
    QVERIFY(!image.isNull());
    QCOMPARE(image, renderSource(listed, 3.0f, frameSize));
}

VORLAN_TEST_MAIN(TestEffects04)

#include "tst_effects04.moc"
