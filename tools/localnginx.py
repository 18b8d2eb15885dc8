"""nginx started as this user with a generated configuration, serving a directory on a free
loopback port: the update server of tools/playdemo and of bench/run-all's update rows."""
import socket
import subprocess
import time

DEADLINE = 20.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def accepts(port):
    with socket.socket() as s:
        s.settimeout(0.5)
        return s.connect_ex(("127.0.0.1", port)) == 0


def wait_until(condition, process, what, happening="start"):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if condition():
            return
        if process.poll() is not None:
            raise RuntimeError("%s ended with status %d" % (what, process.returncode))
        time.sleep(0.05)
    raise RuntimeError("%s did not %s within %.0f s" % (what, happening, DEADLINE))


def start(home, site, log_format="$status $request_method $uri", server="", http=""):
    """Starts nginx in the foreground with HOME (a pathlib.Path) as its prefix and SITE as the
    root; SERVER and HTTP are more directives for those blocks. Returns the process, once it
    accepts connections, and its port; the access log is HOME/logs/access.log."""
    (home / "logs").mkdir(parents=True, exist_ok=True)
    config = home / "nginx.conf"
    # nginx cannot take a free port itself: a port free a moment ago may be taken by the time it
    # binds, so a failed start is tried again on another.
    for attempt in range(5):
        port = free_port()
        config.write_text(f"""daemon off;
master_process off;
pid {home}/nginx.pid;
error_log {home}/logs/error.log;
events {{ worker_connections 64; }}
http {{
  log_format local '{log_format}';
  access_log {home}/logs/access.log local;
  client_body_temp_path {home}/body;
  proxy_temp_path {home}/proxy;
  fastcgi_temp_path {home}/fastcgi;
  uwsgi_temp_path {home}/uwsgi;
  scgi_temp_path {home}/scgi;
  {http}
  server {{
    listen 127.0.0.1:{port};
    root {site};
    default_type application/octet-stream;
    {server}
  }}
}}
""")
        with open(home / "logs/startup.log", "w") as startup:
            process = subprocess.Popen(["/usr/sbin/nginx", "-p", str(home), "-c", str(config)],
                                       stdin=subprocess.DEVNULL, stderr=startup)
        try:
            wait_until(lambda: accepts(port), process, "nginx")
            return process, port
        except RuntimeError:
            if process.poll() is None:
                process.kill()
                process.wait()
                raise
            if attempt == 4:
                raise
