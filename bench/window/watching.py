"""Waiting on the program without asking it anything: the screen's pixels
polled, its main thread's run time read from /proc, and its windows as
they are mapped."""
import time

from screen import POLL, SCREEN, Screen, is_uniform, rows_changed


class Timeout(Exception):
    pass


class Gone(Exception):
    """The program ended while a step waited for it."""


class Incomplete(Exception):
    """A step's file or table lacks what it should hold: the run fails."""


def wait(what, predicate, limit, poll=0.05):
    end = time.monotonic() + limit
    while True:
        try:
            value = predicate()
        except Exception:
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Timeout(what)
        time.sleep(poll)


class Watching:
    """What a run of the program waits on, and how: each wait ends once its
    effect is seen, or raises Timeout, or Gone when the program ended."""

    def alive(self):
        if self.process.poll() is not None:
            said = ""
            try:
                with open(self.stderr_path, errors="replace") as f:
                    lines = f.read().splitlines()[-3:]
                said = "; it said: " + " / ".join(lines) if lines else ""
            except OSError:
                pass
            raise Gone("the program ended (status %d)%s" % (self.process.returncode, said))

    def deadline(self):
        return time.monotonic() + self.timeout

    def poll_pixels(self, rect, seen, sent, what, confirm=None):
        """Looks at rect until seen(image) holds; returns the time from sent
        to that look. With confirm, the program must also have gone idle
        and confirm() hold: the time then runs to the later of the look
        that first showed the image now on the screen and the look from
        which the program's main thread ran no more. Neither is taken
        across confirm(), an accessibility call, which blocks while the
        program is busy and keeps it busy while it answers."""
        end = self.deadline()
        shown = shown_at = idle_at = None
        self.main_thread_ran()  # from here on
        looked = time.monotonic()
        while True:
            image = self.x.grab(rect)
            now = time.monotonic()
            if confirm is None and seen(image):
                return now - sent
            running = self.main_thread_ran()
            if image != shown:
                shown, shown_at, idle_at = image, now, None
            if running is not None:
                idle_at = None
            elif idle_at is None:
                idle_at = looked
            looked = now
            if confirm is not None and seen(image) and idle_at is not None:
                if confirm() and self.x.grab(rect) == shown:
                    return max(shown_at, idle_at) - sent
                self.main_thread_ran()  # what the check made it run is not the step's
                idle_at, looked = None, time.monotonic()
            if now > end:
                raise Timeout(what)
            self.alive()
            time.sleep(POLL)

    def idle_after(self, ready_at, sent, what):
        """The time from sent until the program is idle once its effect was
        seen at ready_at: the later of ready_at and the look from which its
        main thread ran no more."""
        self.alive()
        end = self.deadline()
        self.main_thread_ran()  # from here on
        looked = time.monotonic()
        while True:
            time.sleep(POLL)
            now = time.monotonic()
            if self.main_thread_ran() is None:
                return max(ready_at, looked) - sent
            looked = now
            if now > end:
                raise Timeout(what)
            self.alive()

    def main_thread_ran(self):
        """None when the program's main thread has not run since the last
        call and is not running now; else how long it has run (ns). Read
        from the kernel (/proc), without asking the program anything."""
        task = "/proc/%d/task/%d/" % (self.process.pid, self.process.pid)
        try:
            with open(task + "schedstat") as f:
                ran = int(f.read().split()[0])
            with open(task + "stat") as f:
                running = f.read().rsplit(")", 1)[1].split()[0] == "R"
        except OSError:
            return None  # it has ended: alive() tells
        before, self.ran_ns = getattr(self, "ran_ns", None), ran
        return ran if running or ran != before else None

    def changed_painting(self, rect, before, sent, what, confirm):
        """Once the pixels have differed from before, the step ends as soon
        as confirm() holds: a paint in two stages, the check failing at the
        first, must not wait for yet another change."""
        changed = [False]

        def seen(image):
            changed[0] = changed[0] or image != before
            return changed[0]
        return self.poll_pixels(rect, seen, sent, what, confirm)

    def new_window(self, before, sent, what, framed_only=False, watch=None):
        """Waits for a window of the program to be mapped and painted (its
        pixel rows mostly differ from the screenshot taken before the input
        and it is not one flat colour); returns (time, X window). watch(),
        if given, is called at each look."""
        end = self.deadline()
        candidates = []
        stride = SCREEN[0] * 4
        while True:
            if watch is not None:
                watch()
            for top in self.x.mapped_since():
                candidates.append(top)
            for top in list(candidates):
                client = self.x.client_of(top)
                if client is None or (framed_only and client == top):
                    continue
                rect = self.x.rect_of(client)
                if rect is None:
                    candidates.remove(top)
                    continue
                if rect[2] < 4 or rect[3] < 4:
                    continue
                clipped = Screen.clip(rect)
                image = self.x.grab(clipped)
                now = time.monotonic()
                if not is_uniform(image) and rows_changed(image, before, stride, clipped) >= 0.5:
                    return now - sent, client
            if time.monotonic() > end:
                raise Timeout(what)
            self.alive()
            time.sleep(POLL)

    def gone(self, window, what):
        wait(what, lambda: self.x.rect_of(window) is None, self.timeout, poll=0.01)

    def focus(self, acc, what):
        wait("focus on " + what, lambda: self.t.focus(acc), self.timeout)
