#!/usr/bin/env python3
"""Reads what xscreensaver's settings program shows for vorlan through the desktop's
accessibility interface (AT-SPI), as a screen reader would, and checks it: the
description from the installed file, vorlan found on PATH, the choice of effects by
title with the stored one as the default, the choice of interval with "Never" as the
default, the choice of resolution with "Full resolution" as the default, and the
command line each choice produces.

Usage: settings_probe.py INSTALLED_VORLAN_XML [SCREENSHOT_PREFIX]
The settings program must be starting on the same session bus and $DISPLAY. With
SCREENSHOT_PREFIX, the screen is saved (trimmed) as PREFIX-main.png with the main
window showing and PREFIX-dialog.png with the Settings dialog.
"""

import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

import pyatspi

APPLICATION = "xscreensaver-settings"
DEFAULT_CHOICE = "The effect chosen in vorlan's own settings"
# Title shown in the choice | command line the settings program builds for it
CHOICES = [
    (DEFAULT_CHOICE, "vorlan --root"),
    ("R-Ezerezu vorlan 1", "vorlan --root --effect 0"),
    ("R-Ezerezu vorlan 2", "vorlan --root --effect 1"),
    ("R-Ezerezu vorlan 3", "vorlan --root --effect 2"),
    ("R-Ezerezu vorlan 6", "vorlan --root --effect 3"),
    ("R-Ezerezu vorlan 8", "vorlan --root --effect 4"),
    ("R-Ezerezu vorlan 13", "vorlan --root --effect 5"),
    ("R-Ezerezu vorlan 14", "vorlan --root --effect 6"),
    ("R-Ezerezu vorlan 15", "vorlan --root --effect 7"),
]
NEVER = "Never"
CYCLE_CHOICES = [
    (NEVER, "vorlan --root"),
    ("Change effect every minute", "vorlan --root --cycle 1"),
    ("Change effect every 2 minutes", "vorlan --root --cycle 2"),
    ("Change effect every 5 minutes", "vorlan --root --cycle 5"),
    ("Change effect every 10 minutes", "vorlan --root --cycle 10"),
    ("Change effect every 15 minutes", "vorlan --root --cycle 15"),
    ("Change effect every 30 minutes", "vorlan --root --cycle 30"),
    ("Change effect every hour", "vorlan --root --cycle 60"),
]
FULL = "Full resolution"
RESOLUTION_CHOICES = [
    (FULL, "vorlan --root"),
    ("Automatic resolution", "vorlan --root --resolution 0"),
    ("Three quarters resolution", "vorlan --root --resolution 75"),
    ("Half resolution", "vorlan --root --resolution 50"),
    ("Quarter resolution", "vorlan --root --resolution 25"),
]

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def normalized(text):
    return re.sub(r"\s+", " ", text or "").strip()


def nodes(root):
    """Every accessible below root, depth first."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        try:
            stack.extend(reversed([child for child in node]))
        except Exception:
            pass


# Nodes are matched by role, never by the role's name: AT-SPI's names change between
# releases (a button is "push button" on Debian 12, "button" on Debian 13).
def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(find, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = find()
        except Exception:
            found = None
        if found is not None:
            return found
        time.sleep(0.5)
    raise SystemExit(f"FAIL {what} did not appear within {seconds} s")


def poll(read, expected, seconds):
    """What read() returns once it equals expected, or at the end of seconds."""
    end = time.time() + seconds
    value = read()
    while value != expected and time.time() < end:
        time.sleep(0.2)
        value = read()
    return value


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APPLICATION:
            return app
    return None


def window(app, role, title=None):
    for node in app:
        if node is not None and node.getRole() == role and (title is None or node.name == title):
            return node
    return None


def named(root, role, name):
    for node in nodes(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def top_level_windows(title):
    """Id, width and height of each top-level window titled title."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    return re.findall(r"^\s*(0x[0-9a-f]+) \"" + re.escape(title) + r"\".*?\s(\d+)x(\d+)\+", tree, re.M)


def save_main_window(title, path):
    """Saves the largest window titled title at 1280 pixels wide, once the preview in it
    had time to draw (llvmpipe takes seconds for a first frame)."""
    windows = top_level_windows(title)
    if not windows:
        return
    window, _, height = max(windows, key=lambda w: int(w[1]) * int(w[2]))
    subprocess.run(["xdotool", "windowsize", window, "1280", height], check=False)
    time.sleep(10)
    subprocess.run(["import", "-window", window, path], check=False)


def move_dialog_to_corner(title):
    """Moves the smallest top-level window titled title to the screen's top left corner
    and returns its width and height: with no window manager the program places its
    dialog beside the main window, off screen."""
    windows = top_level_windows(title)
    if not windows:
        return None
    window, width, height = min(windows, key=lambda w: int(w[1]) * int(w[2]))
    subprocess.run(["xdotool", "windowmove", window, "0", "0"], check=False)
    time.sleep(1)
    return width, height


def press(button):
    button.queryAction().doAction(0)


def command_line(dialog):
    for node in nodes(dialog):
        if node.getRole() == pyatspi.ROLE_TEXT:
            text = node.queryText()
            return text.getText(0, -1)
    return None


def main():
    xml_path = sys.argv[1]
    screenshot = sys.argv[2] if len(sys.argv) > 2 else None
    description = normalized(ElementTree.parse(xml_path).getroot().findtext("_description"))

    app = wait_for(application, 60, APPLICATION)
    main_window = wait_for(lambda: window(app, pyatspi.ROLE_FRAME), 30, "the settings window")
    # Without a running daemon the program offers to launch it; that is not ours to test.
    warning = window(app, pyatspi.ROLE_DIALOG, "Warning")
    if warning is not None:
        cancel = named(warning, pyatspi.ROLE_PUSH_BUTTON, "Cancel")
        if cancel is not None:
            press(cancel)

    def shown_labels():
        return [normalized(node.name) for node in nodes(main_window)
                if node.getRole() == pyatspi.ROLE_LABEL and showing(node)]

    wait_for(lambda: True if description in shown_labels() else None, 30, "the description")
    labels = shown_labels()
    check(description in labels, "the main window shows vorlan's description")
    check("No description available." not in labels, "no 'No description available.'")
    check("Not Installed" not in labels, "vorlan is found on PATH (no 'Not Installed')")
    if screenshot:
        save_main_window(main_window.name, f"{screenshot}-main.png")

    press(wait_for(lambda: named(main_window, pyatspi.ROLE_PUSH_BUTTON, "Settings..."), 10,
                   'the "Settings..." button'))
    dialog = wait_for(lambda: named(app, pyatspi.ROLE_DIALOG, main_window.name), 30, "the Settings dialog")
    combo = wait_for(lambda: next(node for node in nodes(dialog) if node.getRole() == pyatspi.ROLE_COMBO_BOX
                                  and any(child.name == DEFAULT_CHOICE for child in nodes(node))),
                     10, "the choice of effect")
    items = [node for node in nodes(combo) if node.getRole() == pyatspi.ROLE_MENU_ITEM]
    check([item.name for item in items] == [title for title, _ in CHOICES],
          "the choice lists the stored effect and the eight effects by title: "
          + ", ".join(item.name for item in items))
    check(combo.name == DEFAULT_CHOICE, f"the default choice is '{DEFAULT_CHOICE}' (shows '{combo.name}')")
    check(dialog_text_has(dialog, description), "the Settings dialog shows the description too")
    if screenshot:
        time.sleep(1)
        # The dialog with its choice open.
        size = move_dialog_to_corner(dialog.name)
        if size:
            combo.queryAction().doAction(0)
            time.sleep(1)
            crop = f"{size[0]}x{size[1]}+0+0"
            subprocess.run(["import", "-window", "root", "-crop", crop, f"{screenshot}-dialog.png"], check=False)
            subprocess.run(["xdotool", "key", "Escape"], check=False)
            time.sleep(0.5)

    check_choices(dialog, combo, CHOICES)
    check_select(dialog, "interval", CYCLE_CHOICES)
    check_select(dialog, "resolution", RESOLUTION_CHOICES)

    print("PASS" if not failures else f"{len(failures)} failure(s)")
    return 0 if not failures else 1


def check_select(dialog, what, choices):
    """Finds the choice whose first entry, the default, is choices[0], and checks its
    entries, that it shows the default, and the command line of each entry."""
    default = choices[0][0]
    combo = wait_for(lambda: next(node for node in nodes(dialog) if node.getRole() == pyatspi.ROLE_COMBO_BOX
                                  and any(child.name == default for child in nodes(node))),
                     10, f"the choice of {what}")
    items = [node for node in nodes(combo) if node.getRole() == pyatspi.ROLE_MENU_ITEM]
    check([item.name for item in items] == [title for title, _ in choices],
          f"the {what} offers " + ", ".join(item.name for item in items))
    check(combo.name == default, f"the default {what} is '{default}' (shows '{combo.name}')")
    check_choices(dialog, combo, choices)


def check_choices(dialog, combo, choices):
    """Selects every choice, the default last, and checks the command line of each."""
    selection = combo.querySelection()
    for index, (title, expected) in reversed(list(enumerate(choices))):
        selection.selectChild(index)
        actual = poll(lambda: normalized(command_line(dialog)), expected, 5)
        check(actual == expected, f"'{title}' runs '{expected}' (shows '{actual}')")


def dialog_text_has(dialog, text):
    return any(normalized(node.name) == text for node in nodes(dialog) if node.getRole() == pyatspi.ROLE_LABEL)


if __name__ == "__main__":
    sys.exit(main())
