"""What every test peer does at start."""
import ctypes
import signal
import socket
import sys

PR_SET_PDEATHSIG = 1


def die_with_parent():
    """Ends this server when the test that started it ends, even by a crash."""
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except OSError:
        pass


def serve_each_connection(start):
    """Listens on 127.0.0.1 and a free port, prints "READY <port>", and hands every
    connection accepted to start(connection), which returns the server process it started
    for it. SIGTERM ends them all."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("READY %d" % listener.getsockname()[1], flush=True)

    children = []

    def stop(*_):
        for child in children:
            if child.poll() is None:
                child.kill()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    while True:
        connection, _ = listener.accept()
        children.append(start(connection))
        children = [c for c in children if c.poll() is None]
