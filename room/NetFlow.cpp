/*
 * Leads the player by speech from start-up to a room whose game has started, then plays that game.
 * runNet makes a NetFlow, whose run() prepares the console, connects to the server and offers to
 * create or join a room until one starts or the player leaves. The Session carries the network
 * side throughout and is moved out of the flow, which ends, and lets go of its lock, before the
 * game begins. The server's details sit in a slot that the flow also hands to the console's
 * program. While the flow waits for the network it pumps the session itself, so messages are taken
 * in between key presses.
 */
#include "room/NetFlow.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board_game/RoomGame.h"
#include "board_game/SavedGame.h"
#include "room/Names.h"
#include "room/NetProgram.h"
#include "room/RoomPlatform.h"
#include "room/ServerSettings.h"
#include "room/Session.h"
#include "speech_console/Console.h"
#include "speech_console/Files.h"
#include "speech_console/Text.h"

namespace room {

using console::Answer;
using platform::Broker;
using platform::Key;

namespace {

// Where the creator saves the room's game.
constexpr const char* kRoomSaveFile = "vorranet.sav";

enum class Role { Creator, Seat, Listener };

// Good for one run(): a started room moves session_ out and leaves the flow without one.
class NetFlow {
public:
    NetFlow(platform::Platform& platform, std::shared_ptr<ServerSlot> slot)
        : platform_(platform), slot_(slot), con_(netProgram(slot), platform)
    {
    }

    // The room this machine plays in, once it has started, or nullptr when
    // the player left first.
    std::unique_ptr<Session> run();
    const std::string& dataFolder() const { return con_.dataFolder(); }

private:
    bool startUp();
    void askServer();
    std::string enterTextOr(const std::string& prompt, const std::string& otherwise);
    std::string enterPassword(const std::string& prompt);
    // Connects until the server takes this machine; false when the player
    // leaves instead.
    bool reachServer();
    // A key, or nothing when the session had news first (a key and the news
    // both count as what ended the wait).
    std::optional<Key> keyOrNews();
    // Waits for the network until done; false when the player pressed
    // Escape first.
    bool untilNetwork(const std::function<bool()>& done);
    bool createRoom();
    // The room game this machine's creator saved, if there is one and its
    // player wishes to go on with it: the saved game's text.
    std::string savedGameToResume();
    // The saved game's seats, each player's found among those who asked to
    // join by the name they gave (a seat nobody took is the creator's to
    // answer for).
    std::vector<StartSeat> resumedSeats(const game::GameState& saved) const;
    bool joinRoom();
    bool waitForStart();
    void chooseName();
    void sayLines();

    platform::Platform& platform_;
    std::shared_ptr<ServerSlot> slot_;
    console::Console con_;
    // Null before the first connection and after a failed attempt; reachServer makes a new one
    // whenever it finds none.
    std::unique_ptr<Session> session_;
    // The name last entered in chooseName, kept from one room to the next; empty for a player who
    // has gone straight back to a game in play.
    std::string name_;
    std::string creatorName_;
    // Set once the player has chosen to leave the program: run() then stops after a room that did
    // not start, and a close request no longer beeps.
    bool ending_ = false;
    // The game's lock on the data folder, held through the flow as the game
    // holds it (a page's storage keeps only what the holder writes); let go
    // with the flow, before the room's game takes it.
    std::unique_ptr<platform::FileLock> lock_;
};

// The console's character of a key is the Windows-1252 character of its
// virtual-key code, which for the US punctuation keys is no punctuation
// (three quarters for the full stop); a server's name, a user name and a password
// need their symbols, plain and with Shift.
struct Punctuation {
    Key key;
    char plain;
    char shifted;
};
// Read in two ways: withPunctuation looks up the console's character for a key and puts in the
// plain symbol, while enterPassword looks up the key itself and can tell plain from shifted.
constexpr Punctuation kPunctuation[] = {
    {Key::Semicolon, ';', ':'},    {Key::Equals, '=', '+'},      {Key::Comma, ',', '<'},
    {Key::Minus, '-', '_'},        {Key::Period, '.', '>'},      {Key::Slash, '/', '?'},
    {Key::Backquote, '`', '~'},    {Key::LeftBracket, '[', '{'}, {Key::Backslash, '\\', '|'},
    {Key::RightBracket, ']', '}'}, {Key::Quote, '\'', '"'},
};

// Mends text the console has already collected: "a¾b", typed with the full stop key, becomes
// "a.b".
std::string withPunctuation(std::string text)
{
    for (const Punctuation& p : kPunctuation) {
        const std::string character = console::text::keyChar(static_cast<int>(p.key));
        // The character may be several bytes long but its replacement is one, so the search goes
        // on at at + 1, just past the symbol put in.
        for (std::size_t at = text.find(character); at != std::string::npos; at = text.find(character, at + 1))
            text.replace(at, character.size(), 1, p.plain);
    }
    return text;
}

// The room's game is this build's game.
bool sameGame(const StartMessage& start)
{
    // Both must match, because each machine plays the game out for itself from the start message,
    // and other rules would lead it to another game.
    return start.gameVersion == game::kGameVersion && start.rulesDigest == digestHex(game::rulesDigest());
}

std::unique_ptr<Session> NetFlow::run()
{
    // Closing the window is read as Escape, so it takes the same way out as the key. The beep
    // tells the player that the program has not ended yet.
    con_.onCloseRequest([this] {
        con_.readAsKey(Key::Escape);
        if (!ending_) platform_.window().beep();
    });
    if (!startUp()) return nullptr;
    if (!reachServer()) return nullptr;
    for (;;) {
        con_.sayQueued("press c to create a room or j to join one");
        const console::Taken taken = con_.waitForKey();
        bool started = false;
        if (taken.key == Key::C) {
            started = createRoom();
        } else if (taken.key == Key::J) {
            started = joinRoom();
        } else if (taken.key == Key::Escape) {
            ending_ = true;
            con_.speakClosingWords("Exiting program");
            return nullptr;
        } else {
            // Any other key says the question again.
            continue;
        }
        if (started) return std::move(session_);
        // session_ is never null here: neither createRoom nor joinRoom resets it. The room is left
        // before ending_ is looked at, so it is left in either case.
        session_->leaveRoom();
        if (ending_) return nullptr;
        // Back from a room that did not start: the lobby's connection again.
        session_ = std::make_unique<Session>(platform_, *platform_.broker(), *slot_->server, con_.dataFolder());
        if (!reachServer()) return nullptr;
    }
}

// The order matters: the data folder is chosen before the lock file can be placed in it, and the
// lock is tested before the readme is written or the settings are read. False means the flow
// cannot go on.
bool NetFlow::startUp()
{
    platform::Speech& speech = platform_.speech();
    if (!con_.startVoices()) return false;
    platform_.window().show(" Vorra Net ");
    con_.chooseDataFolder();
    const std::string found = platform_.files().find(con_.dataFolder(), "vorra.lock");
    // A lock file already in the folder is used under the name it was found by; otherwise the path
    // is put together here.
    lock_ = platform_.files().lockExclusive(found.empty() ? con_.dataFolder() + "/vorra.lock" : found);
    // Only a lock that is Taken stops the start; in any other state the flow goes on.
    if (lock_->state() == platform::FileLock::State::Taken) {
        con_.speakClosingWords("sorry, but vorra is already running, and only one game can be played at a time");
        return false;
    }
    con_.writeReadmeOnce();
    con_.useVoice(console::kDefaultVoice);
    con_.useRate(speech.rate());
    con_.readSettings();
    // Speech takes its voice and rate from the settings only after they are read, so a stored
    // choice is not covered by the defaults set just before.
    speech.setVoice(con_.settings().voice());
    speech.setRate(con_.settings().rate());
    speech.speak(" ", platform::Speech::kWait);
    con_.sayQueued("welcome to vorra net");
    if (const std::string warning = con_.unkeptWarning(); !warning.empty()) con_.sayQueued(warning);
    if (platform_.broker() == nullptr) {
        con_.speakClosingWords("sorry, vorra net cannot reach a server from here");
        return false;
    }
    // After this the slot holds a server, as askServer does not return without storing one;
    // reachServer and run() read it without a check.
    if (!slot_->server) askServer();
    return true;
}

// An empty entry gives the fallback. Callers pass "" where their own check is to refuse it, and
// "1883" where Enter alone is a fair answer.
std::string NetFlow::enterTextOr(const std::string& prompt, const std::string& otherwise)
{
    con_.enterText(prompt);
    const std::string text = con_.prompts().enteredText();
    return text.empty() ? otherwise : text;
}

std::string NetFlow::enterPassword(const std::string& prompt)
{
    // The characters are never said, only that one was typed.
    for (;;) {
        con_.clearKeys();
        con_.sayQueued(prompt);
        std::string password;
        // Shift comes as a key of its own, before the key it belongs to, so it is remembered and
        // used up by the next character: Shift, Equals, Equals gives "+=".
        bool shift = false;
        for (;;) {
            // Drops what was typed: the outer loop says the prompt again and starts from an empty
            // password with no Shift pending.
            if (con_.nextKey().promptAgain) break;
            const Key key = con_.keys().last();
            if (key == Key::Shift) {
                shift = true;
                continue;
            }
            if (key == Key::Enter) return password;
            if (key == Key::Backspace) {
                if (!password.empty()) {
                    console::text::popLastChar(password);
                    con_.sayQueued("deleted");
                }
                continue;
            }
            std::string character = con_.keys().lastChar();
            // A key without a character is passed over in silence and leaves a pending Shift in
            // place.
            if (character.empty()) continue;
            const auto* p = std::find_if(std::begin(kPunctuation), std::end(kPunctuation),
                                         [key](const Punctuation& q) { return q.key == key; });
            // The table goes before upperChar, since the shifted form of a symbol key is another
            // symbol and not a capital.
            if (p != std::end(kPunctuation)) {
                character = std::string(1, shift ? p->shifted : p->plain);
            } else if (shift) {
                character = console::text::upperChar(character);
            }
            shift = false;
            password += character;
            con_.sayQueued("star");
        }
    }
}

// Works on a copy and stores it only after the last answer, so the slot keeps its old server if
// the questions are cut short. Each question is repeated until its answer passes; the password
// alone is taken as it comes, even empty.
void NetFlow::askServer()
{
    Broker::Server server = slot_->server.value_or(Broker::Server{});
    for (;;) {
        server.host = withPunctuation(enterTextOr("enter the name of the server", ""));
        if (validHost(server.host)) break;
        con_.say("that is no name of a server");
    }
    for (;;) {
        const std::string port = enterTextOr("enter the port of the server, or press enter for 1883", "1883");
        long long value = 0;
        if (console::text::parseNumber(port, value) && value >= 1 && value <= 65535) {
            server.port = static_cast<int>(value);
            break;
        }
        con_.say("that is no port, a port is a number from 1 to 65535");
    }
    for (;;) {
        server.user = withPunctuation(enterTextOr("enter your user name on the server", ""));
        if (validUser(server.user)) break;
        con_.say("a user name is 1 to 32 small letters, digits, dashes or underscores");
    }
    server.password = enterPassword("enter your password on the server");
    // The slot is filled before the settings are saved and before reachServer makes its next
    // session from it.
    slot_->server = server;
    con_.saveSettings();
}

void NetFlow::sayLines()
{
    for (const std::string& line : session_->news().lines) con_.sayQueued(line);
}

// Keys are cleared first, so a key found afterwards belongs to this wait. The session is pumped
// inside the condition, which is how network messages are taken in while the player thinks.
std::optional<Key> NetFlow::keyOrNews()
{
    con_.clearKeys();
    bool news = false;
    con_.pumpUntil(
        [&] {
            // Kept once true: the condition may be tested again, and a later pump with nothing new
            // must not undo it.
            if (session_->pump()) news = true;
            return news || con_.keys().last() != Key::None;
        },
        console::EndsOn::KeyPress);
    // When a key and news come together the key is returned. The news is not lost, as both callers
    // say the session's lines after either result.
    if (con_.keys().last() != Key::None) {
        con_.stopSpeech();
        return con_.keys().last();
    }
    return std::nullopt;
}

// The condition is tested before Escape, so one that is met at the same moment counts as success,
// and one already met returns without waiting. There is no time limit: each event wakes the loop,
// which pumps and tests again.
bool NetFlow::untilNetwork(const std::function<bool()>& done)
{
    // Not a wait for input: the simulated player's keys wait for it to
    // end, so a scripted session hears the network first.
    con_.clearKeys();
    for (;;) {
        session_->pump();
        if (done()) return true;
        if (con_.keys().last() == Key::Escape) return false;
        con_.waitEvents(platform::kForever, console::EndsOn::AnyEvent);
    }
}

bool NetFlow::reachServer()
{
    for (;;) {
        // A session is already here when run() comes back from a room that did not start; on the
        // first call and after a failed attempt there is none.
        if (!session_)
            session_ = std::make_unique<Session>(platform_, *platform_.broker(), *slot_->server, con_.dataFolder());
        session_->connect();
        // The broker wakes the window when its state changes; a key ends
        // the wait too (Escape leaves an attempt that hangs).
        if (!untilNetwork([this] { return session_->state() != Broker::State::Connecting; })) {
            // Set before the closing words, so a close request while they are spoken does not
            // beep.
            ending_ = true;
            con_.speakClosingWords("Exiting program");
            return false;
        }
        if (session_->state() == Broker::State::Connected) return true;
        const Broker::Server& server = *slot_->server;
        const std::string error = session_->lastError();
        const std::string tried = server.host + " at port " + std::to_string(server.port);
        if (session_->state() == Broker::State::Refused) {
            con_.sayQueued("the server " + tried + " did not let the user " + server.user + " in");
        } else {
            con_.sayQueued("the server " + tried + " cannot be reached");
        }
        if (!error.empty()) con_.sayQueued(error);
        // Makes the next round build its session from the slot again, which askServer may have
        // changed by then.
        session_.reset();
        for (bool asked = false; !asked;) {
            con_.sayQueued("press enter to try again, s to change the server, or escape to leave");
            const console::Taken taken = con_.waitForKey();
            if (taken.key == Key::Enter) {
                asked = true;
            } else if (taken.key == Key::S) {
                askServer();
                asked = true;
            } else if (taken.key == Key::Escape) {
                ending_ = true;
                con_.speakClosingWords("Exiting program");
                return false;
            }
        }
    }
}

void NetFlow::chooseName()
{
    for (;;) {
        con_.enterText("enter your name");
        name_ = con_.prompts().enteredText();
        // An empty name, one over 256 bytes or one with a control character is asked for again
        // without a word.
        if (!validName(name_)) continue;
        for (;;) {
            con_.sayQueued(" is " + name_ + ", correct");
            con_.askYesNo();
            if (con_.prompts().answer() == Answer::Yes) break;
            // Both answers leave the inner loop; the test after it goes on for yes and back to a
            // new name for no. With neither, the same name is put to the player again.
            if (con_.prompts().answer() == Answer::No) break;
            con_.clearKeys();
        }
        if (con_.prompts().answer() == Answer::Yes) break;
    }
    // The voice, as the game's setup chooses one: each offered in itself.
    if (con_.settings().lastVoice() == 0) return;
    for (;;) {
        con_.sayQueued(name_ + " do you wish to use this voice?");
        con_.askYesNo();
        if (con_.prompts().answer() == Answer::Yes) break;
        if (con_.prompts().answer() == Answer::None) {
            con_.clearKeys();
            continue;
        }
        // Each no moves on to another voice and sets it up before the question is repeated, so the
        // player hears the question in the voice it is about. Only yes ends the loop.
        con_.useNextVoice();
        con_.recreateVoice(con_.settings().voice(), con_.settings().rate(), -1);
        platform_.speech().speak(" ", platform::Speech::kWait);
    }
    con_.saveSettings();
}

// An empty result means a new game, whether there is no folder, no file, no readable game or no
// wish to resume.
std::string NetFlow::savedGameToResume()
{
    if (dataFolder().empty()) return "";
    const std::string path = platform_.files().find(dataFolder(), kRoomSaveFile);
    if (path.empty()) return "";
    // No more is read than a start message may carry. The text is decoded here only as a test, so
    // the player is not asked about a file that cannot be resumed; the text itself is what the
    // start message will hold.
    const auto text = platform_.files().readHead(path, kMaxSavedGameBytes);
    if (!text || !game::decodeSavedGame(*text)) return "";
    for (;;) {
        con_.clearKeys();
        con_.sayQueued("Would you like to resume the saved room game?");
        con_.askYesNo();
        if (con_.prompts().answer() == Answer::Yes) return *text;
        if (con_.prompts().answer() == Answer::No) return "";
    }
}

// Keeps the saved turn order: seat n becomes element n - 1. Names are compared without regard to
// case, and the first request that fits wins. If two saved players are both Bob and two users ask
// as "bob", the first to ask gets the earlier seat and the second the later one.
std::vector<StartSeat> NetFlow::resumedSeats(const game::GameState& saved) const
{
    std::vector<StartSeat> seats;
    std::vector<std::string> seated;
    for (int n = 1; n <= saved.playerCount && n <= kMaxRoomSeats; ++n) {
        const game::Seat& seat = saved.seat(n);
        if (n == saved.computerSeat) {
            seats.push_back(StartSeat{true, "", seat.playerName, seat.playerVoice});
            continue;
        }
        // The creator is the starting value, which covers the creator's own seat as well as that
        // of a player who did not come.
        std::string user = session_->user();
        for (const JoinAsked& join : session_->joinsAsked()) {
            if (join.request.listener || std::find(seated.begin(), seated.end(), join.user) != seated.end()) continue;
            if (console::text::lower(join.request.name) == console::text::lower(seat.playerName)) {
                user = join.user;
                break;
            }
        }
        // The creator is left off this list because one creator may hold several seats; anyone
        // else gets at most one.
        if (user != session_->user()) seated.push_back(user);
        seats.push_back(StartSeat{false, user, seat.playerName, seat.playerVoice});
    }
    return seats;
}

// The name and the saved game are settled before the room opens, so nobody can ask to join while
// those questions are still being answered. Returns false only when Escape is pressed in the open
// room; every other way sends a start.
bool NetFlow::createRoom()
{
    chooseName();
    const std::string resumed = savedGameToResume();
    session_->createRoom(name_, true);
    con_.sayQueued("your room is open, the players who join it are said as they ask");
    // How many requests have been said so far. With two said and three in the list, only the third
    // is spoken.
    std::size_t heard = 0;
    for (;;) {
        con_.sayQueued("press enter to start the game");
        for (;;) {
            const auto key = keyOrNews();
            sayLines();
            const auto& joins = session_->joinsAsked();
            for (; heard < joins.size(); ++heard) {
                const JoinRequest& request = joins[heard].request;
                con_.sayQueued(request.name + (request.listener ? " asks to listen" : " asks for a seat"));
            }
            // News alone goes back to waiting without the prompt, which would otherwise be
            // repeated after each request.
            if (!key) continue;
            if (*key == Key::Enter) break;
            if (*key == Key::Escape) return false;
            if (con_.taken().promptAgain) break;
        }
        // The inner loop ends for Enter or to say the prompt again; the last key, still held by
        // the console, tells which.
        if (con_.keys().last() == Key::Enter) break;
    }

    StartMessage start;
    start.gameVersion = game::kGameVersion;
    start.rulesDigest = digestHex(game::rulesDigest());
    start.creator = session_->user();
    if (const auto saved = resumed.empty() ? std::nullopt : game::decodeSavedGame(resumed)) {
        // The saved game's seats, and those who asked to listen.
        start.savedGame = resumed;
        start.seats = resumedSeats(*saved);
        // Everyone who asked and got no seat is put in here, including a player who asked for a
        // seat under a name the saved game does not know.
        for (const JoinAsked& join : session_->joinsAsked()) {
            const bool seated = std::any_of(start.seats.begin(), start.seats.end(),
                                            [&](const StartSeat& seat) { return seat.user == join.user; });
            if (!seated && join.user != session_->user()) start.listeners.push_back(join.user);
        }
        // A resumed game gets new random words too, sent in the start so that all machines share
        // them.
        platform_.random().reseed();
        for (const std::uint32_t word : randomWords(platform_.random())) start.seed.push_back(word);
        session_->start(start);
        return true;
    }
    start.seats.push_back(StartSeat{false, session_->user(), name_, con_.settings().voice()});
    // Seats follow the order of asking, after the creator in seat 1, so nine more fit. A tenth
    // request for a seat lands in neither list, and waitForStart on that machine then says the
    // room was full.
    for (const JoinAsked& join : session_->joinsAsked()) {
        if (join.user == session_->user()) continue;
        if (join.request.listener) {
            start.listeners.push_back(join.user);
        } else if (static_cast<int>(start.seats.size()) < kMaxRoomSeats) {
            start.seats.push_back(StartSeat{false, join.user, join.request.name, join.request.voice});
        }
    }
    // The computer is offered only a seat that is left over, and takes the last place in the turn
    // order.
    if (static_cast<int>(start.seats.size()) < kMaxRoomSeats) {
        for (;;) {
            con_.sayQueued("May I, the computer play?");
            con_.askYesNo();
            if (con_.prompts().answer() != Answer::None) break;
            con_.clearKeys();
        }
        if (con_.prompts().answer() == Answer::Yes) {
            std::string computer;
            while (!validName(computer)) computer = enterTextOr("enter the name of the computer", "");
            start.seats.push_back(StartSeat{true, "", computer, 0});
        }
    }
    platform_.random().reseed();
    for (const std::uint32_t word : randomWords(platform_.random())) start.seed.push_back(word);
    session_->start(start);
    return true;
}

bool NetFlow::joinRoom()
{
    std::size_t at = 0;
    for (bool announce = true;;) {
        session_->pump();
        // Read anew each round, as rooms open and close while the player is choosing. It is a
        // copy, so the room picked from it stays valid while the session is pumped further down.
        std::vector<OpenRoom> rooms = session_->openRooms();
        if (rooms.empty()) {
            con_.sayQueued("there are no open rooms yet, each is said as it opens, or press escape to go back");
            if (!untilNetwork([this] { return !session_->openRooms().empty(); })) return false;
            continue;
        }
        // The list may have shrunk: position 4 in a list of three becomes 2. It is not empty here,
        // so size() - 1 cannot wrap around.
        at = std::min(at, rooms.size() - 1);
        const OpenRoom& room = rooms[at];
        if (announce) {
            con_.sayQueued(room.entry.creatorName + "'s room" + (room.entry.inPlay ? ", in play" : ""));
        }
        announce = true;
        const console::Taken taken = con_.waitForKey();
        if (taken.key == Key::Up) {
            // The list is a ring: of three rooms, Up from the first goes to the third and Down
            // from the third to the first.
            at = at == 0 ? rooms.size() - 1 : at - 1;
        } else if (taken.key == Key::Down) {
            at = at + 1 >= rooms.size() ? 0 : at + 1;
        } else if (taken.key == Key::Escape) {
            return false;
        } else if (taken.key == Key::Enter) {
            creatorName_ = room.entry.creatorName;
            session_->lookAtRoom(room.user, room.roomId);
            if (room.entry.inPlay) {
                // A player whose machine left comes back to their seat.
                if (!untilNetwork([this] { return session_->started().has_value(); })) return false;
                // The version is compared before the seat is looked up, so a player of another
                // build hears the real reason for being turned away.
                if (!sameGame(*session_->started())) {
                    con_.sayQueued("that room plays another version of vorra");
                    return false;
                }
                const int seat = session_->seatHere();
                if (seat == 0 && !session_->listenerHere()) {
                    con_.sayQueued("that game is in play without you");
                    return false;
                }
                const auto& start = *session_->started();
                // A listener who comes back is known by the user name it listens under.
                session_->comeBack(seat != 0        ? start.seats[static_cast<std::size_t>(seat - 1)].name
                                   : !name_.empty() ? name_
                                                    : session_->user());
                // The whole log before the game begins, or the catch-up
                // would end at what had come so far.
                return untilNetwork([this] { return session_->roomHeard(); });
            }
            chooseName();
            JoinRequest request;
            request.name = name_;
            for (;;) {
                con_.sayQueued("press s to sit at a seat or l to listen");
                const console::Taken how = con_.waitForKey();
                if (how.key == Key::S || how.key == Key::L) {
                    request.listener = how.key == Key::L;
                    break;
                }
            }
            // Capped because a voice above 255 is out of range for a join message; a listener
            // keeps the 0 that the message asks for.
            if (!request.listener) request.voice = std::min(con_.settings().voice(), kMaxVoice);
            session_->askToJoin(request);
            return waitForStart();
        } else if (!taken.promptAgain) {
            // A key that does nothing here leaves the room's name unsaid on the next round, unless
            // the console wants the prompt again.
            announce = false;
        }
    }
}

bool NetFlow::waitForStart()
{
    con_.sayQueued("waiting for " + creatorName_ + " to start the game");
    for (;;) {
        const auto key = keyOrNews();
        sayLines();
        // Looked at before Escape, so a start that comes in together with the key is still taken
        // up.
        if (session_->started()) break;
        if (key && *key == Key::Escape) return false;
    }
    if (!sameGame(*session_->started())) {
        con_.sayQueued("that room plays another version of vorra");
        return false;
    }
    // Neither a seat nor a place among the listeners: the start was made without this user.
    if (session_->seatHere() == 0 && !session_->listenerHere()) {
        con_.sayQueued("the game started without you, the room was full");
        return false;
    }
    return true;
}

}  // namespace

void runNet(platform::Platform& platform)
{
    auto slot = std::make_shared<ServerSlot>();
    std::unique_ptr<Session> session;
    std::string dataFolder;
    try {
        // The flow lives only inside this block. Its session and folder are taken out first, and
        // its end frees the lock that the room's game is to take.
        NetFlow flow(platform, slot);
        session = flow.run();
        dataFolder = flow.dataFolder();
    } catch (const platform::Terminated&) {
        return;
    }
    // Null means the player left before a game started; the flow has already said its closing
    // words where there were any.
    if (!session) return;
    const StartMessage& start = *session->started();
    game::RoomStart roomStart;
    for (const StartSeat& seat : start.seats) roomStart.seats.push_back({seat.name, seat.voice, seat.computer});
    roomStart.seed = start.seed;
    roomStart.savedGame = start.savedGame;
    roomStart.creatorHere = session->creatorHere();
    // The same file savedGameToResume looks for, so a game saved here can be offered the next time
    // a room is created. Without a data folder the path is left unset.
    if (!dataFolder.empty()) roomStart.savePath = dataFolder + "/" + kRoomSaveFile;
    session->beginGame();
    // What came before this machine is played in silence, at once.
    RoomPlatform roomPlatform(platform, start.seed, [&session] { return session->catchingUp(); });
    game::playInRoom(roomPlatform, roomStart, *session);
}

}  // namespace room
