"""bench/run-all's rows of an update as a player meets it: the release launcher, headless, against
nginx on loopback serving a tree made by publishupdate, into an empty writable directory, beside
one curl process fetching the same URLs in the same order over one kept connection and writing
them, followed by one sync of what it wrote (bench/README.md, "The update through the launcher").
The phone-link rows put bench/phonelink.py between the launcher and nginx and compare the update
with the link's own transfer time (bench/README.md, "The phone link").

Each case is published once; every round runs the launcher and the tool once each, in a shuffled
order, each into a fresh empty directory, and round i of the one makes pair i with round i of the
other.
"""
import hashlib
import os
import plistlib
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOP / "tools"))
import localnginx  # noqa: E402

ROOT_PATH = "k3v9x2m7q1w8e5r4t6y0u2/p4s7d1f8g3h6j9k/z2x5c8v1b4n7m0q3w6"
APP_VERSION = "1.14"
SUFFIX = "-hd"                     # the launcher's default surface is 1136 pixels high
PACKAGE = TOP / "tests/src/app/fixtures/packaged"
# The first script, run once the check is done: it ends the run.
MAIN_SCRIPT = "tern.Director:shared():exit(0)\n"
RUN_LIMIT = 300                    # seconds; only a hang comes near it
SKIP_BUDGET_MS = 10.0              # a frame's delivery and skipping budget

# metric, changed files, their size, unchanged list entries, rounds, target (launcher / curl)
CASES = [
    ("update of 1,000 changed 10 KB files, launcher / curl + sync", 1000, 10 * 1024, 0, 5, 1.5),
    ("update of 50 changed 1 MB files, launcher / curl + sync", 50, 1 << 20, 0, 5, 1.5),
    ("update of a 100,000-entry list, 100 changed, launcher / curl + sync", 100, 10 * 1024,
     99_900, 5, 2.0),
]
STARTUP_METRIC = "launcher start-up to the first request"
# The phone link: its round trip and its rate in each direction.
PHONE_RTT_MS = 50
PHONE_RATE_MBIT = 20
PHONE_FILES, PHONE_FILE_SIZE = 1000, 10 * 1024
# metric, file requests at once (--parallel-downloads), rounds, target (launcher / link time)
PHONE_CASES = [
    ("phone link, 1,000 changed 10 KB files, launcher one at a time / link time", 1, 1, None),
    ("phone link, 1,000 changed 10 KB files, launcher 4 at once / link time", 4, 3, None),
    ("phone link, 1,000 changed 10 KB files, launcher 8 at once / link time", 8, 3, 2.0),
    ("phone link, 1,000 changed 10 KB files, launcher 16 at once / link time", 16, 3, 2.0),
]
TARGETS = ["game", "game_jar", "publishupdate"]


def md5(data):
    return hashlib.md5(data).hexdigest().upper()


class Case:
    """One case's trees: the packaged resources (the test package, the first script that ends the
    run and the packaged list) and the server's tree."""

    def __init__(self, build, work, changed, size, unchanged):
        self.work = work
        release = work / "release"
        shutil.copytree(PACKAGE, release)
        (release / "scripts/main.lua").write_text(MAIN_SCRIPT)
        data = random.Random(changed * 7 + unchanged)
        self.changed = []
        for i in range(changed):
            name = "data/%03d/changed-%05d.bin" % (i % 100, i)
            self.write(release / name, data.randbytes(size))
            self.changed.append(name)
        for i in range(unchanged):
            self.write(release / ("data/%03d/asset-%06d.bin" % (i % 100, i)), b"asset %d\n" % i)
        self.site = work / "site"
        self.site.mkdir()
        self.packaged = work / "packaged"
        shutil.copytree(PACKAGE, self.packaged)
        (self.packaged / "scripts/main.lua").write_text(MAIN_SCRIPT)
        self.build = build
        self.release = release

    @staticmethod
    def write(path, data):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)

    def publish(self, base_url):
        done = subprocess.run(
            [str(self.build / "tools/publishupdate/publishupdate"), "--resources",
             str(self.release), "--out", str(self.site), "--base-url", base_url, "--root-path",
             ROOT_PATH], capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError("publishupdate failed: " + done.stderr[-300:])
        shutil.rmtree(self.release)
        with open(self.site / ("filelist%s.plist" % SUFFIX), "rb") as f:
            served = plistlib.load(f)
        # Packaged: every name as served but the changed ones, which ship in an older edition.
        packaged = {name: md5_ for name, md5_ in served.items() if name not in self.changed}
        for name in self.changed:
            packaged[name] = md5(b"older edition of " + name.encode())
        with open(self.packaged / "Res/filelist-static.plist", "wb") as f:
            plistlib.dump(packaged, f, sort_keys=False)
        self.names = list(served)          # the list's order, which the check walks
        self.sizes = {name: (self.site / name).stat().st_size for name in self.changed}

    def urls(self, base_url):
        """What the check asks for, in order: the root server, the version, the list, then the
        changed files in the list's order."""
        changed = set(self.changed)
        names = [name for name in self.names if name in changed]
        return ([("%s%s/server_zarv_a.php?version=%s" % (base_url, ROOT_PATH, APP_VERSION),
                  "root-reply.txt"),
                 (base_url + "filelistmd5%s.txt" % SUFFIX, "filelistmd5.txt"),
                 (base_url + "filelist%s.plist" % SUFFIX, "filelist%s.plist" % SUFFIX)] +
                [(base_url + name, name) for name in names])

    def check_stored(self, directory, what):
        for name, size in self.sizes.items():
            path = directory / name
            if not path.is_file() or path.stat().st_size != size:
                raise RuntimeError("%s did not store %s" % (what, name))


def run_launcher(build, case, base_url, writable, report, parallel=0):
    command = [str(build / "game-launcher"), "--resources", str(case.packaged), "--writable",
               str(writable), "--no-draw", "--root-server", base_url + ROOT_PATH,
               "--time-limit", str(RUN_LIMIT), "--update-report", str(report)]
    if parallel:
        command += ["--parallel-downloads", str(parallel)]
    log = case.work / "launcher.log"
    with open(log, "w") as out:
        spawned = time.monotonic()
        status = subprocess.call(command, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT)
    figures = {}
    if report.exists():
        for line in report.read_text().splitlines():
            if line and not line.startswith("#"):
                key, value = line.split(" ", 1)
                figures[key] = value
    if status != 0 or "check_finish" not in figures:
        raise RuntimeError("the launcher ended with status %d without finishing the update (%s)"
                           % (status, log))
    case.check_stored(writable, "the launcher")
    return {"time": float(figures["update_seconds"]),
            "startup": float(figures["first_transfer"]) - spawned,
            "longest_frame_ms": float(figures["longest_frame_ms"]),
            "idle_frame_ms": float(figures.get("idle_frame_ms", "0"))}


def run_curl(case, base_url, directory):
    """One curl process on one kept connection, the sum of its transfers' own times, then one
    sync of the files it wrote and their directories, timed from here."""
    config = case.work / "curl.config"
    urls = case.urls(base_url)
    with open(config, "w") as f:
        for url, name in urls:
            f.write('url = "%s"\noutput = "%s"\n' % (url, directory / name))
    done = subprocess.run(["curl", "--silent", "--show-error", "--fail", "--create-dirs",
                           "--write-out", "%{time_total}\\n", "--config", str(config)],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("curl failed: " + done.stderr[-300:])
    transfers = sum(float(line) for line in done.stdout.split())
    paths = [directory / name for _, name in urls]
    start = time.monotonic()
    for path in paths:
        _fsync(path, os.O_RDONLY)
    for parent in sorted({path.parent for path in paths}):
        _fsync(parent, os.O_RDONLY | os.O_DIRECTORY)
    synced = time.monotonic() - start
    case.check_stored(directory, "curl")
    return transfers + synced


def _fsync(path, flags):
    descriptor = os.open(path, flags)
    try:
        os.fsync(descriptor)
    finally:
        os.close(descriptor)


def quartiles(values):
    values = sorted(values)
    at = lambda share: values[int(share * (len(values) - 1))]
    return at(0.25), at(0.5), at(0.75), values[0], values[-1]


def seconds(value):
    return "%.3g s" % value if value >= 1 else "%.3g ms" % (value * 1e3)


def measure_case(build, case, plan, scale, base_url):
    metric, _, _, _, rounds, limit = plan
    rounds = max(1, int(round(rounds * scale)))
    ours, theirs, startups = [], [], []
    for i in range(rounds):
        order = ["launcher", "curl"]
        random.shuffle(order)
        for which in order:
            directory = Path(tempfile.mkdtemp(prefix="round-", dir=case.work))
            try:
                if which == "launcher":
                    ours.append(run_launcher(build, case, base_url, directory / "phone",
                                             directory / "report.txt"))
                else:
                    theirs.append(run_curl(case, base_url, directory / "curl"))
            finally:
                shutil.rmtree(directory)
    ratios = [a["time"] / b for a, b in zip(ours, theirs)]
    rows = [(metric, seconds(statistics.median(a["time"] for a in ours)),
             seconds(statistics.median(theirs)), quartiles(ratios)[1], limit, len(ratios),
             _spread(ratios))]
    # The longest frame of the pass against the budget plus one frame's own work (the median
    # frame before the first request).
    frame_ratios = [a["longest_frame_ms"] / (SKIP_BUDGET_MS + a["idle_frame_ms"]) for a in ours]
    rows.append(("  longest frame / 10 ms + one frame's work",
                 "%.3g ms" % statistics.median(a["longest_frame_ms"] for a in ours),
                 "%.3g ms" % (SKIP_BUDGET_MS + statistics.median(a["idle_frame_ms"]
                                                                 for a in ours)),
                 quartiles(frame_ratios)[1], 1.0, len(frame_ratios), _spread(frame_ratios)))
    startups.extend(a["startup"] for a in ours)
    return rows, startups


def _spread(values):
    q1, _, q3, low, high = quartiles(values)
    return q1, q3, low, high


def measure(build, scale=1.0, only=""):
    """The rows of the cases whose metric holds ONLY (all when empty), and the start-up row."""
    chosen = [c for c in CASES if not only or only in c[0] or only in STARTUP_METRIC]
    if not chosen:
        return []
    rows, startups = [], []
    with tempfile.TemporaryDirectory(prefix="update-bench-") as scratch:
        scratch = Path(scratch)
        for number, plan in enumerate(chosen):
            work = scratch / ("case-%d" % number)
            work.mkdir()
            case = Case(build, work, plan[1], plan[2], plan[3])
            # One kept connection carries every request of a pass.
            nginx, port = localnginx.start(work / "nginx", case.site,
                                           http="keepalive_requests 1000000;")
            try:
                base_url = "http://127.0.0.1:%d/" % port
                case.publish(base_url)
                case_rows, case_startups = measure_case(build, case, plan, scale, base_url)
            finally:
                nginx.terminate()
                nginx.wait()
            rows += case_rows
            startups += case_startups
    q1, median, q3, low, high = quartiles(startups)
    rows.append((STARTUP_METRIC, seconds(median), "-", None, None, len(startups),
                 (q1, q3, low, high)))
    return rows


def start_phone_link(upstream_port):
    """bench/phonelink.py in front of nginx; returns the process and its port."""
    link = subprocess.Popen([sys.executable, str(TOP / "bench/phonelink.py"), "--upstream",
                             "127.0.0.1:%d" % upstream_port, "--rtt-ms", str(PHONE_RTT_MS),
                             "--rate-mbit", str(PHONE_RATE_MBIT)],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
    line = link.stdout.readline().split()
    if len(line) != 2 or line[0] != "listening":
        link.kill()
        raise RuntimeError("the phone link did not start")
    return link, int(line[1])


def measure_phone(build, scale=1.0, only=""):
    """The phone-link rows whose metric holds ONLY (all when empty): each round of every row runs
    the launcher once, rounds of all rows in a shuffled order; the reference is the time the link
    needs to carry the changed files' bytes, plus one round trip."""
    chosen = [c for c in PHONE_CASES if not only or only in c[0]]
    if not chosen:
        return []
    with tempfile.TemporaryDirectory(prefix="phone-bench-") as scratch:
        work = Path(scratch) / "case"
        work.mkdir()
        case = Case(build, work, PHONE_FILES, PHONE_FILE_SIZE, 0)
        nginx, port = localnginx.start(work / "nginx", case.site,
                                       http="keepalive_requests 1000000;")
        link = None
        try:
            link, link_port = start_phone_link(port)
            base_url = "http://127.0.0.1:%d/" % link_port
            case.publish(base_url)
            link_time = (sum(case.sizes.values()) * 8 / (PHONE_RATE_MBIT * 1e6) +
                         PHONE_RTT_MS / 1e3)
            runs = [(plan, i) for plan in chosen
                    for i in range(max(1, int(round(plan[2] * scale))))]
            random.shuffle(runs)
            times = {plan[0]: [] for plan in chosen}
            for plan, _ in runs:
                directory = Path(tempfile.mkdtemp(prefix="round-", dir=work))
                try:
                    figures = run_launcher(build, case, base_url, directory / "phone",
                                           directory / "report.txt", parallel=plan[1])
                finally:
                    shutil.rmtree(directory)
                times[plan[0]].append(figures["time"])
        finally:
            if link:
                link.terminate()
                link.wait()
            nginx.terminate()
            nginx.wait()
    rows = []
    for metric, _, _, limit in chosen:
        ratios = [t / link_time for t in times[metric]]
        rows.append((metric, seconds(statistics.median(times[metric])), seconds(link_time),
                     quartiles(ratios)[1], limit, len(ratios), _spread(ratios)))
    return rows
