// Effects 5 to 7 against the single-precision model, and their shared functions on the
// GPU through probe programs that call them.
//
// The lattice hash multiplies a sine by 4096 * 512 before it takes the fraction, so
// the noise agrees with the model only as far as the GPU's sine agrees with the C
// library's, bit for bit. The effects are therefore compared only where the model is
// well-conditioned: it runs once as written and 32 more times with every clock phase
// moved by up to one unit in the last place and every function result moved as far as
// a GPU's functions may stray (EffectModel57::setJitter), and a quantity is compared
// only where these runs agree, with a margin of twice their spread. What depends on
// the noise's bits shows up as spread and is left out; what does not (the Moebius
// map, the stretch, the detail weight `ifs` and so the discards) is compared pixel by
// pixel, and the rest by image-wide figures.

#include "app/QtApplication.h"
#include "model/EffectModel57.h"
#include "model/GpuProbe57.h"
#include "tests/TestMain.h"
#include "tools/QtFrameWidget.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>

namespace {

using Model = EffectModel57;

const QSize frameSize(40, 30);
// Fewer runs miss the tail of the spread: with 8 or 16, about 1 in 10^4 detail
// comparisons fell outside the doubled spread over five clock values; with 32, none
// of 11459 did.
constexpr int jitterRuns = 32;

// The model's runs of one pixel: as written and jittered.
struct Spread
{
    Model::Pixel nominal;
    float ifsLow = 0.0f;
    float ifsHigh = 0.0f;
    bool ifsFinite = true;
    bool depthZero = true;     // in every run
    bool depthPositive = true; // in every run
    bool discardAgrees = true; // every run discards, or none does
    float colourLow[3] = {0.0f, 0.0f, 0.0f};
    float colourHigh[3] = {0.0f, 0.0f, 0.0f};
    bool colourFinite = true;
    bool hashIndependent = true; // in every run
};

// Image-wide figures of one run, or of the GPU's frame.
struct FrameFigures
{
    double mean[3] = {0.0, 0.0, 0.0}; // clamped colour of drawn pixels, per channel
    double discarded = 0.0;           // fraction of pixels
    double black = 0.0;               // fraction of drawn pixels with every channel below 1/255
    double white = 0.0;               // fraction of drawn pixels with every channel at 1 or above

    static constexpr int count = 6;
    double at(int index) const
    {
        return index < 3 ? mean[index] : index == 3 ? discarded : index == 4 ? black : white;
    }
    static const char* name(int index)
    {
        static const char* const names[count] = {"mean red",  "mean green", "mean blue",
                                                 "discarded", "black",      "white"};
        return names[index];
    }
};

struct ModelFrame
{
    QVector<Spread> pixels;
    QVector<FrameFigures> runs; // the run as written first
};

class FigureCounter
{
public:
    void add(bool discarded, float red, float green, float blue)
    {
        ++m_pixels;
        if (discarded) {
            ++m_discarded;
            return;
        }
        const float channels[3] = {red, green, blue};
        bool black = true;
        bool white = true;
        for (int c = 0; c < 3; ++c) {
            const float value = std::isnan(channels[c]) ? 0.0f : std::min(std::max(channels[c], 0.0f), 1.0f);
            m_sum[c] += value;
            black = black && value < 1.0f / 255.0f;
            white = white && value >= 1.0f;
        }
        m_black += black;
        m_white += white;
    }
    FrameFigures figures() const
    {
        FrameFigures figures;
        const int drawn = std::max(1, m_pixels - m_discarded);
        for (int c = 0; c < 3; ++c)
            figures.mean[c] = m_sum[c] / drawn;
        figures.discarded = double(m_discarded) / m_pixels;
        figures.black = double(m_black) / drawn;
        figures.white = double(m_white) / drawn;
        return figures;
    }

private:
    int m_pixels = 0;
    int m_discarded = 0;
    int m_black = 0;
    int m_white = 0;
    double m_sum[3] = {0.0, 0.0, 0.0};
};

float clamped(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

float channel(const Model::Vec3& colour, int index)
{
    return index == 0 ? colour.x : index == 1 ? colour.y : colour.z;
}

float channel(const QVector4D& colour, int index)
{
    return colour[index];
}

ModelFrame runModel(int effect, float time)
{
    ModelFrame frame;
    QVector<FigureCounter> counters(jitterRuns + 1);
    const Model::Vec2 resolution{float(frameSize.width()), float(frameSize.height())};
    Model nominal(effect, time, resolution);
    QVector<Model> jittered;
    for (int seed = 1; seed <= jitterRuns; ++seed) {
        jittered.append(Model(effect, time, resolution));
        jittered.last().setJitter(seed);
    }
    for (int y = 0; y < frameSize.height(); ++y) {
        for (int x = 0; x < frameSize.width(); ++x) {
            const Model::Vec2 centre{float(x) + 0.5f, float(y) + 0.5f};
            Spread spread;
            spread.nominal = nominal.run(centre);
            spread.ifsLow = spread.ifsHigh = spread.nominal.ifs;
            for (int c = 0; c < 3; ++c)
                spread.colourLow[c] = spread.colourHigh[c] = clamped(channel(spread.nominal.colour, c));
            QVector<Model::Pixel> runs{spread.nominal};
            for (Model& model : jittered)
                runs.append(model.run(centre));
            for (int run = 0; run < runs.size(); ++run) {
                const Model::Pixel& pixel = runs.at(run);
                counters[run].add(pixel.discarded, pixel.colour.x, pixel.colour.y, pixel.colour.z);
                spread.hashIndependent = spread.hashIndependent && pixel.hashIndependent;
                spread.ifsLow = std::min(spread.ifsLow, pixel.ifs);
                spread.ifsHigh = std::max(spread.ifsHigh, pixel.ifs);
                spread.ifsFinite = spread.ifsFinite && std::isfinite(pixel.ifs);
                spread.depthZero = spread.depthZero && pixel.depth == 0.0f;
                spread.depthPositive = spread.depthPositive && pixel.depth > 0.0f;
                spread.discardAgrees = spread.discardAgrees && pixel.discarded == spread.nominal.discarded;
                for (int c = 0; c < 3; ++c) {
                    const float value = channel(pixel.colour, c);
                    spread.colourFinite = spread.colourFinite && std::isfinite(value);
                    spread.colourLow[c] = std::min(spread.colourLow[c], clamped(value));
                    spread.colourHigh[c] = std::max(spread.colourHigh[c], clamped(value));
                }
            }
            frame.pixels.append(spread);
        }
    }
    for (const FigureCounter& counter : counters)
        frame.runs.append(counter.figures());
    return frame;
}

// Whether the pixel is discarded whatever the rounding, or no answer where the
// runs, widened to twice their spread (by ratio, as ifs is a product), reach the
// threshold. pow's own error moves ifs by about 16 * 2^-22 relative; 2^-12 covers it.
std::optional<bool> settledDiscard(int effect, const Spread& spread)
{
    if (!spread.discardAgrees || !spread.ifsFinite)
        return std::nullopt;
    if (effect == 5 && spread.depthZero)
        return false;
    if (spread.ifsHigh == 0.0f)
        return effect != 5 || spread.depthPositive ? std::optional<bool>(true) : std::nullopt;
    if (spread.ifsLow <= 0.0f)
        return std::nullopt;
    const float ratio = spread.ifsHigh / spread.ifsLow;
    const float low = spread.ifsLow / ratio * (1.0f - 0x1p-12f);
    const float high = spread.ifsHigh * ratio * (1.0f + 0x1p-12f);
    if (effect == 5) {
        if (!spread.depthPositive)
            return std::nullopt;
        if (low >= 0.15f)
            return false;
        if (high < 0.05f)
            return true;
        return std::nullopt;
    }
    const float threshold = effect == 6 ? 0x1p-16f : 0x1p-12f;
    if (low >= threshold)
        return false;
    if (high < threshold)
        return true;
    return std::nullopt;
}

// The rows of the comparisons with the model: each effect at the start of the clock
// and later on.
void addEffectTimeRows(std::initializer_list<int> effects = {5, 6, 7})
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    for (int effect : effects) {
        for (float time : {0.0f, 37.5f}) {
            QTest::newRow(qPrintable(QStringLiteral("effect %1 at time %2").arg(effect).arg(time)))
                << effect << time;
        }
    }
}

} // namespace

class TestEffects57 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void random3_data();
    void random3();
    void hashReadsTheSineAtThreeScales_data();
    void hashReadsTheSineAtThreeScales();
    void simplex3d_data();
    void simplex3d();
    void simplexAtALatticeCorner_data();
    void simplexAtALatticeCorner();
    void simplexStaysWithinItsEnvelope();
    void spiral_data();
    void spiral();
    void galaxy_data();
    void galaxy();
    void mobius_data();
    void mobius();

    void phasesTakeTheirLineFactors_data();
    void phasesTakeTheirLineFactors();
    void stepMachine_data();
    void stepMachine();
    void discardRules_data();
    void discardRules();
    void detailMatchesModel_data();
    void detailMatchesModel();
    void discardsMatchModel_data();
    void discardsMatchModel();
    void coloursMatchModel_data();
    void coloursMatchModel();
    void figuresMatchModel_data();
    void figuresMatchModel();
    void framesAreDeterministic_data();
    void framesAreDeterministic();

private:
    const ModelFrame& modelFrame(int effect, float time);
    QVector<QVector4D> gpuFrame(int effect, float time);

    std::unique_ptr<GpuProbe57> m_probe;
    std::map<std::pair<int, float>, ModelFrame> m_modelFrames;
    std::map<std::pair<int, float>, QVector<QVector4D>> m_gpuFrames;
};

void TestEffects57::initTestCase()
{
    m_probe = std::make_unique<GpuProbe57>();
    QVERIFY2(m_probe->isValid(), qPrintable(m_probe->log()));
}

const ModelFrame& TestEffects57::modelFrame(int effect, float time)
{
    const auto key = std::make_pair(effect, time);
    auto found = m_modelFrames.find(key);
    if (found == m_modelFrames.end())
        found = m_modelFrames.emplace(key, runModel(effect, time)).first;
    return found->second;
}

QVector<QVector4D> TestEffects57::gpuFrame(int effect, float time)
{
    const auto key = std::make_pair(effect, time);
    auto found = m_gpuFrames.find(key);
    if (found == m_gpuFrames.end())
        found = m_gpuFrames.emplace(key, m_probe->render(GpuProbe57::effectSource(effect), frameSize, time))
                    .first;
    return found->second;
}

namespace {

// One unit in the last place of |value|'s binade.
float unitInLastPlace(float value)
{
    return std::nextafter(std::abs(value), std::numeric_limits<float>::infinity()) - std::abs(value);
}

} // namespace

void TestEffects57::random3_data()
{
    QTest::addColumn<QVector3D>("lattice");
    QTest::newRow("origin") << QVector3D(0, 0, 0);
    QTest::newRow("first corner along x") << QVector3D(1, 0, 0);
    QTest::newRow("first corner along y") << QVector3D(0, 1, 0);
    QTest::newRow("first corner along z") << QVector3D(0, 0, 1);
    QTest::newRow("far along negative y") << QVector3D(0, -13, 0);
    QTest::newRow("far along z") << QVector3D(0, 0, 40);
    QTest::newRow("mixed corner") << QVector3D(3, -2, 5);
    QTest::newRow("between corners") << QVector3D(0.3f, 0.7f, 0.0f);
}

// The GPU's hash must be exactly the model's read-out of the GPU's own sine: the
// scaling by 4096, 512 and 0.125 and the fractions are exact in single precision.
// The sine itself may differ from the C library's by the rounding of its argument
// (where two products are summed, a fused multiply-add rounds once less) and a few
// units of its own.
void TestEffects57::random3()
{
    QFETCH(QVector3D, lattice);
    const Model model(5, 0.0f, {1.0f, 1.0f});
    const QString source = GpuProbe57::probeSource(
        5, QStringLiteral("void main() { vec3 c = probeInput.xyz; "
                          "gl_FragColor = vec4(random3(c), sin(dot(c, vec3(17.0, 59.4, 15.0)))); }\n"));
    const QVector<QVector4D> pixels = m_probe->render(source, QSize(1, 1), 0.0f, QVector4D(lattice, 0.0f));
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    const QVector4D gpu = pixels.first();

    const Model::Vec3 fromGpuSine = Model::random3FromSine(gpu.w());
    QCOMPARE(gpu.x(), fromGpuSine.x);
    QCOMPARE(gpu.y(), fromGpuSine.y);
    QCOMPARE(gpu.z(), fromGpuSine.z);

    const float phase = lattice.x() * 17.0f + lattice.y() * 59.4f + lattice.z() * 15.0f;
    const float sineTolerance = 2.0f * unitInLastPlace(phase) + 4.0f * 0x1p-24f;
    QVERIFY2(std::abs(gpu.w() - std::sin(phase)) <= sineTolerance,
             qPrintable(QStringLiteral("GPU sine %1, C library %2")
                            .arg(gpu.w(), 0, 'g', 9)
                            .arg(std::sin(phase), 0, 'g', 9)));

    if (lattice.isNull()) {
        const Model::Vec3 atOrigin = model.random3({0.0f, 0.0f, 0.0f});
        for (float component : {atOrigin.x, atOrigin.y, atOrigin.z, gpu.x(), gpu.y(), gpu.z()})
            QCOMPARE(component, -0.5f);
    }
}

void TestEffects57::hashReadsTheSineAtThreeScales_data()
{
    QTest::addColumn<float>("sine");
    QTest::addColumn<QVector3D>("expected");
    // j = 4096 * sine = 1/32 + 1/512 + 1/8192: 512 j = 17.0625, 64 j = 2.1328125, 8 j = 0.2666015625.
    const float j = 0x1p-5f + 0x1p-9f + 0x1p-13f;
    QTest::newRow("zero sine gives minus one half everywhere") << 0.0f << QVector3D(-0.5f, -0.5f, -0.5f);
    QTest::newRow("z takes 512 j, x 64 j, y 8 j")
        << j / 4096.0f << QVector3D(0.1328125f - 0.5f, 0.2666015625f - 0.5f, 0.0625f - 0.5f);
    QTest::newRow("a negative sine takes fractions from below")
        << -j / 4096.0f << QVector3D(0.8671875f - 0.5f, 0.7333984375f - 0.5f, 0.9375f - 0.5f);
}

void TestEffects57::hashReadsTheSineAtThreeScales()
{
    QFETCH(float, sine);
    QFETCH(QVector3D, expected);
    const Model::Vec3 hash = Model::random3FromSine(sine);
    QCOMPARE(hash.x, expected.x());
    QCOMPARE(hash.y, expected.y());
    QCOMPARE(hash.z, expected.z());
}

void TestEffects57::simplex3d_data()
{
    QTest::addColumn<int>("effect");
    QTest::newRow("effect 5's copy") << 5;
    QTest::newRow("effect 6's copy") << 6;
    QTest::newRow("effect 7's copy") << 7;
}

// At the origin every order flag is 1: the second corner falls on the first, and only
// the corners at x0 = 0 and x1 = (G3, G3, G3) lie within the falloff, with the hash
// -0.5 everywhere: 52 (0.6 - 3 G3^2)^4 (-1.5 G3). About ten single-precision steps,
// each within half a unit, lie between: 2^-20 relative covers them.
void TestEffects57::simplex3d()
{
    QFETCH(int, effect);
    const double g3 = double(0.1666667f);
    const double expected = 52.0 * std::pow(double(0.6f) - 3.0 * g3 * g3, 4.0) * (-1.5 * g3);
    QVERIFY(std::abs(expected + 0.926) < 0.0005);

    const Model model(effect, 0.0f, {1.0f, 1.0f});
    QVERIFY(std::abs(model.simplex3d({0.0f, 0.0f, 0.0f}) - expected) <= std::abs(expected) * 0x1p-20);
    const QVector<QVector4D> pixels = m_probe->render(
        GpuProbe57::probeSource(
            effect, QStringLiteral("void main() { gl_FragColor = vec4(simplex3d(probeInput.xyz)); }\n")),
        QSize(1, 1), 0.0f, QVector4D());
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    QVERIFY2(std::abs(pixels.first().x() - expected) <= std::abs(expected) * 0x1p-20,
             qPrintable(QString::number(pixels.first().x(), 'g', 9)));
}

void TestEffects57::simplexAtALatticeCorner_data()
{
    simplex3d_data();
}

// At p = (1, 1, 1) the skew 3 * 0.3333333 is 0.99999994, and 1 + 0.99999994 rounds to
// 2: p lies at the cell corner (2, 2, 2), 6 G3 - 1 (about 2e-7) from it on every axis.
// All order flags are 1, so the second corner is that same lattice point, at offset
// x1 = x + G3; the other two lie beyond the falloff, and the first adds under 1e-5
// at its tiny offset. So the noise is 52 (0.6 - 3 x1^2)^4 dot(hash(2, 2, 2), x1),
// with the hash the GPU's own.
void TestEffects57::simplexAtALatticeCorner()
{
    QFETCH(int, effect);
    const QVector<QVector4D> pixels =
        m_probe->render(GpuProbe57::probeSource(
                            effect, QStringLiteral("void main() { gl_FragColor = vec4(random3(vec3(2.0)), "
                                                   "simplex3d(vec3(1.0))); }\n")),
                        QSize(1, 1), 0.0f);
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    const float g3 = 0.1666667f;
    const float offset = ((1.0f - 2.0f) + 6.0f * g3) + g3;
    float weight = 0.6f - 3.0f * offset * offset;
    weight = weight * weight;
    weight = weight * weight;
    const auto expected = [&](const Model::Vec3& hash) {
        return 52.0f * weight * ((hash.x + hash.y + hash.z) * offset);
    };
    const Model model(effect, 0.0f, {1.0f, 1.0f});
    const float modelled = model.simplex3d({1.0f, 1.0f, 1.0f});
    QVERIFY2(std::abs(modelled - expected(model.random3({2.0f, 2.0f, 2.0f}))) <= 2e-5f,
             qPrintable(QString::number(modelled)));
    const QVector4D gpu = pixels.first();
    const float fromGpuHash = expected({gpu.x(), gpu.y(), gpu.z()});
    QVERIFY(std::abs(fromGpuHash) > 1e-3f);
    QVERIFY2(std::abs(gpu.w() - fromGpuHash) <= 2e-5f,
             qPrintable(QStringLiteral("GPU %1, from its hash %2").arg(gpu.w()).arg(fromGpuHash)));
}

// Whatever the hash, the noise is bounded by its corner weights: each gradient
// component lies in [-0.5, 0.5), so |d_k| <= 0.5 |x_k|_1. That bound holds on the
// GPU, whose hash bits are its own, over a patch of the plane the effects sample.
void TestEffects57::simplexStaysWithinItsEnvelope()
{
    const QSize grid(32, 32);
    const QVector<QVector4D> pixels =
        m_probe->render(GpuProbe57::probeSource(
                            6, QStringLiteral("void main() { vec3 p = vec3((gl_FragCoord.xy - 16.0) * 0.37, "
                                              "0.0); gl_FragColor = vec4(simplex3d(p), p); }\n")),
                        grid, 0.0f);
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    const Model model(6, 0.0f, {1.0f, 1.0f});
    float largest = 0.0f;
    for (const QVector4D& pixel : pixels) {
        const Model::Vec3 p{pixel.y(), pixel.z(), pixel.w()};
        const float bound = Model::simplex3dBound(p) * (1.0f + 0x1p-16f);
        QVERIFY2(std::abs(pixel.x()) <= bound, qPrintable(QStringLiteral("GPU noise %1 beyond %2 at (%3, %4)")
                                                              .arg(pixel.x())
                                                              .arg(bound)
                                                              .arg(p.x)
                                                              .arg(p.y)));
        QVERIFY(std::abs(model.simplex3d(p)) <= bound);
        largest = std::max(largest, std::abs(pixel.x()));
    }
    // The envelope is not empty: the noise does reach a good part of it.
    QVERIFY(largest > 0.3f);
}

void TestEffects57::spiral_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QVector2D>("point");
    QTest::addColumn<QVector2D>("expected");
    for (int effect : {5, 7}) {
        const QByteArray name = " (effect " + QByteArray::number(effect) + ")";
        QTest::newRow("half way out on the x axis: radius 0.5, angle minus pi" + name)
            << effect << QVector2D(0.5f, 0.0f) << QVector2D(0.5f, 1.0f);
        QTest::newRow("quarter way up the y axis: the doubled angle less half a turn" + name)
            << effect << QVector2D(0.0f, 0.25f) << QVector2D(0.25f, 0.5f);
        QTest::newRow("beyond the unit circle the radius folds back" + name)
            << effect << QVector2D(1.5f, 0.0f) << QVector2D(0.5f, 1.0f);
        QTest::newRow("down the y axis the angle wraps to a whole turn" + name)
            << effect << QVector2D(0.0f, -0.5f) << QVector2D(0.5f, 0.0f);
    }
}

// saw is acos(cos(x)) / PI. The inverse cosine may be off by 4096 units of pi (the
// precision Vulkan's table asks of it), 3.1e-4 after the division; where cos is near
// +-1 its own rounding of 2 units turns into sqrt(2 * 2 * 2^-24) / PI = 1.6e-4.
void TestEffects57::spiral()
{
    QFETCH(int, effect);
    QFETCH(QVector2D, point);
    QFETCH(QVector2D, expected);
    const float tolerance = 4096.0f * unitInLastPlace(3.14159265f) / 3.14159265f + 1.6e-4f;
    const Model model(effect, 0.0f, {1.0f, 1.0f});
    const Model::Vec2 modelled = model.spiral({point.x(), point.y()});
    QVERIFY(std::abs(modelled.x - expected.x()) <= tolerance);
    QVERIFY(std::abs(modelled.y - expected.y()) <= tolerance);
    const QVector<QVector4D> pixels = m_probe->render(
        GpuProbe57::probeSource(
            effect,
            QStringLiteral("void main() { gl_FragColor = vec4(spiral(probeInput.xy), 0.0, 1.0); }\n")),
        QSize(1, 1), 0.0f, QVector4D(point, 0.0f, 0.0f));
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    QVERIFY2(std::abs(pixels.first().x() - expected.x()) <= tolerance,
             qPrintable(QString::number(pixels.first().x())));
    QVERIFY2(std::abs(pixels.first().y() - expected.y()) <= tolerance,
             qPrintable(QString::number(pixels.first().y())));
}

void TestEffects57::galaxy_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    QTest::addColumn<float>("seedling");
    QTest::addColumn<float>("extent");
    QTest::newRow("effect 5 stays within zero and one") << 5 << 0.0f << 0.0f << 2.0f;
    QTest::newRow("effect 5 stays within zero and one, later and seeded") << 5 << 37.5f << 1.25f << 2.0f;
    QTest::newRow("effect 6 is never negative") << 6 << 0.0f << 0.0f << 2.0f;
    QTest::newRow("effect 6 is never negative, later") << 6 << 37.5f << 3.5f << 2.0f;
    QTest::newRow("effect 7 is never negative") << 7 << 0.0f << 0.0f << 8.0f;
    QTest::newRow("effect 7 is never negative, later") << 7 << 37.5f << 5.0f << 8.0f;
}

// Each form's range, in the model and on the GPU; and the GPU's value within the
// model's envelope over every hash value, widened to twice the spread of the
// jittered envelopes (the inverse trigonometric functions differ most between GPUs,
// and t1's acos is not even Lipschitz where cos(theta1) is 0).
void TestEffects57::galaxy()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    QFETCH(float, seedling);
    QFETCH(float, extent);
    const QSize grid(32, 32);
    const QVector<QVector4D> pixels = m_probe->render(
        GpuProbe57::probeSource(
            effect, QStringLiteral("void main() { seedling = probeInput.z; "
                                   "vec2 uv = (gl_FragCoord.xy / iResolution.xy * 2.0 - 1.0) * "
                                   "probeInput.x; gl_FragColor = vec4(galaxy(uv), uv, 1.0); }\n")),
        grid, time, QVector4D(extent, 0.0f, seedling, 0.0f));
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));

    QVector<Model> models;
    for (int seed = 0; seed <= jitterRuns; ++seed) {
        models.append(Model(effect, time, {float(grid.width()), float(grid.height())}));
        models.last().setJitter(seed);
        models.last().setSeedling(seedling);
    }
    double widthSum = 0.0;
    for (const QVector4D& pixel : pixels) {
        const Model::Vec2 uv{pixel.y(), pixel.z()};
        const float value = models.first().galaxy(uv);
        const Model::Range range = models.first().galaxyRange(uv);
        if (effect == 5)
            QVERIFY(value >= 0.0f && value <= 1.0f);
        else
            QVERIFY(value >= 0.0f && std::isfinite(value));
        const float slack = 0x1p-16f * std::max(1.0f, value);
        QVERIFY2(value >= range.low - slack && value <= range.high + slack,
                 qPrintable(QStringLiteral("model %1 outside its own [%2, %3]")
                                .arg(value)
                                .arg(range.low)
                                .arg(range.high)));

        float lowMin = range.low, lowMax = range.low, highMin = range.high, highMax = range.high;
        for (const Model& model : models) {
            const Model::Range jittered = model.galaxyRange(uv);
            lowMin = std::min(lowMin, jittered.low);
            lowMax = std::max(lowMax, jittered.low);
            highMin = std::min(highMin, jittered.high);
            highMax = std::max(highMax, jittered.high);
        }
        const float low = lowMin - (lowMax - lowMin) - slack;
        const float high = highMax + (highMax - highMin) + slack;
        const float gpu = pixel.x();
        if (effect == 5)
            QVERIFY(gpu >= 0.0f && gpu <= 1.0f);
        else
            QVERIFY(gpu >= 0.0f && std::isfinite(gpu));
        QVERIFY2(gpu >= low && gpu <= high, qPrintable(QStringLiteral("GPU %1 outside [%2, %3] at (%4, %5)")
                                                           .arg(gpu)
                                                           .arg(low)
                                                           .arg(high)
                                                           .arg(uv.x)
                                                           .arg(uv.y)));
        widthSum += double(high - low) / std::max(1.0f, std::abs(value));
    }
    qInfo("mean relative envelope width %.3f", widthSum / pixels.size());
}

void TestEffects57::mobius_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    QTest::addColumn<float>("seedling");
    QTest::addColumn<QVector2D>("point");
    for (int effect : {5, 6, 7}) {
        const QByteArray name = "effect " + QByteArray::number(effect);
        QTest::newRow(name + ": the origin") << effect << 0.0f << 0.0f << QVector2D(0, 0);
        QTest::newRow(name + ": an inner point") << effect << 0.0f << 0.0f << QVector2D(0.3f, -0.2f);
        QTest::newRow(name + ": a corner, seeded") << effect << 0.0f << 1.25f << QVector2D(1, 1);
        QTest::newRow(name + ": later, seeded") << effect << 37.5f << 1.25f << QVector2D(0.3f, -0.2f);
    }
}

// The coefficients' phases are in the thousands of radians, where one unit in the last
// place is about 1e-3: the GPU's image lies within twice the spread of the jittered
// model's images, plus four units of its own size.
void TestEffects57::mobius()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    QFETCH(float, seedling);
    QFETCH(QVector2D, point);
    const QVector<QVector4D> pixels = m_probe->render(
        GpuProbe57::probeSource(effect,
                                QStringLiteral("void main() { seedling = probeInput.z; "
                                               "gl_FragColor = vec4(mobius(probeInput.xy), 0.0, 1.0); }\n")),
        QSize(1, 1), time, QVector4D(point, seedling, 0.0f));
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    Model model(effect, time, {1.0f, 1.0f});
    model.setSeedling(seedling);
    const Model::Vec2 nominal = model.mobius({point.x(), point.y()});
    float spread = 0.0f;
    for (int seed = 1; seed <= jitterRuns; ++seed) {
        model.setJitter(seed);
        const Model::Vec2 jittered = model.mobius({point.x(), point.y()});
        spread = std::max({spread, std::abs(jittered.x - nominal.x), std::abs(jittered.y - nominal.y)});
    }
    const QVector4D gpu = pixels.first();
    const float tolerance =
        2.0f * spread + 4.0f * std::max(unitInLastPlace(nominal.x), unitInLastPlace(nominal.y));
    QVERIFY2(std::abs(gpu.x() - nominal.x) <= tolerance && std::abs(gpu.y() - nominal.y) <= tolerance,
             qPrintable(QStringLiteral("GPU (%1, %2), model (%3, %4), tolerance %5")
                            .arg(gpu.x())
                            .arg(gpu.y())
                            .arg(nominal.x)
                            .arg(nominal.y)
                            .arg(tolerance)));
}

void TestEffects57::phasesTakeTheirLineFactors_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<float>("factor");
    const auto coefficients = [](int effect, const QList<float>& factors) {
        const QString names = QStringLiteral("ABCD");
        for (int n = 0; n < 4; ++n) {
            QTest::newRow(
                qPrintable(QStringLiteral("effect %1: Moebius coefficient %2").arg(effect).arg(names[n])))
                << effect << QStringLiteral("time(k%1)").arg(names[n]) << factors.at(n);
        }
    };
    QTest::newRow("effect 5: inner noise drift") << 5 << QStringLiteral("time(kNoiseInner)") << 1.48732127f;
    QTest::newRow("effect 5: outer noise drift") << 5 << QStringLiteral("time(kNoiseOuter)") << 1.16901138f;
    coefficients(5, {1.03098286f, 1.28732702f, 1.60563691f, 1.92394680f});
    QTest::newRow("effect 5: detail scale") << 5 << QStringLiteral("time(kDetail)") << 1.88450185f;
    QTest::newRow("effect 5: colour shift") << 5 << QStringLiteral("time(kShift)") << 1.02817496f;
    QTest::newRow("effect 5: discard threshold") << 5 << QStringLiteral("time(kThreshold)") << 1.25634416f;
    coefficients(6, {1.21126423f, 1.10704566f, 1.42535555f, 1.74366543f});
    QTest::newRow("effect 6: detail scale") << 6 << QStringLiteral("time(kDetail)") << 1.42816345f;
    QTest::newRow("effect 6: colour shift") << 6 << QStringLiteral("time(kShift)") << 1.71268257f;
    coefficients(7, {1.21126423f, 1.10704566f, 1.42535555f, 1.74366543f});
    QTest::newRow("effect 7: detail scale") << 7 << QStringLiteral("time(kDetail)") << 1.92675470f;
    QTest::newRow("effect 7: colour shift") << 7 << QStringLiteral("time(kShift)") << 1.96900754f;
}

// Every use of the clock takes its own line factor, with the listed digits: each phase,
// read on the GPU where the program's ending starts (effects 6 and 7 with the seed
// they have there), is k (seedling + iTime + 12345.12345) / PI / 2 within four units
// in its last place (a driver may fold the two divisions into one product). The
// factors' 9 significant digits matter: a change in the 7th moves a phase of some
// thousands by more than ten units.
void TestEffects57::phasesTakeTheirLineFactors()
{
    QFETCH(int, effect);
    QFETCH(QString, phase);
    QFETCH(float, factor);
    const float clock = 37.5f;
    const QString source = GpuProbe57::instrumentedSource(
        effect, QStringLiteral("    float shift = time(kShift);"),
        QStringLiteral("    gl_FragColor = vec4(%1, seedling, 0.0, 1.0);\n    return;\n").arg(phase));
    QVERIFY(!source.isEmpty());
    const QVector<QVector4D> pixels = m_probe->render(source, QSize(4, 3), clock);
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    for (const QVector4D& pixel : pixels) {
        const float seedling = effect == 5 ? 0.0f : pixel.y();
        const float expected = factor * (seedling + clock + 12345.12345f) / 3.14159265359f / 2.0f;
        QVERIFY2(
            std::abs(pixel.x() - expected) <= 4.0f * unitInLastPlace(expected),
            qPrintable(
                QStringLiteral("GPU %1, expected %2").arg(pixel.x(), 0, 'g', 9).arg(expected, 0, 'g', 9)));
    }
}

void TestEffects57::stepMachine_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    QTest::addColumn<QString>("course");
    // The pattern of effects 5 and 6 is never 0 where the map can send a point: its
    // blue part stays above 0, and a length is 0 only at a zero vector. So no step
    // folds, and the steps alternate on every pixel, whatever the hash.
    QTest::newRow("effect 5 alternates perspective and spiral steps") << 5 << 0.0f << QStringLiteral("PSPS");
    QTest::newRow("effect 5 alternates later too") << 5 << 401.25f << QStringLiteral("PSPS");
    QTest::newRow("effect 6 alternates over sixteen iterations")
        << 6 << 0.0f << QStringLiteral("PSPSPSPSPSPSPSPS");
    QTest::newRow("effect 6 alternates later too") << 6 << 37.5f << QStringLiteral("PSPSPSPSPSPSPSPS");
    // Effect 7: a perspective step cuts the detail ('D') only where the pattern
    // reaches 1, which depends on the hash; the kinds still alternate.
    QTest::newRow("effect 7 alternates, with or without a cut")
        << 7 << 0.0f << QStringLiteral("[PD]S[PD]S[PD]S[PD]S[PD]S[PD]S");
    QTest::newRow("effect 7 alternates later too")
        << 7 << 37.5f << QStringLiteral("[PD]S[PD]S[PD]S[PD]S[PD]S[PD]S");
}

// The course of every pixel of a small frame, in the model. For effects 5 and 6 the
// course holds for any hash values, so it is the GPU's course as well; for effect 7,
// while no step has cut the detail, ifs stays exactly 1 (weight 1: the spiral step
// goes back to the point before the map) and the pixel is drawn.
void TestEffects57::stepMachine()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    QFETCH(QString, course);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(course));
    const QVector<Spread>& frame = modelFrame(effect, time).pixels;
    for (const Spread& spread : frame) {
        const Model::Pixel& pixel = spread.nominal;
        QVERIFY2(pattern.match(pixel.course).hasMatch(), qPrintable(pixel.course));
        if (effect != 7) {
            QVERIFY(pixel.hashIndependent);
            continue;
        }
        if (!pixel.course.contains(QLatin1Char('D'))) {
            QCOMPARE(pixel.ifs, 1.0f);
            QVERIFY(!pixel.discarded);
        }
    }
}

void TestEffects57::discardRules_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("ifs");
    QTest::addColumn<float>("depth");
    QTest::addColumn<bool>("discarded");
    QTest::addColumn<bool>("black");
    // Effect 5: the threshold wavers within [0.05, 0.15]; a zero depth makes it NaN.
    QTest::newRow("effect 5: zero depth keeps even a vanished detail, black")
        << 5 << 0.0f << 0.0f << false << true;
    QTest::newRow("effect 5: a detail of 0.15 is kept at any depth") << 5 << 0.15f << 0.3f << false << false;
    QTest::newRow("effect 5: a detail below 0.05 is discarded") << 5 << 0.0499f << 0.3f << true << false;
    QTest::newRow("effect 5: a vanished detail is discarded where depth is not 0")
        << 5 << 0.0f << 0.01f << true << false;
    // With a huge depth the threshold's sine argument, time * 600 / stripes, is small
    // enough to be well-conditioned, and can be put at the sine's peak or dip.
    const float pi = 3.14159265359f;
    const float thresholdTime = 1.25634416f * (0.0f + 12345.12345f) / pi / 2.0f;
    const auto depthAt = [&](float angle) { return thresholdTime * 600.0f / angle / (15.0f * pi); };
    QTest::newRow("effect 5: the threshold reaches 0.15 where its sine peaks")
        << 5 << 0.145f << depthAt(pi / 2.0f) << true << false;
    QTest::newRow("effect 5: the threshold falls to 0.05 where its sine dips")
        << 5 << 0.055f << depthAt(3.0f * pi / 2.0f) << false << false;
    // Effects 6 and 7: the 16th or 12th root of the detail against 1/2. pow's error
    // is near 2^-22 relative, a factor of 1 +- 2^-8 in ifs moves the root by 2^-12.
    // (A NaN detail is left to the GPU: llvmpipe's pow(NaN, 1/16) is 0, so it discards.)
    for (int effect : {6, 7}) {
        const QByteArray name = "effect " + QByteArray::number(effect) + ": ";
        const float threshold = effect == 6 ? 0x1p-16f : 0x1p-12f;
        QTest::newRow(name + "just above the threshold is kept")
            << effect << threshold * (1.0f + 0x1p-8f) << 0.3f << false << false;
        QTest::newRow(name + "just below the threshold is discarded")
            << effect << threshold * (1.0f - 0x1p-8f) << 0.3f << true << false;
        QTest::newRow(name + "a vanished detail is discarded") << effect << 0.0f << 0.3f << true << false;
    }
    QTest::newRow("effect 6: zero depth is drawn black") << 6 << 1.0f << 0.0f << false << true;
}

// The program's ending on the GPU, with ifs and depth set just before it, and the
// model's ending from the same values.
void TestEffects57::discardRules()
{
    QFETCH(int, effect);
    QFETCH(float, ifs);
    QFETCH(float, depth);
    QFETCH(bool, discarded);
    QFETCH(bool, black);

    Model model(effect, 0.0f, {8.0f, 8.0f});
    model.setSeedling(effect == 6 ? 7.0f : 4.25f);
    Model::Pixel pixel;
    pixel.ifs = ifs;
    pixel.depth = depth;
    model.settle(pixel);
    QCOMPARE(pixel.discarded, discarded);
    if (black && !discarded) {
        QCOMPARE(pixel.colour.x, 0.0f);
        QCOMPARE(pixel.colour.y, 0.0f);
        QCOMPARE(pixel.colour.z, 0.0f);
    }

    const QString source = GpuProbe57::instrumentedSource(
        effect, QStringLiteral("    float shift = time(kShift);"),
        QStringLiteral("    ifs = probeInput.x;\n    depth = probeInput.y;\n"));
    QVERIFY2(!source.isEmpty(), "the program has no colour shift line to set ifs and depth before");
    const QVector<QVector4D> pixels =
        m_probe->render(source, QSize(8, 8), 0.0f, QVector4D(ifs, depth, 0.0f, 0.0f));
    QVERIFY2(!pixels.isEmpty(), qPrintable(m_probe->log()));
    for (const QVector4D& gpu : pixels) {
        QCOMPARE(gpu.w() != 1.0f, discarded);
        if (black && !discarded)
            QCOMPARE(gpu.toVector3D(), QVector3D(0.0f, 0.0f, 0.0f));
    }
}

void TestEffects57::detailMatchesModel_data()
{
    addEffectTimeRows({5, 6});
}

// The detail weight ifs, read on the GPU just before the program's ending, pixel by
// pixel. In effects 5 and 6 it follows the map alone, not the hash; it is compared
// within the runs' range widened to twice its spread (by ratio, as ifs is a product)
// wherever that range spans less than a factor 2. The orbit of the map stretches by
// 5 to 35 per step, so the GPU's inverse cosine error alone grows to percents there.
void TestEffects57::detailMatchesModel()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    const QVector<Spread>& model = modelFrame(effect, time).pixels;
    const QString source = GpuProbe57::instrumentedSource(
        effect, QStringLiteral("    float shift = time(kShift);"),
        QStringLiteral("    gl_FragColor = vec4(ifs, depth, 0.0, 1.0);\n    return;\n"));
    QVERIFY2(!source.isEmpty(), "the program has no colour shift line to read ifs before");
    const QVector<QVector4D> detail = m_probe->render(source, frameSize, time);
    QVERIFY2(detail.size() == model.size(), qPrintable(m_probe->log()));

    int compared = 0;
    for (int index = 0; index < model.size(); ++index) {
        const Spread& spread = model.at(index);
        QVERIFY(spread.hashIndependent);
        const float gpu = detail.at(index).x();
        const QString where =
            QStringLiteral("pixel (%1, %2)").arg(index % frameSize.width()).arg(index / frameSize.width());
        if (spread.ifsHigh == 0.0f) {
            QVERIFY2(gpu == 0.0f, qPrintable(where));
        } else if (spread.ifsFinite && spread.ifsLow > 0.0f && spread.ifsHigh < 2.0f * spread.ifsLow) {
            const float ratio = spread.ifsHigh / spread.ifsLow;
            const float low = spread.ifsLow / ratio * (1.0f - 0x1p-20f);
            const float high = spread.ifsHigh * ratio * (1.0f + 0x1p-20f);
            QVERIFY2(gpu >= low && gpu <= high, qPrintable(QStringLiteral("%1: GPU ifs %2, model [%3, %4]")
                                                               .arg(where)
                                                               .arg(gpu)
                                                               .arg(spread.ifsLow)
                                                               .arg(spread.ifsHigh)));
        } else {
            continue;
        }
        ++compared;
    }
    qInfo("ifs compared on %d of %d pixels", compared, int(model.size()));
    QVERIFY(compared > 0);
}

void TestEffects57::discardsMatchModel_data()
{
    addEffectTimeRows();
}

// The discards of the unchanged programs, pixel by pixel, wherever the runs' range
// of ifs, widened to twice its spread, is clear of the threshold (for effect 5, of
// the whole band [0.05, 0.15] that its threshold wavers in).
void TestEffects57::discardsMatchModel()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    const QVector<Spread>& model = modelFrame(effect, time).pixels;
    const QVector<QVector4D> frame = gpuFrame(effect, time);
    QVERIFY2(frame.size() == model.size(), qPrintable(m_probe->log()));
    int compared = 0;
    int discards = 0;
    for (int index = 0; index < model.size(); ++index) {
        const Spread& spread = model.at(index);
        const std::optional<bool> expected = settledDiscard(effect, spread);
        if (!expected)
            continue;
        const bool gpuDiscarded = frame.at(index).w() != 1.0f;
        QVERIFY2(gpuDiscarded == *expected,
                 qPrintable(QStringLiteral("pixel (%1, %2): GPU %3, model %4 with ifs in [%5, %6]")
                                .arg(index % frameSize.width())
                                .arg(index / frameSize.width())
                                .arg(gpuDiscarded ? "discards" : "draws", *expected ? "discards" : "draws")
                                .arg(spread.ifsLow)
                                .arg(spread.ifsHigh)));
        ++compared;
        discards += *expected;
    }
    qInfo("discards compared on %d of %d pixels, %d of them discarded", compared, int(model.size()),
          discards);
    QVERIFY(compared > 0);
}

void TestEffects57::coloursMatchModel_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    QTest::newRow("effect 6 at time 0") << 6 << 0.0f;
    QTest::newRow("effect 6 at time 37.5") << 6 << 37.5f;
}

// Where every run draws the pixel and its colour channels (clamped, as the colour
// buffer clamps them) spread by at most 4/255, the GPU's colour lies within twice
// that spread plus 2^-12. The colour follows depth, which gathers the noise: in
// effect 7, where depth also feeds the seed, and in effect 5, where the noise drifts
// with the clock phases, next to no pixel passes that rule, so those two are compared
// by their image-wide figures instead.
void TestEffects57::coloursMatchModel()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    const QVector<Spread>& model = modelFrame(effect, time).pixels;
    const QVector<QVector4D> frame = gpuFrame(effect, time);
    QVERIFY2(frame.size() == model.size(), qPrintable(m_probe->log()));
    int compared = 0;
    for (int index = 0; index < model.size(); ++index) {
        const Spread& spread = model.at(index);
        const std::optional<bool> discarded = settledDiscard(effect, spread);
        if (!discarded || *discarded || !spread.colourFinite)
            continue;
        bool narrow = true;
        for (int c = 0; c < 3; ++c)
            narrow = narrow && spread.colourHigh[c] - spread.colourLow[c] <= 4.0f / 255.0f;
        if (!narrow)
            continue;
        for (int c = 0; c < 3; ++c) {
            const float width = spread.colourHigh[c] - spread.colourLow[c];
            const float gpu = clamped(channel(frame.at(index), c));
            QVERIFY2(gpu >= spread.colourLow[c] - width - 0x1p-12f &&
                         gpu <= spread.colourHigh[c] + width + 0x1p-12f,
                     qPrintable(QStringLiteral("pixel (%1, %2) channel %3: GPU %4, model [%5, %6]")
                                    .arg(index % frameSize.width())
                                    .arg(index / frameSize.width())
                                    .arg(c)
                                    .arg(gpu)
                                    .arg(spread.colourLow[c])
                                    .arg(spread.colourHigh[c])));
        }
        ++compared;
    }
    qInfo("colour compared on %d of %d pixels", compared, int(model.size()));
    QVERIFY(compared > 0);
}

void TestEffects57::figuresMatchModel_data()
{
    addEffectTimeRows();
}

// Image-wide figures: the mean colour, the discarded fraction and the fractions of
// black and of white pixels. The GPU's frame is one more draw from the rounding that
// the jittered runs sample, so each figure lies within 4 standard deviations of the
// runs' figures from the run as written, plus two pixels' worth.
void TestEffects57::figuresMatchModel()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    const ModelFrame& model = modelFrame(effect, time);
    const QVector<QVector4D> frame = gpuFrame(effect, time);
    QVERIFY2(frame.size() == model.pixels.size(), qPrintable(m_probe->log()));
    FigureCounter counter;
    for (const QVector4D& pixel : frame)
        counter.add(pixel.w() != 1.0f, pixel.x(), pixel.y(), pixel.z());
    const FrameFigures gpu = counter.figures();
    const double pixelShare = 2.0 / frame.size();
    for (int index = 0; index < FrameFigures::count; ++index) {
        double sum = 0.0;
        double squares = 0.0;
        for (const FrameFigures& run : model.runs) {
            sum += run.at(index);
            squares += run.at(index) * run.at(index);
        }
        const double mean = sum / model.runs.size();
        const double deviation = std::sqrt(std::max(0.0, squares / model.runs.size() - mean * mean) *
                                           model.runs.size() / (model.runs.size() - 1));
        const double written = model.runs.first().at(index);
        QVERIFY2(std::abs(gpu.at(index) - written) <= 4.0 * deviation + pixelShare,
                 qPrintable(QStringLiteral("%1: GPU %2, model %3, deviation %4")
                                .arg(FrameFigures::name(index))
                                .arg(gpu.at(index))
                                .arg(written)
                                .arg(deviation)));
    }
}

void TestEffects57::framesAreDeterministic_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<float>("time");
    QTest::newRow("effect 5") << 5 << 12.5f;
    QTest::newRow("effect 6") << 6 << 12.5f;
    QTest::newRow("effect 7") << 7 << 12.5f;
}

// Through the saver's own widget: the same clock and size give the same image, in
// the same widget and in a new one, and it is the program's output as the 8-bit
// colour buffer holds it (discarded pixels black).
void TestEffects57::framesAreDeterministic()
{
    QFETCH(int, effect);
    QFETCH(float, time);
    const QSize size(64, 48);
    QtFrameWidget widget(effect, time, size);
    QVERIFY(widget.prepare());
    const QImage first = widget.renderFrame().convertToFormat(QImage::Format_RGB32);
    const QImage second = widget.renderFrame().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(second, first);
    QtFrameWidget other(effect, time, size);
    QVERIFY(other.prepare());
    QCOMPARE(other.renderFrame().convertToFormat(QImage::Format_RGB32), first);

    const QVector<QVector4D> values = m_probe->render(GpuProbe57::effectSource(effect), size, time);
    QCOMPARE(values.size(), size.width() * size.height());
    int mismatches = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QVector4D value = values.at(y * size.width() + x);
            const QRgb shown = first.pixel(x, size.height() - 1 - y);
            const int expected[3] = {qRound(clamped(value.x()) * 255.0f), qRound(clamped(value.y()) * 255.0f),
                                     qRound(clamped(value.z()) * 255.0f)};
            const int actual[3] = {qRed(shown), qGreen(shown), qBlue(shown)};
            for (int c = 0; c < 3; ++c) {
                const int wanted = value.w() != 1.0f || std::isnan(value[c]) ? actual[c] : expected[c];
                mismatches += std::abs(actual[c] - wanted) > 1;
            }
            if (value.w() != 1.0f)
                mismatches += shown != qRgb(0, 0, 0);
        }
    }
    QCOMPARE(mismatches, 0);
}

VORLAN_TEST_MAIN(TestEffects57)

#include "tst_effects57.moc"
