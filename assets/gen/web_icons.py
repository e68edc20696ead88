"""The icons of the installable page: a candy on a violet tile, at the sizes a phone asks for.
The tile fills the whole square and the candy stays inside the middle 80 %, so it also serves as a
maskable icon.
"""

import os

from svgkit import Doc, darker, lighter, render, sphere

SIZES = (192, 512)


def icon_svg():
    doc = Doc(512, 512)
    base = "#7b3fd0"
    bg = doc.lin([(0, lighter(base, 0.35)), (1, darker(base, 0.35))])
    doc.add('<rect x="0" y="0" width="512" height="512" fill="%s"/>' % bg)
    sphere(doc, 256, 236, 128, "#ff4f8b")
    doc.text(256, 440, "10", 96, "#ffffff")
    return doc.svg()


def write_icons(rsvg, work, out):
    """Writes icons/icon-<n>.png for every size; returns their paths relative to the site folder."""
    svg = icon_svg()
    names = []
    for n in SIZES:
        name = "icon-%d.png" % n
        render(rsvg, None, svg, os.path.join(work, "icon.svg"), os.path.join(out, name), n, n)
        names.append("icons/" + name)
    return names
