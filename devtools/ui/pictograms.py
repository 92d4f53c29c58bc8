"""The program's own pictograms, drawn on a 16-unit grid.

Each entry of PICTOGRAMS is the body of one 16 x 16 SVG: flat shapes in the
palette below with dark outlines one unit wide, placed on half units so that
they stay sharp at 16 pixels and scale cleanly to 24 and 32. Larger pictures
(window kinds, the application and its file types) are built from the same
pieces. Only shapes and paths: no text, so nothing depends on a font.
"""

# Light, middle and dark shade of each colour (the aluminium greys have six).
BUTTER = ('#fce94f', '#edd400', '#c4a000')
ORANGE = ('#fcaf3e', '#f57900', '#ce5c00')
CHOC = ('#e9b96e', '#c17d11', '#8f5902')
GREEN = ('#8ae234', '#73d216', '#4e9a06')
BLUE = ('#729fcf', '#3465a4', '#204a87')
PLUM = ('#ad7fa8', '#75507b', '#5c3566')
RED = ('#ef2929', '#cc0000', '#a40000')
ALU = ('#eeeeec', '#d3d7cf', '#babdb6', '#888a85', '#555753', '#2e3436')
DARK = ALU[5]
PAPER = '#ffffff'


def f(v):
    """A number without trailing zeros."""
    s = ('%.3f' % v).rstrip('0').rstrip('.')
    return s if s != '-0' else '0'


def g(body, dx=0, dy=0, s=1.0):
    """A group moved by (dx, dy) and scaled by s."""
    t = []
    if dx or dy:
        t.append('translate(%s,%s)' % (f(dx), f(dy)))
    if s != 1.0:
        t.append('scale(%s)' % f(s))
    return '<g transform="%s">%s</g>' % (' '.join(t), body) if t else body


def rect(x, y, w, h, fill, stroke=DARK, sw=1, rx=0):
    r = ' rx="%s"' % f(rx) if rx else ''
    st = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ''
    return '<rect x="%s" y="%s" width="%s" height="%s"%s fill="%s"%s/>' % (f(x), f(y), f(w), f(h), r, fill, st)


def path(d, fill='none', stroke=DARK, sw=1, cap='round', join='round'):
    st = (' stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="%s"' % (stroke, f(sw), cap, join)
          if stroke else '')
    return '<path d="%s" fill="%s"%s/>' % (d, fill, st)


def circle(cx, cy, r, fill, stroke=DARK, sw=1):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ''
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (f(cx), f(cy), f(r), fill, st)


def ellipse(cx, cy, rx, ry, fill, stroke=DARK, sw=1):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ''
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s/>' % (f(cx), f(cy), f(rx), f(ry), fill, st)


# ---- pieces -------------------------------------------------------------

def person(cx=8, top=1, h=14, c=BLUE):
    """Head and shoulders, h units tall."""
    k = h / 14.0
    r = 2.6 * k
    hy = top + 0.5 + r
    bt = top + 6.5 * k
    b = top + h - 0.5
    w = 5.5 * k
    body = path('M%s %s V%s C%s %s %s %s %s %s C%s %s %s %s %s %s V%s Z' % (
        f(cx - w), f(b), f(bt + 3 * k), f(cx - w), f(bt), f(cx - 2.5 * k), f(bt), f(cx), f(bt),
        f(cx + 2.5 * k), f(bt), f(cx + w), f(bt), f(cx + w), f(bt + 3 * k), f(b)), c[1], c[2], 1)
    head = circle(cx, hy, r, CHOC[0], CHOC[2], 1)
    return body + head


def couple():
    return person(5.5, 2, 13, BLUE) + person(10.5, 2, 13, PLUM)


def family():
    return person(4.5, 1, 11, BLUE) + person(11.5, 1, 11, PLUM) + person(8, 7, 8.5, GREEN)


def page(x=2.5, y=1.5, w=11, h=13, fold=3.5, fill=PAPER, stroke=ALU[3]):
    """A sheet with a folded top-right corner."""
    d = 'M%s %s H%s L%s %s V%s H%s Z' % (f(x), f(y), f(x + w - fold), f(x + w), f(y + fold), f(y + h), f(x))
    corner = 'M%s %s V%s H%s' % (f(x + w - fold), f(y), f(y + fold), f(x + w))
    return path(d, fill, stroke, 1) + path(corner, ALU[1], stroke, 1)


def text_lines(x, y, w, n, gap=2, c=ALU[3], last=0.6):
    d = ''
    for i in range(n):
        ww = w * (last if i == n - 1 and n > 1 else 1)
        d += 'M%s %s H%s ' % (f(x), f(y + i * gap), f(x + ww))
    return path(d.strip(), 'none', c, 1, 'butt')


def tbox(x, y, w=5, h=3.5, c=BLUE):
    return rect(x + 0.5, y + 0.5, w - 1, h - 1, c[0], c[2], 1)


def link(d, c=DARK):
    return path(d, 'none', c, 1, 'butt', 'miter')


def badge_plus(cx=12, cy=12, c=GREEN):
    return circle(cx, cy, 3.5, c[1], c[2], 1) + path('M%s %s H%s M%s %s V%s' % (
        f(cx - 2), f(cy), f(cx + 2), f(cx), f(cy - 2), f(cy + 2)), 'none', PAPER, 1.5, 'butt')


def badge_minus(cx=12, cy=12):
    return circle(cx, cy, 3.5, RED[1], RED[2], 1) + path('M%s %s H%s' % (f(cx - 2), f(cy), f(cx + 2)),
                                                          'none', PAPER, 1.5, 'butt')


def badge_cross(cx=12, cy=12):
    return circle(cx, cy, 3.5, RED[1], RED[2], 1) + path('M%s %s L%s %s M%s %s L%s %s' % (
        f(cx - 1.5), f(cy - 1.5), f(cx + 1.5), f(cy + 1.5), f(cx + 1.5), f(cy - 1.5), f(cx - 1.5), f(cy + 1.5)),
        'none', PAPER, 1.4)


def badge_arrow(cx=12, cy=12, c=BLUE):
    return circle(cx, cy, 3.5, c[1], c[2], 1) + path('M%s %s H%s M%s %s L%s %s L%s %s' % (
        f(cx - 2), f(cy), f(cx + 1.5), f(cx - 0.2), f(cy - 1.8), f(cx + 1.7), f(cy), f(cx - 0.2), f(cy + 1.8)),
        'none', PAPER, 1.2)


def badge_star(cx=12, cy=11.5, r=4, c=BUTTER):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append('%s %s' % (f(cx + rr * math.cos(a)), f(cy + rr * math.sin(a))))
    return path('M' + ' L'.join(pts) + ' Z', c[1], c[2], 0.8)


def lock(x=9, y=8, c=BUTTER):
    """A padlock 6 x 7.5 units at (x, y)."""
    return (path('M%s %s V%s A2 2 0 0 1 %s %s V%s' % (f(x + 1.5), f(y + 3.5), f(y + 2), f(x + 5.5), f(y + 2),
                                                      f(y + 3.5)), 'none', ALU[4], 1.2)
            + rect(x + 0.5, y + 3.5, 6, 4.5, c[1], c[2], 1, 0.5))


def magnifier(cx=6.5, cy=6.5, r=4, c=BLUE):
    return (path('M%s %s L%s %s' % (f(cx + r * 0.7), f(cy + r * 0.7), f(cx + r * 0.7 + 4), f(cy + r * 0.7 + 4)),
                 'none', ALU[4], 2.5)
            + circle(cx, cy, r, '#dbe8f5', c[2], 1.2))


def arrow(direction, c=GREEN):
    shapes = {
        'up': 'M8 1.5 L14.5 8 H10.5 V14.5 H5.5 V8 H1.5 Z',
        'down': 'M8 14.5 L14.5 8 H10.5 V1.5 H5.5 V8 H1.5 Z',
        'left': 'M1.5 8 L8 1.5 V5.5 H14.5 V10.5 H8 V14.5 Z',
        'right': 'M14.5 8 L8 1.5 V5.5 H1.5 V10.5 H8 V14.5 Z',
    }
    return path(shapes[direction], c[0], c[2], 1)


def small_arrow(direction, x, y, c=GREEN):
    """A 7 x 7 arrow with its top-left corner at (x, y)."""
    shapes = {
        'up': 'M3.5 0.5 L6.5 3.5 H4.8 V6.5 H2.2 V3.5 H0.5 Z',
        'down': 'M3.5 6.5 L6.5 3.5 H4.8 V0.5 H2.2 V3.5 H0.5 Z',
        'right': 'M6.5 3.5 L3.5 0.5 V2.2 H0.5 V4.8 H3.5 V6.5 Z',
        'left': 'M0.5 3.5 L3.5 0.5 V2.2 H6.5 V4.8 H3.5 V6.5 Z',
    }
    return g(path(shapes[direction], c[1], c[2], 1), x, y)


def picture(x=1.5, y=2.5, w=13, h=11):
    """A framed landscape: sky, sun and hills."""
    return (rect(x, y, w, h, '#bcd5ee', ALU[4], 1)
            + circle(x + w - 3.5, y + 3, 1.5, BUTTER[0], None)
            + path('M%s %s L%s %s L%s %s L%s %s L%s %s V%s H%s Z' % (
                f(x + 0.5), f(y + h - 2.5), f(x + w * 0.35), f(y + h * 0.45), f(x + w * 0.55), f(y + h * 0.7),
                f(x + w * 0.72), f(y + h * 0.55), f(x + w - 0.5), f(y + h - 2), f(y + h - 0.5), f(x + 0.5)),
                GREEN[1], None))


def book(c=CHOC):
    return (path('M3.5 1.5 H13.5 V14.5 H3.5 C2.4 14.5 2.5 13.5 2.5 13.5 V2.5 C2.5 2.5 2.4 1.5 3.5 1.5 Z',
                 c[1], c[2], 1)
            + path('M4.5 12.5 H13.5', 'none', PAPER, 1, 'butt') + path('M5 4.5 H11', 'none', c[0], 1.5, 'butt'))


def note_sheet(x=2.5, y=1.5, w=11, h=13):
    return (path('M%s %s H%s V%s L%s %s H%s Z' % (f(x), f(y), f(x + w), f(y + h - 3.5), f(x + w - 3.5),
                                                  f(y + h), f(x)), BUTTER[0], BUTTER[2], 1)
            + path('M%s %s V%s H%s' % (f(x + w - 3.5), f(y + h), f(y + h - 3.5), f(x + w)), BUTTER[1], BUTTER[2], 1)
            + text_lines(x + 2, y + 3.5, w - 4, 3, 2.5, BUTTER[2], 0.5))


def building():
    return (path('M1.5 6 L8 1.5 L14.5 6 Z', ALU[2], ALU[4], 1)
            + rect(2.5, 6, 11, 1.5, ALU[1], ALU[4], 1)
            + path('M4 8 V12.5 M6.7 8 V12.5 M9.3 8 V12.5 M12 8 V12.5', 'none', ALU[4], 1.4, 'butt')
            + rect(1.5, 12.5, 13, 2, ALU[2], ALU[4], 1))


def pin(cx=8, top=1, h=14, c=RED):
    k = h / 14.0
    r = 4.5 * k
    cy = top + r + 0.5
    return (path('M%s %s C%s %s %s %s %s %s A%s %s 0 1 1 %s %s C%s %s %s %s %s %s Z' % (
        f(cx), f(top + h - 0.5), f(cx - 1.5 * k), f(top + 10 * k), f(cx - r), f(cy + 2.5 * k), f(cx - r), f(cy),
        f(r), f(r), f(cx + r), f(cy), f(cx + r), f(cy + 2.5 * k), f(cx + 1.5 * k), f(top + 10 * k), f(cx),
        f(top + h - 0.5)), c[1], c[2], 1)
            + circle(cx, cy, 1.6 * k, PAPER, None))


def globe(cx=8, cy=8, r=6.5):
    return (circle(cx, cy, r, BLUE[0], BLUE[2], 1)
            + path('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s' % (
                f(cx - 3), f(cy - 4.5), f(cx - 1), f(cy - 3), f(cx - 4), f(cy - 1), f(cx - 2), f(cy + 1),
                f(cx), f(cy + 3), f(cx - 2), f(cy + 4), f(cx - 1.5), f(cy + 6)), 'none', GREEN[2], 1.2)
            + path('M%s %s C%s %s %s %s %s %s' % (f(cx + 2), f(cy - 6), f(cx + 1), f(cy - 3), f(cx + 5),
                                                  f(cy - 3), f(cx + 4.5), f(cy + 1)), 'none', GREEN[2], 1.2)
            + path('M%s %s H%s' % (f(cx - r), f(cy), f(cx + r)), 'none', BLUE[2], 0.6))


def window_frame(x=1.5, y=2.5, w=13, h=11, c=BLUE):
    return rect(x, y, w, h, PAPER, ALU[4], 1) + rect(x, y, w, 2.5, c[1], ALU[4], 1)


def gear(cx=8, cy=8, r=5.5, c=ALU):
    import math
    d = []
    n = 8
    for i in range(n * 2):
        a0 = (i - 0.5) * math.pi / n
        a1 = (i + 0.5) * math.pi / n
        rr = r if i % 2 == 0 else r * 0.72
        d.append('%s %s' % (f(cx + rr * math.cos(a0)), f(cy + rr * math.sin(a0))))
        d.append('%s %s' % (f(cx + rr * math.cos(a1)), f(cy + rr * math.sin(a1))))
    return path('M' + ' L'.join(d) + ' Z', c[2], c[4], 1) + circle(cx, cy, r * 0.3, PAPER, c[4], 1)


def chain(c=ALU):
    return (g(rect(-3, -1.75, 6, 3.5, 'none', c[4], 1.3, 1.75), 5.5, 10.5) .replace('<rect', '<rect transform="rotate(-45)"')
            + g(rect(-3, -1.75, 6, 3.5, 'none', c[4], 1.3, 1.75), 10.5, 5.5).replace('<rect', '<rect transform="rotate(-45)"')
            + path('M6.5 9.5 L9.5 6.5', 'none', c[4], 1.3))


def clock(cx=8, cy=8, r=6):
    return circle(cx, cy, r, PAPER, ALU[4], 1.2) + path('M%s %s V%s H%s' % (
        f(cx), f(cy - r + 2), f(cy), f(cx + r - 2.5)), 'none', DARK, 1.2)


def fan(cx=8, cy=13.5, rings=(3, 6.5), c=(ORANGE, BUTTER, GREEN, BLUE)):
    """A half disc in rings; each ring split into twice the segments of the one inside."""
    import math
    out = ''
    inner = 0
    for level, outer in enumerate(rings):
        n = 2 ** level if level else 1
        for i in range(n):
            a0 = math.pi + i * math.pi / n
            a1 = math.pi + (i + 1) * math.pi / n
            pts = (cx + outer * math.cos(a0), cy + outer * math.sin(a0), cx + outer * math.cos(a1),
                   cy + outer * math.sin(a1))
            if inner:
                d = 'M%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 0 %s %s Z' % (
                    f(pts[0]), f(pts[1]), f(outer), f(outer), f(pts[2]), f(pts[3]),
                    f(cx + inner * math.cos(a1)), f(cy + inner * math.sin(a1)), f(inner), f(inner),
                    f(cx + inner * math.cos(a0)), f(cy + inner * math.sin(a0)))
            else:
                d = 'M%s %s A%s %s 0 0 1 %s %s Z' % (f(pts[0]), f(pts[1]), f(outer), f(outer), f(pts[2]), f(pts[3]))
            colour = c[(level + i) % len(c)]
            out += path(d, colour[0], colour[2], 1)
        inner = outer
    return out


def dna(c1=BLUE, c2=RED):
    return (path('M4.5 1.5 C4.5 5 11.5 5 11.5 8 C11.5 11 4.5 11 4.5 14.5', 'none', c1[2], 1.6)
            + path('M11.5 1.5 C11.5 5 4.5 5 4.5 8 C4.5 11 11.5 11 11.5 14.5', 'none', c2[2], 1.6)
            + path('M6 3.5 H10 M6 12.5 H10 M5 7 H11 M5 9 H11', 'none', ALU[3], 1, 'butt'))


def letter_t(x, y, s=1.0, c=DARK):
    return g(path('M0 0 H6 M3 0 V8', 'none', c, 1.6, 'butt'), x, y, s)


def letter_a(x, y, s=1.0, c=DARK):
    return g(path('M0 8 L3 0 L6 8 M1.2 5 H4.8', 'none', c, 1.4, 'butt', 'miter'), x, y, s)


def envelope(x=1.5, y=3.5, w=13, h=9):
    return (rect(x, y, w, h, PAPER, ALU[4], 1)
            + path('M%s %s L%s %s L%s %s' % (f(x), f(y), f(x + w / 2), f(y + h * 0.6), f(x + w), f(y)), 'none',
                   ALU[4], 1))


def flag(c=RED):
    return (path('M3.5 14.5 V1.5', 'none', ALU[4], 1.5, 'butt')
            + path('M4 2 C7 0.5 9 3.5 13.5 2 V8.5 C9 10 7 7 4 8.5 Z', c[1], c[2], 1))


def hashtag(c=BLUE):
    return path('M6 2 L4.5 14 M11.5 2 L10 14 M2 5.5 H14 M1.5 10.5 H13.5', 'none', c[2], 1.6, 'butt')


def named_list(c=GREEN):
    d = ''
    out = ''
    for i, y in enumerate((3.5, 8, 12.5)):
        out += rect(2, y - 1.5, 3, 3, c[1], c[2], 1)
        d += 'M7 %s H14 ' % f(y)
    return out + path(d.strip(), 'none', ALU[4], 1.4, 'butt')


def grid_table():
    return (rect(1.5, 2.5, 13, 11, PAPER, ALU[4], 1) + rect(1.5, 2.5, 13, 3, BLUE[0], ALU[4], 1)
            + path('M1.5 8.5 H14.5 M1.5 11 H14.5 M6.5 2.5 V13.5', 'none', ALU[3], 1, 'butt'))


def funnel(c=BLUE):
    return path('M1.5 2.5 H14.5 L9.5 8.5 V13.5 L6.5 14.5 V8.5 Z', c[0], c[2], 1)


def speech(c=BLUE):
    return path('M2.5 2.5 H13.5 V10.5 H7 L3.5 13.5 V10.5 H2.5 Z', c[0], c[2], 1)


def pedigree(c=BLUE, c2=PLUM):
    """A key person at the left and two parents at the right."""
    return (link('M5 8 H7.5 M7.5 4 V12 M7.5 4 H9 M7.5 12 H9')
            + tbox(0.5, 6, 5, 4, GREEN) + tbox(9, 2, 6.5, 4, c) + tbox(9, 10, 6.5, 4, c2))


def descendants():
    return (link('M8 5 V8 M3 8 H13 M3 8 V10 M8 8 V10 M13 8 V10')
            + tbox(5, 1, 6, 4, GREEN) + tbox(0.5, 10, 5, 4.5, BLUE) + tbox(5.5, 10, 5, 4.5, PLUM)
            + tbox(10.5, 10, 5, 4.5, BLUE))


def hourglass():
    return (link('M4 4 V6 H12 V4 M8 6 V10 M4 10 H12 M4 10 V12 M12 10 V12')
            + tbox(1, 0.5, 6, 4, BLUE) + tbox(9, 0.5, 6, 4, PLUM) + tbox(5, 6, 6, 4, GREEN)
            + tbox(1, 11.5, 6, 4, BLUE) + tbox(9, 11.5, 6, 4, PLUM))


def relatives():
    return (link('M8 8 L3 3 M8 8 L13 3 M8 8 L3 13 M8 8 L13 13')
            + tbox(0.5, 0.5, 5, 4, BLUE) + tbox(10.5, 0.5, 5, 4, PLUM) + tbox(0.5, 11.5, 5, 4, PLUM)
            + tbox(10.5, 11.5, 5, 4, BLUE) + tbox(5, 6, 6, 4, GREEN))


def waterfall():
    return (link('M3 4 V6.5 H6 M6 8.5 V11 H9')
            + tbox(0.5, 0.5, 6, 4, BLUE) + tbox(5, 5, 6, 4, PLUM) + tbox(8.5, 10, 6, 4.5, GREEN))


def everyone():
    out = ''
    for x, y, c in ((0.5, 0.5, BLUE), (5.5, 0.5, PLUM), (10.5, 0.5, BLUE), (0.5, 6, GREEN), (5.5, 6, BLUE),
                    (10.5, 6, PLUM), (0.5, 11.5, PLUM), (5.5, 11.5, GREEN), (10.5, 11.5, BLUE)):
        out += tbox(x, y, 5, 4, c)
    return out


def bars():
    return (path('M1.5 14.5 H14.5 M1.5 14.5 V1.5', 'none', ALU[4], 1, 'butt')
            + rect(3.5, 8.5, 2.5, 5.5, BLUE[1], BLUE[2], 1) + rect(7, 4.5, 2.5, 9.5, GREEN[1], GREEN[2], 1)
            + rect(10.5, 6.5, 2.5, 7.5, ORANGE[1], ORANGE[2], 1))


def printer():
    return (rect(4.5, 1.5, 7, 5, PAPER, ALU[3], 1) + rect(1.5, 6.5, 13, 6, ALU[2], ALU[4], 1, 1)
            + rect(4.5, 10.5, 7, 4, PAPER, ALU[3], 1))


def folder(c=BUTTER, open_=False):
    if open_:
        return (path('M1.5 3.5 H6 L7.5 5 H12.5 V7', CHOC[0], CHOC[2], 1)
                + path('M1.5 13.5 V3.5 M1.5 13.5 L4 7.5 H15 L12.5 13.5 Z', c[0], c[2], 1))
    return path('M1.5 13.5 V3.5 H6 L7.5 5 H14.5 V13.5 Z', c[0], c[2], 1) + path('M1.5 7 H14.5', 'none', c[2], 1)


def palette_board():
    return (path('M8 1.5 C3 1.5 1.5 5 1.5 8 C1.5 12 4 14.5 7.5 14.5 C9.5 14.5 9 12.5 10 11.5 C11 10.5 14.5 11.5 '
                 '14.5 8 C14.5 4 11.5 1.5 8 1.5 Z', CHOC[0], CHOC[2], 1)
            + circle(5, 6, 1.4, RED[1], None) + circle(8.5, 4.5, 1.4, BUTTER[1], None)
            + circle(11.5, 6.5, 1.4, BLUE[1], None) + circle(5, 10.5, 1.4, GREEN[1], None))


def key():
    return (circle(5, 5, 3.5, BUTTER[1], BUTTER[2], 1) + circle(5, 5, 1, PAPER, BUTTER[2], 0.8)
            + path('M7.5 7.5 L14 14 M11 11 L12.5 9.5 M13 13 L14.5 11.5', 'none', BUTTER[2], 1.6, 'butt'))


def plug():
    return (path('M5.5 1.5 V5 M10.5 1.5 V5', 'none', ALU[4], 1.5, 'butt')
            + path('M3.5 5 H12.5 V8 C12.5 10.5 10.5 11.5 8 11.5 C5.5 11.5 3.5 10.5 3.5 8 Z', ALU[2], ALU[4], 1)
            + path('M8 11.5 V14.5', 'none', GREEN[2], 2, 'butt'))


def tab_page():
    return (path('M1.5 13.5 V3.5 H7 V5.5 H14.5 V13.5 Z', PAPER, ALU[4], 1)
            + rect(1.5, 3.5, 5.5, 2, BLUE[0], ALU[4], 1) + text_lines(3.5, 8, 9, 3, 2))


def quote_marks(c=BLUE):
    one = 'M0 4 C0 1.5 1 0.5 3 0 L3 1.2 C2 1.6 1.6 2.2 1.6 3 H3 V6 H0 Z'
    return g(path(one, c[1], c[2], 0.7), 3, 5) + g(path(one, c[1], c[2], 0.7), 9, 5)


def pencil(x=0, y=0, c=ORANGE):
    return g(path('M3 13 L2.5 15.5 L5 15 L14.5 5.5 L12.5 3.5 Z', c[0], c[2], 1)
             + path('M2.5 15.5 L3.3 13.2 L4.8 14.7 Z', DARK, None), x, y)


def shield_eye():
    return (path('M1 8 C3 4 6 3 8 3 C10 3 13 4 15 8 C13 12 10 13 8 13 C6 13 3 12 1 8 Z', PAPER, ALU[4], 1)
            + circle(8, 8, 2.8, BLUE[1], BLUE[2], 1) + circle(8, 8, 1, DARK, None))


def face():
    return (circle(8, 8, 6.5, BUTTER[0], CHOC[2], 1) + circle(5.8, 6.5, 0.9, DARK, None)
            + circle(10.2, 6.5, 0.9, DARK, None) + path('M5 10 C6.5 12 9.5 12 11 10', 'none', DARK, 1))


def four_arrows():
    return path('M8 1 L10.5 3.5 H9 V7 H12.5 V5.5 L15 8 L12.5 10.5 V9 H9 V12.5 H10.5 L8 15 L5.5 12.5 H7 V9 H3.5 '
                'V10.5 L1 8 L3.5 5.5 V7 H7 V3.5 H5.5 Z', BLUE[0], BLUE[2], 1)


def dashed_area():
    return ('<rect x="1.5" y="2.5" width="13" height="11" fill="#dbe8f5" stroke="%s" stroke-width="1" '
            'stroke-dasharray="2 1.5"/>' % BLUE[2])


def slider():
    return (path('M1.5 8 H14.5', 'none', ALU[4], 2, 'butt')
            + path('M7 3.5 H10 V10 L8.5 12.5 L7 10 Z', ALU[1], ALU[4], 1))


def hand():
    return path('M4.5 14.5 L2 9.5 C1.5 8.5 3 7.5 3.8 8.5 L5 10 V3 C5 2 6.5 2 6.5 3 V7.5 V2 C6.5 1 8 1 8 2 V7.5 '
                'V2.5 C8 1.5 9.5 1.5 9.5 2.5 V7.5 V4 C9.5 3 11 3 11 4 V10 C11 12.5 10 14.5 8 14.5 Z',
                CHOC[0], CHOC[2], 1)


def layout_panes():
    return (rect(1.5, 2.5, 13, 11, PAPER, ALU[4], 1) + rect(1.5, 2.5, 4.5, 11, BLUE[0], ALU[4], 1)
            + path('M6 8 H14.5', 'none', ALU[4], 1, 'butt'))


def thumbs():
    out = ''
    for x, y in ((1.5, 1.5), (8.5, 1.5), (1.5, 8.5), (8.5, 8.5)):
        out += rect(x, y, 6, 6, '#bcd5ee', ALU[4], 1) + path('M%s %s L%s %s L%s %s Z' % (
            f(x + 0.5), f(y + 5.5), f(x + 3), f(y + 2.5), f(x + 5.5), f(y + 5.5)), GREEN[1], None)
    return out


def world_map():
    return (path('M1.5 3.5 L5.5 1.5 L10.5 3.5 L14.5 1.5 V12.5 L10.5 14.5 L5.5 12.5 L1.5 14.5 Z', GREEN[0], GREEN[2],
                 1)
            + path('M5.5 1.5 V12.5 M10.5 3.5 V14.5', 'none', GREEN[2], 1))


def cascade():
    return (window_frame(1.5, 1.5, 9, 7) + window_frame(3.5, 4.5, 9, 7) + window_frame(5.5, 7.5, 9, 7))


def tile_h():
    return window_frame(1.5, 1.5, 13, 6) + window_frame(1.5, 8.5, 13, 6)


def tile_v():
    return window_frame(1.5, 1.5, 6, 13) + window_frame(8.5, 1.5, 6, 13)


def web_page():
    return window_frame(1.5, 1.5, 13, 13, GREEN) + g(globe(), 5, 5.5, 0.6)


def id_card(c=BLUE):
    return (rect(0.5, 2.5, 15, 11, PAPER, ALU[4], 1, 1) + person(5, 4.5, 8, c)
            + text_lines(9.5, 6.5, 4.5, 3, 2))


def record_page(c=BLUE):
    return page() + rect(4.5, 4.5, 7, 2, c[0], None) + text_lines(4.5, 9, 7, 3, 2)


def template_page():
    return (page() + '<path d="M4.5 5.5 H9.5 M4.5 8.5 H11.5 M4.5 11.5 H10.5" fill="none" stroke="%s" '
            'stroke-width="1.2" stroke-dasharray="1.5 1"/>' % BLUE[1])


def accent():
    return letter_a(3, 6, 1.2) + path('M6 4 L9.5 1.5', 'none', RED[1], 1.6)


def char_grid():
    out = rect(1.5, 1.5, 13, 13, PAPER, ALU[4], 1) + path('M1.5 6 H14.5 M1.5 10.5 H14.5 M6 1.5 V14.5 M10.5 1.5 V14.5',
                                                           'none', ALU[2], 1, 'butt')
    return out + letter_a(7, 6.7, 0.5) + letter_t(2.5, 2.5, 0.4) + letter_t(11.5, 11.5, 0.4)


def autotext():
    return page() + letter_a(4.5, 5, 0.8) + path('M10 6 L8.5 9.5 H10.5 L9 13', 'none', ORANGE[1], 1.2)


def fact_list():
    out = ''
    for i, (y, c) in enumerate(((2, BLUE), (6.5, GREEN), (11, ORANGE))):
        out += path('M1.5 %s H5 L6.5 %s L5 %s H1.5 Z' % (f(y + 0.5), f(y + 2), f(y + 3.5)), c[1], c[2], 1)
        out += path('M8 %s H14.5' % f(y + 2), 'none', ALU[4], 1.2, 'butt')
    return out


def report_page():
    return page() + rect(4.5, 4, 4, 1.5, BLUE[1], None) + text_lines(4.5, 7.5, 7, 4, 1.8)


def tree_page():
    return page(fill=PAPER) + g(descendants(), 3.5, 4, 0.55)


def gedcom_tree():
    return g(pedigree(), 0, 0)


def text_format():
    return letter_a(1.5, 3, 1.1) + letter_t(8.5, 3, 1.1, BLUE[2]) + path('M1.5 14 H14.5', 'none', RED[1], 1.5, 'butt')


def text_scheme():
    return (page() + path('M4.5 5.5 H11', 'none', BLUE[1], 1.5, 'butt') + path('M4.5 8.5 H11', 'none', RED[1],
                                                                                1.5, 'butt')
            + path('M4.5 11.5 H9', 'none', GREEN[2], 1.5, 'butt'))


def language():
    return speech() + letter_a(5, 3.5, 0.75, BLUE[2])


def sources_stack():
    return g(book(), 2, -1, 0.85) + g(book(BLUE), -1, 3, 0.8)


def witnesses():
    return person(5.5, 2, 13, ALU) + g(shield_eye(), 7, 7, 0.55)


def timeline():
    return (path('M1.5 12.5 H14.5', 'none', ALU[4], 1.2, 'butt') + path('M4 12.5 V10 M8 12.5 V10 M12 12.5 V10',
                                                                        'none', ALU[4], 1, 'butt')
            + circle(4, 6, 2, BLUE[1], BLUE[2], 1) + circle(8, 4.5, 2, GREEN[1], GREEN[2], 1)
            + circle(12, 6, 2, ORANGE[1], ORANGE[2], 1))


def menu_button():
    return (rect(1.5, 2.5, 13, 11, PAPER, ALU[4], 1) + path('M4 5.5 H12 M4 8 H12 M4 10.5 H12', 'none', ALU[4], 1.2,
                                                            'butt'))


def float_window():
    return window_frame(4.5, 1.5, 10, 8) + rect(1.5, 7.5, 8, 7, ALU[1], ALU[3], 1)


def close_x():
    return path('M3.5 3.5 L12.5 12.5 M12.5 3.5 L3.5 12.5', 'none', RED[2], 2.4) + path(
        'M3.5 3.5 L12.5 12.5 M12.5 3.5 L3.5 12.5', 'none', RED[0], 1)


def sync():
    return (path('M3 7 A5 5 0 0 1 12.5 5', 'none', GREEN[2], 1.6) + path('M13.5 2 V6 H9.5', 'none', GREEN[2], 1.6)
            + path('M13 9 A5 5 0 0 1 3.5 11', 'none', BLUE[2], 1.6) + path('M2.5 14 V10 H6.5', 'none', BLUE[2], 1.6))


def face_frame():
    return picture() + '<rect x="5.5" y="3.5" width="5" height="6" fill="none" stroke="%s" stroke-width="1.2"/>' % (
        RED[1])


def info():
    return circle(8, 8, 6.5, BLUE[1], BLUE[2], 1) + circle(8, 4.8, 1.1, PAPER, None) + path(
        'M8 7.5 V12', 'none', PAPER, 2, 'butt')


def names_titles():
    return id_card(PLUM)


def text_box():
    return rect(1.5, 2.5, 13, 11, PAPER, ALU[4], 1) + letter_t(5, 5, 1.0, BLUE[2])


def shape(kind):
    fill, stroke = BLUE[0], BLUE[2]
    return {
        'rect': rect(1.5, 3.5, 13, 9, fill, stroke, 1),
        'round': rect(1.5, 3.5, 13, 9, fill, stroke, 1, 3),
        'ellipse': ellipse(8, 8, 6.5, 4.5, fill, stroke, 1),
        'polygon': path('M8 1.5 L14.5 6.5 L12 14.5 H4 L1.5 6.5 Z', fill, stroke, 1),
        'line': path('M2 14 L14 2', 'none', stroke, 1.6),
        'multi': path('M1.5 13 L5 5 L10 11 L14.5 3', 'none', stroke, 1.6),
        'arrow': path('M2 14 L12.5 3.5', 'none', stroke, 1.6) + path('M14.5 1.5 L13.5 7.5 L8.5 2.5 Z', stroke, stroke,
                                                                     1),
        'pie': path('M8 8 V1.5 A6.5 6.5 0 1 1 1.5 8 Z', fill, stroke, 1) + path('M7 7 V0.5 A6.5 6.5 0 0 0 0.5 7 Z',
                                                                                ORANGE[0], ORANGE[2], 1),
        'freehand': path('M1.5 11 C3 5 5 4 6 8 C7 12 9 12 10 7 C11 3 13 3 14.5 5', 'none', stroke, 1.6),
    }[kind]


def pie_text():
    return shape('pie') + path('M9.5 10 H13 M9.5 12 H12', 'none', DARK, 1, 'butt')


def zoom(plus, c=BLUE):
    sign = 'M4 6.5 H9' + (' M6.5 4 V9' if plus else '')
    return magnifier(6.5, 6.5, 4.5, c) + path(sign, 'none', c[2], 1.6, 'butt')


def fit_whole():
    return (rect(1.5, 1.5, 13, 13, PAPER, ALU[4], 1)
            + path('M4 4 L6.5 6.5 M12 4 L9.5 6.5 M4 12 L6.5 9.5 M12 12 L9.5 9.5', 'none', BLUE[2], 1.3)
            + path('M3.5 6 V3.5 H6 M10 3.5 H12.5 V6 M3.5 10 V12.5 H6 M10 12.5 H12.5 V10', 'none', BLUE[2], 1.3))


def page_bounds(avoid=False):
    out = ('<path d="M5.5 0.5 V15.5 M10.5 0.5 V15.5" fill="none" stroke="%s" stroke-width="1" stroke-dasharray="1.5 1"/>'
           % ALU[3])
    if avoid:
        return out + tbox(0.5, 6, 5, 4, BLUE) + tbox(10.5, 6, 5, 4, PLUM) + link('M5 8 H11')
    return out + tbox(3, 2, 5, 4, BLUE) + tbox(8, 10, 5, 4, PLUM) + link('M5.5 6 V12 H8')


def spouse_boxes():
    return tbox(0.5, 5, 7.5, 6, BLUE) + tbox(8, 5, 7.5, 6, PLUM)


def expansion_buttons():
    return tbox(0.5, 5, 9.5, 6, BLUE) + rect(10.5, 5.5, 5, 5, PAPER, ALU[4], 1) + path(
        'M11.5 8 H14.5 M13 6.5 V9.5', 'none', DARK, 1, 'butt')


def connection_mapper():
    return tbox(0.5, 0.5, 6, 4.5, BLUE) + tbox(9.5, 11, 6, 4.5, PLUM) + path(
        'M3.5 5 C3.5 12 12.5 4 12.5 11', 'none', RED[1], 1.5)


def diagram_root():
    return (tbox(0.5, 1, 6, 4.5, BLUE) + tbox(9.5, 1, 6, 4.5, PLUM) + link('M3.5 5.5 V8 H12.5 V5.5 M8 8 V10.5')
            + tbox(4.5, 10.5, 7, 5, ORANGE))


def connect_boxes():
    return tbox(0.5, 5.5, 5, 5, BLUE) + tbox(10.5, 5.5, 5, 5, PLUM) + path('M5.5 8 H10.5', 'none', RED[1], 1.8, 'butt')


def select_arrow():
    return path('M3.5 1.5 V13 L6.5 10 L9 14.5 L10.8 13.6 L8.4 9.3 H12.5 Z', PAPER, DARK, 1)


def drawing_tools():
    return shape('ellipse') .replace(BLUE[0], ORANGE[0]) + pencil(0, 0)


def grabber():
    return picture() + g(hand(), 6, 5, 0.65)


def actual_size():
    return rect(1.5, 1.5, 13, 13, PAPER, ALU[4], 1) + path('M4 5 L5.5 4 V12 M10 5 L11.5 4 V12', 'none', DARK, 1.4,
                                                            'butt') + circle(8, 6.5, 0.8, DARK, None) + circle(
        8, 10, 0.8, DARK, None)


def autosize():
    return picture() + path('M3 8 H13 M3 8 L5 6 M3 8 L5 10 M13 8 L11 6 M13 8 L11 10', 'none', RED[2], 1.2)


def world():
    return globe()


def all_markers():
    return world_map() + g(pin(), 1, 1, 0.5) + g(pin(), 7, 6, 0.5)


def home_region():
    return world_map() + rect(4, 4.5, 6, 6, 'none', RED[1], 1.4)


def project():
    return folder() + g(pedigree(), 4, 5.5, 0.6)


def statistics():
    return bars()


def print_setup():
    return printer() + g(gear(), 7, 7, 0.55)


def print_preview():
    return page() + magnifier(8.5, 8.5, 3.5)


def record_flags():
    return flag()


def go_record():
    return record_page() + badge_arrow(12, 12)


def nav_bar():
    out = rect(1.5, 1.5, 5, 13, ALU[1], ALU[4], 1) + rect(6.5, 1.5, 8, 13, PAPER, ALU[4], 1)
    for y in (3, 7, 11):
        out += rect(2.5, y, 3, 2.5, BLUE[1], None)
    return out


def focus_window():
    return id_card()


def records_window():
    return grid_table()


def diagram_window():
    return pedigree()


def saved_diagram():
    return page() + g(pedigree(), 3.5, 4.5, 0.55)


def media_window():
    return picture()


def query_window():
    return funnel()


def reports_window():
    return report_page()


def book_window():
    return book(BLUE)


def web_search():
    return globe() + g(magnifier(), 6, 6, 0.55)


def map_window():
    return world_map() + g(pin(), 4, 0, 0.7)


def online_tour():
    return globe() + small_arrow('right', 8.5, 8.5, GREEN)


def video():
    return rect(0.5, 3.5, 11, 9, ALU[4], DARK, 1) + path('M11.5 6.5 L15.5 4 V12 L11.5 9.5 Z', ALU[3], DARK, 1) + path(
        'M4.5 5.5 L8.5 8 L4.5 10.5 Z', PAPER, None)


def support():
    return (circle(8, 8, 6.5, PAPER, RED[2], 1) + circle(8, 8, 3, PAPER, RED[2], 1)
            + path('M3.4 3.4 L5.9 5.9 M12.6 3.4 L10.1 5.9 M3.4 12.6 L5.9 10.1 M12.6 12.6 L10.1 10.1', 'none', RED[1],
                   2.2, 'butt'))


def user_groups():
    return person(5, 1, 10, BLUE) + person(11, 1, 10, GREEN) + person(8, 5, 10.5, ORANGE)


def dna_y():
    return dna(BLUE, BLUE)


def dna_x():
    return dna(PLUM, RED)


def dna_mt():
    return dna(RED, ORANGE)


def dna_auto():
    return dna(GREEN, BLUE)


def prepared_citation():
    return page() + quote_marks()


def citation():
    return quote_marks()


def private():
    return lock(4.5, 3, BUTTER)


def how_related():
    return person(4, 4, 11, BLUE) + person(12, 4, 11, PLUM) + path('M4 2.5 C4 0.5 12 0.5 12 2.5', 'none', RED[1], 1.4)


def file_links():
    return page() + g(chain(), 4, 4, 0.6)


def source_templates():
    return template_page()


def spare_picture():
    return gear()


def plugins():
    return plug()


def research_note():
    return note_sheet() + g(magnifier(), 6, 6, 0.6)


def place():
    return pin()


def header_rec():
    return page() + rect(4.5, 4.5, 7, 2.5, BLUE[1], None) + text_lines(4.5, 9.5, 7, 3, 1.8)


def submitter():
    return person(6, 1, 14, ORANGE) + g(envelope(), 8, 8.5, 0.5)


def submission():
    return envelope() + small_arrow('right', 8.5, 8.5, GREEN)


def source():
    return book()


def repository():
    return building()


def media():
    return picture()


def note():
    return note_sheet()


def property_sheet():
    return (rect(2.5, 1.5, 11, 13, PAPER, ALU[4], 1) + rect(2.5, 1.5, 11, 2.5, BLUE[1], ALU[4], 1)
            + path('M4.5 6.5 H6.5 M8 6.5 H11.5 M4.5 9 H6.5 M8 9 H11.5 M4.5 11.5 H6.5 M8 11.5 H10.5', 'none', ALU[4],
                   1, 'butt'))


def locate_in_box():
    return property_sheet() + g(select_arrow(), 7, 6, 0.6)


def charts_more():
    return fan(8, 11.5)


def publish():
    return book(ORANGE) + small_arrow('right', 9, 9, GREEN)


def auto_citations():
    return book() + g(badge_star(), 0, 0)


def add_to_list():
    return named_list() + badge_plus(12, 12)


def family_search():
    return pedigree(GREEN, GREEN) + g(globe(), 8, 8, 0.5)


def document():
    return page() + text_lines(4.5, 6, 7, 4, 2)


def other_media():
    return page() + path('M5 11.5 V5.5 L11 4 V10', 'none', PLUM[2], 1.2) + circle(4.2, 11.5, 1.3, PLUM[1], None) + circle(
        10.2, 10, 1.3, PLUM[1], None)


def character_map():
    return char_grid()


def note_window():
    return window_frame(1.5, 1.5, 13, 13, BUTTER) + text_lines(3.5, 6.5, 9, 4, 2)


def lock_window():
    return window_frame() + lock(7.5, 6, BUTTER)


def log_files():
    return page() + text_lines(4.5, 6, 7, 4, 2, ALU[4]) + circle(11, 12, 3, PAPER, ALU[4], 1)


def layout_mode():
    return layout_panes()


def picture_view():
    return picture()


def open_editor():
    return picture() + pencil(1, -1)


def media_link_tool():
    return picture() + g(chain(), 6, 6, 0.6)


def time_slider():
    return clock(8, 6.5, 5) + slider().replace('M1.5 8', 'M1.5 14').replace('M7 3.5 H10 V10 L8.5 12.5 L7 10 Z',
                                                                          'M7 11 H10 V14 L8.5 15.5 L7 14 Z')


def marker_drag():
    return pin(6, 1, 12) + g(four_arrows(), 8, 8, 0.5)


def text_size():
    return letter_t(1.5, 5, 0.8) + letter_t(7, 2, 1.3, BLUE[2])


def text_colour():
    return letter_a(5, 1.5, 1.0) + rect(1.5, 11.5, 13, 3, RED[1], RED[2], 1)


def highlight():
    return (rect(1.5, 11.5, 13, 3, BUTTER[0], BUTTER[2], 1)
            + path('M5 10 L11.5 3.5 L13.5 5.5 L7 12 H5 Z', BUTTER[1], BUTTER[2], 1))


def bullets():
    out = ''
    for y in (3.5, 8, 12.5):
        out += circle(3, y, 1.5, BLUE[1], None)
    return out + path('M6.5 3.5 H14 M6.5 8 H14 M6.5 12.5 H12', 'none', ALU[4], 1.4, 'butt')


def table():
    return (rect(1.5, 2.5, 13, 11, PAPER, ALU[4], 1) + rect(1.5, 2.5, 13, 3, ALU[1], ALU[4], 1)
            + path('M1.5 9.5 H14.5 M6 2.5 V13.5 M10 2.5 V13.5', 'none', ALU[4], 1, 'butt'))


def hyperlink():
    return chain(BLUE_ALU)


BLUE_ALU = ('#eeeeec', '#d3d7cf', '#babdb6', '#888a85', BLUE[2], DARK)


def frame_outline():
    return ('<rect x="2.5" y="3.5" width="11" height="9" fill="none" stroke="%s" stroke-width="1.4" '
            'stroke-dasharray="2 1"/>' % RED[1])


def all_frames():
    return (picture() + '<rect x="2.5" y="3.5" width="5" height="5" fill="none" stroke="%s" stroke-width="1.2"/>'
            '<rect x="8.5" y="6.5" width="5" height="5" fill="none" stroke="%s" stroke-width="1.2"/>' % (
                RED[1], RED[1]))


def braces():
    return path('M6 1.5 C4 1.5 4.5 3 4.5 5.5 C4.5 7 4 8 2.5 8 C4 8 4.5 9 4.5 10.5 C4.5 13 4 14.5 6 14.5 '
                'M10 1.5 C12 1.5 11.5 3 11.5 5.5 C11.5 7 12 8 13.5 8 C12 8 11.5 9 11.5 10.5 C11.5 13 12 14.5 10 14.5',
                'none', ORANGE[2], 1.4)


# Pictograms by name: name -> SVG body in a 16 x 16 cell.
PICTOGRAMS = {
    # people and families
    'person': person(), 'couple': couple(), 'family': family(),
    'individual-focus': focus_window(), 'how-related': how_related(), 'user-groups': user_groups(),
    'names-titles': names_titles(), 'witnesses': witnesses(),
    # diagrams and charts
    'ancestors': pedigree(), 'descendants': descendants(), 'ancestors-descendants': hourglass(),
    'all-relatives': relatives(), 'fan-chart': fan(), 'waterfall': waterfall(), 'everyone': everyone(),
    'pedigree-chart': page() + g(pedigree(), 3, 4, 0.6), 'saved-charts': saved_diagram(),
    'indirect-relatives': relatives().replace(GREEN[0], ORANGE[0]).replace(GREEN[2], ORANGE[2]),
    'charts': charts_more(),
    'spouse-display': spouse_boxes(), 'expansion-buttons': expansion_buttons(),
    'page-boundaries': page_bounds(False), 'avoid-page-boundaries': page_bounds(True),
    'zoom-in': zoom(True), 'zoom-out': zoom(False), 'view-whole': fit_whole(), 'select-area': dashed_area(),
    'zoom-slider': slider(), 'connection-mapper': connection_mapper(), 'diagram-root': diagram_root(),
    'connect-boxes': connect_boxes(), 'moving': four_arrows(),
    'drag-select': dashed_area() + select_arrow(), 'drawing-bar': drawing_tools(),
    'text-box': text_box(), 'image': picture(), 'rectangle': shape('rect'), 'rounded-rectangle': shape('round'),
    'ellipse': shape('ellipse'), 'polygon': shape('polygon'), 'line': shape('line'),
    'multi-segment-line': shape('multi'), 'arrow': shape('arrow'), 'pie': shape('pie'), 'pie-text': pie_text(),
    'freehand': shape('freehand'),
    'diagram-statistics': bars().replace(ORANGE[1], PLUM[1]).replace(ORANGE[2], PLUM[2]),
    # records
    'header': header_rec(), 'source': source(), 'repository': repository(), 'media': media(), 'note': note(),
    'submitter': submitter(), 'submission': submission(), 'place': place(), 'research-note': research_note(),
    'source-template': source_templates(), 'citation': citation(), 'prepared-citation': prepared_citation(),
    'document': document(), 'other-media': other_media(), 'sources': sources_stack(),
    # windows
    'project': project(), 'records-window': records_window(), 'diagram-window': diagram_window(),
    'media-window': media_window(), 'query': query_window(), 'reports-window': reports_window(),
    'book': book_window(), 'web-search': web_search(), 'map': map_window(), 'note-window': note_window(),
    'navigation-bar': nav_bar(), 'lock-window': lock_window(), 'cascade': cascade(), 'tile-horizontal': tile_h(),
    'tile-vertical': tile_v(), 'log-files': log_files(), 'properties': property_sheet(),
    'locate-in-box': locate_in_box(), 'float': float_window(), 'close': close_x(), 'sync': sync(),
    'menu': menu_button(), 'info': info(), 'go-to-record': go_record(),
    # tools
    'statistics': statistics(), 'print-setup': print_setup(), 'record-flags': record_flags(),
    'file-links': file_links(), 'autotext': autotext(), 'language': language(), 'fact-types': fact_list(),
    'plugins': plugins(), 'spare-tool': spare_picture(), 'accent': accent(), 'character-map': character_map(),
    'auto-citations': auto_citations(), 'publish': publish(), 'private': private(), 'timeline': timeline(),
    'show-face': face_frame(), 'text-size': text_size(),
    # lists
    'named-lists': named_list(), 'add-to-list': add_to_list(), 'hashtag': hashtag(), 'flag': flag(),
    # media and maps
    'pane-layout': layout_mode(), 'link-tool': media_link_tool(), 'picture-view': picture_view(),
    'thumbnails': thumbs(), 'autosize': autosize(), 'actual-size': actual_size(), 'grabber': grabber(),
    'open-in-editor': open_editor(), 'home-region': home_region(), 'all-markers': all_markers(),
    'world': world(), 'time-slider': time_slider(), 'marker-dragging': marker_drag(),
    'play': path('M4.5 2 L13.5 8 L4.5 14 Z', GREEN[1], GREEN[2], 1),
    # internet and help
    'family-search': family_search(), 'website': web_page(), 'online-tour': online_tour(), 'video': video(),
    'support': support(),
    # DNA
    'dna-y': dna_y(), 'dna-x': dna_x(), 'dna-mt': dna_mt(), 'dna-autosomal': dna_auto(),
    # reports
    'report': report_page(), 'individual-summary': id_card(), 'family-group-sheet': page() + g(couple(), 3.5, 4.5, 0.55),
    'media-report': page() + g(picture(), 3.5, 4.5, 0.55), 'tree-page': tree_page(),
    'publishing-finder': book(ORANGE) + g(magnifier(), 6, 6, 0.6),
    'ancestors-by-generation': page() + g(pedigree(), 3.5, 4.5, 0.55),
    'descendant-report': page() + g(descendants(), 3.5, 4.5, 0.55),
    'relatives-report': page() + g(relatives(), 3.5, 4.5, 0.55),
    'timeline-report': page() + g(timeline(), 3.5, 4.5, 0.55),
    'place-report': page() + g(pin(), 3.5, 4.5, 0.55),
    'source-report': page() + g(book(), 3.5, 4.5, 0.55),
    'note-report': page() + g(note_sheet(), 3.5, 4.5, 0.55),
    'list-report': page() + g(named_list(), 3.5, 4.5, 0.55),
    'calendar-report': page() + g(clock(), 3.5, 4.5, 0.55),
    # small badges used as overlays on other pictures
    'badge-add': badge_plus(), 'badge-remove': badge_minus(), 'badge-delete': badge_cross(),
    'badge-go': badge_arrow(), 'badge-star': badge_star(), 'badge-lock': lock(),
    'badge-up': small_arrow('up', 9, 9), 'badge-down': small_arrow('down', 9, 9),
    'badge-edit': pencil(4, 1),
    # kinds of file
    'gedcom': family(), 'chart': fan(), 'text-scheme': text_scheme(), 'fact-set': fact_list(),
    'property-box-tab': tab_page(), 'colour-scheme': palette_board(), 'credentials': key(),
    'accent-set': accent(), 'text-format': text_format(), 'autotext-collection': autotext(),
    'language-pack': language(), 'diagram': diagram_window(),
    # the Note Window's format bar and the media links bar
    'text-colour': text_colour(), 'highlight': highlight(), 'bullets': bullets(), 'table': table(),
    'hyperlink': hyperlink(), 'frame-link': picture() + frame_outline(), 'frame-only': frame_outline(),
    'select-frame': frame_outline() + g(select_arrow(), 6, 6, 0.6), 'all-frames': all_frames(),
    'braces': braces(),
    # control pictures
    'folder-closed': folder(), 'folder-open': folder(open_=True), 'root': globe(),
    'header-arrow-down': path('M3 5.5 H13 L8 11.5 Z', ALU[4], DARK, 1),
    'header-arrow-up': path('M3 11.5 H13 L8 5.5 Z', ALU[4], DARK, 1),
    # marks of facts and links: how far a fact is believed
    'preferred': badge_star(8, 8.5, 7, BUTTER),
    'tentative': circle(8, 8, 6, PAPER, DARK, 1) + path('M8 2 A6 6 0 0 0 8 14 Z', ORANGE[0], None),
    'rejected': circle(8, 8, 6.5, RED[1], RED[2], 1) + path('M5.5 5.5 L10.5 10.5 M10.5 5.5 L5.5 10.5', 'none',
                                                             PAPER, 1.8),
}
