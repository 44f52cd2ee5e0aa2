"""Times what a user waits for in the real Halvenor window, driven from outside.

For generated data files of several sizes and two shapes it starts the built
program on a virtual display (Xvfb with openbox), sends real X input and
times each step from the moment the input leaves to the moment its effect is
painted on the screen and the program is idle again. Where things are, and
whether a step had its effect, is learnt from the accessibility tree; when
something is seen is learnt from the screen's pixels (GetImage on the root
window), polled every few milliseconds, and when the program is idle from
its main thread's run time and state in /proc. It prints the median, the
95th percentile and the maximum beside each step's target for the size and
whether the 95th percentile met it; it is a measurement, not a test.

Run it through scripts/window-bench.sh, which gives it a private session bus
and runtime directory.
"""
import argparse
import collections
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import datagen  # noqa: E402  (it puts the end-to-end tests' folder on the path)
from desktop import start_display  # noqa: E402  (the e2e tests' desktop)
from figures import STEPS, brief, report  # noqa: E402
from names import COUNT  # noqa: E402
from run import Layout, Run  # noqa: E402
from sample import Sample  # noqa: E402
from screen import SCREEN, Screen, non_background, quiet_gtk_settings  # noqa: E402
from tree import Tree  # noqa: E402
from watching import wait  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)


class Bench:
    def __init__(self, args):
        self.args = args
        self.screen = Screen(args.xdotool)
        # The display's first key event costs it about two seconds once; it
        # is spent here, not in the first timed key.
        self.screen.keys("Shift_L")
        self.screen.keys("Control_L")
        self.tree = Tree()

    def learn_layout(self):
        """Starts the program on three entries to learn where the first rows
        are in the window and the colour of the table behind them."""
        rows = datagen.rows("eight", 3)
        run = Run(self, datagen.data_file(rows), 3)
        try:
            run.process = subprocess.Popen([self.args.program], cwd=run.workdir, env=run.env,
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            run.find_controls()
            wait("rows loaded", lambda: run.table.nRows == 3, self.args.timeout)
            time.sleep(1.0)
            pid = run.process.pid
            window = None
            for top in self.screen.root.query_tree().children:
                client = self.screen.client_of(top)
                if client is not None and self.screen.pid_of(client) == pid and \
                        self.screen.rect_of(client) is not None:
                    window = client
            if window is None:
                raise RuntimeError("the main window was not found on the display")
            wx, wy, _, _ = self.screen.rect_of(window)
            rows_rect = run.rows_rect()
            image = self.screen.grab(rows_rect)
            pixels = collections.Counter(image[i:i + 4] for i in range(0, len(image), 4))
            Layout.background = pixels.most_common(1)[0][0]
            Layout.rows_offset = (rows_rect[0] - wx, rows_rect[1] - wy, rows_rect[2], rows_rect[3])
            if non_background(image, Layout.background) < 20:
                raise RuntimeError("the first rows show no text where they were expected")
        finally:
            run.cleanup()

    def empty_window_memory(self):
        """The peak memory of the program on no entries (a folder without a
        data file), once its window is shown and idle: what the toolkit and
        the program take before any list."""
        run = Run(self, None, 0)
        try:
            run.process = subprocess.Popen([self.args.program], cwd=run.workdir, env=run.env,
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            run.find_controls()
            wait("an empty list", lambda: run.t.text(run.fields[COUNT]) == "0",
                 self.args.timeout)
            time.sleep(1.0)
            return run.peak_memory()
        finally:
            run.cleanup()

    def run_size(self, size, sample):
        results = []
        for i in range(self.args.runs):
            run = Run(self, sample.data, size, sample)
            try:
                result = run.measure()
            finally:
                run.cleanup()
            results.append(result)
            if "problem" in result:
                print("    run %d: %s" % (i + 1, result["problem"]), flush=True)
                if any(result.get(step[0]) == "timeout" for step in STEPS):
                    break  # the next runs would wait just as long
            print("    run %d: %s" % (i + 1, brief(result)), flush=True)
        return results


def listen(out_path):
    """The screen reader stand-in: listens to every event of every program
    and asks each event's source for its name and role, as a screen reader
    does, until SIGTERM; then writes how many events it heard."""
    import pyatspi
    from gi.repository import GLib
    heard = [0]

    def on_event(event):
        heard[0] += 1
        try:
            event.source.name
            event.source.getRole()
        except Exception:
            pass

    def stop():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_event, "object:", "window:", "focus:")
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop)
    with open(out_path + ".ready", "w") as f:
        f.write("ready\n")
    pyatspi.Registry.start()
    with open(out_path, "w") as f:
        f.write("%d\n" % heard[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    default_program = os.path.join(here, "..", "..", "build", "src", "wx", "halvenor")
    parser.add_argument("--program", default=os.path.normpath(default_program))
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--shapes", default=",".join(datagen.SHAPES),
                        help="eight and/or distinct (default both)")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds a step may take")
    parser.add_argument("--steps", type=lambda text: [s for s in text.split(",") if s],
                        help="only these steps (and those of their groups), besides start, "
                        "memory and close; names as in a run's line")
    parser.add_argument("--screen-reader", action="store_true",
                        help="measure again with an accessibility client hearing every event")
    parser.add_argument("--xdotool", action="store_true",
                        help="send the timed input with xdotool (its start-up then counts)")
    parser.add_argument("--listen", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.listen:
        listen(args.listen)
        return
    args.program = os.path.abspath(args.program)
    if not os.access(args.program, os.X_OK):
        sys.exit("no program at %s (build it with ./scripts/build.sh)" % args.program)
    unknown = [name for name in args.steps or [] if name not in [step[0] for step in STEPS]]
    if unknown:
        sys.exit("unknown steps: %s" % ", ".join(unknown))
    sizes = [int(s) for s in args.sizes.split(",") if s.strip()]
    shapes = [s for s in args.shapes.split(",") if s.strip()]
    for s in shapes:
        if s not in datagen.SHAPES:
            sys.exit("unknown shape %r" % s)

    scratch = tempfile.mkdtemp(prefix="halvenor-window-bench-")
    quiet_gtk_settings(os.path.join(scratch, "config"))
    xvfb, wm = start_display(*SCREEN)
    desktop = [wm, xvfb]  # stopped in this order
    listener = None
    try:
        time.sleep(0.5)  # openbox takes the screen
        bench = Bench(args)
        bench.learn_layout()
        print("Halvenor window benchmark: %s, %d run%s a size, %.0f s a step at most" % (
            args.program, args.runs, "" if args.runs == 1 else "s", args.timeout))
        print("Input through %s; times run from sending the input until the screen shows "
              "the effect." % ("xdotool" if args.xdotool else "XTEST"))
        empty_mb = bench.empty_window_memory()
        print("The empty window (the program on no entries) peaks at %.0f MB." % empty_mb)
        samples = {(shape, size): Sample(shape, size, scratch)
                   for shape in shapes for size in sizes}
        passes = [False, True] if args.screen_reader else [False]
        for reader in passes:
            if reader:
                heard = os.path.join(scratch, "heard")
                listener = subprocess.Popen([sys.executable, os.path.abspath(__file__),
                                             "--listen", heard])
                wait("screen reader listening", lambda: os.path.exists(heard + ".ready"), 30)
                print("\nAgain, with a screen reader stand-in hearing every event:")
            for shape in shapes:
                for size in sizes:
                    print("\n  %s, %s entries:" % (datagen.SHAPE_TITLES[shape],
                                                   format(size, ",")), flush=True)
                    sample = samples[shape, size]
                    results = bench.run_size(size, sample)
                    report(shape, size, results, reader, sample.megabytes(), empty_mb)
            if listener is not None:
                listener.send_signal(signal.SIGTERM)
                listener.wait(timeout=60)
                listener = None
                with open(heard) as f:
                    print("\nThe screen reader stand-in heard %s events." % f.read().strip())
    finally:
        if listener is not None:
            listener.kill()
        for p in desktop:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
