/*
 * Computes one pixel of effects 5 to 7 on the CPU, along with whether its course depends on the
 * noise hash. run() resets the seed and the jitter state, then switches between two steps:
 * perspective() moves the point through mobius(), and the step after it adds the galaxy() value to
 * the depth; settle() turns the depth into a colour and a discard decision. Beside each galaxy()
 * value, galaxyRange() bounds what other hashes could give, and run() checks its branches against
 * those bounds. With a nonzero m_jitter, jitter() and rounded() nudge intermediate results;
 * rounded() advances m_jitterState, so the order and number of calls matter.
 */
#include "model/EffectModel57.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using Vec2 = EffectModel57::Vec2;
using Vec3 = EffectModel57::Vec3;

constexpr float pi = 3.14159265359f;
constexpr float e = 2.7182818284f;
constexpr float gr = 1.61803398875f;
constexpr float f3 = 0.3333333f;
constexpr float g3 = 0.1666667f;

// Line factors of every clock phase, per effect.
struct LineFactors
{
    float coefficient[4];
    float noiseInner;
    float noiseOuter;
    float detail;
    float shift;
    float threshold;
};
constexpr LineFactors factors5{{1.03098286f, 1.28732702f, 1.60563691f, 1.92394680f},
                               1.48732127f,
                               1.16901138f,
                               1.88450185f,
                               1.02817496f,
                               1.25634416f};
constexpr LineFactors factors6{
    {1.21126423f, 1.10704566f, 1.42535555f, 1.74366543f}, 0.0f, 0.0f, 1.42816345f, 1.71268257f, 0.0f};
constexpr LineFactors factors7{
    {1.21126423f, 1.10704566f, 1.42535555f, 1.74366543f}, 0.0f, 0.0f, 1.92675470f, 1.96900754f, 0.0f};
constexpr float speeds[4] = {5.0f, 4.666f, 4.333f, 4.0f};

const LineFactors& lineFactors(int effect)
{
    return effect == 5 ? factors5 : effect == 6 ? factors6 : factors7;
}

Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec2 operator*(Vec2 a, float s)
{
    return {a.x * s, a.y * s};
}
Vec2 operator-(Vec2 a, float s)
{
    return {a.x - s, a.y - s};
}
Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator+(Vec3 a, float s)
{
    return {a.x + s, a.y + s, a.z + s};
}

float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float length(Vec2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float fract(float x)
{
    return x - std::floor(x);
}
float step(float edge, float x)
{
    return x < edge ? 0.0f : 1.0f;
}
float clamp(float x, float low, float high)
{
    return std::min(std::max(x, low), high);
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Vec2 cmul(Vec2 p, Vec2 q)
{
    return {p.x * q.x - p.y * q.y, p.y * q.x + p.x * q.y};
}

// The simplex corners around p: offsets x0..x3 and the cell's first corner s, with
// the second and third corner offsets i1 and i2.
struct Simplex
{
    Vec3 s;
    Vec3 i1;
    Vec3 i2;
    Vec3 x[4];
    float weight[4];
};

Simplex simplexCorners(Vec3 p)
{
    Simplex simplex;
    // Skewing by a third of the sum turns the simplex grid into whole cubes, so floor() finds the
    // cell; g3 undoes the skew to measure the offsets in real space.
    const float skew = (p.x + p.y + p.z) * f3;
    simplex.s = {std::floor(p.x + skew), std::floor(p.y + skew), std::floor(p.z + skew)};
    const Vec3 s = simplex.s;
    const float unskew = (s.x + s.y + s.z) * g3;
    const Vec3 x = (p - s) + unskew;
    // The flags compare neighbouring components, and from them i1 marks the largest offset and i2
    // the two largest. For x = (0.5, 0.3, 0.1) the flags are (1, 1, 0), i1 is (1, 0, 0) and i2 is
    // (1, 1, 0).
    const Vec3 flags{step(0.0f, x.x - x.y), step(0.0f, x.y - x.z), step(0.0f, x.z - x.x)};
    simplex.i1 = {flags.x * (1.0f - flags.z), flags.y * (1.0f - flags.x), flags.z * (1.0f - flags.y)};
    simplex.i2 = {1.0f - flags.z * (1.0f - flags.x), 1.0f - flags.x * (1.0f - flags.y),
                  1.0f - flags.y * (1.0f - flags.z)};
    simplex.x[0] = x;
    simplex.x[1] = (x - simplex.i1) + g3;
    simplex.x[2] = (x - simplex.i2) + 2.0f * g3;
    simplex.x[3] = (x - Vec3{1.0f, 1.0f, 1.0f}) + 3.0f * g3;
    for (int k = 0; k < 4; ++k) {
        // The weight is (0.6 - squared distance) to the fourth power: 0.0625 at a squared distance
        // of 0.1, and 0 from 0.6 on, so a far corner drops out.
        float w = std::max(0.6f - dot(simplex.x[k], simplex.x[k]), 0.0f);
        w = w * w;
        w = w * w;
        simplex.weight[k] = w;
    }
    return simplex;
}

// A hash of the seed and the salt, spread over all 32 bits.
std::uint32_t mix(int seed, std::uint32_t salt)
{
    std::uint32_t h = std::uint32_t(seed) * 2654435761u ^ (salt + 1u) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Moves a finite nonzero `value` by `units` units in the last place.
float moveUnits(float value, int units)
{
    if (units == 0 || value == 0.0f || !std::isfinite(value))
        return value;
    // Floats of one sign are ordered like their bit patterns, so a step of 1 in the bits reaches a
    // neighbouring float. Negative values grow in magnitude with their bits, hence the opposite
    // sign: -1.0 moved by 1 becomes the float just above -1.
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits += value > 0.0f ? units : -units;
    float moved;
    std::memcpy(&moved, &bits, sizeof moved);
    return moved;
}

// How far a GPU's functions may stray: a couple of units in the last place for sine,
// cosine, logarithm, power and square root, as good implementations do, and 4096 units
// for the inverse trigonometric functions, the precision Vulkan's table asks of atan
// (GPU drivers build them from short polynomials; llvmpipe's acos is off by about 1300).
// A quotient may be off by 2.5 units, as GLSL allows (drivers multiply by a reciprocal).
constexpr int closeUnits = 2;
constexpr int quotientUnits = 3;
constexpr int inverseTrigUnits = 4096;

} // namespace

EffectModel57::EffectModel57(int effect, float iTime, Vec2 resolution)
    : m_effect(effect), m_iTime(iTime), m_resolution(resolution)
{}

float EffectModel57::saw(float x) const
{
    // wave() keeps the cosine within -1..1, since a nudge past 1 would make acos() return NaN. The
    // nudge on the acos() result is not clamped, so under jitter the wave can end slightly above
    // 1.
    return rounded(std::acos(wave(std::cos(x))), inverseTrigUnits) / pi;
}

EffectModel57::Vec3 EffectModel57::random3FromSine(float sine)
{
    // The components are fractions of the sine scaled by 2^21, 2^18 and 2^15 for z, x and y. For a
    // sine between 0.5 and 1, one unit in the last place is 2^-24 and moves z by 1/8, so a tiny
    // rounding difference gives a clearly different gradient.
    float j = 4096.0f * sine;
    Vec3 r;
    r.z = fract(512.0f * j);
    j *= 0.125f;
    r.x = fract(512.0f * j);
    j *= 0.125f;
    r.y = fract(512.0f * j);
    return {r.x - 0.5f, r.y - 0.5f, r.z - 0.5f};
}

EffectModel57::Vec3 EffectModel57::random3(Vec3 c) const
{
    return random3FromSine(wave(std::sin(dot(c, {17.0f, 59.4f, 15.0f}))));
}

float EffectModel57::simplex3d(Vec3 p) const
{
    const Simplex simplex = simplexCorners(p);
    const Vec3 corners[4] = {simplex.s, simplex.s + simplex.i1, simplex.s + simplex.i2, simplex.s + 1.0f};
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k)
        sum += simplex.weight[k] * dot(random3(corners[k]), simplex.x[k]);
    return 52.0f * sum;
}

float EffectModel57::simplex3dBound(Vec3 p)
{
    const Simplex simplex = simplexCorners(p);
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const Vec3 x = simplex.x[k];
        // The components from random3() lie between -0.5 and 0.5, so the dot product in
        // simplex3d() cannot exceed half the sum of the absolute offsets, whatever the hash
        // yields.
        sum += simplex.weight[k] * 0.5f * (std::abs(x.x) + std::abs(x.y) + std::abs(x.z));
    }
    return 52.0f * sum;
}

EffectModel57::Vec2 EffectModel57::spiral(Vec2 uv) const
{
    const float turns = 2.0f;
    const float r = rounded(length(uv));
    const float theta = rounded(std::atan2(uv.y, uv.x), inverseTrigUnits) * turns - r * pi * 2.0f;
    return {saw(r * pi), saw(theta)};
}

EffectModel57::Vec2 EffectModel57::reflection(Vec2 v) const
{
    return {1.0f - saw(pi * (v.x * 0.5f + 0.5f)), 1.0f - saw(pi * (v.y * 0.5f + 0.5f))};
}

float EffectModel57::time(float k) const
{
    // Effects 6 and 7 add the running seed to the clock, so their phases move as the seed grows;
    // those of effect 5 stay put during a run.
    const float clock = m_effect == 5 ? m_iTime + 12345.12345f : m_seedling + m_iTime + 12345.12345f;
    return k * clock / pi / 2.0f;
}

float EffectModel57::jitter(float phase, int salt) const
{
    if (m_jitter == 0)
        return phase;
    // Gives -1, 0 or 1 units, fixed by m_jitter and the salt, so one use keeps its nudge
    // throughout a run. The salts in use are 0 to 7 in mobius(), 8 in timesDetailed() and 9 in
    // settle(); a new use needs its own to be nudged independently.
    return moveUnits(phase, int(mix(m_jitter, std::uint32_t(salt)) % 3u) - 1);
}

float EffectModel57::wave(float value) const
{
    return clamp(rounded(value), -1.0f, 1.0f);
}

float EffectModel57::rounded(float value) const
{
    return rounded(value, closeUnits);
}

float EffectModel57::rounded(float value, int units) const
{
    if (m_jitter == 0)
        return value;
    // Each call takes a new draw, even for equal values. With units = 2 the span is 5, and the
    // remainder less 2 lies between -2 and 2.
    m_jitterState = m_jitterState * 1664525u + 1013904223u;
    const std::uint32_t span = 2u * std::uint32_t(units) + 1u;
    return moveUnits(value, int(mix(m_jitter, m_jitterState) % span) - units);
}

float EffectModel57::timesDetailed(float k) const
{
    return 1.0f + 0.1f * wave(std::sin(jitter(time(k) * pi * 1.0f, 8)));
}

EffectModel57::GalaxyParts EffectModel57::galaxyParts(Vec2 uv) const
{
    if (m_effect == 6)
        uv = uv * 2.5f;
    else if (m_effect == 7)
        uv = {uv.x / 5.0f, uv.y / 5.0f};
    const float rho = rounded(length(uv));
    GalaxyParts parts;
    float r2;
    if (m_effect == 7) {
        parts.r1 = rho;
        r2 = rho;
    } else {
        parts.r1 = rounded(std::log(rho + 1.0f)) * 2.0f;
        r2 = rounded(std::pow(rounded(std::log(rho + 1.0f)) * 3.0f, 0.5f));
    }
    const float alpha = rounded(std::atan2(uv.y, uv.x), inverseTrigUnits);
    const float theta1 = alpha - parts.r1 * pi + m_iTime * 0.5f;
    const float theta2 = alpha - r2 * pi + m_iTime * 0.5f;
    const float c1 = wave(std::cos(theta1));
    const float c1flip = wave(std::cos(theta1 + pi));
    const float c2 = wave(std::cos(theta2));
    const float c2quarter = wave(std::cos(theta2 + pi / 2.0f));
    float q1 = 0.25f * m_iTime;
    float q2 = 0.25f * m_iTime;
    if (m_effect == 5) {
        q1 = m_seedling + 0.25f * time(factors5.noiseInner);
        q2 = m_seedling + 0.25f * time(factors5.noiseOuter);
    }
    // c1flip equals -c1 but for rounding, so the subtracted term is (c1^2 + |c1|) / 2, between 0
    // and 1, which keeps acos() in its domain. The last factor brings t1 to 0 at r1 = e - 1 and
    // reverses its sign further out.
    parts.t1 =
        rounded(std::acos(1.0f - (c1 * c1 + rounded(std::sqrt(c1flip * c1flip))) / 2.0f), inverseTrigUnits) *
        (1.0f - rounded(std::log(parts.r1 + 1.0f)));
    const float logR2 = rounded(std::log(r2 + 1.0f));
    // The squares of c2 and c2quarter add up to 1 but for rounding, so this cosine is about
    // cos(0.5) = 0.878 and t2 varies mainly with the radius.
    parts.t2 = wave(std::cos(1.0f - (c2 * c2 + c2quarter * c2quarter) / 2.0f)) * (1.25f - logR2);
    parts.noiseInner = {(r2 + q1) * 4.0f, c2 * 5.0f * 4.0f, 0.0f};
    parts.noiseOuter = {(r2 * r2 + q2) * 4.0f, c2 * 5.0f * 4.0f, 0.0f};
    parts.scaleInner = 1.5f - logR2;
    parts.scaleOuter = 1.25f - logR2;
    return parts;
}

// The result from the two noise-free terms and the two noise terms, which join every
// component one after the other.
float EffectModel57::galaxyResult(const GalaxyParts& parts, float t3, float t4) const
{
    float colour[4] = {parts.t1, parts.t1, parts.t1 + parts.t2 * 2.0f, parts.t1 + parts.t2};
    for (float& component : colour)
        component = component + t3 + t4;
    // Only the third component gets this offset, and effect 5 returns that component alone. The
    // centre in galaxyRange() has to include the same 0.75.
    colour[2] += 0.75f;
    if (m_effect == 5)
        return clamp(colour[2] / (parts.r1 + 1.0f), 0.0f, 1.0f);
    float sum = 0.0f;
    for (float& component : colour) {
        component = component / parts.r1 * 2.0f;
        sum += component * component;
    }
    return rounded(std::sqrt(sum));
}

float EffectModel57::galaxy(Vec2 uv) const
{
    const GalaxyParts parts = galaxyParts(uv);
    return galaxyResult(parts, simplex3d(parts.noiseInner) * parts.scaleInner,
                        simplex3d(parts.noiseOuter) * parts.scaleOuter);
}

// Every component is (a + n) for one common noise n, so the result is monotonic in n
// (effect 5) or the length of a vector moving along (1, 1, 1, 1): the extremes lie at
// the ends of n's range or, for the smallest length, at its point nearest the origin.
EffectModel57::Range EffectModel57::galaxyRange(Vec2 uv) const
{
    const GalaxyParts parts = galaxyParts(uv);
    // The two noise terms together can reach this far either way. The scales turn negative at
    // large radii, hence the absolute values.
    const float reach = simplex3dBound(parts.noiseInner) * std::abs(parts.scaleInner) +
                        simplex3dBound(parts.noiseOuter) * std::abs(parts.scaleOuter);
    const float atLow = galaxyResult(parts, -reach, 0.0f);
    const float atHigh = galaxyResult(parts, reach, 0.0f);
    Range range{std::min(atLow, atHigh), std::max(atLow, atHigh)};
    if (m_effect != 5) {
        // This is minus the mean of the four components before noise, whose sum is 4 t1 + 3 t2 +
        // 0.75. The vector is shortest there; if the point is out of reach, the nearer end already
        // holds the minimum.
        const float centre = -(4.0f * parts.t1 + 3.0f * parts.t2 + 0.75f) / 4.0f;
        if (centre > -reach && centre < reach)
            range.low = galaxyResult(parts, centre, 0.0f);
    }
    return range;
}

EffectModel57::Vec2 EffectModel57::mobius(Vec2 uv) const
{
    const LineFactors& factors = lineFactors(m_effect);
    Vec2 coefficient[4];
    for (int n = 0; n < 4; ++n) {
        const float t = time(factors.coefficient[n]);
        const float real = jitter(m_seedling + speeds[n] * t, 2 * n);
        const float imaginary = jitter(m_seedling + speeds[n] * (t * gr / e), 2 * n + 1);
        // The common factor gr cancels in the quotient below, but it still takes part in the
        // rounding.
        coefficient[n] = {gr * wave(std::sin(real)), gr * wave(std::sin(imaginary))};
    }
    return cdiv(cmul(uv, coefficient[0]) + coefficient[1], cmul(uv, coefficient[2]) + coefficient[3]);
}

EffectModel57::Vec2 EffectModel57::cdiv(Vec2 p, Vec2 q) const
{
    const float denominator = q.x * q.x + q.y * q.y;
    return {rounded((p.x * q.x + p.y * q.y) / denominator, quotientUnits),
            rounded((p.y * q.x - p.x * q.y) / denominator, quotientUnits)};
}

EffectModel57::Vec2 EffectModel57::map(Vec2 uv) const
{
    const Vec2 image = mobius(uv * 2.0f - 1.0f);
    if (m_effect == 7)
        return image;
    return {saw(image.x * 2.0f * pi), saw(image.y * 2.0f * pi)};
}

EffectModel57::Vec2 EffectModel57::perspective(Vec2 uv, Vec2 dxdy, float& magnification) const
{
    const Vec2 a = uv;
    const Vec2 b = uv + Vec2{dxdy.x, 0.0f};
    const Vec2 c = uv + Vec2{dxdy.x, dxdy.y};
    const Vec2 d = uv + Vec2{0.0f, dxdy.y};
    const Vec2 ma = map(a);
    const Vec2 mb = map(b);
    const Vec2 mc = map(c);
    const Vec2 md = map(d);
    const float da = rounded(length(mb - ma));
    const float db = rounded(length(mc - mb));
    const float dc = rounded(length(md - mc));
    const float dd = rounded(length(ma - md));
    magnification =
        std::max(std::max(std::max(rounded(da / dxdy.x, quotientUnits), rounded(db / dxdy.y, quotientUnits)),
                          rounded(dc / dxdy.x, quotientUnits)),
                 rounded(dd / dxdy.y, quotientUnits));
    // Without jitter this equals ma; with it, the extra call takes new nudges of its own.
    return map(uv);
}

// fragCoord must not be negative, because the jitter seed converts it to unsigned; doubling makes
// pixel centres whole, 10.5 becoming 21.
EffectModel57::Pixel EffectModel57::run(Vec2 fragCoord)
{
    const LineFactors& factors = lineFactors(m_effect);
    const int iterations = m_effect == 5 ? 4 : m_effect == 6 ? 16 : 12;
    Pixel pixel;
    m_seedling = 0.0f;
    // Every pixel's run takes its own sequence of nudges, whatever order pixels run in.
    m_jitterState = std::uint32_t(m_jitter) * 747796405u + std::uint32_t(fragCoord.x * 2.0f) * 65599u +
                    std::uint32_t(fragCoord.y * 2.0f);
    Vec2 uv{fragCoord.x / m_resolution.x, fragCoord.y / m_resolution.y};
    const Vec2 dxdy{0.5f / m_resolution.x, 0.5f / m_resolution.y};
    bool perspectiveNext = true;
    Vec2 last;
    for (int i = 0; i < iterations; ++i) {
        // The seeds add up: 0, 0.125 and 0.375 in the first three rounds, before any depth that
        // effect 7 adds.
        m_seedling += fract(float(i) * 123456.123456f);
        if (perspectiveNext) {
            last = uv;
            float magnification = 0.0f;
            const Vec2 next = perspective(uv, dxdy, magnification);
            const float weight = m_effect == 7 ? pixel.ifs : smoothstep(0.0f, 0.25f, pixel.ifs);
            // A magnification of 3 with a detail of 1 gives a cut of 0.5. Effects 5 and 6 apply it
            // at once, effect 7 only when delta reaches 1.
            const float cut = smoothstep(0.0f, 1.0f / timesDetailed(factors.detail),
                                         rounded(std::sqrt(1.0f / (1.0f + magnification))));
            if (m_effect != 7)
                pixel.ifs = pixel.ifs * cut;
            const Vec2 centred = next * 2.0f - 1.0f;
            const float delta = galaxy(centred);
            const Range range = galaxyRange(centred);
            if (delta == 0.0f) {
                // The branch is certain only if the upper end is 0 too. Here uv, not next, is
                // mirrored, and perspectiveNext stays true, so the next round maps again.
                pixel.hashIndependent = pixel.hashIndependent && range.high == 0.0f;
                uv = reflection(uv * 2.0f - 1.0f);
                pixel.course += QLatin1Char('F');
            } else {
                pixel.hashIndependent = pixel.hashIndependent && range.low > 0.0f;
                const bool cutsDetail = m_effect == 7 && delta >= 1.0f;
                // Effect 7 has a second branch at 1, so the whole range must lie on one side of
                // it.
                if (m_effect == 7)
                    pixel.hashIndependent = pixel.hashIndependent && (range.low >= 1.0f || range.high < 1.0f);
                if (cutsDetail)
                    pixel.ifs = pixel.ifs * cut;
                uv = next * weight + uv * (1.0f - weight);
                perspectiveNext = false;
                pixel.course += QLatin1Char(cutsDetail ? 'D' : 'P');
            }
        } else {
            const Vec2 centred = uv * 2.0f - 1.0f;
            const Range range = galaxyRange(centred);
            float contribution = galaxy(centred) * pixel.ifs;
            Range added{range.low * pixel.ifs, range.high * pixel.ifs};
            if (m_effect != 5) {
                const float count = float(iterations);
                // i is at least 1 here, because round 0 takes the other branch.
                contribution = contribution / count / float(i);
                added = {added.low / count / float(i), added.high / count / float(i)};
            }
            pixel.depth += contribution;
            pixel.depthRange = {pixel.depthRange.low + added.low, pixel.depthRange.high + added.high};
            if (m_effect == 7) {
                m_seedling += pixel.depth;
                // The seed now carries the hash into every later phase.
                pixel.hashIndependent =
                    pixel.hashIndependent && pixel.depthRange.low == pixel.depthRange.high;
            }
            const Vec2 target = m_effect == 6 ? uv : spiral(centred);
            // An ifs of 1 returns to last, the point before the preceding mapping, and an ifs of 0
            // takes the target whole.
            uv = target * (1.0f - pixel.ifs) + last * pixel.ifs;
            perspectiveNext = true;
            pixel.course += QLatin1Char('S');
        }
        if (m_effect == 7)
            pixel.ifs = rounded(std::sqrt(pixel.ifs));
    }

    settle(pixel);
    return pixel;
}

void EffectModel57::settle(Pixel& pixel) const
{
    const LineFactors& factors = lineFactors(m_effect);
    const float depth = pixel.depth;
    pixel.shift = jitter(time(factors.shift), 9);
    pixel.stripes = m_effect == 7 ? depth * 1.0f * pi + pixel.shift : depth * 15.0f * pi;
    if (m_effect == 5) {
        // The sine swings the threshold between 0.05 and 0.15. If stripes is 0 its argument is not
        // finite, the sine is NaN and the comparison false, so the pixel is kept.
        pixel.discarded =
            pixel.ifs < 0.1f + 0.05f * wave(std::sin(time(factors.threshold) * 600.0f / pixel.stripes));
        // The threshold's sine argument is about 1e5 / stripes radians, so a change of
        // depth in its last place moves it anywhere within [0.05, 0.15].
        pixel.discardSettled = pixel.stripes == 0.0f || pixel.ifs >= 0.15f || pixel.ifs < 0.05f;
    } else {
        // The degree of the root equals the number of rounds in run(), so the two must change
        // together. Effect 6 discards below 2^-16 and effect 7 below 2^-12.
        const float root = m_effect == 6 ? 1.0f / 16.0f : 1.0f / 12.0f;
        pixel.discarded = rounded(std::pow(pixel.ifs, root)) < 0.5f;
    }
    const float black = smoothstep(0.0f, 0.75f, saw(pixel.stripes));
    const float white = smoothstep(0.75f, 1.0f, saw(pixel.stripes));
    // A whole step in depth brings the same hue back, since the wave has period 2 pi; the three
    // channels read it a third of that period apart.
    const float t = depth * pi * 2.0f + pixel.shift;
    const Vec3 hue{saw(t), saw(4.0f * pi / 3.0f + t), saw(2.0f * pi / 3.0f + t)};
    pixel.colour = {hue.x * black + white, hue.y * black + white, hue.z * black + white};
}
