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
servers do. With --rules FILE, it answers by the rules of that JSON file (ftp_rules.py says
what they can do), read again whenever the file is replaced; --answer and --hold are rules
too, which come before the file's.

pyftpdlib 1.5.7 answers an ABOR that comes before it accepted the data connection of a STOR
it had answered with 150 by closing the listener, but keeps the STOR waiting for a data
connection: the next transfer's is taken for it. The log then says "# ABOR left a STOR
waiting for a data connection".
"""
import argparse
import logging
import sys
import time

from ftp_rules import Rules
from peer_common import die_with_parent


def command_line_rules(args):
    """The rules that --answer and --hold give, in that order."""
    given_rules = []
    for answer in args.answer:
        line, reply = answer.split("=", 1)
        line, _, nth = line.partition("@")
        given = {"line": line}
        if nth:
            given["from" if nth.endswith("+") else "use"] = int(nth.rstrip("+"))
        if reply == "drop":
            given["drop"] = "after"
        elif reply.startswith("late "):
            given["hold"] = float(reply[5:])
        else:
            given["instead"] = reply
        given_rules.append(given)
    for hold in args.hold:
        verb, seconds = hold.split("=")
        given_rules.append({"verb": verb, "hold": float(seconds)})
    return given_rules


def free_name(fs, path):
    """The first of "<path>.1", "<path>.2"... that names nothing."""
    n = 1
    while fs.lexists("%s.%d" % (path, n)):
        n += 1
    return "%s.%d" % (path, n)


class CutFile:
    """A file being stored that keeps its first `size` bytes, then calls cut() once."""

    def __init__(self, file, size, cut):
        self.file, self.size, self.cut, self.kept = file, size, cut, 0

    def write(self, data):
        if self.kept >= self.size and self.cut is None:
            return
        part = data[:self.size - self.kept]
        self.file.write(part)
        self.kept += len(part)
        if self.kept >= self.size and self.cut is not None:
            cut, self.cut = self.cut, None
            cut()

    def __getattr__(self, name):
        return getattr(self.file, name)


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
    parser.add_argument("--rules")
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
    rules = Rules(args.rules, command_line_rules(args))
    timing = open(args.timing, "a", buffering=1) if args.timing else None

    class Handler(base):
        opened = None
        storing = False
        # The rule of the command under way, and that of the transfer under way, which takes
        # the command's once it is answered by 125 or 150.
        rule = None
        transfer_rule = None
        # Set while the data connection closes, which is where a transfer's reply comes from.
        transfer_closing = False
        # A 125 or 150 kept to go out with its final reply.
        preliminary = None
        # A reply written late: [its text, the commands still to come before it].
        late = None
        late_due = False
        # The commands received while a reply is held, None when none is.
        waiting = None

        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            if not self._closed:
                self.process_in_turn(line, cmd, arg)

        def process_in_turn(self, line, cmd, arg):
            if self.waiting is not None:
                self.waiting.append((line, cmd, arg))
                return
            if self.late is not None:
                self.late[1] -= 1
                self.late_due = self.late[1] <= 0
            if cmd in ("PASV", "EPSV", "PORT"):
                self.opened = time.monotonic()
            self.storing = cmd in ("STOR", "APPE")
            rule = self.rule = rules.find(line, cmd)
            if rule is not None and rule.drop == "before":
                self.close()
                return
            if rule is not None and rule.instead:
                self.rule = None
                self.answer(rule, rule.instead_text)
                return
            super().pre_process_command(line, cmd, arg)

        def ftp_STOR(self, file, mode="w"):
            if ("w" in mode and not self._restart_position and rules.options.get("no_overwrite") and
                    self.fs.lexists(file)):
                file = free_name(self.fs, file)
            stored = super().ftp_STOR(file, mode)
            rule = self.transfer_rule or self.rule
            if stored and rule is not None and rule.cut is not None:
                self.cut_after(rule.cut)
            return stored

        def cut_after(self, size):
            def cut():
                channel = self.data_channel
                if channel is not None and not channel._closed:
                    channel.transfer_finished = True
                    channel._resp = ("226 Transfer complete.", logging.debug)
                    channel.close()

            def wrap(fd):
                return CutFile(fd, size, lambda: self.ioloop.call_later(0, cut, _errback=self.handle_error))

            if self.data_channel is not None:
                self.data_channel.file_obj = wrap(self.data_channel.file_obj)
            elif self._in_dtp_queue is not None:
                fd, command = self._in_dtp_queue
                self._in_dtp_queue = (wrap(fd), command)

        def ftp_RNTO(self, path):
            refused = args.no_rename_over or rules.options.get("no_rename_over")
            if refused and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond(refused if isinstance(refused, str) else "553 Can't rename onto an existing file.")
                return None
            return super().ftp_RNTO(path)

        def ftp_ABOR(self, line):
            super().ftp_ABOR(line)
            if self._in_dtp_queue is not None:
                log.write("# ABOR left a STOR waiting for a data connection\n")

        def respond(self, resp, *rest, **named):
            self._last_response = resp
            if timing and self.storing and self.opened is not None and resp[:1] in "2345":
                timing.write("%.6f\n" % (time.monotonic() - self.opened))
                self.opened = None
                self.storing = False
            if resp[:1] == "1":
                rule = self.transfer_rule = self.rule
                self.rule = None
                if rule is not None and rule.preliminary == "none":
                    return
                if rule is not None and rule.preliminary == "together":
                    self.preliminary = resp + "\r\n"
                    return
                self.write(resp + "\r\n")
                return
            if self.transfer_closing:
                rule, self.transfer_rule = self.transfer_rule, None
            else:
                rule, self.rule = self.rule, None
            if rule is None:
                self.write(resp + "\r\n")
            else:
                self.answer(rule, resp + "\r\n")

        def answer(self, rule, text):
            """Writes the final reply `text` (None: none) as `rule` says."""
            if rule.drop == "after":
                # Not from inside the data channel's own close, which is where a transfer's
                # reply comes from.
                self.ioloop.call_later(0, self.close, _errback=self.handle_error)
                return
            text = (self.preliminary or "") + rule.final(text)
            self.preliminary = None
            if rule.late:
                self.late, self.late_due = [text, rule.late], False
            elif rule.hold:
                self.waiting = []

                def held():
                    if getattr(self, "_closed", False):
                        return
                    self.write(text)
                    received, self.waiting = self.waiting, None
                    for command in received:
                        self.process_in_turn(*command)

                self.ioloop.call_later(rule.hold, held, _errback=self.handle_error)
            else:
                self.write(text)

        def write(self, text):
            if not text:
                return
            if self.late_due:
                text += self.late[0]
                self.late, self.late_due = None, False
            self.push(text)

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

    class RuleData(Handler.dtp_handler):
        def close(self):
            channel, was_open = self.cmd_channel, not self._closed
            channel.transfer_closing = True
            try:
                super().close()
            finally:
                channel.transfer_closing = False
                if was_open:
                    # Closed without a reply (by an ABOR), its rule goes with it.
                    channel.transfer_rule = None

    Handler.dtp_handler = RuleData

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("READY %d" % server.address[1], flush=True)
    try:
        server.serve_forever(handle_exit=False)
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
