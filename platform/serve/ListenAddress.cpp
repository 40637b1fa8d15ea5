/*
 * Reads [ADDR:]PORT into a numeric host and port, opens a non-blocking listening socket on the
 * first address getaddrinfo returns, and turns a peer's socket address into text.
 */
#include "platform/serve/ListenAddress.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool parseListenAddress(const std::string& text, ListenAddress& out, std::string& error) {
    std::string host = "127.0.0.1";
    std::string port = text;
    // Bracketed form: the text after ']' must be ':' and a port, so [::1] alone is refused.
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            error =
                "--serve takes [ADDR:]PORT, and an IPv6 address in brackets is followed by :PORT, not '" + text + "'";
            return false;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // At most five digits reach std::stoi, so it cannot throw; 99999 passes the length check and
    // fails the range.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) < 1 || std::stoi(port) > 65535) {
        error = "--serve takes [ADDR:]PORT with a port from 1 to 65535, not '" + text + "'";
        return false;
    }
    // Large enough for either family's binary address; only whether parsing succeeds is used.
    unsigned char buffer[sizeof(in6_addr)];
    if (inet_pton(AF_INET, host.c_str(), buffer) != 1 && inet_pton(AF_INET6, host.c_str(), buffer) != 1) {
        error = "--serve: '" + host + "' is not an IPv4 or IPv6 address (use 0.0.0.0 or :: to listen on all)";
        return false;
    }
    out.host = host;
    out.port = std::stoi(port);
    return true;
}

int openListener(const ListenAddress& address, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The numeric flags keep getaddrinfo from any name lookup; AI_PASSIVE gives an address fit for
    // bind.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "cannot listen on " + address.host + ": not an address";
        return -1;
    }
    const int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0) {
        error = std::string("cannot open a socket: ") + std::strerror(errno);
        freeaddrinfo(found);
        return -1;
    }
    const int on = 1;
    // Lets a restarted server bind the port while old connections still linger.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (found->ai_family == AF_INET6) {
        // "::" means every address, IPv4 ones too, whatever the system's default.
        const int off = 0;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    const bool ok = bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, 128) == 0;
    // errno is saved before freeaddrinfo, which could change it.
    const int saved = errno;
    freeaddrinfo(found);
    if (!ok) {
        // An IPv6 host goes in brackets so the port after it stays readable.
        const bool bracket = address.host.find(':') != std::string::npos;
        error = "cannot listen on " + (bracket ? "[" + address.host + "]" : address.host) + ":" + port + ": " +
                std::strerror(saved);
        close(fd);
        return -1;
    }
    return fd;
}

std::string peerText(const void* address, int* port) {
    const auto* sa = static_cast<const sockaddr*>(address);
    // Other families leave ? and do not touch port.
    char text[INET6_ADDRSTRLEN] = "?";
    if (sa->sa_family == AF_INET) {
        const auto* in = static_cast<const sockaddr_in*>(address);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        if (port != nullptr) *port = ntohs(in->sin_port);
    } else if (sa->sa_family == AF_INET6) {
        const auto* in6 = static_cast<const sockaddr_in6*>(address);
        // An IPv4 viewer on a "::" listener counts as its IPv4 address.
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr))
            inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        if (port != nullptr) *port = ntohs(in6->sin6_port);
    }
    return text;
}
