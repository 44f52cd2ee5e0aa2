"""One run of the program: started on a data file, each step timed in a
shuffled order, then closed; the steps themselves are in table_steps,
editor_steps and file_steps."""
import os
import random
import shutil
import subprocess
import tempfile
import time

import datagen
from editor_steps import EditorSteps
from fields import LABELS
from file_steps import FileSteps
from names import COUNT, ITEM
from screen import POLL, non_background
from table_steps import TableSteps
from watching import Gone, Incomplete, Timeout, Watching, wait

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


class Layout:
    """Where the table's first rows are, relative to the main window, and the
    colour of the table's background; learnt once from a small table."""
    rows_offset = None
    background = None


class Run(Watching, TableSteps, EditorSteps, FileSteps):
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
        for name in ["Add", "Update", "Remove", "Clear", "List"]:
            self.buttons[name] = wait("button " + name, lambda: t.find(
                self.main, (a.ROLE_PUSH_BUTTON,), name), self.timeout)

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

    def kept_at_timeout(self):
        """What the program was doing when a step ran out of time: the
        stacks of its threads and the screen, kept in a folder of their
        own, which is named in the text returned."""
        if self.process is None or self.process.poll() is not None:
            return ""
        folder = tempfile.mkdtemp(prefix="halvenor-window-bench-timeout-")
        try:
            with open(os.path.join(folder, "stacks.txt"), "wb") as f:
                subprocess.run(["gdb", "-p", str(self.process.pid), "-batch",
                                "-ex", "thread apply all bt 40"],
                               stdout=f, stderr=subprocess.STDOUT, timeout=120)
            subprocess.run(["import", "-window", "root", os.path.join(folder, "screen.png")],
                           stderr=subprocess.DEVNULL, timeout=60)
        except (OSError, subprocess.SubprocessError):
            pass
        return "; its stacks and the screen are in " + folder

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
        taken = []  # the steps done so far, in their order
        for name, step in order:
            try:
                value = step()
            except Timeout as e:
                result[name] = "timeout"
                kept = self.kept_at_timeout()
                result["problem"] = "timeout: %s, after %s%s" % (e, ", ".join(taken), kept)
                break
            except Gone as e:
                result[name] = "ended"
                result["problem"] = str(e)
                break
            except Incomplete as e:
                result[name] = "incomplete"
                result["problem"] = "%s: %s" % (name, e)
                break
            taken.append(name)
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
