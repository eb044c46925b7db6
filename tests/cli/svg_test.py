#!/usr/bin/env python3
"""--svg, checked against the program's own draw-call log and pictures.
Usage: svg_test.py GROUP PROGRAM
Groups:
  exact     with --tolerance 0 and no paper, the strokes are the log's
            segments of those scenes (clipped to the drawing), vertex for
            vertex, each layer's pen the mean of the colours it stands for
            (a single colour's own), layers numbered as first used, black
            last and hidden; and the same plot from every run.
  simplified  at a tolerance, each stroke keeps its ends and a subsequence
            of its vertices, and every vertex left out lies within the
            tolerance of the segment that replaces it; the pen's travel as
            ordered is what --stats says, and no more than as drawn.
  rendered  librsvg renders the SVG at the drawing's size, and its lit
            pixels match the PNG's (a trace scene and a dot scene).
  paper     named sizes turn to the drawing, a WIDTHxHEIGHTmm is kept, and
            the drawing is scaled into the margin and centred."""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import Counter
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

group, program = sys.argv[1], os.path.abspath(sys.argv[2])
work = tempfile.mkdtemp(prefix="svg_test.")
TICKS = 100  # page coordinates are written in hundredths
INKSCAPE = "{http://www.inkscape.org/namespaces/inkscape}"


def run(*args):
    done = subprocess.run([program, "--headless", *args], capture_output=True, text=True, cwd=work)
    check(done.returncode == 0, f"{' '.join(args)}: status {done.returncode}: {done.stderr.strip()}")
    return done


def ticks(text):
    """A number of the SVG in hundredths, exactly."""
    return int(Fraction(text) * TICKS)


def read_svg(path):
    """The SVG's page and its layers: (number, colour, hidden, strokes), each
    stroke a list of (x, y) in ticks, a dot a stroke of one vertex."""
    root = ET.parse(path).getroot()
    layers = []
    for g in root.findall("{http://www.w3.org/2000/svg}g"):
        check(g.get(INKSCAPE + "groupmode") == "layer", "every group is a layer")
        number, colour = g.get(INKSCAPE + "label").split(" ")
        check(g.get("stroke") == colour and g.get("fill") == "none", f"layer {number}: stroke {colour}, no fill")
        strokes = []
        for path in g:
            for sub in re.findall(r"M[^M]*", path.get("d")):
                words = re.findall(r"[Mlh]|-?\d+(?:\.\d+)?", sub)
                x, y = ticks(words[1]), ticks(words[2])
                if words[3:] == ["h", "0"]:
                    strokes.append([(x, y)])
                    continue
                check(words[3] == "l", f"a stroke's vertices follow as relative moves: {sub[:40]}")
                stroke = [(x, y)]
                numbers = [ticks(w) for w in words[4:]]
                for dx, dy in zip(numbers[0::2], numbers[1::2]):
                    x, y = x + dx, y + dy
                    stroke.append((x, y))
                strokes.append(stroke)
        layers.append((int(number), colour, g.get("style") == "display:none", strokes))
    return root, layers


def hex_colour(bgr):
    return "#%02x%02x%02x" % (bgr & 255, bgr >> 8 & 255, bgr >> 16 & 255)


def clip(x0, y0, x1, y1, width, height):
    """The part of a segment inside the pixels it could set, as Fractions."""
    t0, t1 = Fraction(0), Fraction(1)
    dx, dy = x1 - x0, y1 - y0
    for p, q in ((-dx, x0), (dx, width - 1 - x0), (-dy, y0), (dy, height - 1 - y0)):
        if p == 0:
            if q < 0:
                return None
            continue
        r = Fraction(q, p)
        if p < 0:
            if r > t1:
                return None
            t0 = max(t0, r)
        else:
            if r < t0:
                return None
            t1 = min(t1, r)
    return [(round((x0 + t * dx) * TICKS), round((y0 + t * dy) * TICKS)) for t in (t0, t1)]


def log_marks(log, first, last):
    """The log's segments and pixels of scenes first to last, from the last
    clear on: (kind, points, colour) in the order drawn."""
    marks, scene = [], 0
    text = open(log).read()
    for line in text[text.index(f"scene {first}\n"):].splitlines():
        word, *rest = line.split()
        if word == "scene":
            scene = int(rest[0])
            if scene == first:
                marks = []
            if scene > last:
                break
        elif word == "clear":
            marks = []
        elif word in ("line", "pixel"):
            marks.append((word, [int(v) for v in rest[:-1]], int(rest[-1])))
    return marks


def exact(size, first, last, note, colours_known=True):
    width, height = size
    svg, log = f"{work}/e{first}.svg", f"{work}/e{first}.log"
    run("--size", f"{width}x{height}", "--from-scene", str(first), "--until-scene", str(last), "--tolerance", "0",
        "--svg", svg, "--log", log)
    _, layers = read_svg(svg)
    want_segments, want_dots, stray_dots = Counter(), set(), set()
    weights, first_use = Counter(), []
    for kind, v, colour in log_marks(log, first, last):
        if kind == "pixel":
            if not (0 <= v[0] < width and 0 <= v[1] < height):
                continue
            ends = [(v[0] * TICKS, v[1] * TICKS)] * 2
        else:
            ends = clip(*v, width, height)
            if ends is None:
                continue
        if colour and (kind == "pixel" or v[:2] != v[2:]):  # a mark that moves the pen
            weights[colour] += 1
        if colour not in first_use:
            first_use.append(colour)
        if ends[0] == ends[1]:
            (want_dots if kind == "pixel" else stray_dots).add((ends[0], colour))
        else:
            want_segments[(min(ends), max(ends), colour)] += 1
    # Which log colours each layer stands for: a colour in one layer only.
    got_segments, got_dots, layer_of, repeats = Counter(), {}, {}, 0
    for number, pen, hidden, strokes in layers:
        for stroke in strokes:
            if len(stroke) == 1:
                got_dots.setdefault(stroke[0], set()).add(number)
            for a, b in zip(stroke, stroke[1:]):
                repeats += a == b
                got_segments[(min(a, b), max(a, b), number)] += 1
    check(repeats == 0, f"{note}: no stroke repeats a vertex ({repeats} do)")
    # Each log colour to its layer: the one drawn at every place the colour
    # was (where a place has several, the layer in that very colour).
    by_place = {}
    for (a, b, number) in got_segments:
        by_place.setdefault((a, b), set()).add(number)
    for (a, b, colour) in want_segments:
        here = by_place.get((a, b), set())
        layer_of[colour] = layer_of.get(colour, here) & here
    for (p, colour) in want_dots:
        here = got_dots.get(p, set())
        layer_of[colour] = layer_of.get(colour, here) & here
    pens = {pen: number for number, pen, *_ in layers}
    for colour, numbers in layer_of.items():
        if len(numbers) > 1 and pens.get(hex_colour(colour)) in numbers:
            layer_of[colour] = {pens[hex_colour(colour)]}
    check(len([h for *_, h, _ in layers if not h]) <= 6, f"{note}: at most 6 pens")
    if not colours_known:
        # Where the ramp crosses itself colours share places, and which pen
        # drew each is not to be told from the SVG: the strokes, then.
        shapes = Counter()
        for (a, b, _), n in got_segments.items():
            shapes[(a, b)] += n
        wanted = Counter()
        for (a, b, _), n in want_segments.items():
            wanted[(a, b)] += n
        check(shapes == wanted, f"{note}: the strokes are the log's segments")
        return svg
    check(all(len(n) == 1 for n in layer_of.values()),
          f"{note}: each colour is drawn with one pen: {[c for c, n in layer_of.items() if len(n) != 1][:5]}")
    layer_of = {c: min(n) for c, n in layer_of.items() if n}
    mapped = Counter()
    for (a, b, colour), n in want_segments.items():
        mapped[(a, b, layer_of.get(colour))] += n
    check(mapped == got_segments,
          f"{note}: the strokes are the log's segments: {sum((mapped - got_segments).values())} missing, "
          f"{sum((got_segments - mapped).values())} more")
    dots = {(p, layer_of.get(c)) for p, c in want_dots}
    drawn = {(p, n) for p, numbers in got_dots.items() for n in numbers}
    strays = {p for p, _ in stray_dots}
    check(dots <= drawn and all(p in strays for p, _ in drawn - dots),
          f"{note}: the dots are the log's pixels ({len(dots)} of them, {len(drawn)} drawn)")
    # The pens: each layer's the mean of its marks' colours, rounded half up.
    members = {}
    for colour, number in layer_of.items():
        if weights[colour] or not colour:
            members.setdefault(number, []).append(colour)
    for number, pen, hidden, strokes in layers:
        colours = members.get(number, [])
        if hidden:
            check(colours == [0] and number == len(layers) and pen == "#000000",
                  f"{note}: the black layer is the last and only black")
            continue
        w = sum(weights[c] for c in colours)
        mean = 0
        for shift in (0, 8, 16):
            total = sum(weights[c] * (c >> shift & 255) for c in colours)
            mean |= (2 * total + w) // (2 * w) << shift if w else 0
        check(pen == hex_colour(mean), f"{note}: layer {number}'s pen {pen} is its colours' mean {hex_colour(mean)}")
    numbers = [n for n, *_ in layers]
    check(numbers == list(range(1, len(layers) + 1)), f"{note}: layers numbered 1 on: {numbers}")
    visible = [layer_of[c] for c in first_use if c and c in layer_of]
    check([n for i, n in enumerate(visible) if n not in visible[:i]] == [n for n, _, h, _ in layers if not h],
          f"{note}: layers in order of first use")
    return svg


if group == "exact":
    # A trace that leaves the drawing, a trace and its erasing in black, the
    # colour ramp and a figure of dots coloured by position.
    for size, first, last, note in [((160, 120), 2, 2, "scene 2, leaving the drawing"),
                                    ((160, 120), 8, 9, "scenes 8 and 9, the second in black"),
                                    ((160, 120), 19, 19, "scene 19, the ramp"),
                                    ((120, 160), 5, 5, "scene 5, dots by position")]:
        svg = exact(size, first, last, note, first != 19)
        # The same run again writes the same bytes.
        again = f"{work}/again.svg"
        run("--size", "%dx%d" % size, "--from-scene", str(first), "--until-scene", str(last), "--tolerance", "0",
            "--svg", again)
        check(open(svg, "rb").read() == open(again, "rb").read(), f"{note}: the same plot again")

elif group == "simplified":
    def distance2(p, a, b):
        """Squared distance from p to the segment ab, exactly."""
        ax, ay, bx, by, px, py = *a, *b, *p
        dx, dy = bx - ax, by - ay
        span = dx * dx + dy * dy
        along = (px - ax) * dx + (py - ay) * dy
        if span == 0 or along <= 0:
            return (px - ax) ** 2 + (py - ay) ** 2
        if along >= span:
            return (px - bx) ** 2 + (py - by) ** 2
        return Fraction(((px - ax) * dy - (py - ay) * dx) ** 2, span)

    # The tolerance in ticks: without paper, millimetres as CSS pixels.
    for paper, tolerance, tol_ticks in [([], "0.2", Fraction(2, 10) * 96 / Fraction(254, 10) * TICKS),
                                        (["--paper", "A5"], "0.5", Fraction(50))]:
        common = ["--size", "320x240", "--from-scene", "8", "--until-scene", "9", *paper]
        run(*common, "--tolerance", "0", "--svg", f"{work}/full.svg")
        stats = run(*common, "--tolerance", tolerance, "--stats", "--svg", f"{work}/thin.svg").stderr
        _, full = read_svg(f"{work}/full.svg")
        _, thin = read_svg(f"{work}/thin.svg")
        note = f"--tolerance {tolerance} {' '.join(paper)}"
        tol2 = tol_ticks ** 2
        check([(n, c) for n, c, *_ in full] == [(n, c) for n, c, *_ in thin], f"{note}: the same layers")
        kept = dropped = 0
        for (_, _, _, strokes), (number, _, _, thinned) in zip(full, thin):
            check(len(strokes) == len(thinned), f"{note}: layer {number}: the same strokes")
            for stroke, short in zip(strokes, thinned):
                rest = iter(stroke)
                ok = stroke[0] == short[0] and stroke[-1] == short[-1] and all(v in rest for v in short)
                # Each vertex lies within the tolerance of the thinned stroke:
                # first tried against the segment the walk along it has come to.
                j = 0
                for v in stroke if ok else []:
                    if j + 1 < len(short) and v == short[j + 1]:
                        j += 1
                    elif len(short) > 1 and distance2(v, short[j], short[min(j + 1, len(short) - 1)]) > tol2 and \
                            all(distance2(v, a, b) > tol2 for a, b in zip(short, short[1:])):
                        ok = False
                kept += len(short)
                dropped += len(stroke) - len(short)
                if not ok:
                    check(False, f"{note}: layer {number}: the stroke at {stroke[0]} strays from its thinned one")
                    break
        check(dropped > kept, f"{note}: most vertices are left out ({dropped} of {dropped + kept})")
        for number, _, _, strokes in thin:
            m = re.search(rf"svg layer {number} \S+( \(hidden\))?: (\d+) strokes, pen down [\d.]+ \w+, "
                          r"pen up ([\d.]+) \w+ as drawn, ([\d.]+) \w+ as ordered", stats)
            check(m is not None, f"{note}: --stats has layer {number}: {stats}")
            if not m:
                continue
            pen, travel = (-50, -50) if not paper else (0, 0), 0
            for stroke in strokes:
                travel += ((stroke[0][0] - pen[0]) ** 2 + (stroke[0][1] - pen[1]) ** 2) ** 0.5
                pen = stroke[-1]
            before, after = float(m.group(3)), float(m.group(4))
            check(int(m.group(2)) == len(strokes) and abs(after - travel / TICKS) < 0.11 and after <= before,
                  f"{note}: layer {number}: {m.group(0)}; the SVG's order travels {travel / TICKS:.1f}")

elif group == "rendered":
    def lit(png):
        """The lit pixels of a picture: any channel at half or more."""
        raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return {i // 3 for i in range(0, len(raw), 3) if max(raw[i:i + 3]) >= 128}

    def near(pixels, width):
        return {p + dy * width + dx for p in pixels for dx in (-1, 0, 1) for dy in (-1, 0, 1)}

    width, height = 320, 240
    for scene in (2, 5):
        base = f"{work}/r{scene}"
        run("--size", f"{width}x{height}", "--until-scene", str(scene), "--svg", base + ".svg", "--png", base + ".png")
        rendered = subprocess.run(["rsvg-convert", "-b", "black", "-w", str(width), "-h", str(height),
                                   base + ".svg", "-o", base + "-svg.png"], capture_output=True, text=True)
        check(rendered.returncode == 0, f"rsvg-convert renders scene {scene}: {rendered.stderr.strip()}")
        shown, drawn = lit(base + ".png"), lit(base + "-svg.png")
        # Each picture's lit pixels, found lit in the other or beside one
        # that is: a stroke a pen wide falls where the one-pixel line did.
        found = len(shown & near(drawn, width)) / len(shown)
        kept = len(drawn & near(shown, width)) / len(drawn)
        print(f"scene {scene}: {len(shown)} lit in the PNG, {len(drawn)} in the SVG; "
              f"{found:.3f} of the PNG's found, {kept:.3f} of the SVG's on the PNG's")
        check(found >= 0.98 and kept >= 0.98, f"scene {scene}: lit pixels match: {found:.3f}, {kept:.3f}")

elif group == "paper":
    def box(strokes):
        xs = [x for s in strokes for x, _ in s]
        ys = [y for s in strokes for _, y in s]
        return min(xs), min(ys), max(xs), max(ys)

    for size, paper, margin, page in [((320, 240), "A4", 10, (297, 210)), ((240, 320), "A4", 10, (210, 297)),
                                      ((320, 240), "letter", 25.4, (279.4, 215.9)),
                                      ((320, 240), "300x200mm", 20, (300, 200)),
                                      ((160, 240), "300x200mm", 0, (300, 200))]:
        width, height = size
        common = ["--size", f"{width}x{height}", "--until-scene", "2", "--tolerance", "0"]
        run(*common, "--svg", f"{work}/px.svg")
        run(*common, "--paper", paper, "--margin", str(margin), "--svg", f"{work}/mm.svg")
        root, layers = read_svg(f"{work}/mm.svg")
        note = f"{width}x{height} on {paper}"
        pw, ph = (Fraction(str(v)) for v in page)
        check((root.get("width"), root.get("height"), root.get("viewBox")) ==
              (f"{float(pw):g}mm", f"{float(ph):g}mm", f"0 0 {float(pw):g} {float(ph):g}"),
              f"{note}: the page: {root.get('width')} {root.get('height')} {root.get('viewBox')}")
        m = Fraction(str(margin))
        scale = min((pw - 2 * m) / width, (ph - 2 * m) / height)
        left, top = (pw - width * scale) / 2, (ph - height * scale) / 2
        check(min(left, top) >= m and min(left, top) - m < Fraction(1, 1000), f"{note}: fitted to the margin")
        _, pixels = read_svg(f"{work}/px.svg")
        x0, y0, x1, y1 = box([s for *_, strokes in pixels for s in strokes])
        def at(offset, v):
            return round((offset + (Fraction(v, TICKS) + Fraction(1, 2)) * scale) * TICKS)
        want = (at(left, x0), at(top, y0), at(left, x1), at(top, y1))
        got = box([s for *_, strokes in layers for s in strokes])
        check(all(abs(g - w) <= 1 for g, w in zip(got, want)), f"{note}: the drawing centred: corners {got}, want {want}")
else:
    sys.exit(f"unknown group {group}")

report()
