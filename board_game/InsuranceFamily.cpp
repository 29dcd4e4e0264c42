// Car, life and fire insurance, children, the lucky day and revenge.
#include "board_game/Game.h"
#include "board_game/Money.h"

namespace game {

void Game::askCarInsurance()
{
    if (askUntilAnswered(player().playerName + " Do you want car INSURANCE?") == Answer::No) return;
    player().autoInsured = true;
    player().cash = kCarInsuredCash;
}

void Game::carAccident()
{
    if (player().autoInsured) {
        speak("You Are Insured");
        state_.spaceAmount = 0;
    } else {
        speak("You Are Not Insured");
    }
}

void Game::fireOrTornado()
{
    if (player().fireInsured) {
        state_.spaceAmount = 0;
        speak("You Are Insured");
    } else {
        speak("You Are Not Insured");
    }
}

void Game::lifeInsurancePayout()
{
    if (player().lifeInsured) {
        speak(player().playerName + " You Do Have LIFE Insurance");
    } else {
        speak(player().playerName + " You Have No LIFE Insurance");
        state_.spaceAmount = 0;
    }
}

void Game::children()
{
    Seat& p = player();
    p.childCount += static_cast<int>(state_.spaceAmount);
    state_.spaceAmount = 0;
    if (p.childCount == 1) {
        speak("That's Your First Child " + p.playerName);
    } else {
        speak("That's ");
        speak(countText(p.childCount) + "Children " + p.playerName);
    }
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
    spin();
    if (state_.lastSpin == first || state_.lastSpin == second) {
        state_.spaceAmount = kLuckyDayPrize;
        speak(player().playerName + " YOU WON! 3,000,000 dollars");
    } else {
        state_.spaceAmount = 0;
        speak("YOU COLLECT NOTHING");
    }
}

int Game::readLuckyDigit(const std::string& prompt, int other)
{
    numberAsked(!state_.computerToMove());
    for (;;) {
        con_.clearKeys();
        queue(prompt);
        // The computer picks a digit, never the other number again.
        if (state_.computerToMove()) {
            drainSpeech();
            platform::Random& random = platform_.random();
            random.reseed();
            int digit = random.draw(0, 9);
            while (other != 0 && digit == other % 10) digit = random.draw(0, 9);
            con_.keys().set(platform::mainDigit(digit), std::to_string(digit));
        } else if (!keyPending()) {
            con_.waitForKey();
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
        con_.transcript().add(std::to_string(number));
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
    numberAsked(!state_.computerToMove());
    for (;;) {
        con_.clearKeys();
        queue(std::string("press the number of the person") +
              (sue ? " that you wish to SUE " : " that you wish to move back 10 spaces "));
        if (state_.computerToMove()) {
            drainSpeech();
            const int seat = computerVictim();
            con_.keys().set(platform::mainDigit(seat % 10), std::to_string(seat % 10));
        } else if (!keyPending()) {
            con_.waitForKey();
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
    Seat& victim = state_.seat(chosen);
    // A victim who cannot pay the damages is sent back instead.
    if (sue) {
        if (victim.cash < kDamages) {
            speak(victim.playerName + " HAS LESS THAN 2,000,000 dollars");
        } else {
            speak(victim.playerName + " PAYS YOU 2,000,000 dollars");
            victim.cash -= kDamages;
            return;
        }
    }
    sendBack(chosen);
}

int Game::computerVictim() const
{
    if (state_.playerCount == 2) return 1;
    int richest = 1;
    for (int seat = 2; seat <= state_.playerCount - 1; ++seat) {
        if (state_.seat(seat).cash > state_.seat(richest).cash) richest = seat;
    }
    return richest;
}

void Game::sendBack(int seat)
{
    state_.spaceAmount = 0;
    Seat& s = state_.seat(seat);
    if (s.outOfPlay()) {
        speak("CANT MOVE " + s.playerName + " BACK");
        return;
    }
    speak(s.playerName + " MOVES BACK 10 SPACES");
    if (s.position < kSendBackSpaces) {
        s.position = kStart;
    } else if (s.position >= kBusinessStart && s.position <= kRoadsJoin) {
        s.position = kBusinessStart;
    } else {
        s.position -= kSendBackSpaces;
    }
}

}  // namespace game
