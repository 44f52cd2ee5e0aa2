"""Times the command line at a large list beside cat of its data file.

For generated data files (window/datagen.py's rows, both shapes) it runs
`halvenor --export-csv FILE FOLDER`, `halvenor --export-csv - FOLDER` into
/dev/null and `halvenor --report FOLDER` (with the example templates in the
folder), each many times in a shuffled order among these references:
`halvenor --help` (the program's start alone), `cat hv.dat > /dev/null`
(reading the list), `cat hv.dat > FILE`, and the output's own write (`cat`
of what the command wrote into a new file, flushed to the disk as the
program flushes what it writes). It prints the median, the 95th percentile
and the maximum of each, its ratio to cat of hv.dat, the target: three times
cat of hv.dat plus the output's own write, and the median of the command's
own CPU time. It makes no judgement: it is a measurement, not a test.

    cli_bench.py [--program PATH] [--sizes 100000] [--shapes eight,distinct]
                 [--runs 10] [--dir FOLDER]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "window"))
import datagen  # noqa: E402

EXAMPLES = os.path.join(HERE, "..", "examples")
TEMPLATES = ("ReportOutside.htm", "ReportInside.htm")


def no_display_env():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    return env


def timed(argv, out=None, cwd=None, env=None, flush=False):
    """(seconds, CPU seconds) from the start of argv to its end, its output
    opened (and created, or emptied) inside the time, as a shell's > does;
    out None is /dev/null. flush also waits for the output to reach the
    disk. The CPU time is the command's own, user and system: on a loaded
    machine it tells the work from the wait for a core."""
    start = time.perf_counter()
    with open(out or os.devnull, "wb") as f, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(argv, stdout=f, stderr=err, cwd=cwd, env=env)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if flush:
            os.fsync(f.fileno())
        seconds = time.perf_counter() - start
        if process.returncode != 0:
            err.seek(0)
            sys.exit("%s failed (%d): %s" % (" ".join(argv), process.returncode,
                                             err.read().decode("utf-8", "replace").strip()))
    return seconds, usage.ru_utime + usage.ru_stime


def percentile(values, p):
    """The nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, -(-len(ordered) * p // 100) - 1))]


def ms(seconds):
    return "%.1f ms" % (seconds * 1000)


def measure(program, folder, runs, rng):
    data = os.path.join(folder, "hv.dat")
    csv_out = os.path.join(folder, "out", "export.csv")
    report = os.path.join(folder, "report.htm")
    copy = os.path.join(folder, "out", "copy")
    os.makedirs(os.path.dirname(csv_out))
    env = no_display_env()
    # One run of each first, untimed: the files are in the page cache and
    # the outputs exist, for their own write to be timed beside.
    timed([program, "--export-csv", csv_out, folder], env=env)
    timed([program, "--report", folder], env=env)

    def fresh(path):
        def remove():
            if os.path.exists(path):
                os.remove(path)
        return remove

    steps = {
        "export_file": ("--export-csv FILE FOLDER", fresh(csv_out),
                        lambda: timed([program, "--export-csv", csv_out, folder], env=env)),
        "export_stdout": ("--export-csv - FOLDER > /dev/null", None,
                          lambda: timed([program, "--export-csv", "-", folder], env=env)),
        "report": ("--report FOLDER", fresh(report),
                   lambda: timed([program, "--report", folder], env=env)),
        "start": ("--help > /dev/null (its start alone)", None,
                  lambda: timed([program, "--help"], env=env)),
        "cat": ("cat hv.dat > /dev/null", None, lambda: timed(["cat", data])),
        "cat_file": ("cat hv.dat > FILE", fresh(copy), lambda: timed(["cat", data], out=copy)),
        "write_csv": ("cat export.csv > FILE, flushed", fresh(copy),
                      lambda: timed(["cat", csv_out + ".kept"], out=copy, flush=True)),
        "write_report": ("cat report.htm > FILE, flushed", fresh(copy),
                         lambda: timed(["cat", report + ".kept"], out=copy, flush=True)),
    }
    # The outputs as they were written, for their own write: the commands
    # replace the originals as they run.
    shutil.copy(csv_out, csv_out + ".kept")
    shutil.copy(report, report + ".kept")
    times = {name: [] for name in steps}
    cpu = {name: [] for name in steps}
    order = [name for name in steps for _ in range(runs)]
    rng.shuffle(order)
    for name in order:
        _, before, run = steps[name]
        if before is not None:
            before()
        seconds, cpu_seconds = run()
        times[name].append(seconds)
        cpu[name].append(cpu_seconds)
    sizes = {"hv.dat": os.path.getsize(data), "export.csv": os.path.getsize(csv_out + ".kept"),
             "report.htm": os.path.getsize(report + ".kept")}
    peaks = {name: peak_kb([program] + argv, env)
             for name, argv in (("export_file", ["--export-csv", csv_out, folder]),
                                ("export_stdout", ["--export-csv", "-", folder]),
                                ("report", ["--report", folder]))}
    return steps, times, cpu, sizes, peaks


def peak_kb(argv, env):
    """The peak resident memory of one run of argv, in kB, as /usr/bin/time
    sees it: a child's own, not that of this process it was forked from."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + argv, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def print_table(steps, times, cpu, sizes, peaks):
    cat = statistics.median(times["cat"])
    targets = {
        "export_file": 3 * cat + statistics.median(times["write_csv"]),
        "export_stdout": 3 * cat,
        "report": 3 * cat + statistics.median(times["write_report"]),
    }
    print("  %-36s %10s %10s %10s %8s %12s %10s %8s"
          % ("", "median", "p95", "max", "x cat", "target", "CPU", "peak"))
    for name, (title, _, _) in steps.items():
        values = times[name]
        median = statistics.median(values)
        target = ms(targets[name]) if name in targets else ""
        peak = "%.0f MB" % (peaks[name] / 1024) if name in peaks else ""
        print("  %-36s %10s %10s %10s %7.1fx %12s %10s %8s" % (
            title, ms(median), ms(percentile(values, 95)), ms(max(values)), median / cat,
            ("<= " + target) if target else "", ms(statistics.median(cpu[name])), peak))
    print("  sizes: %s" % ", ".join("%s %.1f MB" % (k, v / 1e6) for k, v in sizes.items()))
    print("  target: 3 x cat of hv.dat (%s) plus the output's own write; CPU: the median of"
          " the command's own user and system time; peak: its resident memory at most" % ms(cat))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    default_program = os.path.join(HERE, "..", "build", "src", "wx", "halvenor")
    parser.add_argument("--program", default=os.path.normpath(default_program))
    parser.add_argument("--sizes", default="100000")
    parser.add_argument("--shapes", default=",".join(datagen.SHAPES),
                        help="eight and/or distinct (default both)")
    parser.add_argument("--runs", type=int, default=10, help="runs of each command (at least 10)")
    parser.add_argument("--dir", default=None, help="where the data files are written")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    if not os.access(args.program, os.X_OK):
        sys.exit("no program at %s (build it with ./scripts/build.sh)" % args.program)
    if args.runs < 10:
        sys.exit("--runs must be at least 10")
    shapes = [s for s in args.shapes.split(",") if s.strip()]
    for s in shapes:
        if s not in datagen.SHAPES:
            sys.exit("unknown shape %r" % s)
    sizes = [int(s) for s in args.sizes.split(",") if s.strip()]
    rng = random.Random()
    print("Halvenor command-line benchmark: %s, %d runs each, shuffled"
          % (args.program, args.runs))
    for shape in shapes:
        for size in sizes:
            folder = tempfile.mkdtemp(prefix="halvenor-cli-bench-", dir=args.dir)
            try:
                with open(os.path.join(folder, "hv.dat"), "wb") as f:
                    f.write(datagen.data_file(datagen.rows(shape, size)))
                for name in TEMPLATES:
                    shutil.copy(os.path.join(EXAMPLES, name), folder)
                steps, times, cpu, sizes_of, peaks = measure(args.program, folder, args.runs,
                                                             rng)
                print()
                print("%s, %s entries (median of %d runs)" % (
                    datagen.SHAPE_TITLES[shape][:1].upper() + datagen.SHAPE_TITLES[shape][1:],
                    format(size, ","), args.runs))
                print_table(steps, times, cpu, sizes_of, peaks)
            finally:
                shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
