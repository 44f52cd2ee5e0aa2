"""The Item and Status drop lists: opened by keyboard and mouse, read by a
screen reader, a line picked into the field, Escape closing only the list."""
import pyatspi

import harness
from fields import cell
from harness import key

# From the top; the Item list sorts them ignoring case.
ROWS = [
    ["Chairs", "Paid", "", "", "Hall Hire", "", "", ""],
    ["band", "Booked", "", "", "Sound Works", "", "", ""],
    ["Cake", "Paid", "", "", "Town Bakery", "", "", ""],
    ["Apples", "", "", "", "Orchard", "", "", ""],
]
ITEM_LINES = ["Apples", "band", "Cake", "Chairs"]


def open_list(p, name):
    """The table of the drop list named after its field, once it shows."""
    def look():
        for window in p.windows():
            if not window.getState().contains(pyatspi.STATE_SHOWING):
                continue
            for node in harness.descendants(window):
                if node.getRole() == pyatspi.ROLE_TABLE and node.name == name and \
                        node.getState().contains(pyatspi.STATE_SHOWING):
                    return node
        return None
    return harness.wait_for("drop list " + repr(name), look)


def list_closed(p, name):
    def closed():
        for window in p.windows():
            for node in harness.descendants(window):
                if node.getRole() == pyatspi.ROLE_TABLE and node.name == name and \
                        node.getState().contains(pyatspi.STATE_SHOWING):
                    return False
        return True
    harness.wait_for("drop list %r closed" % name, closed)


def lines(table):
    t = table.queryTable()
    return [t.getAccessibleAt(r, 0).name for r in range(t.nRows)]


class DropListTest(harness.ProgramTest):
    def test_keyboard_opens_the_sorted_list_and_enter_picks_a_line(self):
        p = self.start_with_rows(ROWS)
        item = p.field("Item:")
        p.focus(item)
        key("alt+Down")
        table = open_list(p, "Item:")
        self.assertEqual(lines(table), ITEM_LINES)
        self.assertEqual(harness.selected_rows(table), [])
        # Typing highlights the first line that begins with the text.
        harness.type_text("c")
        harness.wait_for("Cake highlighted", lambda: harness.selected_rows(table) == [2])
        key("Down")
        harness.wait_for("Chairs highlighted", lambda: harness.selected_rows(table) == [3])
        key("Return")
        list_closed(p, "Item:")
        harness.wait_for("Chairs picked", lambda: p.text(item) == "Chairs")
        # Enter picked the line; it did not end the program like Quit.
        self.assertIsNone(p.process.poll())
        self.assertTrue(item.getState().contains(pyatspi.STATE_FOCUSED))

    def test_escape_closes_only_the_list_and_f4_opens_it(self):
        p = self.start_with_rows(ROWS)
        status = p.field("Status:")
        p.focus(status)
        key("F4")
        table = open_list(p, "Status:")
        self.assertEqual(lines(table), ["", "Booked", "Paid"])
        key("Escape")
        list_closed(p, "Status:")
        self.assertIsNone(p.process.poll())
        self.assertEqual(p.text(status), "")
        # A second Escape, with no list open, ends the program as ever.
        key("Escape")
        self.assertEqual(p.wait_exit(), 0)

    def test_lists_of_one_and_two_lines_open_whole_and_without_a_complaint(self):
        # A list shorter than its scroll bar can be made GTK complain at
        # every frame while it opened; the harness fails a run that prints
        # a GTK critical.
        for rows, item_lines, status_lines in [([ROWS[0]], ["Chairs"], ["Paid"]),
                                               (ROWS[:2], ["band", "Chairs"], ["Booked", "Paid"])]:
            p = self.start_with_rows(rows)
            for name, shown in [("Item:", item_lines), ("Status:", status_lines)]:
                with self.subTest(lines=len(rows), list=name):
                    p.focus(p.field(name))
                    key("F4")
                    self.assertEqual(lines(open_list(p, name)), shown)
                    key("Escape")
                    list_closed(p, name)

    def test_the_drop_button_opens_the_list_and_a_click_picks_a_line(self):
        p = self.start_with_rows(ROWS)
        buttons = [b for b in harness.descendants(p.main)
                   if b.getRole() == pyatspi.ROLE_PUSH_BUTTON and b.name == "Show list"]
        self.assertEqual(len(buttons), 2)  # Item's, then Status's
        item_button = min(buttons, key=lambda b: b.queryComponent().getExtents(
            pyatspi.DESKTOP_COORDS)[0])
        p.click_at(item_button)
        table = open_list(p, "Item:")
        p.click_at(table.queryTable().getAccessibleAt(1, 0))
        list_closed(p, "Item:")
        harness.wait_for("band picked", lambda: p.text(p.field("Item:")) == "band")
        # The picked line is the field's text: Add stores it.
        p.press("Add")
        harness.wait_for("entry added", lambda: p.text(p.field("Items:")) == "5")
        self.assertEqual(cell(p.rows()[0], "Item"), "band")


if __name__ == "__main__":
    harness.main()
