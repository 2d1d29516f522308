/* FreeXL's Windows build includes this header but calls nothing in it. */
#ifndef TAVRIN_FREEXL_LOCALCHARSET_H
#define TAVRIN_FREEXL_LOCALCHARSET_H
#endif
