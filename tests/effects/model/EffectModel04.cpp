/*
 * Computes one pixel of effects 0 to 4 on the CPU by iterating a Moebius map on a point and
 * turning what it gathers into a colour. EffectModel04::pixel() builds a fresh Run in float or
 * double for each call, and Run sends effects 0 to 2 through centredEffect() and the others
 * through unitSquareEffect(). In each round the seed goes into m_seedling, setCoefficients()
 * derives the map's coefficients from it, and only then may iterate() call map(), which reads
 * them. unitSquareEffect() must also set m_zoom first. Factors, saw offset and clock arrive as
 * float, so both precisions see the same inputs.
 */
#include "model/EffectModel04.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The constants as the programs write them, rounded to single precision; the double
// run starts from the same values so that it differs in rounding only.
constexpr float pi = 3.14159265359f;
constexpr float e = 2.7182818284f;
constexpr float goldenRatio = 1.61803398875f;
constexpr float clockOffset = 12345.12345f;
constexpr float seedFactor = 123456.123456f;

template <typename T> struct Vec2
{
    T x;
    T y;
};

template <typename T> Vec2<T> operator+(Vec2<T> p, Vec2<T> q)
{
    return {p.x + q.x, p.y + q.y};
}

template <typename T> Vec2<T> operator-(Vec2<T> p, Vec2<T> q)
{
    return {p.x - q.x, p.y - q.y};
}

template <typename T> Vec2<T> operator*(Vec2<T> p, T s)
{
    return {p.x * s, p.y * s};
}

template <typename T> Vec2<T> operator*(T s, Vec2<T> p)
{
    return {s * p.x, s * p.y};
}

template <typename T> Vec2<T> operator-(Vec2<T> p, T s)
{
    return {p.x - s, p.y - s};
}

template <typename T> Vec2<T> operator+(Vec2<T> p, T s)
{
    return {p.x + s, p.y + s};
}

template <typename T> T length(Vec2<T> p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

template <typename T> T clamp(T x, T low, T high)
{
    return std::min(std::max(x, low), high);
}

template <typename T> T smoothstep(T edge0, T edge1, T x)
{
    // The edges must differ, or this divides by zero. With edges 0 and 0.25, x = 0.125 gives t =
    // 0.5 and a result of 0.5.
    const T t = clamp((x - edge0) / (edge1 - edge0), T(0), T(1));
    return t * t * (T(3) - T(2) * t);
}

template <typename T> T fract(T x)
{
    return x - std::floor(x);
}

template <typename T> struct Rgb
{
    T r;
    T g;
    T b;
};

// One pixel's run of effect 0 to 4 with every step in the scalar type T.
template <typename T> class Run
{
public:
    Run(int effect, int width, int height, float clock, const EffectFactors04& factors, float sawOffset,
        bool coarseArcCosine)
        : m_effect(effect), m_width(T(float(width))), m_height(T(float(height))), m_clock(T(clock)),
          m_factors(factors), m_sawOffset(T(sawOffset)), m_coarseArcCosine(coarseArcCosine)
    {}

    EffectPixel04 pixel(T x, T y) { return m_effect <= 2 ? centredEffect(x, y) : unitSquareEffect(x, y); }

private:
    static constexpr T PI = T(pi);

    // Triangle wave with period 2 PI between 0 and 1.
    T saw(T x) const { return arcCosine(std::cos(x)) / PI + m_sawOffset; }
    Vec2<T> saw(Vec2<T> p) const { return {saw(p.x), saw(p.y)}; }

    // The library's arc cosine, or pi/2 - asin(x) with the cubic asin that GPU drivers
    // commonly use: pi/2 - sqrt(1 - |x|) (pi/2 + |x| (pi/4 - 1 + |x| (p0 + |x| p1))), odd in x.
    T arcCosine(T x) const
    {
        if (!m_coarseArcCosine)
            return std::acos(x);
        // At x = 1 the square root is 0, asinOfA is pi/2 and the result 0; at x = -1 the sign
        // flips and the result is pi, so the ends of the range agree with the true arc cosine.
        const T halfPi = T(1.57079632679f);
        const T a = std::abs(x);
        const T tail = halfPi + a * (T(0.785398163f) - T(1) + a * (T(0.08132463f) + a * T(-0.02363318f)));
        const T asinOfA = halfPi - std::sqrt(T(1) - a) * tail;
        return halfPi - (x < T(0) ? -asinOfA : asinOfA);
    }

    // The phase of one use with line factor k; effect 0 divides by PI once more.
    T time(float k) const
    {
        if (m_effect == 0)
            return T(k) * m_clock / PI / PI / T(2);
        return T(k) * m_clock / PI / T(2);
    }

    // The Moebius coefficients depend on the seed and the clock only, so they are set
    // once per iteration.
    void setCoefficients()
    {
        // The order a, b, c, d must match the one in which mobius() unpacks m_coefficients.
        const std::array<float, 4> factors{m_factors.a, m_factors.b, m_factors.c, m_factors.d};
        for (int n = 0; n < 4; ++n) {
            const T phase = time(factors[n]);
            // Scaling by goldenRatio / e, about 0.595, lets the imaginary part run at another rate
            // than the real one.
            const T imaginaryPhase = phase * T(goldenRatio) / T(e);
            m_coefficients[n] = {std::sin(m_seedling + phase), std::sin(m_seedling + imaginaryPhase)};
        }
    }

    static Vec2<T> cmul(Vec2<T> p, Vec2<T> q) { return {p.x * q.x - p.y * q.y, p.y * q.x + p.x * q.y}; }

    static Vec2<T> cdiv(Vec2<T> p, Vec2<T> q)
    {
        // Multiplying by the conjugate of q makes the divisor real: (-5, 10) / (3, 4) has
        // denominator 25 and gives (1, 2). A zero q has no finite result here.
        const T denominator = q.x * q.x + q.y * q.y;
        return {(p.x * q.x + p.y * q.y) / denominator, (p.y * q.x - p.x * q.y) / denominator};
    }

    Vec2<T> mobius(Vec2<T> z) const
    {
        const auto& [a, b, c, d] = m_coefficients;
        return cdiv(cmul(z, a) + b, cmul(z, c) + d);
    }

    Vec2<T> map(Vec2<T> p) const
    {
        // The unit square goes to -1..1 before the map, and saw() folds the image back to 0..1.
        // The factor on PI sets how often the fold repeats: every 2 units of the image for effects
        // 0 to 2, every 1 unit for the others.
        const Vec2<T> centred = p * T(2) - T(1);
        if (m_effect <= 2)
            return saw(mobius(centred) * T(1) * PI);
        return saw(mobius(m_zoom * centred) * T(2) * PI);
    }

    // The mapped point and the largest stretch of the cell edges at p.
    Vec2<T> iterate(Vec2<T> p, Vec2<T> step, T& magnification) const
    {
        // Maps the four corners of a cell half a pixel wide and high. da and dc belong to edges
        // along x and are divided by step.x, db and dd by step.y, so a map that doubles distances
        // gives a magnification of 2.
        const Vec2<T> ma = map(p);
        const Vec2<T> mb = map(p + Vec2<T>{step.x, T(0)});
        const Vec2<T> mc = map(p + Vec2<T>{step.x, step.y});
        const Vec2<T> md = map(p + Vec2<T>{T(0), step.y});
        const T da = length(mb - ma);
        const T db = length(mc - mb);
        const T dc = length(md - mc);
        const T dd = length(ma - md);
        magnification = std::max(std::max(std::max(da / step.x, db / step.y), dc / step.x), dd / step.y);
        return ma;
    }

    // The three channels read the same wave a third of its period apart; t = 0 gives 0, 2/3 and
    // 2/3 when the saw offset is zero.
    Rgb<T> palette(T t) const { return {saw(t), saw(T(4) * PI / T(3) + t), saw(T(2) * PI / T(3) + t)}; }

    static T domeHeight(Vec2<T> v)
    {
        // The result is the z part of the normalised vector (v, z): 1 at the centre, 0 from length
        // 1 outwards. The divisor cannot be 0, because z is 1 where v is zero.
        const T z = std::sqrt(clamp(T(1) - length(v), T(0), T(1)));
        return z / std::sqrt(v.x * v.x + v.y * v.y + z * z);
    }

    Vec2<T> fold(Vec2<T> v) const
    {
        // For v between -1 and 1 the wave is linear and the result is (1 - v) / 2, so 0.5 becomes
        // 0.25; values beyond are folded back into the range.
        const Vec2<T> s = saw(PI * (v * T(0.5) + T(0.5)));
        return {T(1) - s.x, T(1) - s.y};
    }

    static EffectPixel04 result(Rgb<T> colour, Vec2<T> first)
    {
        EffectPixel04 pixel;
        pixel.red = float(colour.r);
        pixel.green = float(colour.g);
        pixel.blue = float(colour.b);
        pixel.firstX = float(first.x);
        pixel.firstY = float(first.y);
        return pixel;
    }

    // Effects 0 to 2: the viewport centred, turned by 180 degrees and zoomed.
    EffectPixel04 centredEffect(T x, T y)
    {
        const Vec2<T> size{m_width, m_height};
        const T aspect = size.y / size.x;
        Vec2<T> uv{x - m_width / T(2), y - m_height / T(2)};
        if (std::abs(uv.x) > size.x / T(2) || std::abs(uv.y) > size.y / T(2)) {
            EffectPixel04 discarded;
            discarded.discarded = true;
            return discarded;
        }
        const T zoom = m_effect == 0 ? T(4) : (T(3) + T(2) * std::sin(time(m_factors.zoom))) * PI;
        // The divisors equal minus half the size, which turns the picture by 180 degrees as it
        // scales: at width 800, x = 800 gives 400 / (400 - 800) = -1.
        uv = {uv.x / (m_width / T(2) - size.x), uv.y / (m_height / T(2) - size.y)};
        uv.x = uv.x * aspect;
        uv = uv * zoom;
        uv = uv * T(0.5) + T(0.5);

        const Vec2<T> step{T(0.5) / size.x, T(0.5) / size.y};
        const int iterations = m_effect == 2 ? 8 : 16;
        T stretch = 1;
        T ifs = 1;
        T sum = 0;
        T noise = 1;
        Vec2<T> first{};
        for (int i = 0; i < iterations; ++i) {
            // The seed replaces the previous one here, whereas unitSquareEffect() adds them up.
            m_seedling = T(EffectModel04::seed(i));
            setCoefficients();
            T magnification = 0;
            const Vec2<T> next = iterate(uv, step, magnification);
            if (m_effect == 0) {
                stretch = stretch * magnification;
                // The first round has ifs = 1 and so weight 1, taking the mapped point whole. Once
                // ifs is 0.125 or less the weight is 0, which makes ifs 0 below and ends the loop.
                const T weight = smoothstep(T(0.25), T(1), ifs * T(2));
                uv = next * weight + uv * (T(1) - weight);
                const T closeness = std::pow(clamp(T(1) - length(uv * T(2) - T(1)), T(0), T(1)), T(0.5));
                sum = sum + (m_seedling + closeness) * weight;
                ifs = ifs * std::sqrt(clamp(T(1) / stretch, T(0), T(1)) * weight);
            } else {
                const T weight = smoothstep(T(0), T(1), ifs);
                // A magnification of 3 halves ifs. The factor is at most 1, so ifs never grows;
                // the weight is taken before this update and still uses the previous round's
                // value.
                ifs = ifs * std::sqrt(T(1) / (T(1) + magnification));
                noise = std::min(noise, ifs);
                uv = next * weight + uv * (T(1) - weight);
                const T closeness = std::pow(clamp(T(1) - length(uv * T(2) - T(1)), T(0), T(1)), T(0.5));
                sum = sum + closeness * noise;
            }
            if (i == 0)
                first = uv;
            // With ifs at 0 the weight would stay 0 in later rounds, so finite mapped points could
            // no longer change uv or sum.
            if (ifs == T(0))
                break;
        }

        if (m_effect == 0) {
            // The palette darkened where the value is near a whole number.
            const T value = sum * PI;
            const Rgb<T> colour = palette(value);
            const T dark = smoothstep(T(0), T(0.5), saw(value * T(2) * PI));
            return result({colour.r * dark, colour.g * dark, colour.b * dark}, first);
        }
        const T shift = time(m_factors.shift);
        const T bandScale = m_effect == 1 ? T(3) : T(5);
        const T bandEdge = m_effect == 1 ? T(0.25) : T(0.75);
        // A band repeats each time sum grows by 2/3 in effect 1 and by 2/5 in effect 2.
        const T band = smoothstep(T(0), bandEdge, saw(sum * PI * bandScale + time(m_factors.bands) * T(5)));
        const Rgb<T> colour = palette(sum * PI * T(2) + shift);
        return result({colour.r * band + ifs, colour.g * band + ifs, colour.b * band + ifs}, first);
    }

    // Effects 3 and 4: the viewport on the unit square, zoom inside the map.
    EffectPixel04 unitSquareEffect(T x, T y)
    {
        Vec2<T> uv{x / m_width, y / m_height};
        // Must be set before iterate(), since map() reads m_zoom. It lies between 0.5 and 4.5.
        m_zoom = T(2.5) + T(2) * std::sin(time(m_factors.zoom));
        const T detail = T(1) + T(0.1) * std::sin(time(m_factors.detail) * PI * T(1));
        const Vec2<T> step{T(0.5) / m_width, T(0.5) / m_height};
        const int iterations = m_effect == 3 ? 16 : 32;
        T ifs = 1;
        T depth = 0;
        Vec2<T> first{};
        m_seedling = 0;
        for (int i = 0; i < iterations; ++i) {
            m_seedling = m_seedling + T(EffectModel04::seed(i));
            setCoefficients();
            T magnification = 0;
            const Vec2<T> next = iterate(uv, step, magnification);
            const T weight = smoothstep(T(0), T(0.25), ifs);
            ifs = ifs * smoothstep(T(0), T(1) / detail, std::sqrt(T(1) / (T(1) + magnification)));
            uv = next * weight + uv * (T(1) - weight);
            if (i == 0)
                first = uv;
            const T delta = domeHeight(uv * T(2) - T(1)) * ifs;
            depth = depth + T(1) - delta;
            // A zero ifs stays zero, so with finite values effect 3 either returns in its first
            // round or runs through all 16, adding 1 to depth each time.
            if (ifs != T(0)) {
                if (m_effect == 3) {
                    const T shade = clamp(delta * T(3), T(0), T(1));
                    return result({uv.x * shade, uv.y * shade, T(0)}, first);
                }
                uv = fold(uv * T(2) - T(1));
            }
        }
        const T shift = time(m_factors.shift);
        const T stripes = depth * PI * (m_effect == 3 ? T(5) : T(15));
        // Below 0.75 the stripe wave fades the palette to black; above it, white is added up to a
        // full 1 on each channel.
        const T black = smoothstep(T(0), T(0.75), saw(stripes));
        const T white = smoothstep(T(0.75), T(1), saw(stripes));
        const Rgb<T> colour = palette(depth * PI * T(2) + shift);
        return result({colour.r * black + white, colour.g * black + white, colour.b * black + white}, first);
    }

    int m_effect;
    T m_width;
    T m_height;
    T m_clock;
    EffectFactors04 m_factors;
    T m_seedling = 0;
    T m_zoom = 0;
    T m_sawOffset;
    bool m_coarseArcCosine;
    std::array<Vec2<T>, 4> m_coefficients{};
};

} // namespace

EffectModel04::EffectModel04(int effect, int width, int height, float time)
    : m_effect(effect), m_width(width), m_height(height), m_time(time), m_factors(listedFactors(effect))
{}

EffectFactors04 EffectModel04::listedFactors(int effect)
{
    // A zero marks a use the effect does not have. An effect number outside the list gets zeros
    // throughout, which hold every phase at 0.
    switch (effect) {
    case 0:
        return {1.09577567f, 1.41408556f, 1.73239545f, 1.94929467f, 0.0f, 0.0f, 0.0f, 0.0f};
    case 1:
        return {1.45070341f, 1.13239353f, 1.18591636f, 1.50422624f,
                1.50986124f, 0.0f,        1.28732702f, 1.51549623f};
    case 2:
        return {1.18591636f, 1.50422624f, 1.82253613f, 1.85915398f,
                1.85351899f, 0.0f,        1.92394680f, 1.84788400f};
    case 3:
        return {1.54084410f, 1.22253421f, 1.09577567f, 1.41408556f,
                1.82817112f, 1.23943919f, 1.66760263f, 0.0f};
    case 4:
        return {1.41408556f, 1.73239545f, 1.94929467f, 1.63098478f,
                1.62534979f, 1.78591828f, 1.43943343f, 0.0f};
    default:
        return {};
    }
}

float EffectModel04::seed(int i)
{
    // Rounding to single precision is part of the seed: the factor is stored as 123456.125, so
    // seed(1) is exactly 0.125, and seed(0) is 0.
    const float product = float(i) * seedFactor;
    return product - std::floor(product);
}

float EffectModel04::clock() const
{
    float clock = m_time + clockOffset;
    const float direction = m_clockUlps < 0 ? -INFINITY : INFINITY;
    // Going one neighbour at a time keeps the count right even where the spacing of floats changes
    // at a power of two.
    for (int n = 0; n < std::abs(m_clockUlps); ++n)
        clock = std::nextafter(clock, direction);
    return clock;
}

EffectPixel04 EffectModel04::pixel(float x, float y) const
{
    if (m_precision == Precision::Double)
        return Run<double>(m_effect, m_width, m_height, clock(), m_factors, m_sawOffset, m_coarseArcCosine)
            .pixel(x, y);
    return Run<float>(m_effect, m_width, m_height, clock(), m_factors, m_sawOffset, m_coarseArcCosine)
        .pixel(x, y);
}
