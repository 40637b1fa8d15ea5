// Where the server listens: "[ADDR:]PORT" read into an address and a port, and the listening
// socket opened there. ADDR is an IPv4 or IPv6 address in digits (IPv6 in brackets, or bare
// with the port after the last colon: "[::1]:8023", ":::8023"); without it, 127.0.0.1, so
// that listening on every address is always asked for by name (0.0.0.0 or ::; :: takes IPv4
// too). No names are looked up.
#pragma once

#include <string>

struct ListenAddress {
    std::string host = "127.0.0.1";
    int port = 0;
};

// False with error naming what is wrong with text.
bool parseListenAddress(const std::string& text, ListenAddress& out, std::string& error);

// A non-blocking listening socket, or -1 with error set.
int openListener(const ListenAddress& address, std::string& error);

// "1.2.3.4" or "::1" from a socket address; the port goes to port when not null.
std::string peerText(const void* sockaddr, int* port = nullptr);
