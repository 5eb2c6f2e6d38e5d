// The few socket calls of the preview that differ between the systems, each wait bounded
// and none of them raising a signal.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <climits>
#include <cstddef>

namespace lom {

#ifdef _WIN32
using PreviewSocket = SOCKET;
#else
using PreviewSocket = int;
#endif

/// True when `s` becomes readable (POLLIN) or writable (POLLOUT) within `ms`.
inline bool wait_socket(PreviewSocket s, short what, int ms) {
    pollfd p{s, what, 0};
#ifdef _WIN32
    const int n = ::WSAPoll(&p, 1, ms);
#else
    int n;
    do {
        n = ::poll(&p, 1, ms);
    } while (n < 0 && errno == EINTR);
#endif
    return n > 0 && (p.revents & (POLLERR | POLLNVAL)) == 0;
}

/// What has come on `s` without taking it and without waiting; < 0 when nothing has.
inline long peek_now(PreviewSocket s, char* buf, std::size_t size) {
#ifdef _WIN32
    // A blocking socket's peek would wait for data.
    if (!wait_socket(s, POLLIN, 0)) return -1;
    return ::recv(s, buf, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), MSG_PEEK);
#else
    return ::recv(s, buf, size, MSG_PEEK | MSG_DONTWAIT);
#endif
}

/// Takes up to `size` bytes that have come on `s`, without waiting.
inline long take_now(PreviewSocket s, char* buf, std::size_t size) {
#ifdef _WIN32
    if (!wait_socket(s, POLLIN, 0)) return -1;
    return ::recv(s, buf, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
#else
    return ::recv(s, buf, size, MSG_DONTWAIT);
#endif
}

inline long receive(PreviewSocket s, char* buf, std::size_t size) {
#ifdef _WIN32
    return ::recv(s, buf, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
#else
    ssize_t n;
    do {
        n = ::recv(s, buf, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
#endif
}

/// A peer that has gone makes this fail, not end the program.
inline long send_some(PreviewSocket s, const char* buf, std::size_t size) {
#ifdef _WIN32
    return ::send(s, buf, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
#else
    ssize_t n;
    do {
        n = ::send(s, buf, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
#endif
}

inline void close_socket(PreviewSocket s) {
#ifdef _WIN32
    ::closesocket(s);
#else
    ::close(s);
#endif
}

/// Makes a blocked read or write of `s` in another thread fail at once.
inline void break_socket(PreviewSocket s) {
#ifdef _WIN32
    ::shutdown(s, SD_BOTH);
#else
    ::shutdown(s, SHUT_RDWR);
#endif
}

}  // namespace lom
