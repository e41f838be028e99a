#!/usr/bin/python3
"""Reads the running console over the desktop's accessibility bus, as a screen reader does.

With the built-in logger monitoring: the gauges, the data page's values and the graph page's
read-outs carry their current numbers (through the Text or Value interface), and the numbers
change as the frames change; every control of the main window has a name, and no two share one.
"""
import argparse
import re
import sys
import time

import pyatspi

NUMBER = re.compile(r"-?\d+(\.\d+)?")
# What a user works (a read-out is read, not worked).
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SLIDER, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_PAGE_TAB,
}
# A page tab list is called by its current tab, as Qt's bridge gives it: the tabs are what is worked.
# Whose inner parts a screen reader reads through the control itself.
COMPOUND_ROLES = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST,
                  pyatspi.ROLE_TREE, pyatspi.ROLE_SPIN_BUTTON}
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, flush=True)


def wait_for(what, probe, seconds):
    """Asks probe until it answers something true; a loaded machine gets plenty of time."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception:  # the tree changes under us while the window is built
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise SystemExit("FAIL: no %s within %d s" % (what, seconds))
        time.sleep(0.5)


def find_app(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node, into_compounds=False):
    for child in node:
        if child is None:
            continue
        yield child
        if into_compounds or child.getRole() not in COMPOUND_ROLES:
            yield from walk(child, into_compounds)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def main_window(app):
    for window in app:
        if window is not None and window.name.startswith("Tallyhawk Console"):
            return window
    return None


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def value_of(node):
    try:
        return node.queryValue().currentValue
    except NotImplementedError:
        return None


def press(window, role, name):
    # A button that stays down reads as a check box or a toggle.
    roles = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX) \
        if role == pyatspi.ROLE_PUSH_BUTTON else (role,)
    for node in walk(window):
        if node.getRole() in roles and node.name == name:
            node.queryAction().doAction(0)
            return
    seen = sorted(n.name for n in walk(window) if n.getRole() in roles)
    raise SystemExit("FAIL: no control of role %s named %r among %s" % (role, name, seen))


def read_outs(window):
    """Name -> what is heard for every read-out on show: a dial's text and value, a label's text."""
    heard = {}
    for node in walk(window):
        role = node.getRole()
        if role not in (pyatspi.ROLE_DIAL, pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC):
            continue
        if not showing(node):
            continue
        text = text_of(node)
        if text is None or text == node.name:
            continue  # a caption, not a value
        heard[(role, node.name)] = (text, value_of(node))
    return heard


def numbers(heard):
    return {key: seen for key, seen in heard.items() if NUMBER.search(seen[0] or "")}


def check_page(window, tab, roles, least, label):
    """Shows the page; its read-outs of the roles carry numbers, and they change with the frames."""
    press(window, pyatspi.ROLE_PAGE_TAB, tab)

    def with_numbers():
        found = {k: v for k, v in numbers(read_outs(window)).items() if k[0] in roles}
        return found if len(found) >= least else None
    first = wait_for("%s with %d read-outs carrying numbers" % (label, least), with_numbers, 60)
    print("%s: %d read-outs with numbers, e.g. %s" % (label, len(first), sorted(
        "%s = %s" % (k[1], v[0]) for k, v in first.items())[:6]), flush=True)

    def changed():
        now = numbers(read_outs(window))
        moved = [k for k in first if k in now and now[k] != first[k]]
        return moved if len(moved) >= min(3, len(first)) else None
    moved = wait_for(label + " values changing with the frames", changed, 60)
    print("%s: %d changed, e.g. %s" % (label, len(moved), [k[1] for k in moved][:4]), flush=True)
    return first


def check_panels(window):
    """The link panel and the frame rate panel say what they show, in their names."""
    def panels():
        names = [node.name for node in walk(window)]
        link = [n for n in names if n.startswith("Link: ") and n != "Link: not connected"]
        rate = [n for n in names if n.startswith("Frame rate: ") and NUMBER.search(n)]
        return link + rate if link and rate else None
    print("status panels: %s" % wait_for("link and frame rate panels", panels, 60), flush=True)


def check_names(window, label):
    names = {}
    for node in walk(window):
        if node.getRole() not in CONTROL_ROLES:
            continue
        name = node.name.strip()
        if not name:
            fail("%s: a nameless %s" % (label, node.getRoleName()))
            continue
        names.setdefault(name, []).append(node.getRoleName())
    for name, roles in sorted(names.items()):
        if len(roles) > 1:
            fail("%s: %d controls named %r (%s)" % (label, len(roles), name, ", ".join(roles)))
    print("%s: %d named controls" % (label, sum(len(r) for r in names.values())), flush=True)
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    args = parser.parse_args()
    app = wait_for("console on the accessibility bus", lambda: find_app(args.pid), 120)
    window = wait_for("main window", lambda: main_window(app), 60)
    names = check_names(window, "main window")
    for expected in ("Port", "Frames/Sec", "Graph Skip", "TPS Volts trigger",
                     "Knock Retard trigger", "Min Record Sec."):
        if expected not in names:
            fail("main window: no control named %r" % expected)
    if not any(n.endswith(" smoothing") for n in names):
        fail("main window: no smoothing list named by its input")
    # Through the button's own action, as an assistive tool gives it.
    press(window, pyatspi.ROLE_PUSH_BUTTON, "(F8) Monitor")
    gauges = check_page(window, "Gauge", {pyatspi.ROLE_DIAL}, 6, "gauge page")
    for key, (text, value) in gauges.items():
        if value is None:
            fail("gauge %s: no current value" % key[1])
    check_panels(window)
    labels = {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC}
    check_page(window, "Data", labels, 20, "data page")
    check_page(window, "Graph", labels, 3, "graph page")
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all read over the accessibility bus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
