// The computer player's name and voice, and the two jokes.
#include <algorithm>
#include <string>

#include "board_game/Game.h"

namespace game {

using platform::Speech;

namespace {

constexpr std::array<const char*, 36> kComputerNames = {
    "",        "Dell", "Cryton",   "Tweeky", "Hal",     "R2D2",     " C 3 P O", "Eye Vack", "Johnny 5",
    "M 5",     "Tron", "Toe borg", "maria",  "Questor", "Marvin",   "Ash",      "Bishop",   "Annalee Call",
    "red Eye", "Data", "Lore",     "Lal",    "Kryten",  "Andrew",   "Romy",     "David",    "Robotess",
    "Primus",  "Gort", "Robbie",   "K 9",    "Adam",    "Multivac", "Eddie",    "Hex",      "Joshua",
};

constexpr std::array<const char*, 19> kExclamations = {
    "",     "ouwchy",   "woo-who!", "ooow!!!", "oyvaih!!!", "ugh!!!", "meow",   "blawah!!!", "haw!!!", "doh!!!",
    "yaw!", "he he he", "oo-oo!",   "aah!",    "woof",      "tee he", "frack!", "oh oh!",    "oh! oh",
};

// Places 1 to 27 of the list of recent names are looked at.
constexpr int kRecentNames = 27;

}  // namespace

Answer confirmComputerName(console::Console& con, const std::string& name)
{
    for (;;) {
        con.clearKeys();
        con.sayQueued(" Is " + name + " o k for the name of the computer player? ");
        const Answer answer = con.chooseYesNo(Answer::Yes, true);
        if (answer != Answer::None) return answer;
    }
}

void Game::drainSpeech()
{
    con_.finishSpeech();
}

void Game::drawComputerName()
{
    platform::Random& random = platform_.random();
    // One reseed for the pick: drawing again must not draw the same again.
    random.reseed();
    const auto recent = [this](int r) {
        const auto first = recentComputerNames_.begin() + 1;
        return std::find(first, first + kRecentNames, r) != first + kRecentNames;
    };
    int r = random.draw(1, 35);
    while (recent(r)) r = random.draw(1, 35);
    for (int place = kRecentNames; place >= 2; --place) {
        recentComputerNames_[static_cast<size_t>(place)] = recentComputerNames_[static_cast<size_t>(place - 1)];
    }
    recentComputerNames_[1] = r;
    con_.fillEntry(kComputerNames[static_cast<size_t>(r)]);
}

void Game::askComputerName()
{
    platform::Speech& speech = platform_.speech();
    platform::Sound& sound = platform_.sound();

    // A typed name, or a drawn one.
    for (;;) {
        con_.clearKeys();
        con_.enterText(" Enter the name of the computer player or press enter ");
        if (con_.prompts().enteredText().empty()) drawComputerName();
        if (confirmComputerName(con_, con_.prompts().enteredText()) != Answer::No) break;
    }
    const std::string name = con_.prompts().enteredText();

    // The voices in turn, with the chime while each gets ready.
    con_.loadVoiceChime();
    con_.useVoice(-1);
    for (;;) {
        sound.play(true);
        con_.useNextVoice();
        speech.recreate();
        speech.setRate(con_.settings().rate());
        speech.setVoice(con_.settings().voice());
        speech.speak(" ", Speech::kWait);
        sound.stop();
        // The question starts on yes.
        Answer yes = Answer::None;
        while (yes == Answer::None) {
            con_.sayQueued(" should " + name + " the computer player use this voice? ");
            con_.askYesNo();
            yes = con_.prompts().answer();
        }
        if (yes == Answer::Yes) break;
    }
    con_.fillEntry(name);
}

void Game::computerExclaims()
{
    platform::Speech& speech = platform_.speech();
    platform::Random& random = platform_.random();
    random.reseed();
    const std::string exclamation = kExclamations[static_cast<size_t>(random.draw(1, 18))];
    // A voice of its own, when there is more than one. The machines of a
    // room have voices of their own: the draw is the same on each of them,
    // whatever the number.
    const int roomPick = inRoom() ? random.draw(0, kRoomVoicePicks - 1) : 0;
    if (con_.settings().lastVoice() >= 1) {
        const int voice =
            inRoom() ? roomPick % con_.settings().lastVoice() : random.draw(0, con_.settings().lastVoice() - 1);
        speech.recreate();
        speech.setVoice(voice);
        speech.setRate(con_.settings().rate());
    }
    // Said once, twice or three times, the faster the more.
    const int rate = random.draw(kExclamationSlowestRate, kExclamationFastestRate);
    const int times = rate > kExclamationThriceAboveRate ? 3 : rate > kExclamationTwiceAboveRate ? 2 : 1;
    speech.speak(" ", Speech::kWait);
    speech.setRate(rate);
    for (int i = 0; i < times; ++i) speech.speak(exclamation, Speech::kWait);
    // The current player's own voice back, after the computer's.
    con_.recreateVoice(con_.settings().voice(), con_.settings().rate(), con_.settings().seatVolume(currentPlayer()));
}

void Game::ejectJoke()
{
    platform::Sound& sound = platform_.sound();
    inEjectJoke_ = true;
    // The trays open, a sad trombone, the trays again.
    platform_.system().eject();
    con_.pumpEvents();
    con_.loadSound("vorrag");
    sound.setPosition(0);
    con_.playSoundsAt(sound.frequency() + console::SoundState::kAboveOwnRate);
    sound.setFrequency(con_.sounds().frequency());
    sound.setVolume(con_.settings().soundVolume());
    sound.play(false);
    platform_.system().eject();
    con_.pumpEvents();
    con_.pumpUntil([&] { return !sound.playing(); }, console::EndsOn::AnyEvent);
    sound.stop();
    sound.release();
    inEjectJoke_ = false;
}

}  // namespace game
