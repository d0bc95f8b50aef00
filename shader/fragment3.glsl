uniform vec2 iResolution;
uniform float iTime;

#define PI 3.14159265359
#define E 2.7182818284
#define GR 1.61803398875

// Triangle wave: 0 at multiples of 2 PI, 1 halfway between.
#define saw(x) (acos(cos(x)) / PI)

// The animation phase of one use, with its own line factor k.
#define time(k) ((k) * (iTime + 12345.12345) / PI / 2.0)

// Detail scale between 0.9 and 1.1, breathing with its own line factor k.
#define TIMES_DETAILED(k) (1.0 + 0.1 * sin(time(k) * PI * 1.0))

float seedling = 0.0;
float zoom;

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
const float kA = 1.54084410;
const float kB = 1.22253421;
const float kC = 1.09577567;
const float kD = 1.41408556;
// Line factors of the zoom, the detail scale and the palette shift.
const float kZoom = 1.82817112;
const float kDetail = 1.23943919;
const float kShift = 1.66760263;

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
    return saw(mobius(zoom * (uv * 2.0 - 1.0)) * 2.0 * PI);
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

// Dome normal over the unit disc; its height is sqrt(1 - r), flatter than a hemisphere.
vec3 sphereN(vec2 v)
{
    return normalize(vec3(v.x, v.y, sqrt(clamp(1.0 - length(v), 0.0, 1.0))));
}
void main()
{
    // The viewport onto the unit square, each axis on its own.
    vec2 uv = gl_FragCoord.xy / iResolution.xy;
    // Swings between 0.5 and 4.5.
    zoom = 2.5 + 2.0 * sin(time(kZoom));

    const int max_i = 16;
    float ifs = 1.0;
    float depth = 0.0;
    float magnification;
    for (int i = 0; i < max_i; i++) {
        seedling = seedling + fract(float(i) * 123456.123456);
        vec2 next = iterate(uv, 0.5 / iResolution.xy, magnification);
        float weight = smoothstep(0.0, 0.25, ifs);
        ifs = ifs * smoothstep(0.0, 1.0 / TIMES_DETAILED(kDetail), sqrt(1.0 / (1.0 + magnification)));
        uv = next * weight + uv * (1.0 - weight);
        float delta = sphereN(uv * 2.0 - 1.0).z * ifs;
        depth = depth + 1.0 - delta;
        // The mapped point itself, red and green, shaded by the dome.
        if (ifs != 0.0) {
            float shade = clamp(delta * 3.0, 0.0, 1.0);
            gl_FragColor = vec4(uv.x * shade, uv.y * shade, 0.0, 1.0);
            return;
        }
    }
    float shift = time(kShift);
    // Striped palette: black where saw(stripes) is near 0, white added as it nears 1.
    float stripes = depth * PI * 5.0;
    float black = smoothstep(0.0, 0.75, saw(stripes));
    float white = smoothstep(0.75, 1.0, saw(stripes));
    vec3 final = palette(depth * PI * 2.0 + shift) * black + white;
    gl_FragColor = vec4(final, 1.0);
}
