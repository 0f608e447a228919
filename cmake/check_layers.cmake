# Fails on an #include "..." that crosses the layers of docs/DESIGN.md §1, and on
# an #include <...> of a backend's library outside that backend.
# Run: cmake -DTW_SRC=<repo>/src -P check_layers.cmake
# Prints each violation as  file:line: LAYER may not include "X" (or <X>).
cmake_minimum_required(VERSION 3.25)
cmake_policy(SET CMP0007 NEW)

# The one table: a layer (a directory under src/) and the layers it may
# include besides itself. "*" means every layer. A header generated into the
# build from src/LAYER/NAME.h.in belongs to LAYER; any other include that
# names no layer (test screens) belongs to "outside", which only the app may
# include.
set(TW_LAYER_TABLE
  "timing:"
  "record:timing"
  # The engine knows no game: it carries the recorder and the history only as
  # pointers to classes declared, not defined, in services.h.
  "engine:"
  # One library per backend; the renderer is shared by the desktop window and
  # the headless driver's screenshots.
  "backends/headless:engine,timing,record"
  "backends/render:engine"
  "backends/desktop:engine,timing,record,backends/render"
  "backends/sqlite:engine,timing,record"
  "backends/jni:engine"
  # The browser paints the layout the renderer computes; it runs the
  # desktop's frame clock and synthesised sounds, which need no SDL.
  "backends/web:engine,timing,record,backends/render,backends/desktop"
  # The scenario language, runner and monkey, over the headless backend.
  "driver:engine,timing,record,backends/headless"
  # game/ holds the preference keys, the game-type table and the shared
  # widgets; the interstitial advert is shown on the game and menu screens.
  "game:engine,timing,record,ads"
  "ads:engine,timing,record"
  # art/ draws the app's pictures; the app hands them to the renderer.
  "art:engine"
  "timecontrols:engine,timing,record,game,ads"
  "menus:engine,timing,record,game,ads"
  "sharing:engine,timing,record,game"
  "review:engine,timing,record,game"
  "screens:engine,timing,record,game,ads,timecontrols,menus,sharing,review"
  "app:*")

# The backends' libraries: a header matching the pattern, and the layers that
# may include it (the engine and the app's logic stay free of them).
set(TW_LIBRARY_TABLE
  "SDL[^/]*\\.h|X11/.*|xcb/.*|fribidi.*:backends/render,backends/desktop,app"
  "sqlite3\\.h:backends/sqlite"
  "jni\\.h:backends/jni"
  "emscripten.*:backends/web,app")

if(NOT TW_SRC)
  get_filename_component(TW_SRC "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()

set(layers "")
foreach(row IN LISTS TW_LAYER_TABLE)
  string(FIND "${row}" ":" colon)
  string(SUBSTRING "${row}" 0 ${colon} name)
  math(EXPR from "${colon} + 1")
  string(SUBSTRING "${row}" ${from} -1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  list(APPEND layers "${name}")
  set("may_${name}" "${name};${allowed}")
endforeach()
set(libraries "")
foreach(row IN LISTS TW_LIBRARY_TABLE)
  string(FIND "${row}" ":" colon REVERSE)
  string(SUBSTRING "${row}" 0 ${colon} pattern)
  math(EXPR from "${colon} + 1")
  string(SUBSTRING "${row}" ${from} -1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  list(LENGTH libraries n)
  list(APPEND libraries ${n})
  set("library_${n}" "${pattern}")
  set("library_${n}_in" "${allowed}")
endforeach()

# The layer of a path relative to src/: the longest layer directory it is in.
function(tw_layer_of path out)
  set(best "")
  foreach(l IN LISTS layers)
    string(LENGTH "${l}" n)
    string(LENGTH "${best}" bn)
    if(path MATCHES "^${l}/" AND n GREATER bn)
      set(best "${l}")
    endif()
  endforeach()
  if(best STREQUAL "")
    set(best "outside")
  endif()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${TW_SRC}" "${TW_SRC}/*.h" "${TW_SRC}/*.cpp" "${TW_SRC}/*.h.in")
list(SORT files)
set(failures 0)
foreach(rel IN LISTS files)
  tw_layer_of("${rel}" layer)
  if(layer STREQUAL "outside")
    message(SEND_ERROR "src/${rel}: in no layer of cmake/check_layers.cmake")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  file(READ "${TW_SRC}/${rel}" text)
  if(NOT text MATCHES "#[ \t]*include")
    continue()
  endif()
  # One list element a line: neutralise the characters lists treat specially.
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  get_filename_component(dir "${rel}" DIRECTORY)
  set(lineno 0)
  foreach(line IN LISTS lines)
    math(EXPR lineno "${lineno} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(inc "${CMAKE_MATCH_1}")
      foreach(n IN LISTS libraries)
        if(inc MATCHES "^(${library_${n}})$" AND NOT layer IN_LIST "library_${n}_in")
          message("src/${rel}:${lineno}: ${layer} may not include <${inc}>")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(inc "${CMAKE_MATCH_1}")
    if(EXISTS "${TW_SRC}/${dir}/${inc}" AND NOT inc MATCHES "/")
      set(target "${layer}")            # beside the includer
    elseif(EXISTS "${TW_SRC}/${inc}" OR EXISTS "${TW_SRC}/${inc}.in")
      tw_layer_of("${inc}" target)
    else()
      set(target "outside")
    endif()
    if(NOT "*" IN_LIST "may_${layer}" AND NOT target IN_LIST "may_${layer}")
      message("src/${rel}:${lineno}: ${layer} may not include \"${inc}\"")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) across layers (table: cmake/check_layers.cmake)")
endif()
