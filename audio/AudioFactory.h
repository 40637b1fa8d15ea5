// Two implementations: AudioFactory.cpp here (SDL's sound device), and
// platform/web/WebAudioFactory.cpp in the web build (no device; the page plays the samples).
// Builds the music services the platforms hand to the show: a sound-device stream (silent
// when no device can be opened or sound is muted) or a stream on a virtual clock for offline
// rendering. Both decode the same way and give the same spectrum.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ports/AudioService.h"

// A live stream heard through the sound device; with mute, or without a device, a silent
// stream whose position follows monotonicMs from the start of play.
std::unique_ptr<AudioService> makeDeviceAudio(bool mute, std::function<uint32_t()> monotonicMs);

// An offline stream whose play position is virtualMs() clamped to the music's duration.
std::unique_ptr<AudioService> makeVirtualAudio(std::function<int64_t()> virtualMs);

// Why the live stream ended up silent, or empty while it plays through a device.
std::string audioSilenceReason(const AudioService& audio);

// Makes the live stream's next play() start ms into the music (rehearsing a late scene); the
// play position then counts from there. Offline streams ignore it.
void setAudioStartMs(AudioService& audio, int32_t ms);
