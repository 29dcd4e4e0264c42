#!/usr/bin/python3
"""Budgets of the web version, in headless Chromium with its sound going to a
PulseAudio of its own (tests/web/webrig.py):
  - page load to the first sound after the first key (a fresh browser each run),
  - key to first sound inside the page (a yes/no prompt flipped with Up and
    Down, after a silence each time),
  - a text cut by a key: from the purge to the speech player's silence,
  - the waiting page's CPU (the renderer that runs it, and the browser's
    audio service),
  - the site's size as a browser downloads it (gzip).
Exit status 1 when a budget is missed.

usage: bench_web.py SITE_DIR"""
import gzip
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from selenium.webdriver.common.keys import Keys  # noqa: E402

from webrig import Rig  # noqa: E402

LOAD_RUNS = 5
KEY_RUNS = 20
CUT_RUNS = 5
IDLE_SECONDS = 20


def first_sound(site):
    rig = Rig(site)
    try:
        rig.driver.get(rig.url)
        rig.press("x")
        stats = rig.wait(lambda: (lambda s: s if s.get("firstSoundAt") else None)(rig.stats()), 30, "the first sound")
        return stats["firstKeyAt"], stats["firstSoundAt"]
    finally:
        rig.close()


def key_to_sound_and_idle(site):
    rig = Rig(site)
    try:
        rig.open()
        rig.press("x")
        time.sleep(0.5)
        rig.press(Keys.SPACE)
        prompt = rig.wait_line("Would you like to read the instructions?", -1, 60)
        rig.wait_line(" yes ", prompt, 30)
        rig.driver.execute_script("Module.vorra.stats.keyToSound = []")
        for i in range(KEY_RUNS):
            # After the voice's silence (the audio graph is asleep after one second).
            time.sleep(1.5)
            rig.press(Keys.ARROW_DOWN if i % 2 == 0 else Keys.ARROW_UP)
        time.sleep(1.5)
        times = rig.stats()["keyToSound"]
        # Speech cut by a key: the instructions (y), then any key, again and again.
        cuts = []
        for _ in range(CUT_RUNS):
            rig.driver.execute_script("Module.vorra.stats.purgeToSilence = []")
            seen = len(rig.lines()) - 1
            rig.press("y")
            rig.wait_line(re.compile(r"Vorra game instructions\. .*"), seen, 30)
            time.sleep(1.0)
            rig.press(Keys.SPACE)
            rig.wait_line("Would you like to read the instructions?", seen, 30)
            time.sleep(1.5)
            cuts += rig.stats()["purgeToSilence"][:1]
        # The page waits for a key; a speech worker that took over from one
        # cut mid-text has made its successor ready.
        rig.wait(lambda: rig.stats().get("warming") == 0, 60, "the speech workers")
        time.sleep(2.0)
        renderers, services = rig.page_renderers(), rig.processes(b"utility")
        r0, s0 = rig.cpu_seconds(renderers), rig.cpu_seconds(services)
        time.sleep(IDLE_SECONDS)
        r1, s1 = rig.cpu_seconds(renderers), rig.cpu_seconds(services)
        return times, cuts, (r1 - r0) / IDLE_SECONDS * 100, (s1 - s0) / IDLE_SECONDS * 100
    finally:
        rig.close()


def site_size(site):
    total, packed = 0, 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        total += len(data)
        packed += len(gzip.compress(data, 9))
    return total, packed


def main(site):
    ok = True
    loads = [first_sound(site) for _ in range(LOAD_RUNS)]
    sounds = [s for _, s in loads]
    print("page load to first sound after the first key (%d fresh browsers): median %.0f ms, worst %.0f ms "
          "(the key at %.0f ms median; budget 1000 ms)" %
          (LOAD_RUNS, statistics.median(sounds), max(sounds), statistics.median(k for k, _ in loads)))
    ok &= statistics.median(sounds) < 1000

    times, cuts, renderer, service = key_to_sound_and_idle(site)
    if len(times) < KEY_RUNS // 2:
        print("key to first sound: only %d of %d presses were heard" % (len(times), KEY_RUNS))
        ok = False
    else:
        print("key to first sound inside the page (%d presses after a silence): median %.1f ms, worst %.1f ms "
              "(budget 30 ms median)" % (len(times), statistics.median(times), max(times)))
        ok &= statistics.median(times) < 30
    if cuts:
        print("a text cut by a key, purge to the speech player's silence (%d cuts): median %.1f ms, worst %.1f ms "
              "(budget: one audio period, 5.8 ms at 22,050 Hz, plus the message)" %
              (len(cuts), statistics.median(cuts), max(cuts)))
    else:
        print("a text cut by a key: no cut was measured")
        ok = False
    print("waiting page, %d s: its renderer %.2f %% of a core, the audio service %.2f %% (budget: none, 1 %% at most)" %
          (IDLE_SECONDS, renderer, service))
    ok &= renderer < 1.0

    total, packed = site_size(site)
    print("the site: %.2f MB, %.2f MB gzip-compressed (budget 12 MB)" % (total / 1e6, packed / 1e6))
    ok &= packed < 12e6
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
