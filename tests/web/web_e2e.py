#!/usr/bin/python3
"""The web version in headless Chromium, its sound recorded from a PulseAudio
null sink of the test's own: sets the rate, reads the instructions and cuts
them with a key, sets up a player against the computer, plays two turns,
saves with Escape and S, reloads the page and hears the game resumed, and
checks that the page takes no CPU while it waits for a key; then a close
request, the game without its built-in voice, and a new game after the end.

usage: web_e2e.py SITE_DIR"""
import re
import sys
import time

sys.path.insert(0, __import__("os").path.dirname(__file__))
from selenium.webdriver.common.keys import Keys  # noqa: E402

from webrig import Rig  # noqa: E402

SILENT = 300          # a peak below this is silence
HEARD = 2000          # speech peaks far above it
TURN_END = "press the F1 key to repeat or the space bar to continue"


class Play:
    def __init__(self, rig):
        self.rig = rig
        self.seen = -1

    def line(self, text, seconds=90):
        self.seen = self.rig.wait_line(text, self.seen, seconds)
        return self.seen

    def then(self, text, *keys):
        self.line(text)
        self.rig.press(*keys)

    def turn(self, seconds=180):
        """Until the turn ends, answering what the spin brings: no to every
        question, 1 and 2 for the lucky numbers, the computer (seat 2) when
        someone is to be sued or sent back."""
        answers = [(re.compile(r" (yes|no) "), "n"), (re.compile(r"press your first number.*"), "1"),
                   (re.compile(r"press your second number.*"), "2"),
                   (re.compile(r"press the number of the person.*"), "2")]
        answered = set()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            lines = self.rig.lines()
            for i in range(self.seen + 1, len(lines)):
                if lines[i] == TURN_END:
                    self.seen = i
                    return
            last = len(lines) - 1
            if last > self.seen and last not in answered:
                for pattern, key in answers:
                    if pattern.fullmatch(lines[last]):
                        answered.add(last)
                        self.rig.press(key)
                        break
            time.sleep(0.1)
        raise AssertionError("the turn did not end; the page said:\n  " + "\n  ".join(self.rig.lines()[-15:]))

    def brisker_rate(self, question):
        """At the question, a brisker speech rate (Home, the page's rate key,
        then Up and Enter) keeps the way short; the question comes again."""
        self.then(question, Keys.HOME)
        self.line("to adjust the speech rate, use the arrow keys and then press enter")
        self.rig.press(*[Keys.ARROW_UP] * 8)
        self.line("8")
        self.rig.press(Keys.ENTER)

    def seat_ann_and_computer(self, car, college):
        """From the special keys' question to the game's start: ann, with
        these answers to car insurance and college, against the computer."""
        self.then("Would you like to read the special key instructions?", "n")
        self.then("press a number for the number of players", "1")
        self.then(" is,  1, correct for the number of players?", "y")
        self.then("Enter name of player number 1", "a", "n", "n", Keys.ENTER)
        self.then(" is ann, correct for player number  1", "y")
        self.then("ann do you wish to use this voice?", "y")
        self.then("ann Do you want car INSURANCE?", car)
        self.then("ann Do you want to go to College?", college)
        self.then(" Enter the name of the computer player or press enter ", Keys.ENTER)
        self.line(re.compile(r" Is .* OK for the name of the computer player\? "))
        self.rig.press("y")
        self.line(re.compile(r" should .* the computer player use this voice\? "))
        self.rig.press("y")
        self.then("Press Any Key to Start the Game", Keys.SPACE)

    def heard(self, what, seconds=1.5):
        """Speech in the recording over the next seconds."""
        start = self.rig.mark()
        time.sleep(seconds)
        peak = self.rig.peak(start, self.rig.mark())
        if peak < HEARD:
            raise AssertionError("no speech heard for %s (peak %d)" % (what, peak))

    def start_page(self):
        """The page's first line, a key to start, a key to end the title."""
        self.rig.open()
        self.seen = -1
        self.line("press any key to start", 30)
        start = self.rig.mark()
        self.rig.press("x")
        time.sleep(1.0)
        peak = self.rig.peak(start, self.rig.mark())
        if peak < HEARD:
            raise AssertionError("no title music after the first key (peak %d)" % peak)
        self.rig.press(Keys.SPACE)
        self.line("PC", 30)


def leave_page(rig):
    """Whether the page asks the browser to stay when it is about to be left.
    (WebDriver accepts the browser's question itself, so the page's answer is
    read from the event.)"""
    return rig.driver.execute_script(
        "const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e); return e.defaultPrevented;")


def idle_cpu_percent(rig, seconds=5.0):
    pids = rig.page_renderers()
    if not pids:
        raise AssertionError("no renderer process of the page found")
    before = rig.cpu_seconds(pids)
    time.sleep(seconds)
    return (rig.cpu_seconds(pids) - before) / seconds * 100


def main(site):
    rig = Rig(site)
    try:
        play = Play(rig)
        play.start_page()
        play.line("By Tav Corvan ")

        play.brisker_rate("Would you like to read the instructions?")
        play.line("Would you like to read the instructions?")

        # The instructions, cut by a key: the question comes again, and the
        # long text is heard no more.
        rig.press("y")
        play.line(re.compile(r"Vorra game instructions\. .*"))
        play.heard("the instructions", 2.0)
        cut = rig.mark()
        rig.press(Keys.SPACE)
        play.line("Would you like to read the instructions?")
        time.sleep(4.0)
        after = rig.mark()
        quiet = rig.peak(after - rig.frames_per_second(), after)
        if quiet > SILENT:
            raise AssertionError("the instructions went on after the key (peak %d)" % quiet)
        if rig.peak(cut - rig.frames_per_second(), cut) < HEARD:
            raise AssertionError("the instructions were not heard before the key")
        # Cut at once, while the engine is still making the long text: the
        # next words still come.
        rig.press("y", Keys.SPACE)
        play.line("Would you like to read the instructions?")
        play.heard("the question after a text cut at once")
        print("speech workers handed over: %s" % rig.stats().get("handovers", 0))
        rig.press("n")

        play.seat_ann_and_computer("y", "y")

        # Two turns: ann's, then the computer's.
        play.line("ann player  1 at space  0")
        play.heard("ann's turn")
        play.turn()
        rig.press(Keys.SPACE)
        play.line(re.compile(r".* player  2 at space  0"))
        play.turn()

        # The idle page: nothing runs while it waits for a key.
        # Once the reminder has been spoken, the audio graph goes to sleep
        # after a second of silence.
        rig.wait(lambda: rig.stats().get("warming") == 0, 60, "the speech workers")
        rig.wait(lambda: rig.driver.execute_script("return Module.vorra.speechPending()") == 0, 60,
                 "the reminder to be spoken")
        quiet = time.monotonic()
        while rig.driver.execute_script("return Module.vorra.audioState()") != "suspended":
            if time.monotonic() - quiet > 10:
                raise AssertionError("the audio graph runs while nothing plays")
            time.sleep(0.1)
        time.sleep(1.0)
        cpu = idle_cpu_percent(rig)
        print("idle renderer CPU: %.1f %% of a core" % cpu)
        if cpu > 5.0:
            raise AssertionError("the waiting page takes %.1f %% of a core" % cpu)

        # Saved, the game ends with its closing words and the page offers a new one.
        rig.press(Keys.ESCAPE)
        play.then(" press e to exit game, s to save game, or r to resume game", "s")
        play.line("game saved")
        play.line("Thank you for playing PC vorra By Tav Corvan")
        play.line("press any key to play a new game")

        # The saved game is in the browser's storage: after a reload it resumes.
        rig.driver.refresh()
        play.start_page()
        play.line(" getting saved game ")
        # Where the two left off (a seat that lost its turn is passed over).
        play.line(re.compile(r".* player  [12] at space  [1-9][0-9]*"))
        play.heard("the resumed game")
        play.line("YOU spin")
        play.turn()

        # Leaving the page while the game runs is a close request: the browser
        # is asked to keep the page, and the game offers its escape menu.
        if not leave_page(rig):
            raise AssertionError("leaving the page during the game was not held up")
        play.line(" press e to exit game, s to save game, or r to resume game")
        rig.press("r")
        time.sleep(1.0)

        # Without the built-in voice the game keeps its pace, silently: the
        # instructions (F2) take their time, and a key still cuts them.
        rig.driver.find_element("id", "voice").click()
        rig.press(Keys.F2)
        play.line(re.compile(r"Vorra game instructions\. .*"))
        start = rig.mark()
        time.sleep(3.0)
        if rig.peak(start, rig.mark()) > SILENT:
            raise AssertionError("the built-in voice spoke while it was off")
        if TURN_END in rig.lines()[play.seen + 1:]:
            raise AssertionError("without the voice the instructions took no time")
        # Cut, the turn is told again (F2 left F1's code) before its prompt.
        rig.press(Keys.SPACE)
        play.line(TURN_END)

        # Leaving the game: the page offers a new one, and a key starts it.
        rig.press(Keys.ESCAPE)
        play.then(" press e to exit game, s to save game, or r to resume game", "e")
        play.line("Thank you for playing PC vorra By Tav Corvan")
        play.line("press any key to play a new game")
        if leave_page(rig):
            raise AssertionError("the page held up leaving it with no game under way")
        rig.press(Keys.SPACE)
        play.line("PC", 30)
        play.line("Would you like to read the instructions?")

        # The voice setting is kept with the other settings, in a file of its own.
        rig.driver.refresh()
        rig.open()
        if rig.driver.find_element("id", "voice").is_selected():
            raise AssertionError("the built-in voice came back on after a reload")
        print("ok: played two turns, cut a text, saved, reloaded and resumed, refused a close, played without the voice, "
              "started a new game; idle CPU %.1f %%" % cpu)
        return 0
    except AssertionError as e:
        print("FAIL: %s" % e)
        for message in rig.console()[-20:]:
            print("console: " + message)
        return 1
    finally:
        rig.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
