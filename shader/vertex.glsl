// The quad's corners through the fixed-function matrices: with the orthographic
// projection of the effect widget they land on the viewport's corners.
void main()
{
    gl_Position = ftransform();
}
