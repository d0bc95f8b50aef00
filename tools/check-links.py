#!/usr/bin/env python3
"""Checks that every relative link and picture in Markdown files resolves.

    check-links.py FILE.md...

A link or picture names a file relative to the file it is in, optionally with an anchor
(#heading), or an anchor alone (the same file). The file must exist; an anchor into a
Markdown file must be one of its headings as the repository's web view makes them
(lower case, punctuation dropped, blanks turned into hyphens, a repeated heading's
anchor numbered -1, -2, ...) or an explicit <a id="..."> or <a name="...">. Addresses
with a scheme (https:, mailto:) are not followed. Code blocks and code spans are not
read. Prints one line per broken link, FILE:LINE: TARGET: why, and exits with 1 when
there was one, 2 when a file given cannot be read.
"""
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$")
EXPLICIT_ANCHOR = re.compile(r"<a\s+(?:id|name)=\"([^\"]+)\"", re.IGNORECASE)
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target "title"); the text may hold one level of brackets
# (a picture inside a link).
INLINE = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*(<[^>]*>|[^\s)]+)(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def lines_outside_code(text):
    """(line number, line) of every line that is not in a fenced or indented code block."""
    fence = None
    previous_blank = True
    for number, line in enumerate(text.splitlines(), start=1):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            continue
        if match:
            fence = match.group(1)
            continue
        # An indented block starts after a blank line (or at the top) and is no list item's
        # continuation, which this checker does not tell apart: such lines are read.
        if previous_blank and line.startswith("    ") and not line.lstrip().startswith(("-", "*", "|")):
            continue
        previous_blank = not line.strip()
        yield number, line


def heading_text(raw):
    """The text a heading shows: links by their text, code and emphasis by their content."""
    text = CODE_SPAN.sub(lambda match: match.group(2), raw)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    return re.sub(r"(?<!\w)[*_]{1,3}(\S(?:.*?\S)?)[*_]{1,3}(?!\w)", r"\1", text)


def slug(text):
    """The anchor the web view gives a heading of this text."""
    text = heading_text(text).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_of(path, cache={}):
    if path not in cache:
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
        anchors = set(EXPLICIT_ANCHOR.findall(text))
        seen = {}
        for _, line in lines_outside_code(text):
            match = HEADING.match(line)
            if not match:
                continue
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            anchors.add(base if count == 0 else f"{base}-{count}")
        cache[path] = anchors
    return cache[path]


def inline_targets(text):
    """The targets of the links and pictures in `text`, those inside a link's text too."""
    found = []
    for match in INLINE.finditer(text):
        found += inline_targets(match.group(1))
        found.append(match.group(2))
    return found


def paragraphs(text):
    """(first line number, text) of each run of non-blank lines outside code blocks, its
    lines joined by line ends, so that a link broken over two lines is read whole."""
    first, block, previous = 0, [], -1
    for number, line in lines_outside_code(text):
        if line.strip() and number == previous + 1 and block:
            block.append(line)
        else:
            if block:
                yield first, "\n".join(block)
            first, block = number, [line] if line.strip() else []
        previous = number
    if block:
        yield first, "\n".join(block)


def targets_of(paragraph):
    """(line offset, target) of each link and picture of a paragraph."""
    found = []
    for offset, line in enumerate(paragraph.split("\n")):
        match = REFERENCE.match(line)
        if match:
            found.append((offset, match.group(1)))
    # Code spans blanked, not removed, so that positions still count the lines.
    text = CODE_SPAN.sub(lambda match: " " * len(match.group(0)), paragraph)
    for match in INLINE.finditer(text):
        offset = text.count("\n", 0, match.start())
        found += [(offset, target) for target in inline_targets(match.group(0))]
    return [(offset, target[1:-1] if target.startswith("<") else target) for offset, target in found]


def problem(source, target):
    """Why `target`, found in `source`, does not resolve; None where it does."""
    if SCHEME.match(target) or target.startswith("//"):
        return None
    address, _, anchor = target.partition("#")
    address = urllib.parse.unquote(address)
    anchor = urllib.parse.unquote(anchor)
    path = os.path.normpath(os.path.join(os.path.dirname(source), address)) if address else source
    if not os.path.exists(path):
        return f"no file {path}"
    if not anchor or not path.endswith(".md"):
        return None
    if anchor not in anchors_of(path):
        return f"no heading or anchor '{anchor}' in {path}"
    return None


def main(files):
    if not files:
        print("usage: check-links.py FILE.md...", file=sys.stderr)
        return 2
    broken = 0
    for source in files:
        try:
            with open(source, encoding="utf-8") as handle:
                text = handle.read()
        except OSError as error:
            print(f"check-links: {source}: {error.strerror}", file=sys.stderr)
            return 2
        for first, paragraph in paragraphs(text):
            for offset, target in targets_of(paragraph):
                why = problem(source, target)
                if why:
                    print(f"{source}:{first + offset}: {target}: {why}")
                    broken += 1
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
