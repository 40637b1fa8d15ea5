// Fuzz target: any bytes, in any chunks, at any times, into the input parser. It must never
// crash, never report a key the program does not know, never hold more than one sequence's worth
// of bytes, and always read a clean key correctly after a pause.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ports/Platform.h"
#include "platform/terminal/InputParser.h"

namespace {

bool knownKey(int code) {
    const Key k = static_cast<Key>(code);
    if (k == Key::Escape || k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right || k == Key::F5 || k == Key::F6 ||
        k == Key::F8 || k == Key::F9)
        return true;
    // The viewer's keys.
    return k == Key::Space || k == Key::PageUp || k == Key::PageDown || k == Key::Home || k == Key::F1 || k == Key::H ||
           k == Key::M || k == Key::N || k == Key::P || k == Key::Q || k == Key::F || k == Key::Plus || k == Key::Minus ||
           k == Key::Comma || k == Key::Period || k == Key::Slash;
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputParser parser;
    std::vector<InputEvent> events;
    uint32_t now = 0xFFFFFF00u;  // across the tick wrap
    size_t pos = 0;
    while (pos < size) {
        // Each chunk: one byte for its length (0-31) and the gap before it (0-63 ms), then bytes.
        const uint8_t head = data[pos++];
        const size_t length = head & 31;
        now += (head >> 5) * 9;
        const size_t n = length < size - pos ? length : size - pos;
        parser.feed(reinterpret_cast<const char*>(data + pos), n, now, events);
        pos += n;
        if ((head & 0x80) != 0) parser.expire(now, events);
    }
    for (const InputEvent& e : events) {
        const bool key = e.kind == InputEvent::Kind::KeyPress || e.kind == InputEvent::Kind::KeyRepeat ||
                         e.kind == InputEvent::Kind::KeyRelease;
        if (key) check(knownKey(e.code));
        if (e.kind == InputEvent::Kind::Text) check(e.code == 13 || (e.code >= 0x20 && e.code < 0x7F));
    }
    parser.expire(now + InputParser::kEscapeTimeoutMs, events);
    check(!parser.waiting());
    events.clear();
    parser.feed("\x1b[17~", 5, now + 1000, events);
    check(events.size() == 1 && events[0].kind == InputEvent::Kind::KeyPress && events[0].code == keyCode(Key::F6));
    return 0;
}
