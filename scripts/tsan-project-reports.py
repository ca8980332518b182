#!/usr/bin/python3
"""Reads ThreadSanitizer logs and prints the reports in which the project's own code takes
part; exits 1 when there is one, 0 otherwise. Reads the reports of gcc's and clang's
builds alike.

Made for a run without the suppressions that set aside every call Qt makes to the C
library (see tsan.supp): such a run reports every hand-over Qt makes under its own locks,
which the sanitizer does not see, along with the races these suppressions hide, between
our code and a copy Qt makes of our memory (QByteArray(buffer, n)) for one. A report is
kept when one of its accesses is made by our code (its first frame outside the sanitizer
is in one of our programs, not in a shared library) and none of its accesses is Qt's (or
another library's) allocator handing memory from one thread to another (malloc, free,
realloc, operator new or delete called from the library). Other kinds of report (a lock
misused, a thread left running) are kept when a frame of their own stacks is ours.

    tsan-project-reports.py LOG...
"""
import re
import sys

WARNING = re.compile(r"^WARNING: ThreadSanitizer: (.*?)(?: \(pid=\d+\))?$")
SUMMARY = re.compile(r"^SUMMARY: ThreadSanitizer:")
ACCESS = re.compile(r"^  (?:Previous )?(?:atomic )?(?:Write|Read|write|read)\b", re.IGNORECASE)
SECTION = re.compile(r"^  \S")
FRAME = re.compile(r"^\s+#\d+ (.*?) (\S+) \((\S+?)\+0x[0-9a-f]+\)(?: \(BuildId: [0-9a-f]+\))?$")
RUNTIME_FILE = re.compile(r"sanitizer_common|/tsan/|compiler-rt")
SHARED_LIBRARY = re.compile(r"\.so(\.\d+)*$")
ALLOCATOR = re.compile(
    r"^(malloc|calloc|realloc|reallocarray|free|cfree|memalign|posix_memalign|aligned_alloc|"
    r"valloc|pvalloc|operator new|operator delete)\b"
)


def frames(lines):
    """(function, file, module) of each frame line among `lines`."""
    out = []
    for line in lines:
        m = FRAME.match(line)
        if m:
            out.append(m.groups())
    return out


def ours(frame):
    return not SHARED_LIBRARY.search(frame[2].rsplit("/", 1)[-1])


def runtime(frame):
    """A frame of the sanitizer: its own library's (gcc), or one linked into our program
    (clang), the only code there without lines: ours is built with them."""
    if RUNTIME_FILE.search(frame[1]) or frame[2].startswith(("libtsan", "libclang_rt")):
        return True
    return frame[1] == "<null>" and ours(frame)


def sections(report):
    """The report's sections: the heading line and the lines under it."""
    out = []
    for line in report[1:]:
        if SECTION.match(line):
            out.append([line])
        elif out:
            out[-1].append(line)
    return out


def kept(report):
    kind = WARNING.match(report[0]).group(1)
    parts = sections(report)
    if kind == "data race":
        by_us = False
        for part in parts:
            if not ACCESS.match(part[0]):
                continue
            stack = frames(part)
            caller = next((f for f in stack if not runtime(f)), None)
            if caller is None:
                continue
            if ours(caller):
                by_us = True
            elif stack and runtime(stack[0]) and ALLOCATOR.match(stack[0][0]):
                return False  # a library's allocator: a hand-over under its own locks
        return by_us
    own = [p for p in parts if not re.match(r"^  (Thread|Location|Mutex) ", p[0])]
    return any(ours(f) and not runtime(f) for p in own for f in frames(p))


def reports(path):
    report = None
    with open(path, errors="replace") as log:
        for raw in log:
            line = raw.rstrip("\n")
            if WARNING.match(line):
                report = [line]
            elif report is not None:
                report.append(line)
                if SUMMARY.match(line):
                    yield report
                    report = None


def main(paths):
    found = 0
    for path in paths:
        for report in reports(path):
            if kept(report):
                found += 1
                print(f"== {path}")
                print("\n".join(report))
    print(f"tsan-project-reports: {found} report(s) in which our code takes part")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
