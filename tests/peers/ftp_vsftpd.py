#!/usr/bin/python3
"""A vsftpd for the tests, serving --root to anonymous users on 127.0.0.1, logging
the protocol to --log. With --cert and --key it also speaks explicit TLS (AUTH TLS) on
the control connection, for anonymous users too; the data connections stay plain.

vsftpd is never installed as a system package (it would be enabled as a service of the
machine): scripts/install-deps unpacks it into build-peers/vsftpd of the source tree, where
this launcher runs it. Anonymous sessions run as daemon, a user every Debian system has,
whose home exists (vsftpd enters it before anon_root; nobody's home does not exist).

This launcher holds the listening socket itself (a free port, ready at once) and hands
every accepted connection to a vsftpd in inetd mode, with a configuration written into
--work. Prints "READY <port>" once it listens.
"""
import argparse
import os
import subprocess
import sys

from peer_common import die_with_parent, serve_each_connection

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build-peers", "vsftpd",
                      "usr", "sbin", "vsftpd")

CONFIG = """listen=NO
listen_ipv6=NO
anonymous_enable=YES
ftp_username=daemon
local_enable=NO
write_enable=NO
no_anon_password=YES
anon_root={root}
secure_chroot_dir={empty}
seccomp_sandbox=NO
pasv_enable=YES
pasv_address=127.0.0.1
port_enable=YES
connect_from_port_20=NO
xferlog_enable=YES
xferlog_std_format=NO
log_ftp_protocol=YES
vsftpd_log_file={log}
syslog_enable=NO
check_shell=NO
hide_ids=NO
"""

# --writable: anonymous users may store, append, create folders, rename and delete. The
# sessions run as daemon, so the folders they write to must let that user in.
WRITABLE = """write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
allow_writeable_chroot=YES
"""

# vsftpd's own cipher list is one that today's TLS libraries no longer offer.
TLS = """ssl_enable=YES
rsa_cert_file={cert}
rsa_private_key_file={key}
allow_anon_ssl=YES
force_anon_logins_ssl=NO
force_anon_data_ssl=NO
force_local_logins_ssl=NO
force_local_data_ssl=NO
require_ssl_reuse=NO
ssl_request_cert=NO
ssl_ciphers=HIGH
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--writable", action="store_true")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    die_with_parent()

    if not os.access(SERVER, os.X_OK):
        sys.exit("vsftpd is not unpacked at %s: run scripts/install-deps test" % SERVER)
    empty = os.path.join(args.work, "empty")
    os.makedirs(empty, exist_ok=True)
    os.chmod(empty, 0o755)
    config = os.path.join(args.work, "vsftpd.conf")
    with open(config, "w") as f:
        text = CONFIG.format(root=args.root, empty=empty, log=args.log)
        if args.writable:
            text = text.replace("write_enable=NO\n", "") + WRITABLE
        if args.cert:
            text += TLS.format(cert=args.cert, key=args.key)
        f.write(text)

    def start(connection):
        child = subprocess.Popen([SERVER, config], stdin=connection, stdout=connection,
                                 stderr=subprocess.DEVNULL)
        connection.close()
        return child

    serve_each_connection(start)


if __name__ == "__main__":
    main()
