uniform vec2 iResolution;
uniform float iTime;

#define PI 3.14159265359
#define E 2.7182818284
#define GR 1.61803398875

// Triangle wave: 0 at multiples of 2 PI, 1 halfway between.
#define saw(x) (acos(cos(x)) / PI)

// The animation phase of one use, with its own line factor k.
#define time(k) ((k) * (iTime + 12345.12345) / PI / 2.0)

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

// Line factors of the Moebius coefficients' phases.
const float kA = 1.45070341;
const float kB = 1.13239353;
const float kC = 1.18591636;
const float kD = 1.50422624;
// Line factors of the zoom, the palette shift and the dark bands.
const float kZoom = 1.50986124;
const float kShift = 1.28732702;
const float kBands = 1.51549623;

// Moebius transformation (a z + b) / (c z + d) with coefficients turning in time.
vec2 mobius(vec2 uv)
{
    vec2 a = sin(seedling + vec2(time(kA), time(kA) * GR / E));
    vec2 b = sin(seedling + vec2(time(kB), time(kB) * GR / E));
    vec2 c = sin(seedling + vec2(time(kC), time(kC) * GR / E));
    vec2 d = sin(seedling + vec2(time(kD), time(kD) * GR / E));
    return cdiv(cmul(uv, a) + b, cmul(uv, c) + d);
}

vec2 map(vec2 uv)
{
    return saw(mobius(uv * 2.0 - 1.0) * 1.0 * PI);
}

// Maps uv and estimates how much the map stretches the cell of size dxdy there.
vec2 iterate(vec2 uv, vec2 dxdy, out float magnification)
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

vec3 palette(float t)
{
    return vec3(saw(t), saw(4.0 * PI / 3.0 + t), saw(2.0 * PI / 3.0 + t));
}

void main()
{
    vec2 fbdim = iResolution.xy;
    float fbaspect = fbdim.y / fbdim.x;
    vec2 uv = gl_FragCoord.xy - iResolution.xy / 2.0;
    if (abs(uv.x) > fbdim.x / 2.0 || abs(uv.y) > fbdim.y / 2.0)
        discard;
    // Breathes between PI and 5 PI.
    float zoom = (3.0 + 2.0 * sin(time(kZoom))) * PI;
    // Centred, turned by 180 degrees, x scaled by height / width, then zoomed.
    uv = uv / (iResolution.xy / 2.0 - fbdim.xy);
    uv.x = uv.x * fbaspect;
    uv = uv * zoom;
    uv = uv * 0.5 + 0.5;

    const int max_i = 16;
    float ifs = 1.0;
    float sum = 0.0;
    float noise = 1.0;
    float magnification;
    for (int i = 0; i < max_i; i++) {
        seedling = fract(float(i) * 123456.123456);
        vec2 next = iterate(uv, 0.5 / fbdim, magnification);
        float weight = smoothstep(0.0, 1.0, ifs);
        ifs = ifs * sqrt(1.0 / (1.0 + magnification));
        noise = min(noise, ifs);
        uv = next * weight + uv * (1.0 - weight);
        sum = sum + pow(clamp(1.0 - length(uv * 2.0 - 1.0), 0.0, 1.0), 0.5) * noise;
        if (ifs == 0.0)
            break;
    }
    float shift = time(kShift);
    // The palette under moving dark bands, lifted by the remaining ifs as grey.
    float bands = saw(sum * PI * 3.0 + time(kBands) * 5.0);
    vec3 final = palette(sum * PI * 2.0 + shift) * smoothstep(0.0, 0.25, bands) + ifs;
    gl_FragColor = vec4(final, 1.0);
}
