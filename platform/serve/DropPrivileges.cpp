/*
 * Turns a root process into the named unprivileged user by clearing supplementary groups, then
 * setting the group, then the user, and finally checks that setuid(0) fails.
 */
#include "platform/serve/DropPrivileges.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool dropPrivileges(const std::string& user, std::string& error) {
    if (geteuid() != 0 && getuid() != 0) return true;
    const passwd* entry = getpwnam(user.c_str());
    if (entry == nullptr) {
        error = "cannot become user '" + user + "': no such user (name one with --user)";
        return false;
    }
    if (entry->pw_uid == 0) {
        error = "--user " + user + " is root; name an unprivileged user to serve as";
        return false;
    }
    const uid_t uid = entry->pw_uid;
    const gid_t gid = entry->pw_gid;
    // setgroups and setgid need root, so both must run before setuid gives it up; the || chain
    // stops at the first failure.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
        error = "cannot become user '" + user + "': " + std::strerror(errno);
        return false;
    }
    // Once given up, root must stay gone.
    if (setuid(0) == 0 || geteuid() == 0) {
        error = "root could be taken back after becoming '" + user + "'";
        return false;
    }
    return true;
}
