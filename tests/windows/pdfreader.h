// The suites that read their PDFs back with pdftotext (poppler-utils). It is a Linux program: a
// Windows suite under Wine cannot start it, so there the checks stop once the PDF is written,
// and the Linux suite reads it.
#pragma once

#include <QTest>

#if defined(Q_OS_WIN)
#define SKIP_WITHOUT_PDF_READER()                                                                  \
    QSKIP("pdftotext is a Linux program that the Windows suite cannot start; the Linux suite "     \
          "reads this PDF back")
#else
#define SKIP_WITHOUT_PDF_READER() static_cast<void>(0)
#endif
