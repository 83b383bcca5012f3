#!/usr/bin/env python3
"""Checks the build's real dependencies against the folder order of README.md.

The order is the first fenced block of the README's "## Architecture"
section: one folder per line, bottom first (text after the folder name is a
comment). A file or target belongs to the longest listed folder its path
starts with.

The check reads what the build does, not how the sources spell it:
  - the targets, their sources and their link dependencies from CMake's file
    API (codemodel-v2) of the build tree;
  - every object's compile command (ninja -t compdb) and the headers it
    really read, from ninja's dependency records (or, for an object not
    built yet, from the preprocessor run with the object's own command).

It fails when
  - a target links a target of a folder listed after its own;
  - a target compiles a source file of a folder listed after its own;
  - an object reads a header of a target its own target does not link,
    directly or through the targets it links;
  - a target, or a source file anywhere in the tree, sits in a folder the
    README does not list.

A header belongs to the targets that list it among their sources, or, when
none does, to the targets that compile a source file in its directory.
Generated files belong to the target that generates them (the target that
lists them, or the one whose "<target>_autogen" folder holds them). A header
that only executables own may be read by the other targets of its folder:
nothing can link an executable.

Known offences waiting for their fix may be listed, one per line as this
check prints it, in ROOT/scripts/check-layers.known ('#' starts a comment).
They are not reported; a listed offence that no longer occurs is, so that the
list only shrinks.

Usage: check-layers.py [--build DIR] [ROOT]
  ROOT   the source tree (default: the repository holding this script)
  DIR    its CMake build tree, configured with the Ninja generator
         (default: ROOT/build)
Prints one "file: ..." line per offence and exits 1 when there is any.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tcc",
                   ".c", ".cc", ".cpp", ".cxx", ".c++", ".C")
OBJECT_TARGET = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")
AUTOGEN_TARGET = re.compile(r"(?:^|/)([^/]+)_autogen/")
LINKING_COMMANDS = {"target_link_libraries", "link_libraries"}
LINKABLE_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY",
                  "INTERFACE_LIBRARY"}


def fail(message):
    raise SystemExit(f"layer check: {message}")


def read_order(readme):
    """The folders of the Architecture section, bottom first."""
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == "## Architecture")
    except StopIteration:
        fail(f"{readme}: no '## Architecture' section")
    order, inside = [], False
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.strip().startswith("```"):
            if inside:
                return order
            inside = True
            continue
        if inside and line.strip():
            order.append(line.split()[0].strip("/"))
    fail(f"{readme}: the Architecture section has no fenced folder list")


class Layers:
    """The listed folders and their ranks (0 = bottom)."""

    def __init__(self, order):
        self.rank = {folder: i for i, folder in enumerate(order)}

    def folder_of(self, rel):
        """The longest listed folder that rel ('/'-separated) is in, or None."""
        best = None
        for folder in self.rank:
            if rel == folder or rel.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return best


def is_inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


class BuildModel:
    """Targets, sources and links of a CMake build tree, from its file API reply."""

    def __init__(self, root, build):
        self.root, self.build = root, build
        reply = os.path.join(build, ".cmake", "api", "v1", "reply")
        index = self._latest_index(reply)
        if index is None:
            self._ask_for_codemodel()
            index = self._latest_index(reply)
            if index is None:
                fail(f"{build}: CMake wrote no file API reply")
        with open(os.path.join(reply, index), encoding="utf-8") as f:
            entry = next(o for o in json.load(f)["objects"] if o["kind"] == "codemodel")
        with open(os.path.join(reply, entry["jsonFile"]), encoding="utf-8") as f:
            codemodel = json.load(f)
        configuration = codemodel["configurations"][0]
        self.targets = {}       # name -> {type, dir, sources, links}
        by_id = {}
        for ref in configuration["targets"]:
            with open(os.path.join(reply, ref["jsonFile"]), encoding="utf-8") as f:
                by_id[ref["id"]] = json.load(f)
        for target in by_id.values():
            graph = target.get("backtraceGraph", {"nodes": [], "commands": []})
            links = set()
            for dependency in target.get("dependencies", []):
                used = by_id.get(dependency["id"])
                if used is None or used["type"] not in LINKABLE_TYPES:
                    continue
                if self._command_of(graph, dependency.get("backtrace")) in LINKING_COMMANDS:
                    links.add(used["name"])
            sources = []
            for source in target.get("sources", []):
                path = source["path"]
                if not os.path.isabs(path):
                    path = os.path.join(root, path)
                sources.append(os.path.realpath(path))
            self.targets[target["name"]] = {
                "type": target["type"],
                "dir": os.path.realpath(os.path.join(root, target["paths"]["source"])),
                "sources": sources,
                "links": links,
            }
        self._close_links()
        self._index_owners()

    @staticmethod
    def _latest_index(reply):
        if not os.path.isdir(reply):
            return None
        indexes = sorted(n for n in os.listdir(reply) if n.startswith("index-"))
        return indexes[-1] if indexes else None

    def _ask_for_codemodel(self):
        """Places the codemodel query and has CMake regenerate the build tree."""
        query = os.path.join(self.build, ".cmake", "api", "v1", "query")
        os.makedirs(query, exist_ok=True)
        open(os.path.join(query, "codemodel-v2"), "w").close()
        result = subprocess.run(["cmake", self.build], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            fail(f"{self.build}: cmake failed:\n{result.stderr}")

    @staticmethod
    def _command_of(graph, node):
        """The CMake command that created a dependency (its backtrace's leaf)."""
        if node is None:
            return None
        entry = graph["nodes"][node]
        return graph["commands"][entry["command"]] if "command" in entry else None

    def _close_links(self):
        """Adds every target reached through links to each target's links."""
        for name, target in self.targets.items():
            seen, pending = set(), list(target["links"])
            while pending:
                used = pending.pop()
                if used in seen or used == name:
                    continue
                seen.add(used)
                pending.extend(self.targets.get(used, {"links": ()})["links"])
            target["closure"] = seen

    def _index_owners(self):
        self.listed_by = {}     # real path -> target names listing it
        self.compiled_in = {}   # directory -> target names compiling a source there
        for name, target in self.targets.items():
            for source in target["sources"]:
                self.listed_by.setdefault(source, set()).add(name)
                if not source.endswith((".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp")):
                    self.compiled_in.setdefault(os.path.dirname(source), set()).add(name)

    def owners(self, path):
        """The targets a file belongs to; None for a file outside both trees."""
        if path in self.listed_by:
            return self.listed_by[path]
        if is_inside(path, self.build):
            match = AUTOGEN_TARGET.search(os.path.relpath(path, self.build))
            if match and match.group(1) in self.targets:
                return {match.group(1)}
            return set()
        if is_inside(path, self.root):
            return self.compiled_in.get(os.path.dirname(path), set())
        return None


def header_records(build):
    """Object (relative to the build tree) -> the files its compilation read."""
    result = subprocess.run(["ninja", "-C", build, "-t", "deps"], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        fail(f"{build}: ninja -t deps failed:\n{result.stderr}")
    records, current = {}, None
    for line in result.stdout.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(":")[0]
            records[current] = [] if "(VALID)" in line else None
        elif current is not None and records[current] is not None:
            records[current].append(line.strip())
    return {o: deps for o, deps in records.items() if deps is not None}


def preprocessor_deps(entry):
    """The files a compile command reads, from the preprocessor (-M)."""
    words = shlex.split(entry["command"])
    while words and os.path.basename(words[0]) == "ccache":
        words = words[1:]
    kept, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word not in ("-c", "-MD", "-MMD"):
            kept.append(word)
    result = subprocess.run(kept + ["-M"], cwd=entry["directory"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        fail(f"{entry['file']}: the preprocessor failed:\n{result.stderr}")
    text = result.stdout.replace("\\\n", " ")
    return shlex.split(text.split(":", 1)[1]) if ":" in text else []


def is_build_tree(path):
    """A CMake build tree, configured or being configured, whatever its name."""
    return (os.path.isfile(os.path.join(path, "CMakeCache.txt"))
            or os.path.isdir(os.path.join(path, "CMakeFiles")))


def source_files(root, build):
    """Every C/C++ file of the source tree outside build trees and hidden folders."""
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".")
                       and not is_build_tree(os.path.join(dirpath, d))
                       and os.path.realpath(os.path.join(dirpath, d)) != build]
        for name in filenames:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name)


class Checker:
    def __init__(self, root, build):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.layers = Layers(read_order(os.path.join(self.root, "README.md")))
        self.model = BuildModel(self.root, self.build)
        self.offences = []

    def rel(self, path):
        if is_inside(path, self.root) and not is_inside(path, self.build):
            return os.path.relpath(path, self.root)
        if is_inside(path, self.build):
            return os.path.join("<build>", os.path.relpath(path, self.build))
        return path

    def folder_of(self, path):
        """The listed folder of a path of the source tree (None if unlisted)."""
        return self.layers.folder_of(os.path.relpath(path, self.root).replace(os.sep, "/"))

    def report(self, text):
        self.offences.append(text)

    def run(self):
        self.target_folders = {}
        for name, target in sorted(self.model.targets.items()):
            if target["type"] == "UTILITY":
                continue
            folder = self.folder_of(target["dir"])
            if folder is None:
                self.report(f"{self.rel(target['dir'])}/CMakeLists.txt: target {name} sits in "
                            "a folder not listed in README.md's Architecture section")
            self.target_folders[name] = folder
        self.check_links()
        self.check_sources()
        self.check_headers()
        self.check_tree()
        return sorted(set(self.offences))

    def rank(self, folder):
        return self.layers.rank.get(folder, -1)

    def above(self, used_folder, own_folder):
        return (used_folder is not None and own_folder is not None
                and self.rank(used_folder) > self.rank(own_folder))

    def check_links(self):
        targets = self.model.targets
        for name, folder in self.target_folders.items():
            links = targets[name]["links"]
            # A link that comes through another link is that link's offence.
            through = set().union(*(targets[used]["closure"] for used in links))
            for used in sorted(links - through):
                used_folder = self.target_folders.get(used)
                if self.above(used_folder, folder):
                    self.report(f"{self.rel(self.model.targets[name]['dir'])}/CMakeLists.txt: "
                                f"{name} ({folder}/) links {used} of {used_folder}/, "
                                "which sits above it")

    def check_sources(self):
        for name, folder in self.target_folders.items():
            for source in self.model.targets[name]["sources"]:
                if is_inside(source, self.build) or not is_inside(source, self.root):
                    continue
                source_folder = self.folder_of(source)
                if source_folder is None:
                    self.report(f"{self.rel(source)}: compiled by {name}, in a folder not "
                                "listed in README.md's Architecture section")
                elif self.above(source_folder, folder):
                    self.report(f"{self.rel(source)}: {name} ({folder}/) compiles this file "
                                f"of {source_folder}/, which sits above it")

    def objects(self):
        """(target, source, files read) for every object of the build."""
        result = subprocess.run(["ninja", "-C", self.build, "-t", "compdb"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            fail(f"{self.build}: ninja -t compdb failed:\n{result.stderr}")
        records = header_records(self.build)
        for entry in json.loads(result.stdout):
            output = entry.get("output", "")
            match = OBJECT_TARGET.search(output)
            if (not match or match.group(1) not in self.model.targets
                    or not output.endswith(".o") or " -c " not in entry["command"]):
                continue
            deps = records.get(output)
            if deps is None:
                deps = preprocessor_deps(entry)
            files = [os.path.realpath(os.path.join(entry["directory"], d)) for d in deps]
            source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            yield match.group(1), source, files

    def may_use(self, name, owners):
        target = self.model.targets[name]
        if name in owners or owners & target["closure"]:
            return True
        # Nothing links an executable: what only executables own is open to
        # the other targets of their folder.
        folder = self.target_folders.get(name)
        return all(self.model.targets[o]["type"] == "EXECUTABLE"
                   and self.target_folders.get(o) == folder for o in owners)

    def check_headers(self):
        for name, source, files in self.objects():
            if name not in self.target_folders:
                continue
            for used in files:
                owners = self.model.owners(used)
                if owners is None or used == source:
                    continue
                if not owners:
                    self.report(f"{self.rel(source)}: {name} reads {self.rel(used)}, "
                                "which belongs to no target")
                elif not self.may_use(name, owners):
                    self.report(f"{self.rel(source)}: {name} reads {self.rel(used)} of "
                                f"{', '.join(sorted(owners))}, which {name} does not link")

    def check_tree(self):
        for path in source_files(self.root, self.build):
            if self.folder_of(os.path.realpath(path)) is None:
                self.report(f"{self.rel(os.path.realpath(path))}: folder not listed in "
                            "README.md's Architecture section")


def read_known(path):
    """The listed known offences (empty without the file)."""
    if not os.path.isfile(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root", nargs="?", default=os.path.dirname(
        os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--build", help="the CMake build tree (default: ROOT/build)")
    args = parser.parse_args()
    build = args.build or os.path.join(args.root, "build")
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        fail(f"{build}: not a Ninja build tree (configure and build first)")
    offences = Checker(args.root, build).run()
    known = read_known(os.path.join(args.root, "scripts", "check-layers.known"))
    offences = ([o for o in offences if o not in known]
                + [f"scripts/check-layers.known: no longer occurs, remove it: {k}"
                   for k in sorted(known - set(offences))])
    for offence in offences:
        print(offence)
    if offences:
        print(f"layer check: {len(offences)} dependencies against the folder order",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
