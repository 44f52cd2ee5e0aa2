"""The entry's fields, in column order, as the program describes them: the
build writes them to the file HALVENOR_FIELDS names."""
import json
import os

_FIELDS_FILE = os.environ.get("HALVENOR_FIELDS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "tests", "e2e", "fields.json")

with open(_FIELDS_FILE, encoding="utf-8") as _f:
    _FIELDS = json.load(_f)

TITLES = [f["title"] for f in _FIELDS]          # the table's column titles
LABELS = [f["label"] for f in _FIELDS]          # the editor fields' labels
KEYS = [f["key"] for f in _FIELDS]              # the data file's keys
PLACEHOLDERS = {f["label"]: f["placeholder"] for f in _FIELDS if f["placeholder"]}
DROP_LISTS = [f["label"] for f in _FIELDS if f["dropList"]]


def column(title):
    """The index of the column of that title in a row of the table."""
    return TITLES.index(title)


def cell(row, title):
    """A row's text in the column of that title."""
    return row[column(title)]


def with_cell(row, title, text):
    """A copy of the row with the text of the column of that title replaced."""
    changed = list(row)
    changed[column(title)] = text
    return changed
