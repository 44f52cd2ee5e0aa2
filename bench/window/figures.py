"""The steps' targets and the figures a run prints beside them: median,
95th percentile and maximum, and whether the 95th percentile met its
target."""
import statistics
import sys

import datagen

# Each step with its targets at 100,000 entries and at 1,000,000: a size up
# to 100,000 is held to the first, a larger one to the second. Header
# clicks and what reorders every row may grow with the list; what touches
# one entry may not. None stands for the memory a list of 1,000,000 may
# take: 2.5 times the file's size and the empty window's own (see
# memory_target).
HEADER = (0.100, 0.400)
ONE_ENTRY = (0.030, 0.030)
STEPS = [
    ("start", "start until the first rows are painted", (0.4, 1.5), "s"),
    ("sort", "header click until the new order is painted", HEADER, "ms"),
    ("reverse", "the same header again until reversed", HEADER, "ms"),
    ("sort_date", "Date header until sorted by Date", HEADER, "ms"),
    ("sort_cost", "Cost header until sorted by Cost", HEADER, "ms"),
    ("undo_sort", "Ctrl+Z on the sort until the rows are painted", HEADER, "ms"),
    ("redo_sort", "Ctrl+Y until the sorted order is painted again", HEADER, "ms"),
    ("row", "row click until the fields show the row", ONE_ENTRY, "ms"),
    ("end", "End in the table until the last rows are painted", ONE_ENTRY, "ms"),
    ("last_row", "click on the last row until the fields show it", ONE_ENTRY, "ms"),
    ("add", "Add until the count shows the new entry", ONE_ENTRY, "ms"),
    ("undo_add", "Ctrl+Z on the Add until the count is painted", ONE_ENTRY, "ms"),
    ("redo_add", "Ctrl+Y until the count is painted again", ONE_ENTRY, "ms"),
    ("update", "Update until the row and the emptied fields show", ONE_ENTRY, "ms"),
    ("remove", "Remove until the count and rows are painted", ONE_ENTRY, "ms"),
    ("undo_remove", "Ctrl+Z on the Remove until the count is painted", ONE_ENTRY, "ms"),
    ("redo_remove", "Ctrl+Y until the count is painted again", ONE_ENTRY, "ms"),
    ("find", "a key in Find until the found rows are painted", ONE_ENTRY, "ms"),
    ("find_more", "a second key until the narrower rows are painted", ONE_ENTRY, "ms"),
    ("find_clear", "Escape in Find until every row is painted", ONE_ENTRY, "ms"),
    ("list", "List (example templates) until its question box", (0.300, 2.0), "ms"),
    ("drop", "Alt+Down until the Item list shows, program idle", (0.100, 0.100), "ms"),
    ("row_after_drop", "a row click just after the drop list closed", (0.100, 0.100), "ms"),
    ("maximise", "maximise until painted at the new size", (0.100, 0.100), "ms"),
    ("export", "Ctrl+E, Enter in the chooser until CSV written", (0.300, 3.0), "ms"),
    ("close", "Escape until the program has ended", (0.300, 1.5), "ms"),
    ("import", "Ctrl+I, Enter on the CSV until its summary box", (1.0, 10.0), "ms"),
    ("memory", "peak resident memory (VmHWM)", (110.0, None), "MB"),
]
LARGE = 100000  # a list larger than this is held to the targets at 1,000,000


def step_target(targets, size, file_mb, empty_mb):
    """The target of a step for a list of size entries read from a file of
    file_mb megabytes, the empty window taking empty_mb."""
    target = targets[1 if size > LARGE else 0]
    if target is None:
        target = 2.5 * file_mb + (empty_mb or 0.0)
    return target


def brief(result):
    parts = []
    for key, _, _, unit in STEPS:
        if key in result:
            parts.append("%s %s" % (key, show(result[key], unit)))
    return ", ".join(parts)


def show(value, unit):
    if isinstance(value, str):
        return value
    if unit == "ms":
        return "%.0f ms" % (value * 1000) if value < 10 else "%.1f s" % value
    if unit == "s":
        return "%.2f s" % value
    return "%.0f MB" % value


def show_target(target, unit):
    if unit == "ms":
        return "<= %.0f ms" % (target * 1000)
    if unit == "s":
        return "<= %.1f s" % target
    return "<= %.0f MB" % target


def percentile(values, p):
    """The nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, -(-len(ordered) * p // 100) - 1))]


def capitalized(text):
    return text[:1].upper() + text[1:]


def report(shape, size, results, reader, file_mb, empty_mb):
    print()
    print("%s, %s entries%s (median of %d run%s; targets for %s entries)" % (
        capitalized(datagen.SHAPE_TITLES[shape]), format(size, ","),
        ", screen reader listening" if reader else "", len(results),
        "" if len(results) == 1 else "s", "1,000,000" if size > LARGE else "100,000"))
    print("  %-48s %10s %10s %10s   %-10s %s" % ("", "median", "p95", "max", "target",
                                                 "p95 met"))
    for key, title, targets, unit in STEPS:
        target = step_target(targets, size, file_mb, empty_mb)
        values = [r[key] for r in results if key in r]
        failed = next((v for v in values if isinstance(v, str)), None)
        figure, spread, met = "-", ("", ""), ""
        if failed is not None:
            figure = failed
        elif values:
            p95 = percentile(values, 95)
            figure = show(statistics.median(values), unit)
            spread = (show(p95, unit), show(max(values), unit))
            met = "yes" if p95 <= target else "NO"
        print("  %-48s %10s %10s %10s   %-10s %s" % (title, figure, spread[0], spread[1],
                                                     show_target(target, unit), met))
    if size > LARGE:
        print("  %-48s %10s   %s" % ("of which the memory target", "", (
            "2.5 x the file's %.0f MB + the empty window's %.0f MB" % (file_mb, empty_mb or 0))))
    saved = [(r["saved"], r["kept"]) for r in results if "saved" in r]
    if saved:
        complete = all(found == kept for found, kept in saved)
        print("  %-46s %12s   %s" % ("hv.dat after close", "complete" if complete else
                                     "INCOMPLETE", "%s entries, found %s" % (
                                         ", ".join(sorted({format(k, ",") for _, k in saved})),
                                         ", ".join(str(found) for found, _ in saved))))
    for key, title in (("export_chooser_gone", "of export: Enter until the chooser is gone"),
                       ("import_chooser_gone", "of import: Enter until the chooser is gone")):
        values = [r[key] for r in results if key in r]
        if values:
            print("  %-46s %12s %10s %10s" % (title, show(statistics.median(values), "ms"),
                                              show(percentile(values, 95), "ms"),
                                              show(max(values), "ms")))
    exported = [r["exported"] for r in results if "exported" in r]
    if exported:
        print("  %-46s %12s   %s" % ("CSV export read back (csv module)", "complete",
                                     "every entry's row, %s" % ", ".join(
                                         str(n) for n in sorted(set(exported)))))
    imported = [r["imported_saved"] for r in results if "imported_saved" in r]
    if imported:
        complete = all(n == size for n in imported)
        print("  %-46s %12s   %s" % ("hv.dat after import and close", "complete" if complete
                                     else "INCOMPLETE", "%s entries, found %s" % (
                                         format(size, ","),
                                         ", ".join(str(n) for n in imported))))
    sys.stdout.flush()
