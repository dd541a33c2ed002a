#!/usr/bin/env python3
"""The layer checker's own test: the tree keeps its table, and each kind of planted fault is caught.

    check_layers_test.py --root <source dir> [--links <build>/layer_links.txt]
"""
import argparse
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

ROOT = None
LINKS = None


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class TheTree(unittest.TestCase):
    def setUp(self):
        self.table = read(os.path.join(ROOT, "docs", "layers.txt"))
        self.links = read(LINKS) if LINKS else None

    def test_the_tree_keeps_the_table(self):
        self.assertEqual(check_layers.check(ROOT, self.table, self.links), [])

    def test_a_planted_upward_include_fails(self):
        faults = check_layers.check(ROOT, self.table, self.links, {
            "src/core/Planted.h": '#pragma once\n#include "src/core/Log.h"\n#include "src/player/PlayerDataStore.h"\n'})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("include src/core/Planted.h:3:", faults[0])
        self.assertIn("upward", faults[0])

    def test_a_planted_sideways_include_fails(self):
        faults = check_layers.check(ROOT, self.table, self.links, {
            "src/board/Planted.cpp": '#include "src/teams/Planted.h"\n'})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("sideways", faults[0])

    def test_an_engine_library_may_not_include_the_game(self):
        faults = check_layers.check(ROOT, self.table, self.links, {
            "engine/ui/Planted.cpp": '#include "engine/tween/Tween.h"\n#include "src/core/Log.h"\n'})
        self.assertEqual(len(faults), 2, faults)

    def test_a_planted_upward_link_fails(self):
        if not self.links:
            self.skipTest("no links file given")
        lines = []
        for line in self.links.splitlines():
            if line.startswith("game_core|"):
                line += ";game_player"
            lines.append(line)
        faults = check_layers.check(ROOT, self.table, "\n".join(lines))
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("link game_core", faults[0])
        self.assertIn("upward on game_player", faults[0])


class ASmallTree(unittest.TestCase):
    """Rules that need a tree of known shape: links, unplaced libraries, the table's own faults."""

    TABLE = "# lowest first\nbase: lib/base\nmiddle: lib/a lib/b\ntop: app\n"
    LINKS = ("base|lib/base|fmt::fmt\n"
             "a|lib/a|base\n"
             "b|lib/b|base\n"
             "prog|app|a;b\n"
             "options||\n")

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for folder in ("lib/base", "lib/a", "lib/b", "app"):
            self.write(f"{folder}/CMakeLists.txt", "")
        self.write("lib/base/Base.h", "#pragma once\n#include <vector>\n")
        self.write("lib/a/A.h", '#pragma once\n#include "lib/base/Base.h"\n#include "generated/x.pb.h"\n')
        self.write("lib/b/B.cpp", '#include "lib/base/Base.h"\n#include "lib/b/inner/B2.h"\n')
        self.write("lib/b/inner/B2.h", "#pragma once\n")
        self.write("app/main.cpp", '#include "lib/a/A.h"\n#include "lib/b/inner/B2.h"\n')

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self, links=None, table=None, extra=None):
        return check_layers.check(self.root, table or self.TABLE, self.LINKS if links is None else links, extra)

    def test_a_sound_tree_passes(self):
        self.assertEqual(self.check(), [])

    def test_each_kind_of_fault(self):
        cases = [
            ("upward include", {"lib/base/Up.h": '#include "lib/a/A.h"\n'}, None, "upward"),
            ("sideways include", {"lib/a/Side.cpp": '#include "lib/b/inner/B2.h"\n'}, None, "sideways"),
            ("include of a library not linked", {"lib/a/More.cpp": '#include "lib/base/Base.h"\n'},
             self.LINKS.replace("a|lib/a|base", "a|lib/a|"), "does not link"),
            ("sideways link", None, self.LINKS.replace("a|lib/a|base", "a|lib/a|base;b"), "sideways on b"),
            ("upward link", None, self.LINKS.replace("base|lib/base|fmt::fmt", "base|lib/base|prog"), "upward on prog"),
        ]
        for what, extra, links, expected in cases:
            with self.subTest(what):
                faults = self.check(links=links, extra=extra)
                self.assertTrue(faults, what)
                self.assertTrue(any(expected in f for f in faults), faults)

    def test_a_library_the_table_does_not_place_fails(self):
        self.write("lib/stray/CMakeLists.txt", "")
        faults = self.check(links=self.LINKS + "stray|lib/stray|base\n")
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("lib/stray is not placed", faults[0])

    def test_a_new_library_below_a_listed_folder_takes_its_layer(self):
        table = self.TABLE.replace("middle: lib/a lib/b", "middle: lib/a lib/b\nupper: lib")
        self.write("lib/c/CMakeLists.txt", "")
        self.write("lib/d/CMakeLists.txt", "")
        self.write("lib/c/C.cpp", '#include "lib/a/A.h"\n')
        self.assertEqual(self.check(table=table), [])
        faults = self.check(table=table, extra={"lib/c/D.cpp": '#include "lib/d/D.h"\n'})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("sideways", faults[0])

    def test_a_broken_table_is_refused(self):
        for table in ("base lib/base\n", "base: lib/base\nagain: lib/base\n", "empty:\n"):
            with self.subTest(table):
                with self.assertRaises(ValueError):
                    self.check(table=table)


def main():
    global ROOT, LINKS
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--links")
    args, rest = parser.parse_known_args()
    ROOT = os.path.abspath(args.root)
    LINKS = args.links
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
