// What the show reads from and drives in the outside world, handed to it by whoever runs it:
// the port's parts (ticks, keys, calendar, dialogs, presenter) and the music service. The
// references must outlive the show; nothing here owns anything.
#pragma once

#include "audio/MusicPlayer.h"
#include "ports/Platform.h"

struct ShowPorts {
    TickSource& ticks;
    KeySource& keys;
    Calendar& calendar;
    Dialogs& dialogs;
    Presenter& presenter;
    MusicPlayer& music;
};

// Every part from one port, with the music service that plays through its audio.
inline ShowPorts portsOf(Platform& port, MusicPlayer& music) {
    return ShowPorts{port, port, port, port, port.presenter(), music};
}
