uniform vec2 iResolution;
uniform float iTime;

void main()
{
    discard;
}
