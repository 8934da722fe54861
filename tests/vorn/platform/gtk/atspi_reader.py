#!/usr/bin/env python3
"""What a screen reader does with a kit window, over AT-SPI: finds the application by name, the
button "Press me" (and presses it), the entry "Name" (reads its text and caret, finds it again by
its position and a character of it by a point), then presses
"Announce" and waits for the live region's announcement. One line per finding on stdout; it stops
at the announcement named on the command line or after 25 seconds."""
import sys

import pyatspi

from atspi_common import application, run, say

APP, EXPECTED = sys.argv[1], sys.argv[2]
step = [0]


def find(acc, role, name, depth=0):
    if acc is None or depth > 40:
        return None
    if acc.getRole() == role and acc.name == name:
        return acc
    for i in range(acc.childCount):
        hit = find(acc.getChildAtIndex(i), role, name, depth + 1)
        if hit is not None:
            return hit
    return None


def on_announcement(event):
    say("announcement=" + str(event.any_data))
    if str(event.any_data) == EXPECTED:
        pyatspi.Registry.stop()


def press(root, name):
    button = find(root, pyatspi.ROLE_PUSH_BUTTON, name)
    if button is None:
        return False
    action = button.queryAction()
    say("action=" + action.getName(0))
    return action.doAction(0)


def hit_test(root, entry, text):
    """Asks, level by level from the application, what lies at the middle of the entry, and which
    character lies at the middle of the fourth character's box."""
    box = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    acc, path = None, []
    for i in range(root.childCount):  # the window: the application object has no geometry
        w = root.getChildAtIndex(i)
        if w is not None and w.getRole() == pyatspi.ROLE_FRAME:
            acc = w
    if acc is None:
        return
    for _ in range(40):
        try:
            child = acc.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        except NotImplementedError:
            child = None
        if child is None:
            break
        path.append(child.name or child.getRoleName())
        acc = child
    say("at-point=" + (acc.name or ""))
    say("at-point-path=" + "/".join(path))
    cx, cy, cw, ch = text.getCharacterExtents(3, pyatspi.DESKTOP_COORDS)
    say("char-box=%d,%d,%d,%d" % (cx, cy, cw, ch))
    say("offset-at-point=%d" % text.getOffsetAtPoint(cx + cw // 2, cy + ch // 2, pyatspi.DESKTOP_COORDS))
    say("offset-outside=%d" % text.getOffsetAtPoint(box.x + box.width + 50, y, pyatspi.DESKTOP_COORDS))


def tick():
    try:
        root = application(APP)
        if root is None:
            return True
        if step[0] == 0 and press(root, "Press me"):
            say("pressed")
            step[0] = 1
        if step[0] == 1:
            entry = find(root, pyatspi.ROLE_ENTRY, "Name")
            if entry is not None:
                text = entry.queryText()
                say("text=" + text.getText(0, -1))
                say("caret=%d" % text.caretOffset)
                hit_test(root, entry, text)
                step[0] = 2
        if step[0] == 2 and press(root, "Announce"):
            step[0] = 3
    except Exception as e:  # a window still coming up may answer with errors: ask again
        say("retry: " + str(e))
    return step[0] < 3


def give_up():
    say("timeout at step %d" % step[0])
    pyatspi.Registry.stop()
    return False


run(tick, give_up, {"object:announcement": on_announcement})
