/* The iconv FreeXL's Windows build calls, over Windows' own code-page conversion: conversions to
   UTF-8 only, from the code pages an .xls names (CPnnn, ASCII, MacRoman, UTF-16LE), each call
   converting the whole input at once, as FreeXL asks. */
#ifndef TAVRIN_FREEXL_ICONV_H
#define TAVRIN_FREEXL_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tavrin_iconv* iconv_t;

/* (iconv_t)-1 with errno EINVAL for a conversion it does not make. */
iconv_t iconv_open(const char* to, const char* from);
/* 0, or (size_t)-1 with errno EILSEQ (a byte sequence the code page does not have) or E2BIG
   (no room for the whole text), nothing converted. */
size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
