#!/usr/bin/python3
"""The peer of bench_report: the same placed texts and rules drawn with
ReportLab's canvas (Debian's python3-reportlab), page compression on, the
same Liberation fonts embedded as subsets.

    bench_reportlab.py PRIMITIVES.tsv OUT.pdf

PRIMITIVES.tsv, as bench_report writes it, one primitive a line:
    P                                   a new page (width, height in pt follow)
    T <font> <size> <x> <y> <text>      text at its baseline, pt from bottom-left
    L <x1> <y1> <x2> <y2> <width>       a rule
font is "regular" or "bold". Prints "<wall ms> <cpu ms> <pages>" of the
drawing and saving alone (reading the file is not timed).
"""
import sys
import time

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONTS = {
    "regular": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "bold": "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
}


def read(path):
    pages = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "P":
                pages.append((float(fields[1]), float(fields[2]), []))
            elif fields[0] == "T":
                pages[-1][2].append(("T", fields[1], float(fields[2]), float(fields[3]),
                                     float(fields[4]), fields[5] if len(fields) > 5 else ""))
            elif fields[0] == "L":
                pages[-1][2].append(("L", float(fields[1]), float(fields[2]),
                                     float(fields[3]), float(fields[4]), float(fields[5])))
    return pages


def main():
    pages = read(sys.argv[1])
    for name, path in FONTS.items():
        pdfmetrics.registerFont(TTFont(name, path))
    wall = time.perf_counter()
    cpu = time.process_time()
    c = canvas.Canvas(sys.argv[2], pageCompression=1)
    for width, height, items in pages:
        c.setPageSize((width, height))
        font = None
        for item in items:
            if item[0] == "T":
                _, name, size, x, y, text = item
                if (name, size) != font:
                    c.setFont(name, size)
                    font = (name, size)
                c.drawString(x, y, text)
            else:
                _, x1, y1, x2, y2, w = item
                c.setLineWidth(w)
                c.line(x1, y1, x2, y2)
        c.showPage()
    c.save()
    print("%.0f %.0f %d" % ((time.perf_counter() - wall) * 1000,
                            (time.process_time() - cpu) * 1000, len(pages)))


if __name__ == "__main__":
    main()
