/*
 * Turns a comma-separated key script into KeyEvent frame ranges and answers whether a key is down
 * in a given frame. parseKeyScript splits the text at commas, looks each NAME up in kNames,
 * converts its milliseconds to 20 ms frame numbers and appends one event per item. isDown scans
 * every event, so overlapping or repeated events for one key simply all count.
 */
#include "platform/offline/KeyScript.h"

#include <cerrno>
#include <cstdlib>

#include "ports/Platform.h"

namespace {

struct KeyName {
    const char* name;
    Key key;
};

// The viewer's keys come last: a recording has no viewer, so pressing them must change nothing.
constexpr KeyName kNames[] = {
    {"ESC", Key::Escape},  {"F5", Key::F5},         {"F6", Key::F6},         {"F8", Key::F8},       {"F9", Key::F9},
    {"UP", Key::Up},       {"DOWN", Key::Down},     {"LEFT", Key::Left},     {"RIGHT", Key::Right}, {"SPACE", Key::Space},
    {"PGUP", Key::PageUp}, {"PGDN", Key::PageDown}, {"HOME", Key::Home},     {"F1", Key::F1},       {"H", Key::H},
    {"M", Key::M},         {"N", Key::N},           {"P", Key::P},           {"Q", Key::Q},         {"PLUS", Key::Plus},
    {"MINUS", Key::Minus}, {"COMMA", Key::Comma},   {"PERIOD", Key::Period},
};

// Only plain decimal digits up to one billion pass: the first-character test refuses a sign or
// leading space that strtoll would accept, and *end refuses trailing text, so "1500" gives 1500
// while "15x" and "-5" fail.
bool parseMs(const std::string& text, int64_t& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > 1000000000LL) return false;
    out = v;
    return true;
}

}  // namespace

bool KeyScript::isDown(Key key, int64_t frame) const {
    for (const auto& e : events) {
        if (e.key == key && frame >= e.firstFrame && frame <= e.lastFrame) return true;
    }
    return false;
}

bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error) {
    script.events.clear();
    // Empty text is a valid script with no events, but an empty item inside it, as in
    // "UP@0,,ESC@40" or a trailing comma, has no '@' and fails.
    if (text.empty()) return true;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        const auto at = item.find('@');
        bool ok = at != std::string::npos;
        KeyEvent event{Key::None, 0, -1};
        if (ok) {
            const std::string name = item.substr(0, at);
            ok = false;
            // Names match case-sensitively and exactly; the entries of kNames are all distinct, so
            // at most one matches.
            for (const auto& k : kNames) {
                if (name == k.name) {
                    event.key = k.key;
                    ok = true;
                }
            }
        }
        if (ok) {
            const std::string when = item.substr(at + 1);
            const auto dash = when.find('-');
            int64_t ms = 0;
            int64_t ms2 = 0;
            if (dash == std::string::npos) {
                ok = parseMs(when, ms);
                // Pressed in the one frame whose time first reaches MS.
                event.firstFrame = event.lastFrame = (ms + 19) / 20;
            } else {
                ok = parseMs(when.substr(0, dash), ms) && parseMs(when.substr(dash + 1), ms2) && ms <= ms2;
                // Held in every frame k with MS <= 20k <= MS2.
                event.firstFrame = (ms + 19) / 20;
                // Rounds down, so "UP@30-70" holds frames 2 and 3 (40 and 60 ms). A range with no
                // multiple of 20 inside, such as 41-59, gives first 3 and last 2, an event no
                // frame matches.
                event.lastFrame = ms2 / 20;
            }
        }
        if (!ok) {
            error = "--keys: cannot read '" + item +
                    "' (NAME@MS or NAME@MS-MS2, NAME one of ESC F5 F6 F8 F9 UP DOWN LEFT RIGHT, or a viewer "
                    "key SPACE PGUP PGDN HOME F1 H M N P Q PLUS MINUS COMMA PERIOD)";
            return false;
        }
        script.events.push_back(event);
        // Stopping here rather than on the loop test lets a final empty item after a trailing
        // comma still be read, and fail.
        if (comma == text.size()) break;
    }
    return true;
}
