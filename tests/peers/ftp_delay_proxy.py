#!/usr/bin/python3
"""A distant link in front of an FTP server on 127.0.0.1, for the benchmarks and tests.

Listens on 127.0.0.1 and a free port, prints "READY <port>", and carries every connection
to the server at --port, each byte held --rtt-ms / 2 each way, so that every round trip
takes --rtt-ms; bandwidth is left as loopback gives it. The data connections go through it
too: a 227 (PASV) or 229 (EPSV) reply is rewritten to name a listener of the proxy's own,
which carries the one connection it accepts to the server's data port the same way. A
connection's end (its FIN) is delayed as its bytes are, so that a store's end reaches the
server that much later.
"""
import argparse
import asyncio
import re
import socket
import sys

from peer_common import die_with_parent

PASV = re.compile(rb"^227 [^(\r\n]*\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)[^\r\n]*\r?\n", re.M)
EPSV = re.compile(rb"^229 [^(\r\n]*\(\|\|\|(\d+)\|\)[^\r\n]*\r?\n", re.M)


def no_delay(writer):
    sock = writer.get_extra_info("socket")
    if sock is not None:
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)


async def carry(reader, writer, delay, rewrite=None):
    """Carries what `reader` gives to `writer`, each piece `delay` seconds after it came,
    in order; `rewrite` (of complete lines) may change what goes. Ends with a FIN."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def take():
        pending = b""
        while True:
            try:
                data = await reader.read(65536)
            except ConnectionError:
                data = b""
            if not data:
                queue.put_nowait((loop.time() + delay, pending))
                queue.put_nowait((loop.time() + delay, None))
                return
            if rewrite is not None:
                pending += data
                cut = pending.rfind(b"\n") + 1
                data, pending = await rewrite(pending[:cut]), pending[cut:]
            queue.put_nowait((loop.time() + delay, data))

    async def give():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if data is None:
                try:
                    writer.write_eof()
                except (OSError, RuntimeError):
                    pass
                return
            if data:
                writer.write(data)
                try:
                    await writer.drain()
                except ConnectionError:
                    return

    await asyncio.gather(take(), give())


async def link(client_reader, client_writer, port, delay, rewrite_replies):
    try:
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", port)
    except OSError:
        client_writer.close()
        return
    no_delay(client_writer)
    no_delay(server_writer)
    await asyncio.gather(carry(client_reader, server_writer, delay),
                         carry(server_reader, client_writer, delay, rewrite_replies),
                         return_exceptions=True)
    for writer in (client_writer, server_writer):
        writer.close()


async def data_listener(server_port, delay):
    """A listener for one data connection, carried to the server's `server_port`; its port."""
    done = asyncio.Event()

    async def accepted(reader, writer):
        if done.is_set():
            writer.close()
            return
        done.set()
        listener.close()
        await link(reader, writer, server_port, delay, None)

    listener = await asyncio.start_server(accepted, "127.0.0.1", 0)
    return listener.sockets[0].getsockname()[1]


def control_rewriter(delay):
    async def rewrite(lines):
        found = PASV.search(lines)
        if found:
            server_port = int(found.group(5)) * 256 + int(found.group(6))
            port = await data_listener(server_port, delay)
            text = b"227 Entering Passive Mode (127,0,0,1,%d,%d).\r\n" % (port // 256, port % 256)
            return lines[:found.start()] + text + lines[found.end():]
        found = EPSV.search(lines)
        if found:
            port = await data_listener(int(found.group(1)), delay)
            text = b"229 Entering Extended Passive Mode (|||%d|).\r\n" % port
            return lines[:found.start()] + text + lines[found.end():]
        return lines
    return rewrite


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True, help="the FTP server's port")
    parser.add_argument("--rtt-ms", type=float, default=50)
    args = parser.parse_args()
    die_with_parent()
    delay = args.rtt_ms / 2000.0
    rewrite = control_rewriter(delay)

    async def client(reader, writer):
        await link(reader, writer, args.port, delay, rewrite)

    server = await asyncio.start_server(client, "127.0.0.1", 0)
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
