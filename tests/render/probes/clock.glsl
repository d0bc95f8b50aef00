uniform vec2 iResolution;
uniform float iTime;

// Writes the effect time as colour: whole units in green, the fraction in red.
void main()
{
    gl_FragColor = vec4(fract(iTime), floor(iTime) / 255.0, 1.0, 1.0);
}
