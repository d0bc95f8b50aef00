uniform vec2 iResolution;
uniform float iTime;

#define PI 3.14159265359
#define E 2.7182818284
#define GR 1.61803398875

// Triangle wave: 0 at multiples of 2 PI, 1 halfway between.
#define saw(x) (acos(cos(x)) / PI)

// The animation phase of one use, with its own line factor k; the running seed joins the clock.
#define time(k) ((k) * (seedling + iTime + 12345.12345) / PI / 2.0)

// Detail scale in [0.9, 1.1]: the upper edge of the stretch cut-off is its inverse.
#define TIMES_DETAILED(k) (1.0 + 0.1 * sin(time(k) * PI * 1.0))

// The two kinds of step that the main loop alternates.
#define FUNCTION_PERSPECTIVE 0
#define FUNCTION_SPIRAL 1

float seedling;

// Complex product and quotient on (real, imaginary) pairs.
vec2 cmul(vec2 p, vec2 q)
{
    return vec2(p.x * q.x - p.y * q.y, p.y * q.x + p.x * q.y);
}

vec2 cdiv(vec2 p, vec2 q)
{
    return vec2(p.x * q.x + p.y * q.y, p.y * q.x - p.x * q.y) / dot(q, q);
}

// Lattice hash: one sine, its fraction read at three scales (z first, then x, then y).
vec3 random3(vec3 c)
{
    float j = 4096.0 * sin(dot(c, vec3(17.0, 59.4, 15.0)));
    vec3 r;
    r.z = fract(512.0 * j);
    j *= 0.125;
    r.x = fract(512.0 * j);
    j *= 0.125;
    r.y = fract(512.0 * j);
    return r - 0.5;
}

// Skew constants of the simplex grid, about 1/3 and 1/6.
const float F3 = 0.3333333;
const float G3 = 0.1666667;

// Simplex noise: the gradients of the four corners of the simplex around p, each
// fading out at squared distance 0.6.
float simplex3d(vec3 p)
{
    vec3 s = floor(p + (p.x + p.y + p.z) * F3);
    vec3 x = p - s + (s.x + s.y + s.z) * G3;
    vec3 e = step(vec3(0.0), x - x.yzx);
    vec3 i1 = e * (1.0 - e.zxy);
    vec3 i2 = 1.0 - e.zxy * (1.0 - e);
    vec3 x1 = x - i1 + G3;
    vec3 x2 = x - i2 + 2.0 * G3;
    vec3 x3 = x - 1.0 + 3.0 * G3;
    vec4 w = max(0.6 - vec4(dot(x, x), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
    w = w * w;
    w = w * w;
    vec4 d = vec4(dot(random3(s), x), dot(random3(s + i1), x1), dot(random3(s + i2), x2),
                  dot(random3(s + 1.0), x3));
    return 52.0 * dot(w, d);
}

// Radial pattern: two arms turning with the clock over two layers of noise, as the
// length of the colour vector, growing towards the centre.
float galaxy(vec2 uv)
{
    uv = uv / 5.0;
    float rho = length(uv);
    float r1 = rho;
    float r2 = rho;
    float alpha = atan(uv.y, uv.x);
    float theta1 = alpha - r1 * PI + iTime * 0.5;
    float theta2 = alpha - r2 * PI + iTime * 0.5;
    float c1 = cos(theta1);
    float c1flip = cos(theta1 + PI);
    float c2 = cos(theta2);
    float c2quarter = cos(theta2 + PI / 2.0);
    float q1 = 0.25 * iTime;
    float q2 = 0.25 * iTime;
    float t1 = acos(1.0 - (c1 * c1 + sqrt(c1flip * c1flip)) / 2.0) * (1.0 - log(r1 + 1.0));
    float t2 = cos(1.0 - (c2 * c2 + c2quarter * c2quarter) / 2.0) * (1.25 - log(r2 + 1.0));
    float t3 = simplex3d(vec3((r2 + q1) * 4.0, c2 * 5.0 * 4.0, 0.0)) * (1.5 - log(r2 + 1.0));
    float t4 = simplex3d(vec3((r2 * r2 + q2) * 4.0, c2 * 5.0 * 4.0, 0.0)) * (1.25 - log(r2 + 1.0));
    vec4 finalColor = t1 * vec4(1.0) + t2 * vec4(0.0, 0.0, 2.0, 1.0) + t3 + t4;
    finalColor.b += 0.75;
    finalColor = finalColor / r1 * 2.0;
    return length(finalColor);
}

// Line factors of the Moebius coefficients' phases.
const float kA = 1.21126423;
const float kB = 1.10704566;
const float kC = 1.42535555;
const float kD = 1.74366543;

// Moebius transformation (a z + b) / (c z + d) whose coefficients turn at four speeds.
vec2 mobius(vec2 uv)
{
    vec2 a = GR * sin(seedling + 5.0 * vec2(time(kA), time(kA) * GR / E));
    vec2 b = GR * sin(seedling + 4.666 * vec2(time(kB), time(kB) * GR / E));
    vec2 c = GR * sin(seedling + 4.333 * vec2(time(kC), time(kC) * GR / E));
    vec2 d = GR * sin(seedling + 4.0 * vec2(time(kD), time(kD) * GR / E));
    return cdiv(cmul(uv, a) + b, cmul(uv, c) + d);
}

// The Moebius image itself, not folded back into the unit square.
vec2 map(vec2 uv)
{
    return mobius(uv * 2.0 - 1.0);
}

// Maps uv and estimates how much the map stretches the cell of size dxdy there.
vec2 perspective(vec2 uv, vec2 dxdy, out float magnification)
{
    vec2 a = uv;
    vec2 b = uv + vec2(dxdy.x, 0.0);
    vec2 c = uv + vec2(dxdy.x, dxdy.y);
    vec2 d = uv + vec2(0.0, dxdy.y);
    vec2 ma = map(a);
    vec2 mb = map(b);
    vec2 mc = map(c);
    vec2 md = map(d);
    float da = length(mb - ma);
    float db = length(mc - mb);
    float dc = length(md - mc);
    float dd = length(ma - md);
    magnification = max(max(max(da / dxdy.x, db / dxdy.y), dc / dxdy.x), dd / dxdy.y);
    return map(uv);
}

// Fold: mirrors [-1, 1] onto [0, 1] and folds back and forth beyond.
vec2 reflection(vec2 v)
{
    return 1.0 - saw(PI * (v * 0.5 + 0.5));
}

// Polar remapping: the radius, and the doubled angle twisted by a turn per unit of radius.
vec2 spiral(vec2 uv)
{
    float turns = 2.0;
    float r = length(uv);
    float theta = atan(uv.y, uv.x) * turns - r * PI * 2.0;
    return vec2(saw(r * PI), saw(theta));
}

vec3 palette(float t)
{
    return vec3(saw(t), saw(4.0 * PI / 3.0 + t), saw(2.0 * PI / 3.0 + t));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution.xy;
    float ifs = 1.0;
    float depth = 0.0;
    int function = FUNCTION_PERSPECTIVE;
    vec2 last;
    vec2 next;
    float magnification;
    const float kDetail = 1.92675470;
    const int max_i = 12;
    for (int i = 0; i < max_i; i++) {
        seedling += fract(float(i) * 123456.123456);
        if (function == FUNCTION_PERSPECTIVE) {
            // Move towards the open image; only a bright pattern there wears the detail down.
            last = uv;
            next = perspective(uv, 0.5 / iResolution.xy, magnification);
            float weight = ifs;
            float delta = galaxy(next * 2.0 - 1.0);
            if (delta == 0.0) {
                uv = reflection(uv * 2.0 - 1.0);
            } else if (delta >= 1.0) {
                ifs = ifs * smoothstep(0.0, 1.0 / TIMES_DETAILED(kDetail), sqrt(1.0 / (1.0 + magnification)));
                uv = next * weight + uv * (1.0 - weight);
                function = FUNCTION_SPIRAL;
            } else {
                uv = next * weight + uv * (1.0 - weight);
                function = FUNCTION_SPIRAL;
            }
        } else {
            // Gather the pattern, feed the whole depth into the seed, and blend the polar
            // remapping with the point before the map.
            depth += galaxy(uv * 2.0 - 1.0) * ifs / float(max_i) / float(i);
            seedling += depth;
            uv = spiral(uv * 2.0 - 1.0) * (1.0 - ifs) + last * ifs;
            function = FUNCTION_PERSPECTIVE;
        }
        // The detail recovers a little after every step.
        ifs = sqrt(ifs);
    }

    const float kShift = 1.96900754;
    float shift = time(kShift);
    float stripes = depth * 1.0 * PI + shift;
    // Keep the pixel while the twelfth root of its detail is at least one half.
    if (pow(ifs, 1.0 / 12.0) < 0.5)
        discard;
    float black = smoothstep(0.0, 0.75, saw(stripes));
    float white = smoothstep(0.75, 1.0, saw(stripes));
    gl_FragColor = vec4(palette(depth * PI * 2.0 + shift) * black + white, 1.0);
}
