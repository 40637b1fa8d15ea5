// Splits the bytes a telnet client sends into data and the protocol's commands: IAC commands,
// WILL/WONT/DO/DONT with their option, and subnegotiations (IAC SB option ... IAC SE). Pure:
// bytes in, events out; any chunking of the same bytes gives the same events.
// Limits: a subnegotiation holds at most kMaxSubnegotiation bytes; a longer one is dropped whole
// (the bytes up to its IAC SE are read and forgotten). A malformed sequence (IAC followed by a
// byte no command has, IAC inside a subnegotiation followed by neither IAC nor SE) is dropped and
// parsing goes on with the next byte. Data comes out with IAC IAC as one 255 byte and the NUL a
// client sends after a bare CR taken away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace telnet {
inline constexpr uint8_t kSe = 240;
inline constexpr uint8_t kNop = 241;
inline constexpr uint8_t kSb = 250;
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kIac = 255;
// Options.
inline constexpr uint8_t kBinary = 0;
inline constexpr uint8_t kEcho = 1;
inline constexpr uint8_t kSuppressGoAhead = 3;
inline constexpr uint8_t kTerminalType = 24;
inline constexpr uint8_t kWindowSize = 31;
// TTYPE subnegotiation: IS carries the name, SEND asks for it.
inline constexpr uint8_t kIs = 0;
inline constexpr uint8_t kSend = 1;
}  // namespace telnet

struct TelnetEvent {
    enum class Kind : uint8_t {
        Data,            // bytes: what the viewer typed
        Will,            // option
        Wont,            // option
        Do,              // option
        Dont,            // option
        Subnegotiation,  // option, bytes: the parameters after it
        Command,         // option: the command byte (NOP, AYT, BRK, ...); nothing to act on
    };
    Kind kind;
    uint8_t option = 0;
    std::string bytes;
};

class TelnetParser {
public:
    static constexpr size_t kMaxSubnegotiation = 256;

    // Appends the events of these bytes; data runs are joined into one Data event per call.
    void feed(const uint8_t* data, size_t size, std::vector<TelnetEvent>& out);

    // Sequences dropped so far (too long or malformed).
    uint64_t dropped() const { return dropped_; }

private:
    enum class State : uint8_t { Data, Cr, Iac, Verb, SubOption, Sub, SubIac };

    void commandByte(uint8_t byte, std::vector<TelnetEvent>& out);
    void emitData(std::string& data, std::vector<TelnetEvent>& out);

    State state_ = State::Data;
    uint8_t verb_ = 0;
    uint8_t subOption_ = 0;
    bool subOverflow_ = false;
    std::string sub_;
    uint64_t dropped_ = 0;
};
