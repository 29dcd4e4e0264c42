#!/usr/bin/python3
"""The web version's storage in headless Chromium, each case in a browser of
its own: two tabs of the site (one plays, the other is refused and leaves the
storage alone), a storage that is full (a save that cannot be kept is said,
and the game goes on; a start that cannot even make the store still speaks),
storage that cannot be used (site data blocked, a store the page cannot
open: said at the start), and a game left mid-game by a reload or a closed
tab (it goes on from its last turn's end; leaving it with E still ends it).

usage: web_storage_e2e.py SITE_DIR [CASE...]"""
import contextlib
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from selenium.webdriver.common.keys import Keys  # noqa: E402

from web_e2e import Play  # noqa: E402
from webrig import Rig  # noqa: E402

ESCAPE_MENU = " press e to exit game, s to save game, or r to resume game"
ALREADY_RUNNING = "sorry, but vorra is already running, and only one game can be played at a time"
OTHER_TAB = "the game is open in another tab of this browser, once it has ended there press any key to play here"
UNKEPT = "sorry, but games and settings cannot be kept, because nothing can be written in /data/corvanworks"
NOT_SAVED = "sorry, but the game could not be saved"
LEFT = "the last game was left before its end, it goes on from its last turn"
RESUMED = " getting saved game "
NEW_GAME = "Would you like to read the instructions?"
SAVED_GAME = "/data/corvanworks/vorra.sav"

# A file of the data folder as the browser's storage holds it: its bytes,
# None when it holds none, "error" when the store cannot be read.
READ_STORED = """
const [path, done] = arguments;
const request = indexedDB.open('/data');
request.onupgradeneeded = () => request.transaction.abort();
request.onerror = () => done(null);
request.onsuccess = () => {
  const db = request.result;
  if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(null); return; }
  const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
  get.onsuccess = () => { db.close(); done(get.result && get.result.contents ? Array.from(get.result.contents) : null); };
  get.onerror = () => { db.close(); done('error'); };
};
"""

# A store the page cannot open: a later version of its database.
NEWER_STORE = """
const done = arguments[0];
const request = indexedDB.open('/data', 99);
request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
request.onsuccess = () => { request.result.close(); done(true); };
request.onerror = () => done(false);
"""


def stored(rig, path=SAVED_GAME):
    return rig.driver.execute_async_script(READ_STORED, path)


def holds_game(data):
    """A saved game, not the four-byte marker nor nothing."""
    return isinstance(data, list) and len(data) > 4


def first_of(play, texts, seconds=90):
    """Which of the texts the page says first after what was seen."""
    pattern = re.compile("|".join(re.escape(t) for t in texts))
    at = play.line(pattern, seconds)
    return play.rig.lines()[at]


@contextlib.contextmanager
def browser(site, prefs=None, quota=None):
    """A browser of its own, the site's storage limited to quota bytes."""
    rig = Rig(site, prefs=prefs)
    try:
        if quota is not None:
            rig.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                       {"origin": rig.url.rstrip("/"), "quotaSize": quota})
        yield rig
    finally:
        rig.close()


def first_turn(rig):
    """From a fresh page to the first turn's end: a brisk rate, ann against
    the computer, ann's turn."""
    play = Play(rig)
    play.start_page()
    play.brisker_rate(NEW_GAME)
    play.then(NEW_GAME, "n")
    play.seat_ann_and_computer("n", "n")
    # Without college ann starts in business.
    play.line("ann player  1 at space  14")
    play.turn()
    return play


def start_tab(play):
    """A tab already open: the key that starts it, and the title's end."""
    play.seen = play.rig.wait_line("press any key to start", -1, 30)
    play.rig.press("x")
    time.sleep(1.0)
    play.rig.press(Keys.SPACE)
    play.line("PC", 30)


def two_tabs(site):
    with browser(site) as rig:
        a = first_turn(rig)
        tab_a = rig.driver.current_window_handle
        # B is opened while A plays, and started once A has saved.
        rig.driver.switch_to.new_window("tab")
        tab_b = rig.driver.current_window_handle
        rig.open()
        b = Play(rig)
        b.seen = rig.wait_line("press any key to start", -1, 30)

        rig.driver.switch_to.window(tab_a)
        rig.press(Keys.ESCAPE)
        a.then(ESCAPE_MENU, "s")
        a.line("game saved")
        a.line("press any key to play a new game")
        if not holds_game(stored(rig)):
            raise AssertionError("the save did not reach the storage")

        # B loads what the storage holds once it plays: A's saved game.
        rig.driver.switch_to.window(tab_b)
        start_tab(b)
        said = first_of(b, [RESUMED, NEW_GAME, ALREADY_RUNNING])
        if said != RESUMED:
            raise AssertionError("the second tab said %r, not the saved game; the storage holds %r" %
                                 (said, stored(rig)))
        b.line(re.compile(r".* player  [12] at space  [0-9]+"))
        if not holds_game(stored(rig)):
            raise AssertionError("the saved game is gone from the storage once the second tab plays")

        # A, while B plays: refused, in its own words, and nothing written.
        rig.driver.switch_to.window(tab_a)
        before = stored(rig)
        rig.press(Keys.SPACE)
        # Said before the title, as on the desktop.
        said = first_of(a, [ALREADY_RUNNING, RESUMED, NEW_GAME])
        if said != ALREADY_RUNNING:
            raise AssertionError("a tab opened while another plays said %r" % said)
        a.line(OTHER_TAB)
        if stored(rig) != before:
            raise AssertionError("the refused tab changed the saved game in the storage")

        # B goes (its lock with it): A now resumes the game.
        rig.driver.switch_to.window(tab_b)
        rig.driver.close()
        rig.driver.switch_to.window(tab_a)
        rig.press(Keys.SPACE)
        a.line("PC", 30)
        said = first_of(a, [RESUMED, ALREADY_RUNNING, NEW_GAME])
        if said != RESUMED:
            raise AssertionError("once the other tab had gone, the tab said %r" % said)
        print("ok: a second tab resumed the saved game, a third start was refused while it played and "
              "resumed once it had gone")


def full_storage(site):
    # Room for the store and the first files, not for a saved game too.
    with browser(site, quota=8000) as rig:
        play = first_turn(rig)
        rig.press(Keys.ESCAPE)
        play.then(ESCAPE_MENU, "s")
        play.line(NOT_SAVED, 30)
        # The game goes on: the menu again, then the next turn.
        play.then(ESCAPE_MENU, "r")
        rig.press(Keys.SPACE)
        play.line(re.compile(r".* player  2 at space  [0-9]+"), 30)
        # Room again: what the turn writes reaches the storage, and the save
        # it refused stays refused.
        rig.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                   {"origin": rig.url.rstrip("/"), "quotaSize": 10 << 20})
        play.turn()
        rig.wait(lambda: stored(rig, "/data/corvanworks/vorraweb.sav"), 30, "the turn's end in the storage")
        if holds_game(stored(rig)):
            raise AssertionError("the save that was said to fail reached the storage later")
        print("ok: a save onto a full storage was said and the game went on")

    # Too little room even for the first files: the game still starts.
    with browser(site, quota=5000) as rig:
        play = Play(rig)
        play.start_page()
        play.line("By Tav Corvan ", 30)
        play.line(NEW_GAME, 60)
        print("ok: with 5,000 bytes of storage the game started")


def unusable_storage(site):
    for what, prefs, prepare in [
            ("site data blocked", {"profile.default_content_setting_values.cookies": 2}, None),
            ("a store the page cannot open", None, NEWER_STORE)]:
        with browser(site, prefs=prefs) as rig:
            if prepare:
                # From a page of the site that is not the game.
                rig.driver.get(rig.url + "package.json")
                if not rig.driver.execute_async_script(prepare):
                    raise AssertionError("the newer store could not be made")
            play = Play(rig)
            play.start_page()
            play.line("By Tav Corvan ", 30)
            said = first_of(play, [UNKEPT, NEW_GAME], 60)
            if said != UNKEPT:
                raise AssertionError("with %s the start did not say that nothing is kept" % what)
            play.line(NEW_GAME, 60)
            print("ok: %s was said at the start" % what)


def left_mid_game(site):
    with browser(site) as rig:
        play = first_turn(rig)
        # A reload at ann's turn's end: the game goes on with the next seat.
        rig.driver.refresh()
        play.start_page()
        said = first_of(play, [LEFT, NEW_GAME])
        if said != LEFT:
            raise AssertionError("after a reload mid-game the page said %r" % said)
        play.line(RESUMED)
        play.line(re.compile(r".* player  2 at space  [0-9]+"))
        play.turn()

        # A tab closed at the computer's turn's end: ann goes on, from where
        # her turn took her.
        old = rig.driver.current_window_handle
        rig.driver.switch_to.new_window("tab")
        new = rig.driver.current_window_handle
        rig.driver.switch_to.window(old)
        rig.driver.close()
        rig.driver.switch_to.window(new)
        play.start_page()
        said = first_of(play, [LEFT, NEW_GAME])
        if said != LEFT:
            raise AssertionError("after a closed tab the page said %r" % said)
        play.line(RESUMED)
        at = play.line(re.compile(r"ann player  1 at space  [0-9]+"))
        if int(rig.lines()[at].rsplit(" ", 1)[1]) <= 14:
            raise AssertionError("ann's turn was lost: " + rig.lines()[at])
        play.turn()

        # Left with E, the game is over: the next visit sets up a new one.
        rig.press(Keys.ESCAPE)
        play.then(ESCAPE_MENU, "e")
        play.line("press any key to play a new game")
        rig.driver.refresh()
        play.start_page()
        said = first_of(play, [LEFT, RESUMED, NEW_GAME])
        if said != NEW_GAME:
            raise AssertionError("a game left with E came back after a reload: %r" % said)
        print("ok: a reload and a closed tab mid-game went on from the last turn's end; E still ends the game")


CASES = {"two_tabs": two_tabs, "full_storage": full_storage, "unusable_storage": unusable_storage,
         "left_mid_game": left_mid_game}


def main(site, names):
    failed = []
    for name in names or CASES:
        try:
            CASES[name](site)
        except AssertionError as e:
            print("FAIL %s: %s" % (name, e))
            failed.append(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
