#!/usr/bin/env python3
"""A real spreadsheet engine and the CSV files: Gnumeric's ssconvert turns
the program's export into a workbook and back into CSV, with a comma and
with a semicolon, and the program imports what it wrote.

    test_spreadsheet.py PROGRAM
"""
import csv
import os
import subprocess
import sys
import tempfile
import unittest

from test_cli import data_file, run

PROGRAM = None

# Quotes, commas, accents, an emoji, leading blanks and every value a
# spreadsheet would take for a formula. No dates: a spreadsheet writes them
# back in a format of its own.
ENTRIES = [
    ["Venue, hall", "Booked", "1200", "", "Old \"Mill\"", "Ann Roe", "+44 20 7946 0958",
     "Deposit paid"],
    ["=SUM(A1:A2)", "-50", "@home", "", "Café Müller", "Zoë 😀", "'quoted", "  lead"],
    ["-minus", "+plus", "1.200,50 EUR", "", "Smith & Sons", "", "\ttab", ""],
]


def cells(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        return list(csv.reader(f))


def entries_of(folder):
    """The list in folder, through the program's own export."""
    out = run("--export-csv", "-", folder)
    if out.returncode != 0:
        raise AssertionError(out.stderr.decode())
    return list(csv.reader(out.stdout.decode("utf-8-sig").splitlines()))


class SpreadsheetTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="halvenor-sheet-")
        self.addCleanup(self.dir.cleanup)
        self.path = lambda *names: os.path.join(self.dir.name, *names)
        os.makedirs(self.path("list"))
        with open(self.path("list", "hv.dat"), "wb") as f:
            f.write(data_file(ENTRIES))

    def ssconvert(self, *args):
        subprocess.run(["ssconvert", *args], check=True, capture_output=True, timeout=120)

    def test_the_spreadsheet_reads_the_export_and_the_program_reads_the_spreadsheet(self):
        export = self.path("hv.csv")
        self.assertEqual(run("--export-csv", export, self.path("list")).returncode, 0)
        self.ssconvert(export, self.path("hv.xlsx"))
        self.ssconvert(self.path("hv.xlsx"), self.path("comma.csv"))
        self.ssconvert("--export-type=Gnumeric_stf:stf_assistant", "-O", "separator=;",
                       self.path("hv.xlsx"), self.path("semicolon.csv"))
        # The spreadsheet shows every guarded value as the text it was,
        # never as a formula's result.
        self.assertEqual(cells(self.path("comma.csv"))[1:], ENTRIES)
        for name in ("comma.csv", "semicolon.csv"):
            with self.subTest(name):
                folder = self.path(name + ".list")
                os.makedirs(folder)
                imported = run("--import-csv", self.path(name), folder)
                self.assertEqual(imported.returncode, 0, imported.stderr)
                self.assertEqual(entries_of(folder), entries_of(self.path("list")))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    import test_cli
    test_cli.PROGRAM = PROGRAM
    unittest.main()
