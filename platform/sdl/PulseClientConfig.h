#pragma once
// Through a PulseAudio server, the program's sound goes over the socket and
// never in shared memory (see PulseClientConfig.cpp for why). The client
// library that SDL loads (libpulse) takes that only from its configuration
// file, so the process gets one of its own: the user's files, included as
// they are, and `enable-shm = no`. Nothing on disk changes, and the programs
// it starts get the environment without it.

#include <optional>
#include <string>
#include <vector>

namespace platform::sdl {

// Once a process, before SDL's audio starts and while no other thread reads
// the environment.
void keepSoundOutOfSharedMemory();

// The client configuration files libpulse reads, in its order: the one it
// finds ($PULSE_CLIENTCONFIG; else client.conf in $PULSE_CONFIG_PATH; else
// ~/.pulse/client.conf or ~/.config/pulse/client.conf; else
// /etc/pulse/client.conf), then the *.conf files of that name with ".d"
// added, by name.
std::vector<std::string> pulseClientConfigFiles();

// A configuration that reads these files and then turns shared memory off;
// none when a file's name cannot stand in an include (the configuration is
// then left as it is).
std::optional<std::string> configWithoutSharedMemory(const std::vector<std::string>& files);

}  // namespace platform::sdl
