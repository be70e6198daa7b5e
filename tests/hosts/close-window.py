#!/usr/bin/env python3
"""Closes the top-level window whose class contains a text by clicking its close button, as
a user does (JUCE draws its own title bar, so there is no window-manager close to ask for).
Used to quit the Standalone cleanly under Xvfb. Prints the number of windows clicked."""
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

name = sys.argv[1]
d = display.Display()
root = d.screen().root
clicked = 0
for w in root.query_tree().children:
    try:
        cls = " ".join(w.get_wm_class() or ())
    except Exception:
        cls = ""
    if name not in cls or w.get_attributes().map_state != X.IsViewable:
        continue
    g = w.get_geometry()
    origin = w.translate_coords(root, 0, 0)
    x = -origin.x + g.width - 14  # the close button: right end of the title bar
    y = -origin.y + 12
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    d.sync()
    time.sleep(0.2)
    xtest.fake_input(d, X.ButtonPress, 1)
    d.sync()
    time.sleep(0.1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    clicked += 1
print(clicked)
sys.exit(0 if clicked else 1)
