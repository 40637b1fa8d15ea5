/*
 * A byte-at-a-time state machine whose state lives in the members, so a sequence cut between two
 * feed calls resumes where it stopped. Data bytes gather in a local string that becomes one Data
 * event before each command and at the end of the call, so data and commands keep their arrival
 * order. commandByte reads the byte after IAC, both in plain data and after a broken
 * subnegotiation; dropped_ counts each sequence thrown away.
 */
#include "platform/serve/TelnetParser.h"

using namespace telnet;

void TelnetParser::emitData(std::string& data, std::vector<TelnetEvent>& out) {
    if (data.empty()) return;
    // A moved-from string is valid but unspecified; clear makes it empty again so feed can keep
    // appending to it.
    out.push_back(TelnetEvent{TelnetEvent::Kind::Data, 0, std::move(data)});
    data.clear();
}

// The byte after IAC, outside a subnegotiation.
void TelnetParser::commandByte(uint8_t byte, std::vector<TelnetEvent>& out) {
    // 251..254 are WILL, WONT, DO and DONT; their option is the next byte, read in State::Verb.
    if (byte >= kWill && byte <= kDont) {
        verb_ = byte;
        state_ = State::Verb;
    } else if (byte == kSb) {
        state_ = State::SubOption;
    } else if (byte == kSe) {
        // SE with no SB open.
        ++dropped_;
        state_ = State::Data;
    } else if (byte >= kNop) {
        out.push_back(TelnetEvent{TelnetEvent::Kind::Command, byte, {}});
        state_ = State::Data;
    } else {
        ++dropped_;
        state_ = State::Data;
    }
}

void TelnetParser::feed(const uint8_t* data, size_t size, std::vector<TelnetEvent>& out) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = data[i];
        switch (state_) {
            case State::Cr:
                state_ = State::Data;
                // CR NUL is a bare CR: the NUL is padding, not a key.
                if (byte == 0) break;
                // Any other byte after CR, LF included, is read as ordinary data.
                [[fallthrough]];
            case State::Data:
                if (byte == kIac) {
                    state_ = State::Iac;
                } else {
                    text += static_cast<char>(byte);
                    if (byte == '\r') state_ = State::Cr;
                }
                break;
            case State::Iac:
                // IAC IAC is a literal 255 in the data, not a command.
                if (byte == kIac) {
                    text += static_cast<char>(kIac);
                    state_ = State::Data;
                } else {
                    emitData(text, out);
                    commandByte(byte, out);
                }
                break;
            case State::Verb: {
                const auto kind = verb_ == kWill   ? TelnetEvent::Kind::Will
                                  : verb_ == kWont ? TelnetEvent::Kind::Wont
                                  : verb_ == kDo   ? TelnetEvent::Kind::Do
                                                   : TelnetEvent::Kind::Dont;
                out.push_back(TelnetEvent{kind, byte, {}});
                state_ = State::Data;
                break;
            }
            case State::SubOption:
                if (byte == kIac) {
                    // IAC right after SB: no option named.
                    ++dropped_;
                    state_ = State::Iac;
                    break;
                }
                // The first byte after SB names the option; the buffer and overflow flag restart
                // for this subnegotiation.
                subOption_ = byte;
                sub_.clear();
                subOverflow_ = false;
                state_ = State::Sub;
                break;
            case State::Sub:
                if (byte == kIac) {
                    state_ = State::SubIac;
                } else if (sub_.size() < kMaxSubnegotiation) {
                    sub_ += static_cast<char>(byte);
                } else {
                    // Bytes past the limit are read and forgotten, but the subnegotiation still
                    // ends only at IAC SE: 300 parameter bytes keep 256, then the whole is
                    // dropped.
                    subOverflow_ = true;
                }
                break;
            case State::SubIac:
                if (byte == kIac) {
                    // IAC IAC inside a subnegotiation is one 255 parameter byte, under the same
                    // limit.
                    if (sub_.size() < kMaxSubnegotiation)
                        sub_ += static_cast<char>(kIac);
                    else
                        subOverflow_ = true;
                    state_ = State::Sub;
                } else if (byte == kSe) {
                    if (subOverflow_) {
                        ++dropped_;
                    } else {
                        out.push_back(TelnetEvent{TelnetEvent::Kind::Subnegotiation, subOption_, sub_});
                    }
                    sub_.clear();
                    state_ = State::Data;
                } else {
                    // A command inside a subnegotiation: the subnegotiation is broken off and the
                    // command read as if it stood alone.
                    ++dropped_;
                    sub_.clear();
                    commandByte(byte, out);
                }
                break;
        }
    }
    emitData(text, out);
}
