#!/usr/bin/env python3
"""Measures the game's frame budget and memory in a real window under Xvfb.

Plays the lobby, then Tavik in auto-spin for a session (--session-minutes,
20 by default; 1 for a quick run; the pick game is played whenever it
comes), then stops auto-spin, goes back to the lobby and tours all four
machines (the carousel is dragged to reach Olvex), back to the lobby after
each. Driven by xdotool; reads the frame trace
(MORVANE_FRAME_TRACE) and /proc for CPU and memory. Prints one table that
says which machines it entered, with the memory after the session and after
the tour; screenshots and the trace go to --out.

  tools/perf/window_budget.py build/release/morvane --size 2340x1080 --display :81
  tools/perf/window_budget.py build/release/morvane --size 2340x1080 --session-minutes 1
  SDL_RENDER_DRIVER=opengl tools/perf/window_budget.py ...   # force a path
  tools/perf/window_budget.py ... --sound   # with the sounds loaded, as on a machine with audio
"""
import argparse, os, subprocess, sys, tempfile, time, statistics, shutil

CLK = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    with open(f'/proc/{pid}/stat') as f:
        parts = f.read().rsplit(')', 1)[1].split()
    return (int(parts[11]) + int(parts[12])) / CLK


def status(pid, key):
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            if line.startswith(key + ':'):
                return int(line.split()[1]) / 1024.0
    return 0.0


def p95(values):
    if not values:
        return 0.0
    v = sorted(values)
    return v[min(len(v) - 1, int(round(0.95 * (len(v) - 1))))]


class Game:
    def __init__(self, binary, size, display, out, cpus, sound=False):
        self.w, self.h = (int(x) for x in size.split('x'))
        self.display, self.out = display, out
        self.env = dict(os.environ, DISPLAY=display)
        pin = ['taskset', '-c', cpus] if cpus else []
        self.xvfb = subprocess.Popen(pin + ['Xvfb', display, '-screen', '0', f'{self.w}x{self.h}x24', '-nolisten', 'tcp'],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(['xdpyinfo'], env=self.env, capture_output=True).returncode == 0 if shutil.which('xdpyinfo') else os.path.exists(f'/tmp/.X11-unix/X{display[1:]}'):
                break
            time.sleep(0.05)
        self.profile = tempfile.mkdtemp(prefix='morvane-budget-')
        self.trace = os.path.join(out, 'trace.txt')
        self.log = open(os.path.join(out, 'console.txt'), 'w')
        self.launched = time.monotonic()
        self.proc = subprocess.Popen(pin + [binary, '--size', size, '--profile-dir', self.profile],
                                     env=dict(self.env, MORVANE_FRAME_TRACE=self.trace,
                                              **({'SDL_AUDIODRIVER': 'dummy'} if sound else {})),
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def frames(self, since=0.0, until=1e18):
        rows = []
        if not os.path.exists(self.trace):
            return rows
        with open(self.trace) as f:
            for line in f:
                p = line.split()
                if len(p) >= 10 and p[0] == 'frame':
                    t = float(p[1])
                    if since <= t <= until:
                        rows.append((t, float(p[3]), float(p[5]), float(p[7]), p[9]))
        return rows

    def last_frame(self):
        """The last line of the trace as its words, or [] before the first frame."""
        if not os.path.exists(self.trace):
            return []
        with open(self.trace, 'rb') as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 4096))
            lines = f.read().decode(errors='replace').splitlines()
        for line in reversed(lines):
            p = line.split()
            if len(p) >= 10 and p[0] == 'frame':
                return p
        return []

    def scene(self):
        p = self.last_frame()
        return p[9] if p else None

    def overlay(self):
        p = self.last_frame()
        return p[p.index('overlay') + 1] if 'overlay' in p else '-'

    def wait_scene(self, name, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.scene() == name:
                return True
            time.sleep(0.05)
        return self.scene() == name

    def wait_window(self):
        # Up to 20 s: on a loaded machine the first frame's pictures take a while.
        for _ in range(1000):
            r = subprocess.run(['xdotool', 'search', '--name', 'Morvane Casino'], env=self.env, capture_output=True, text=True)
            if r.stdout.strip():
                self.window = r.stdout.split()[0]
                return
            time.sleep(0.02)
        raise SystemExit('no window')

    def xdo(self, *args):
        subprocess.run(['xdotool', *args], env=self.env, check=True)

    def at(self, fx, fy):
        self.xdo('mousemove', '--window', self.window, str(int(fx * self.w)), str(int(fy * self.h)))

    def click(self, fx, fy):
        self.at(fx, fy)
        self.xdo('click', '1')

    def hold(self, fx, fy, seconds):
        self.at(fx, fy)
        self.xdo('mousedown', '1')
        time.sleep(seconds)
        self.xdo('mouseup', '1')

    def drag(self, fx0, fx1, fy, seconds=0.6, steps=20):
        self.at(fx0, fy)
        self.xdo('mousedown', '1')
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            self.at(fx0 + (fx1 - fx0) * i / steps, fy)
        time.sleep(0.1)
        self.xdo('mouseup', '1')

    def memory(self):
        return status(self.proc.pid, 'VmRSS'), status(self.proc.pid, 'VmHWM')

    def key(self, name):
        self.xdo('key', '--window', self.window, name)

    def shot(self, name):
        subprocess.run(['import', '-window', 'root', os.path.join(self.out, name)], env=self.env, check=True)

    def cpu_over(self, seconds):
        c0, t0 = cpu_seconds(self.proc.pid), time.monotonic()
        time.sleep(seconds)
        return 100.0 * (cpu_seconds(self.proc.pid) - c0) / (time.monotonic() - t0)

    def close(self):
        peak = status(self.proc.pid, 'VmHWM') if self.proc.poll() is None else 0.0
        self.proc.terminate()
        self.proc.wait(timeout=10)
        self.xvfb.terminate()
        self.xvfb.wait()
        self.log.close()
        return peak


def frame_stats(rows):
    total = [a + d + p for _, a, d, p, _ in rows]
    gaps = [b[0] - a[0] for a, b in zip(rows, rows[1:])]
    fps = (len(rows) - 1) / (rows[-1][0] - rows[0][0]) if len(rows) > 1 else 0
    return fps, statistics.median(total) if total else 0, p95(total), max(total) if total else 0, \
        statistics.median([p for *_, p, _ in rows]) if rows else 0, 1000 * p95(gaps)


# Where things are, as fractions of the window (landscape): the lobby's three
# tiles in view, the board's Spin (and the auto-spin marker over it) and Menu.
TILES = {'Rumel': 0.15, 'Tavik': 0.5, 'Skorra': 0.85}
TILE_Y = 0.45
SPIN = (0.93, 0.86)
MENU = (0.037, 0.045)
LOBBY = 'SceneMenu'
# Tavik's pick game waits for the player: its six shells, three to pick.
PICK_GAME = 'SceneMiniTavik'
SHELLS = [(0.167, 0.45), (0.5, 0.45), (0.833, 0.45), (0.167, 0.8), (0.5, 0.8), (0.833, 0.8)]


def play_pick_game(g, round_no):
    """Picks three shells (a different three each time) if the pick game is up."""
    if g.overlay() != PICK_GAME:
        return False
    time.sleep(1.0)  # its opening
    for k in range(3):
        g.click(*SHELLS[(round_no + 2 * k) % len(SHELLS)])
        time.sleep(0.8)
    return True


def leave_board(g, autospin):
    """Stops auto-spin, waits for the round to end and goes back to the lobby
    (and for the lobby's fade to open: a touch before that is not taken)."""
    ok = back_to_lobby(g, autospin)
    time.sleep(2.5)
    return ok


def console_count(g, line):
    g.log.flush()
    with open(os.path.join(g.out, 'console.txt'), errors='replace') as f:
        return sum(1 for l in f if l.strip() == line)


def stop_autospin(g):
    """Touches the auto-spin marker until the game says auto-spin is off
    (a pop-up over the board takes a touch meant for it)."""
    before = console_count(g, 'auto spin is off')
    for attempt in range(20):
        if g.overlay() == PICK_GAME:
            play_pick_game(g, attempt)
            g.key('Escape')  # an advert card over it, if any
        elif g.overlay() == '-':
            g.key('Escape')  # an advert card over the board, if any; nothing else
            time.sleep(0.5)
            g.click(*SPIN)  # the marker stops auto-spin on touch-down
        time.sleep(1.5)
        if console_count(g, 'auto spin is off') > before:
            return True
    return False


def back_to_lobby(g, autospin):
    if autospin and not stop_autospin(g):
        return False
    # Menu is disabled until the round (and any win shown) is over, and a
    # free-spin series under way plays out first: Escape and the Menu button
    # are tried until the lobby shows.
    end = time.monotonic() + 180
    while time.monotonic() < end:
        time.sleep(1.0)
        if g.scene() == LOBBY:
            return True
        g.key('Escape')
        if g.wait_scene(LOBBY, 1.0):
            return True
        if g.overlay() == '-':
            g.click(*MENU)
            if g.wait_scene(LOBBY, 1.0):
                return True
    return g.scene() == LOBBY


def enter(g, machine, fx, entry, entered):
    """Opens a machine from its tile; True when its board showed. The lobby
    may open with a "More Games" card over the tiles: it takes every touch and
    Escape closes it once its close button shows (three seconds), so a tile
    that opened nothing is tried again after that."""
    for attempt in range(3):
        if attempt:
            time.sleep(3.5)
            g.key('Escape')
            time.sleep(1.0)
        t = time.monotonic()
        g.click(fx, TILE_Y)
        end = t + 6.0
        while time.monotonic() < end and not (g.scene() or '').startswith('SceneBoard'):
            time.sleep(0.05)
        if (g.scene() or '').startswith('SceneBoard'):
            break
    time.sleep(2.5)
    entry += g.frames(t, time.monotonic())
    opened = g.scene() or '-'
    if opened == 'SceneBoard' + machine:
        entered.append(machine)
        g.shot(machine.lower() + '.png')
        return True
    if opened.startswith('SceneBoard'):  # another tile was there: back to the lobby
        entered.append(opened[len('SceneBoard'):])
        leave_board(g, False)
    return False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('binary')
    ap.add_argument('--size', default='1280x720')
    ap.add_argument('--display', default=':81')
    ap.add_argument('--out', default=None)
    ap.add_argument('--cpus', default='12,13', help='CPUs to pin the game and Xvfb to (a 2-core machine); empty: all')
    ap.add_argument('--session-minutes', type=float, default=20.0,
                    help='how long Tavik auto-spins before the tour (20: an evening\'s session; 1 for a quick run)')
    ap.add_argument('--sound', action='store_true',
                    help='open SDL\'s dummy audio device, so the game loads and mixes its sounds as with a real one '
                         '(under Xvfb there is none and the game stays silent)')
    a = ap.parse_args()
    out = a.out or tempfile.mkdtemp(prefix='morvane-budget-shots-')
    os.makedirs(out, exist_ok=True)
    g = Game(a.binary, a.size, a.display, out, a.cpus, a.sound)
    entered, notes = [], []
    try:
        g.wait_window()
        while not g.frames():
            time.sleep(0.01)
        first = g.frames()
        t_lobby = next((r[0] for r in first if r[4] == LOBBY), None)
        while t_lobby is None:
            time.sleep(0.01)
            t_lobby = next((r[0] for r in g.frames() if r[4] == LOBBY), None)
        startup_ms = 1000 * (t_lobby - g.launched)
        black_first = first[0][4] != LOBBY
        time.sleep(2.5)
        g.shot('lobby.png')
        lobby_cpu = g.cpu_over(5)
        entry = []
        if not enter(g, 'Tavik', TILES['Tavik'], entry, entered):
            raise SystemExit('Tavik did not open from its tile')
        g.hold(*SPIN, 1.3)  # Spin held: auto-spin
        time.sleep(1.0)
        t1 = time.monotonic()
        board_cpu = g.cpu_over(6)
        board = g.frames(t1, time.monotonic())
        g.shot('autospin.png')
        session_end = t1 + 60 * a.session_minutes
        picks = 0
        rises, last_hwm = [], g.memory()[1]
        while time.monotonic() < session_end:
            time.sleep(min(2.0, max(0.0, session_end - time.monotonic())))
            if g.proc.poll() is not None:
                raise SystemExit('the game ended during the session')
            if play_pick_game(g, picks):
                picks += 1
                time.sleep(2.0)
                if g.overlay() == PICK_GAME:
                    g.key('Escape')  # still up: an advert card over it takes the touches; Escape closes it
            hwm = g.memory()[1]
            if hwm > last_hwm + 1.0:
                rises.append((time.monotonic() - t1, hwm, g.overlay()))
            last_hwm = max(last_hwm, hwm)
        session_rss, session_hwm = g.memory()
        g.shot('session.png')
        if not leave_board(g, True):
            notes.append('Tavik: the lobby did not come back')
        g.shot('back.png')
        # The tour: every machine and back; Olvex is the fourth tile, one
        # step to the right of Skorra, brought into view by a drag.
        for machine in ('Rumel', 'Skorra', 'Tavik', 'Olvex'):
            if g.scene() != LOBBY:
                break
            if machine == 'Olvex':
                # The lobby may come back with a "More Games" card over it,
                # which would take the drag: Escape closes it once its close
                # button shows (and does nothing in the lobby itself). The
                # drag is made again if the tiles still opened another machine.
                fx = None
                for _ in range(2):
                    time.sleep(3.5)
                    g.key('Escape')
                    time.sleep(1.0)
                    g.drag(0.85, 0.5, TILE_Y)
                    time.sleep(1.5)
                    g.shot('carousel.png')
                    fx = next((x for x in (0.85, 0.5, 0.15) if enter(g, machine, x, entry, entered)), None)
                    if fx is not None or g.scene() != LOBBY:
                        break
                if fx is None:
                    notes.append('Olvex: no tile opened it after the drag')
                    continue
            elif not enter(g, machine, TILES[machine], entry, entered):
                notes.append(f'{machine}: its tile did not open it')
                continue
            if not leave_board(g, False):
                notes.append(f'{machine}: the lobby did not come back')
        time.sleep(2.0)
        tour_rss, tour_hwm = g.memory()
        fps, med, p95v, worst, present, gap95 = frame_stats(board)
        first_entry_worst = max((a_ + d + p for _, a_, d, p, _ in entry), default=0)
        g.close()
    except BaseException:
        g.close()
        raise
    print(f'size {a.size}  cpus {a.cpus or "all"}  renderer {os.environ.get("SDL_RENDER_DRIVER", "auto")}  '
          f'sound {"dummy device" if a.sound else "off"}  shots {out}')
    print(f'start to first lobby frame   {startup_ms:7.1f} ms   (first frame black: {black_first})')
    print(f'lobby idle CPU               {lobby_cpu:7.1f} %')
    print(f'board (auto-spin) CPU        {board_cpu:7.1f} %')
    print(f'board frame rate             {fps:7.1f} fps')
    print(f'board frame work median/p95/max {med:6.1f} / {p95v:6.1f} / {worst:6.1f} ms  (present median {present:.1f} ms, frame gap p95 {gap95:.1f} ms)')
    print(f'worst frame on machine entry {first_entry_worst:7.1f} ms')
    print(f'machines entered             {", ".join(entered) or "none"}  ({len(set(entered))} of 4)')
    print(f'after {a.session_minutes:g} min auto-spin    VmRSS {session_rss:6.1f} MiB  VmHWM {session_hwm:6.1f} MiB  (pick games played: {picks})')
    print(f'after the tour               VmRSS {tour_rss:6.1f} MiB  VmHWM {tour_hwm:6.1f} MiB')
    for t, hwm, overlay in rises[-6:]:
        print(f'  VmHWM rose to {hwm:6.1f} MiB at {t / 60:5.1f} min of the session (overlay {overlay})')
    for n in notes:
        print(f'note: {n}')


if __name__ == '__main__':
    main()
