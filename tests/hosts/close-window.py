#!/usr/bin/env python3
"""Closes the top-level window whose class contains a text by clicking its close button, as
a user does (JUCE draws its own title bar, so there is no window-manager close to ask for).
Used to quit the Standalone cleanly under Xvfb. Waits (a minute at most) until such a window
is mapped and has drawn its title bar, then clicks. Prints the number of windows clicked."""
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

name = sys.argv[1]
d = display.Display()
root = d.screen().root


def matches(w):
    try:
        cls = " ".join(w.get_wm_class() or ())
        return name in cls and w.get_attributes().map_state == X.IsViewable
    except Exception:
        return False


def title_bar_drawn(w):
    # The title bar's strip holds more than one colour once it has been painted.
    try:
        g = w.get_geometry()
        strip = w.get_image(0, 0, g.width, min(g.height, 24), X.ZPixmap, 0xFFFFFFFF)
        pixels = strip.data
        return len(pixels) > 4 and pixels.count(pixels[:4]) * 4 < len(pixels)
    except Exception:
        return False


windows = []
deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    windows = [w for w in root.query_tree().children if matches(w)]
    if windows and all(title_bar_drawn(w) for w in windows):
        break
    time.sleep(0.05)

clicked = 0
for w in windows:
    g = w.get_geometry()
    origin = w.translate_coords(root, 0, 0)
    x = -origin.x + g.width - 14  # the close button: right end of the title bar
    y = -origin.y + 12
    # The server delivers these in order: no pause is needed between them.
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    clicked += 1
print(clicked)
sys.exit(0 if clicked else 1)
