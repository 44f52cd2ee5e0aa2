"""The steps in the Entry table: header clicks and their undo, row clicks,
End, and the find that narrows the rows."""
import re
import time

from fields import LABELS, TITLES
from names import COLUMN, NOTES
from screen import Screen, center, is_uniform, union
from watching import Incomplete, Timeout, wait


class TableSteps:
    """The steps on the table's rows; each returns the seconds it took, or
    None when the program has no such control."""

    def rows_rect(self):
        """The first two rows of the table on the screen."""
        header = self.t.rect(self.table.getColumnHeader(0))
        first = self.t.rect(self.table.getAccessibleAt(0, 0))
        second = self.t.rect(self.table.getAccessibleAt(1, 0))
        table = self.t.rect(self.table_acc)
        top = max(first[1], header[1] + header[3])
        bottom = min(second[1] + second[3], table[1] + table[3] - 2)
        if bottom - top < 8:
            raise Timeout("the table's first rows have no place on the screen")
        return Screen.clip((table[0] + 2, top, table[2] - 4, bottom - top))

    def page_rect(self):
        """Every row the table shows, below its header."""
        header = self.t.rect(self.table.getColumnHeader(0))
        table = self.t.rect(self.table_acc)
        top = header[1] + header[3]
        return Screen.clip((table[0] + 2, top, table[2] - 4, table[1] + table[3] - 2 - top))

    def click_header(self, column, rows, what, confirm):
        """A click on the column's header, timed until rows are painted anew
        and confirm() holds."""
        header = self.t.rect(self.table.getColumnHeader(column))
        table = self.t.rect(self.table_acc)
        if not table[0] <= center(header)[0] < table[0] + table[2]:
            raise Incomplete("the header of column %d is off the table" % column)
        self.x.move(*center(header))
        time.sleep(0.3)  # the header's hover look settles untimed
        before = self.x.grab(rows)
        sent = self.x.click()
        return self.changed_painting(rows, before, sent, what, confirm)

    def sort(self):
        rows = self.rows_rect()
        first = min([self.first_item] + self.added, key=str.lower)
        self.loaded_top = self.top_rows()

        # Rows are painted (the rectangle is not one flat colour: a
        # highlighted row may cover much of it) and the first is the first.
        def sorted_on_top():
            return not is_uniform(self.x.grab(rows)) and (
                self.table.getAccessibleAt(0, 0).name.lower() == first.lower())
        seconds = self.click_header(COLUMN["ITEM"], rows, "new order", sorted_on_top)
        self.sorted_top = self.top_rows()
        return seconds

    def reverse(self):
        """The Item header again, on a table in Item order: the order turns
        round, and the last Item comes on top."""
        last = max([self.last_item] + self.added)
        return self.click_header(COLUMN["ITEM"], self.rows_rect(), "reversed order",
                                 lambda: self.table.getAccessibleAt(0, 0).name == last)

    def sort_by(self, key):
        """A header click on a column whose order the table is not in: the
        smallest text of the column comes on top. The whole page is watched,
        since the sort keeps the order of equal texts and the first rows
        may stay. Then, untimed, the page's texts of the column must be in
        order."""
        column = COLUMN[key]
        smallest = self.smallest[key]  # an entry added since may be smaller still
        seconds = self.click_header(
            column, self.page_rect(), "sorted by " + TITLES[column],
            lambda: self.table.getAccessibleAt(0, column).name <= smallest)
        shown = [self.table.getAccessibleAt(r, column).name
                 for r in range(min(self.table.nRows, 20))]
        if shown != sorted(shown):
            raise Incomplete("the first rows are not in %s order: %r" % (TITLES[column], shown))
        return seconds

    def sort_date(self):
        return self.sort_by("DATE")

    def sort_cost(self):
        return self.sort_by("COST")

    def top_rows(self):
        """The first rows' Items: enough to tell two orders apart."""
        count = min(self.table.nRows, 8)
        return [self.table.getAccessibleAt(r, 0).name for r in range(count)]

    def undo_sort(self):
        """Ctrl+Z with the focus in the Notes field: the rows go back to the
        order they were loaded in."""
        rows = self.rows_rect()
        self.focus(self.fields[NOTES], NOTES)
        before = self.x.grab(rows)
        sent = self.x.keys("Control_L", "z")
        return self.changed_painting(rows, before, sent, "loaded order",
                                     lambda: self.top_rows() == self.loaded_top)

    def redo_sort(self):
        rows = self.rows_rect()
        before = self.x.grab(rows)
        sent = self.x.keys("Control_L", "y")
        return self.changed_painting(rows, before, sent, "sorted order",
                                     lambda: self.top_rows() == self.sorted_top)

    def count_label(self, box):
        """The label on the right of the find box, in the same row: the count.
        Looked for among the box's siblings only, once and untimed: a walk
        of the whole tree would read every cell of the table."""
        bx, by, bw, bh = self.t.rect(box)
        for node in box.parent:
            try:
                if node.getRole() != self.t.a.ROLE_LABEL:
                    continue
                x, y, w, h = self.t.rect(node)
                if x >= bx + bw and y < by + bh and y + h > by:
                    return node
            except Exception:
                pass
        return None

    def found_count(self):
        """What the count beside the find box says ("12 of 100,000")."""
        name = self.count.name or ""
        return name if re.fullmatch(r"[\d,]+ of [\d,]+", name) else ""

    def find_keys(self, keys, what, counted):
        """Sends keys to the find box; times them until the table's first
        rows and the count beside the box are painted anew, and the count
        says counted(text). The count always changes; the first rows may
        not, when they hold the text."""
        shown = union([self.rows_rect(), self.t.rect(self.count)])
        before = self.x.grab(shown)
        sent = self.x.keys(*keys)
        return self.changed_painting(shown, before, sent, what,
                                     lambda: counted(self.found_count()))

    def find(self):
        """None for a program without a find box (an older build)."""
        box = self.t.find(self.main, (self.t.a.ROLE_TEXT,), "Find:")
        if box is None:
            return None
        self.count = wait("the count beside Find:", lambda: self.count_label(box), self.timeout)
        self.focus(box, "Find:")
        time.sleep(0.2)
        total = format(self.loaded + len(self.added), ",")
        self.find_total = total
        return self.find_keys((self.find_text[0],), "rows found by " + self.find_text[:1],
                              lambda text: text.endswith(" of " + total))

    def find_more(self):
        if not hasattr(self, "find_total"):
            return None
        before = self.found_count()
        return self.find_keys((self.find_text[1],), "rows found by " + self.find_text,
                              lambda text: text.endswith(" of " + self.find_total) and
                              text != before)

    def row_after_drop(self):
        """A row click right after the drop list closed: a list that keeps
        the program busy once painted shows here."""
        return self.row_click(settle=False)

    def find_clear(self):
        if not hasattr(self, "find_total"):
            return None
        return self.find_keys(("Escape",), "every row again", lambda text: text == "")

    def cells(self, row):
        return [self.table.getAccessibleAt(row, c).name for c in range(self.table.nColumns)]

    def select_row(self, row):
        """A click on the page's row, untimed, until the fields show it (the
        focus is then in the table); returns the row's texts. Fields that
        already show the row are emptied first with Clear, so that only the
        click can make them show it."""
        cells = self.cells(row)

        def shown():
            return [self.t.text(self.fields[label]) for label in LABELS]
        if shown() == cells:
            self.x.move(*center(self.t.rect(self.buttons["Clear"])))
            self.x.click()
            wait("the fields emptied by Clear", lambda: not any(shown()), self.timeout)
        self.x.move(*center(self.t.rect(self.table.getAccessibleAt(row, 0))))
        self.x.click()
        wait("row %d in the fields" % row, lambda: shown() == cells, self.timeout)
        time.sleep(0.3)
        return cells

    def click_row(self, row):
        """A click on the page's row, timed until the fields show it: the
        first field whose text the row changes reads the row's text."""
        t = self.t
        expected = self.cells(row)
        shown = [t.text(self.fields[label]) for label in LABELS]
        column = next((c for c in range(len(LABELS)) if shown[c] != expected[c]), None)
        if column is None:
            raise Incomplete("the fields already show row %d" % row)
        field = self.fields[LABELS[column]]
        editors = union([t.rect(self.fields[n]) for n in LABELS])
        self.x.move(*center(t.rect(self.table.getAccessibleAt(row, 0))))
        time.sleep(0.1)
        before = self.x.grab(editors)
        sent = self.x.click()
        return self.changed_painting(editors, before, sent, "row in the fields",
                                     lambda: t.text(field) == expected[column])

    def row_click(self, settle=True):
        """A click on one of the first rows that the fields do not show."""
        # A first click, untimed, takes the focus to the table and loads row 0.
        if settle:
            self.select_row(0)
        shown = [self.t.text(self.fields[label]) for label in LABELS]
        target = next((r for r in range(1, min(8, self.table.nRows))
                       if self.cells(r) != shown), None)
        if target is None:
            raise Incomplete("no row on top that the fields do not show")
        return self.click_row(target)

    def end_key(self):
        """End with the focus in the table: the page moves to the list's
        last row, which becomes the selected one, at the page's foot."""
        self.page_top = self.top_rows()
        self.select_row(0)
        rows = self.page_rect()
        before = self.x.grab(rows)
        sent = self.x.keys("End")
        seconds = self.changed_painting(
            rows, before, sent, "the last rows",
            lambda: self.table.isRowSelected(self.table.nRows - 1))
        if self.loaded + len(self.added) > 2 * self.table.nRows and \
                self.top_rows() == self.page_top:
            raise Incomplete("End left the first rows on the page")
        return seconds

    def last_row_click(self):
        """A click on the last row, once End has shown it."""
        return self.click_row(self.table.nRows - 1)

    def back_to_top(self):
        """Home, untimed: the page at the top again for the steps after."""
        self.x.keys("Home")
        wait("the first rows again", lambda: self.top_rows() == self.page_top, self.timeout)
        time.sleep(0.2)
