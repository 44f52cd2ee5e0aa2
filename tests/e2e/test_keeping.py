"""Nothing the user had is lost: a second window on the same list says so,
and a list that cannot be saved when the program is ended by a signal goes
to the recovery folder."""
import glob
import os
import shutil
import signal
import subprocess
import tempfile

import pyatspi

import harness
from datafile import data_file, read
from harness import key

ROWS = [
    ["Venue", "Booked", "1200", "2026-06-20", "Old Mill", "Ann Roe", "01234 567890",
     "Deposit paid"],
    ["Cake", "", "85.50", "", "Sugar & Co", "", "", "Lemon"],
]


def escape(p):
    p.focus(p.field("Item:"))
    key("Escape")


class KeepingTest(harness.ProgramTest):
    def test_second_window_on_the_same_list_says_so(self):
        first = self.start(files={"hv.dat": data_file(ROWS)})
        harness.wait_for("rows loaded", lambda: first.rows() == ROWS)
        second = self.start(workdir=first.workdir)
        box = second.window("Halvenor", role=pyatspi.ROLE_ALERT)
        self.assertTrue(any("already open in another Halvenor window" in text
                            for text in second.alert_text(box)), second.alert_text(box))
        second.answer(box, "OK")
        harness.wait_for("rows loaded", lambda: second.rows() == ROWS)
        # The first window's notice-free start: it had the list to itself.
        self.assertFalse(any(w.getRole() == pyatspi.ROLE_ALERT for w in first.windows()))
        escape(first)
        self.assertEqual(first.wait_exit(), 0)
        saved_by_first = read(first.path("hv.dat"))
        escape(second)
        # The second window saves last: the first one's list is kept beside.
        box = second.window("Halvenor", role=pyatspi.ROLE_ALERT)
        self.assertTrue(any("changed by another program" in text
                            for text in second.alert_text(box)), second.alert_text(box))
        second.answer(box, "OK")
        self.assertEqual(second.wait_exit(), 0)
        kept = glob.glob(first.path("hv.dat.*.bak"))
        self.assertEqual(len(kept), 1, kept)
        self.assertEqual(read(kept[0]), saved_by_first)

    def test_sigterm_with_a_full_disk_leaves_a_recovery_file(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a small file system needs the superuser")
        disk = tempfile.mkdtemp(prefix="halvenor-e2e-disk-")
        self.addCleanup(os.rmdir, disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                                 stderr=subprocess.PIPE, text=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a small file system here: " + mounted.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", "-l", disk], check=False)
        data_home = tempfile.mkdtemp(prefix="halvenor-e2e-data-")
        self.addCleanup(shutil.rmtree, data_home, True)
        with open(os.path.join(disk, "hv.dat"), "wb") as f:
            f.write(data_file(ROWS))
        errors = tempfile.TemporaryFile()
        self.addCleanup(errors.close)
        p = self.start(workdir=disk, env={"XDG_DATA_HOME": data_home}, stderr=errors)
        harness.wait_for("rows loaded", lambda: p.rows() == ROWS)
        # Whatever room is left goes to another file.
        filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while os.write(filler, b"x" * 4096) > 0:
                pass
        except OSError:
            pass
        finally:
            os.close(filler)
        p.process.send_signal(signal.SIGTERM)
        self.assertNotEqual(p.wait_exit(), 0)
        self.assertEqual(read(os.path.join(disk, "hv.dat")), data_file(ROWS))
        kept = glob.glob(os.path.join(data_home, "halvenor", "recovered", "*"))
        self.assertEqual(len(kept), 1, kept)
        self.assertEqual(read(kept[0]), data_file(ROWS))
        errors.seek(0)
        said = errors.read().decode()
        self.assertIn(kept[0], said)


if __name__ == "__main__":
    harness.main()
