#!/usr/bin/env python3
"""A TCP proxy on loopback that behaves like a phone's data link between its clients and one
server: every byte crosses a link of a fixed rate in each direction, shared by all connections,
and arrives a fixed delay after it has crossed it (bench/README.md, "The phone link").

Usage: bench/phonelink.py --upstream HOST:PORT [--rtt-ms 50] [--rate-mbit 20]

It listens on a free loopback port and prints "listening PORT" once it accepts connections, then
relays until it is terminated. Each direction is one queue: a segment read from a socket (at most
SEGMENT bytes) waits for the segments queued before it, takes len * 8 / rate seconds of the link,
and is written to the other side half the round trip after that. A new connection reaches the
server one round trip after the client's connect, as a handshake over the link would.
"""
import argparse
import asyncio
import sys

SEGMENT = 1460          # bytes of a TCP segment on a typical link
READ = 64 * 1024


class Link:
    """One direction of the link: the moment it is free again, shared by every connection."""

    def __init__(self, loop, rate_bytes, delay):
        self.loop = loop
        self.rate = rate_bytes
        self.delay = delay
        self.free_at = 0.0

    def send(self, data, writer):
        """Schedules DATA to reach WRITER once it has crossed the link, in the order sent."""
        for at in range(0, len(data), SEGMENT):
            segment = data[at:at + SEGMENT]
            self.free_at = max(self.free_at, self.loop.time()) + len(segment) / self.rate
            self.loop.call_at(self.free_at + self.delay, _write, writer, segment)

    def close_after(self, writer):
        """Closes WRITER once what was sent before has arrived."""
        self.loop.call_at(max(self.free_at, self.loop.time()) + self.delay, _close, writer)


def _write(writer, segment):
    if not writer.is_closing():
        writer.write(segment)


def _close(writer):
    if not writer.is_closing():
        try:
            writer.write_eof()
        except OSError:
            writer.close()


async def relay(reader, writer, link):
    try:
        while True:
            data = await reader.read(READ)
            if not data:
                break
            link.send(data, writer)
    except (ConnectionError, OSError):
        pass
    link.close_after(writer)


async def serve(options):
    loop = asyncio.get_running_loop()
    rate = options.rate_mbit * 1e6 / 8
    delay = options.rtt_ms / 2e3
    up = Link(loop, rate, delay)
    down = Link(loop, rate, delay)
    host, port = options.upstream.rsplit(":", 1)

    async def accepted(client_reader, client_writer):
        # The handshake's round trip over the link.
        await asyncio.sleep(2 * delay)
        try:
            server_reader, server_writer = await asyncio.open_connection(host, int(port))
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(relay(client_reader, server_writer, up),
                             relay(server_reader, client_writer, down))
        # Both halves have ended: the sockets close once the last bytes have arrived.
        loop.call_at(max(up.free_at, down.free_at, loop.time()) + delay + 1, client_writer.close)
        loop.call_at(max(up.free_at, down.free_at, loop.time()) + delay + 1, server_writer.close)

    server = await asyncio.start_server(accepted, "127.0.0.1", 0)
    print("listening %d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--upstream", required=True)
    parser.add_argument("--rtt-ms", type=float, default=50.0)
    parser.add_argument("--rate-mbit", type=float, default=20.0)
    options = parser.parse_args()
    try:
        asyncio.run(serve(options))
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
