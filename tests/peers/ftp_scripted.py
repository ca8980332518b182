#!/usr/bin/python3
"""A scripted FTP server for replies that real servers do not give on demand.

The script (JSON) sets the greeting and the reply to each verb:

  {"greeting": REPLY, "replies": {"VERB": REPLY or [REPLY for 1st use, 2nd use, ...]}}

A REPLY is a text written as it stands, or an object:
  {"chunks": [text, ...]}   written one piece after another, apart in time
  {"stall": true}           nothing is ever answered
  {"pasv": "auto"}          opens a data listener and answers 227 with its numbers
  {"pasv": "foreign"}       the same, but the 227 names another host than this one
  {"pre": text, "data": text, "final": text, "final_first": bool, "pre_late": bool}
                            a transfer: pre, then data over the data connection and its
                            close, with final before or after the close (pre_late: the
                            data and its close come even before pre)
                            (save: a path; the bytes that the client sends over the
                            data connection, up to its close, are appended to that
                            file before final is written, as for a STOR)
                            (size: that many more bytes of data, zeros; cut: written in
                            place of final when the client closes the data connection
                            before all data has gone; late: n, once the data connection
                            has ended the next n commands are answered before final or
                            cut, as a server that reads commands while it still reads or
                            sends data does; swallow: true, the control connection is
                            read as data moves, as a server that watches it for an ABOR
                            does: once an ABOR came, what came with it or within 0.2 s is
                            dropped unanswered, the data connection is closed, and cut
                            then abor are written)
  {"then_close": true}      (with "text") closes the control connection after writing
Verbs without a reply get sensible defaults. Every received line goes to the log.
Prints "READY <port>" once it listens.
"""
import argparse
import asyncio
import json

from peer_common import die_with_parent

DEFAULTS = {
    "USER": "331 Password please\r\n",
    "PASS": "230 Logged in\r\n",
    "PWD": '257 "/" is the current directory\r\n',
    "TYPE": "200 Type set\r\n",
    "CWD": "250 Changed\r\n",
    "CDUP": "200 Changed\r\n",
    "NOOP": "200 OK\r\n",
    "ABOR": "225 No transfer to abort\r\n",
    "RNFR": "350 Ready for the new name\r\n",
    "RNTO": "250 Renamed\r\n",
    "DELE": "250 Deleted\r\n",
    "PASV": {"pasv": "auto"},
    "LIST": {"pre": "150 Here it comes\r\n", "data": "", "final": "226 Done\r\n"},
    "QUIT": {"text": "221 Bye\r\n", "then_close": True},
}


class Session:
    def __init__(self, script, log, reader, writer):
        self.script, self.log, self.reader, self.writer = script, log, reader, writer
        self.uses = {}
        self.data_server = None
        self.data_conn = asyncio.get_event_loop().create_future()

    def reply_for(self, verb):
        replies = self.script.get("replies", {})
        if verb in replies:
            value = replies[verb]
            if isinstance(value, list):
                n = self.uses.get(verb, 0)
                self.uses[verb] = n + 1
                return value[min(n, len(value) - 1)]
            return value
        return DEFAULTS.get(verb, "502 Not implemented\r\n")

    async def write(self, text):
        self.writer.write(text.encode("latin-1"))
        await self.writer.drain()

    async def open_passive(self):
        async def accepted(reader, writer):
            if not self.data_conn.done():
                self.data_reader = reader
                self.data_conn.set_result(writer)
        self.data_conn = asyncio.get_event_loop().create_future()
        self.data_server = await asyncio.start_server(accepted, "127.0.0.1", 0)
        port = self.data_server.sockets[0].getsockname()[1]
        return "227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256)

    async def transfer(self, reply):
        data = await asyncio.wait_for(self.data_conn, 10)
        if reply.get("pre_late"):
            data.write(reply.get("data", "").encode("latin-1"))
            await data.drain()
            data.close()
            await asyncio.sleep(0.2)
            await self.write(reply.get("pre", "") + reply.get("final", ""))
            return
        await self.write(reply.get("pre", ""))
        if "save" in reply:
            received = await self.data_reader.read()
            with open(reply["save"], "ab") as saved:
                saved.write(received)
            data.close()
            await self.answer_late(reply, reply.get("final", ""))
            return
        if reply.get("final_first"):
            await self.write(reply.get("final", ""))
            await asyncio.sleep(0.2)
        payload = reply.get("data", "").encode("latin-1") + bytes(reply.get("size", 0))
        watch = asyncio.ensure_future(self.swallow_abor()) if reply.get("swallow") else None
        try:
            for start in range(0, max(len(payload), 1), 65536):
                data.write(payload[start:start + 65536])
                await data.drain()
        except ConnectionError:
            if watch:
                await watch
                await self.write(reply.get("cut", "") + reply.get("abor", ""))
                return
            await self.answer_late(reply, reply.get("cut", ""))
            return
        data.close()
        if not reply.get("final_first"):
            await asyncio.sleep(0.2)
            await self.write(reply.get("final", ""))

    async def swallow_abor(self):
        seen = b""
        while b"ABOR" not in seen:
            chunk = await self.reader.read(4096)
            if not chunk:
                return
            seen += chunk
        await asyncio.sleep(0.2)
        try:
            while True:
                chunk = await asyncio.wait_for(self.reader.read(4096), 0.05)
                if not chunk:
                    break
                seen += chunk
        except asyncio.TimeoutError:
            pass
        for line in seen.decode("latin-1").splitlines():
            self.log.write(line + "\n")

    async def answer_late(self, reply, text):
        for _ in range(reply.get("late", 0)):
            line = await self.reader.readline()
            if not line:
                return
            await self.serve_line(line)
        await self.write(text)

    async def answer(self, reply):
        if isinstance(reply, str):
            await self.write(reply)
        elif "chunks" in reply:
            for chunk in reply["chunks"]:
                await self.write(chunk)
                await asyncio.sleep(0.1)
        elif reply.get("stall"):
            return
        elif "pasv" in reply:
            text = await self.open_passive()
            if reply["pasv"] == "foreign":
                text = text.replace("(127,0,0,1,", "(10,255,255,1,")
            elif reply["pasv"] != "auto":
                text = reply["pasv"]
            await self.write(text)
        elif "pre" in reply or "final" in reply:
            await self.transfer(reply)
        else:
            await self.write(reply.get("text", ""))
            if reply.get("then_close"):
                self.writer.close()
                return "closed"

    async def run(self):
        await self.answer(self.script.get("greeting", "220 Scripted server ready\r\n"))
        while True:
            line = await self.reader.readline()
            if not line or await self.serve_line(line) == "closed":
                break

    async def serve_line(self, line):
        text = line.decode("latin-1").rstrip("\r\n")
        self.log.write(text + "\n")
        verb = text.split(" ", 1)[0].upper()
        return await self.answer(self.reply_for(verb))


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    die_with_parent()
    with open(args.script) as f:
        script = json.load(f)
    log = open(args.log, "a", buffering=1)

    async def client(reader, writer):
        try:
            await Session(script, log, reader, writer).run()
        except (ConnectionError, asyncio.TimeoutError):
            pass

    server = await asyncio.start_server(client, "127.0.0.1", 0)
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
