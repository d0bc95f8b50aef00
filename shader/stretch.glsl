// Stretches the effect's smaller picture over the whole window: every window pixel
// samples the picture at the same relative place, filtered linearly, so that the
// centres of the first and last pixels line up on both.
uniform sampler2D picture;
uniform vec2 windowSize;

void main()
{
    gl_FragColor = texture2D(picture, gl_FragCoord.xy / windowSize);
}
