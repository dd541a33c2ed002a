#!/usr/bin/env python3
"""Resident memory of the game over a long run in a real X window (Xvfb, xdotool): a returning player
on level 40, left on the home page or playing, with VmRSS sampled every 30 s.

  bench/soak/rss_soak.py build/release/bin/goods_sort --mode home --minutes 10
  bench/soak/rss_soak.py build/release/bin/goods_sort --mode play --minutes 10

`play` enters the level from the home page and drags goods between random shelf points every few
seconds; when the level is over (won, lost, or a popup took the board) it closes what is open with
Escape and enters it again from the home page, so the run also goes through the level's exits and
entries. Prints one line per sample and, at the end, the change from minute 2 to the last sample
(the run is flat when it stays within 2 MB). The game's log is kept beside the data folder.
Runs for as long as it is asked to: not a test.
"""
import argparse
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

DESIGN_W, DESIGN_H = 1080, 1920
SLOT_XS = [100 + 110 * i for i in range(9)]
SLOT_YS = [720, 960, 1180, 1400]


def seed_store(data_dir, level):
    os.makedirs(data_dir, exist_ok=True)
    db = sqlite3.connect(os.path.join(data_dir, "prefs.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
    values = {"HasInit": 1, "CurLevel": level, "Life": 5, "LvChestClaimLv": level}
    for key in ("DisablePopChest", "HasPopEndless", "SeasonPopState", "LavaHasPopped", "HasPopChristmasGift"):
        values[key] = 1
    for key, value in values.items():  # type 1: an integer
        db.execute("INSERT OR REPLACE INTO kv VALUES (?, 1, ?)", (key, value))
    db.commit()
    db.close()


class Game:
    def __init__(self, exe, window, root):
        self.root = root
        self.data = os.path.join(root, "d")
        self.log_path = os.path.join(root, "game.log")
        self.w, self.h = (int(v) for v in window.split("x"))
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1200x1200x24", "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):  # the display's number, once Xvfb listens
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        self.log = open(self.log_path, "wb")
        self.game = subprocess.Popen([exe, "--log", "--window", window, "--data-dir", self.data], env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, text=True).stdout.strip()

    def find_window(self, seconds=60):
        end = time.time() + seconds
        while time.time() < end and not self.window:
            out = self.xdo("search", "--pid", str(self.game.pid))
            self.window = out.splitlines()[-1] if out else None
            time.sleep(0.2)
        if self.window:
            self.xdo("windowmove", self.window, "0", "0")
        return self.window is not None

    def point(self, x, y):  # design units, fitted as the game fits its design
        s = min(self.w / DESIGN_W, self.h / DESIGN_H)
        return str(int((self.w - DESIGN_W * s) / 2 + x * s)), str(int((self.h - DESIGN_H * s) / 2 + y * s))

    def tap(self, x, y):
        self.xdo("mousemove", "--window", self.window, *self.point(x, y), "mousedown", "1")
        time.sleep(0.05)
        self.xdo("mouseup", "1")

    def drag(self, a, b, steps=10):
        self.xdo("mousemove", "--window", self.window, *self.point(*a), "mousedown", "1")
        for i in range(1, steps + 1):
            t = i / steps
            self.xdo("mousemove", "--window", self.window, *self.point(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            time.sleep(0.016)
        time.sleep(0.05)
        self.xdo("mouseup", "1")

    def key(self, name):
        self.xdo("key", "--window", self.window, name)

    def log_text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_for(self, text, seconds):
        end = time.time() + seconds
        while time.time() < end:
            if text in self.log_text():
                return True
            time.sleep(0.3)
        return False

    def scene(self):
        found = re.findall(r"SceneSwitcher: in scene (\w+)", self.log_text())
        return found[-1] if found else None

    def wait_for_scene(self, name, seconds):
        end = time.time() + seconds
        while time.time() < end:
            if self.scene() == name:
                return True
            time.sleep(0.3)
        return False

    def rss_mb(self):
        with open(f"/proc/{self.game.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0.0

    def close_popups(self, count=6):
        for _ in range(count):
            self.key("Escape")
            time.sleep(1.5)

    def enter_level(self):
        for _ in range(6):
            if self.scene() == "Game":
                return True
            self.tap(540, 1500)  # the home page's Play
            time.sleep(2)
            self.tap(340, 1480)  # the level-start popup's Play (with the ad's Play beside it)
            if not self.wait_for_scene("Game", 4):
                self.tap(540, 1340)  # the same popup with Play alone
                self.wait_for_scene("Game", 4)
            if self.scene() == "Game":
                return True
            self.close_popups(3)  # something was in the way
        return False

    def stop(self):
        for p in (self.game, self.xvfb):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.log.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("exe")
    ap.add_argument("--mode", choices=("home", "play"), default="home")
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--every", type=float, default=30, help="seconds between samples")
    ap.add_argument("--window", default="540x960")
    ap.add_argument("--level", type=int, default=40)
    ap.add_argument("--keep", help="folder for the data and the log (kept); a temporary one otherwise")
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"rss_soak: {tool} is needed")
    root = args.keep or tempfile.mkdtemp(prefix="rss_soak_")
    os.makedirs(root, exist_ok=True)
    shutil.rmtree(os.path.join(root, "d"), ignore_errors=True)
    seed_store(os.path.join(root, "d"), args.level)
    game = Game(os.path.abspath(args.exe), args.window, root)
    rng = random.Random(7)
    samples = []
    try:
        if not game.find_window() or not game.wait_for("[Boot] first interactive frame", 180):
            sys.exit("rss_soak: the game did not reach its first screen; see " + game.log_path)
        time.sleep(4)
        game.close_popups()  # the arrival popups
        if args.mode == "play" and not game.enter_level():
            sys.exit("rss_soak: the level did not start; see " + game.log_path)
        start = time.time()
        next_sample = start
        entries = 0
        while True:
            now = time.time()
            if now >= next_sample:
                if game.game.poll() is not None:
                    sys.exit("rss_soak: the game ended; see " + game.log_path)
                t = now - start
                samples.append((t, game.rss_mb()))
                print(f"{t / 60:5.1f} min  {samples[-1][1]:7.1f} MB  scene {game.scene()}", flush=True)
                if t >= args.minutes * 60:
                    break
                next_sample += args.every
            if args.mode == "play":
                if game.scene() != "Game":
                    game.close_popups(3)
                    entries += game.enter_level()
                else:
                    # From one goods slot of level 40's board to another (its columns and shelf rows).
                    a = (rng.choice(SLOT_XS), rng.choice(SLOT_YS))
                    b = (rng.choice(SLOT_XS), rng.choice(SLOT_YS))
                    game.drag(a, b)
                    if rng.random() < 0.05:
                        game.key("Escape")  # a popup over the board (a level end) closes or opens the pause
            time.sleep(1.0 if args.mode == "play" else 0.5)
    finally:
        game.stop()
    at2 = min(samples, key=lambda s: abs(s[0] - 120))
    last = samples[-1]
    print(f"minute 2: {at2[1]:.1f} MB, end: {last[1]:.1f} MB, change {last[1] - at2[1]:+.1f} MB"
          + (f", {entries} level entries" if args.mode == "play" else ""))
    print("log: " + game.log_path)


if __name__ == "__main__":
    main()
