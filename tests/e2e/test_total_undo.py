"""The Total box as entries are added, and Ctrl+Z / Ctrl+Y on the table,
with the keys pressed in a text field as a person would."""
import harness
from datafile import data_file, read
from fields import cell, column
from harness import key

ROWS = [
    ["Cake", "", "85.50", "", "", "", "", ""],
    ["Band", "", "tbd", "", "", "", "", ""],
    ["Venue", "", "1.200", "", "", "", "", ""],
]


class TotalAndUndoTest(harness.ProgramTest):
    def total(self, p):
        return p.text(p.field("Total:"))

    def test_total_follows_three_priced_entries(self):
        p = self.start()
        harness.wait_for("an empty total", lambda: self.total(p) == "0.00 (0 of 0)")
        for item, cost in [("Venue", "$1,200"), ("Cake", "85.50"), ("Band", "tbd"),
                           ("Chairs", "12,5")]:
            p.type_into("Item:", item)
            p.type_into("Cost:", cost)
            p.press("Add")
            harness.wait_for(item + " added",
                             lambda: p.rows() and cell(p.rows()[0], "Item") == item)
        harness.wait_for("the total of three amounts",
                         lambda: self.total(p) == "1,298.00 (3 of 4)")

    def test_ctrl_z_brings_a_removed_row_back_and_it_is_saved(self):
        p = self.start_with_rows(ROWS)
        harness.wait_for("the loaded total", lambda: self.total(p) == "1,285.50 (2 of 3)")
        table = p.table().queryTable()
        p.click_at(table.getAccessibleAt(1, column("Item")))
        harness.wait_for("Band loaded", lambda: p.text(p.field("Item:")) == "Band")
        p.press("Remove")
        harness.wait_for("Band removed",
                         lambda: [cell(r, "Item") for r in p.rows()] == ["Cake", "Venue"])

        p.focus(p.field("Notes:"))
        key("ctrl+z")
        harness.wait_for("Band back in its place", lambda: p.rows() == ROWS)
        self.assertEqual(p.text(p.field("Notes:")), "")
        harness.wait_for("the count back", lambda: p.text(p.field("Items:")) == "3")
        key("ctrl+y")
        harness.wait_for("Band removed again", lambda: len(p.rows()) == 2)
        key("ctrl+shift+z")  # nothing left to redo
        key("ctrl+z")
        harness.wait_for("Band back again", lambda: p.rows() == ROWS)

        p.focus(p.field("Item:"))
        key("Escape")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read(p.path("hv.dat")), data_file(ROWS))


if __name__ == "__main__":
    harness.main()
