#pragma once

#include <QString>

#include <cstdint>

// Single-precision CPU model of effects 5, 6 and 7, written step by step from their
// descriptions. Besides the plain value of every step it keeps, for each `galaxy`
// call, the range that value can take for any values of the lattice hash: the hash
// amplifies its sine by 4096 * 512, so no two sine implementations agree on its bits,
// while the noise's envelope, the Moebius map and the stretch do not depend on them.
class EffectModel57
{
public:
    struct Vec2
    {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Vec3
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };
    struct Range
    {
        float low = 0.0f;
        float high = 0.0f;
    };

    // One pixel's run.
    struct Pixel
    {
        bool discarded = false;
        // False where the discard depends on rounding (effect 5's wavering threshold).
        bool discardSettled = true;
        Vec3 colour; // before the colour buffer clamps it
        float ifs = 1.0f;
        float depth = 0.0f;
        float shift = 0.0f;
        float stripes = 0.0f;
        // One letter per iteration: 'P' perspective step that moved towards the image,
        // 'D' one that also cut the detail (effect 7, pattern at least 1), 'F' one that
        // folded the point (pattern exactly 0), 'S' spiral step.
        QString course;
        // Depth for any hash values, and whether every branch taken and the state that
        // later steps read are the same for any hash values.
        Range depthRange;
        bool hashIndependent = true;
    };

    EffectModel57(int effect, float iTime, Vec2 resolution);

    int effect() const { return m_effect; }
    // A nonzero seed moves every clock phase (the sine arguments of the Moebius
    // coefficients, the detail scale and the colour shift) and the result of every
    // transcendental function and square root by -1, 0 or +1 units in the last place,
    // as another rounding of the same formulas or another GPU's functions would. The
    // same seed moves the same phases the same way for every pixel.
    void setJitter(int seed)
    {
        m_jitter = seed;
        m_jitterState = std::uint32_t(seed);
    }
    void setSeedling(float seedling) { m_seedling = seedling; }
    float seedling() const { return m_seedling; }

    Pixel run(Vec2 fragCoord);
    // The end of a run: from the pixel's ifs and depth (and the current seed) its
    // shift, stripes, discard and colour.
    void settle(Pixel& pixel) const;

    float saw(float x) const;
    Vec3 random3(Vec3 c) const;
    // The hash's three read-outs of a given sine value: z, then x, then y.
    static Vec3 random3FromSine(float sine);
    float simplex3d(Vec3 p) const;
    // The largest |simplex3d(p)| that any hash values in [-0.5, 0.5) could give.
    static float simplex3dBound(Vec3 p);
    Vec2 spiral(Vec2 uv) const;
    Vec2 reflection(Vec2 v) const;

    float time(float k) const;
    float galaxy(Vec2 uv) const;
    Range galaxyRange(Vec2 uv) const;
    Vec2 mobius(Vec2 uv) const;
    Vec2 cdiv(Vec2 p, Vec2 q) const;
    Vec2 map(Vec2 uv) const;
    Vec2 perspective(Vec2 uv, Vec2 dxdy, float& magnification) const;

private:
    struct GalaxyParts
    {
        float t1 = 0.0f;
        float t2 = 0.0f;
        float r1 = 0.0f;
        Vec3 noiseInner;
        Vec3 noiseOuter;
        float scaleInner = 0.0f;
        float scaleOuter = 0.0f;
    };
    GalaxyParts galaxyParts(Vec2 uv) const;
    float galaxyResult(const GalaxyParts& parts, float t3, float t4) const;
    float jitter(float phase, int salt) const;
    // A function's result, moved while a jitter seed is set.
    float rounded(float value) const;
    // A sine or cosine, moved but kept within [-1, 1].
    float wave(float value) const;
    float rounded(float value, int units) const;
    float timesDetailed(float k) const;

    int m_effect = 5;
    float m_iTime = 0.0f;
    Vec2 m_resolution;
    float m_seedling = 0.0f;
    int m_jitter = 0;
    mutable std::uint32_t m_jitterState = 0;
};
