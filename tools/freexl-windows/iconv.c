/* The iconv and UTF-8 fopen of FreeXL's Windows build (iconv.h, utf8-fopen.h): each converts
   through MultiByteToWideChar and WideCharToMultiByte. */
#include "iconv.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* One per iconv_open call, holding only the source code page, so a descriptor carries no
   conversion state from one iconv call to the next. */
struct tavrin_iconv {
    UINT code_page; /* of the input; 1200 for UTF-16LE */
};

static int same_name(const char* a, const char* b) {
    return _stricmp(a, b) == 0;
}

/* Only conversions to UTF-8 are made, and both names are compared without regard to case. A name
   of CP followed by digits is read as a decimal code page, so "cp1252" gives 1252, while "CPabc"
   gives 0 and is refused below. */
iconv_t iconv_open(const char* to, const char* from) {
    UINT code_page = 0;
    if (same_name(to, "UTF-8")) {
        if (same_name(from, "UTF-16LE"))
            code_page = 1200;
        else if (same_name(from, "ASCII"))
            code_page = 20127;
        else if (same_name(from, "MacRoman"))
            code_page = 10000;
        else if (_strnicmp(from, "CP", 2) == 0 && from[2] != '\0')
            code_page = (UINT)strtoul(from + 2, NULL, 10);
    }
    /* Code page 1200 skips IsValidCodePage because wide_text copies it as it stands instead of
       passing it to MultiByteToWideChar. */
    if (code_page == 0 || (code_page != 1200 && !IsValidCodePage(code_page))) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    iconv_t cd = malloc(sizeof *cd);
    if (cd == NULL) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    cd->code_page = code_page;
    return cd;
}

int iconv_close(iconv_t cd) {
    free(cd);
    return 0;
}

/* The input as UTF-16, in a buffer the caller frees; NULL when it does not convert. */
static wchar_t* wide_text(UINT code_page, const char* in, size_t in_left, int* length) {
    wchar_t* wide = NULL;
    if (code_page == 1200) {
        /* An odd byte count cannot be whole UTF-16 units, and the unit count must fit the int
           lengths of the Windows calls. For example, 6 bytes give a length of 3. */
        if (in_left % 2 != 0 || in_left / 2 > INT_MAX)
            return NULL;
        *length = (int)(in_left / 2);
        wide = malloc(in_left + sizeof(wchar_t));
        if (wide != NULL)
            memcpy(wide, in, in_left); /* the input need not be aligned */
        return wide;
    }
    if (in_left > INT_MAX)
        return NULL;
    *length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in, (int)in_left, NULL, 0);
    if (*length <= 0)
        return NULL;
    /* The first call only measured; the second fills the buffer and must give the same count, or
       the text is dropped. */
    wide = malloc(((size_t)*length + 1) * sizeof(wchar_t));
    if (wide != NULL && MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in, (int)in_left, wide,
                                            *length) != *length) {
        free(wide);
        wide = NULL;
    }
    return wide;
}

/* All or nothing: the caller's pointers and counts move only after the whole input is written, so
   each failure leaves them as they were. */
size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left) {
    if (in == NULL || *in == NULL || *in_left == 0)
        return 0; /* no state to reset, nothing to convert */
    int length = 0;
    wchar_t* wide = wide_text(cd->code_page, *in, *in_left, &length);
    if (wide == NULL) {
        errno = EILSEQ;
        return (size_t)-1;
    }
    /* This call only measures. WC_ERR_INVALID_CHARS makes an unpaired surrogate in UTF-16LE input
       fail here with EILSEQ. */
    const int needed =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, NULL, 0, NULL, NULL);
    if (needed <= 0) {
        free(wide);
        errno = EILSEQ;
        return (size_t)-1;
    }
    if ((size_t)needed > *out_left) {
        free(wide);
        errno = E2BIG;
        return (size_t)-1;
    }
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, *out, needed, NULL, NULL);
    free(wide);
    *in += *in_left;
    *in_left = 0;
    *out += needed;
    *out_left -= (size_t)needed;
    return 0;
}

FILE* tavrin_utf8_fopen(const char* path, const char* mode) {
    wchar_t wide_path[32768];
    wchar_t wide_mode[16];
    /* With a length of -1 the terminator is converted too. A path needing more wide characters
       than the buffer holds fails conversion and is reported as EINVAL. */
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide_path, 32768) <= 0 ||
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, mode, -1, wide_mode, 16) <= 0) {
        errno = EINVAL;
        return NULL;
    }
    return _wfopen(wide_path, wide_mode);
}
