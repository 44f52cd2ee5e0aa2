"""The X side of the window benchmark: the virtual screen's pixels, the
windows mapped on it and real input (XTEST, as xdotool sends it)."""
import os
import subprocess
import time

POLL = 0.002  # seconds between two looks at the screen
SCREEN = (1280, 900)


def quiet_gtk_settings(folder):
    """A settings file without a blinking caret or animations, so that pixels
    change only when the program paints something new."""
    os.makedirs(os.path.join(folder, "gtk-3.0"), exist_ok=True)
    with open(os.path.join(folder, "gtk-3.0", "settings.ini"), "w") as f:
        f.write("[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n")
    os.environ["XDG_CONFIG_HOME"] = folder


class Screen:
    """The X side: pixels, window maps and input (XTEST, as xdotool sends it)."""

    def __init__(self, use_xdotool):
        from Xlib import X, XK, display
        from Xlib.ext import xtest
        self.X, self.XK, self.xtest = X, XK, xtest
        self.d = display.Display()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.wm_state = self.d.intern_atom("WM_STATE")
        self.wm_pid = self.d.intern_atom("_NET_WM_PID")
        self.use_xdotool = use_xdotool
        self.d.sync()

    # Pixels
    @staticmethod
    def clip(rect):
        x, y, w, h = rect
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(SCREEN[0], x + w), min(SCREEN[1], y + h)
        return (x0, y0, max(1, x1 - x0), max(1, y1 - y0))

    def grab(self, rect):
        x, y, w, h = self.clip(rect)
        return self.root.get_image(x, y, w, h, self.X.ZPixmap, 0xffffffff).data

    def screenshot(self):
        return self.grab((0, 0) + SCREEN)

    # Windows
    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def mapped_since(self):
        """Root children mapped since the last call."""
        found = []
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type == self.X.MapNotify:
                found.append(e.window)
        return found

    def client_of(self, top):
        """The application window a root child shows: itself when it is
        override-redirect (a popup), else the managed window in the frame."""
        try:
            if top.get_attributes().override_redirect:
                return top
            stack = [top]
            while stack:
                w = stack.pop()
                if w.get_full_property(self.wm_state, self.X.AnyPropertyType) is not None:
                    return w
                stack.extend(w.query_tree().children)
        except Exception:
            return None
        return None

    def pid_of(self, w):
        try:
            p = w.get_full_property(self.wm_pid, self.X.AnyPropertyType)
            return p.value[0] if p else None
        except Exception:
            return None

    def rect_of(self, w):
        """The window's rectangle on the screen, or None once it is unmapped."""
        try:
            if w.get_attributes().map_state != self.X.IsViewable:
                return None
            g = w.get_geometry()
            t = w.translate_coords(self.root, 0, 0)
            return (-t.x, -t.y, g.width, g.height)
        except Exception:
            return None

    def maximise(self, window, on):
        """Asks the window manager to maximise the window (or to give it its
        size back), as its title bar's button does; returns the time sent."""
        from Xlib import protocol
        atom = self.d.intern_atom
        message = protocol.event.ClientMessage(
            window=window, client_type=atom("_NET_WM_STATE"),
            data=(32, [1 if on else 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                       atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]))
        t = time.monotonic()
        self.root.send_event(message, event_mask=self.X.SubstructureRedirectMask |
                             self.X.SubstructureNotifyMask)
        self.d.sync()
        return t

    # Input
    def keycode(self, name):
        return self.d.keysym_to_keycode(self.XK.string_to_keysym(name))

    def move(self, x, y):
        self.xtest.fake_input(self.d, self.X.MotionNotify, x=int(x), y=int(y))
        self.d.sync()

    def click(self):
        """A left click where the pointer is; returns the time it was sent."""
        if self.use_xdotool:
            t = time.monotonic()
            subprocess.run(["xdotool", "click", "1"], check=True)
            return t
        t = time.monotonic()
        self.xtest.fake_input(self.d, self.X.ButtonPress, 1)
        self.xtest.fake_input(self.d, self.X.ButtonRelease, 1)
        self.d.sync()
        return t

    def keys(self, *names):
        """Presses the keys together (modifiers first); returns the time sent."""
        if self.use_xdotool:
            t = time.monotonic()
            subprocess.run(["xdotool", "key", "--clearmodifiers", "+".join(names)], check=True)
            return t
        codes = [self.keycode(n) for n in names]
        t = time.monotonic()
        for c in codes:
            self.xtest.fake_input(self.d, self.X.KeyPress, c)
        for c in reversed(codes):
            self.xtest.fake_input(self.d, self.X.KeyRelease, c)
        self.d.sync()
        return t


def non_background(image, background):
    """How many pixels of a ZPixmap image (4 bytes a pixel) differ from the
    background pixel; the background must fill most of it."""
    total = len(image) // 4
    same = image.count(background)
    return total - same if same * 2 > total else -1


def rows_changed(image, before, stride, rect_in_before):
    """The share of pixel rows of image that differ from the same rows of a
    full screenshot."""
    x, y, w, h = rect_in_before
    width = w * 4
    changed = 0
    for r in range(h):
        start = (y + r) * stride + x * 4
        if image[r * width:(r + 1) * width] != before[start:start + width]:
            changed += 1
    return changed / max(1, h)


def is_uniform(image):
    return image.count(image[:4]) * 4 == len(image)


def center(rect):
    x, y, w, h = rect
    return (x + w // 2, y + h // 2)


def union(rects):
    x0 = min(r[0] for r in rects)
    y0 = min(r[1] for r in rects)
    x1 = max(r[0] + r[2] for r in rects)
    y1 = max(r[1] + r[3] for r in rects)
    return (x0, y0, x1 - x0, y1 - y0)
