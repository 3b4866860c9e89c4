#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_settings from the byte layout of ralo.ini."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAGIC = b"RALO3\0"
GENRES = ["Akční", "Dobrodružný", "Dokument", "Fantasy", "Horror", "Hudba",
          "Komedie", "Krimi", "Sci-fi", "Thriller", "Klasika"]
POSITIONS = [0, 750, 1150, 1200, 1500, 1650]


def text(value):
    if isinstance(value, str):
        value = value.encode("cp1250")
    return value + b"\0"


def column(index, printed=1, face="Times New Roman", height=40, padding=b"\0\0\0"):
    weight = 700 if index == 0 else 400
    font = struct.pack("<5i8B", height, 0, 0, 0, weight, 0, 0, 0, 238, 0, 0, 0, 0)
    font += face.encode("cp1250").ljust(32, b"\0")
    return bytes([printed]) + padding + font + struct.pack("<i", POSITIONS[index])


def body(version, path="", margins=(10, 10, 10), label_face="Arial", genres=GENRES,
         show_hours=0, export=(1, 48, 16, 10, 24, 12, 12), columns=None):
    count = {0: 3, 1: 4, 2: 6}[version]
    out = text(path) + struct.pack("<3i", *margins)
    out += b"".join(columns[:count] if columns else [column(i) for i in range(count)])
    out += struct.pack("<3i", 10, 10, 10) + text(label_face)
    out += struct.pack("<i", len(genres)) + b"".join(text(g) for g in genres)
    if version >= 1:
        out += bytes([show_hours])
    if version == 2:
        out += bytes(export)
    return out


def main():
    corpus = os.path.join(HERE, "corpus")
    os.makedirs(corpus, exist_ok=True)
    defaults = MAGIC + b"\x02" + body(2)
    assert len(defaults) == 544
    rich_columns = [column(i, printed=i % 2, face="Arial CE", height=-35 - i, padding=b"\x01\x02\x03")
                    for i in range(6)]
    files = {
        "v2-defaults": defaults,
        "v2-rich": MAGIC + b"\x02" + body(2, path="/home/pavel/Videa/kazety š.rlo", margins=(5, -1, 300),
                                          label_face="", genres=["Válečný", ""], show_hours=1,
                                          export=(0, 40, 0, 8, 30, 9, 9), columns=rich_columns),
        "v1": MAGIC + b"\x01" + body(1, path="C:\\Kazety\\doma.rlo", show_hours=1),
        "v0-magic": MAGIC + b"\x00" + body(0, genres=["Krimi"]),
        "v0-headerless": body(0, path="RALO3X.rlo", genres=[]),
        "truncated": defaults[:300],
        "huge-genre-count": MAGIC + b"\x02" + body(2)[:-98] + struct.pack("<i", 2000000000) + b"Krimi\0",
        "unknown-version": MAGIC + b"\x03" + body(2),
        "magic-only": MAGIC,
    }
    for name, data in files.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
