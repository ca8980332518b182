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
    timing = open(args.timing, "a", buffering=1) if args.timing else None

    class Handler(base):
        opened = None
        storing = False
        verb = None
        # The commands received while a reply is held, None when none is.
        waiting = None

        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            self.process_in_turn(line, cmd, arg)

        def process_in_turn(self, line, cmd, arg):
            if self.waiting is not None:
                self.waiting.append((line, cmd, arg))
                return
            self.verb = cmd
            if cmd in ("PASV", "EPSV", "PORT"):
                self.opened = time.monotonic()
            self.storing = cmd in ("STOR", "APPE")
            super().pre_process_command(line, cmd, arg)

        def respond(self, resp, *rest, **named):
            if timing and self.storing and self.opened is not None and resp[:1] in "2345":
                timing.write("%.6f\n" % (time.monotonic() - self.opened))
                self.opened = None
                self.storing = False
            if self.verb in holds and resp[:1] in "2345":
                seconds = holds[self.verb]
                self.verb = None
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
