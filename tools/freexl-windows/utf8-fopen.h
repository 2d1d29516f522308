/* Included ahead of FreeXL's source in its Windows build: fopen takes the file's name in UTF-8,
   which the C library's own fopen reads in the system's ANSI code page, where a name in another
   language has no spelling. */
#ifndef TAVRIN_FREEXL_UTF8_FOPEN_H
#define TAVRIN_FREEXL_UTF8_FOPEN_H

#include <stdio.h>

FILE* tavrin_utf8_fopen(const char* path, const char* mode);
#define fopen tavrin_utf8_fopen

#endif
