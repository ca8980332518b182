#!/usr/bin/python3
"""A pyftpdlib server for the tests, on 127.0.0.1 and a free port.

Prints "READY <port>" once it listens. Every command line it receives is appended to
the command log (PASS with its parameter hidden), so a test can read what went on the
wire. With --cert and --key it speaks explicit TLS (AUTH TLS) on the control connection.
--port listens on that port instead of a free one: a server restarted on the port it had
(with another certificate, say) is the same server to a client. With --timing, each file
received appends to that file the seconds from the command that opened its data connection
(PASV, EPSV or PORT) to the server's final reply to the upload, for the benchmarks. With
--read-limit it takes the data of uploads at that many bytes a second at most: a slow server.
With --hold VERB=SECONDS (repeatable) the final reply to each command of that verb comes
that many seconds late (for a transfer, the reply after its data), as a distant or busy
server gives it; the commands received meanwhile are answered after it, in their order.
With --answer LINE[@N[+]]=REPLY (repeatable) the command line LINE (as received: "RNTO
c.jpg"), every time it comes, only the Nth time, or from the Nth time on, is answered by REPLY: a reply ("450 Try again
later") in place of the command, which is not carried out; "drop": the command is carried
out and the control connection closed in place of its final reply (for a transfer, once its
data has come); "late S": carried out, its final reply S seconds late, as --hold does. With
--no-rename-over, RNTO onto an existing file is refused (553) and renames nothing, as some
servers do.

pyftpdlib 1.5.7 answers an ABOR that comes before it accepted the data connection of a STOR
it had answered with 150 by closing the listener, but keeps the STOR waiting for a data
connection: the next transfer's is taken for it. The log then says "# ABOR left a STOR
waiting for a data connection".
"""
import argparse
import logging
import sys
import time

from peer_common import die_with_parent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--perm", default="elradfmwMT")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--timing")
    parser.add_argument("--read-limit", type=int, default=0)
    parser.add_argument("--hold", action="append", default=[])
    parser.add_argument("--answer", action="append", default=[])
    parser.add_argument("--no-rename-over", action="store_true")
    args = parser.parse_args()
    die_with_parent()
    if not args.cert:
        # pyftpdlib loads pyOpenSSL as it loads, for TLS alone: without it a plain server
        # starts in half the processor time, and the tests start some hundred of them.
        sys.modules["OpenSSL"] = None
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer

    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)
    authorizer.add_anonymous(args.root)

    if args.cert:
        from pyftpdlib.handlers import TLS_FTPHandler
    base = TLS_FTPHandler if args.cert else FTPHandler
    log = open(args.log, "a", buffering=1)
    holds = {}
    for hold in args.hold:
        verb, seconds = hold.split("=")
        holds[verb.upper()] = float(seconds)
    # line -> [(first time, last time or None, reply)]
    answers = {}
    for answer in args.answer:
        line, reply = answer.split("=", 1)
        line, _, nth = line.partition("@")
        first = int(nth.rstrip("+")) if nth else 1
        last = None if not nth or nth.endswith("+") else first
        answers.setdefault(line, []).append((first, last, reply))
    seen = {}
    timing = open(args.timing, "a", buffering=1) if args.timing else None

    class Handler(base):
        opened = None
        storing = False
        # What comes of the final reply to the command under way: None, "drop" or the seconds
        # it is held.
        fate = None
        # The commands received while a reply is held, None when none is.
        waiting = None

        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            self.process_in_turn(line, cmd, arg)

        def process_in_turn(self, line, cmd, arg):
            if self.waiting is not None:
                self.waiting.append((line, cmd, arg))
                return
            self.fate = holds.get(cmd)
            if cmd in ("PASV", "EPSV", "PORT"):
                self.opened = time.monotonic()
            self.storing = cmd in ("STOR", "APPE")
            reply = self.scripted(line)
            if reply == "drop":
                self.fate = "drop"
            elif reply and reply.startswith("late "):
                self.fate = float(reply[5:])
            elif reply:
                self.respond(reply)
                return
            super().pre_process_command(line, cmd, arg)

        def scripted(self, line):
            seen[line] = seen.get(line, 0) + 1
            for first, last, reply in answers.get(line, []):
                if first <= seen[line] and (last is None or seen[line] <= last):
                    return reply
            return None

        def ftp_RNTO(self, path):
            if args.no_rename_over and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("553 Can't rename onto an existing file.")
                return None
            return super().ftp_RNTO(path)

        def ftp_ABOR(self, line):
            super().ftp_ABOR(line)
            if self._in_dtp_queue is not None:
                log.write("# ABOR left a STOR waiting for a data connection\n")

        def respond(self, resp, *rest, **named):
            if timing and self.storing and self.opened is not None and resp[:1] in "2345":
                timing.write("%.6f\n" % (time.monotonic() - self.opened))
                self.opened = None
                self.storing = False
            if self.fate == "drop" and resp[:1] in "2345":
                # Not from inside the data channel's own close, which is where a transfer's
                # reply comes from.
                self.fate = None
                self.ioloop.call_later(0, self.close, _errback=self.handle_error)
                return None
            if self.fate is not None and resp[:1] in "2345":
                seconds, self.fate = self.fate, None
                self.waiting = []

                def answer():
                    if getattr(self, "_closed", False):
                        return
                    base.respond(self, resp, *rest, **named)
                    received, self.waiting = self.waiting, None
                    for command in received:
                        self.process_in_turn(*command)

                self.ioloop.call_later(seconds, answer, _errback=self.handle_error)
                return None
            return super().respond(resp, *rest, **named)

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.permit_foreign_addresses = False
    if args.read_limit and not args.cert:
        class SlowData(ThrottledDTPHandler):
            read_limit = args.read_limit

        Handler.dtp_handler = SlowData
    if args.cert:
        Handler.certfile = args.cert
        Handler.keyfile = args.key
        Handler.tls_control_required = False
        Handler.tls_data_required = False

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("READY %d" % server.address[1], flush=True)
    try:
        server.serve_forever(handle_exit=False)
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
