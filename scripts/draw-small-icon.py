#!/usr/bin/python3
"""Draws the 16 px icon pixel by pixel: the clipboard, two ticked lines, an
open box and the star of the scalable icon, each shape on whole pixels so
that nothing blurs. Writes data/icons/hicolor/16x16/apps/halvenor.png.

    ./scripts/draw-small-icon.py [output.png]
"""
import os
import struct
import sys
import zlib

COLOURS = {
    ".": (0, 0, 0, 0),
    "B": (0x2B, 0x5D, 0x7D, 255),  # board
    "b": (0x2B, 0x5D, 0x7D, 110),  # board's rounded corner
    "P": (0xFD, 0xFD, 0xF8, 255),  # paper
    "C": (0x5A, 0x66, 0x70, 255),  # clip
    "c": (0x5A, 0x66, 0x70, 110),  # clip's rounded corner
    "G": (0x2E, 0x9E, 0x4F, 255),  # tick
    "L": (0x8A, 0x96, 0xA0, 255),  # line and box
    "Y": (0xF4, 0xB4, 0x00, 255),  # star
    "O": (0xB8, 0x7D, 0x00, 255),  # star's edge
}

PIXELS = [
    ".....cCCCc......",
    ".....CBBBC......",
    "..bBBCCCCCBBb...",
    "..BPPPPPPPPPB...",
    "..BPPPGPPPPPB...",
    "..BGPGPPLLLPB...",
    "..BPGPPPPPPPB...",
    "..BPPPPPPPPPB...",
    "..BPPPGPPPPPB...",
    "..BGPGPPLLLPO...",
    "..BPGPPPPPPOYO..",
    "..BPPPPPPOOYYYOO",
    "..BLLLPPPPOYYYO.",
    "..BLPLPLLPOYYYO.",
    "..BLLLPPPOYYOYYO",
    "..bBBBBBBOOBb.OO",
]


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + b"".join(bytes(COLOURS[p]) for p in row) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    assert len(PIXELS) == 16 and all(len(row) == 16 for row in PIXELS)
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "data", "icons", "hicolor", "16x16", "apps", "halvenor.png")
    with open(out, "wb") as f:
        f.write(png(PIXELS))


if __name__ == "__main__":
    main()
