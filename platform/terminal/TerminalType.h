// Whether TERM names a terminal the show can drive: the show sends xterm's sequences without
// reading terminfo, so it insists on a type the system knows (an entry in the terminfo
// database, looked up as ncurses does: dir/<first letter>/<name> or dir/<hex code>/<name>) that
// is not "dumb". The check reads file names only; it cannot tell a terminal that lies.
#pragma once

#include <string>
#include <vector>

// Where terminfo entries are looked for, in order: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS (an
// empty item there means the system directory), /etc/terminfo, /lib/terminfo,
// /usr/share/terminfo.
std::vector<std::string> terminfoDirectories();

// True when one of dirs holds an entry for term.
bool terminfoEntryExists(const std::string& term, const std::vector<std::string>& dirs);

// The entry's colour count (max_colors): 0 when it has none, -1 when no entry can be read.
int terminfoColours(const std::string& term, const std::vector<std::string>& dirs);

// Empty unless term's entry says it has fewer than 8 colours: then why the show, which draws
// in 16, will not guess colours for it, and what to use instead.
std::string terminalColourProblem(const std::string& term, const std::vector<std::string>& dirs);

// Empty when term can be driven; otherwise a message saying why not and what to use instead.
std::string terminalTypeProblem(const std::string& term, const std::vector<std::string>& dirs);
