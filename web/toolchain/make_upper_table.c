/* Prints utf8proc's upper-case mapping as C initialisers, "{from, to},"
   for every code point whose upper case differs. Built and run on the
   host when the wasm build is configured. */
#include <stdio.h>
#include <utf8proc.h>

int main(void) {
    for (utf8proc_int32_t c = 0; c <= 0x10FFFF; ++c) {
        utf8proc_int32_t u = utf8proc_toupper(c);
        if (u != c) printf("{0x%X, 0x%X},\n", (unsigned)c, (unsigned)u);
    }
    return 0;
}
