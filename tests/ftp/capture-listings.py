#!/usr/bin/python3
"""Captures the LIST output of real FTP servers into tests/ftp/listings/.

Run as root with Debian's python3 (python3-pyftpdlib), after scripts/install-deps test has
unpacked vsftpd into build-peers/:
    /usr/bin/python3 tests/ftp/capture-listings.py
It builds one folder tree with known names, sizes and dates, serves it on 127.0.0.1
with pyftpdlib and with vsftpd (a generated configuration on a free port), and keeps
the raw bytes of each LIST (pure-ftpd's
listing, pureftpd.txt, is written by hand in its style, with an owner and a group
named like months; dos.txt holds DOS-style lines). The listing tests read those files with a clock fixed at
the capture day (CAPTURED below): servers write a time instead of a year for dates
less than six months old, so the captures change if they are made on another day.
"""
import calendar
import datetime
import ftplib
import logging
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "listings")
CAPTURED = datetime.date(2026, 12, 14)


def utc(*fields):
    return calendar.timegm(datetime.datetime(*fields).timetuple())


# name, kind, size, modification time (UTC)
TREE = [
    ("albums", "dir", 0, utc(2026, 11, 2, 9, 41)),
    ("huge.bin", "file", 5 * 1024**3, utc(2019, 3, 5, 0, 0)),  # sparse, past 4 GiB
    ("My Photo.jpg", "file", 2048, utc(2026, 7, 20, 18, 0)),
    ("notes.txt", "file", 812, utc(2025, 12, 24, 18, 0)),
    (".htaccess", "file", 120, utc(2026, 4, 1, 10, 0)),
    ("a -> b.txt", "file", 5, utc(2026, 10, 3, 8, 15)),
    ("May 5 10:00 x", "file", 7, utc(2026, 12, 1, 23, 59)),
    ("current", "link:albums", 0, utc(2026, 11, 2, 9, 41)),
]


def build_tree(root):
    for name, kind, size, mtime in TREE:
        path = os.path.join(root, name)
        if kind == "dir":
            os.mkdir(path)
        elif kind == "file":
            with open(path, "wb") as f:
                f.truncate(size)
        else:
            os.symlink(kind.split(":", 1)[1], path)
        os.utime(path, (mtime, mtime), follow_symlinks=False)
    os.chmod(root, 0o755)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def list_raw(port, command):
    ftp = ftplib.FTP()
    ftp.connect("127.0.0.1", port, timeout=20)
    ftp.login()
    chunks = []
    ftp.retrbinary(command, chunks.append)  # binary: the bytes as the server wrote them
    ftp.quit()
    return b"".join(chunks)


def wait_for(port):
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    sys.exit("server on port %d did not start" % port)


def capture_pyftpdlib(root):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    logging.getLogger("pyftpdlib").setLevel(logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root)
    handler = type("Handler", (FTPHandler,), {"authorizer": authorizer})
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.address[1]
    thread = threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.1})
    thread.start()
    try:
        return {"pyftpdlib.txt": list_raw(port, "LIST")}
    finally:
        server.close_all()
        thread.join()


def capture_vsftpd(root):
    port = free_port()
    conf = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
    conf.write("\n".join([
        "listen=YES", "listen_address=127.0.0.1", "listen_port=%d" % port, "background=NO",
        "anonymous_enable=YES", "no_anon_password=YES", "anon_root=%s" % root, "local_enable=NO",
        "write_enable=NO", "pasv_enable=YES", "seccomp_sandbox=NO", "xferlog_enable=NO",
        "secure_chroot_dir=/var/run/vsftpd/empty", "ftp_username=daemon", "",
    ]))
    conf.close()
    os.makedirs("/var/run/vsftpd/empty", exist_ok=True)
    server = subprocess.Popen([os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                            "build-peers", "vsftpd", "usr", "sbin", "vsftpd"), conf.name])
    try:
        wait_for(port)
        return {"vsftpd.txt": list_raw(port, "LIST"), "vsftpd-all.txt": list_raw(port, "LIST -a")}
    finally:
        server.terminate()
        server.wait()
        os.unlink(conf.name)


def main():
    os.makedirs(OUT, exist_ok=True)
    root = tempfile.mkdtemp(prefix="ftp-listing-")
    try:
        build_tree(root)
        captures = {}
        captures.update(capture_pyftpdlib(root))
        captures.update(capture_vsftpd(root))
    finally:
        shutil.rmtree(root)
    for name, data in captures.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
