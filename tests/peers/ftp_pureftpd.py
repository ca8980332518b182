#!/usr/bin/python3
"""A pure-ftpd for the tests, serving --root to "user"/"secret" on 127.0.0.1, with the
user shut in that folder. Its sessions run as nobody, so the folders they write to must
let that user in.

pure-ftpd is never installed as a system package (it would be enabled as a service of the
machine): scripts/install-deps unpacks it into build-peers/pure-ftpd of the source tree,
where this launcher runs it.
The user lives in a password database written into --work; its password is hashed with
SHA-512 crypt, which pure-ftpd checks at once (its own tool's hash takes seconds a login).

This launcher holds the listening socket itself (a free port, ready at once) and starts a
pure-ftpd in inetd mode for every accepted connection. pure-ftpd writes its protocol log
only to the system log, so the launcher passes the control connection through itself and
appends each command line to --log (PASS with its parameter hidden, nothing after AUTH,
whose bytes are encrypted); the data connections go straight to pure-ftpd, which sees the
same address for both. Prints "READY <port>" once it listens.
"""
import argparse
import os
import socket
import subprocess
import sys
import threading

from peer_common import die_with_parent, serve_each_connection

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build-peers", "pure-ftpd")
NOBODY = 65534


def write_users(work, root, quota_files="", quota_bytes=""):
    digest = subprocess.run(["openssl", "passwd", "-6", "-salt", "testsalt", "secret"],
                            check=True, capture_output=True, text=True).stdout.strip()
    # login:password:uid:gid:gecos:home (a trailing /./ shuts the user in it), then the
    # limits: bandwidths up and down, ratios up and down, connections, the quota's files and
    # bytes, then the addresses and hours allowed; unset but the quota, where one is given.
    users = os.path.join(work, "pureftpd.passwd")
    limits = ["", "", "", "", "", str(quota_files), str(quota_bytes), "", "", "", "", ""]
    with open(users, "w") as f:
        f.write("user:%s:%d:%d::%s/./:%s\n" % (digest, NOBODY, NOBODY, root, ":".join(limits)))
    database = os.path.join(work, "pureftpd.pdb")
    subprocess.run([os.path.join(SERVER, "usr", "bin", "pure-pw"), "mkdb", database, "-f", users],
                   check=True, stdout=subprocess.DEVNULL)
    return database


def log_commands(data, pending, log):
    """Appends the complete lines of `pending` + `data` to the log; returns what is left
    of a line, or None once the commands are no longer readable."""
    pending += data
    while b"\n" in pending:
        line, pending = pending.split(b"\n", 1)
        text = line.decode("latin-1").rstrip("\r")
        verb = text.split(" ", 1)[0].upper()
        log.write(("PASS ******" if verb == "PASS" else text) + "\n")
        if verb == "AUTH":
            return None
    return pending


def pass_through(source, target, log=None):
    pending = b""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if log is not None and pending is not None:
                pending = log_commands(data, pending, log)
            target.sendall(data)
    except OSError:
        pass
    for end in (target, source):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--no-overwrite", action="store_true")
    parser.add_argument("--quota-bytes", type=int)
    parser.add_argument("--quota-files", type=int)
    args = parser.parse_args()
    die_with_parent()

    if not os.access(os.path.join(SERVER, "usr", "sbin", "pure-ftpd"), os.X_OK):
        sys.exit("pure-ftpd is not unpacked in %s: run scripts/install-deps test" % SERVER)
    database = write_users(args.work, os.path.abspath(args.root), args.quota_files or "",
                           args.quota_bytes or "")
    # No anonymous login, every user in their folder, no name look-ups, no uid refused
    # but root's.
    command = [os.path.join(SERVER, "usr", "sbin", "pure-ftpd"), "-l", "puredb:" + database,
               "-E", "-A", "-H", "-u", "1"]
    if args.no_overwrite:
        # A store onto an existing name is saved under the first free "<name>.1", "<name>.2"...
        command.append("-r")

    # pure-ftpd's end of each control connection: a loopback connection, whose address it
    # reads as a client's.
    inner = socket.create_server(("127.0.0.1", 0))
    log = open(args.log, "a", buffering=1)

    def start(client):
        ours = socket.create_connection(inner.getsockname())
        theirs, _ = inner.accept()
        child = subprocess.Popen(command, stdin=theirs, stdout=theirs, stderr=subprocess.DEVNULL)
        theirs.close()
        threading.Thread(target=pass_through, args=(client, ours, log), daemon=True).start()
        threading.Thread(target=pass_through, args=(ours, client), daemon=True).start()
        return child

    serve_each_connection(start)


if __name__ == "__main__":
    main()
