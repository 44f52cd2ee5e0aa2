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
import csv
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import datagen  # noqa: E402  (it puts the end-to-end tests' folder on the path)
from desktop import descendants, start_display  # noqa: E402  (the e2e tests' desktop)
from fields import KEYS, LABELS, TITLES  # noqa: E402  (the fields as the program describes them)

warnings.filterwarnings("ignore", category=DeprecationWarning)

POLL = 0.002  # seconds between two looks at the screen
SCREEN = (1280, 900)


class Timeout(Exception):
    pass


class Gone(Exception):
    """The program ended while a step waited for it."""


class Incomplete(Exception):
    """A step's file or table lacks what it should hold: the run fails."""


# ---------------------------------------------------------------- the desktop

def quiet_gtk_settings(folder):
    """A settings file without a blinking caret or animations, so that pixels
    change only when the program paints something new."""
    os.makedirs(os.path.join(folder, "gtk-3.0"), exist_ok=True)
    with open(os.path.join(folder, "gtk-3.0", "settings.ini"), "w") as f:
        f.write("[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n")
    os.environ["XDG_CONFIG_HOME"] = folder


class Screen:
    """The X side: pixels, window maps and input (XTEST, as xdotool sends it)."""

    def __init__(self, use_xdotool):
        from Xlib import X, XK, display
        from Xlib.ext import xtest
        self.X, self.XK, self.xtest = X, XK, xtest
        self.d = display.Display()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.wm_state = self.d.intern_atom("WM_STATE")
        self.wm_pid = self.d.intern_atom("_NET_WM_PID")
        self.use_xdotool = use_xdotool
        self.d.sync()

    # Pixels
    @staticmethod
    def clip(rect):
        x, y, w, h = rect
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(SCREEN[0], x + w), min(SCREEN[1], y + h)
        return (x0, y0, max(1, x1 - x0), max(1, y1 - y0))

    def grab(self, rect):
        x, y, w, h = self.clip(rect)
        return self.root.get_image(x, y, w, h, self.X.ZPixmap, 0xffffffff).data

    def screenshot(self):
        return self.grab((0, 0) + SCREEN)

    # Windows
    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def mapped_since(self):
        """Root children mapped since the last call."""
        found = []
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type == self.X.MapNotify:
                found.append(e.window)
        return found

    def client_of(self, top):
        """The application window a root child shows: itself when it is
        override-redirect (a popup), else the managed window in the frame."""
        try:
            if top.get_attributes().override_redirect:
                return top
            stack = [top]
            while stack:
                w = stack.pop()
                if w.get_full_property(self.wm_state, self.X.AnyPropertyType) is not None:
                    return w
                stack.extend(w.query_tree().children)
        except Exception:
            return None
        return None

    def pid_of(self, w):
        try:
            p = w.get_full_property(self.wm_pid, self.X.AnyPropertyType)
            return p.value[0] if p else None
        except Exception:
            return None

    def rect_of(self, w):
        """The window's rectangle on the screen, or None once it is unmapped."""
        try:
            if w.get_attributes().map_state != self.X.IsViewable:
                return None
            g = w.get_geometry()
            t = w.translate_coords(self.root, 0, 0)
            return (-t.x, -t.y, g.width, g.height)
        except Exception:
            return None

    def maximise(self, window, on):
        """Asks the window manager to maximise the window (or to give it its
        size back), as its title bar's button does; returns the time sent."""
        from Xlib import protocol
        atom = self.d.intern_atom
        message = protocol.event.ClientMessage(
            window=window, client_type=atom("_NET_WM_STATE"),
            data=(32, [1 if on else 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                       atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]))
        t = time.monotonic()
        self.root.send_event(message, event_mask=self.X.SubstructureRedirectMask |
                             self.X.SubstructureNotifyMask)
        self.d.sync()
        return t

    # Input
    def keycode(self, name):
        return self.d.keysym_to_keycode(self.XK.string_to_keysym(name))

    def move(self, x, y):
        self.xtest.fake_input(self.d, self.X.MotionNotify, x=int(x), y=int(y))
        self.d.sync()

    def click(self):
        """A left click where the pointer is; returns the time it was sent."""
        if self.use_xdotool:
            t = time.monotonic()
            subprocess.run(["xdotool", "click", "1"], check=True)
            return t
        t = time.monotonic()
        self.xtest.fake_input(self.d, self.X.ButtonPress, 1)
        self.xtest.fake_input(self.d, self.X.ButtonRelease, 1)
        self.d.sync()
        return t

    def keys(self, *names):
        """Presses the keys together (modifiers first); returns the time sent."""
        if self.use_xdotool:
            t = time.monotonic()
            subprocess.run(["xdotool", "key", "--clearmodifiers", "+".join(names)], check=True)
            return t
        codes = [self.keycode(n) for n in names]
        t = time.monotonic()
        for c in codes:
            self.xtest.fake_input(self.d, self.X.KeyPress, c)
        for c in reversed(codes):
            self.xtest.fake_input(self.d, self.X.KeyRelease, c)
        self.d.sync()
        return t


def non_background(image, background):
    """How many pixels of a ZPixmap image (4 bytes a pixel) differ from the
    background pixel; the background must fill most of it."""
    total = len(image) // 4
    same = image.count(background)
    return total - same if same * 2 > total else -1


def rows_changed(image, before, stride, rect_in_before):
    """The share of pixel rows of image that differ from the same rows of a
    full screenshot."""
    x, y, w, h = rect_in_before
    width = w * 4
    changed = 0
    for r in range(h):
        start = (y + r) * stride + x * 4
        if image[r * width:(r + 1) * width] != before[start:start + width]:
            changed += 1
    return changed / max(1, h)


def is_uniform(image):
    return image.count(image[:4]) * 4 == len(image)


# ------------------------------------------------------- accessibility side

class Tree:
    """Finds things in the program's accessibility tree (pyatspi)."""

    def __init__(self):
        import pyatspi
        self.a = pyatspi

    def app(self, pid):
        for app in self.a.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None

    def main_window(self, app):
        for w in app:
            if w is not None and w.name == "Halvenor" and \
                    w.getState().contains(self.a.STATE_SHOWING):
                return w
        return None

    def find(self, root, role=None, name=None):
        for node in descendants(root):
            try:
                if (role is None or node.getRole() in role) and \
                        (name is None or node.name == name) and \
                        node.getState().contains(self.a.STATE_SHOWING):
                    return node
            except Exception:
                pass
        return None

    def rect(self, acc):
        x, y, w, h = acc.queryComponent().getExtents(self.a.DESKTOP_COORDS)
        return (x, y, w, h)

    def text(self, acc):
        t = acc.queryText()
        return t.getText(0, t.characterCount)

    def focus(self, acc):
        acc.queryComponent().grabFocus()
        return acc.getState().contains(self.a.STATE_FOCUSED)


def wait(what, predicate, limit, poll=0.05):
    end = time.monotonic() + limit
    while True:
        try:
            value = predicate()
        except Exception:
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Timeout(what)
        time.sleep(poll)


def center(rect):
    x, y, w, h = rect
    return (x + w // 2, y + h // 2)


def union(rects):
    x0 = min(r[0] for r in rects)
    y0 = min(r[1] for r in rects)
    x1 = max(r[0] + r[2] for r in rects)
    y1 = max(r[1] + r[3] for r in rects)
    return (x0, y0, x1 - x0, y1 - y0)


# ---------------------------------------------------------------- one run

# Each step with its targets at 100,000 entries and at 1,000,000: a size up
# to 100,000 is held to the first, a larger one to the second. Header
# clicks and what reorders every row may grow with the list; what touches
# one entry may not. None stands for the memory a list of 1,000,000 may
# take: 2.5 times the file's size and the empty window's own (see
# memory_target).
HEADER = (0.100, 0.400)
ONE_ENTRY = (0.030, 0.030)
STEPS = [
    ("start", "start until the first rows are painted", (0.4, 1.5), "s"),
    ("sort", "header click until the new order is painted", HEADER, "ms"),
    ("reverse", "the same header again until reversed", HEADER, "ms"),
    ("sort_date", "Date header until sorted by Date", HEADER, "ms"),
    ("sort_cost", "Cost header until sorted by Cost", HEADER, "ms"),
    ("undo_sort", "Ctrl+Z on the sort until the rows are painted", HEADER, "ms"),
    ("redo_sort", "Ctrl+Y until the sorted order is painted again", HEADER, "ms"),
    ("row", "row click until the fields show the row", ONE_ENTRY, "ms"),
    ("end", "End in the table until the last rows are painted", ONE_ENTRY, "ms"),
    ("last_row", "click on the last row until the fields show it", ONE_ENTRY, "ms"),
    ("add", "Add until the count shows the new entry", ONE_ENTRY, "ms"),
    ("undo_add", "Ctrl+Z on the Add until the count is painted", ONE_ENTRY, "ms"),
    ("redo_add", "Ctrl+Y until the count is painted again", ONE_ENTRY, "ms"),
    ("update", "Update until the row and the emptied fields show", ONE_ENTRY, "ms"),
    ("remove", "Remove until the count and rows are painted", ONE_ENTRY, "ms"),
    ("undo_remove", "Ctrl+Z on the Remove until the count is painted", ONE_ENTRY, "ms"),
    ("redo_remove", "Ctrl+Y until the count is painted again", ONE_ENTRY, "ms"),
    ("find", "a key in Find until the found rows are painted", ONE_ENTRY, "ms"),
    ("find_more", "a second key until the narrower rows are painted", ONE_ENTRY, "ms"),
    ("find_clear", "Escape in Find until every row is painted", ONE_ENTRY, "ms"),
    ("list", "List (example templates) until its question box", (0.300, 2.0), "ms"),
    ("drop", "Alt+Down until the Item list shows, program idle", (0.100, 0.100), "ms"),
    ("row_after_drop", "a row click just after the drop list closed", (0.100, 0.100), "ms"),
    ("maximise", "maximise until painted at the new size", (0.100, 0.100), "ms"),
    ("export", "Ctrl+E, Enter in the chooser until CSV written", (0.300, 3.0), "ms"),
    ("close", "Escape until the program has ended", (0.300, 1.5), "ms"),
    ("import", "Ctrl+I, Enter on the CSV until its summary box", (1.0, 10.0), "ms"),
    ("memory", "peak resident memory (VmHWM)", (110.0, None), "MB"),
]
LARGE = 100000  # a list larger than this is held to the targets at 1,000,000

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
COLUMN = {key: index for index, key in enumerate(KEYS)}  # a column's index by its file key
ITEM, NOTES = LABELS[COLUMN["ITEM"]], LABELS[COLUMN["NOTES"]]  # the editor fields used most
SORTED_BY = ("DATE", "COST")  # the columns sorted besides Item
COUNT = "Items:"  # the box beside the fields that counts the entries
EXPORT_NAME = "bench-export.csv"
IMPORT_TITLE = "Import from CSV"
EXPORT_TITLE = "Export to CSV"


def step_target(targets, size, file_mb, empty_mb):
    """The target of a step for a list of size entries read from a file of
    file_mb megabytes, the empty window taking empty_mb."""
    target = targets[1 if size > LARGE else 0]
    if target is None:
        target = 2.5 * file_mb + (empty_mb or 0.0)
    return target


def write_import_csv(path, table_rows):
    """A CSV as a spreadsheet saves it, written by Python's csv module: a
    header of the data file's keys, then the rows, top row first."""
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(KEYS)
        writer.writerows(table_rows)


class Sample:
    """A generated data file and what the steps expect of its rows, made
    once a shape and size: the Items on top once sorted by Item and once
    reversed, each sorted column's smallest text, the find's two letters
    and a CSV of the same rows for the import."""

    def __init__(self, shape, size, folder):
        self.rows = datagen.rows(shape, size)
        self.data = datagen.data_file(self.rows)
        items = [r[COLUMN["ITEM"]] for r in self.rows]
        self.first_item = min(items, key=str.lower)
        self.last_item = max(items)
        self.smallest = {key: min(r[COLUMN[key]] for r in self.rows) for key in SORTED_BY}
        self.find = find_text(self.rows)
        self.import_csv = os.path.join(folder, "import-%s-%d.csv" % (shape, size))
        write_import_csv(self.import_csv, self.rows)

    def megabytes(self):
        return len(self.data) / 2 ** 20


class Layout:
    """Where the table's first rows are, relative to the main window, and the
    colour of the table's background; learnt once from a small table."""
    rows_offset = None
    background = None


class Run:
    def __init__(self, bench, data, loaded, sample=None):
        self.b, self.x, self.t = bench, bench.screen, bench.tree
        self.loaded = loaded
        # The loaded rows, top row first, to check the export by, and a CSV
        # of as many rows for the import step.
        self.rows = sample.rows if sample else None
        self.import_csv = sample.import_csv if sample else None
        self.first_item = sample.first_item if sample else None
        self.last_item = sample.last_item if sample else None
        self.smallest = sample.smallest if sample else None
        self.find_text = sample.find if sample else "ca"
        self.added = []  # the Items the Add step added
        self.rng = random.Random()
        self.timeout = bench.args.timeout
        self.workdir = tempfile.mkdtemp(prefix="halvenor-window-bench-")
        if data is not None:  # None: a folder without a data file
            with open(os.path.join(self.workdir, "hv.dat"), "wb") as f:
                f.write(data)
        # List makes a real page: the example templates, as a user starts.
        for name in ("ReportOutside.htm", "ReportInside.htm"):
            shutil.copy(os.path.join(EXAMPLES, name), self.workdir)
        bindir = os.path.join(self.workdir, ".bin")
        os.makedirs(bindir)
        fake = os.path.join(bindir, "xdg-open")
        with open(fake, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$*" >> "$HALVENOR_OPEN_LOG"\n')
        os.chmod(fake, 0o755)
        self.env = dict(os.environ)
        self.env["PATH"] = bindir + os.pathsep + self.env.get("PATH", "")
        self.env["HALVENOR_OPEN_LOG"] = os.path.join(self.workdir, ".opened")
        self.env.pop("NO_AT_BRIDGE", None)
        self.process = None
        self.stderr_path = os.path.join(self.workdir, ".stderr")
        self.window = None  # the main window's X window
        self.app = self.main = None

    # -- helpers
    def alive(self):
        if self.process.poll() is not None:
            said = ""
            try:
                with open(self.stderr_path, errors="replace") as f:
                    lines = f.read().splitlines()[-3:]
                said = "; it said: " + " / ".join(lines) if lines else ""
            except OSError:
                pass
            raise Gone("the program ended (status %d)%s" % (self.process.returncode, said))

    def deadline(self):
        return time.monotonic() + self.timeout

    def poll_pixels(self, rect, seen, sent, what, confirm=None):
        """Looks at rect until seen(image) holds; returns the time from sent
        to that look. With confirm, the program must also have gone idle
        and confirm() hold: the time then runs to the later of the look
        that first showed the image now on the screen and the look from
        which the program's main thread ran no more. Neither is taken
        across confirm(), an accessibility call, which blocks while the
        program is busy and keeps it busy while it answers."""
        end = self.deadline()
        shown = shown_at = idle_at = None
        self.main_thread_ran()  # from here on
        looked = time.monotonic()
        while True:
            image = self.x.grab(rect)
            now = time.monotonic()
            if confirm is None and seen(image):
                return now - sent
            running = self.main_thread_ran()
            if image != shown:
                shown, shown_at, idle_at = image, now, None
            if running is not None:
                idle_at = None
            elif idle_at is None:
                idle_at = looked
            looked = now
            if confirm is not None and seen(image) and idle_at is not None:
                if confirm() and self.x.grab(rect) == shown:
                    return max(shown_at, idle_at) - sent
                self.main_thread_ran()  # what the check made it run is not the step's
                idle_at, looked = None, time.monotonic()
            if now > end:
                raise Timeout(what)
            self.alive()
            time.sleep(POLL)

    def idle_after(self, ready_at, sent, what):
        """The time from sent until the program is idle once its effect was
        seen at ready_at: the later of ready_at and the look from which its
        main thread ran no more."""
        self.alive()
        end = self.deadline()
        self.main_thread_ran()  # from here on
        looked = time.monotonic()
        while True:
            time.sleep(POLL)
            now = time.monotonic()
            if self.main_thread_ran() is None:
                return max(ready_at, looked) - sent
            looked = now
            if now > end:
                raise Timeout(what)
            self.alive()

    def main_thread_ran(self):
        """None when the program's main thread has not run since the last
        call and is not running now; else how long it has run (ns). Read
        from the kernel (/proc), without asking the program anything."""
        task = "/proc/%d/task/%d/" % (self.process.pid, self.process.pid)
        try:
            with open(task + "schedstat") as f:
                ran = int(f.read().split()[0])
            with open(task + "stat") as f:
                running = f.read().rsplit(")", 1)[1].split()[0] == "R"
        except OSError:
            return None  # it has ended: alive() tells
        before, self.ran_ns = getattr(self, "ran_ns", None), ran
        return ran if running or ran != before else None

    def changed_painting(self, rect, before, sent, what, confirm):
        """Once the pixels have differed from before, the step ends as soon
        as confirm() holds: a paint in two stages, the check failing at the
        first, must not wait for yet another change."""
        changed = [False]

        def seen(image):
            changed[0] = changed[0] or image != before
            return changed[0]
        return self.poll_pixels(rect, seen, sent, what, confirm)

    def new_window(self, before, sent, what, framed_only=False, watch=None):
        """Waits for a window of the program to be mapped and painted (its
        pixel rows mostly differ from the screenshot taken before the input
        and it is not one flat colour); returns (time, X window). watch(),
        if given, is called at each look."""
        end = self.deadline()
        candidates = []
        stride = SCREEN[0] * 4
        while True:
            if watch is not None:
                watch()
            for top in self.x.mapped_since():
                candidates.append(top)
            for top in list(candidates):
                client = self.x.client_of(top)
                if client is None or (framed_only and client == top):
                    continue
                rect = self.x.rect_of(client)
                if rect is None:
                    candidates.remove(top)
                    continue
                if rect[2] < 4 or rect[3] < 4:
                    continue
                clipped = Screen.clip(rect)
                image = self.x.grab(clipped)
                now = time.monotonic()
                if not is_uniform(image) and rows_changed(image, before, stride, clipped) >= 0.5:
                    return now - sent, client
            if time.monotonic() > end:
                raise Timeout(what)
            self.alive()
            time.sleep(POLL)

    def gone(self, window, what):
        wait(what, lambda: self.x.rect_of(window) is None, self.timeout, poll=0.01)

    def focus(self, acc, what):
        wait("focus on " + what, lambda: self.t.focus(acc), self.timeout)

    # -- the steps
    def start(self):
        x = self.x
        x.drain()
        sent = time.monotonic()
        with open(os.path.join(self.workdir, ".stderr"), "wb") as err:
            self.process = subprocess.Popen([self.b.args.program], cwd=self.workdir,
                                            env=self.env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err)
        end = self.deadline()
        candidates = []
        while self.window is None:
            candidates.extend(x.mapped_since())
            for top in list(candidates):
                client = x.client_of(top)
                if client is not None and x.pid_of(client) == self.process.pid and \
                        x.rect_of(client) is not None:
                    self.window = client
                    break
            if time.monotonic() > end:
                raise Timeout("main window")
            self.alive()
            time.sleep(POLL)
        wx, wy, _, _ = x.rect_of(self.window)
        ox, oy, w, h = Layout.rows_offset
        rows = (wx + ox, wy + oy, w, h)

        def painted(image):
            return non_background(image, Layout.background) >= 20
        return self.poll_pixels(rows, painted, sent, "first rows")

    def find_controls(self):
        """Finds the program on the accessibility bus and where its controls
        are (not timed)."""
        t, a = self.t, self.t.a
        self.app = wait("program on the accessibility bus", lambda: t.app(self.process.pid),
                        self.timeout)
        self.main = wait("main window in the accessibility tree",
                         lambda: t.main_window(self.app), self.timeout)
        self.table_acc = wait("table", lambda: t.find(self.main, (a.ROLE_TABLE, a.ROLE_TREE_TABLE),
                                                      "Entries"), self.timeout)
        self.table = self.table_acc.queryTable()
        self.fields = {}
        for name in LABELS + [COUNT]:
            self.fields[name] = wait("field " + name,
                                     lambda: t.find(self.main, (a.ROLE_TEXT,), name), self.timeout)
        self.buttons = {}
        for name in ["Add", "Update", "Remove", "List"]:
            self.buttons[name] = wait("button " + name, lambda: t.find(
                self.main, (a.ROLE_PUSH_BUTTON,), name), self.timeout)

    def rows_rect(self):
        """The first two rows of the table on the screen."""
        header = self.t.rect(self.table.getColumnHeader(0))
        first = self.t.rect(self.table.getAccessibleAt(0, 0))
        second = self.t.rect(self.table.getAccessibleAt(1, 0))
        table = self.t.rect(self.table_acc)
        top = max(first[1], header[1] + header[3])
        bottom = min(second[1] + second[3], table[1] + table[3] - 2)
        if bottom - top < 8:
            raise Timeout("the table's first rows have no place on the screen")
        return Screen.clip((table[0] + 2, top, table[2] - 4, bottom - top))

    def page_rect(self):
        """Every row the table shows, below its header."""
        header = self.t.rect(self.table.getColumnHeader(0))
        table = self.t.rect(self.table_acc)
        top = header[1] + header[3]
        return Screen.clip((table[0] + 2, top, table[2] - 4, table[1] + table[3] - 2 - top))

    def click_header(self, column, rows, what, confirm):
        """A click on the column's header, timed until rows are painted anew
        and confirm() holds."""
        header = self.t.rect(self.table.getColumnHeader(column))
        table = self.t.rect(self.table_acc)
        if not table[0] <= center(header)[0] < table[0] + table[2]:
            raise Incomplete("the header of column %d is off the table" % column)
        self.x.move(*center(header))
        time.sleep(0.3)  # the header's hover look settles untimed
        before = self.x.grab(rows)
        sent = self.x.click()
        return self.changed_painting(rows, before, sent, what, confirm)

    def sort(self):
        rows = self.rows_rect()
        first = min([self.first_item] + self.added, key=str.lower)
        self.loaded_top = self.top_rows()

        # Rows are painted (the rectangle is not one flat colour: a
        # highlighted row may cover much of it) and the first is the first.
        def sorted_on_top():
            return not is_uniform(self.x.grab(rows)) and (
                self.table.getAccessibleAt(0, 0).name.lower() == first.lower())
        seconds = self.click_header(COLUMN["ITEM"], rows, "new order", sorted_on_top)
        self.sorted_top = self.top_rows()
        return seconds

    def reverse(self):
        """The Item header again, on a table in Item order: the order turns
        round, and the last Item comes on top."""
        last = max([self.last_item] + self.added)
        return self.click_header(COLUMN["ITEM"], self.rows_rect(), "reversed order",
                                 lambda: self.table.getAccessibleAt(0, 0).name == last)

    def sort_by(self, key):
        """A header click on a column whose order the table is not in: the
        smallest text of the column comes on top. The whole page is watched,
        since the sort keeps the order of equal texts and the first rows
        may stay. Then, untimed, the page's texts of the column must be in
        order."""
        column = COLUMN[key]
        smallest = self.smallest[key]  # an entry added since may be smaller still
        seconds = self.click_header(
            column, self.page_rect(), "sorted by " + TITLES[column],
            lambda: self.table.getAccessibleAt(0, column).name <= smallest)
        shown = [self.table.getAccessibleAt(r, column).name
                 for r in range(min(self.table.nRows, 20))]
        if shown != sorted(shown):
            raise Incomplete("the first rows are not in %s order: %r" % (TITLES[column], shown))
        return seconds

    def sort_date(self):
        return self.sort_by("DATE")

    def sort_cost(self):
        return self.sort_by("COST")

    def top_rows(self):
        """The first rows' Items: enough to tell two orders apart."""
        count = min(self.table.nRows, 8)
        return [self.table.getAccessibleAt(r, 0).name for r in range(count)]

    def undo_sort(self):
        """Ctrl+Z with the focus in the Notes field: the rows go back to the
        order they were loaded in."""
        rows = self.rows_rect()
        self.focus(self.fields[NOTES], NOTES)
        before = self.x.grab(rows)
        sent = self.x.keys("Control_L", "z")
        return self.changed_painting(rows, before, sent, "loaded order",
                                     lambda: self.top_rows() == self.loaded_top)

    def redo_sort(self):
        rows = self.rows_rect()
        before = self.x.grab(rows)
        sent = self.x.keys("Control_L", "y")
        return self.changed_painting(rows, before, sent, "sorted order",
                                     lambda: self.top_rows() == self.sorted_top)

    def count_after_keys(self, keys, expected, what):
        count = self.fields[COUNT]
        counted = self.t.rect(count)
        before = self.x.grab(counted)
        sent = self.x.keys(*keys)
        return self.changed_painting(counted, before, sent, what,
                                     lambda: self.t.text(count) == str(expected))

    def undo_add(self):
        self.focus(self.fields[NOTES], NOTES)
        return self.count_after_keys(("Control_L", "z"), self.loaded, "count without the Add")

    def redo_add(self):
        return self.count_after_keys(("Control_L", "y"), self.loaded + 1, "count with the Add")

    def count_label(self, box):
        """The label on the right of the find box, in the same row: the count.
        Looked for among the box's siblings only, once and untimed: a walk
        of the whole tree would read every cell of the table."""
        bx, by, bw, bh = self.t.rect(box)
        for node in box.parent:
            try:
                if node.getRole() != self.t.a.ROLE_LABEL:
                    continue
                x, y, w, h = self.t.rect(node)
                if x >= bx + bw and y < by + bh and y + h > by:
                    return node
            except Exception:
                pass
        return None

    def found_count(self):
        """What the count beside the find box says ("12 of 100,000")."""
        name = self.count.name or ""
        return name if re.fullmatch(r"[\d,]+ of [\d,]+", name) else ""

    def find_keys(self, keys, what, counted):
        """Sends keys to the find box; times them until the table's first
        rows and the count beside the box are painted anew, and the count
        says counted(text). The count always changes; the first rows may
        not, when they hold the text."""
        shown = union([self.rows_rect(), self.t.rect(self.count)])
        before = self.x.grab(shown)
        sent = self.x.keys(*keys)
        return self.changed_painting(shown, before, sent, what,
                                     lambda: counted(self.found_count()))

    def find(self):
        """None for a program without a find box (an older build)."""
        box = self.t.find(self.main, (self.t.a.ROLE_TEXT,), "Find:")
        if box is None:
            return None
        self.count = wait("the count beside Find:", lambda: self.count_label(box), self.timeout)
        self.focus(box, "Find:")
        time.sleep(0.2)
        total = format(self.loaded + len(self.added), ",")
        self.find_total = total
        return self.find_keys((self.find_text[0],), "rows found by " + self.find_text[:1],
                              lambda text: text.endswith(" of " + total))

    def find_more(self):
        if not hasattr(self, "find_total"):
            return None
        before = self.found_count()
        return self.find_keys((self.find_text[1],), "rows found by " + self.find_text,
                              lambda text: text.endswith(" of " + self.find_total) and
                              text != before)

    def row_after_drop(self):
        """A row click right after the drop list closed: a list that keeps
        the program busy once painted shows here."""
        return self.row_click(settle=False)

    def find_clear(self):
        if not hasattr(self, "find_total"):
            return None
        return self.find_keys(("Escape",), "every row again", lambda text: text == "")

    def cells(self, row):
        return [self.table.getAccessibleAt(row, c).name for c in range(self.table.nColumns)]

    def select_row(self, row):
        """A click on the page's row, untimed, until the fields show it (the
        focus is then in the table); returns the row's texts."""
        cells = self.cells(row)
        self.x.move(*center(self.t.rect(self.table.getAccessibleAt(row, 0))))
        self.x.click()
        wait("row %d in the fields" % row,
             lambda: [self.t.text(self.fields[label]) for label in LABELS] == cells,
             self.timeout)
        time.sleep(0.3)
        return cells

    def click_row(self, row):
        """A click on the page's row, timed until the fields show it: the
        first field whose text the row changes reads the row's text."""
        t = self.t
        expected = self.cells(row)
        shown = [t.text(self.fields[label]) for label in LABELS]
        column = next((c for c in range(len(LABELS)) if shown[c] != expected[c]), None)
        if column is None:
            raise Incomplete("the fields already show row %d" % row)
        field = self.fields[LABELS[column]]
        editors = union([t.rect(self.fields[n]) for n in LABELS])
        self.x.move(*center(t.rect(self.table.getAccessibleAt(row, 0))))
        time.sleep(0.1)
        before = self.x.grab(editors)
        sent = self.x.click()
        return self.changed_painting(editors, before, sent, "row in the fields",
                                     lambda: t.text(field) == expected[column])

    def row_click(self, settle=True):
        """A click on one of the first rows that the fields do not show."""
        # A first click, untimed, takes the focus to the table and loads row 0.
        if settle:
            self.select_row(0)
        shown = [self.t.text(self.fields[label]) for label in LABELS]
        target = next((r for r in range(1, min(8, self.table.nRows))
                       if self.cells(r) != shown), None)
        if target is None:
            raise Incomplete("no row on top that the fields do not show")
        return self.click_row(target)

    def end_key(self):
        """End with the focus in the table: the page moves to the list's
        last row, which becomes the selected one, at the page's foot."""
        self.page_top = self.top_rows()
        self.select_row(0)
        rows = self.page_rect()
        before = self.x.grab(rows)
        sent = self.x.keys("End")
        seconds = self.changed_painting(
            rows, before, sent, "the last rows",
            lambda: self.table.isRowSelected(self.table.nRows - 1))
        if self.loaded + len(self.added) > 2 * self.table.nRows and \
                self.top_rows() == self.page_top:
            raise Incomplete("End left the first rows on the page")
        return seconds

    def last_row_click(self):
        """A click on the last row, once End has shown it."""
        return self.click_row(self.table.nRows - 1)

    def back_to_top(self):
        """Home, untimed: the page at the top again for the steps after."""
        self.x.keys("Home")
        wait("the first rows again", lambda: self.top_rows() == self.page_top, self.timeout)
        time.sleep(0.2)

    def type_into_field(self, label, text):
        """Replaces a field's text with text typed by xdotool, untimed; the
        typing is tried three times, since xdotool now and then loses a
        character under Xvfb."""
        field = self.fields[label]
        for attempt in range(3):
            self.focus(field, label)
            self.x.keys("Control_L", "a")
            self.x.keys("BackSpace")
            wait(label + " emptied", lambda: self.t.text(field) == "", self.timeout)
            subprocess.run(["xdotool", "type", "--delay", "10", "--", text], check=True)
            try:
                wait(label + " typed", lambda: self.t.text(field) == text, 5.0)
                return
            except Timeout:
                if attempt == 2:
                    raise

    def click_button(self, name, rect, what, confirm):
        """A click on the button, timed until rect is painted anew and
        confirm() holds."""
        self.x.move(*center(self.t.rect(self.buttons[name])))
        time.sleep(0.3)
        before = self.x.grab(rect)
        sent = self.x.click()
        seconds = self.changed_painting(rect, before, sent, what, confirm)
        self.x.move(SCREEN[0] - 1, SCREEN[1] - 1)
        return seconds

    def add(self):
        t = self.t
        count = self.fields[COUNT]
        text = "Bench added %d" % os.getpid()
        self.added.append(text)
        self.type_into_field(ITEM, text)
        expected = str(self.loaded + 1)
        return self.click_button("Add", t.rect(count), "new count",
                                 lambda: t.text(count) == expected)

    def update(self):
        """The second row clicked and its Notes changed, untimed; timed from
        Update until the row holds the new Notes and the fields are empty.
        Then Ctrl+Z, untimed, gives the row its Notes back."""
        t, notes = self.t, COLUMN["NOTES"]
        row = min(1, self.table.nRows - 1)
        was = self.select_row(row)[notes]
        text = "Bench updated %d" % os.getpid()
        self.type_into_field(NOTES, text)
        shown = union([self.rows_rect()] + [t.rect(self.fields[n]) for n in LABELS])
        seconds = self.click_button(
            "Update", shown, "the updated row",
            lambda: t.text(self.fields[ITEM]) == "" and
            self.table.getAccessibleAt(row, notes).name == text)
        self.focus(self.fields[NOTES], NOTES)
        self.x.keys("Control_L", "z")
        wait("the row's Notes back", lambda: self.table.getAccessibleAt(row, notes).name == was,
             self.timeout)
        return seconds

    def remove(self):
        """The second row clicked, untimed; timed from Remove until the count
        is one less, the row below taking the removed row's place."""
        t = self.t
        count = self.fields[COUNT]
        row = min(1, self.table.nRows - 2)
        self.removed = self.select_row(row)
        below = self.cells(row + 1)
        self.count_before_remove = int(t.text(count))
        expected = str(self.count_before_remove - 1)
        seconds = self.click_button(
            "Remove", union([self.rows_rect(), t.rect(count)]), "count without the row",
            lambda: t.text(count) == expected)
        if self.cells(row) != below:
            raise Incomplete("the row below did not take the removed row's place")
        self.removed_row = row
        return seconds

    def undo_remove(self):
        self.focus(self.fields[NOTES], NOTES)
        seconds = self.count_after_keys(("Control_L", "z"), self.count_before_remove,
                                        "count with the row again")
        if self.cells(self.removed_row) != self.removed:
            raise Incomplete("Ctrl+Z did not put the removed row back in its place")
        return seconds

    def redo_remove(self):
        """Ctrl+Y removes the row again; then Ctrl+Z, untimed, puts it back
        for the steps after."""
        seconds = self.count_after_keys(("Control_L", "y"), self.count_before_remove - 1,
                                        "count without the row again")
        self.x.keys("Control_L", "z")
        wait("the row back", lambda: self.t.text(self.fields[COUNT]) ==
             str(self.count_before_remove), self.timeout)
        return seconds

    def maximise(self):
        """Maximise, timed until the window is painted at its new size: the
        column of buttons at its right edge looks as it did when the window
        was maximised, untimed, just before (a window manager moves and
        paints in stages, each a pixel change). Then, untimed, the window
        gets its size back."""
        x, t = self.x, self.t
        size = tuple(t.rect(self.main)[2:])

        def grown():
            return t.rect(self.main)[2] > size[0] + 50
        x.maximise(self.window, True)
        wait("the window maximised", grown, self.timeout)
        time.sleep(0.5)
        add = t.rect(self.buttons["Add"])
        buttons = Screen.clip((add[0] - 4, 0, SCREEN[0] - add[0] + 4, SCREEN[1]))
        maximised = x.grab(buttons)
        self.restore_size(size)
        sent = x.maximise(self.window, True)
        seconds = self.poll_pixels(buttons, lambda image: image == maximised, sent,
                                   "the maximised window", grown)
        self.restore_size(size)
        return seconds

    def restore_size(self, size):
        self.x.maximise(self.window, False)
        wait("the window's size back", lambda: tuple(self.t.rect(self.main)[2:]) == size,
             self.timeout)
        time.sleep(0.3)

    def list_report(self):
        t, a = self.t, self.t.a
        self.x.move(*center(t.rect(self.buttons["List"])))
        time.sleep(0.3)
        self.x.drain()
        before = self.x.screenshot()
        sent = self.x.click()
        seconds, box = self.new_window(before, sent, "question box", framed_only=True)
        self.x.move(SCREEN[0] - 1, SCREEN[1] - 1)
        # Answer No, as a keyboard user would.
        question = wait("question box in the accessibility tree", lambda: next(
            (w for w in self.app if w is not None and w.getRole() in (a.ROLE_ALERT, a.ROLE_DIALOG)
             and w.getState().contains(a.STATE_SHOWING)), None), self.timeout)
        no = wait("No button", lambda: t.find(question, (a.ROLE_PUSH_BUTTON,), "No"),
                  self.timeout)
        self.focus(no, "No")
        self.x.keys("space")
        self.gone(box, "question box closed")
        return seconds

    def drop_list(self):
        """The list may open in a window of its own or over the dialog's
        controls below (or above) the field: either counts once painted,
        and the step runs on until the program is idle again (a list that
        keeps it busy once shown makes the user wait just as long)."""
        item = self.fields[ITEM]
        self.focus(item, ITEM)
        self.x.move(SCREEN[0] - 1, SCREEN[1] - 1)
        time.sleep(0.3)
        self.x.drain()
        fx, fy, fw, fh = self.t.rect(item)
        below = Screen.clip((fx, fy + fh + 2, fw, 3 * fh))
        above = Screen.clip((fx, max(0, fy - 3 * fh - 2), fw, 3 * fh))
        before = self.x.screenshot()
        around = {rect: self.x.grab(rect) for rect in (below, above)}
        sent = self.x.keys("Alt_L", "Down")
        end = self.deadline()
        stride = SCREEN[0] * 4
        while True:
            for top in self.x.mapped_since():
                client = self.x.client_of(top)
                rect = self.x.rect_of(client) if client is not None else None
                if rect is None or rect[2] < 4 or rect[3] < 4:
                    continue
                clipped = Screen.clip(rect)
                image = self.x.grab(clipped)
                if not is_uniform(image) and rows_changed(image, before, stride, clipped) >= 0.5:
                    seconds = self.idle_after(time.monotonic(), sent, "the drop list idle")
                    self.x.keys("Escape")
                    self.gone(client, "drop list closed")
                    return seconds
            for rect, was in around.items():
                image = self.x.grab(rect)
                if image != was and not is_uniform(image):
                    seconds = self.idle_after(time.monotonic(), sent, "the drop list idle")
                    self.x.keys("Escape")
                    wait("drop list closed", lambda: self.x.grab(rect) == was, self.timeout,
                         poll=0.01)
                    return seconds
            if time.monotonic() > end:
                raise Timeout("drop list")
            self.alive()
            time.sleep(POLL)

    # -- the CSV commands, through GTK's file chooser
    def app_window(self, app, title, roles=None):
        """A showing window of the program by its title (and role)."""
        a = self.t.a
        for w in app:
            try:
                if w is not None and w.name == title and \
                        (roles is None or w.getRole() in roles) and \
                        w.getState().contains(a.STATE_SHOWING):
                    return w
            except Exception:
                pass
        return None

    def focused_text(self, root):
        a = self.t.a
        for node in descendants(root):
            try:
                if node.getRole() == a.ROLE_TEXT and node.getState().contains(a.STATE_FOCUSED):
                    return node
            except Exception:
                pass
        return None

    def chooser_entry(self, app, title, location):
        """Waits for the chooser to be in front; returns its focused text
        entry: the name entry, or with location the one Ctrl+L opens, as a
        person who knows where the file is would type it."""
        a = self.t.a
        chooser = wait("the chooser %r in front" % title, lambda: next(
            (w for w in [self.app_window(app, title)]
             if w is not None and w.getState().contains(a.STATE_ACTIVE)), None), self.timeout)
        if location:
            self.x.keys("Control_L", "l")
        return wait("the chooser's text entry", lambda: self.focused_text(chooser), self.timeout)

    def type_into_entry(self, entry, text):
        """Replaces the entry's text; xdotool now and then loses a character
        under Xvfb, and the chooser's completion may come in between keys
        on a loaded machine, so it is emptied, checked and typed again
        (untimed)."""
        held = None
        for attempt in range(5):
            self.x.keys("Control_L", "a")
            self.x.keys("BackSpace")
            try:
                wait("the chooser's entry emptied", lambda: self.t.text(entry) == "", 5.0)
            except Timeout:
                pass
            subprocess.run(["xdotool", "type", "--delay", "20", "--", text], check=True)
            try:
                wait("%r typed" % text, lambda: self.t.text(entry) == text, 5.0)
                time.sleep(0.3)  # the chooser's completion settles
                if self.t.text(entry) == text:
                    return
            except Timeout:
                pass
            try:
                held = self.t.text(entry)
            except Exception:
                held = None
            time.sleep(0.5)
        raise Timeout("%r typed into the chooser (it held %r)" % (text, held))

    def fill_chooser(self, app, notes, key, title, text, location):
        """Ctrl+key from the Notes field opens the chooser titled title,
        whose entry (with location, the one Ctrl+L opens) then gets text,
        all untimed; returns the chooser's X window."""
        self.focus(notes, NOTES)
        self.x.move(SCREEN[0] - 1, SCREEN[1] - 1)
        time.sleep(0.3)
        self.x.drain()
        before = self.x.screenshot()
        sent = self.x.keys("Control_L", key)
        _, chooser = self.new_window(before, sent, "the chooser %r" % title, framed_only=True)
        entry = self.chooser_entry(app, title, location)
        self.type_into_entry(entry, text)
        return chooser

    def export_csv(self):
        """Ctrl+E, then the file's name typed into the chooser (untimed);
        timed from Enter until the file is there, the chooser gone and the
        program idle again. The export is written to a temporary file and
        renamed, so the file is whole once it is there; it is read back
        after the step."""
        if self.rows is None:
            return None
        path = os.path.join(self.workdir, EXPORT_NAME)
        chooser = self.fill_chooser(self.app, self.fields[NOTES], "e", EXPORT_TITLE, EXPORT_NAME,
                                    location=False)
        sent = self.x.keys("Return")

        def written():
            closed = self.x.rect_of(chooser) is None
            if closed and not hasattr(self, "export_chooser_gone"):
                self.export_chooser_gone = time.monotonic() - sent
            return closed and os.path.exists(path) or self.process.poll() is not None
        wait("the CSV written", written, self.timeout, poll=POLL)
        seconds = self.idle_after(time.monotonic(), sent, "the program idle after the export")
        self.check_export(path)
        return seconds

    def check_export(self, path):
        """Every entry has its row in the export: the loaded rows and the
        Items the Add step added, besides a header of eight titles."""
        with open(path, encoding="utf-8-sig", newline="") as f:
            read = list(csv.reader(f))
        expected = self.loaded + len(self.added)
        if not read or len(read[0]) != len(KEYS):
            raise Incomplete("the export has no header of eight columns")
        body = read[1:]
        if len(body) != expected:
            raise Incomplete("the export holds %d rows, not %d" % (len(body), expected))
        missing = collections.Counter(tuple(r) for r in self.rows)
        missing.subtract(tuple(r) for r in body)
        lacking = sum(n for n in missing.values() if n > 0)
        items = {r[0] for r in body}
        if lacking or any(item not in items for item in self.added):
            raise Incomplete("the export lacks %d of the entries" % (
                lacking + sum(1 for item in self.added if item not in items)))
        self.exported = len(body)

    def import_csv_step(self):
        """A second program in an empty folder of its own (started untimed),
        Ctrl+I, the CSV's path typed into the chooser's location (untimed);
        timed from Enter until the summary box is painted and the program
        answers. Then, untimed: the summary's count, OK, the count beside
        the table and its top row, and a clean close whose hv.dat holds
        every entry."""
        if self.import_csv is None:
            return None
        t, a = self.t, self.t.a
        first = self.process
        if first is not None and first.poll() is None:
            raise RuntimeError("the import runs after the first program has ended")
        folder = os.path.join(self.workdir, "import-here")
        os.mkdir(folder)
        self.stderr_path = os.path.join(self.workdir, ".stderr-import")
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([self.b.args.program], cwd=folder, env=self.env,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=err)
        app = wait("the second program on the accessibility bus",
                   lambda: t.app(self.process.pid), self.timeout)
        main = wait("its main window", lambda: t.main_window(app), self.timeout)
        fields = {name: wait("its field " + name, lambda: t.find(main, (a.ROLE_TEXT,), name),
                             self.timeout) for name in (ITEM, NOTES, COUNT)}
        table = wait("its table", lambda: t.find(main, (a.ROLE_TABLE, a.ROLE_TREE_TABLE),
                                                 "Entries"), self.timeout).queryTable()
        wait("an empty list", lambda: t.text(fields[COUNT]) == "0", self.timeout)
        chooser = self.fill_chooser(app, fields[NOTES], "i", IMPORT_TITLE, self.import_csv,
                                    location=True)
        self.x.drain()
        before = self.x.screenshot()
        sent = self.x.keys("Return")

        def watch():
            if not hasattr(self, "import_chooser_gone") and self.x.rect_of(chooser) is None:
                self.import_chooser_gone = time.monotonic() - sent
        painted, box_window = self.new_window(before, sent, "summary box", framed_only=True,
                                              watch=watch)
        seconds = self.idle_after(sent + painted, sent, "the program idle with its summary")
        box = wait("summary box in the accessibility tree", lambda: self.app_window(
            app, IMPORT_TITLE, (a.ROLE_ALERT, a.ROLE_DIALOG)), self.timeout)
        said = " ".join(node.name for node in descendants(box)
                        if node.getRole() == a.ROLE_LABEL and node.name)
        told = "Imported %d entries from %s." % (self.loaded, os.path.basename(self.import_csv))
        if told not in said:
            raise Incomplete("the summary says %r, not %r" % (said, told))
        ok = wait("OK", lambda: t.find(box, (a.ROLE_PUSH_BUTTON,), "OK"), self.timeout)
        self.focus(ok, "OK")
        self.x.keys("space")
        self.gone(box_window, "summary box closed")
        if t.text(fields[COUNT]) != str(self.loaded):
            raise Incomplete("the count says %s after the import" % t.text(fields[COUNT]))
        if self.rows and table.getAccessibleAt(0, 0).name != self.rows[0][0]:
            raise Incomplete("the file's first row is not on top")
        self.focus(fields[ITEM], ITEM)
        time.sleep(0.2)
        self.x.keys("Escape")
        try:
            status = self.process.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            raise Timeout("the second program's end")
        if status != 0:
            raise Incomplete("the second program ended with status %d" % status)
        with open(os.path.join(folder, "hv.dat"), "rb") as f:
            self.imported_saved = datagen.entry_count(f.read())
        return seconds

    def peak_memory(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        return None

    def close(self):
        item = self.fields[ITEM]
        self.focus(item, ITEM)
        time.sleep(0.2)
        sent = self.x.keys("Escape")
        end = self.deadline()
        while self.process.poll() is None:
            if time.monotonic() > end:
                raise Timeout("program end")
            time.sleep(POLL)
        return time.monotonic() - sent

    def saved_entries(self):
        try:
            with open(os.path.join(self.workdir, "hv.dat"), "rb") as f:
                return datagen.entry_count(f.read())
        except OSError:
            return None

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def cleanup(self):
        self.kill()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def measure(self):
        """All steps in order; a step that times out ends the run."""
        result = {}
        # Groups of steps that need the ones before them run in a shuffled
        # order, so that no step always follows the same other one.
        groups = [[("sort", self.sort), ("undo_sort", self.undo_sort),
                   ("redo_sort", self.redo_sort), ("reverse", self.reverse)],
                  [("sort_date", self.sort_date), ("sort_cost", self.sort_cost)],
                  [("row", self.row_click)],
                  [("end", self.end_key), ("last_row", self.last_row_click),
                   ("top", self.back_to_top)],
                  [("add", self.add), ("undo_add", self.undo_add), ("redo_add", self.redo_add)],
                  [("update", self.update)],
                  [("remove", self.remove), ("undo_remove", self.undo_remove),
                   ("redo_remove", self.redo_remove)],
                  [("maximise", self.maximise)],
                  [("find", self.find), ("find_more", self.find_more),
                   ("find_clear", self.find_clear)],
                  [("list", self.list_report)],
                  [("drop", self.drop_list), ("row_after_drop", self.row_after_drop)],
                  [("export", self.export_csv)]]
        chosen = self.b.args.steps
        if chosen:  # only the groups of the steps asked for
            groups = [g for g in groups if any(name in chosen for name, _ in g)]
        self.rng.shuffle(groups)
        order = [("start", self.start), ("controls", self.find_controls)]
        order += [step for group in groups for step in group]
        order += [("memory", self.peak_memory), ("close", self.close)]
        # A second program of its own, once this one has ended: it shares
        # nothing with the steps before it.
        if not chosen or "import" in chosen:
            order += [("import", self.import_csv_step)]
        for name, step in order:
            try:
                value = step()
            except Timeout as e:
                result[name] = "timeout"
                result["problem"] = "timeout: %s" % e
                break
            except Gone as e:
                result[name] = "ended"
                result["problem"] = str(e)
                break
            except Incomplete as e:
                result[name] = "incomplete"
                result["problem"] = "%s: %s" % (name, e)
                break
            if name != "controls" and value is not None:
                result[name] = value
            if name == "close":
                result["saved"] = self.saved_entries()
                result["kept"] = self.loaded + len(self.added)  # what hv.dat must hold
        if hasattr(self, "exported"):
            result["exported"] = self.exported
        for name in ("export_chooser_gone", "import_chooser_gone"):
            if hasattr(self, name):
                result[name] = getattr(self, name)
        if hasattr(self, "imported_saved"):
            result["imported_saved"] = self.imported_saved
        self.kill()
        return result


# ------------------------------------------------------------ the benchmark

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


def brief(result):
    parts = []
    for key, _, _, unit in STEPS:
        if key in result:
            parts.append("%s %s" % (key, show(result[key], unit)))
    return ", ".join(parts)


def show(value, unit):
    if isinstance(value, str):
        return value
    if unit == "ms":
        return "%.0f ms" % (value * 1000) if value < 10 else "%.1f s" % value
    if unit == "s":
        return "%.2f s" % value
    return "%.0f MB" % value


def show_target(target, unit):
    if unit == "ms":
        return "<= %.0f ms" % (target * 1000)
    if unit == "s":
        return "<= %.1f s" % target
    return "<= %.0f MB" % target


def find_text(rows):
    """Two lower-case letters such that the first finds fewer rows than the
    list holds and the second fewer again, but some: each key changes the
    count, so that its effect can be seen."""
    texts = ["\t".join(r).lower() for r in rows]
    total = len(texts) + 1  # the entry the Add step adds
    for first in "caeonrstlibdmpu":
        one = [t for t in texts if first in t]
        if not 0 < len(one) < total:
            continue
        for second in "aeiorlnhuts":
            two = sum(1 for t in one if first + second in t)
            if 0 < two < len(one):
                return first + second
    return "ca"


def percentile(values, p):
    """The nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, -(-len(ordered) * p // 100) - 1))]


def capitalized(text):
    return text[:1].upper() + text[1:]


def report(shape, size, results, reader, file_mb, empty_mb):
    print()
    print("%s, %s entries%s (median of %d run%s; targets for %s entries)" % (
        capitalized(datagen.SHAPE_TITLES[shape]), format(size, ","),
        ", screen reader listening" if reader else "", len(results),
        "" if len(results) == 1 else "s", "1,000,000" if size > LARGE else "100,000"))
    print("  %-48s %10s %10s %10s   %-10s %s" % ("", "median", "p95", "max", "target",
                                                 "p95 met"))
    for key, title, targets, unit in STEPS:
        target = step_target(targets, size, file_mb, empty_mb)
        values = [r[key] for r in results if key in r]
        failed = next((v for v in values if isinstance(v, str)), None)
        figure, spread, met = "-", ("", ""), ""
        if failed is not None:
            figure = failed
        elif values:
            p95 = percentile(values, 95)
            figure = show(statistics.median(values), unit)
            spread = (show(p95, unit), show(max(values), unit))
            met = "yes" if p95 <= target else "NO"
        print("  %-48s %10s %10s %10s   %-10s %s" % (title, figure, spread[0], spread[1],
                                                     show_target(target, unit), met))
    if size > LARGE:
        print("  %-48s %10s   %s" % ("of which the memory target", "", (
            "2.5 x the file's %.0f MB + the empty window's %.0f MB" % (file_mb, empty_mb or 0))))
    saved = [(r["saved"], r["kept"]) for r in results if "saved" in r]
    if saved:
        complete = all(found == kept for found, kept in saved)
        print("  %-46s %12s   %s" % ("hv.dat after close", "complete" if complete else
                                     "INCOMPLETE", "%s entries, found %s" % (
                                         ", ".join(sorted({format(k, ",") for _, k in saved})),
                                         ", ".join(str(found) for found, _ in saved))))
    for key, title in (("export_chooser_gone", "of export: Enter until the chooser is gone"),
                       ("import_chooser_gone", "of import: Enter until the chooser is gone")):
        values = [r[key] for r in results if key in r]
        if values:
            print("  %-46s %12s %10s %10s" % (title, show(statistics.median(values), "ms"),
                                              show(percentile(values, 95), "ms"),
                                              show(max(values), "ms")))
    exported = [r["exported"] for r in results if "exported" in r]
    if exported:
        print("  %-46s %12s   %s" % ("CSV export read back (csv module)", "complete",
                                     "every entry's row, %s" % ", ".join(
                                         str(n) for n in sorted(set(exported)))))
    imported = [r["imported_saved"] for r in results if "imported_saved" in r]
    if imported:
        complete = all(n == size for n in imported)
        print("  %-46s %12s   %s" % ("hv.dat after import and close", "complete" if complete
                                     else "INCOMPLETE", "%s entries, found %s" % (
                                         format(size, ","),
                                         ", ".join(str(n) for n in imported))))
    sys.stdout.flush()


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
