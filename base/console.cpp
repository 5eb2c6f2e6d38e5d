/*
 * Tells whether a stream is a terminal and how wide it is, and reads a line with echo turned off.
 * The two implementations of ask_unseen follow the same order: open the terminal, show the prompt,
 * save the mode, read, restore the mode, end the line. The mode belongs to the terminal and
 * outlasts the program, so it must be restored.
 */
#include "base/console.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "base/paths.h"
#else
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace lom {

#ifdef _WIN32

bool is_terminal(int fd) { return ::_isatty(fd) != 0; }

int terminal_columns() {
    if (!is_terminal(1)) return 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    // Both edges are inclusive: 0 and 119 give 120 columns.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

std::string ask_unseen(const std::string& prompt) {
    // The console itself, as the terminal is on Linux: standard input may be a pipe.
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    std::string answer;
    DWORD mode = 0;
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode)) {
        const std::wstring wide = wide_from_bytes(prompt);
        DWORD n = 0;
        WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &n, nullptr);
        // Line input makes the read wait for Enter.
        SetConsoleMode(in, (mode | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
        std::wstring typed;
        wchar_t buf[256];
        // A long line comes in pieces: 300 characters with "\r\n" are read as 256 and 46 units.
        while (ReadConsoleW(in, buf, 256, &n, nullptr) && n > 0) {
            typed.append(buf, n);
            if (typed.find(L'\n') != std::wstring::npos) break;
        }
        SetConsoleMode(in, mode);
        WriteConsoleW(out, L"\r\n", 2, &n, nullptr);
        // Without a line break this is npos, and substr keeps everything.
        const std::size_t end = typed.find_first_of(L"\r\n");
        answer = utf8_from_wide(typed.substr(0, end));
    }
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    return answer;
}

#else

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

int terminal_columns() {
    winsize ws{};
    if (!is_terminal(1) || ::ioctl(1, TIOCGWINSZ, &ws) != 0) return 0;
    return ws.ws_col;
}

std::string ask_unseen(const std::string& prompt) {
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (tty == nullptr) return {};
    std::fputs(prompt.c_str(), tty);
    // Shows the prompt before the read, and C requires it between writing and reading one stream.
    std::fflush(tty);
    termios old{};
    const bool term = tcgetattr(fileno(tty), &old) == 0;
    if (term) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards keys typed before the prompt, so they do not become part of the
        // answer.
        tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
    }
    std::string answer;
    // `c` is an int so that EOF stays distinct from the byte 0xFF.
    for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';) answer += static_cast<char>(c);
    if (term) tcsetattr(fileno(tty), TCSAFLUSH, &old);
    std::fputc('\n', tty);
    std::fclose(tty);
    return answer;
}

#endif

}  // namespace lom
