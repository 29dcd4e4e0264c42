"""What the web version's end-to-end test and benchmarks share: a PulseAudio
of their own whose null sink's monitor is recorded, the site served on
127.0.0.1, and headless Chromium driven by chromedriver (selenium), its sound
going to that PulseAudio. Everything lives in one temporary folder and ends
with the rig."""
import array
import functools
import http.server
import os
import shutil
import socketserver
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

RATE = 44100          # the recording: 16-bit stereo at this rate
FRAME_BYTES = 4


def wait_for(test, seconds, what, who, said):
    """test's first true value within seconds; else an error with what who
    said last (said: its lines)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("waited %d s in vain for %s; %s said:\n  %s" % (seconds, what, who, "\n  ".join(said())))


class Pace:
    """One link's speed, shared by every transfer of the server: each chunk
    leaves no sooner than the link would have carried what went before."""

    def __init__(self, bytes_per_second):
        self.rate = bytes_per_second
        self.lock = threading.Lock()
        self.free_at = 0.0

    def send(self, out, data):
        with self.lock:
            start = max(self.free_at, time.monotonic())
            self.free_at = start + len(data) / self.rate
            until = self.free_at
        delay = until - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        out.write(data)


class Rig:
    """host: a name the browser maps to 127.0.0.1 and reaches the site by
    (plain http from a name other than localhost is no secure context);
    bytes_per_second: the server sends no faster, all transfers together;
    prefs: Chromium's own preferences for the profile, if any."""

    def __init__(self, site, host=None, bytes_per_second=None, prefs=None):
        self.prefs = prefs
        self.dir = tempfile.mkdtemp(prefix="vorra-web-")
        self.procs = []
        self.httpd = None
        self.driver = None
        self.host = host
        self.pace = Pace(bytes_per_second) if bytes_per_second else None
        try:
            self._start_pulse()
            self._serve(site)
            self._start_browser()
        except BaseException:
            self.close()
            raise

    # ---- PulseAudio and the recording ----------------------------------
    def _start_pulse(self):
        for sub in ("home", "run"):
            os.makedirs(os.path.join(self.dir, sub), mode=0o700)
        self.socket = os.path.join(self.dir, "pulse.socket")
        with open(os.path.join(self.dir, "pulse.pa"), "w") as f:
            f.write("load-module module-null-sink sink_name=web rate=%d channels=2\n" % RATE)
            f.write("load-module module-native-protocol-unix socket=%s auth-anonymous=1\n" % self.socket)
            f.write("set-default-sink web\n")
        self.env = dict(os.environ, HOME=os.path.join(self.dir, "home"),
                        XDG_RUNTIME_DIR=os.path.join(self.dir, "run"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "home", ".config"),
                        PULSE_SERVER="unix:" + self.socket)
        self.procs.append(subprocess.Popen(
            ["pulseaudio", "-n", "-F", os.path.join(self.dir, "pulse.pa"), "--daemonize=no",
             "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=file:" + os.path.join(self.dir, "pulse.log")],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(200):
            if os.path.exists(self.socket):
                break
            time.sleep(0.025)
        else:
            raise RuntimeError("PulseAudio did not start")
        self.recording = os.path.join(self.dir, "monitor.raw")
        out = open(self.recording, "wb")
        self.procs.append(subprocess.Popen(
            ["parec", "-d", "web.monitor", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=2",
             "--latency-msec=10"], env=self.env, stdout=out, stderr=subprocess.DEVNULL))
        out.close()
        for _ in range(200):
            if self.mark() > 0:
                break
            time.sleep(0.025)

    def mark(self):
        """The number of frames recorded so far: the place of now in the recording."""
        try:
            return os.path.getsize(self.recording) // FRAME_BYTES
        except OSError:
            return 0

    def frames_per_second(self):
        return RATE

    def peak(self, start, end):
        """The loudest sample (left channel) between two marks."""
        start, end = max(0, start), max(0, end)
        if end <= start:
            return 0
        with open(self.recording, "rb") as f:
            f.seek(start * FRAME_BYTES)
            data = f.read((end - start) * FRAME_BYTES)
        samples = array.array("h")
        samples.frombytes(data[: len(data) // 2 * 2])
        return max((abs(v) for v in samples[::2]), default=0)

    # ---- the site ----------------------------------------------------------
    def _serve(self, site):
        pace = self.pace

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                                  **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})

            def copyfile(self, source, outputfile):
                if pace is None:
                    return super().copyfile(source, outputfile)
                while True:
                    chunk = source.read(16384)
                    if not chunk:
                        return
                    pace.send(outputfile, chunk)

            def log_message(self, *args):
                pass
        handler = functools.partial(Handler, directory=site)
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = "http://%s:%d/" % (self.host or "127.0.0.1", self.httpd.server_address[1])

    # ---- the browser ---------------------------------------------------------
    def _start_browser(self):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        args = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + os.path.join(self.dir, "profile")]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        if self.host:
            args.append("--host-resolver-rules=MAP %s 127.0.0.1" % self.host)
        for a in args:
            options.add_argument(a)
        if self.prefs:
            options.add_experimental_option("prefs", self.prefs)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(shutil.which("chromedriver"), env=self.env)
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(30)

    def open(self):
        self.driver.get(self.url)
        self.wait(lambda: self.driver.execute_script("return !!(window.Module && Module.vorra)"), 30, "the page")

    def lines(self):
        return self.driver.execute_script(
            "return Array.from(document.getElementById('log').children).map(p => p.textContent)")

    def wait(self, test, seconds, what):
        return wait_for(test, seconds, what, "the page", lambda: self.lines()[-15:])

    def wait_line(self, text, after, seconds=90):
        """The index of the first line after `after` that is text, or that
        matches it whole when it is a compiled pattern."""
        def matches(line):
            return text.fullmatch(line) if hasattr(text, "fullmatch") else line == text

        def found():
            for i, line in enumerate(self.lines()):
                if i > after and matches(line):
                    return i + 1
            return 0
        return self.wait(found, seconds, repr(text)) - 1

    def press(self, *keys):
        """Key presses into the game area, which has the focus."""
        app = self.driver.find_element("id", "game")
        for key in keys:
            ActionChains(self.driver).send_keys_to_element(app, key).perform()

    def stats(self):
        return self.driver.execute_script("return Module.vorra.stats")

    def processes(self, kind):
        """The browser's processes of a kind (b"renderer", b"utility"): the
        descendants of the browser with our profile."""
        parent, cmdline = {}, {}
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    cmdline[int(pid)] = f.read()
                with open("/proc/%s/stat" % pid) as f:
                    parent[int(pid)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError):
                continue
        profile = ("--user-data-dir=" + self.dir).encode()
        ours = {pid for pid, cmd in cmdline.items() if profile in cmd and b"--type=" not in cmd}

        def descends(pid):
            seen = 0
            while pid in parent and seen < 64:
                if pid in ours:
                    return True
                pid, seen = parent[pid], seen + 1
            return False
        return sorted(pid for pid, cmd in cmdline.items()
                      if b"--type=" + kind in cmd and descends(pid))

    def page_renderers(self):
        """The renderers that run the page: those with its speech workers."""
        def has_worker(pid):
            try:
                for task in os.listdir("/proc/%d/task" % pid):
                    with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                        if f.read().startswith("DedicatedWorker"):
                            return True
            except OSError:
                pass
            return False
        return [pid for pid in self.processes(b"renderer") if has_worker(pid)]

    @staticmethod
    def cpu_seconds(pids):
        total = 0
        for pid in pids:
            try:
                with open("/proc/%d/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                total += int(fields[11]) + int(fields[12])
            except (OSError, ValueError):
                pass
        return total / os.sysconf("SC_CLK_TCK")

    def console(self):
        try:
            return [e["message"] for e in self.driver.get_log("browser")]
        except Exception:  # the browser may be gone
            return []

    def close(self):
        if self.driver is not None:
            try:
                self.driver.quit()
            except Exception:
                pass
        if self.httpd is not None:
            self.httpd.shutdown()
            self.httpd.server_close()
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.dir, ignore_errors=True)
