"""The CSV commands' steps, through GTK's file chooser: the export, read
back, and the import into a second program."""
import collections
import csv
import os
import subprocess
import time

import datagen
from desktop import descendants
from fields import KEYS
from names import COUNT, EXPORT_NAME, EXPORT_TITLE, IMPORT_TITLE, ITEM, NOTES
from screen import POLL, SCREEN
from watching import Incomplete, Timeout, wait


class FileSteps:
    """The export and the import; each returns the seconds it took, or
    None for a run without a sample to check them by."""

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
