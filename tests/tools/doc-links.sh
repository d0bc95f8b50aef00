#!/usr/bin/env bash
# Every relative link and picture of the README and docs/ resolves, file and anchor, by
# tools/check-links.py; and that checker tells a broken link from a good one in a small
# tree of pages made here.
# Usage: doc-links.sh SOURCE_DIR [PYTHON]
set -uo pipefail
root="$1"
python="${2:-python3}"
checker="$root/tools/check-links.py"
# shellcheck source=../checks.sh
. "$root/tests/checks.sh"
work="$(mktemp -d)" || exit 1
at_exit 'rm -rf "$work"'

# The page every row links to: headings as the web view makes anchors of them, one
# twice, one in a code block (no heading), and an explicit anchor.
mkdir -p "$work/tree/docs/images"
: >"$work/tree/docs/images/picture.png"
cat >"$work/tree/docs/other.md" <<'EOF'
# Other page

## Wayland (sway 1.7, headless)

## The `--effect N` switch

## Settings and log

## Settings and log

<a id="by-hand"></a>

```sh
# Not a heading
```
EOF

# name | the page's text (\n for a new line) | exit code | text the output must show ("" for none)
rows=(
    "good links, pictures and anchors|[a](docs/other.md) ![b](docs/images/picture.png \"title\") [c](docs/other.md#wayland-sway-17-headless)\n[d](docs/other.md#the---effect-n-switch) [e](docs/other.md#settings-and-log-1) [f](#own-heading) [g](docs/other.md#by-hand)\n\n## Own heading\n[h](<docs/other.md>) [i](https://example.org/missing.md) [j]: docs/other.md|0|"
    "links in code are not read|\`[a](missing.md)\`\n\n\`\`\`\n[b](missing.md)\n\`\`\`\n\n    [c](missing.md)|0|"
    "a missing page|see [the page](docs/missing.md)|1|docs/missing.md: no file"
    "a missing picture|![effects](docs/images/effects.png)|1|docs/images/effects.png: no file"
    "a missing anchor|[a](docs/other.md#wayland)|1|no heading or anchor 'wayland'"
    "a heading once has no second anchor|[a](docs/other.md#other-page-1)|1|no heading or anchor 'other-page-1'"
    "a comment in a code block is no heading|[a](docs/other.md#not-a-heading)|1|no heading or anchor 'not-a-heading'"
    "a missing anchor in the page itself|[a](#nowhere)\n\n## Somewhere|1|no heading or anchor 'nowhere'"
    "a reference to a missing page|[a]: docs/gone.md|1|docs/gone.md: no file"
    "a link broken over two lines, its page missing|see [the\npage](docs/missing.md) here|1|page.md:1: docs/missing.md: no file"
    "a picture inside a link, the picture missing|[![a](docs/images/gone.png)](docs/other.md)|1|docs/images/gone.png: no file"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name text code shown <<<"$row"
    printf '%b\n' "$text" >"$work/tree/page.md"
    output=$(cd "$work/tree" && "$python" "$checker" page.md 2>&1)
    actual=$?
    problems=()
    [ "$actual" -eq "$code" ] || problems+=("exit code $actual, not $code")
    [ -z "$shown" ] || [[ "$output" == *"$shown"* ]] || problems+=("does not say '$shown'")
    if [ "$code" -ne 0 ] && [ "$(grep -c . <<<"$output")" -ne 1 ]; then
        problems+=("not one line")
    fi
    judge "$name" "$output" "${problems[@]}"
done

# The project's own pages.
output=$(cd "$root" && "$python" "$checker" README.md docs/*.md 2>&1)
status=$?
problems=()
[ "$status" -eq 0 ] || problems+=("exit code $status")
judge "every link and picture of README.md and docs/*.md resolves" "$output" "${problems[@]}"

checks_summary
