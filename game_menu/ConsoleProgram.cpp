/*
 * Puts together the console::Program from which the menu's console is built: file names, readme
 * text, the start-up sound check, the special keys and a rules object. The console calls that
 * object where its routines depend on the program. Here the settings are just voice and rate,
 * saved within the routine that changes them, and both routines return SayPromptAgain, which the
 * menu's main loop answers by giving its instructions again.
 */
#include "game_menu/ConsoleProgram.h"

#include <memory>
#include <string>
#include <vector>

#include "speech_console/Console.h"
#include "speech_console/Contact.h"
#include "speech_console/Files.h"
#include "speech_console/Pacing.h"
#include "speech_console/Text.h"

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

// Where the console's routines go the menu's way: one voice and rate for
// everything, kept as soon as a routine ends.
class MenuRules final : public console::ProgramRules {
public:
    // The voice and the rate, nothing after them.
    std::string settingsText(console::Console& con) const override
    {
        using console::text::numberText;
        // Two lines, voice first and then rate, each ended by CR LF: voice 3 and rate 5 are kept
        // as "3" and "5".
        return numberText(con.settings().voice()) + "\r\n" + numberText(con.settings().rate()) + "\r\n";
    }
    // Has nothing to read because settingsText writes nothing after the rate; a further setting
    // needs both methods changed.
    void readSettingsAfterRate(const std::vector<std::string>&, console::Console&) const override {}
    void settingsFound(console::Console&) const override {}
    console::AfterRoutine changeVoice(console::Console& con) const override;
    console::AfterRoutine rateSet(console::Console& con) const override
    {
        con.saveSettings();
        con.pauseFor(console::kAfterSettingPause);
        return console::AfterRoutine::SayPromptAgain;
    }
    bool specialKeysFromStart() const override { return true; }
    bool speakingForgetsKeys() const override { return false; }
    bool clearingForgetsTypeAhead() const override { return false; }
};

console::AfterRoutine MenuRules::changeVoice(console::Console& con) const
{
    using console::Answer;
    platform::Speech& speech = con.platform().speech();
    platform::Sound& sound = con.platform().sound();
    // Start from the voice in use, stepping on over the sound that is loaded.
    con.stopSpeech();
    con.clearKeys();
    con.countVoicesAgain();
    // With lastVoice at 0 there is no voice to offer, so the question is skipped, but the pause,
    // the save and the repeated prompt still follow.
    if (con.settings().lastVoice() != 0) {
        for (;;) {
            con.clearKeys();
            const Answer answer = con.askToUseThisVoice(false);
            if (answer == Answer::Yes) break;
            // No answer asks again about the same voice; only an answer that is neither Yes nor
            // None goes on to the next one.
            if (answer == Answer::None) continue;
            // Prepare the next voice while the title music plays.
            con.stopSpeech();
            // Counts on the title music being loaded. The menu releases it on Enter and loads it
            // again when a program fails to start, so that it is here for this step.
            sound.setPosition(0);
            sound.play(true);
            con.useNextVoice();
            con.recreateVoice(con.settings().voice(), con.settings().rate(), -1);
            // The blank is spoken with kWait so that the new voice has been put to work before the
            // music stops and the question is asked in it.
            speech.speak(" ", platform::Speech::kWait);
            sound.stop();
        }
    }
    con.clearKeys();
    con.pauseFor(console::kAfterSettingPause);
    con.saveSettings();
    // The character of a key typed meanwhile goes too.
    con.dropTypedCharacter();
    return console::AfterRoutine::SayPromptAgain;
}

}  // namespace

console::Program consoleProgram()
{
    console::Program p;
    p.settingsFile = "zindle.cfg";
    p.readmeFile = "zindle.txt";
    p.readme = readme();
    p.unkeptThings = "settings";
    p.rules = std::make_shared<MenuRules>();
    p.specialKeys = {platform::Key::Control, platform::Key::F12};
    // These values must match the sound file exactly: when the check fails, the menu says the
    // sounds are damaged and exits.
    p.checkedSounds = {{"zindle1.wav", kZindle1Size, kZindle1Fields, kZindle1LastFieldLength}};
    p.pauseAfterDamagedSounds = 0.2;
    return p;
}

}  // namespace menu
