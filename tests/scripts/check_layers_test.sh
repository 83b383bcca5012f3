#!/usr/bin/env bash
# The layer check on a small CMake tree, configured and built with Ninja.
# The clean tree passes. Then every way an upward dependency has slipped
# through a check that reads the sources' spelling is planted at once, each
# in a file or target of its own, and each must be reported:
#   a relative include ("../top/", "./"), a bare name found through an extra
#   include folder, a .cxx file, an .inl file, "#include MACRO", a folder whose
#   name starts with "build", an upward target_link_libraries, a widget-free
#   core target reading its folder's widget header, a generated header, and
#   a source file in a folder the README does not list.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
src=$tree/src
mkdir -p "$src"/{buildtools,base,mid,top,tools}

cat >"$src/README.md" <<'MD'
# Planted

## Architecture

```
buildtools  a listed folder whose name starts with "build" (tool)
base        bottom (lib_base, plant_* when PLANT is on)
mid         core without widgets (mid_core) and its widgets (mid_widgets)
top         top (lib_top), with a generated header
```
MD

cat >"$src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(planted LANGUAGES CXX)
option(PLANT "Plant the upward dependencies" OFF)
# Every folder is visible to every file: only the check can stop an include.
include_directories(${PROJECT_SOURCE_DIR})
add_subdirectory(base)
add_subdirectory(mid)
add_subdirectory(top)
if(PLANT)
    add_subdirectory(buildtools)
endif()
CMAKE

cat >"$src/base/CMakeLists.txt" <<'CMAKE'
add_library(lib_base STATIC Base.cpp Base.h)
if(PLANT)
    add_library(plant_relative STATIC RelativeUp.cpp)
    add_library(plant_bare STATIC Bare.cpp)
    target_include_directories(plant_bare PRIVATE ${PROJECT_SOURCE_DIR}/top)
    add_library(plant_cxx STATIC Upward.cxx)
    add_library(plant_inl STATIC Inline.cpp Helper.inl)
    add_library(plant_macro STATIC Macro.cpp)
    add_library(plant_link STATIC Linked.cpp)
    target_link_libraries(plant_link PRIVATE lib_top)
    add_library(plant_generated STATIC Generated.cpp)
    target_include_directories(plant_generated PRIVATE ${PROJECT_BINARY_DIR}/generated)
    add_dependencies(plant_generated lib_top)
endif()
CMAKE
printf '#pragma once\ninline int base() { return 1; }\n' >"$src/base/Base.h"
printf '#include "base/Base.h"\nint baseTwice() { return 2 * base(); }\n' >"$src/base/Base.cpp"
printf '#include "../top/Top.h"\nint relativeUp() { return top(); }\n' >"$src/base/RelativeUp.cpp"
printf '#include "Top.h"\nint bare() { return top(); }\n' >"$src/base/Bare.cpp"
printf '#include "top/Top.h"\nint upwardCxx() { return top(); }\n' >"$src/base/Upward.cxx"
printf '#include "top/Top.h"\ninline int helper() { return top(); }\n' >"$src/base/Helper.inl"
printf '#include "base/Helper.inl"\nint inlined() { return helper(); }\n' >"$src/base/Inline.cpp"
printf '#define UPWARD "top/Top.h"\n#include UPWARD\nint macro() { return top(); }\n' \
  >"$src/base/Macro.cpp"
printf 'int linked() { return 4; }\n' >"$src/base/Linked.cpp"
printf '#include "TopVersion.h"\nint generated() { return TOP_VERSION; }\n' \
  >"$src/base/Generated.cpp"

cat >"$src/mid/CMakeLists.txt" <<'CMAKE'
add_library(mid_core STATIC Core.cpp Core.h)
target_link_libraries(mid_core PUBLIC lib_base)
add_library(mid_widgets STATIC Widget.cpp Widget.h)
target_link_libraries(mid_widgets PUBLIC mid_core)
if(PLANT)
    target_sources(mid_core PRIVATE CoreWidget.cpp DotWidget.cpp)
endif()
CMAKE
printf '#pragma once\nint core();\n' >"$src/mid/Core.h"
printf '#include "mid/Core.h"\n#include "base/Base.h"\nint core() { return base(); }\n' \
  >"$src/mid/Core.cpp"
printf '#pragma once\n#include "mid/Core.h"\ninline int widget() { return core(); }\n' \
  >"$src/mid/Widget.h"
printf '#include "mid/Widget.h"\nint widgetTwice() { return 2 * widget(); }\n' \
  >"$src/mid/Widget.cpp"
printf '#include "mid/Widget.h"\nint coreWidget() { return widget(); }\n' \
  >"$src/mid/CoreWidget.cpp"
printf '#include "./Widget.h"\nint dotWidget() { return widget(); }\n' >"$src/mid/DotWidget.cpp"

cat >"$src/top/CMakeLists.txt" <<'CMAKE'
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/generated/TopVersion.h
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/TopVersion.h.in
            ${PROJECT_BINARY_DIR}/generated/TopVersion.h
    DEPENDS TopVersion.h.in)
add_library(lib_top STATIC Top.cpp Top.h ${PROJECT_BINARY_DIR}/generated/TopVersion.h)
target_include_directories(lib_top PRIVATE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(lib_top PUBLIC mid_widgets)
CMAKE
printf '#pragma once\ninline int top() { return 3; }\n' >"$src/top/Top.h"
printf '#define TOP_VERSION 3\n' >"$src/top/TopVersion.h.in"
printf '#include "top/Top.h"\n#include "TopVersion.h"\n#include "mid/Widget.h"\n%s\n' \
  'int topAll() { return top() + TOP_VERSION + widget(); }' >"$src/top/Top.cpp"

printf 'add_executable(tool Tool.cpp)\n' >"$src/buildtools/CMakeLists.txt"
printf '#include "top/Top.h"\nint main() { return top() - 3; }\n' >"$src/buildtools/Tool.cpp"

configure_and_build() {
  cmake -S "$src" -B "$tree/build" -G Ninja "$@" >"$tree/cmake.log" 2>&1 &&
    cmake --build "$tree/build" >>"$tree/cmake.log" 2>&1 ||
    { cat "$tree/cmake.log" >&2; exit 1; }
}

configure_and_build -DPLANT=OFF
python3 "$check" --build "$tree/build" "$src" ||
  { echo "the clean tree failed the check" >&2; exit 1; }

configure_and_build -DPLANT=ON
printf 'int stray();\n' >"$src/tools/Stray.cpp"
if output=$(python3 "$check" --build "$tree/build" "$src"); then
  echo "the planted tree passed the check" >&2
  exit 1
fi
echo "$output"
expected=(
  'base/RelativeUp.cpp: plant_relative reads top/Top.h of lib_top'
  'mid/DotWidget.cpp: mid_core reads mid/Widget.h of mid_widgets'
  'base/Bare.cpp: plant_bare reads top/Top.h of lib_top'
  'base/Upward.cxx: plant_cxx reads top/Top.h of lib_top'
  'base/Inline.cpp: plant_inl reads top/Top.h of lib_top'
  'base/Macro.cpp: plant_macro reads top/Top.h of lib_top'
  'buildtools/Tool.cpp: tool reads top/Top.h of lib_top'
  'base/CMakeLists.txt: plant_link (base/) links lib_top of top/'
  'mid/CoreWidget.cpp: mid_core reads mid/Widget.h of mid_widgets'
  'base/Generated.cpp: plant_generated reads <build>/generated/TopVersion.h of lib_top'
  'tools/Stray.cpp: folder not listed'
)
status=0
for line in "${expected[@]}"; do
  grep -qF "$line" <<<"$output" || { echo "not reported: $line" >&2; status=1; }
done
reported=$(wc -l <<<"$output")
if [ "$reported" -ne "${#expected[@]}" ]; then
  echo "$reported reports for ${#expected[@]} planted dependencies" >&2
  status=1
fi

# A known offence, listed as printed, is not reported; a listed one that no
# longer occurs is.
mkdir -p "$src/scripts"
{ grep -F 'base/Macro.cpp:' <<<"$output"; echo 'base/Gone.cpp: plant_gone reads top/Top.h'; } \
  >"$src/scripts/check-layers.known"
known_output=$(python3 "$check" --build "$tree/build" "$src" || true)
if grep -qF 'base/Macro.cpp:' <<<"$known_output" ||
  ! grep -qF 'no longer occurs, remove it: base/Gone.cpp' <<<"$known_output" ||
  [ "$(wc -l <<<"$known_output")" -ne "${#expected[@]}" ]; then
  echo "known offences mishandled:" >&2
  echo "$known_output" >&2
  status=1
fi
exit $status
