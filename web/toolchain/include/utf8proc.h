// The three utf8proc calls the core makes, for the wasm build (Debian has
// no utf8proc source to build for it). Decoding accepts exactly the
// well-formed UTF-8 utf8proc accepts; the upper-case mapping is a table
// dumped from the system's utf8proc at build time (make_upper_table.c).
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t utf8proc_uint8_t;
typedef int32_t utf8proc_int32_t;
typedef ptrdiff_t utf8proc_ssize_t;

#define UTF8PROC_ERROR_INVALIDUTF8 -3

utf8proc_ssize_t utf8proc_iterate(const utf8proc_uint8_t* str, utf8proc_ssize_t strlen,
                                  utf8proc_int32_t* codepoint_ref);
utf8proc_ssize_t utf8proc_encode_char(utf8proc_int32_t codepoint, utf8proc_uint8_t* dst);
utf8proc_int32_t utf8proc_toupper(utf8proc_int32_t c);

#ifdef __cplusplus
}
#endif
