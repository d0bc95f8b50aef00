// A program that does not compile: the call names no function.
void main()
{
    gl_FragColor = vec4(undeclaredProbeFunction());
}
