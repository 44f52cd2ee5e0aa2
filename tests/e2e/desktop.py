"""A virtual desktop for driving the real program: Xvfb on a free display
number, with openbox as its window manager, and a walk over what the
accessibility tree shows of it."""
import os
import subprocess


def start_display(width=1280, height=900):
    """Starts Xvfb and openbox, points DISPLAY at them and returns both
    processes (the display first)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (width, height),
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    return xvfb, wm


def descendants(root):
    """Every node under root, depth first. Tables can be large: their cells
    are reached through the table, not walked. Nodes that vanish while
    walked are passed over."""
    import pyatspi  # only once the display and the session bus are up
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        try:
            count = node.childCount
            if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
                continue
        except Exception:
            continue
        for i in range(count - 1, -1, -1):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                stack.append(child)
