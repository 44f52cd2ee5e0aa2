"""A desktop session that dies loses nothing typed: the X connection lost
(the client killed with xkill, the X server killed) saves hv.dat before
the program ends, and a program killed outright brings its changes back at
the next start, with a box that says so."""
import os
import signal
import subprocess

import pyatspi

import harness
from datafile import data_file, read
from desktop import start_display
from fields import cell
from harness import key

ROWS = [["Venue", "Booked", "1200", "2026-06-20", "Old Mill", "Ann Roe", "01234 567890", "Paid"]]
ADDED = [
    ["Chairs", "", "", "", "", "", "", "stacking"],
    ["Band", "", "", "", "", "", "", "two sets"],
    ["Lanterns", "", "", "", "", "", "", "paper"],
]
JOURNAL = "hv.dat.journal"


def add_three(p):
    """Adds the three entries, the last one ending on top."""
    for row in reversed(ADDED):
        count = len(p.rows()) + 1
        p.type_into("Item:", cell(row, "Item"))
        p.type_into("Notes:", cell(row, "Notes"))
        p.press("Add")
        harness.wait_for("row added", lambda: len(p.rows()) == count)
    harness.wait_for("rows added", lambda: p.rows() == ADDED + ROWS)


def window_ids(pid):
    found = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True,
                           text=True)
    return found.stdout.split()


class SessionLossTest(harness.ProgramTest):
    def test_xkill_after_three_adds_saves_them(self):
        p = self.start_with_rows(ROWS)
        add_three(p)
        ids = harness.wait_for("the program's windows", lambda: window_ids(p.process.pid))
        subprocess.run(["xkill", "-id", ids[0]], check=True, stdout=subprocess.DEVNULL)
        self.assertNotEqual(p.wait_exit(), 0)
        self.assertEqual(read(p.path("hv.dat")), data_file(ADDED + ROWS))
        self.assertFalse(os.path.exists(p.path(JOURNAL)))

    def test_x_server_killed_after_three_adds_saves_them(self):
        # A display of its own, which the test kills; the module's display
        # stays for the other tests.
        module_display = os.environ["DISPLAY"]
        xvfb, wm = start_display()
        try:
            p = self.start_with_rows(ROWS)
            add_three(p)
            xvfb.kill()
            xvfb.wait()
            self.assertNotEqual(p.wait_exit(), 0)
        finally:
            os.environ["DISPLAY"] = module_display
            for process in (wm, xvfb):
                if process.poll() is None:
                    process.kill()
                process.wait()
        self.assertEqual(read(p.path("hv.dat")), data_file(ADDED + ROWS))
        self.assertFalse(os.path.exists(p.path(JOURNAL)))

    def test_killed_after_three_adds_they_come_back_at_the_next_start(self):
        p = self.start_with_rows(ROWS)
        add_three(p)
        p.process.send_signal(signal.SIGKILL)
        p.wait_exit()
        self.assertEqual(read(p.path("hv.dat")), data_file(ROWS))
        again = self.start(workdir=p.workdir)
        box = again.window("Halvenor", role=pyatspi.ROLE_ALERT)
        self.assertIn("Halvenor was not closed properly last time. The 3 changes made since "
                      "hv.dat was saved were brought back.", again.alert_text(box))
        again.answer(box, "OK")
        harness.wait_for("rows back", lambda: again.rows() == ADDED + ROWS)
        again.focus(again.field("Item:"))
        key("Escape")
        self.assertEqual(again.wait_exit(), 0)
        self.assertEqual(read(p.path("hv.dat")), data_file(ADDED + ROWS))
        self.assertFalse(os.path.exists(p.path(JOURNAL)))


if __name__ == "__main__":
    harness.main()
