// The programs a web page holds: launch starts only those, and what it
// started is run once, after the program that started it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/PagePrograms.h"

namespace {

using platform::web::PagePrograms;

TEST(PagePrograms, StartsOnlyItsOwnProgramsAndEachStartOnce)
{
    PagePrograms programs({"zindle"});
    EXPECT_EQ(programs.names(), std::vector<std::string>{"zindle"});
    EXPECT_EQ(programs.takeStarted(), "");

    // Names the page holds no program of: nothing is started.
    for (const char* name : {"chess", "Zindle", "zindle.sh", "", "/vorra/zindle"}) {
        EXPECT_FALSE(programs.start(name)) << name;
        EXPECT_EQ(programs.takeStarted(), "") << name;
    }

    EXPECT_TRUE(programs.start("zindle"));
    // A refused name after it leaves it to run.
    EXPECT_FALSE(programs.start("chess"));
    EXPECT_EQ(programs.takeStarted(), "zindle");
    EXPECT_EQ(programs.takeStarted(), "");
}

}  // namespace
