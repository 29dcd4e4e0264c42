// The client configuration that keeps the sound out of shared memory: it
// reads the files libpulse would read, where libpulse looks for them, and
// then turns shared memory off. (SoundServer.* check that the server gets no
// shared memory and that the user's settings still count.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/PulseClientConfig.h"
#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"
#include "tests/platform/sdl/TestAudio.h"

namespace fs = std::filesystem;
using audiotest::ScopedEnv;
using platform::sdl::configWithoutSharedMemory;
using platform::sdl::pulseClientConfigFiles;

namespace {

// Without the variables that point libpulse elsewhere, for as long as it
// lives.
class PlainEnvironment {
public:
    PlainEnvironment()
    {
        for (const char* name : {"PULSE_CLIENTCONFIG", "PULSE_CONFIG_PATH"}) {
            if (const char* value = std::getenv(name)) saved_.push_back({name, value});
            unsetenv(name);
        }
    }
    ~PlainEnvironment()
    {
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

std::vector<std::string> systemFiles()
{
    const std::string global = "/etc/pulse/client.conf";
    if (!fs::exists(global)) return {};
    std::vector<std::string> files{global}, more;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(global + ".d", error))
        if (entry.path().extension() == ".conf") more.push_back(entry.path().string());
    std::sort(more.begin(), more.end());
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

}  // namespace

TEST(PulseClientConfig, ReadsTheFilesLibpulseFindsInItsOrder)
{
    testkit::ScratchFolder dir("pulse_conf_");
    const std::string home = dir.file("home");
    const std::string config = home + "/.config/pulse/client.conf";
    const std::string legacy = home + "/.pulse/client.conf";
    const std::string named = dir.file("named.conf");
    const std::string folder = dir.file("folder");
    fs::create_directories(config + ".d");
    fs::create_directories(folder);
    testkit::writeFile(config, "autospawn = no\n");
    testkit::writeFile(config + ".d/20-b.conf", "");
    testkit::writeFile(config + ".d/10-a.conf", "");
    testkit::writeFile(config + ".d/notes.txt", "");
    testkit::writeFile(named, "");
    PlainEnvironment plain;
    ScopedEnv homeVariable("HOME", home);

    // The user's file, then its folder's *.conf by name.
    EXPECT_EQ(pulseClientConfigFiles(),
              (std::vector<std::string>{config, config + ".d/10-a.conf", config + ".d/20-b.conf"}));
    {
        // A file named by PULSE_CLIENTCONFIG is the only place.
        ScopedEnv variable("PULSE_CLIENTCONFIG", named);
        EXPECT_EQ(pulseClientConfigFiles(), std::vector<std::string>{named});
    }
    {
        // One that is not there: libpulse reads none.
        ScopedEnv variable("PULSE_CLIENTCONFIG", dir.file("missing.conf"));
        EXPECT_EQ(pulseClientConfigFiles(), std::vector<std::string>{});
    }
    {
        // PULSE_CONFIG_PATH without a client.conf: the system's.
        ScopedEnv variable("PULSE_CONFIG_PATH", folder);
        EXPECT_EQ(pulseClientConfigFiles(), systemFiles());
        testkit::writeFile(folder + "/client.conf", "");
        EXPECT_EQ(pulseClientConfigFiles(), std::vector<std::string>{folder + "/client.conf"});
    }
    // ~/.pulse comes before ~/.config/pulse.
    fs::create_directories(home + "/.pulse");
    testkit::writeFile(legacy, "");
    EXPECT_EQ(pulseClientConfigFiles(), std::vector<std::string>{legacy});
    // A home without either: the system's.
    ScopedEnv emptyHome("HOME", dir.file("nobody"));
    EXPECT_EQ(pulseClientConfigFiles(), systemFiles());
}

TEST(PulseClientConfig, TurnsSharedMemoryOffAfterTheFilesAndBeforeThem)
{
    EXPECT_EQ(configWithoutSharedMemory({}), "enable-shm = no\nenable-shm = no\n");
    EXPECT_EQ(configWithoutSharedMemory({"/etc/pulse/client.conf", "/home/a b/client.conf"}),
              "enable-shm = no\n.include /etc/pulse/client.conf\n.include /home/a b/client.conf\nenable-shm = no\n");
    // Names that an include line cannot hold leave the configuration alone.
    for (const char* name : {"/home/a#b/client.conf", "/home/a;b/client.conf", "/home/a\nb/client.conf",
                             "relative/client.conf", "/home/a/client.conf ", ""})
        EXPECT_EQ(configWithoutSharedMemory({"/etc/pulse/client.conf", name}), std::nullopt) << name;
}
