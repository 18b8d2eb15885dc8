"""The game kit's helpers: laying out the trees, publishing, the update server and the launcher.
kit/build, kit/serve, kit/play and kit/watch are the commands; README.md says what they do."""
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

KIT = Path(__file__).resolve().parent
GAME = KIT.parent
OUT = GAME / "out"
START_SCRIPT = "scripts/main.lua"      # the one script that stays plain
DEADLINE = 20.0                        # for a server to start or stop, or a log line to come
LOG_PREFIX = "game: "                  # the lines the game's scripts write


class KitError(Exception):
    pass


def config():
    return json.loads((KIT / "shell.json").read_text())


def save_config(values):
    path = KIT / "shell.json"
    temporary = path.with_suffix(".json.new")
    temporary.write_text(json.dumps(values, indent=2) + "\n")
    os.replace(temporary, path)


def program(relative):
    path = Path(config()["build"]) / relative
    if not path.exists():
        raise KitError("%s is missing: build the shell first (kit/shell.json names its build)"
                       % path)
    return str(path)


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise KitError("%s failed (%d): %s" % (Path(command[0]).name, result.returncode,
                                               (result.stderr or result.stdout).strip()))
    return result.stdout


def wait_until(condition, what):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    raise KitError("%s within %.0f s" % (what, DEADLINE))


# --- the trees ---

def ignored(relative):
    """Editor leftovers and hidden files are no resources."""
    return any(part.startswith(".") for part in relative.parts) or relative.name.endswith("~")


def output_name(relative):
    text = relative.as_posix()
    return text if text == START_SCRIPT or not text.endswith(".lua") else text.replace("lua", "lcp")


def sources(layers):
    """Each resource name of the tree laid out from `layers` (later ones over earlier ones), with
    the source file it comes from."""
    found = {}
    for layer in layers:
        root = GAME / layer
        for path in sorted(root.rglob("*")):
            relative = path.relative_to(root)
            if path.is_file() and not ignored(relative):
                found[relative] = path
    return found


def assemble(tree, layers):
    """Lays out OUT/tree: the layers' files copied, every script but the start script encrypted.
    Only what changed since the last time is copied or encrypted again. Returns the names of the
    tree that changed."""
    destination = OUT / tree
    state_file = OUT / (".%s.json" % tree)
    state = json.loads(state_file.read_text()) if state_file.exists() else {}
    new_state, changed = {}, []
    for relative, source in sources(layers).items():
        name = output_name(relative)
        info = source.stat()
        stamp = [str(source), info.st_mtime_ns, info.st_size]
        target = destination / name
        new_state[name] = stamp
        if state.get(name) == stamp and target.exists():
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        temporary = target.with_name(target.name + ".new")
        if name != relative.as_posix():
            run([program("tools/scriptcrypt/scriptcrypt"), "encrypt", str(source),
                 str(temporary)])
        else:
            shutil.copyfile(source, temporary)
        os.replace(temporary, target)
        changed.append(name)
    for name in set(state) - set(new_state):
        (destination / name).unlink(missing_ok=True)
        changed.append(name)
    destination.mkdir(parents=True, exist_ok=True)
    state_file.write_text(json.dumps(new_state))
    return sorted(changed)


def build_trees():
    """OUT/packaged (what the app ships, with its packaged list) and OUT/update (the packaged
    sources with update/ over them). Returns what changed in each."""
    OUT.mkdir(exist_ok=True)
    packaged = assemble("packaged", ["packaged"])
    if packaged or not (OUT / "packaged/Res/filelist-static.plist").exists():
        scratch = OUT / "packaged-site"
        shutil.rmtree(scratch, ignore_errors=True)
        run([program("tools/publishupdate/publishupdate"), "--resources", str(OUT / "packaged"),
             "--out", str(scratch), "--base-url", "http://127.0.0.1/", "--root-path",
             config()["rootPath"], "--static", str(OUT / "packaged/Res/filelist-static.plist")])
        shutil.rmtree(scratch)
    update = assemble("update", ["packaged", "update"])
    return packaged, update


def base_url():
    return "http://127.0.0.1:%d/" % config()["port"]


def publish():
    """Publishes OUT/update as a new server tree under OUT/sites and switches OUT/site (what
    nginx serves) to it with one rename, so no request sees half a publication. Returns the
    changes publishupdate listed against the tree served before."""
    sites = OUT / "sites"
    sites.mkdir(parents=True, exist_ok=True)
    site = OUT / "site"
    previous = site.resolve() if site.exists() else None
    number = 1 + max((int(p.name) for p in sites.iterdir() if p.name.isdigit()), default=0)
    tree = sites / str(number)
    command = [program("tools/publishupdate/publishupdate"), "--resources", str(OUT / "update"),
               "--out", str(tree), "--base-url", base_url(), "--root-path", config()["rootPath"]]
    if previous:
        command += ["--previous", str(previous)]
    listed = run(command).splitlines()
    link = OUT / "site.next"
    link.unlink(missing_ok=True)
    link.symlink_to(tree)
    os.replace(link, site)
    # The one served before stays for a client in the middle of a download; older ones go.
    for old in sites.iterdir():
        if old.resolve() not in (tree.resolve(), previous):
            shutil.rmtree(old)
    return listed


# --- the update server ---

NGINX_CONF = """# Written by kit/serve: nginx run as you, as one process in the background (so
# one writer of the access log, in order), serving the published tree on a loopback port.
# A game server beside it:
#   location /game {{ proxy_pass http://127.0.0.1:PORT; }}
daemon on;
master_process off;
pid "{home}/nginx.pid";
error_log "{home}/logs/error.log";
events {{ worker_connections 64; }}
http {{
  log_format kit '$status $request_method $uri';
  access_log "{home}/logs/access.log" kit;
  client_body_temp_path "{home}/body";
  proxy_temp_path "{home}/proxy";
  fastcgi_temp_path "{home}/fastcgi";
  uwsgi_temp_path "{home}/uwsgi";
  scgi_temp_path "{home}/scgi";
  server {{
    listen 127.0.0.1:{port};
    root "{site}";
    default_type application/octet-stream;
  }}
}}
"""

NGINX_HOME = OUT / "nginx"
ACCESS_LOG = NGINX_HOME / "logs/access.log"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def accepts(port):
    with socket.socket() as s:
        s.settimeout(0.5)
        return s.connect_ex(("127.0.0.1", port)) == 0


def server_pid():
    """The pid of the running nginx, or None."""
    try:
        pid = int((NGINX_HOME / "nginx.pid").read_text().strip())
        os.kill(pid, 0)
        return pid
    except (OSError, ValueError):
        return None


def quoted(path):
    """A path inside the configuration's double quotes, whatever characters it holds."""
    return str(path).replace("\\", "\\\\").replace('"', '\\"')


def start_server():
    if server_pid():
        return config()["port"]
    if not (OUT / "site").exists():
        raise KitError("nothing published yet: run kit/build first")
    (NGINX_HOME / "logs").mkdir(parents=True, exist_ok=True)
    for attempt in range(5):
        port = config()["port"]
        conf = NGINX_HOME / "nginx.conf"
        conf.write_text(NGINX_CONF.format(home=quoted(NGINX_HOME), port=port,
                                          site=quoted(OUT / "site")))
        # -e: nginx's own messages before it has read the configuration, into the work tree too.
        result = subprocess.run(["/usr/sbin/nginx", "-p", str(NGINX_HOME), "-c", str(conf),
                                 "-e", str(NGINX_HOME / "logs/error.log")],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if result.returncode == 0:
            wait_until(lambda: server_pid() and accepts(port), "nginx did not answer")
            return port
        errors = result.stderr + "".join(
            (NGINX_HOME / "logs/error.log").read_text(errors="replace").splitlines(True)[-3:])
        if "in use" not in errors or attempt == 4:
            raise KitError("nginx did not start: %s" % (errors.strip() or result.returncode))
        # Taken since it was picked: another port, and the root reply republished for it.
        values = config()
        values["port"] = free_port()
        save_config(values)
        publish()
    raise KitError("nginx did not start")


def stop_server():
    pid = server_pid()
    if not pid:
        return False
    os.kill(pid, signal.SIGTERM)

    def gone():
        try:
            os.kill(pid, 0)
            return False
        except OSError:
            return True
    wait_until(gone, "nginx (pid %d) did not stop" % pid)
    return True


def log_lines():
    return ACCESS_LOG.read_text(errors="replace").splitlines() if ACCESS_LOG.exists() else []


def settle_access_log(mark):
    """nginx writes a request's line after its reply, so a client that is done can end before
    the lines of its last requests are there. One nginx process writes them in order: once a
    request made now is in the log, every earlier one is too."""
    path = "/kit/%s" % mark
    connection = http.client.HTTPConnection("127.0.0.1", config()["port"], timeout=DEADLINE)
    try:
        connection.request("GET", path)
        connection.getresponse().read()       # not found, as meant
    finally:
        connection.close()
    wait_until(lambda: any(line.endswith(" GET " + path) for line in log_lines()),
               "nginx did not log %s" % path)


def downloads(lines):
    """The files a run fetched: what nginx served with 200, less the root reply, the version
    files and the lists, which every start asks for."""
    root = config()["rootPath"]
    files = []
    for line in lines:
        code, _, uri = (line.split(" ", 2) + ["", ""])[:3]
        name = uri.lstrip("/")
        if code == "200" and not (name.startswith(root) or name.startswith("filelist") or
                                  name.startswith("kit/")):
            files.append(name)
    return sorted(files)


# --- the launcher ---

SCREEN_START = """-- Written by kit/play --screen: starts the game at one screen, without the
-- update screen. The update checker is made first, as the update screen would: it names
-- the "-hd" pictures to the file lookup.
FileCheck:instance()
MyLua:import("scripts/game/app")
game.start({screen})
"""


def launcher_command(resources, extra):
    size = config()["size"]
    return [program("game-launcher"), "--resources", str(resources), "--writable",
            str(OUT / "phone"), "--size", size] + extra


def play(fresh=False, screen=None, window=False, time_limit=60):
    """One run through the launcher. Returns an account: the status, the game's lines, the
    files downloaded (not for --screen) and the snapshots."""
    if fresh:
        shutil.rmtree(OUT / "phone", ignore_errors=True)
    (OUT / "phone").mkdir(parents=True, exist_ok=True)
    pictures = OUT / "pictures"
    shutil.rmtree(pictures, ignore_errors=True)
    pictures.mkdir(parents=True)
    if screen:
        if not (OUT / "update").exists():
            raise KitError("nothing built yet: run kit/build first")
        start = OUT / "start.lua"
        start.write_text(SCREEN_START.format(screen=json.dumps(screen)))
        command = launcher_command(OUT / "update", ["--run-lua", str(start)])
        script = KIT / "input-screen.txt"
    else:
        if not server_pid():
            raise KitError("the update server is not running: kit/serve start")
        command = launcher_command(OUT / "packaged", [
            "--root-server", base_url() + config()["rootPath"]])
        script = KIT / "input.txt"
    if window:
        return {"status": subprocess.call(command + ["--window"], cwd=OUT)}
    before = len(log_lines())
    log_path = OUT / "launcher.log"
    with open(log_path, "w") as log:
        status = subprocess.call(command + ["--time-limit", str(time_limit), "--script",
                                            str(script)],
                                 stdout=log, stderr=subprocess.STDOUT, cwd=OUT,
                                 stdin=subprocess.DEVNULL)
    account = {"status": status, "log": str(log_path)}
    if not screen:
        settle_access_log("run-done-%d" % time.time_ns())
        account["downloads"] = downloads(log_lines()[before:])
    log = log_path.read_text(errors="replace").splitlines()
    account["lines"] = [line[len(LOG_PREFIX):] for line in log if line.startswith(LOG_PREFIX)]
    account["errors"] = [line for line in log if "Lua panicked" in line or
                         line.startswith(LOG_PREFIX + "error")]
    account["pictures"] = sorted(p.name for p in pictures.glob("*.png"))
    (OUT / "play.json").write_text(json.dumps(account, indent=2) + "\n")
    return account


def main(body):
    """Runs a command's body; a KitError is one line and status 1."""
    try:
        sys.exit(body())
    except KitError as problem:
        print("%s: %s" % (Path(sys.argv[0]).name, problem), file=sys.stderr)
        sys.exit(1)
    except KeyboardInterrupt:
        sys.exit(130)
