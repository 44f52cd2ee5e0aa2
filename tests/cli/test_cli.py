#!/usr/bin/env python3
"""The built program's command line, without a display: exit statuses and
messages of each form, the export read back by Python's csv module cell by
cell, and a CSV written by Python imported into hv.dat.

    test_cli.py PROGRAM
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None

FIELDS = ["Item", "Status", "Cost", "Date", "Supplier", "Supplier Contact",
          "Supplier Detail", "Notes"]
KEYS = ["ITEM", "STATUS", "COST", "DATE", "SUPPLIER", "SUPPLIERCONTACT",
        "SUPPLIERDETAIL", "NOTES"]


def no_display_env():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    return env


def run(*args, cwd=None):
    return subprocess.run([PROGRAM, *args], cwd=cwd, env=no_display_env(),
                          capture_output=True, timeout=60)


def data_file(entries):
    """hv.dat's bytes for entries given top row first."""
    out = "CREATOR=HV 1.0"
    for entry in reversed(entries):
        for key, value in zip(KEYS, entry):
            out += "\r\n%s=%s" % (key, value)
        out += "\r\n"
    return out.encode("utf-8")


def read_data_file(path):
    """The entries of hv.dat, top row first."""
    entries = []
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    entry = None
    for line in text.split("\r\n"):
        if line.startswith("ITEM="):
            entry = [line[5:]] + [""] * 7
            entries.append(entry)
        elif "=" in line and entry is not None:
            key, value = line.split("=", 1)
            entry[KEYS.index(key)] = value
    return list(reversed(entries))


# Each value as the export writes it, as a spreadsheet reads the cell:
# formula-like values and those starting with a quote get a quote before
# them, plain numbers do not.
CELLS = [
    ("Flowers", "Flowers"),
    ("Smith, Jones & \"Sons\"", "Smith, Jones & \"Sons\""),
    ("Crème brûlée für Zoë", "Crème brûlée für Zoë"),
    ("Party 🎉🎂", "Party 🎉🎂"),
    ("=SUM(A1:A9)", "'=SUM(A1:A9)"),
    ("+44 20 7946 0958", "'+44 20 7946 0958"),
    ("-50", "-50"),
    ("-1,200.50", "-1,200.50"),
    ("-cmd", "'-cmd"),
    ("@home", "'@home"),
    ("'quoted", "''quoted"),
    ("  leading blanks", "  leading blanks"),
    ("semi;colon\ttab", "semi;colon\ttab"),
    ("", ""),
]


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="halvenor-cli-")
        self.addCleanup(self.dir.cleanup)
        self.path = self.dir.name
        self.env_home = os.path.join(self.path, "data-home")
        os.environ["XDG_DATA_HOME"] = self.env_home

    def folder(self, name, entries=None):
        path = os.path.join(self.path, name)
        os.mkdir(path)
        if entries is not None:
            with open(os.path.join(path, "hv.dat"), "wb") as f:
                f.write(data_file(entries))
        return path

    def test_help_version_and_usage_errors(self):
        cases = [
            (["--help"], 0, b"--export-csv FILE", b""),
            (["--version"], 0, b"halvenor 1.", b""),
            (["--bogus"], 2, b"", b"unrecognized option '--bogus'"),
            (["--export-csv"], 2, b"", b"requires an argument"),
            (["a", "b"], 2, b"", b"extra operand 'b'"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(out, result.stdout)
                self.assertIn(err, result.stderr)
                if status == 2:
                    self.assertIn(b"Try 'halvenor --help'", result.stderr)

    def test_a_folder_that_is_no_folder_is_an_error_before_any_display(self):
        plain = os.path.join(self.path, "plain")
        open(plain, "w").close()
        for folder in (os.path.join(self.path, "missing"), plain):
            for args in ([folder], ["--report", folder], ["--export-csv", "-", folder],
                         ["--import-csv", plain, folder]):
                with self.subTest(args=args):
                    result = run(*args, cwd=self.path)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(b"cannot work in", result.stderr)
                    self.assertEqual(result.stdout, b"")
        self.assertEqual(sorted(os.listdir(self.path)), ["plain"])

    def test_the_program_links_no_toolkit(self):
        dynamic = subprocess.run(["readelf", "--dynamic", PROGRAM], capture_output=True,
                                 check=True).stdout.decode()
        needed = [line for line in dynamic.splitlines() if "(NEEDED)" in line]
        self.assertTrue(needed, dynamic)
        for library in ("libwx_", "libgtk-", "libgdk-", "libX11"):
            with self.subTest(library=library):
                self.assertFalse([line for line in needed if library in line], needed)

    def test_without_the_window_program_the_window_is_a_clear_error(self):
        alone = self.folder("alone")
        copy = os.path.join(alone, "halvenor")
        shutil.copy2(PROGRAM, copy)
        party = self.folder("party", [["Cake", "Paid", "180", "", "Bakery", "", "", ""]])
        result = subprocess.run([copy, party], env=no_display_env(), capture_output=True,
                                timeout=60)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(b"halvenor-window", result.stderr)
        self.assertEqual(result.stdout, b"")
        exported = subprocess.run([copy, "--export-csv", "-", party], env=no_display_env(),
                                  capture_output=True, timeout=60)
        self.assertEqual(exported.returncode, 0, exported.stderr)
        self.assertIn(b"Cake,Paid,180", exported.stdout)

    def test_the_export_reads_back_cell_by_cell_in_pythons_csv_module(self):
        entries = []
        for i in range(len(CELLS)):
            entries.append([CELLS[(i + c) % len(CELLS)][0] or "x" if c == 0
                            else CELLS[(i + c) % len(CELLS)][0] for c in range(8)])
        party = self.folder("party", entries)
        result = run("--export-csv", "-", party)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(b"\xef\xbb\xbf"))
        self.assertNotIn(b"\n", result.stdout.replace(b"\r\n", b""))
        rows = list(csv.reader(io.StringIO(result.stdout.decode("utf-8-sig"), newline="")))
        self.assertEqual(rows[0], FIELDS)
        cell = dict(CELLS)
        self.assertEqual(len(rows), len(entries) + 1)
        for row, entry in zip(rows[1:], entries):
            self.assertEqual(row, [cell.get(v, v) for v in entry])

        # Exported to a file and imported into a folder without a list, the
        # entries are the same, in the same order.
        out = os.path.join(self.path, "out.csv")
        self.assertEqual(run("--export-csv", "out.csv", party, cwd=self.path).returncode, 0)
        empty = self.folder("empty")
        result = run("--import-csv", out, empty)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(),
                         "Imported %d entries from out.csv.\n" % len(entries))
        with open(os.path.join(empty, "hv.dat"), "rb") as f, \
                open(os.path.join(party, "hv.dat"), "rb") as g:
            self.assertEqual(f.read(), g.read())

    def test_a_csv_written_by_python_is_imported_on_top_of_the_list(self):
        party = self.folder("party", [["Cake", "Paid", "180", "", "Town Bakery", "", "", ""]])
        path = os.path.join(self.path, "guests.csv")
        with open(path, "w", encoding="utf-8", newline="") as f:
            writer = csv.writer(f, delimiter=";")
            writer.writerow(["ITEM", "supplier contact details", "Email", "Notes"])
            writer.writerow(["Wine; red", "555 0101", "a@b.c", "two\r\nlines \"quoted\""])
            writer.writerow(["", "no item", "", ""])
            writer.writerow(["Wine; red", "", "", "=1+1"])
        result = run("--import-csv", "guests.csv", party, cwd=self.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            result.stdout.decode(),
            "Imported 2 entries from guests.csv. 1 row had no Item and was skipped. 1 repeats "
            "the Item and Supplier of an earlier row. Not imported: the column Email.\n")
        self.assertEqual(read_data_file(os.path.join(party, "hv.dat")), [
            ["Wine; red", "", "", "", "", "", "555 0101", "two  lines \"quoted\""],
            ["Wine; red", "", "", "", "", "", "", "=1+1"],
            ["Cake", "Paid", "180", "", "Town Bakery", "", "", ""],
        ])

    def test_bad_input_leaves_the_list_unchanged(self):
        party = self.folder("party", [["Cake", "", "", "", "", "", "", ""]])
        with open(os.path.join(party, "hv.dat"), "rb") as f:
            before = f.read()
        binary = os.path.join(self.path, "photo.csv")
        with open(binary, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR")
        os.mkfifo(os.path.join(self.path, "pipe.csv"))
        for name, message in (("photo.csv", b"NUL"), ("pipe.csv", b"not a regular file"),
                              ("missing.csv", b"No such file")):
            with self.subTest(name=name):
                result = run("--import-csv", name, party, cwd=self.path)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertIn(b"the list is unchanged", result.stderr)
        with open(os.path.join(party, "hv.dat"), "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(os.listdir(party), ["hv.dat"])

    def test_the_report_is_written_from_the_folders_templates(self):
        party = self.folder("party", [["Cake", "Paid", "180", "", "Town & Co", "", "", ""]])
        with open(os.path.join(party, "ReportOutside.htm"), "w") as f:
            f.write("<p>#COUNT# #TOTAL#</p>\n#DATA#")
        with open(os.path.join(party, "ReportInside.htm"), "w") as f:
            f.write("<td>#ITEM# #SUPPLIER#</td>\n")
        result = run("--report", party)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(party, "report.htm"), "rb") as f:
            page = f.read()
        self.assertTrue(page.startswith(b"<p>1 180.00</p>\r\n<td>Cake Town &amp; Co</td>\r\n"),
                        page)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
