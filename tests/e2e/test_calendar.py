"""The date dialog from the keyboard and through a screen reader: the keys
move the selected day, however the dialog ends that day becomes the Date,
and the calendar's name says the day in words."""
import calendar
import datetime
import subprocess

import pyatspi

import harness
from harness import key


def in_words(day):
    # Python's own C locale names, independent of the program's code.
    return "%s, %d %s %d" % (calendar.day_name[day.weekday()], day.day,
                             calendar.month_name[day.month], day.year)


def months_later(day, months):
    index = day.year * 12 + day.month - 1 + months
    year, month = divmod(index, 12)
    last = calendar.monthrange(year, month + 1)[1]
    return datetime.date(year, month + 1, min(day.day, last))


class CalendarTest(harness.ProgramTest):
    def open_dialog(self):
        p = self.start()
        p.press("Select")
        dialog = p.window("Date Selection")
        cal = harness.wait_for("the calendar", lambda: next(
            (n for n in harness.descendants(dialog) if n.getRole() == pyatspi.ROLE_CALENDAR),
            None))
        # The keys go to the calendar from the start: no Tab needed.
        harness.wait_for("the calendar focused",
                         lambda: cal.getState().contains(pyatspi.STATE_FOCUSED))
        return p, cal

    def expect_day(self, cal, day):
        harness.wait_for("the calendar named %r (is %r)" % (in_words(day), cal.name),
                         lambda: cal.name == in_words(day))

    def expect_date_field(self, p, day):
        p.no_window("Date Selection")
        harness.wait_for("%s in the Date field" % day.isoformat(),
                         lambda: p.text(p.field("Date:")) == day.isoformat())

    def test_arrow_keys_move_the_selected_day_and_return_takes_it(self):
        p, cal = self.open_dialog()
        today = datetime.date.today()
        self.expect_day(cal, today)
        key("Right")
        self.expect_day(cal, today + datetime.timedelta(days=1))
        key("Right", "Down")
        self.expect_day(cal, today + datetime.timedelta(days=9))
        key("Left", "Up", "Up")
        self.expect_day(cal, today + datetime.timedelta(days=-6))
        key("Return")
        self.expect_date_field(p, today + datetime.timedelta(days=-6))

    def test_page_keys_move_by_month_and_year_and_escape_takes_the_day(self):
        p, cal = self.open_dialog()
        today = datetime.date.today()
        key("Next")
        self.expect_day(cal, months_later(today, 1))
        key("Next", "Next")
        self.expect_day(cal, months_later(today, 3))
        key("ctrl+Prior")
        self.expect_day(cal, months_later(today, 3 - 12))
        key("Prior")
        self.expect_day(cal, months_later(today, 2 - 12))
        key("Escape")
        self.expect_date_field(p, months_later(today, 2 - 12))

    def test_home_and_end_go_to_the_ends_of_the_month_and_closing_takes_the_day(self):
        p, cal = self.open_dialog()
        today = datetime.date.today()
        key("End")
        last = today.replace(day=calendar.monthrange(today.year, today.month)[1])
        self.expect_day(cal, last)
        key("Home", "Left")
        day = today.replace(day=1) - datetime.timedelta(days=1)
        self.expect_day(cal, day)
        # The window manager's close request, as the title bar's close box.
        subprocess.run(["wmctrl", "-c", "Date Selection"], check=True)
        self.expect_date_field(p, day)


if __name__ == "__main__":
    harness.main()
