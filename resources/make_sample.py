#!/usr/bin/env python3
"""Writes the sample catalogue in both forms: sample.rlo (binary) and sample-text.rlo (older text form, CR LF).

Run from anywhere: python3 resources/make_sample.py. Texts are stored in code page 1250.
"""
import os
import struct

# (number, label, length in minutes, [(start, end, title, genre, SP?)]); positions in seconds.
def hms(h, m, s=0):
    return h * 3600 + m * 60 + s

CASSETTES = [
    (1, "Česká klasika", 240, [
        (hms(0, 0), hms(1, 55, 50), "Pelíšky", "Komedie", True),
        (hms(1, 56), hms(3, 36, 40), "Obecná škola", "Komedie", True),
    ]),
    (2, "Pohádky", 240, [
        (hms(0, 0), hms(1, 25, 10), "Tři oříšky pro Popelku", "Fantasy", False),
        (hms(1, 25, 30), hms(3, 27), "S čerty nejsou žerty", "Fantasy", False),
    ]),
    (3, "", 180, [
        (hms(0, 0), hms(1, 45), "Kolja", "Komedie", True),
    ]),
    (5, "Vesnice", 240, [
        (hms(0, 0), hms(1, 42), "Vesničko má středisková", "Komedie", True),
        (hms(1, 42, 30), hms(3, 16, 30), "Marečku, podejte mi pero!", "Komedie", True),
    ]),
    (12, "Akce", 240, [
        (hms(0, 0), hms(2, 11), "Smrtonosná past", "Akční", True),
        (hms(2, 11, 20), hms(4, 9, 20), "Indiana Jones a chrám zkázy", "Dobrodružný", False),
    ]),
]


def cp(text):
    return text.encode("cp1250")


def binary_form():
    out = bytearray(b"RALO03\0")
    out += struct.pack("<i", len(CASSETTES))
    for number, label, length, films in CASSETTES:
        out += struct.pack("<i", number) + cp(label) + b"\0"
        out += struct.pack("<ii", length, len(films))
        for start, end, title, genre, sp in films:
            out += cp(title) + b"\0" + struct.pack("<ii", start, end)
            out += bytes([1 if sp else 0]) + cp(genre) + b"\0"
    return bytes(out)


def position(seconds):
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def text_form():
    lines = [str(len(CASSETTES))]
    for number, label, length, films in CASSETTES:
        lines.append("%d\t%s\t%d" % (number, label, length))
        lines.append(str(len(films)))
        for start, end, title, genre, sp in films:
            lines.append("\t".join([position(start), title, position(end), genre, "SP" if sp else "LP"]))
        lines.append("")  # the line after each cassette, which readers skip
    return b"".join(cp(line) + b"\r\n" for line in lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "sample.rlo"), "wb") as f:
        f.write(binary_form())
    with open(os.path.join(here, "sample-text.rlo"), "wb") as f:
        f.write(text_form())


if __name__ == "__main__":
    main()
