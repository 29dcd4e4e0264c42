// vorranet's settings file: the server read back as written, what names no
// usable server, and the file written readable by its owner alone.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/sim/SimPlatform.h"
#include "room/NetProgram.h"
#include "room/ServerSettings.h"
#include "speech_console/Console.h"
#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace {

using platform::Broker;

TEST(ServerSettings, WhatNamesNoUsableServerIsNone)
{
    const auto server = room::parseServerSettings("host=example.org\nport=8883\nuser=ann_1\npassword=a b=c\n");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->host, "example.org");
    EXPECT_EQ(server->port, 8883);
    EXPECT_EQ(server->user, "ann_1");
    EXPECT_EQ(server->password, "a b=c");
    EXPECT_EQ(room::parseServerSettings(room::serverSettingsText(*server))->password, "a b=c");
    EXPECT_EQ(room::parseServerSettings("host=h\r\nuser=u\r\n")->port, room::kDefaultPort);

    for (const char* text : {
             "user=ann\n",                    // no host
             "host=h\n",                      // no user
             "host=h\nuser=Ann\n",            // not a topic level
             "host=h\nuser=a/b\n",            // a slash
             "host=h\nuser=+\n",              // a wildcard
             "host=h\nuser=#\n",              // a wildcard
             "host=h\nuser=a\nport=0\n",      // out of range
             "host=h\nuser=a\nport=65536\n",  // out of range
             "host=h\nuser=a\nport=+80\n",    // written otherwise
             "host=h\nuser=a\nport=80x\n",    // written otherwise
             "host=a host\nuser=a\n",         // a blank
             "host=\nuser=a\n",               // empty
         }) {
        EXPECT_FALSE(room::parseServerSettings(text)) << text;
    }
}

TEST(ServerSettings, TheConsoleWritesThemWithTheVoiceForTheOwnerAlone)
{
    testkit::ScratchFolder folder("netsettings");
    std::ostringstream trace;
    platform::sim::SimOptions options;
    options.programFolder = folder.str();
    platform::sim::SimPlatform sim(platform::sim::Script{}, options, trace);
    const std::string path = folder.file(room::kServerSettingsFile);
    // An old file that others could read.
    testkit::writeFile(path, "0\r\n0\r\n");
    chmod(path.c_str(), 0644);

    auto slot = std::make_shared<room::ServerSlot>();
    slot->server = Broker::Server{"example.org", 1883, "ann", "s3cret"};
    {
        console::Console con(room::netProgram(slot), sim);
        con.setDataFolder(folder.str());
        con.useVoice(1);
        ASSERT_TRUE(con.writeSettings());
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto again = std::make_shared<room::ServerSlot>();
    console::Console con(room::netProgram(again), sim);
    con.setDataFolder(folder.str());
    ASSERT_TRUE(con.startVoices());
    con.readSettings();
    EXPECT_EQ(con.settings().voice(), 1);
    ASSERT_TRUE(again->server);
    EXPECT_EQ(again->server->host, "example.org");
    EXPECT_EQ(again->server->password, "s3cret");
    // Nothing of it was said or traced.
    EXPECT_EQ(trace.str().find("s3cret"), std::string::npos) << trace.str();
}

}  // namespace
