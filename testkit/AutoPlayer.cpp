/*
 * Plays the board game by ear: text written to the trace stream updates what the player knows, and
 * each read of the input stream that finds its buffer used up asks for one script line in reply. A
 * trace line goes through onTraceLine to onSpoken, which keep the last texts, the seat whose turn
 * it is and the event times. A read goes to nextLine, which hands out queued lines first and lets
 * decide queue more when there are none. Both sides share this state without a lock, so trace and
 * input belong on one thread, and a line must be traced before the read that answers it.
 */
#include "testkit/AutoPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <streambuf>

#include "platform/sim/Script.h"

namespace testkit {

namespace {

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool contains(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// Matched whole, spaces and case included, so a change in the game's wording must be repeated
// here.
const char* const kReminder = "press the f 1 key to repeat or the space bar to continue";
const char* const kEscapeMenu = " press e to exit game, s to save game, or r to resume game";

// Keys with a meaning of their own somewhere, besides any code at all.
const char* const kStrayKeys[] = {
    "key esc",       "key f1",  "key f2",        "key f3",    "key f11", "key f12",  "key ctrl", "key shift",
    "key alt",       "key tab", "key enter",     "key space", "key up",  "key down", "key left", "key right",
    "key backspace", "key kp5", "key kpdecimal", "key 0",     "key 9",   "key y",    "key n",    "close",
};

}  // namespace

// Sees the trace a line at a time, as the sim writes it.
class AutoPlayer::TraceBuf : public std::streambuf {
public:
    explicit TraceBuf(AutoPlayer& player) : player_(player) {}

protected:
    // No put area is set up, so single characters arrive here and longer writes in xsputn. Nothing
    // waits in a buffer for a flush; a line reaches the player as soon as its newline is written.
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) put(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        for (std::streamsize i = 0; i < n; ++i) put(s[i]);
        return n;
    }

private:
    void put(char c)
    {
        if (c != '\n') {
            line_ += c;
            return;
        }
        player_.onTraceLine(line_);
        line_.clear();
    }
    AutoPlayer& player_;
    std::string line_;
};

// Makes the next script line only when the sim asks for one, so that the
// answer is chosen from everything said up to that moment.
class AutoPlayer::InputBuf : public std::streambuf {
public:
    explicit InputBuf(AutoPlayer& player) : player_(player) {}

protected:
    // The get area points straight into line_, so the string may be changed only once the reader
    // has used it up. Then nextLine overwrites it, and its false becomes end of file.
    int_type underflow() override
    {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!player_.nextLine(line_)) return traits_type::eof();
        line_ += '\n';
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    AutoPlayer& player_;
    std::string line_;
};

// The stream buffers are declared before the streams that take their pointers, and so are built
// first. They only store the reference to this player here, which is not yet fully constructed.
AutoPlayer::AutoPlayer(AutoPlayerOptions options)
    : options_(std::move(options)), traceBuf_(std::make_unique<TraceBuf>(*this)),
      inputBuf_(std::make_unique<InputBuf>(*this)), trace_(traceBuf_.get()), input_(inputBuf_.get()),
      random_(options_.seed), tail_(kTailLines)
{
    // A guard's SimError must reach the sim's caller, not end as a bad stream.
    trace_.exceptions(std::ios::badbit);
}

// Defined here because the unique_ptr members need TraceBuf and InputBuf as complete types to
// delete them.
AutoPlayer::~AutoPlayer() = default;

std::ostream& AutoPlayer::trace()
{
    return trace_;
}

std::istream& AutoPlayer::input()
{
    return input_;
}

// The ring's next slot to write is also its oldest. After 42 lines tailNext_ is 2, which holds the
// third line, so reading starts there and wraps. Slots not yet filled are empty and left out.
std::vector<std::string> AutoPlayer::traceTail() const
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kTailLines; ++i) {
        const std::string& line = tail_[(tailNext_ + i) % kTailLines];
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

int AutoPlayer::seatCount() const
{
    const int people = static_cast<int>(options_.names.size());
    // One person alone gets an opponent even with computer off: one name gives 2 seats, three
    // names with the computer give 4. Seats heard of in the game can raise this but not lower it.
    return std::max(seatsSeen_, people + (options_.computer || people == 1 ? 1 : 0));
}

void AutoPlayer::onTraceLine(const std::string& line)
{
    tail_[tailNext_] = line;
    tailNext_ = (tailNext_ + 1) % kTailLines;
    // The count stays above the limit, so every later line throws again.
    if (++traceLines_ > options_.traceLineLimit) {
        gaveUp_ = true;
        throw platform::sim::SimError("the game wrote " + std::to_string(traceLines_) + " trace lines");
    }

    // "<time> <event> <values or text>"
    const std::size_t afterTime = line.find(' ');
    if (afterTime == std::string::npos) return;
    const std::size_t event = afterTime + 1;
    now_ = std::atof(line.c_str());
    if (line.compare(event, 4, "key ") == 0 || line.compare(event, 5, "close") == 0) lastKeyAt_ = now_;
    if (line.compare(event, 6, "speak0") == 0 || line.compare(event, 6, "speak1") == 0) {
        const std::string text = line.size() > event + 7 ? line.substr(event + 7) : std::string();
        // The choices of a yes/no prompt don't count as the question, so a brisk answer is timed
        // from the question itself.
        if (text != " yes " && text != " no ") askedAt_ = now_;
        onSpoken(text);
        lastQueued_ = line[event + 5] == '1';
    } else if (line.compare(event, 7, "launch ") == 0) {
        launchedMenu_ = true;
    }
}

void AutoPlayer::onSpoken(const std::string& text)
{
    // "NAME player  N at space  M" opens a turn; after a note pay-off the
    // same turn is told again.
    const std::size_t at = text.rfind(" at space ");
    // Searching backwards from " at space " finds the last " player ", so a name containing that
    // word does no harm. In "Ann player  2 at space  14" the number begins 8 characters further
    // on, and atoi skips the extra blank and reads 2. lastText_ still holds the previous text
    // here.
    const std::size_t player = at == std::string::npos ? at : text.rfind(" player ", at);
    if (player != std::string::npos && !contains(lastText_, " you paid off ")) {
        currentSeat_ = std::atoi(text.c_str() + player + 8);
        seatsSeen_ = std::max(seatsSeen_, currentSeat_);
        ++turns_;
    }
    if (startsWith(text, "Enter name of player number"))
        seatsSeen_ = std::max(seatsSeen_, std::atoi(text.c_str() + 27));
    // The settlement sets the flag; the "WITH " lines, the promissory note line and the reminder
    // leave it as it is, and any other text clears it.
    if (startsWith(text, "YOU NOW HAVE ")) {
        afterSettlement_ = true;
    } else if (!startsWith(text, "WITH ") && !contains(text, "200,000 dollar PROMISSORY NOTE") && text != kReminder) {
        afterSettlement_ = false;
    }
    if (startsWith(text, "to adjust the speech rate") ||
        contains(text, "Press the up arrow key to raise the volume of") ||
        contains(text, "press the up arrow key to raise the volume of the sounds")) {
        inSettings_ = true;
    }
    // Keeps the question at hand when " yes " or " no " follows it, for decide to pass to yesOrNo.
    textBefore_ = lastText_;
    lastText_ = text;
    if (options_.onSpoken) options_.onSpoken(text);
}

bool AutoPlayer::atTurnEnd() const
{
    return lastText_ == kReminder || afterSettlement_;
}

std::string AutoPlayer::strayKey()
{
    ++strayKeys_;
    if (chance(50)) return "key vk" + std::to_string(std::uniform_int_distribution<int>(0, 255)(random_));
    const auto n = std::uniform_int_distribution<std::size_t>(0, std::size(kStrayKeys) - 1)(random_);
    return kStrayKeys[n];
}

bool AutoPlayer::chance(int percent)
{
    // Each call draws from the seeded generator, so adding, dropping or reordering calls changes
    // every later choice of the same seed. 0 is never true, 100 always.
    return std::uniform_int_distribution<int>(1, 100)(random_) <= percent;
}

int AutoPlayer::otherSeat()
{
    const int seats = seatCount();
    // With fewer than two seats the loop below might find no other seat to pick.
    if (seats < 2) return 1;
    int seat = currentSeat_;
    while (seat == currentSeat_) seat = std::uniform_int_distribution<int>(1, seats)(random_);
    return seat;
}

std::string AutoPlayer::yesOrNo(const std::string& question)
{
    bool yes = true;
    if (contains(question, "read the instructions?") || contains(question, "read the special key instructions?")) {
        yes = false;
    } else if (question == "May I, the computer play?") {
        yes = options_.computer;
    } else if (contains(question, "correct for") || contains(question, "use this voice?") ||
               contains(question, " o k for the name of the computer player?")) {
        yes = true;
    } else if (contains(question, "Do you want car INSURANCE?")) {
        yes = chance(70);
    } else if (contains(question, "Do you want to go to College?")) {
        yes = chance(60);
    } else if (startsWith(question, "Pay off PROMISSORY note")) {
        yes = chance(80);
    } else if (startsWith(question, "TRY TO BECOME THE WINNER INSTANTLY?")) {
        yes = chance(10);
    } else {
        // The lucky day, suing, changing one's mind, and the offers.
        yes = chance(55);
    }
    return yes ? "key y" : "key n";
}

void AutoPlayer::decide()
{
    const std::string& text = lastText_;
    const auto digit = [this] { return "key " + std::to_string(std::uniform_int_distribution<int>(0, 9)(random_)); };

    // The escape menu, opened on purpose or by a stray key, goes on with
    // the game unless a save was meant.
    const bool save = wantSave_;
    // The wish to save lasts for one decision: Escape sets it, and if the menu is not the last
    // text by the next decision, it lapses.
    wantSave_ = false;
    if (text == kEscapeMenu) {
        pending_.push_back(save ? "key s" : "key r");
        // After R the turn-end wait goes on in silence.
        lastText_.clear();
    } else if (inSettings_) {
        // The rate and every volume as they are.
        pending_.push_back("key enter");
        // Settings come before the turn-end checks, since the routine must get its Enter first.
        inSettings_ = false;
    } else if (atTurnEnd() && options_.savePercent > 0 && chance(options_.savePercent)) {
        // The percentage is tested before chance is called, so an option left at 0 draws nothing
        // and leaves the seed's sequence alone.
        wantSave_ = true;
        pending_.push_back("key esc");
    } else if (atTurnEnd() && options_.statusPercent > 0 && chance(options_.statusPercent)) {
        const int pick = std::uniform_int_distribution<int>(0, 10)(random_);
        // 0 to 9 are the digit keys and 10 stands for W. The Space queued after it ends the wait.
        pending_.push_back(pick == 10 ? "key w" : "key " + std::to_string(pick));
        pending_.push_back("key space");
    } else if (lastQueued_ && (text == " yes " || text == " no ")) {
        // The yes/no prompt queues its " yes "; the computer's spoken answer
        // waits, and asks nothing of us.
        pending_.push_back(yesOrNo(textBefore_));
    } else if (text == "press a number for the number of players") {
        pending_.push_back("key " + std::to_string(options_.names.size()));
    } else if (startsWith(text, "Enter name of player number")) {
        const int seat = std::atoi(text.c_str() + 27);
        const bool known = seat >= 1 && seat <= static_cast<int>(options_.names.size());
        pending_.push_back("type " + (known ? options_.names[static_cast<std::size_t>(seat - 1)] : "Zed"));
        pending_.push_back("key enter");
    } else if (text == " Enter the name of the computer player or press enter ") {
        pending_.push_back("key enter");
    } else if (startsWith(text, "press the number of the person")) {
        // Seat 10 is given as key 0.
        pending_.push_back("key " + std::to_string(otherSeat() % 10));
    } else if (startsWith(text, "press your first number") || startsWith(text, "press your second number") ||
               startsWith(text, "press YOUR LUCKY NUMBER")) {
        pending_.push_back(digit());
    } else {
        // The title, "Press Any Key to Start the Game", the turn-end wait
        // (with its reminder or silent) and the waits at the end.
        pending_.push_back("key space");
    }
}

bool AutoPlayer::nextLine(std::string& line)
{
    // The limit is passed when the next turn opens: with a limit of 5, input ends at the first
    // request after turn 6 is announced, and turns() then gives 6.
    if (options_.turnLimit > 0 && turns_ > options_.turnLimit) return false;
    if (++answers_ > options_.answerLimit) {
        gaveUp_ = true;
        return false;
    }
    if (pending_.empty()) {
        // Stray keys come only between answers, so a queued pair such as a name and its Enter is
        // not split. They also skip the delay below.
        if (lastText_ != kEscapeMenu && !wantSave_ && options_.strayKeyPercent > 0 &&
            chance(options_.strayKeyPercent)) {
            line = strayKey();
            return true;
        }
        decide();
    }
    // Each branch of decide queues at least one line, so the queue is not empty here.
    line = pending_.front();
    pending_.pop_front();
    // A brisk player's key, due a moment after the game began to ask.
    if (options_.answerAfterSeconds >= 0 && startsWith(line, "key ")) {
        // The wait is counted from the last key. With that key at 10, the question at 12, a delay
        // of 0.5 and the latest event at 12.2, the key is due at 12.5 and the wait is 2.5. The key
        // itself goes back as "key! ", which no longer matches "key " and so is not delayed twice.
        // The pair uses up two answers.
        const double due = std::max(now_, askedAt_ + options_.answerAfterSeconds);
        pending_.push_front("key! " + line.substr(4));
        line = "wait " + std::to_string(std::max(0.0, due - lastKeyAt_));
    }
    return true;
}

}  // namespace testkit
