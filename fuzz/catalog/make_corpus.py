#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_catalog into corpus/: both forms of the catalogue file, small."""
import os
import struct


def i32(v):
    return struct.pack("<i", v)


def text(s):
    return s + b"\0"


MAGIC = b"RALO03\0"
WORKED_EXAMPLE = MAGIC + i32(1) + i32(1) + text(b"A") + i32(240) + i32(1) + text(b"B") + i32(0) + i32(5400) \
    + b"\x01" + text(b"")
TWO_CASSETTES = (MAGIC + i32(2)
                 + i32(1) + text("Pelíšky".encode("cp1250")) + i32(240) + i32(2)
                 + text("Pelíšky".encode("cp1250")) + i32(0) + i32(6950) + b"\x01" + text(b"Komedie")
                 + text(b"Kolja") + i32(6950) + i32(13250) + b"\x00" + text(b"Drama")
                 + i32(2) + text(b"") + i32(180) + i32(0))
TEXT_LF = ("2\n1\tČeská klasika\t240\n2\n0:00:00\tPelíšky\t1:55:50\tKomedie\tSP\n"
           "1:56:00\tObecná škola\t3:36:40\tKomedie\tLP\n\n2\t\t180\n1\n0\tKolja\t105m\tKomedie\tS\n\n"
           ).encode("cp1250")
TEXT_CRLF = TEXT_LF.replace(b"\n", b"\r\n")
# Longer than many of the fuzzer's 61-byte read blocks.
LONG_TITLES = (MAGIC + i32(1) + i32(7) + text(b"Dlouhe") + i32(240) + i32(3)
               + b"".join(text(bytes([0x41 + k]) * 300) + i32(k * 600) + i32(k * 600 + 599) + b"\x01"
                          + text(b"Drama") for k in range(3)))

SEEDS = {
    "worked_example.rlo": WORKED_EXAMPLE,
    "empty.rlo": MAGIC + i32(0),
    "two_cassettes.rlo": TWO_CASSETTES,
    "text_lf.rlo": TEXT_LF,
    "text_crlf.rlo": TEXT_CRLF,
    "truncated.rlo": TWO_CASSETTES[:40],
    "huge_count.rlo": MAGIC + i32(0x7FFFFFFF) + i32(1) + text(b"A"),
    "trailing.rlo": WORKED_EXAMPLE + b"\x00",
    "long_titles.rlo": LONG_TITLES,
    "text_cut_film.rlo": TEXT_LF[:-8],
    "not_catalogue.png": b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
