"""The steps on the editor's fields and buttons: Add, Update, Remove and
their undo, the window maximised, List's question box and the drop list."""
import os
import subprocess
import time

from fields import LABELS
from names import COLUMN, COUNT, ITEM, NOTES
from screen import POLL, SCREEN, Screen, center, is_uniform, rows_changed, union
from watching import Incomplete, Timeout, wait


class EditorSteps:
    """The steps through the editor; each returns the seconds it took."""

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
