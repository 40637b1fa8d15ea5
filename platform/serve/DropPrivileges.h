// Giving up root once the listening socket is open: the process takes the named user's uid, its
// primary group and no supplementary groups, and checks root cannot be had back. A process not
// started as root keeps its user and is not asked to change.
#pragma once

#include <string>

// True when root was given up (or never held); else false with error saying why.
bool dropPrivileges(const std::string& user, std::string& error);
