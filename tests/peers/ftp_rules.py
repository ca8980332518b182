"""The rules by which the pyftpdlib of the tests answers commands otherwise than it would.

A rules file is JSON:

  {"rules": [RULE, ...], "no_overwrite": bool, "no_rename_over": bool or REPLY}

"no_overwrite": a STOR onto an existing name saves the file under the first free
"<name>.1", "<name>.2"... and leaves the existing one as it was (as pure-ftpd -r does).
"no_rename_over": an RNTO onto an existing file renames nothing and is answered
"553 Can't rename onto an existing file." (or the REPLY given).

A RULE says which commands it takes and what comes of each. The commands: "verb" (every
line of that verb), "line" (that command line exactly, as received: "RNTO c.jpg") or
"match" (a regular expression the whole line matches); then "use": N or [N, ...] (only the
Nth of those commands, counted from the server's start or the rules' last change) or
"from": N (the Nth and every later one). The first rule that takes a command decides for
it; every rule counts every command it matches.

What comes of the command:
  "instead": REPLY       not carried out; REPLY is its final reply (null: none at all)
  "reply": REPLY         carried out; REPLY in place of its final reply (null: none)
  "code": N              carried out; its final reply's code swapped for N, text kept
  "extra": REPLY         a further reply written right after its final reply
  "late": N              its final reply written only after the first reply to the Nth
                         command that comes after it (1: after the next command's)
  "hold": SECONDS        its final reply that late, the commands received meanwhile
                         answered after it, in their order
  "drop": "before"       the control connection closed instead, the command not carried out
  "drop": "after"        carried out, the control connection closed in place of its final
                         reply (for a transfer, once its data has come)
  "cut": N               a STOR or APPE: N bytes of its data kept, the data connection then
                         closed and the transfer answered as complete (226)
  "preliminary": "none"  a transfer's 125 or 150 never written
  "preliminary": "together"
                         a transfer's 125 or 150 written in one write with its final reply
A REPLY is a line ("450 Try again later") or a list of lines, each sent as it stands and
ended by CRLF: ["250-Renamed", "350 this line is text", "250 Done."] is one reply.
"""
import json
import os
import re
import sys

_TAKES = {"verb", "line", "match", "use", "from"}
_DOES = {"instead", "reply", "code", "extra", "late", "hold", "drop", "cut", "preliminary"}


def reply_text(reply):
    """The bytes on the wire of a REPLY, None for null."""
    if reply is None:
        return None
    lines = reply if isinstance(reply, list) else [reply]
    return "".join(line + "\r\n" for line in lines)


def swap_code(text, code):
    """`text` (a reply, one line or several) with its code swapped for `code` on its first
    line and on its last, where the last line closes a multi-line reply."""
    lines = text.split("\r\n")[:-1]
    old = lines[0][:3]
    lines[0] = "%03d" % code + lines[0][3:]
    if len(lines) > 1 and lines[-1].startswith(old + " "):
        lines[-1] = "%03d" % code + lines[-1][3:]
    return "".join(line + "\r\n" for line in lines)


class Rule:
    def __init__(self, given):
        unknown = set(given) - _TAKES - _DOES
        if unknown:
            raise ValueError("unknown keys %s in rule %s" % (sorted(unknown), json.dumps(given)))
        if not _TAKES.intersection(given) - {"use", "from"}:
            raise ValueError("rule %s takes no command: give verb, line or match" % json.dumps(given))
        if given.get("drop") not in (None, "before", "after"):
            raise ValueError("drop is before or after: %s" % json.dumps(given))
        if given.get("preliminary") not in (None, "none", "together"):
            raise ValueError("preliminary is none or together: %s" % json.dumps(given))
        self.verb = given["verb"].upper() if "verb" in given else None
        self.line = given.get("line")
        self.pattern = re.compile(given["match"]) if "match" in given else None
        use = given.get("use")
        self.uses = None if use is None else set(use if isinstance(use, list) else [use])
        self.first = given.get("from", 1)
        self.seen = 0
        self.instead = "instead" in given
        self.instead_text = reply_text(given.get("instead"))
        self.replaced = "reply" in given
        self.reply_text = reply_text(given.get("reply"))
        self.code = given.get("code")
        self.extra_text = reply_text(given.get("extra")) or ""
        self.late = given.get("late", 0)
        self.hold = given.get("hold", 0)
        self.drop = given.get("drop")
        self.cut = given.get("cut")
        self.preliminary = given.get("preliminary")

    def takes(self, line, verb):
        """Whether this rule decides for the command; counts it where it matches."""
        if self.verb is not None and verb != self.verb:
            return False
        if self.line is not None and line != self.line:
            return False
        if self.pattern is not None and not self.pattern.fullmatch(line):
            return False
        self.seen += 1
        if self.uses is not None:
            return self.seen in self.uses
        return self.seen >= self.first

    def final(self, text):
        """What is written for the command's final reply `text` (None: none), the further
        reply included."""
        if self.replaced:
            text = self.reply_text
        if text is not None and self.code is not None:
            text = swap_code(text, self.code)
        return (text or "") + self.extra_text


class Rules:
    """The rules of the command line, then those of the rules file, read again whenever the
    file is replaced; the uses are counted anew from then on."""

    def __init__(self, path, command_line_rules):
        self.path = path
        self.given_rules = command_line_rules
        self.stamp = None
        self.options = {}
        self.rules = [Rule(given) for given in self.given_rules]
        self.refresh()

    def refresh(self):
        if not self.path:
            return
        status = os.stat(self.path)
        stamp = (status.st_ino, status.st_mtime_ns, status.st_size)
        if stamp == self.stamp:
            return
        try:
            with open(self.path) as f:
                loaded = json.load(f)
            rules = [Rule(given) for given in self.given_rules + loaded.get("rules", [])]
            unknown = set(loaded) - {"rules", "no_overwrite", "no_rename_over"}
            if unknown:
                raise ValueError("unknown keys %s in the rules file" % sorted(unknown))
        except ValueError as error:
            # A test's mistake: the server ends, and the test with it, rather than serve
            # without the rules it was given.
            sys.stderr.write("ftp_rules: %s: %s\n" % (self.path, error))
            sys.stderr.flush()
            os._exit(2)
        self.stamp, self.rules, self.options = stamp, rules, loaded

    def find(self, line, verb):
        """The rule that decides for this command line, or None."""
        self.refresh()
        found = None
        for rule in self.rules:
            if rule.takes(line, verb) and found is None:
                found = rule
        return found
