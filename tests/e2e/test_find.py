"""The find box as a person uses it: typing narrows the table and the
count says how many are shown, Ctrl+F reaches it, a click and Remove act on
the entry a row shows, Escape empties it and a second Escape ends."""
import re

import pyatspi

import harness
from datafile import data_file, read
from fields import cell, column
from harness import key

ROWS = [
    ["Venue", "Booked", "1200", "2026-06-20", "Old Mill", "Ann Roe", "01234 567890",
     "Deposit paid"],
    ["Cake", "", "85.50", "", "Sugar & Co", "", "", "Lemon, três camadas"],
    ["Chairs", "To do", "", "", "OLD MILL", "", "", "120 white"],
    ["Band", "Asked", "", "", "", "", "", ""],
]


class FindTest(harness.ProgramTest):
    def count(self, p):
        """The count beside the find box, as a screen reader reads it."""
        label = p.field("Find:")
        parent = label.parent
        texts = [n.name for n in harness.descendants(parent)
                 if n.getRole() == pyatspi.ROLE_LABEL and re.fullmatch(r"[\d,]+ of [\d,]+", n.name)]
        return texts[0] if texts else ""

    def items(self, p):
        return [cell(r, "Item") for r in p.rows()]

    def test_typing_narrows_and_escape_shows_every_entry_then_ends(self):
        p = self.start_with_rows(ROWS)
        p.focus(p.field("Notes:"))
        key("ctrl+f")
        find = p.field("Find:")
        harness.wait_for("the find box has the focus",
                         lambda: find.getState().contains(pyatspi.STATE_FOCUSED))
        harness.type_text("old mill")
        harness.wait_for("two entries shown", lambda: self.items(p) == ["Venue", "Chairs"])
        harness.wait_for("the count", lambda: self.count(p) == "2 of 4")
        self.assertEqual(p.text(p.field("Items:")), "4")

        key("Escape")
        harness.wait_for("every entry again", lambda: p.rows() == ROWS)
        harness.wait_for("no count", lambda: self.count(p) == "")
        self.assertEqual(p.text(find), "")
        key("Escape")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read(p.path("hv.dat")), data_file(ROWS))

    def test_a_click_and_remove_after_a_find_act_on_the_entry_shown(self):
        p = self.start_with_rows(ROWS)
        p.type_into("Find:", "mill")
        harness.wait_for("two entries shown", lambda: self.items(p) == ["Venue", "Chairs"])
        table = p.table().queryTable()
        p.click_at(table.getAccessibleAt(1, column("Item")))
        harness.wait_for("Chairs loaded", lambda: p.text(p.field("Item:")) == "Chairs")
        self.assertEqual(p.text(p.field("Notes:")), "120 white")
        p.press("Remove")
        harness.wait_for("Chairs gone", lambda: self.items(p) == ["Venue"])
        harness.wait_for("the count", lambda: self.count(p) == "1 of 3")
        harness.wait_for("Items counts every entry", lambda: p.text(p.field("Items:")) == "3")

        p.focus(p.field("Item:"))
        key("Escape")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read(p.path("hv.dat")), data_file([ROWS[0], ROWS[1], ROWS[3]]))


if __name__ == "__main__":
    harness.main()
