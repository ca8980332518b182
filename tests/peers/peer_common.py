"""What every test peer does at start."""
import ctypes
import signal

PR_SET_PDEATHSIG = 1


def die_with_parent():
    """Ends this server when the test that started it ends, even by a crash."""
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except OSError:
        pass
