/*
 * Converts between UTF-8 bytes and code points, one character per call, and maps a code point to
 * upper case by binary search in a constant table. Decoding is strict and reports malformed input
 * as a negative result, while encoding checks only the range. The functions keep no state between
 * calls.
 */
#include "utf8proc.h"

#include <stdlib.h>

struct upper_pair {
    utf8proc_int32_t from, to;
};

/* Rows must ascend by from, as make_upper_table.c prints them, or the binary search would miss
   entries. */
static const struct upper_pair upper_table[] = {
#include "utf8proc_upper_table.inc"
};

static int is_cont(utf8proc_uint8_t b) { return (b & 0xC0) == 0x80; }

/* Returns the bytes consumed, 0 for empty input or a negative error; *dst stays -1 unless a
   character was decoded. */
utf8proc_ssize_t utf8proc_iterate(const utf8proc_uint8_t* s, utf8proc_ssize_t len, utf8proc_int32_t* dst) {
    *dst = -1;
    if (len == 0) return 0;
    /* A negative length means the end is unknown. The checks below run left to right, so a
       terminating zero, not being a continuation byte, stops them before anything past it is read. */
    const utf8proc_uint8_t* end = s + (len < 0 ? 4 : len);
    utf8proc_int32_t c = *s++;
    if (c < 0x80) {
        *dst = c;
        return 1;
    }
    /* 80 to BF cannot start a character, C0 and C1 could only start overlong forms, and anything
       above F4 would pass 10FFFF. */
    if (c < 0xC2 || c > 0xF4) return UTF8PROC_ERROR_INVALIDUTF8;
    if (c < 0xE0) {
        if (s >= end || !is_cont(s[0])) return UTF8PROC_ERROR_INVALIDUTF8;
        *dst = ((c & 0x1F) << 6) | (s[0] & 0x3F);
        return 2;
    }
    if (c < 0xF0) {
        if (s + 1 >= end || !is_cont(s[0]) || !is_cont(s[1])) return UTF8PROC_ERROR_INVALIDUTF8;
        if (c == 0xED && s[0] > 0x9F) return UTF8PROC_ERROR_INVALIDUTF8;  /* a surrogate */
        c = ((c & 0xF) << 12) | ((s[0] & 0x3F) << 6) | (s[1] & 0x3F);
        if (c < 0x800) return UTF8PROC_ERROR_INVALIDUTF8;  /* overlong */
        *dst = c;
        return 3;
    }
    if (s + 2 >= end || !is_cont(s[0]) || !is_cont(s[1]) || !is_cont(s[2])) return UTF8PROC_ERROR_INVALIDUTF8;
    /* F0 with a second byte below 90 is overlong; F4 with one above 8F exceeds 10FFFF. */
    if ((c == 0xF0 && s[0] < 0x90) || (c == 0xF4 && s[0] > 0x8F)) return UTF8PROC_ERROR_INVALIDUTF8;
    *dst = ((c & 7) << 18) | ((s[0] & 0x3F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    return 4;
}

/* Writes no terminator, needs room for up to four bytes, and returns 0 with dst untouched when c
   is out of range. */
utf8proc_ssize_t utf8proc_encode_char(utf8proc_int32_t c, utf8proc_uint8_t* dst) {
    if (c < 0) return 0;
    if (c < 0x80) {
        dst[0] = (utf8proc_uint8_t)c;
        return 1;
    }
    if (c < 0x800) {
        dst[0] = (utf8proc_uint8_t)(0xC0 | (c >> 6));
        dst[1] = (utf8proc_uint8_t)(0x80 | (c & 0x3F));
        return 2;
    }
    /* For example 20AC becomes E2 82 AC. */
    if (c < 0x10000) {
        dst[0] = (utf8proc_uint8_t)(0xE0 | (c >> 12));
        dst[1] = (utf8proc_uint8_t)(0x80 | ((c >> 6) & 0x3F));
        dst[2] = (utf8proc_uint8_t)(0x80 | (c & 0x3F));
        return 3;
    }
    if (c < 0x110000) {
        dst[0] = (utf8proc_uint8_t)(0xF0 | (c >> 18));
        dst[1] = (utf8proc_uint8_t)(0x80 | ((c >> 12) & 0x3F));
        dst[2] = (utf8proc_uint8_t)(0x80 | ((c >> 6) & 0x3F));
        dst[3] = (utf8proc_uint8_t)(0x80 | (c & 0x3F));
        return 4;
    }
    return 0;
}

static int compare_from(const void* key, const void* entry) {
    utf8proc_int32_t c = *(const utf8proc_int32_t*)key, from = ((const struct upper_pair*)entry)->from;
    return c < from ? -1 : c > from;
}

/* A code point without a row is its own upper case. */
utf8proc_int32_t utf8proc_toupper(utf8proc_int32_t c) {
    const struct upper_pair* hit = bsearch(&c, upper_table, sizeof upper_table / sizeof upper_table[0],
                                           sizeof upper_table[0], compare_from);
    return hit ? hit->to : c;
}
