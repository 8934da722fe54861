#!/usr/bin/env python3
"""What a screen reader finds of an application over AT-SPI: every object below the application
named on the command line, one line each, "depth|role|name|focused" (focused is "focused" or
empty; a line break in a name becomes a space). Prints nothing when the application is not on
the desktop (yet); an object that vanishes while it is walked ends its branch."""
import sys

import pyatspi

APP = sys.argv[1]


def walk(acc, depth):
    if acc is None or depth > 60:
        return
    try:
        focused = acc.getState().contains(pyatspi.STATE_FOCUSED)
        name = (acc.name or "").replace("\n", " ").replace("|", "/")
        print("%d|%s|%s|%s" % (depth, acc.getRoleName(), name, "focused" if focused else ""))
        for i in range(acc.childCount):
            walk(acc.getChildAtIndex(i), depth + 1)
    except Exception:  # a window changing under the walk: the next walk sees it settled
        return


desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == APP:
        walk(app, 0)
        break
sys.stdout.flush()
