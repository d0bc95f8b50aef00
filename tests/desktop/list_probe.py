#!/usr/bin/env python3
"""Tells, through the desktop's accessibility interface (AT-SPI), whether a running
program shows an entry named NAME in one of its lists: exit code 0 when it does,
1 when its lists show and NAME is not among them, 2 when the program never shows.

Usage: list_probe.py APPLICATION NAME
"""

import sys
import time

import pyatspi


def cells(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        try:
            if node.getRole() == pyatspi.ROLE_TABLE_CELL:
                yield node.name
            stack.extend(child for child in node)
        except Exception:
            pass


def main():
    application, name = sys.argv[1], sys.argv[2]
    # The list fills in steps: it is read until NAME shows or it stops growing for 3 s.
    end = time.time() + 60
    names = []
    stable_since = time.time()
    while time.time() < end:
        apps = [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.name == application]
        now = [cell for app in apps for cell in cells(app)]
        if len(now) != len(names):
            stable_since = time.time()
        names = now
        if name in names or (names and time.time() - stable_since >= 3):
            break
        time.sleep(0.5)
    if not names:
        print(f"{application} showed no list")
        return 2
    found = name in names
    print(f"{application} lists {len(names)} entries; '{name}' {'is' if found else 'is not'} among them")
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
