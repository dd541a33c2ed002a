#!/usr/bin/env python3
"""Checks the layer table (docs/layers.txt) against the code.

Every `#include "..."` of a library's sources and every CMake link of a library must point at a
library of a lower layer. A dependency on a library of the same layer (sideways) or of a higher
layer (upward) is reported, and so is a library of the build that the table does not place.

    check_layers.py --root <source dir> [--table docs/layers.txt] [--links <build>/layer_links.txt]

The links file is written by the top-level CMakeLists.txt at configure time, one target a line:
    <target>|<folder relative to the source root>|<linked target>;<linked target>;...
Exit status 0 when the tree keeps the table, 1 with one line per fault otherwise.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


class Table:
    """Layers, lowest first; each listed folder placed in one layer. A library folder (one that owns
    a CMakeLists.txt) sits in the layer of the longest listed folder that holds it."""

    def __init__(self, text):
        self.layers = []      # layer names, lowest first
        self.folder_layer = {}  # folder -> layer index
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            name, sep, folders = line.partition(":")
            if not sep or not folders.split():
                raise ValueError(f"layer table line {number}: expected '<layer>: <folder> ...'")
            index = len(self.layers)
            self.layers.append(name.strip())
            for folder in folders.split():
                folder = folder.strip("/")
                if folder in self.folder_layer:
                    raise ValueError(f"layer table line {number}: {folder} is placed twice")
                self.folder_layer[folder] = index

    def layer_of(self, folder):
        """The layer index of a library folder (its longest listed prefix), or None."""
        best = longest_prefix(self.folder_layer, folder)
        return None if best is None else self.folder_layer[best]

    def roots(self):
        return sorted({f.split("/", 1)[0] for f in self.folder_layer})

    def fault(self, who, who_folder, dep, dep_folder):
        """A message when `who` (in who_folder) may not depend on `dep` (in dep_folder), else None."""
        if who_folder == dep_folder:
            return None
        mine, theirs = self.layer_of(who_folder), self.layer_of(dep_folder)
        if theirs < mine:
            return None
        kind = "sideways" if theirs == mine else "upward"
        return (f"{who} ({who_folder}, layer '{self.layers[mine]}') depends {kind} on {dep} "
                f"({dep_folder}, layer '{self.layers[theirs]}')")


def longest_prefix(folders, path):
    """The folder of `folders` that holds `path` most closely, or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


class Tree:
    """The library folders (those owning a CMakeLists.txt) and source files below the table's roots."""

    def __init__(self, root, table):
        self.libraries, self.files = set(), []
        for top in table.roots():
            for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
                dirnames.sort()
                rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
                if "CMakeLists.txt" in filenames:
                    self.libraries.add(rel_dir)
                for name in sorted(filenames):
                    if name.endswith(SOURCE_SUFFIXES):
                        self.files.append(f"{rel_dir}/{name}")

    def library_of(self, path):
        return longest_prefix(self.libraries, path)


def reach(links):
    """target -> every project target it links, directly or through others."""
    found = {}
    for start in links:
        seen, todo = set(), [start]
        while todo:
            for dep in links.get(todo.pop(), ("", []))[1]:
                if dep in links and dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        found[start] = seen
    return found


def include_faults(table, tree, files, links=None):
    """`files`: (relative path, text) pairs. With `links`, an include of a library that none of the
    including folder's targets links (directly or not) is a fault too."""
    faults = []
    folder_targets, reached = {}, {}
    if links is not None:
        for target, (folder, _) in links.items():
            owner = tree.library_of(folder) if folder else None
            if owner is not None:
                folder_targets.setdefault(owner, set()).add(target)
        reached = reach(links)
    for path, text in files:
        own = tree.library_of(path)
        if own is None or table.layer_of(own) is None:
            continue
        for match in INCLUDE_RE.finditer(text):
            target = match.group(1)
            dep = tree.library_of(target)
            if dep is None or table.layer_of(dep) is None:
                continue  # generated or third-party header
            message = table.fault(path, own, target, dep)
            if not message and links is not None and own != dep and own in folder_targets:
                mine, theirs = folder_targets[own], folder_targets.get(dep, set())
                if theirs and not any(theirs & reached.get(t, set()) for t in mine):
                    message = (f"{path} ({own}) includes {target} but does not link "
                               f"{' or '.join(sorted(theirs))}")
            if message:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"include {path}:{line}: {message}")
    return faults


def parse_links(text):
    """target -> (folder, [linked targets])."""
    links = {}
    for raw in text.splitlines():
        raw = raw.strip()
        if not raw:
            continue
        target, folder, deps = (raw.split("|") + ["", ""])[:3]
        links[target] = (folder.strip("/"), [d for d in deps.split(";") if d])
    return links


def unplaced_faults(table, tree):
    return [f"library folder {folder} is not placed in the layer table"
            for folder in sorted(tree.libraries) if table.layer_of(folder) is None]


def link_faults(table, tree, links):
    faults = []
    for target, (folder, deps) in sorted(links.items()):
        own = tree.library_of(folder) if folder else None
        if own is None or table.layer_of(own) is None:
            continue
        for dep in deps:
            if dep not in links:
                continue  # a system library
            dep_folder = tree.library_of(links[dep][0]) if links[dep][0] else None
            if dep_folder is None or table.layer_of(dep_folder) is None:
                continue  # shared build settings (game_options, header-only wrappers)
            message = table.fault(target, own, dep, dep_folder)
            if message:
                faults.append(f"link {message}")
    return faults


def check(root, table_text, links_text=None, extra_files=None):
    """Every fault as one line. `extra_files` (path -> text) adds or replaces files (tests)."""
    table = Table(table_text)
    tree = Tree(root, table)
    extra_files = dict(extra_files or {})
    files = []
    for rel in tree.files:
        if rel in extra_files:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            files.append((rel, f.read()))
    files.extend(sorted(extra_files.items()))
    links = parse_links(links_text) if links_text is not None else None
    faults = unplaced_faults(table, tree) + include_faults(table, tree, files, links)
    if links is not None:
        faults += link_faults(table, tree, links)
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--table")
    parser.add_argument("--links")
    args = parser.parse_args(argv)
    table_path = args.table or os.path.join(args.root, "docs", "layers.txt")
    with open(table_path, encoding="utf-8") as f:
        table_text = f.read()
    links_text = None
    if args.links:
        with open(args.links, encoding="utf-8") as f:
            links_text = f.read()
    try:
        faults = check(args.root, table_text, links_text)
    except ValueError as e:
        print(f"check_layers: {e}")
        return 1
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} dependencies break the layer table {table_path}")
        return 1
    print("check_layers: every include and link keeps the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
