# The WebAssembly build's setup (emscripten 3.1.6, included by the top-level
# CMakeLists.txt when configured with emcmake). The core's sources build as
# they are: what the old libc++ and the missing ports lack comes from here.
set(TW_WASM_TOOLCHAIN_DIR ${CMAKE_CURRENT_LIST_DIR})

# <coroutine>, floating-point <charconv>, <utf8proc.h>: searched before the
# system's headers (the charconv one goes on to the system's with include_next).
include_directories(BEFORE ${TW_WASM_TOOLCHAIN_DIR}/include)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# utf8proc's upper-case table, dumped from the system's library by a host program.
set(TW_UPPER_TABLE ${CMAKE_BINARY_DIR}/generated/utf8proc_upper_table.inc)
if(NOT EXISTS ${TW_UPPER_TABLE})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
  execute_process(COMMAND cc -O1 ${TW_WASM_TOOLCHAIN_DIR}/make_upper_table.c -lutf8proc -o ${CMAKE_BINARY_DIR}/make_upper_table
                  RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "could not build make_upper_table.c (needs cc and libutf8proc-dev)")
  endif()
  execute_process(COMMAND ${CMAKE_BINARY_DIR}/make_upper_table OUTPUT_FILE ${TW_UPPER_TABLE} RESULT_VARIABLE ran)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "make_upper_table failed")
  endif()
endif()
add_library(tw_utf8proc STATIC ${TW_WASM_TOOLCHAIN_DIR}/utf8proc_compat.c)
target_include_directories(tw_utf8proc PRIVATE ${CMAKE_BINARY_DIR}/generated)
add_library(PkgConfig::UTF8PROC ALIAS tw_utf8proc)

# stb's PNG writer from libstb-dev's header (the header alone is copied, so
# the system's other headers stay out of the wasm include path).
file(COPY /usr/include/stb/stb_image_write.h DESTINATION ${CMAKE_BINARY_DIR}/generated/stb)
add_library(stb STATIC ${TW_WASM_TOOLCHAIN_DIR}/stb_image_write_impl.c)
target_include_directories(stb PUBLIC ${CMAKE_BINARY_DIR}/generated)
target_compile_options(stb PRIVATE -w)

find_package(Threads REQUIRED)

# Programs run under node (the scenario driver): they read and write the
# host's files directly.
function(tw_wasm_node_programs)
  foreach(program ${ARGN})
    if(TARGET ${program})
      target_link_options(${program} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
    endif()
  endforeach()
endfunction()

# The app's pictures are rastered pixel by pixel at the size they are shown
# (the splash's, about 470 x 570 on a phone), on the page's main thread:
# built for size (scripts/web builds at -Oz) that took six times as long as
# at -O3, so this file alone is built for speed.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/art/app_pictures.cpp PROPERTIES COMPILE_OPTIONS "-O3")
