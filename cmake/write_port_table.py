#!/usr/bin/env python3
"""Writes the start-up's table of every port the game's code names.

Reads every .h and .cpp below the given folders, finds each Port<X> the code names (comments and
string literals left out, template parameters such as Port<I> in src/core/Port.h skipped) and the
one header that declares class or struct X at namespace scope, and writes a C++ source file with
GameSubsystems::Ports(): one row per port, sorted by name, with its header, whether it is
installed, whether it is required and, for an optional port, its reason.

    write_port_table.py --root <source root> --out <file.cpp> src

A port named nowhere but in a comment is not a port. A port whose class is declared in no header,
or in more than one, stops the build with a message naming the files. The output file is written
only when its text changes, so an unchanged table recompiles nothing.
"""

import argparse
import os
import re
import sys

VIEW_OPEN = re.compile(r"\bOpenView\s*(?:\(\s*ViewIds|<\s*UIViews)\s*::\s*([A-Za-z_]\w*)")
PORT_USE = re.compile(r"\bPort\s*<\s*((?:::)?[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)\s*>")
TEMPLATE_PARAM = re.compile(r"\btemplate\s*<([^<>]*)>")
PARAM_NAME = re.compile(r"\b(?:class|typename)\s+([A-Za-z_]\w*)")
TOKEN = re.compile(r"\bnamespace\b\s*((?:[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)?)\s*\{|[{}]|"
                   r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{}()]*)?\{")


def strip_comments_and_strings(text):
    """The text with comments blanked and string and character literals emptied (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            if open_paren < 0:
                out.append(c)
                i += 1
                continue
            delim = text[i + 2:open_paren]
            end = text.find(")" + delim + '"', open_paren)
            end = n if end < 0 else end + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def namespace_scope_classes(code):
    """(qualified name, line) of every class or struct defined at namespace scope."""
    found = []
    stack = []  # one entry per open brace: a namespace name (possibly "a::b"), "" for anonymous, None otherwise
    for m in TOKEN.finditer(code):
        tok = m.group(0)
        if tok.startswith("namespace"):
            stack.append(re.sub(r"\s+", "", m.group(1)))
        elif tok == "{":
            stack.append(None)
        elif tok == "}":
            if stack:
                stack.pop()
        else:
            if all(s is not None for s in stack):
                names = [s for s in stack if s]
                found.append(("::".join(names + [m.group(2)]), code.count("\n", 0, m.start()) + 1, "" in stack))
            stack.append(None)
    return found


def scan(root, folders, opened=None):
    uses = {}     # port name as written -> first file naming it
    decls = {}    # qualified class name -> [(header, line, in anonymous namespace)]
    for folder in folders:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    code = strip_comments_and_strings(f.read())
                params = set()
                for t in TEMPLATE_PARAM.finditer(code):
                    params.update(PARAM_NAME.findall(t.group(1)))
                for m in PORT_USE.finditer(code):
                    port = re.sub(r"\s+", "", m.group(1)).lstrip(":")
                    if port in params:
                        continue
                    uses.setdefault(port, rel)
                if opened is not None:
                    for m in VIEW_OPEN.finditer(code):
                        opened.setdefault(m.group(1), rel)
                for qualified, line, anonymous in namespace_scope_classes(code):
                    decls.setdefault(qualified, []).append((rel, line, anonymous, name.endswith(".h")))
    return uses, decls


def resolve(uses, decls):
    """[(qualified name, header)] sorted by name; a list of problems instead when any port is unresolved."""
    rows, problems = {}, []
    for port, where in sorted(uses.items()):
        candidates = [port] if port in decls else [q for q in decls if q.endswith("::" + port)]
        if not candidates:
            problems.append(f"Port<{port}> (named in {where}) has no class {port} declared at namespace scope")
            continue
        if len(candidates) > 1:
            problems.append(f"Port<{port}> (named in {where}) matches classes {', '.join(sorted(candidates))}: "
                            "name the port with its namespace")
            continue
        qualified = candidates[0]
        places = decls[qualified]
        headers = [p for p in places if p[3] and not p[2]]
        if len(headers) > 1:
            problems.append(f"port {qualified} is declared in more than one header: " +
                            ", ".join(f"{p[0]}:{p[1]}" for p in headers))
        elif not headers:
            p = places[0]
            problems.append(f"port {qualified} is declared in {p[0]}:{p[1]}, not in a header at namespace scope: "
                            "the boot's table cannot check it")
        else:
            rows[qualified] = headers[0][0]
    if problems:
        return None, problems
    return sorted(rows.items()), []


def render(rows, opened=None):
    includes = sorted({h for _, h in rows})
    lines = [
        "// Written at build time by cmake/write_port_table.py from every Port<X> that src/ names; not to be",
        "// edited.",
        '#include "src/startup/GameSubsystems.h"',
        "",
        "#include <string_view>",
        "",
        '#include "src/core/Port.h"',
        '#include "src/core/ViewIdFwd.h"',
    ]
    # Each opened view's id from its own header (src/core/ids/view/<Name>.h), so that a new view
    # rebuilds this table only when the code opens it.
    includes = sorted(set(includes) | {f"src/core/ids/view/{v}.h" for v in (opened or {}) if v != "None"})
    lines += [f'#include "{h}"' for h in includes]
    lines += [
        "",
        "namespace {",
        "",
        "template <class I>",
        "constexpr const char* OptionalBecause() {",
        "  if constexpr (OptionalPort<I>) return I::kOptionalBecause;",
        "  else return nullptr;",
        "}",
        "",
        "template <class I>",
        "constexpr bool HasReasonIfOptional() {",
        "  if constexpr (OptionalPort<I>) return std::string_view(I::kOptionalBecause).size() > 0;",
        "  else return true;",
        "}",
        "",
        "template <class I>",
        "GameSubsystems::PortEntry Row(const char* name, const char* header) {",
        '  static_assert(HasReasonIfOptional<I>(), "an optional port says why in kOptionalBecause");',
        "  return {name, header, &Port<I>::IsInstalled, [] { Port<I>::Install(nullptr); }, Port<I>::kRequired,",
        "          OptionalBecause<I>()};",
        "}",
        "",
        "}  // namespace",
        "",
        "const std::vector<GameSubsystems::PortEntry>& GameSubsystems::Ports() {",
        "  static const std::vector<PortEntry> ports = {",
    ]
    lines += [f'      Row<{q}>("{q}", "{h}"),' for q, h in rows]
    lines += ["  };", "  return ports;", "}", ""]
    # Every view the code opens by a fixed id (OpenView<UIViews::X>(...), OpenView(ViewIds::X, ...)), with the
    # first file that does.
    lines += [
        "const std::vector<GameSubsystems::OpenedView>& GameSubsystems::OpenedViews() {",
        "  static const std::vector<OpenedView> views = {",
    ]
    lines += [f'      {{ViewIds::{v}, "{w}"}},' for v, w in sorted((opened or {}).items())]
    lines += ["  };", "  return views;", "}", ""]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("folders", nargs="+")
    args = ap.parse_args()
    opened = {}
    uses, decls = scan(args.root, args.folders, opened)
    rows, problems = resolve(uses, decls)
    if problems:
        for p in problems:
            print(f"write_port_table.py: {p}", file=sys.stderr)
        return 1
    text = render(rows, opened)
    try:
        with open(args.out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
