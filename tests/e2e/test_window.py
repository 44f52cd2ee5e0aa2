"""The window as people meet it: the list's focus, the system menu and
signals, labels as screen readers see them, F1."""
import os
import signal
import subprocess

import pyatspi

import harness
from datafile import data_file, read
from fields import LABELS, column
from harness import key
from test_closing import ROWS


class WindowTest(harness.ProgramTest):
    def test_a_click_below_the_rows_or_a_tab_into_the_list_chooses_no_row(self):
        p = self.start_with_rows(ROWS)
        p.type_into("Item:", "typed")
        # A click on the white area below the rows.
        x, y, w, h = p.table().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        harness.xdo("mousemove", str(x + w // 2), str(y + h - 10), "click", "1")
        # Tab from the last field before the list (the find box) into the list.
        p.focus(p.field("Find:"))
        key("Tab")
        harness.wait_for("the list has the focus",
                         lambda: p.table().getState().contains(pyatspi.STATE_FOCUSED))
        self.assertEqual(harness.selected_rows(p.table()), [])
        self.assertEqual(p.text(p.field("Item:")), "typed")
        # Remove before any row was chosen removes none; Clear after it
        # shows that it has been handled.
        p.press("Remove")
        p.press("Clear")
        harness.wait_for("fields cleared", lambda: p.text(p.field("Item:")) == "")
        self.assertEqual(p.rows(), ROWS)
        self.assertEqual(p.text(p.field("Items:")), str(len(ROWS)))

    def test_sigterm_with_the_system_menu_open_saves_and_ends(self):
        p = self.start_with_rows(ROWS)
        product = [n for n in harness.descendants(p.main)
                   if n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Halvenor 1")][0]
        x, y, w, h = product.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        harness.xdo("mousemove", str(x + w // 2), str(y + h // 2), "click", "3")
        harness.wait_for("the system menu", lambda: any(
            n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name.startswith("About") and
            n.getState().contains(pyatspi.STATE_SHOWING)
            for w in p.windows() for n in harness.descendants(w)))
        os.remove(p.path("hv.dat"))
        p.process.send_signal(signal.SIGTERM)
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(read(p.path("hv.dat")), data_file(ROWS))

    def test_each_label_names_its_own_field_and_nothing_else(self):
        p = self.start()
        labels = {}
        for node in harness.descendants(p.main):
            if node.getRole() != pyatspi.ROLE_LABEL:
                continue
            targets = [r.getTarget(i) for r in node.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABEL_FOR
                       for i in range(r.getNTargets())]
            labels[node.name] = [(t.getRole(), t.name) for t in targets]
        fields = LABELS + ["Find:", "Items:", "Total:"]
        for name in fields:
            self.assertEqual(labels.get(name), [(pyatspi.ROLE_TEXT, name)], name)
            field = p.field(name)
            by = [r.getTarget(i).name for r in field.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(r.getNTargets())]
            self.assertEqual(by, [name], name)
        others = {n: t for n, t in labels.items() if n not in fields}
        self.assertTrue(others)  # the product line
        self.assertEqual([t for t in others.values() if t], [])

    def test_the_window_manager_makes_it_larger_and_smaller_and_the_table_follows(self):
        p = self.start_with_rows(ROWS)
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Halvenor$"],
                                check=True, capture_output=True, text=True).stdout.split()[0]

        def table_size():
            return tuple(p.table().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[2:])

        def notes_reaches_the_right_edge():
            table = p.table()
            x, _, w, _ = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            notes = table.queryTable().getColumnHeader(column("Notes"))
            hx, _, hw, _ = notes.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return abs((hx + hw) - (x + w)) <= 4

        start = table_size()
        harness.xdo("windowsize", window, "1200", "850")
        harness.wait_for("a larger table", lambda: table_size()[0] >= start[0] + 300 and
                         table_size()[1] >= start[1] + 200)
        harness.wait_for("Notes filling the width", notes_reaches_the_right_edge)
        harness.xdo("windowsize", window, "300", "200")
        harness.wait_for("a smaller table", lambda: table_size()[0] < start[0] and
                         table_size()[1] < start[1])
        self.assertEqual(p.rows(), ROWS)

    def test_with_large_text_every_field_is_as_tall_as_its_text_and_rows_line_up(self):
        p = self.start(env={"GDK_DPI_SCALE": "1.5"})
        p.type_into("Cost:", "gjpqy")

        def height(acc):
            return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[3]
        glyph = p.field("Cost:").queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[3]
        self.assertGreater(glyph, 0)
        for name in LABELS:
            self.assertGreaterEqual(height(p.field(name)), glyph + 6, name)
        select = p.find(pyatspi.ROLE_PUSH_BUTTON, "Select")
        self.assertEqual({height(p.field("Cost:")), height(p.field("Date:")), height(select)},
                         {height(select)})
        self.assertEqual(height(p.field("Item:")), height(p.field("Status:")))

    def test_f1_opens_the_manual_like_help(self):
        p = self.start()
        p.focus(p.field("Cost:"))
        key("F1")
        opened = harness.wait_for("xdg-open called", p.opened)
        self.assertEqual(opened, [os.environ["HALVENOR_HOME_PAGE"]])
        self.assertIsNone(p.process.poll())


if __name__ == "__main__":
    harness.main()
