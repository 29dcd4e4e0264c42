"""A desktop player and a browser player share one room: ann's vorranet (the
real program, under the test's Xvfb) creates the room on the broker's TCP
listener, eve's room.html in headless
Chromium asks for the server as the desktop does (its WebSocket listener)
and joins it, the game starts, and each machine answers its own seat's
questions. Both must show the same game lines, turn after turn; eve's
password is in neither the page's lines, its address nor its console.

  web_room_e2e.py SITE VORRANET PROGRAM_DIR SCRATCH TCP_PORT WS_PORT"""
import glob
import os
import re
import shutil
import subprocess
import sys
import time

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webrig import Rig, wait_for  # noqa: E402

ANN_PASSWORD = "Ann-secret-1"
EVE_PASSWORD = "Eve-secret-2"
FIRST_GAME_LINE = "ann Do you want car INSURANCE?"
TURN = re.compile(r"(ann|eve) player +\d+ at space +\d+")
# Turns both machines must have heard alike.
TURNS = 6


class Desktop:
    """ann's real vorranet under the test's Xvfb (DISPLAY), its sound into a
    file, its keys pressed with xdotool, the lines it says read from its
    standard output as it grows."""

    def __init__(self, program, program_dir, scratch, port):
        folder = os.path.join(scratch, "ann")
        data = os.path.join(folder, "home", "Documents", "corvanworks")
        os.makedirs(data)
        for wav in glob.glob(os.path.join(program_dir, "*.wav")):
            shutil.copy(wav, folder)
        settings = os.path.join(data, "vorranet.ini")
        # The brisk rate keeps the way short.
        with open(os.open(settings, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(" 0\r\n 12\r\nhost=127.0.0.1\nport=%d\nuser=ann\npassword=%s\n" % (port, ANN_PASSWORD))
        self.out = os.path.join(scratch, "ann.out")
        env = dict(os.environ, HOME=os.path.join(folder, "home"), XDG_CONFIG_HOME=os.path.join(folder, "home", ".config"),
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.path.join(scratch, "ann.audio"))
        with open(self.out, "w") as out, open(os.path.join(scratch, "ann.err"), "w") as err:
            self.proc = subprocess.Popen([program], cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                         stderr=err)

    def keys(self, *keys):
        for key in keys:
            windows = subprocess.run(["xdotool", "search", "--class", "vorra"], capture_output=True,
                                     text=True).stdout.split()
            if windows:
                subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], capture_output=True)
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)

    def type(self, text):
        self.keys(*text)

    def lines(self):
        with open(self.out, errors="replace") as f:
            return [line for line in f.read().split("\n") if line.strip()]

    def said(self, text):
        return any(line.strip() == text.strip() for line in self.lines())

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(10)


def wait(test, seconds, what, shown):
    return wait_for(test, seconds, what, "the machine", lambda: shown()[-20:])


def settled(lines, seconds=0.6):
    """The lines once they have not grown for a while."""
    last, since = lines(), time.monotonic()
    while time.monotonic() - since < seconds:
        time.sleep(0.05)
        now = lines()
        if now != last:
            last, since = now, time.monotonic()
    return last


def written_forms(root):
    """The game's spellings for the ear and their written forms, from its one
    table: the page shows the written forms, standard output the spellings."""
    with open(os.path.join(root, "board_game", "WrittenForms.cpp")) as f:
        return re.findall(r'\{"([^"]*)", "([^"]*)"\}', f.read())


def game_lines(lines):
    return lines[lines.index(FIRST_GAME_LINE):] if FIRST_GAME_LINE in lines else []


PROMPTED = ("press the F1 key to repeat or the space bar to continue", "Press Any Key to Start the Game")
# A wait the game leaves unprompted (a turn's end after the first few) is
# told by its quiet: no line of the game is spoken that long at the brisk rate.
QUIET = 3.0


def whose(lines, quiet):
    """The seat that answers the wait the game lines end at, and with what,
    or None while they end at no wait: the game's start is the first
    seat's, every other wait that of the player last named; a yes or no
    question is answered no, the rest go on with Space."""
    last = lines[-1] if lines else ""
    if last == "Press Any Key to Start the Game":
        return "ann", "n"
    if last.strip() != "yes" and last not in PROMPTED and not quiet:
        return None
    owner = next(m.group(1) for line in reversed(lines) for m in [re.match(r"(ann|eve) ", line)] if m)
    return owner, "n" if last.strip() == "yes" else " "


def main(site, program, program_dir, scratch, tcp_port, ws_port):
    desktop = rig = None
    try:
        desktop = Desktop(program, program_dir, scratch, tcp_port)
        wait(lambda: desktop.said("press c to create a room or j to join one"), 60, "ann's flow", desktop.lines)
        desktop.keys("c")
        wait(lambda: desktop.said("enter your name"), 30, "ann's name", desktop.lines)
        desktop.type("ann")
        desktop.keys("Return")
        wait(lambda: desktop.said(" is ann, correct"), 30, "ann's name said", desktop.lines)
        desktop.keys("y")
        wait(lambda: desktop.said("ann do you wish to use this voice?"), 30, "ann's voice", desktop.lines)
        desktop.keys("y")
        wait(lambda: desktop.said("press enter to start the game"), 30, "ann's room", desktop.lines)

        rig = Rig(site)
        rig.driver.get(rig.url + "room.html")
        rig.wait(lambda: rig.driver.execute_script("return !!(window.Module && Module.vorra)"), 30, "the page")
        assert rig.driver.title == "Vorra Net", rig.driver.title
        rig.press("x")
        # The server, asked as the desktop asks it, with the WebSocket
        # listener's port.
        for prompt, answer in (("enter the name of the server", "127.0.0.1"),
                               ("enter the port of the server, or press enter for 1883", str(ws_port)),
                               ("enter your user name on the server", "eve"),
                               ("enter your password on the server", EVE_PASSWORD)):
            rig.wait_line(prompt, -1, 60)
            rig.press(answer, Keys.ENTER)
        at = rig.wait_line("press c to create a room or j to join one", -1, 60)
        rig.press("j")
        at = rig.wait_line("ann's room", at, 30)
        rig.press(Keys.ENTER)
        at = rig.wait_line("enter your name", at, 30)
        rig.press("eve", Keys.ENTER)
        at = rig.wait_line(" is eve, correct", at, 30)
        rig.press("y")
        at = rig.wait_line("eve do you wish to use this voice?", at, 30)
        rig.press("y")
        at = rig.wait_line("press s to sit at a seat or l to listen", at, 30)
        rig.press("s")
        rig.wait_line("waiting for ann to start the game", at, 30)

        # ann starts once eve has asked, without the computer.
        wait(lambda: desktop.said("eve asks for a seat"), 30, "eve's request at ann's", desktop.lines)
        desktop.keys("Return")
        wait(lambda: desktop.said("May I, the computer play?"), 30, "the computer's question", desktop.lines)
        desktop.keys("n")

        page = lambda: game_lines(rig.lines())  # noqa: E731
        forms = written_forms(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

        def ann():
            lines = []
            for line in game_lines(desktop.lines()):
                for spoken, written in forms:
                    line = line.replace(spoken, written)
                lines.append(line)
            return lines
        wait(page, 60, "the game's start on the page", rig.lines)
        crossed = {"ann": 0, "eve": 0}
        end = time.monotonic() + 600
        while sum(1 for line in ann() if TURN.fullmatch(line)) < TURNS:
            assert time.monotonic() < end, "the game went too slowly:\n  " + "\n  ".join(ann()[-20:])
            # ann's machine is where every wait is heard first: the page
            # speaks no faster.
            at_ann = settled(ann)
            answer = whose(at_ann, False) or (settled(ann, QUIET) == at_ann and whose(at_ann, True))
            if not answer:
                continue
            seat, key = answer
            if seat == "ann":
                desktop.keys("space" if key == " " else key)
            else:
                # eve answers once her page has come to the same wait.
                wait(lambda: page()[-1:] == at_ann[-1:] and len(page()) >= len(at_ann), 120,
                     "the page at the wait of %r" % at_ann[-1], rig.lines)
                settled(page)
                rig.press(key)
            # A key that only cut a line still being spoken is pressed again.
            end_of_answer = time.monotonic() + 15
            while len(ann()) <= len(at_ann) and time.monotonic() < end_of_answer:
                time.sleep(0.05)
            if len(ann()) > len(at_ann):
                crossed[seat] += 1

        # The page comes to where the desktop stands, line for line.
        heard = settled(ann)
        wait(lambda: len(page()) >= len(heard), 180, "the page to hear what ann heard", rig.lines)
        shown = page()[: len(heard)]
        assert shown == heard, "the page and the desktop differ:\n%s" % "\n".join(
            "%r | %r" % pair for pair in zip(shown, heard) if pair[0] != pair[1])
        assert crossed["ann"] and crossed["eve"], crossed

        assert not any(EVE_PASSWORD in line for line in rig.lines()), "the page showed the password"
        assert EVE_PASSWORD not in rig.driver.current_url
        assert not any(EVE_PASSWORD in entry for entry in rig.console()), "the password was logged"
        for name in ("ann.out", "ann.err"):
            with open(os.path.join(scratch, name), errors="replace") as f:
                assert ANN_PASSWORD not in f.read(), "ann's password was printed"
        turns = sum(1 for line in heard if TURN.fullmatch(line))
        print("web room: ann's vorranet and eve's page heard the same %d game lines over %d turns, "
              "%d answers from the desktop and %d from the page" % (len(heard), turns, crossed["ann"],
                                                                      crossed["eve"]))
    finally:
        if rig is not None:
            rig.close()
        if desktop is not None:
            desktop.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6]))
