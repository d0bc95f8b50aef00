// Stretches the effect's smaller picture over the whole window, edge onto edge: each
// window pixel takes the picture, filtered linearly, at its centre's relative place in
// the window. Within half a picture pixel of an edge that is the edge's pixel, as the
// texture is clamped there.
uniform sampler2D picture;
uniform vec2 windowSize;

void main()
{
    gl_FragColor = texture2D(picture, gl_FragCoord.xy / windowSize);
}
