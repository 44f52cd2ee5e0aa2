"""The generated data files the runs load, and what the steps expect of
their rows."""
import csv
import os

import datagen
from fields import KEYS
from names import COLUMN, SORTED_BY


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
