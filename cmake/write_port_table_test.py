#!/usr/bin/env python3
"""The port table writer's own test: small source trees with the cases the game's code may hold,
each written and checked (rows found, ports left out, problems that stop the build)."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "write_port_table.py")

failures = []


def run(files):
    """(exit code, table text or None, stderr) of the writer over a tree of {path: text}."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        out = os.path.join(root, "out", "PortTable.cpp")
        p = subprocess.run([sys.executable, WRITER, "--root", root, "--out", out, "src"], capture_output=True, text=True)
        table = None
        if os.path.exists(out):
            with open(out, encoding="utf-8") as f:
                table = f.read()
        return p.returncode, table, p.stderr


def expect(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


PORT_H = """#pragma once
template <class I>
class Port {
 public:
  static I& Get();
};
"""

# A tree with every kind of use and declaration the writer meets.
rc, table, err = run({
    "src/core/Port.h": PORT_H,
    "src/a/Ports.h": """#pragma once
// Port<InComment> is named in a comment only.
namespace engine { class RichText; }
class Base { public: virtual ~Base() = default; };
class Plain : public Base {
 public:
  static constexpr const char* kOptionalBecause = "waits for a subsystem";
  virtual void Do() {}
  struct Nested { int x = 0; };
};
struct Other final {
  virtual ~Other() = default;
};
namespace game {
class Scoped {};
}
""",
    "src/b/User.cpp": """#include "src/a/Ports.h"
const char* text = "Port<InString>";
template <typename T> void Generic() { Port<T>::Get(); }
void f() {
  Port<Plain>::Get().Do();
  Port< Other >::Get();
  Port<game::Scoped>::Get();
  int n = 1'000'000;
}
""",
})
expect("a tree of ports", rc == 0, err)
if table:
    for row in ('Row<Plain>("Plain", "src/a/Ports.h")', 'Row<Other>("Other", "src/a/Ports.h")',
                'Row<game::Scoped>("game::Scoped", "src/a/Ports.h")', '#include "src/a/Ports.h"'):
        expect("a tree of ports", row in table, f"no {row} in\n{table}")
    for absent in ("InComment", "InString", "Row<T>", "Row<I>", "Nested", "Base"):
        expect("a tree of ports", absent not in table, f"{absent} in\n{table}")
    expect("rows sorted by name", table.index("Row<Other>") < table.index("Row<Plain>") < table.index("Row<game::Scoped>"))

# A port declared in two headers stops the build, naming both.
rc, table, err = run({
    "src/core/Port.h": PORT_H,
    "src/a/One.h": "class Twice { public: virtual ~Twice() = default; };\n",
    "src/b/Two.h": "class Twice { public: virtual ~Twice() = default; };\n",
    "src/c/Use.cpp": "void f() { Port<Twice>::Get(); }\n",
})
expect("a port declared twice", rc != 0 and "src/a/One.h:1" in err and "src/b/Two.h:1" in err and table is None, err)

# A port whose class lives in a source file, or nowhere, stops the build.
rc, table, err = run({
    "src/core/Port.h": PORT_H,
    "src/c/Use.cpp": "namespace { class Local {}; }\nvoid f() { Port<Local>::Get(); Port<Missing>::Get(); }\n",
})
expect("a port in a source file", rc != 0 and "Local is declared in src/c/Use.cpp:1" in err, err)
expect("a port declared nowhere", "Port<Missing> (named in src/c/Use.cpp) has no class Missing" in err, err)

# A class of a function body or of another class is not at namespace scope.
rc, table, err = run({
    "src/core/Port.h": PORT_H,
    "src/a/A.h": "class Outer { class Inner {}; };\ninline void g() { struct Body {}; }\n",
    "src/c/Use.cpp": "void f() { Port<Inner>::Get(); }\n",
})
expect("a nested class is no port", rc != 0 and "has no class Inner" in err, err)

# An unchanged table is not written again.
with tempfile.TemporaryDirectory() as root:
    for rel, text in {"src/core/Port.h": PORT_H, "src/a/P.h": "class P {};\n", "src/c/U.cpp": "void f() { Port<P>::Get(); }\n"}.items():
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
            f.write(text)
    out = os.path.join(root, "PortTable.cpp")
    cmd = [sys.executable, WRITER, "--root", root, "--out", out, "src"]
    subprocess.run(cmd, check=True)
    os.utime(out, (1, 1))
    subprocess.run(cmd, check=True)
    expect("an unchanged table", os.stat(out).st_mtime == 1, "rewritten")

if failures:
    for f in failures:
        print("FAILED", f)
    sys.exit(1)
print("write_port_table.py: every case passed")
