// Writing the command-line modes' text to a redirected stream as UTF-8 bytes, or to a console.
#include "commandoutput.h"

#include <QByteArray>

#include <cstdio>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace tavrin::records {

namespace {

#if defined(Q_OS_WIN)
// The handle of standard output or error; for a program started from a console without
// redirection, the console it was started from; nothing when there is neither.
HANDLE StreamHandle(Stream stream) {
    HANDLE handle = GetStdHandle(stream == Stream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        return handle;
    static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached)
        return nullptr;
    static const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    return console == INVALID_HANDLE_VALUE ? nullptr : console;
}
#endif

} // namespace

void WriteText(Stream stream, const QString& text) {
#if defined(Q_OS_WIN)
    HANDLE handle = StreamHandle(stream);
    if (handle == nullptr)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        // A console shows UTF-16 whatever its code page.
        WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()),
                      static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        const QByteArray bytes = text.toUtf8();
        WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
#else
    const QByteArray bytes = text.toUtf8();
    std::FILE* const file = stream == Stream::Error ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
    std::fflush(file);
#endif
}

} // namespace tavrin::records
