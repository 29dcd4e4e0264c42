/*
 * Describes the program to the console and ties its settings file to the shared server slot.
 * netProgram hands the slot to NetRules, so a server read from the file reaches the slot's other
 * holders, and a server they put there is written at the next save. The file has a fixed order:
 * the voice on the first line, the rate on the second, the server's text after them. A change of
 * voice or rate saves the whole text, the server included.
 */
#include "room/NetProgram.h"

#include <string>
#include <vector>

#include "room/ServerSettings.h"
#include "speech_console/Console.h"
#include "speech_console/Contact.h"
#include "speech_console/Files.h"
#include "speech_console/Pacing.h"
#include "speech_console/Text.h"

namespace room {

namespace {

std::string readme()
{
    using namespace console::contact;
    return console::files::crlfLines({
        "Vorra net plays vorra with friends on other computers, through a game server.",
        "",
        "The first time, vorra net asks for the server: its name, its port, your user name and your password "
        "there. They are kept in vorranet.ini in this folder, which only you can read.",
        "",
        "Then press c to create a room or j to join one. The open rooms are read one by one: use the up and down "
        "arrow keys, then press enter to join that room.",
        "",
        "The vorra net special keys are;",
        "Control key = adjust the rate of the speech.",
        "The f12 key = change the voice.",
        "The f1 key = hear the question again.",
        "The f2 key = hear the instructions.",
        "The f3 key = hear the special keys.",
        "",
        "If you have any questions, comments or what ever, please contact;",
        "",
        kEmail,
        kWeb,
        kTelephone,
        kTown,
    });
}

// The menu's way with the voice and the rate (kept at once), and the server
// kept after them.
class NetRules final : public console::ProgramRules {
public:
    explicit NetRules(std::shared_ptr<ServerSlot> slot) : slot_(std::move(slot)) {}

    std::string settingsText(console::Console& con) const override
    {
        using console::text::numberText;
        // The voice and the rate take one line each, and readSettingsAfterRate counts on that: a
        // line added here must also move the index its loop starts from.
        std::string text = numberText(con.settings().voice()) + "\r\n" + numberText(con.settings().rate()) + "\r\n";
        if (slot_->server) text += serverSettingsText(*slot_->server);
        return text;
    }
    void readSettingsAfterRate(const std::vector<std::string>& lines, console::Console&) const override
    {
        std::string text;
        // The first two lines are the voice and the rate, so the server starts at index 2. Four
        // lines "1", "0", "a", "b" leave "a" and "b"; with two lines or fewer the loop does not
        // run.
        for (std::size_t i = 2; i < lines.size(); ++i) text += lines[i] + "\n";
        // Text that does not parse leaves the slot as it was, so a server already in it is not
        // cleared.
        if (auto server = parseServerSettings(text)) slot_->server = std::move(server);
    }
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

private:
    std::shared_ptr<ServerSlot> slot_;
};

// Offers one voice after another until the answer is Yes, rebuilding the speech with each new
// voice at the current rate. The save stands after the loop, once a voice has been accepted.
console::AfterRoutine NetRules::changeVoice(console::Console& con) const
{
    using console::Answer;
    con.stopSpeech();
    con.clearKeys();
    con.countVoicesAgain();
    // When this is 0 no question is asked, but the pause, the save and the repeated prompt still
    // follow.
    if (con.settings().lastVoice() != 0) {
        for (;;) {
            con.clearKeys();
            const Answer answer = con.askToUseThisVoice(false);
            if (answer == Answer::Yes) break;
            // No answer asks again about the same voice; moving on takes an answer other than Yes.
            if (answer == Answer::None) continue;
            con.stopSpeech();
            con.useNextVoice();
            con.recreateVoice(con.settings().voice(), con.settings().rate(), -1);
            con.platform().speech().speak(" ", platform::Speech::kWait);
        }
    }
    con.clearKeys();
    con.pauseFor(console::kAfterSettingPause);
    con.saveSettings();
    con.dropTypedCharacter();
    return console::AfterRoutine::SayPromptAgain;
}

}  // namespace

console::Program netProgram(std::shared_ptr<ServerSlot> slot)
{
    console::Program p;
    p.settingsFile = kServerSettingsFile;
    // The readme tells the player that the password is kept in this file, hence the restriction to
    // its owner.
    p.settingsOwnerOnly = true;
    p.readmeFile = "vorranet.txt";
    p.readme = readme();
    p.unkeptThings = "settings";
    p.rules = std::make_shared<NetRules>(std::move(slot));
    p.specialKeys = {platform::Key::Control, platform::Key::F12, platform::Key::F2, platform::Key::F3};
    p.instructions = "vorra net plays vorra with friends on other computers. press c to create a room or j to "
                     "join one. in the list of rooms use the up and down arrow keys, then press enter to join "
                     "that room. the f1 key says the question again.";
    p.specialKeyHelp = "the control key adjusts the rate of the speech. the f12 key changes the voice. the f2 key "
                       "reads the instructions. the f3 key reads the special keys.";
    return p;
}

}  // namespace room
