#!/usr/bin/env python3
"""Measures the game's frame budget in a real window under Xvfb.

Plays the lobby, a machine with auto-spin, and a visit to every machine,
driven by xdotool, and reads the frame trace (MORVANE_FRAME_TRACE) and
/proc for CPU and memory. Prints one table; screenshots go to --out.

  tools/perf/window_budget.py build/release/morvane --size 2340x1080 --display :81
  SDL_RENDER_DRIVER=opengl tools/perf/window_budget.py ...   # force a path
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
    def __init__(self, binary, size, display, out, cpus):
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
                                     env=dict(self.env, MORVANE_FRAME_TRACE=self.trace),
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

    def wait_window(self):
        for _ in range(200):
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

    def key(self, name):
        self.xdo('key', '--window', self.window, name)

    def shot(self, name):
        subprocess.run(['import', '-window', 'root', os.path.join(self.out, name)], env=self.env, check=True)

    def cpu_over(self, seconds):
        c0, t0 = cpu_seconds(self.proc.pid), time.monotonic()
        time.sleep(seconds)
        return 100.0 * (cpu_seconds(self.proc.pid) - c0) / (time.monotonic() - t0)

    def close(self):
        peak = status(self.proc.pid, 'VmHWM')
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('binary')
    ap.add_argument('--size', default='1280x720')
    ap.add_argument('--display', default=':81')
    ap.add_argument('--out', default=None)
    ap.add_argument('--cpus', default='12,13', help='CPUs to pin the game and Xvfb to (a 2-core machine); empty: all')
    a = ap.parse_args()
    out = a.out or tempfile.mkdtemp(prefix='morvane-budget-shots-')
    os.makedirs(out, exist_ok=True)
    g = Game(a.binary, a.size, a.display, out, a.cpus)
    try:
        g.wait_window()
        while not g.frames():
            time.sleep(0.01)
        first = g.frames()
        t_lobby = next((r[0] for r in first if r[4] == 'SceneMenu'), None)
        while t_lobby is None:
            time.sleep(0.01)
            t_lobby = next((r[0] for r in g.frames() if r[4] == 'SceneMenu'), None)
        startup_ms = 1000 * (t_lobby - g.launched)
        black_first = first[0][4] != 'SceneMenu'
        time.sleep(2.5)
        g.shot('lobby.png')
        lobby_cpu = g.cpu_over(5)
        t0 = time.monotonic()
        g.click(0.5, 0.45)  # the Tavik tile, centred
        time.sleep(2.5)
        entry = g.frames(t0, time.monotonic())
        g.shot('tavik.png')
        g.hold(0.93, 0.86, 1.3)  # Spin held: auto-spin
        time.sleep(1.0)
        t1 = time.monotonic()
        board_cpu = g.cpu_over(6)
        board = g.frames(t1, time.monotonic())
        g.shot('autospin.png')
        g.key('Escape')
        time.sleep(1.0)
        g.key('Escape')
        time.sleep(2.0)
        g.shot('back.png')
        for fx in (0.15, 0.85):  # Rumel and Skorra
            t2 = time.monotonic()
            g.click(fx, 0.45)
            time.sleep(2.5)
            entry += g.frames(t2, time.monotonic())
            g.key('Escape')
            time.sleep(2.0)
        fps, med, p95v, worst, present, gap95 = frame_stats(board)
        first_entry_worst = max((a + d + p for _, a, d, p, _ in entry), default=0)
        peak = g.close()
    except BaseException:
        g.close()
        raise
    print(f'size {a.size}  cpus {a.cpus or "all"}  renderer {os.environ.get("SDL_RENDER_DRIVER", "auto")}  shots {out}')
    print(f'start to first lobby frame   {startup_ms:7.1f} ms   (first frame black: {black_first})')
    print(f'lobby idle CPU               {lobby_cpu:7.1f} %')
    print(f'board (auto-spin) CPU        {board_cpu:7.1f} %')
    print(f'board frame rate             {fps:7.1f} fps')
    print(f'board frame work median/p95/max {med:6.1f} / {p95v:6.1f} / {worst:6.1f} ms  (present median {present:.1f} ms, frame gap p95 {gap95:.1f} ms)')
    print(f'worst frame on machine entry {first_entry_worst:7.1f} ms')
    print(f'peak memory (VmHWM)          {peak:7.1f} MB')


if __name__ == '__main__':
    main()
