uniform vec2 iResolution;
uniform float iTime;

void main()
{
    gl_FragColor = vec4(1.0);
}
