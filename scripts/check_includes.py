#!/usr/bin/env python3
"""Holds the include order of docs/ARCHITECTURE.md: every quoted #include points down the layers.

    engine < common < ecs < core < {battle, combat, hero, buildings, perks, ui, tutorial} < game < apps

Inside engine/ the modules have their own order (ENGINE_MODULES, lowest first). The seven subsystem folders are
one layer: between them a file may include another folder's records, events, requests, views and helpers, never
its systems (a header named *System.h). tests/X is held like X (an engine test may use every module); tools, bench, fuzz and the scenarios sit with
apps. Prints one line per broken include, naming file and line, and exits 1 when there is any.

Run from anywhere: check_includes.py [--root DIR]
"""

import argparse
import os
import re
import sys

# Lowest first. A folder may include its own files and those of every folder before it.
LAYERS = [
    ("engine",),
    ("common",),
    ("ecs",),
    ("core",),
    ("battle", "combat", "hero", "buildings", "perks", "ui", "tutorial"),
    ("game",),
    ("apps", "tools", "bench", "fuzz", "tests/scenarios"),
]
SUBSYSTEMS = set(LAYERS[4])

# The engine's modules, lowest first: a module may include itself and every module before it.
ENGINE_MODULES = [
    "core", "async", "platform", "prefs", "services", "ecs", "scene", "serialize", "assets", "physics", "audio",
    "spline", "nav", "tween", "camera", "anim", "ui", "input", "render", "app",
]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
SKIPPED_DIRS = {".git", "build", "assets", "docs", "tables"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def _layer_of_folder(folder):
    for rank, names in enumerate(LAYERS):
        if folder in names:
            return rank
    return None


def place(path):
    """(layer rank, folder, engine module or None) of a source path relative to the root; None when the path
    lies outside the layers (a relative include, a generated file)."""
    parts = path.split("/")
    if parts[0] == "tests":
        if len(parts) > 1 and parts[1] == "scenarios":
            return (_layer_of_folder("tests/scenarios"), "tests/scenarios", None)
        if len(parts) < 3:
            return (len(LAYERS) - 1, "tests", None)
        parts = parts[1:]
        if parts[0] == "engine":
            # The engine's tests run frames through the headless application: any module may serve them.
            return (_layer_of_folder("engine"), "engine", None)
    rank = _layer_of_folder(parts[0])
    if rank is None:
        return None
    module = None
    if parts[0] == "engine" and len(parts) > 2:
        module = parts[1]
    return (rank, parts[0], module)


def breach(source, target):
    """Why `source` may not include `target`, or None when it may."""
    src, dst = place(source), place(target)
    if src is None or dst is None:
        return None
    (src_rank, src_folder, src_module), (dst_rank, dst_folder, dst_module) = src, dst
    if dst_rank > src_rank:
        return f"{src_folder}/ may not include {dst_folder}/, which lies above it"
    if src_folder == "engine" and dst_folder == "engine" and src_module and dst_module and src_module != dst_module:
        if dst_module not in ENGINE_MODULES or src_module not in ENGINE_MODULES:
            unknown = dst_module if dst_module not in ENGINE_MODULES else src_module
            return f"engine/{unknown}/ has no place in the engine's module order"
        if ENGINE_MODULES.index(dst_module) > ENGINE_MODULES.index(src_module):
            return f"engine/{src_module}/ may not include engine/{dst_module}/, which lies above it"
    if src_folder in SUBSYSTEMS and dst_folder in SUBSYSTEMS and src_folder != dst_folder:
        if os.path.basename(target).endswith("System.h"):
            return f"{src_folder}/ may read {dst_folder}/'s records, events, requests, views and helpers, not its systems"
    return None


def sources(root):
    for directory, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        if rel_dir == ".":
            dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith(".")]
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")
                yield path


def check(root, extra=None):
    """The broken includes under root as 'file:line: ...' lines. `extra` maps more relative paths to their text,
    read as if they were in the tree (the check's own test plants files this way)."""
    texts = {}
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as handle:
            texts[path] = handle.read()
    texts.update(extra or {})
    problems = []
    for path in sorted(texts):
        if place(path) is None:
            continue
        for number, line in enumerate(texts[path].splitlines(), 1):
            match = INCLUDE.match(line)
            if match is None:
                continue
            why = breach(path, match.group(1))
            if why is not None:
                problems.append(f'{path}:{number}: #include "{match.group(1)}": {why}')
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args(argv)
    problems = check(os.path.abspath(args.root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layer order of docs/ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
