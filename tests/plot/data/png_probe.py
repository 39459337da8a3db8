#!/usr/bin/env python3
"""Reads a PNG file with nothing but the standard library, independently of
the library that wrote it, for the tests of floodwave-plot's figures.

  png_probe.py size FILE
      prints "WIDTH HEIGHT BIT_DEPTH COLOUR_TYPE" once every chunk's CRC and
      the image data have been checked
  png_probe.py near FILE RADIUS X,Y,#RRGGBB ...
      prints for each query, on a line of its own, how far the colour
      nearest to #RRGGBB within RADIUS pixels of (X, Y) is from it (the
      largest difference of a channel, 0 to 255)

8-bit greyscale, RGB, grey with alpha and RGBA images, not interlaced (what
cairo and rsvg-convert write); alpha is composed over white.
"""
import struct
import sys
import zlib


def fail(text):
    sys.stderr.write("png_probe: %s\n" % text)
    sys.exit(1)


def read(path, last_row=-1):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s: not a PNG file" % path)
    at, header, idat = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            fail("%s: bad CRC in chunk %r" % (path, kind))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        fail("%s: no IHDR" % path)
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        fail("%s: depth %d, colour type %d, interlace %d not read here" % (path, depth, colour, interlace))
    raw = zlib.decompress(idat)
    stride = width * channels
    if len(raw) != height * (stride + 1):
        fail("%s: %d bytes of image data for %d x %d" % (path, len(raw), width, height))
    rows, previous = [], bytearray(stride)
    for y in range(min(height, last_row + 1)):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif kind != 0:
                fail("%s: filter %d in row %d" % (path, kind, y))
        rows.append(line)
        previous = line
    return header, channels, rows  # the rows up to last_row, unfiltered


def rgb(pixel, channels):
    if channels in (1, 2):
        grey = pixel[0]
        values, alpha = [grey, grey, grey], pixel[1] if channels == 2 else 255
    else:
        values, alpha = list(pixel[:3]), pixel[3] if channels == 4 else 255
    return [(v * alpha + 255 * (255 - alpha)) // 255 for v in values]


def main(argv):
    if len(argv) >= 2 and argv[0] == "size":
        header, _, _ = read(argv[1])
        print("%d %d %d %d" % header[:4])
        return
    if len(argv) < 4 or argv[0] != "near":
        fail("usage: png_probe.py size FILE | near FILE RADIUS X,Y,#RRGGBB ...")
    radius = int(argv[2])
    queries = []
    for query in argv[3:]:
        x, y, colour = query.split(",")
        queries.append((int(round(float(x))), int(round(float(y))), colour))
    header, channels, rows = read(argv[1], max(q[1] for q in queries) + radius)
    width, height = header[0], len(rows)
    for x, y, colour in queries:
        want = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
        best = 255
        for yy in range(max(0, y - radius), min(height, y + radius + 1)):
            line = rows[yy]
            for xx in range(max(0, x - radius), min(width, x + radius + 1)):
                got = rgb(line[xx * channels:(xx + 1) * channels], channels)
                best = min(best, max(abs(g - w) for g, w in zip(got, want)))
        print(best)


main(sys.argv[1:])
