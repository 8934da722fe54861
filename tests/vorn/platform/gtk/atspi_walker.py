#!/usr/bin/env python3
"""A reader walking a kit window over AT-SPI: lists the role and name of every named object
below the application, reads the entry "Emoji" (its characters and the second one), selects
the second row of the list box "Fruits" through its selection interface, and waits to hear the
list's selection change and the live region's announcement named on the command line. One line
per finding on stdout; it stops when both were heard or after 25 seconds."""
import sys

import pyatspi

from atspi_common import application, run, say

APP, EXPECTED = sys.argv[1], sys.argv[2]
step = [0]
heard = set()


def walk(acc, depth, found):
    if acc is None or depth > 40:
        return
    if acc.name:
        found.append((acc.getRoleName(), acc.name, acc))
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), depth + 1, found)


def done():
    if "selection" in heard and "announcement" in heard:
        pyatspi.Registry.stop()


def on_selection(event):
    if event.source is not None and event.source.name == "Fruits":
        say("selection-changed=" + event.source.name)
        heard.add("selection")
        done()


def on_announcement(event):
    say("announcement=" + str(event.any_data))
    if str(event.any_data) == EXPECTED:
        heard.add("announcement")
        done()


def tick():
    try:
        root = application(APP)
        if root is None:
            return True
        if step[0] == 0:
            found = []
            walk(root, 0, found)
            by_name = {name: acc for _, name, acc in found}
            if "Fruits" not in by_name or "Emoji" not in by_name:
                return True
            for role, name, _ in found:
                say("role %s=%s" % (name, role))
            text = by_name["Emoji"].queryText()
            say("characters=%d" % text.characterCount)
            say("second=" + text.getText(1, 2))
            fruits = by_name["Fruits"].querySelection()
            say("selected-before=%d" % fruits.nSelectedChildren)
            say("select=%s" % fruits.selectChild(1))
            step[0] = 1
    except Exception as e:  # a window still coming up may answer with errors: ask again
        say("retry: " + str(e))
    return step[0] < 1


def give_up():
    say("timeout at step %d, heard %s" % (step[0], sorted(heard)))
    pyatspi.Registry.stop()
    return False


run(tick, give_up, {"object:selection-changed": on_selection, "object:announcement": on_announcement})
