#!/usr/bin/env python3
"""Compares two folders of run outputs file by file (tools/compare-outputs.sh runs it).

Every file must be in both folders. PNG files pass when their bytes agree or, failing that,
when their decoded pixels agree (same size, same colour of every pixel); PDF files when their
objects agree once their streams are inflated (the same objects in the same order, each stream
holding the same bytes however it was compressed); every other file must agree byte for byte. Prints one line per difference; exit code 1 when there is one.
"""
import os
import re
import struct
import sys
import zlib


def png_pixels(path):
    """(width, height, rows): rows a list of bytes, 3 bytes (RGB) a pixel."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, palette = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if interlace:
                raise ValueError("interlaced")
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        ftype, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            line = bytearray(bytes(map(lambda p: (p[0] + p[1]) & 255, zip(line, prev))))
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 255
        prev = line
        rows.append(rgb_row(bytes(line), width, depth, ctype, palette))
    return width, height, rows


def pdf_objects(data):
    """The objects of a PDF in the order they stand, each stream inflated and its length left out."""
    objects = []
    for m in re.finditer(rb"(?ms)^(\d+) 0 obj\n(.*?)\nendobj\n", data):
        body = m.group(2)
        if b"\nstream\n" in body:
            head, _, rest = body.partition(b"\nstream\n")
            stream = rest[:rest.rindex(b"\nendstream")]
            if b"/FlateDecode" in head:
                stream = zlib.decompress(stream)
            body = re.sub(rb"/Length \d+( 0 R)?", b"", head) + b"\nstream\n" + stream
        objects.append((m.group(1), body))
    return objects


def rgb_row(line, width, depth, ctype, palette):
    if ctype == 2 and depth == 8:
        return line
    if ctype == 0 and depth == 8:
        return bytes(b for v in line for b in (v, v, v))
    if ctype in (0, 3) and depth <= 8:
        per = 8 // depth
        mask = (1 << depth) - 1
        values = [(line[x // per] >> (8 - depth * (x % per + 1))) & mask for x in range(width)]
        if ctype == 3:
            return b"".join(palette[v] for v in values)
        scale = 255 // mask
        return bytes(b for v in values for b in (v * scale,) * 3)
    raise ValueError("PNG kind %d/%d not read here" % (ctype, depth))


def main(a, b):
    names_a, names_b = set(os.listdir(a)), set(os.listdir(b))
    faults = []
    for n in sorted(names_a - names_b):
        faults.append("only in %s: %s" % (a, n))
    for n in sorted(names_b - names_a):
        faults.append("only in %s: %s" % (b, n))
    for n in sorted(names_a & names_b):
        pa, pb = os.path.join(a, n), os.path.join(b, n)
        with open(pa, "rb") as fa, open(pb, "rb") as fb:
            da, db = fa.read(), fb.read()
        if da == db:
            continue
        if n.endswith(".png"):
            wa, ha, ra = png_pixels(pa)
            wb, hb, rb = png_pixels(pb)
            if (wa, ha) != (wb, hb):
                faults.append("%s: %dx%d against %dx%d" % (n, wa, ha, wb, hb))
            elif ra != rb:
                y = next(i for i in range(ha) if ra[i] != rb[i])
                faults.append("%s: pixels differ from row %d" % (n, y))
            else:
                print("  %s: other bytes, the same pixels" % n)
            continue
        if n.endswith(".pdf"):
            if pdf_objects(da) == pdf_objects(db):
                print("  %s: other bytes, the same objects and streams" % n)
            else:
                faults.append("%s: the objects or their streams differ" % n)
            continue
        at = next((i for i in range(min(len(da), len(db))) if da[i] != db[i]), min(len(da), len(db)))
        faults.append("%s: differs at byte %d (%d and %d bytes)" % (n, at, len(da), len(db)))
    for f in faults:
        print("  " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
