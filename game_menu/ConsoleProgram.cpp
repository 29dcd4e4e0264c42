/*
 * Fills in one console::Program, which GameMenu passes to its Console when it is constructed. The
 * readme is put together here from fixed lines and the contact constants.
 */
#include "game_menu/ConsoleProgram.h"

#include <string>

#include "speech_console/Contact.h"
#include "speech_console/Files.h"

namespace menu {

namespace {

std::string readme()
{
    using namespace console::contact;
    return console::files::crlfLines({
        "Thank you for checking out the Corvanworks game menu system By Tav Corvan.",
        "",
        "In the game menu program use the up and down arrow keys or press the first letter of the game, then "
        "press enter to play that game.",
        "",
        "The game menu special keys are;",
        "Control key = adjust the rate of the speech.",
        "The f12 key = change the voice.",
        "",
        "If you have any questions, comments or what ever, please contact;",
        "",
        kEmail,
        kWeb,
        kTelephone,
        kTown,
    });
}

}  // namespace

console::Program consoleProgram()
{
    console::Program p;
    p.settingsFile = "zindle.cfg";
    p.readmeFile = "zindle.txt";
    p.readme = readme();
    p.unkeptThings = "settings";
    p.saveSettingsAtOnce = true;
    // The readme names these same two keys, so a change here needs one there; the menu's main loop
    // sees both as F1.
    p.specialKeys = {platform::Key::Control, platform::Key::F12};
    p.specialKeysFromStart = true;
    // When the start-up check finds the sound damaged, the menu says so and exits.
    p.checkedSounds = {{"zindle1.wav", kZindle1Size, kZindle1Fields, kZindle1LastFieldLength}};
    p.pauseAfterDamagedSounds = 0.2;
    return p;
}

}  // namespace menu
