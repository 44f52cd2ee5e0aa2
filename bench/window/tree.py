"""The accessibility side of the window benchmark: where the program's
controls are and what they hold."""
import datagen  # noqa: F401  (it puts the end-to-end tests' folder on the path)
from desktop import descendants  # noqa: E402  (the e2e tests' desktop)


class Tree:
    """Finds things in the program's accessibility tree (pyatspi)."""

    def __init__(self):
        import pyatspi
        self.a = pyatspi

    def app(self, pid):
        for app in self.a.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None

    def main_window(self, app):
        for w in app:
            if w is not None and w.name == "Halvenor" and \
                    w.getState().contains(self.a.STATE_SHOWING):
                return w
        return None

    def find(self, root, role=None, name=None):
        for node in descendants(root):
            try:
                if (role is None or node.getRole() in role) and \
                        (name is None or node.name == name) and \
                        node.getState().contains(self.a.STATE_SHOWING):
                    return node
            except Exception:
                pass
        return None

    def rect(self, acc):
        x, y, w, h = acc.queryComponent().getExtents(self.a.DESKTOP_COORDS)
        return (x, y, w, h)

    def text(self, acc):
        t = acc.queryText()
        return t.getText(0, t.characterCount)

    def focus(self, acc):
        acc.queryComponent().grabFocus()
        return acc.getState().contains(self.a.STATE_FOCUSED)
