#!/usr/bin/env python3
"""Checks the include rules of the layers on what the compiler really opened (ninja's deps log) and,
for the game folders' order, on the sources.

1. Every header a translation unit reads comes through one of its own include directories (each
   library's is a folder of links to what it may use), never by a path relative to a source file, at
   any depth: `"../../game/SaveScript.h"` in an engine file fails here as `<game/SaveScript.h>` fails to
   compile.
2. The game's objects read no backend header (SDL, FFmpeg, curl, GLib), directly or through another.
3. The game folders include one another in one order: their graph has no cycle.

usage: check-layers.py BUILD_DIR
"""
import json
import os
import re
import subprocess
import sys

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
GAME_FOLDERS = ["game", "feed", "create", "shop", "income", "comments", "ads", "ui", "audio", "services",
                "scene", "app"]
# The game's libraries: plinkora_game (game/) and one plinkora_game_<folder> for each folder above it.
GAME_TARGETS = ("plinkora_game",) + tuple(f"plinkora_game_{f}" for f in GAME_FOLDERS if f not in ("game", "app"))
BACKEND = re.compile(r"/(SDL2|libav\w*|libsw\w*|curl|glib-2\.0|gio-unix-2\.0)/")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)


def include_dirs(command):
    dirs = re.findall(r"(?:^|\s)-I\s*(\S+)", command) + re.findall(r"(?:^|\s)-isystem\s+(\S+)", command)
    return [os.path.normpath(d) for d in dirs]


def deps_log(build):
    """{object: [paths]} as ninja recorded them."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":", 1)[0]
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(line.strip())
    return deps


def check_objects(build):
    build = os.path.realpath(build)
    if not os.path.exists(os.path.join(build, ".ninja_deps")):
        return [f"{build}: no ninja deps log (configure with a preset, which uses Ninja, and build first)"]
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = {}
        for c in json.load(f):
            out = re.search(r"(?:^|\s)-o\s+(\S+)", c["command"])
            if out:
                commands[os.path.normpath(os.path.join(c["directory"], out.group(1)))] = c
    problems = []
    headers = os.path.join(build, "headers") + os.sep
    for obj, paths in deps_log(build).items():
        entry = commands.get(os.path.normpath(os.path.join(build, obj)))
        if not entry:
            continue
        source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        dirs = include_dirs(entry["command"])
        game = obj.startswith(tuple(f"CMakeFiles/{t}.dir/" for t in GAME_TARGETS))
        name = os.path.relpath(source, SOURCE)
        for path in paths:
            path = os.path.normpath(os.path.join(build, path))
            if path == source:
                continue
            if game and BACKEND.search(path):
                problems.append(f"{name}: reads the backend header {path}")
                game = False  # one line for each file is enough
            if path.startswith(headers):
                reached = os.path.exists(path) and any(path.startswith(d + os.sep) for d in dirs)
                if not reached:
                    problems.append(f"{name}: reads {path}, outside its include directories")
            elif path.startswith(SOURCE + os.sep) and not path.startswith(build + os.sep):
                problems.append(f"{name}: reads {os.path.relpath(path, SOURCE)} by a path relative to a file")
    return problems


def folder_graph():
    """{folder: {included folder: an example file}} over the game folders' sources."""
    graph = {f: {} for f in GAME_FOLDERS}
    for folder in GAME_FOLDERS:
        root = os.path.join(SOURCE, folder)
        for dirpath, _, files in os.walk(root):
            for file in files:
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for spelled in INCLUDE.findall(text):
                    relative = os.path.normpath(os.path.join(dirpath, spelled))
                    target = os.path.relpath(relative, SOURCE) if os.path.exists(relative) else spelled
                    top = target.split("/", 1)[0]
                    if top in graph and top != folder:
                        graph[folder].setdefault(top, os.path.relpath(path, SOURCE) + " -> " + spelled)
    return graph


def cycles(graph):
    """The strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in graph:
        if v not in index:
            visit(v)
    return found


def main():
    args = sys.argv[1:]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check_objects(args[0])
    graph = folder_graph()
    for component in cycles(graph):
        lines = [f"  {a} -> {b}: {graph[a][b]}" for a in component for b in graph[a] if b in component]
        message = "the game folders " + ", ".join(component) + " include one another:\n" + "\n".join(lines)
        problems.append(message)
    problems = list(dict.fromkeys(problems))
    for p in problems:
        print(p)
    if not problems:
        print("layers: ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
