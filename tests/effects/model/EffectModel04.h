#pragma once

// A CPU model of effects 0 to 4, written from the description of each effect step by
// step. It runs every step in single precision like the GPU, or in double precision
// from the same single-precision inputs, and its clock can be moved by a few units in
// the last place: the tests use both to tell the pixels that rounding cannot move from
// those it can.

// The line factor of every use of the animation phase in one effect.
struct EffectFactors04
{
    float a = 0.0f; // the four Moebius coefficients
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float zoom = 0.0f;   // effects 1 to 4
    float detail = 0.0f; // the detail scale, effects 3 and 4
    float shift = 0.0f;  // the palette shift, effects 1 to 4
    float bands = 0.0f;  // the dark bands, effects 1 and 2
};

// One pixel as the model sees it.
struct EffectPixel04
{
    bool discarded = false;
    // The colour the program writes, before the colour buffer clamps it.
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    // The moving point after the first iteration.
    float firstX = 0.0f;
    float firstY = 0.0f;
};

class EffectModel04
{
public:
    enum class Precision
    {
        Single,
        Double
    };

    // Effect 0 to 4 drawn on a width by height viewport at the effect time `time`.
    EffectModel04(int effect, int width, int height, float time);

    static EffectFactors04 listedFactors(int effect);
    // The seed of iteration i: the fraction of float(i) * 123456.123456 in single precision.
    static float seed(int i);

    void setFactors(const EffectFactors04& factors) { m_factors = factors; }
    void setPrecision(Precision precision) { m_precision = precision; }
    // Moves the clock (time + 12345.12345 in single precision) by this many units in its
    // last place, that is by multiples of 2^-10.
    void setClockUlps(int ulps) { m_clockUlps = ulps; }
    // Adds this to every value of the triangle wave, as an inexact arc cosine would.
    void setSawOffset(float offset) { m_sawOffset = offset; }
    // The triangle wave through a cubic arc cosine approximation of the kind GPU drivers
    // use (errors up to 1.6e-4) instead of the library's.
    void setCoarseArcCosine(bool coarse) { m_coarseArcCosine = coarse; }

    // The pixel whose centre lies at window position (x, y), origin at the lower left.
    EffectPixel04 pixel(float x, float y) const;

    // The clock after the offset set by setClockUlps.
    float clock() const;

private:
    int m_effect = 0;
    int m_width = 1;
    int m_height = 1;
    float m_time = 0.0f;
    EffectFactors04 m_factors;
    Precision m_precision = Precision::Single;
    int m_clockUlps = 0;
    float m_sawOffset = 0.0f;
    bool m_coarseArcCosine = false;
};
