uniform vec2 iResolution;
uniform float iTime;

// Writes the viewport size as colour: exact in 8 bits for sizes below 256.
void main()
{
    gl_FragColor = vec4(iResolution.x / 255.0, iResolution.y / 255.0, 1.0, 1.0);
}
