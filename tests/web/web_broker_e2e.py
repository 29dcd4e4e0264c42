"""The page's broker in headless Chromium: a page of the web build
(broker_check) connects to the WebSocket listener of a mosquitto this test
starts, and exchanges a message with a native client (mosquitto_sub and
mosquitto_pub) on the broker's TCP listener, under the access rule that each
user writes only its own topics."""
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webrig import Rig  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Mosquitto:
    """The test's own broker: TCP and WebSocket listeners on loopback, a
    password file and the access rule, all in a scratch folder."""

    def __init__(self, folder):
        self.tcp, self.ws = free_port(), free_port()
        passwd = os.path.join(folder, "passwd")
        open(passwd, "w").close()
        os.chmod(passwd, 0o600)
        for user in ("web", "native"):
            subprocess.run(["mosquitto_passwd", "-b", passwd, user, user + "-pw"], check=True)
        acl = os.path.join(folder, "acl")
        with open(acl, "w") as f:
            f.write("pattern write vorra/1/%u/#\npattern read vorra/1/#\n")
        conf = os.path.join(folder, "mosquitto.conf")
        with open(conf, "w") as f:
            # mosquitto 2.0.11 starts no WebSocket listener alone: the TCP
            # one comes first.
            f.write("listener %d 127.0.0.1\nlistener %d 127.0.0.1\nprotocol websockets\n" % (self.tcp, self.ws))
            f.write("allow_anonymous false\npassword_file %s\nacl_file %s\npersistence false\n" % (passwd, acl))
            # Started as root it would become the user mosquitto, who cannot
            # read the scratch folder.
            f.write("user %s\nlog_dest file %s\n" % (pwd.getpwuid(os.geteuid()).pw_name,
                                                      os.path.join(folder, "log")))
        self.proc = subprocess.Popen(["/usr/sbin/mosquitto", "-c", conf], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            try:
                socket.create_connection(("127.0.0.1", self.tcp), 0.2).close()
                socket.create_connection(("127.0.0.1", self.ws), 0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise AssertionError("mosquitto did not start")

    def close(self):
        self.proc.terminate()
        self.proc.wait(5)


def native(tool, *args):
    return [tool, "-V", "mqttv5", "-h", "127.0.0.1", "-q", "1"] + list(args)


def main(check_dir):
    folder = tempfile.mkdtemp(prefix="vorra-broker-")
    broker = rig = None
    try:
        broker = Mosquitto(folder)
        rig = Rig(check_dir)
        query = urllib.parse.urlencode({"host": "127.0.0.1", "port": broker.ws, "user": "web",
                                        "password": "web-pw"})
        rig.driver.get(rig.url + "broker_check.html?" + query)
        rig.wait_line("connected", -1, 30)
        # The page's greeting, retained, reaches the native client.
        got = subprocess.run(native("mosquitto_sub", "-p", str(broker.tcp), "-u", "native", "-P", "native-pw",
                                    "-t", "vorra/1/web/chat", "-C", "1", "-W", "20"),
                             capture_output=True, text=True, timeout=30)
        assert got.stdout.strip() == "hello from the page", "the native client got %r" % got.stdout
        # A forged answer under the page's user is refused by the broker and never reaches it.
        subprocess.run(native("mosquitto_pub", "-p", str(broker.tcp), "-u", "native", "-P", "native-pw",
                              "-t", "vorra/1/web/forged", "-m", "forged"), capture_output=True, timeout=30)
        subprocess.run(native("mosquitto_pub", "-p", str(broker.tcp), "-u", "native", "-P", "native-pw",
                              "-t", "vorra/1/native/chat", "-m", "hello from the desktop"), check=True, timeout=30)
        rig.wait_line("got: vorra/1/native/chat hello from the desktop", -1, 30)
        rig.wait_line("done", -1, 30)
        lines = rig.lines()
        assert not any("forged" in line for line in lines), lines
        # The goodbye was clean: the will ("gone") is not published.
        got = subprocess.run(native("mosquitto_sub", "-p", str(broker.tcp), "-u", "native", "-P", "native-pw",
                                    "-t", "vorra/1/web/presence", "-C", "1", "-W", "5"),
                             capture_output=True, text=True, timeout=30)
        assert got.stdout.strip() == "here", "the page's presence is %r" % got.stdout
        print("web broker: the page and a native client exchanged their messages over mosquitto")
    finally:
        if rig is not None:
            rig.close()
        if broker is not None:
            broker.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
