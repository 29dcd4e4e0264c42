// The questions of car insurance, children, the lucky day and revenge.
#include "board_game/Game.h"

namespace game {

void Game::askCarInsurance()
{
    if (askUntilAnswered(player().playerName + " Do you want car INSURANCE?") == Answer::No) return;
    state_ = carInsured(state_);
}

void Game::children()
{
    tell(childrenBorn(state_));
    collectPresents();
}

void Game::luckyDay()
{
    // The space's text was the question.
    for (;;) {
        const Answer yes = answer(ComputerSays::Yes);
        if (yes == Answer::No) {
            // The key that kept the money is no key for the turn's end.
            con_.dropKey();
            return;
        }
        if (yes == Answer::Yes) break;
        con_.dropLastAnswer();
        queue("LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars");
    }
    const int first = readLuckyDigit("press your first number, 0 for 10", 0);
    const int second = readLuckyDigit("press your second number 0 for 10", first);
    // Everything said so far is heard before the spin.
    drainSpeech();
    const int spun = spin();
    tell(luckyDayTried(state_, first, second, spun));
}

int Game::readLuckyDigit(const std::string& prompt, int other)
{
    numberAsked(!computerPlays());
    for (;;) {
        con_.clearKeys();
        queue(prompt);
        // The computer picks a digit, never the other number again.
        if (computerPlays()) {
            drainSpeech();
            platform::Random& random = platform_.random();
            random.reseed();
            int digit = random.draw(0, 9);
            while (other != 0 && digit == other % 10) digit = random.draw(0, 9);
            con_.answerWithKey(platform::mainDigit(digit), std::to_string(digit));
        } else {
            con_.keyOrWait();
        }
        // Only the main keyboard's digits.
        con_.echoKey();
        const int digit = digitOf(con_.keys().last());
        if (con_.taken().promptAgain || digit < 0 || digit > 9) {
            con_.dropLastAnswer();
            continue;
        }
        // 0 stands for 10; a replay of the turn says the number.
        const int number = digit == 0 ? 10 : digit;
        con_.addToTranscript(std::to_string(number));
        con_.dropKey();
        numberAsked(false);
        return number;
    }
}

void Game::revenge()
{
    // A seat alone (a game made by hand) has nobody to sue or send back; the
    // question could never be answered.
    if (state_.playerCount < 2) {
        state_.spaceAmount = 0;
        return;
    }
    // Sue, or send a player back.
    bool sue = false;
    for (;;) {
        queue("SUE for MONEY?");
        const Answer yes = answer(ComputerSays::Yes);
        if (yes != Answer::None) {
            sue = yes == Answer::Yes;
            break;
        }
        con_.dropLastAnswer();
    }
    // Whom to sue or send back.
    int chosen = 0;
    numberAsked(!computerPlays());
    for (;;) {
        con_.clearKeys();
        queue(std::string("press the number of the person") +
              (sue ? " that you wish to SUE " : " that you wish to move back 10 spaces "));
        if (computerPlays()) {
            drainSpeech();
            const int seat = computerVictim(state_);
            con_.answerWithKey(platform::mainDigit(seat % 10), std::to_string(seat % 10));
        } else {
            con_.keyOrWait();
        }
        con_.echoKey();
        // Code 58, just past the 9 key, has always counted as seat 10; no key
        // of the real key table gives it.
        const Key pressed = con_.keys().last();
        chosen = pressed == platform::keyOf(platform::codeOf(Key::Digit9) + 1) ? 10 : digitOf(pressed);
        // The 0 key is seat 10 when ten seats play, as for the lucky numbers.
        if (chosen == 0 && state_.playerCount == kMaxSeats) chosen = kMaxSeats;
        if (chosen > state_.playerCount || chosen < 1) {
            con_.dropLastAnswer();
            continue;
        }
        if (chosen == state_.currentPlayer) {
            computerExclaims();
            con_.dropLastAnswer();
            continue;
        }
        break;
    }
    // The digit (the computer's too) answered; the turn-end wait must not
    // take it for a key typed ahead.
    con_.dropKey();
    numberAsked(false);
    tell(sue ? game::sue(state_, chosen) : sendBack(state_, chosen));
}

}  // namespace game
