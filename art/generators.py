"""Pictures drawn by rule rather than by hand: the heart animation frames and
the circle overlay's mask. Each function returns SVG text in canvas units."""

import math

# The app's heart, in a 100 x 87.5 box (the same outline as in the hand-drawn
# pictures).
HEART_PATH = (
    "M50,87.5 Q47.5,87.5 45,85.5 C30,75 4,56 4,31 C4,15 15,4 29,4 "
    "C38.5,4 46,9.5 50,17 C54,9.5 61.5,4 71,4 C85,4 96,15 96,31 "
    "C96,56 70,75 55,85.5 Q52.5,87.5 50,87.5 Z"
)

FRAME_COUNT = 60
FRAME_SIZE = (280, 250)

# Placement of the heart inside a frame.
_HEART_SCALE = 2.6
_HEART_X = 140 - 50 * _HEART_SCALE
_HEART_Y = 10 - 4 * _HEART_SCALE
_HEART_TOP = 10.0
_HEART_BOTTOM = _HEART_Y + 87.5 * _HEART_SCALE

_WAVE_AMPLITUDE = 4.5
_WAVE_LENGTH = 118.0

# Bubbles rising in the liquid: (x, y at frame 0, radius, rise per frame).
_BUBBLES = [
    (92, 206, 4.2, 1.9),
    (170, 196, 3.0, 2.4),
    (124, 178, 2.4, 1.6),
    (196, 150, 3.6, 2.1),
    (110, 120, 2.8, 1.7),
    (150, 100, 2.2, 2.6),
    (76, 92, 3.2, 1.4),
]


def _wave(surface, phase, amplitude, step=4.0):
    """Points of a liquid surface across the whole frame width."""
    width = FRAME_SIZE[0]
    points = []
    x = -4.0
    while x <= width + 4.0:
        y = surface + amplitude * math.sin(2 * math.pi * x / _WAVE_LENGTH + phase)
        points.append((x, y))
        x += step
    return points


def _path(points, close_below=None):
    d = "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in points)
    if close_below is not None:
        d += f" L{points[-1][0]:.2f},{close_below} L{points[0][0]:.2f},{close_below} Z"
    return d


def heart_frame(index):
    """Frame `index` of the heart animation: empty at 0, full at the last one.

    The level rises linearly with the frame; the surface waves a little and
    its phase moves with the frame so the count-up looks like pouring."""
    level = index / (FRAME_COUNT - 1)
    a = _WAVE_AMPLITUDE * math.sin(math.pi * level) ** 0.5 if 0 < level < 1 else 0.0
    span = _HEART_BOTTOM - _HEART_TOP + 2 * _WAVE_AMPLITUDE
    surface = _HEART_BOTTOM + _WAVE_AMPLITUDE - level * span
    phase = index * 0.55
    w, h = FRAME_SIZE
    below = h + 10

    liquid = ""
    if index > 0:
        back = _path(_wave(surface - 2.5, phase + 2.2, a * 0.9), below)
        front_points = _wave(surface, phase, a)
        front = _path(front_points, below)
        bubbles = []
        for bx, by, r, rise in _BUBBLES:
            y = by - rise * index
            while y < _HEART_TOP - 10:
                y += 200
            if y + r < surface - a - 1:
                continue
            bubbles.append(
                f'<circle cx="{bx}" cy="{y:.2f}" r="{r}" fill="#FFFFFF" fill-opacity="0.35"/>'
            )
        liquid = f"""
    <path d="{back}" fill="#C40E3E"/>
    <path d="{front}" fill="url(#liquid)"/>
    <g clip-path="url(#below)">{''.join(bubbles)}</g>
    <path d="{_path(front_points)}" fill="none" stroke="#FF9BB4" stroke-width="3.2"/>"""
        below_clip = f'<clipPath id="below"><path d="{front}"/></clipPath>'
    else:
        below_clip = ""

    heart = f'transform="translate({_HEART_X:.3f},{_HEART_Y:.3f}) scale({_HEART_SCALE})"'
    # Stroke widths are given in frame units; the heart's own units are scaled.
    rim = 12 / _HEART_SCALE
    edge = 6 / _HEART_SCALE
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <path id="heart" d="{HEART_PATH}"/>
    <clipPath id="inside"><use href="#heart" {heart}/></clipPath>
    {below_clip}
    <linearGradient id="empty" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#C44872"/>
      <stop offset="1" stop-color="#982854"/>
    </linearGradient>
    <linearGradient id="liquid" x1="0" y1="0" x2="0" y2="{h}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#FF5C86"/>
      <stop offset="1" stop-color="#E2124A"/>
    </linearGradient>
    <radialGradient id="gloss" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.75"/>
      <stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/>
    </radialGradient>
    <filter id="drop" x="-10%" y="-10%" width="120%" height="125%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="3"/>
      <feOffset dy="4" result="b"/>
      <feFlood flood-color="#2A0616" flood-opacity="0.3"/>
      <feComposite in2="b" operator="in"/>
      <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
    </filter>
  </defs>
  <g filter="url(#drop)">
    <use href="#heart" {heart} fill="#FFFAFC" stroke="#FFFAFC" stroke-width="{rim:.3f}" stroke-linejoin="round"/>
  </g>
  <g clip-path="url(#inside)">
    <use href="#heart" {heart} fill="url(#empty)"/>
    <use href="#heart" {heart} fill="none" stroke="#731236" stroke-opacity="0.55" stroke-width="{edge:.3f}"/>{liquid}
    <ellipse cx="78" cy="62" rx="34" ry="20" transform="rotate(-32 78 62)" fill="url(#gloss)"/>
    <ellipse cx="218" cy="70" rx="9" ry="5" transform="rotate(30 218 70)" fill="#FFFFFF" fill-opacity="0.35"/>
  </g>
</svg>
"""


MASK_SIZE = 528
# Radius of the clear disc in canvas units: at the overlay's largest scale (7)
# the disc must reach every corner of the tallest canvas from any point of it
# (720 x 1600 units, a diagonal of about 1755).
MASK_RADIUS = 256


def mask():
    """White square with a fully clear disc in its middle (anti-aliased edge)."""
    s, r = MASK_SIZE, MASK_RADIUS
    c = s / 2
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">
  <path fill="#FFFFFF" fill-rule="evenodd"
        d="M0,0 H{s} V{s} H0 Z M{c - r},{c} A{r},{r} 0 1,0 {c + r},{c} A{r},{r} 0 1,0 {c - r},{c} Z"/>
</svg>
"""
