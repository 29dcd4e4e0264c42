#!/usr/bin/python3
"""The web page with a screen reader's needs, in headless Chromium: the keys
that stay the screen reader's and the browser's, the way out of the game area
and back, the rate on its own key, the live region quiet while the game's
own voice speaks, the written forms of the game's spellings for the ear, no
control characters written, axe-core's checks with no violation, the game
played on plain http from a name other than localhost (no sound worker), and
"loading" said at once on a slow link.

usage: web_access_e2e.py SITE_DIR AXE_JS [CASE...]"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

from web_e2e import Play  # noqa: E402
from webrig import Rig  # noqa: E402

QUESTION = "Would you like to read the instructions?"
RATE = "to adjust the speech rate, use the arrow keys and then press enter"
NO_SOUND = "the sound could not be started: this page must come over HTTPS, or from this computer"
# 1.6 Mbit/s.
SLOW_LINK = 200000


class Page(Play):
    def new_lines(self, since, seconds):
        """The lines written since a count of lines, and over the next seconds."""
        time.sleep(seconds)
        return self.rig.lines()[since:]

    def comes(self, text, seconds):
        """Whether text is written within seconds (and then it is the last seen)."""
        try:
            self.line(text, seconds)
            return True
        except AssertionError:
            return False

    def chord(self, modifier, key=None):
        """A modifier held (with a key, or alone) in the element that has the focus."""
        chain = ActionChains(self.rig.driver).key_down(modifier)
        if key is not None:
            chain = chain.send_keys(key)
        chain.key_up(modifier).perform()

    def focused(self):
        return self.rig.driver.execute_script("return document.activeElement && document.activeElement.id")

    def live(self):
        """What the browser tells assistive technology of the live region."""
        d = self.rig.driver
        root = d.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
        node = d.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": "#log"})["nodeId"]
        tree = d.execute_cdp_cmd("Accessibility.getPartialAXTree", {"nodeId": node, "fetchRelatives": False})
        for prop in tree["nodes"][0].get("properties", []):
            if prop["name"] == "live":
                return prop["value"]["value"]
        return "off"


def record_keys(rig):
    """From now on, each key down that reaches the document: its key and
    whether the page kept it from the browser."""
    rig.driver.execute_script(
        "window.keysSeen = []; if (!window.keysRecorded) document.addEventListener('keydown', e => "
        "keysSeen.push([e.key, e.ctrlKey, e.defaultPrevented])); window.keysRecorded = true;")


def kept_keys(rig):
    return rig.driver.execute_script("return keysSeen.filter(k => k[2]).map(k => (k[1] ? 'Ctrl+' : '') + k[0])")


def axe_violations(rig, axe_js):
    with open(axe_js) as f:
        rig.driver.execute_script(f.read())
    result = rig.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document).then(r => done(r.violations.map(v => v.id + ': ' + "
        "v.nodes.map(n => n.target.join(' ')).join(', '))), e => done(['axe failed: ' + e]));")
    return result


def control_lines(rig):
    return [line for line in rig.lines() if re.search(r"[\x00-\x1f\x7f-\x9f]", line)]


def screen_reader_page(site, axe_js):
    """The page on localhost, with its sound worker. Each fault is noted and
    the game led on, so that one run names every fault."""
    rig = Rig(site)
    faults = []

    def check(ok, fault):
        if not ok:
            faults.append(fault)
        return ok
    try:
        page = Page(rig)
        rig.open()
        violations = axe_violations(rig, axe_js)
        check(not violations, "axe-core at load: %s" % violations)
        # Before the game, the region is what the screen reader reads.
        live = page.live()
        check(live == "polite", "the live region is %r before the game starts" % live)
        page.line("press any key to start", 30)
        # Control and Shift alone are the screen reader's: they start nothing.
        record_keys(rig)
        since = len(rig.lines())
        page.chord(Keys.CONTROL)
        page.chord(Keys.SHIFT)
        new = page.new_lines(since, 1.0)
        check(not new, "Control or Shift before the game wrote %r" % new)
        rig.press("x")
        page.line("PC", 60)
        rig.press(Keys.SPACE)
        page.line(QUESTION)

        # With the game's own voice the screen reader leaves the region
        # alone; without it, the region speaks.
        live = page.live()
        check(live == "off", "the live region is %r while the game speaks" % live)
        rig.driver.find_element("id", "voice").click()
        live = page.live()
        check(live == "polite", "the live region is %r with the game's voice off" % live)
        rig.driver.find_element("id", "voice").click()
        live = page.live()
        check(live == "off", "the live region is %r with the voice back on" % live)
        check(page.focused() == "game", "the check box kept the focus")

        # Control alone, Ctrl+L (held, the browser's), Shift and Alt alone:
        # nothing in the game, no line at all.
        since = len(rig.lines())
        page.chord(Keys.CONTROL)
        page.chord(Keys.CONTROL, "l")
        page.chord(Keys.SHIFT)
        page.chord(Keys.ALT)
        new = page.new_lines(since, 1.5)
        if not check(not new, "Control, Ctrl+L, Shift or Alt at a question wrote %r" % new) and RATE in new:
            rig.press(Keys.ENTER)
            page.line(QUESTION)
        # The rate on the Home key.
        page.seen = len(rig.lines()) - 1
        rig.press(Keys.HOME)
        if check(page.comes(RATE, 5), "the Home key did not open the rate setting"):
            rig.press(*[Keys.ARROW_UP] * 8)
            page.line("8")
            rig.press(Keys.ENTER)
        page.line(QUESTION)
        # Escape at a question asks it again; its echo writes nothing.
        rig.press(Keys.ESCAPE)
        page.line(QUESTION)

        # The key list (F3) as a braille display shows it.
        rig.press(Keys.F3)
        page.line(re.compile(r".*F2\. re[ae]d game instructions\..*"))
        rig.press(Keys.SPACE)
        page.line(QUESTION)
        rig.press("n")
        page.line("Would you like to read the special key instructions?")
        rig.press("n")
        page.line("press a number for the number of players")
        rig.press("1")
        page.line(" is,  1, correct for the number of players?")
        rig.press("y")
        page.line("Enter name of player number 1")
        # Shift still makes a capital of the letter it is held with.
        page.chord(Keys.SHIFT, "a")
        rig.press("n", "n", Keys.ENTER)
        page.line(" is Ann, correct for player number  1")
        rig.press("y")
        page.line("Ann do you wish to use this voice?")
        rig.press("y")
        page.line("Ann Do you want car INSURANCE?")
        rig.press("y")
        page.line("Ann Do you want to go to College?")
        rig.press("y")
        page.line(" Enter the name of the computer player or press enter ")
        rig.press(Keys.ENTER)
        page.line(re.compile(r" Is .* (OK|o k) for the name of the computer player\? "))
        spoken = [line for line in rig.lines() if re.search(r"reed |o k for the name", line)]
        check(not spoken, "spellings for the ear in the live region: %r" % spoken)
        written = control_lines(rig)
        check(not written, "control characters in the live region: %r" % written)
        kept = [k for k in kept_keys(rig) if k in ("Control", "Shift", "Alt", "Ctrl+l", "Ctrl+Control")]
        check(not kept, "the page kept the screen reader's and the browser's keys: %r" % kept)

        # The way out of the game area, Shift+Tab, and back, Tab; F5, F6,
        # Ctrl+L and Ctrl+R stay the browser's.
        record_keys(rig)
        page.chord(Keys.SHIFT, Keys.TAB)
        check(page.focused() == "voice", "Shift+Tab left the focus on %r" % page.focused())
        ActionChains(rig.driver).send_keys(Keys.TAB).perform()
        check(page.focused() == "game", "Tab from the check box went to %r" % page.focused())
        violations = axe_violations(rig, axe_js)
        check(not violations, "axe-core during the game: %s" % violations)
        # Last, as a browser with its own window reloads on F5 (headless
        # Chromium has no such keys of its own: the page must only let them by).
        rig.press(Keys.F6)
        page.chord(Keys.CONTROL, "l")
        page.chord(Keys.CONTROL, "r")
        rig.press(Keys.F5)
        kept = kept_keys(rig)
        check(not kept, "the page kept the browser's keys: %r" % kept)
        if faults:
            raise AssertionError("\n  ".join([""] + faults))
        return "keys, way out, live region, written forms, axe-core"
    finally:
        rig.close()


def insecure_page(site):
    """Plain http from a name other than localhost: no sound worker, and the
    game plays through the live region."""
    rig = Rig(site, host="vorra.test")
    try:
        page = Page(rig)
        rig.open()
        page.line("press any key to start", 30)
        time.sleep(2.0)
        if rig.lines() != ["press any key to start"]:
            raise AssertionError("at load the page said %r" % rig.lines())
        rig.press("x")
        page.seen = -1
        page.line(NO_SOUND, 30)
        page.line("PC", 60)
        rig.press(Keys.SPACE)
        page.line(QUESTION)
        if page.live() != "polite":
            raise AssertionError("without a sound worker the live region is %r" % page.live())
        rig.press("n")
        page.line("Would you like to read the special key instructions?")
        return "plain http: played through the live region"
    finally:
        rig.close()


def slow_page(site):
    """On a slow link a key pressed at once is answered with "loading"."""
    rig = Rig(site, bytes_per_second=SLOW_LINK)
    try:
        page = Page(rig)
        rig.driver.get(rig.url)
        rig.wait(lambda: rig.driver.execute_script("return !!(window.Module && Module.vorra)"), 60, "the page")
        page.line("press any key to start", 30)
        pressed = time.monotonic()
        rig.press("x")
        page.line("loading", 1.0)
        answered = time.monotonic() - pressed
        page.line("PC", 120)
        started = time.monotonic() - pressed
        return "slow link: loading after %.2f s, the game after %.1f s" % (answered, started)
    finally:
        rig.close()


def main(site, axe_js, only=None):
    cases = {"screen-reader": lambda: screen_reader_page(site, axe_js), "insecure": lambda: insecure_page(site),
             "slow": lambda: slow_page(site)}
    failed = 0
    for name, case in cases.items():
        if only and name not in only:
            continue
        try:
            print("ok: " + case())
        except AssertionError as e:
            print("FAIL (%s): %s" % (name, e))
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
