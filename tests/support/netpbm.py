"""Reads 8-bit binary Netpbm pictures: grey (P5, PGM) and colour (P6, PPM)."""


def read(data, magic):
    """Width, height and the pixel bytes of `data`, a picture of type `magic` (b"P5" or
    b"P6"); ValueError for anything else."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != magic or int(fields[3]) > 255:
        raise ValueError("not an 8-bit binary " + magic.decode())
    width, height = int(fields[1]), int(fields[2])
    channels = 3 if magic == b"P6" else 1
    return width, height, data[position + 1:position + 1 + width * height * channels]
