"""What the AT-SPI reader scripts beside it share: printing a finding, finding the kit's
application on the desktop by its name, and running the event loop with a step on a timer and a
deadline."""
import pyatspi
from gi.repository import GLib


def say(line):
    print(line, flush=True)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == name:
            return a
    return None


def run(tick, give_up, listeners):
    """Listens for the events ({event name: callback}), calls tick every 100 ms while it returns
    True and give_up after 25 seconds (it stops the registry), until the loop is stopped."""
    for event, callback in listeners.items():
        pyatspi.Registry.registerEventListener(callback, event)
    GLib.timeout_add(100, tick)
    GLib.timeout_add_seconds(25, give_up)
    pyatspi.Registry.start()
