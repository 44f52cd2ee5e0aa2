"""The window's file commands by their keys, through GTK's own file and
folder choosers: Export to CSV, Import from CSV and Open the list of
another folder."""
import csv
import io
import os
import tempfile

import pyatspi

import harness
from datafile import data_file, read
from fields import TITLES, column
from harness import key, type_text
from test_closing import ROWS

OTHER_ROWS = [
    ["Flowers", "Ordered", "250", "", "Rose Garden", "", "", ""],
    ["Chairs", "Asked", "", "", "Hire Ltd", "", "", ""],
]


class FileMenuTest(harness.ProgramTest):
    def start_quietly(self, rows):
        """Starts on rows, with the program's standard error kept to check
        that the toolkit had nothing to complain of."""
        self.stderr = tempfile.TemporaryFile()
        self.addCleanup(self.stderr.close)
        p = self.start(files={"hv.dat": data_file(rows)}, stderr=self.stderr)
        harness.wait_for("rows loaded", lambda: p.rows() == rows)
        return p

    def assert_toolkit_quiet(self):
        self.stderr.seek(0)
        err = self.stderr.read().decode("utf-8", "replace")
        self.assertNotIn("-CRITICAL", err)
        self.assertNotIn("-WARNING", err)

    def choose_path(self, p, title, path):
        """Types the path into the chooser's location entry, as a person
        who knows where the file is would."""
        chooser = p.window(title)
        harness.wait_for("the chooser is in front",
                         lambda: chooser.getState().contains(pyatspi.STATE_ACTIVE))
        key("ctrl+l")
        harness.wait_for("the location entry", lambda: any(
            n.getRole() == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_FOCUSED)
            for n in harness.descendants(chooser)))
        key("ctrl+a")
        type_text(path)
        key("Return")
        harness.wait_for("the chooser gone", lambda: chooser not in p.windows() or
                         not chooser.getState().contains(pyatspi.STATE_SHOWING))

    def test_ctrl_e_exports_the_list_to_the_suggested_file_in_its_folder(self):
        p = self.start_quietly(ROWS)
        p.focus(p.table())
        key("ctrl+e")
        chooser = p.window("Export to CSV")
        harness.wait_for("the chooser is in front",
                         lambda: chooser.getState().contains(pyatspi.STATE_ACTIVE))
        # The name it suggests, in the list's folder: Return accepts both.
        key("Return")
        p.no_window("Export to CSV")
        harness.wait_for("hv.csv written", lambda: os.path.exists(p.path("hv.csv")))
        text = read(p.path("hv.csv")).decode("utf-8-sig")
        self.assertEqual(list(csv.reader(io.StringIO(text, newline=""))), [TITLES] + ROWS)
        self.assertEqual(p.rows(), ROWS)
        self.assert_toolkit_quiet()

    def test_ctrl_i_imports_a_file_on_top_and_tells_the_counts_and_undo_takes_it_back(self):
        p = self.start_quietly(ROWS)
        with open(p.path("guests.csv"), "w", encoding="utf-8", newline="") as f:
            csv.writer(f).writerows([TITLES] + OTHER_ROWS + [[""] * len(TITLES)])
        p.focus(p.table())
        key("ctrl+i")
        self.choose_path(p, "Import from CSV", p.path("guests.csv"))
        box = p.alert("Import from CSV")
        self.assertIn("Imported 2 entries from guests.csv. 1 row had no Item and was skipped.",
                      p.alert_text(box))
        p.answer(box, "OK")
        p.no_window("Import from CSV")
        harness.wait_for("the rows imported on top", lambda: p.rows() == OTHER_ROWS + ROWS)
        self.assertEqual(p.text(p.field("Items:")), str(len(OTHER_ROWS + ROWS)))
        key("ctrl+z")
        harness.wait_for("the whole import undone", lambda: p.rows() == ROWS)
        key("ctrl+y")
        harness.wait_for("the whole import redone", lambda: p.rows() == OTHER_ROWS + ROWS)
        self.assert_toolkit_quiet()

    def test_ctrl_o_saves_this_list_and_opens_the_list_of_another_folder(self):
        p = self.start_quietly(ROWS)
        other = os.path.join(p.workdir, "party")
        os.mkdir(other)
        with open(os.path.join(other, "hv.dat"), "wb") as f:
            f.write(data_file(OTHER_ROWS))
        # A change not yet saved, which the move must save.
        p.click_at(p.table().queryTable().getAccessibleAt(2, column("Item")))
        p.press("Remove")
        harness.wait_for("Band removed", lambda: p.rows() == ROWS[:2])
        p.type_into("Find:", "Cake")
        harness.wait_for("the find", lambda: p.rows() == [ROWS[1]])
        p.focus(p.table())
        key("ctrl+o")
        self.choose_path(p, "Open the list of another folder", other)
        harness.wait_for("the other folder's list", lambda: p.rows() == OTHER_ROWS)
        self.assertEqual(read(p.path("hv.dat")), data_file(ROWS[:2]))
        self.assertEqual(p.text(p.field("Find:")), "")
        # The list open now is that folder's: the close saves it there.
        p.focus(p.find(pyatspi.ROLE_PUSH_BUTTON, "Quit"))
        key("Escape")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read(os.path.join(other, "hv.dat")), data_file(OTHER_ROWS))
        self.assertEqual(read(p.path("hv.dat")), data_file(ROWS[:2]))
        self.assert_toolkit_quiet()


if __name__ == "__main__":
    harness.main()
