#!/usr/bin/env python3
"""Makes card content bundles: ZIP archives of PNG pictures, each entry named NAME.png for the picture
NAME, listed as "NAME CHECKSUM" with the bundle file's CRC-32 in eight hexadecimal digits.

  scripts/make-bundle.py shipped
      draws the bundle the game ships (assets/cards.bundle: every card's jackpot picture,
      "icn_winner" + the card's base name) and writes its list, assets/bundles.txt
  scripts/make-bundle.py pack BUNDLE PICTURE.png... [--list LIST]
      packs PNG files into BUNDLE (each under its own file name); with --list, adds or replaces the
      bundle's record in that list file (e.g. a content folder's bundlesDebug.txt)
  scripts/make-bundle.py covers BUNDLE [--list LIST] [--cards assets/cards.json]
      draws a new lobby cover ("crd_" + base name) for every card into BUNDLE: art to try the
      content server with

Every picture is drawn by this script from the card definitions; nothing else goes into them. Only
Python's standard library is used.
"""
import argparse
import json
import math
import os
import struct
import sys
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def png_bytes(width, height, pixel):
    """A PNG file of width x height, each pixel from pixel(x, y) -> (r, g, b, a) floats 0..1."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows.extend(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def smooth(edge0, edge1, value):
    t = max(0.0, min(1.0, (value - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def over(top, bottom):
    """top over bottom, straight alpha."""
    alpha = top[3] + bottom[3] * (1 - top[3])
    if alpha <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / alpha for i in range(3)) + (alpha,)


def star_edge(angle, points, inner):
    """The radius (0..1) of a star with `points` tips at this angle."""
    sector = 2 * math.pi / points
    t = abs(((angle + math.pi / 2) % sector) / sector * 2 - 1)
    return inner + (1 - inner) * t ** 1.6


def burst(colour, size, centre, star_radius, glow=True):
    """A glowing star over rays in the card's colour, centred at `centre` (pixels)."""
    light = mix(colour, (1, 1, 1), 0.55)
    gold_in, gold_out = (1.0, 0.97, 0.7), (1.0, 0.72, 0.12)

    def pixel(x, y):
        dx, dy = x + 0.5 - centre[0], y + 0.5 - centre[1]
        distance = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        colour_here = (0.0, 0.0, 0.0, 0.0)
        if glow:
            halo = smooth(size * 0.5, 0, distance)
            rays = 0.5 + 0.5 * math.cos(angle * 12)
            colour_here = light + (halo * (0.35 + 0.45 * rays) ** 1.5,)
        edge = star_edge(angle, 5, 0.45) * star_radius
        inside = smooth(edge + 1.0, edge - 1.0, distance)
        if inside > 0:
            fill = mix(gold_in, gold_out, min(1.0, distance / max(edge, 1.0)))
            rim = smooth(edge - 7, edge - 4, distance)
            fill = mix(fill, (0.62, 0.36, 0.04), rim)
            colour_here = over(fill + (inside,), colour_here)
        return colour_here

    return pixel


def cover(colour, width, height):
    """A lobby cover: the card's colour in a diagonal sweep with soft stripes, and a burst on the left."""
    deep = mix(colour, (0, 0, 0), 0.55)
    bright = mix(colour, (1, 1, 1), 0.25)
    star = burst(colour, height * 1.1, (width * 0.26, height * 0.62), height * 0.27, glow=True)
    corner = height * 0.07

    def pixel(x, y):
        # Rounded corners, as the lobby's tile frames have.
        cx = min(max(x + 0.5, corner), width - corner)
        cy = min(max(y + 0.5, corner), height - corner)
        outside = smooth(corner - 1.0, corner + 1.0, math.hypot(x + 0.5 - cx, y + 0.5 - cy))
        if outside >= 1:
            return (0.0, 0.0, 0.0, 0.0)
        t = (x / width) * 0.6 + (y / height) * 0.4
        stripes = 0.5 + 0.5 * math.sin((x + y) / 18.0)
        background = mix(bright, deep, t)
        background = mix(background, mix(background, (1, 1, 1), 0.12), stripes * 0.5) + (1.0 - outside,)
        return over(star(x, y), background)

    return pixel


def read_cards(path):
    with open(path, encoding="utf-8") as file:
        cards = json.load(file)
    out = []
    for card in cards:
        base = card["btnCover"][len("crd_"):]
        colour = card["slotMachineColor"]
        out.append((base, (colour["r"], colour["g"], colour["b"])))
    return out


def write_bundle(path, pictures):
    """pictures: [(name, png bytes)]. Fixed entry times, so the same pictures give the same bytes."""
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        for name, data in pictures:
            info = zipfile.ZipInfo(name + ".png", date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)
    with open(path, "rb") as file:
        return "%08x" % zlib.crc32(file.read())


def update_list(list_path, name, checksum):
    """Adds or replaces the bundle's record, keeping the other records in order."""
    records = []
    if os.path.exists(list_path):
        with open(list_path, encoding="utf-8") as file:
            records = [line for line in file.read().split("\n") if line]
    kept = [line for line in records if line.split(" ")[0] != name]
    replaced = len(kept) != len(records)
    if replaced:
        records = [name + " " + checksum if line.split(" ")[0] == name else line for line in records]
    else:
        records.append(name + " " + checksum)
    with open(list_path, "w", encoding="utf-8") as file:
        file.write("".join(line + "\n" for line in records))


def report(bundle, checksum, list_path):
    print("%s %s" % (os.path.basename(bundle), checksum))
    if list_path:
        update_list(list_path, os.path.basename(bundle), checksum)
        print("recorded in %s" % list_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("shipped")
    pack = commands.add_parser("pack")
    pack.add_argument("bundle")
    pack.add_argument("pictures", nargs="+")
    pack.add_argument("--list")
    covers = commands.add_parser("covers")
    covers.add_argument("bundle")
    covers.add_argument("--list")
    covers.add_argument("--cards", default=os.path.join(ROOT, "assets", "cards.json"))
    arguments = parser.parse_args()

    if arguments.command == "shipped":
        pictures = []
        for base, colour in read_cards(os.path.join(ROOT, "assets", "cards.json")):
            pictures.append(("icn_winner" + base, png_bytes(256, 256, burst(colour, 256, (128, 128), 92))))
        bundle = os.path.join(ROOT, "assets", "cards.bundle")
        checksum = write_bundle(bundle, pictures)
        list_path = os.path.join(ROOT, "assets", "bundles.txt")
        with open(list_path, "w", encoding="utf-8") as file:
            file.write("cards.bundle %s\n" % checksum)
        report(bundle, checksum, None)
    elif arguments.command == "pack":
        pictures = []
        for path in arguments.pictures:
            name, extension = os.path.splitext(os.path.basename(path))
            if extension.lower() != ".png":
                sys.exit("make-bundle: %s is no .png file" % path)
            with open(path, "rb") as file:
                pictures.append((name, file.read()))
        report(arguments.bundle, write_bundle(arguments.bundle, pictures), arguments.list)
    else:
        pictures = [("crd_" + base, png_bytes(470, 190, cover(colour, 470, 190)))
                    for base, colour in read_cards(arguments.cards)]
        report(arguments.bundle, write_bundle(arguments.bundle, pictures), arguments.list)


if __name__ == "__main__":
    main()
