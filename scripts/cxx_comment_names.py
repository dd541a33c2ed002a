#!/usr/bin/env python3
"""Rewrites member names in comments as C++ writes them: `Class.Method` becomes `Class::Method`.
The code spans of docs/*.md are rewritten the same way.

Only comments change (// and /* */), never code or string literals, and inside a comment a quoted
text ("...") stays as written (log lines, keys, file names). A name is rewritten when its left part
is a class, struct, enum or namespace declared somewhere in the scanned tree, or when both parts
are capitalised names; never when its right part is a file extension (`GameController.cpp` stays)
nor in a test's name (`ResMgrTest.RandomBadge`).

    python3 scripts/cxx_comment_names.py            # rewrite in place, list the files changed
    python3 scripts/cxx_comment_names.py --check    # list what would change, exit 1 if anything
"""
import argparse
import pathlib
import re
import sys

ROOTS = ["src", "platform", "engine", "app", "tests", "bench", "local_backend"]
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
EXTENSIONS = {"h", "hpp", "cpp", "cc", "c", "inl", "json", "png", "md", "txt", "cmake", "proto", "bytes",
              "wav", "csv", "xlsx", "svg", "py", "sh", "db", "sqlite", "glsl", "vert", "frag", "obj",
              "log", "ttf", "otf", "xml", "zip", "bin", "pb", "js", "html", "ini", "yml", "yaml"}
DECL = re.compile(r"\b(?:class|struct|enum\s+class|enum|namespace|union)\s+([A-Z][A-Za-z0-9_]*)")
NAME = re.compile(r"\b([A-Z][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)\b")


def files(root):
    for top in ROOTS:
        base = root / top
        if not base.is_dir():
            continue
        for p in sorted(base.rglob("*")):
            if p.suffix in SUFFIXES and p.is_file() and "/build" not in p.as_posix():
                yield p


def known_types(paths):
    names = set()
    for p in paths:
        names.update(DECL.findall(p.read_text(encoding="utf-8", errors="replace")))
    return names


def fix_comment(text, types):
    # Quoted texts inside the comment stay as written.
    out, pos = [], 0
    for m in re.finditer(r'"[^"\n]*"', text):
        out.append(fix_plain(text[pos:m.start()], types))
        out.append(m.group(0))
        pos = m.end()
    out.append(fix_plain(text[pos:], types))
    return "".join(out)


def fix_plain(text, types):
    def one(m):
        left, right = m.group(1), m.group(2)
        # File names, and test names as GoogleTest writes them (`ResMgrTest.RandomBadge`).
        if right.lower() in EXTENSIONS or left.endswith("Test") or left.endswith("Tests"):
            return m.group(0)
        # A declared type, or two capitalised names (a class this tree has not declared yet).
        if left not in types and not (len(left) > 1 and right[0].isupper()):
            return m.group(0)
        return f"{left}::{right}"
    # Repeat for chains (A.B.C).
    prev = None
    while prev != text:
        prev, text = text, NAME.sub(one, text)
    return text


def rewrite(source, types):
    """Walks the source once, rewriting comment bodies only."""
    out, i, n = [], 0, len(source)
    while i < n:
        c = source[i]
        if c == '"' or c == "'":
            # A string or character literal (raw strings: R"delim( ... )delim").
            if c == '"' and i > 0 and source[i - 1] == "R":
                m = re.match(r'R"([^(\s]*)\(', source[i - 1:])
                if m:
                    end = source.find(")" + m.group(1) + '"', i)
                    end = n if end < 0 else end + len(m.group(1)) + 2
                    out.append(source[i:end])
                    i = end
                    continue
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            out.append(source[i:j + 1])
            i = j + 1
        elif source.startswith("//", i):
            j = source.find("\n", i)
            j = n if j < 0 else j
            out.append(fix_comment(source[i:j], types))
            i = j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(fix_comment(source[i:j], types))
            i = j
        else:
            j = i
            while j < n and source[j] not in "\"'/":
                j += 1
            if j == i:
                j = i + 1
            out.append(source[i:j])
            i = j
    return "".join(out)


def rewrite_markdown(text, types):
    """In documentation only code spans (`...`) are names."""
    return re.sub(r"`[^`\n]+`", lambda m: fix_plain(m.group(0), types), text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    args = ap.parse_args()
    root = pathlib.Path(args.root)
    paths = list(files(root))
    types = known_types(paths)
    changed = []
    for p in paths:
        old = p.read_text(encoding="utf-8")
        new = rewrite(old, types)
        if new != old:
            changed.append(p.relative_to(root).as_posix())
            if not args.check:
                p.write_text(new, encoding="utf-8")
    docs = root / "docs"
    for p in sorted(docs.glob("*.md")) if docs.is_dir() else []:
        old = p.read_text(encoding="utf-8")
        new = rewrite_markdown(old, types)
        if new != old:
            changed.append(p.relative_to(root).as_posix())
            if not args.check:
                p.write_text(new, encoding="utf-8")
    for c in changed:
        print(c)
    return 1 if (args.check and changed) else 0


if __name__ == "__main__":
    sys.exit(main())
