#!/usr/bin/python3
"""A gallery web service for tests, on 127.0.0.1 and a free port.

It answers POSTs to /ws.php?format=json whose multipart form names a "pwg." method in
its field "method", keeps real state (users, sessions, categories, tags, chunks,
images) and speaks the real gallery's reply shapes: {"stat":"ok","result":...} and
{"stat":"fail","err":N,"message":...} with the HTTP status N when 400 <= N < 600,
non-ASCII escaped as \\uXXXX and "/" as "\\/", a session cookie pwg_id.

It prints "READY <port>", then takes one JSON command a line on standard input and
answers each with one JSON line:
  {"do": "category", "name": ..., "parent": id}      -> {"id": N}
  {"do": "tag", "name": ...}                         -> {"id": N}
  {"do": "image", "md5": ..., "comment": ..., "categories": [..], "tags": [..]} -> {"id": N}
  {"do": "misbehave", "mode": M, "method": name or absent for any, "times": n,
   "fields": {name: value, ...} (only requests whose fields hold these values),
   "size": n (for "huge" and "long-message")}
        M: "no-brace" (a body without "{"), "header-brace" (a header holding "{"),
           "cut" (the reply cut after 11 characters), "close" (the connection closed
           without a reply), "stall" (no reply ever), "error-status" (the HTTP status
           500 whatever the body says), "refuse" (the request refused with the error
           1002), "huge" (a reply of "size" bytes, sent while the client reads),
           "long-message" (a refusal whose message is "size" characters long), "exists"
           (the refusal of a tag name taken, whatever the tags are), "stop" (the request
           is answered, then the web server stops: its port refuses connections and every
           other connection is closed), "down" (the web server stops at the request, which
           gets no reply: its connection is reset), "reset" (the request's connection is
           reset with no reply, as when the host could not be reached for a moment; the
           web server goes on)
  {"do": "expire"}   -> {"ok": true}: every session is dropped, as the gallery drops idle ones
  {"do": "records"}  -> {"records": [{"method", "fields": [[name, value]...], "cookies", "path"}]}
  {"do": "images"}   -> {"images": [...]}: each image with the MD5 of every chunk type
                        joined and decoded ("chunk_md5") beside the sums sent ("sums")
  {"do": "forget"}   -> drops images, chunks and records; with "what": "records" the
                        records only

As the real gallery does, it answers a request outside a session with the HTTP status 401
and the error 401 "Access denied"; it files a photo sent with "categories" 0 (the root) in
no album, and with 0 beside a category also in no album, with the HTTP status 500 and
"stat" "ok"; it compares tag names ignoring letter case and accents; with "--version 17.0"
it refuses a photo whose original_filename's extension does not match the format of the
bytes it keeps (415).
"""
import argparse
import base64
import hashlib
import http.cookies
import http.server
import json
import os
import secrets
import socket
import ssl
import struct
import sys
import threading
import unicodedata
from email import policy
from email.parser import BytesParser

import peer_common


class Failure(Exception):
    def __init__(self, err, message):
        super().__init__(message)
        self.err = err
        self.message = message


def comparable(name):
    """A tag name as the gallery's database compares it: without accents or letter case."""
    decomposed = unicodedata.normalize("NFD", name)
    return "".join(ch for ch in decomposed if unicodedata.category(ch) != "Mn").casefold()


SIGNATURES = [(0, b"\xff\xd8\xff", "image/jpeg"), (0, b"\x89PNG\r\n\x1a\n", "image/png"),
              (0, b"GIF8", "image/gif"), (0, b"II*\x00", "image/tiff"), (0, b"MM\x00*", "image/tiff"),
              (0, b"BM", "image/bmp"), (8, b"WEBP", "image/webp")]
EXTENSIONS = {"jpg": "image/jpeg", "jpeg": "image/jpeg", "png": "image/png", "gif": "image/gif",
              "tif": "image/tiff", "tiff": "image/tiff", "bmp": "image/bmp", "webp": "image/webp"}


def mime_of(data):
    for at, signature, mime in SIGNATURES:
        if data[at:at + len(signature)] == signature:
            return mime
    return "application/octet-stream"


class Gallery:
    def __init__(self, user, password, nb_images_text, tag_exists_err=1003, version="16.4"):
        self.lock = threading.Lock()
        self.users = {user: password}
        self.sessions = set()
        self.categories = []  # dicts, in creation order
        self.tags = []
        self.images = []
        self.chunks = {}  # (sum, type, position) -> Base64 text
        self.records = []
        self.misbehaviour = []
        self.nb_images_text = nb_images_text
        self.tag_exists_err = tag_exists_err
        self.version = tuple(int(part) for part in version.split("."))
        self.status_override = None  # an HTTP status the last call answers with
        self.connections = set()  # the sockets of the requests' connections
        self.next_id = {"category": 1, "tag": 1, "image": 1}

    def new_id(self, kind):
        n = self.next_id[kind]
        self.next_id[kind] = n + 1
        return n

    # ---- state made by the tests

    def add_category(self, name, parent=None, comment=""):
        parent_row = self.category(parent) if parent not in (None, "", "0", 0) else None
        if parent not in (None, "", "0", 0) and parent_row is None:
            raise Failure(500, "Unknown parent category id")
        cid = self.new_id("category")
        siblings = [c for c in self.categories if c["parent"] == (parent_row["id"] if parent_row else None)]
        rank = str(len(siblings) + 1)
        self.categories.append({
            "id": cid,
            "name": name,
            "comment": comment,
            "parent": parent_row["id"] if parent_row else None,
            "uppercats": (parent_row["uppercats"] + "," if parent_row else "") + str(cid),
            "global_rank": (parent_row["global_rank"] + "." if parent_row else "") + rank,
        })
        return cid

    def category(self, cid):
        return by_id(self.categories, cid)

    def add_tag(self, name):
        for t in self.tags:
            if comparable(t["name"]) == comparable(name):
                raise Failure(self.tag_exists_err, "This tag already exists")
        tid = self.new_id("tag")
        url_name = "".join(ch if ch.isalnum() else "_" for ch in name.lower())
        self.tags.append({"id": tid, "name": name, "url_name": url_name})
        return tid

    def add_image(self, md5, **values):
        iid = self.new_id("image")
        image = {"id": iid, "md5": md5, "name": "", "comment": "", "author": "", "date_creation": "",
                 "file": "", "categories": [], "tags": [], "chunk_md5": {}, "sums": {}, "kept_md5": ""}
        image.update(values)
        self.images.append(image)
        return iid

    def image(self, iid):
        return by_id(self.images, iid)

    def take_misbehaviour(self, method, fields):
        values = dict(fields)
        for m in self.misbehaviour:
            wanted = m.get("fields") or {}
            if m.get("method") in (None, method) and all(values.get(k) == v for k, v in wanted.items()):
                m["times"] -= 1
                if m["times"] <= 0:
                    self.misbehaviour.remove(m)
                return m
        return None

    # ---- the web service

    def call(self, method, fields, session):
        """Returns (result, cookie to set or None); raises Failure."""
        values = dict(fields)
        if method == "pwg.session.login":
            user, password = values.get("username"), values.get("password")
            if user not in self.users or self.users[user] != password:
                raise Failure(999, "Invalid username/password")
            token = secrets.token_hex(16)
            self.sessions.add(token)
            return True, token
        if session not in self.sessions:
            raise Failure(401, "Access denied")
        handler = METHODS.get(method)
        if handler is None:
            raise Failure(501, "Method name is not valid")
        return handler(self, values, session), None

    def logout(self, values, session):
        self.sessions.discard(session)
        return True

    def categories_list(self, values, session):
        out = []
        for c in self.categories:
            count = sum(1 for i in self.images if c["id"] in i["categories"])
            out.append({
                "id": str(c["id"]),
                "name": c["name"],
                "comment": c["comment"],
                "uppercats": c["uppercats"],
                "global_rank": c["global_rank"],
                "dir": None,
                "status": "public",
                "image_order": None,
                "nb_images": str(count) if self.nb_images_text else count,
            })
        return {"categories": out}

    def categories_add(self, values, session):
        name = required(values, "name")
        cid = self.add_category(name, values.get("parent"))
        return {"info": "Virtual album added", "id": cid}

    def tags_list(self, values, session):
        return {"tags": [{"id": str(t["id"]), "name": t["name"], "url_name": t["url_name"],
                          "lastmodified": "2024-01-01 00:00:00"} for t in self.tags]}

    def tags_add(self, values, session):
        name = required(values, "name")
        tid = self.add_tag(name)
        return {"info": 'Keyword "%s" added' % name, "id": tid}

    def images_exist(self, values, session):
        result = {}
        for md5 in required(values, "md5sum_list").split(","):
            found = [i for i in self.images if i["md5"] == md5]
            result[md5] = str(found[0]["id"]) if found else None
        return result

    def images_add_chunk(self, values, session):
        for key in ("data", "original_sum", "type", "position"):
            required(values, key)
        self.chunks[(values["original_sum"], values["type"], int(values["position"]))] = values["data"]
        return None

    def joined(self, md5, kind):
        positions = sorted(p for (s, t, p) in self.chunks if s == md5 and t == kind)
        text = "".join(self.chunks[(md5, kind, p)] for p in positions)
        try:
            return base64.b64decode(text, validate=True)
        except ValueError:
            raise Failure(500, "[ws_images_add] invalid chunk data")

    def images_add(self, values, session):
        for key in ("original_sum", "file_sum", "thumbnail_sum"):
            required(values, key)
        if "original_filename" not in values:
            raise Failure(415, "original_filename is missing")
        md5 = values["original_sum"]
        if any(i["md5"] == md5 for i in self.images):
            raise Failure(500, "[ws_images_add] file already exists")
        kinds = {"file": "file_sum", "thumb": "thumbnail_sum", "high": "high_sum"}
        chunk_md5 = {}
        for kind in kinds:
            if any(s == md5 and t == kind for (s, t, p) in self.chunks):
                chunk_md5[kind] = hashlib.md5(self.joined(md5, kind)).hexdigest()
            elif kind != "high":
                chunk_md5[kind] = hashlib.md5(b"").hexdigest()
        kept = self.joined(md5, "high" if "high_sum" in values else "file")
        extension = values["original_filename"].rsplit(".", 1)[-1].lower() if "." in values["original_filename"] else ""
        mime = mime_of(kept)
        if self.version >= (17, 0) and EXTENSIONS.get(extension) != mime:
            raise Failure(415, 'The file extension "%s" does not match its MIME type "%s"' % (extension, mime))
        categories = id_list(values.get("categories", ""), ";")
        if 0 in categories:
            # The root is no album; beside a real category the gallery fails half-way,
            # linking no album either, and says "ok" with the HTTP status 500.
            if len(categories) > 1:
                self.status_override = 500
            categories = []
        iid = self.add_image(
            md5,
            name=values.get("name", ""),
            comment=values.get("comment", ""),
            author=values.get("author", ""),
            date_creation=values.get("date_creation", ""),
            file=values["original_filename"],
            categories=categories,
            tags=id_list(values.get("tag_ids", ""), ","),
            chunk_md5=chunk_md5,
            sums={kind: values[key] for kind, key in kinds.items() if key in values},
            kept_md5=hashlib.md5(kept).hexdigest(),
            kept_size=len(kept),
        )
        for key in [k for k in self.chunks if k[0] == md5]:
            del self.chunks[key]
        return {"image_id": iid, "url": "picture.php?/%d" % iid}

    def images_set_info(self, values, session):
        image = self.image(required(values, "image_id"))
        if image is None:
            raise Failure(1003, "image_id not found")
        single = values.get("single_value_mode", "fill_if_empty")
        multiple = values.get("multiple_value_mode", "append")
        for key in ("name", "author", "date_creation", "comment"):
            if key in values and (single == "replace" or not image[key]):
                image[key] = values[key]
        for key, param, sep in (("categories", "categories", ";"), ("tags", "tag_ids", ",")):
            if param in values:
                ids = id_list(values[param], sep)
                image[key] = ids if multiple == "replace" else image[key] + [i for i in ids if i not in image[key]]
        return None

    def images_get_info(self, values, session):
        image = self.image(required(values, "image_id"))
        if image is None:
            raise Failure(1003, "image_id not found")
        return {k: image[k] for k in ("id", "name", "comment", "author", "date_creation", "file")}


METHODS = {
    "pwg.session.logout": Gallery.logout,
    "pwg.categories.getAdminList": Gallery.categories_list,
    "pwg.categories.add": Gallery.categories_add,
    "pwg.tags.getAdminList": Gallery.tags_list,
    "pwg.tags.add": Gallery.tags_add,
    "pwg.images.exist": Gallery.images_exist,
    "pwg.images.addChunk": Gallery.images_add_chunk,
    "pwg.images.add": Gallery.images_add,
    "pwg.images.setInfo": Gallery.images_set_info,
    "pwg.images.getInfo": Gallery.images_get_info,
}


def by_id(items, wanted):
    return next((item for item in items if str(item["id"]) == str(wanted)), None)


def required(values, key):
    if key not in values:
        raise Failure(1002, "Missing parameters: %s" % key)
    return values[key]


def id_list(text, sep):
    return [int(part.split(",")[0]) for part in text.split(sep) if part.strip().split(",")[0].isdigit()]


def encode(payload):
    """JSON as the gallery writes it: no blanks, non-ASCII escaped, "/" escaped."""
    return json.dumps(payload, ensure_ascii=True, separators=(",", ":")).replace("/", "\\/").encode("ascii")


def form_fields(content_type, body):
    # The compat32 policy reads a chunk's 200000 characters several times faster.
    message = BytesParser(policy=policy.compat32).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    if not message.is_multipart():
        return []
    fields = []
    for part in message.get_payload():
        name = part.get_param("name", header="content-disposition")
        fields.append((name, part.get_payload(decode=True).decode("utf-8")))
    return fields


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    gallery = None
    stalls = threading.Event()  # never set: a stalled request waits for the end

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        # Headers and body go out in separate writes: without this each reply would wait
        # for the client's delayed acknowledgement.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with self.gallery.lock:
            self.gallery.connections.add(self.connection)

    def finish(self):
        with self.gallery.lock:
            self.gallery.connections.discard(self.connection)
        super().finish()

    def stop_server(self):
        """Stops the web server as its host would: the port refuses connections, and every
        connection but this request's is closed. The command input stays."""
        self.server.shutdown()  # waits for the accepting loop to end
        self.server.server_close()
        with self.gallery.lock:
            others = [c for c in self.gallery.connections if c is not self.connection]
        for connection in others:
            try:
                connection.shutdown(socket.SHUT_RDWR)  # wakes its handler, which closes it
            except OSError:
                pass

    def do_GET(self):
        self.reply(405, b"Method Not Allowed", "text/plain")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if not self.path.lstrip("/").startswith("ws.php"):
            self.reply(404, b"Not Found", "text/plain")
            return
        fields = form_fields(self.headers.get("Content-Type", ""), body)
        cookie = http.cookies.SimpleCookie(self.headers.get("Cookie", ""))
        cookies = {key: morsel.value for key, morsel in cookie.items()}
        method = fields[0][1] if fields and fields[0][0] == "method" else ""
        g = self.gallery
        with g.lock:
            g.records.append({"method": method, "fields": fields, "cookies": cookies,
                              "path": self.requestline.split(" ")[1]})
            misbehaviour = g.take_misbehaviour(method, fields[1:]) or {}
            mode = misbehaviour.get("mode")
            size = misbehaviour.get("size", 0)
            token = None
            if mode not in ("close", "stall", "huge", "down", "reset"):
                try:
                    if mode == "refuse":
                        raise Failure(1002, "Invalid parameters")
                    if mode == "exists":
                        raise Failure(g.tag_exists_err, "This tag already exists")
                    if mode == "long-message":
                        raise Failure(1002, "x" * size)
                    g.status_override = None
                    result, token = g.call(method, fields[1:], cookies.get("pwg_id"))
                    status, payload = g.status_override or 200, {"stat": "ok", "result": result}
                except Failure as f:
                    token = None
                    status = f.err if 400 <= f.err < 600 else 200
                    payload = {"stat": "fail", "err": f.err, "message": f.message}
                except (KeyError, ValueError) as e:
                    token = None
                    status, payload = 500, {"stat": "fail", "err": 500, "message": str(e)}
        if mode in ("stop", "down"):
            # Before any reply goes out: the client's next request finds the port closed.
            self.stop_server()
            self.close_connection = True
        if mode in ("down", "reset"):
            # Closed at once with nothing unsent lingering: the client sees a reset.
            self.close_connection = True
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            os.close(self.connection.detach())
            return
        if mode == "close":
            self.close_connection = True
            return
        if mode == "stall":
            self.stalls.wait()
            return
        if mode == "huge":
            self.send_huge(size)
            return
        headers = []
        if token:
            headers.append(("Set-Cookie", "pwg_id=%s; path=/; HttpOnly" % token))
        data = encode(payload)
        if mode == "no-brace":
            data = b"<html><body>Service temporarily unavailable</body></html>"
        if mode == "header-brace":
            headers.append(("X-Gallery-Note", "{not the body}"))
        if mode == "error-status":
            status = 500
        if mode == "stop":
            headers.append(("Connection", "close"))
        if mode == "cut":
            # No length announced: the body ends where the connection does.
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Connection", "close")
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(data[:11])
            self.close_connection = True
            return
        self.reply(status, data, "application/json", headers)

    def send_huge(self, size):
        """A category list of `size` bytes, written while the client takes it."""
        head = b'{"stat":"ok","result":{"categories":['
        entry = b'{"id":"1","name":"' + b"x" * 1000 + b'","uppercats":"1"},'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(size))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            self.wfile.write(head)
            sent = len(head)
            block = entry * 1000
            while sent < size:
                piece = block[:size - sent]
                self.wfile.write(piece)
                sent += len(piece)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading

    def reply(self, status, data, content_type, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)


def command(gallery, line):
    c = json.loads(line)
    what = c.get("do")
    with gallery.lock:
        try:
            if what == "category":
                return {"id": gallery.add_category(c["name"], c.get("parent"), c.get("comment", ""))}
            if what == "tag":
                return {"id": gallery.add_tag(c["name"])}
            if what == "image":
                values = {k: c[k] for k in ("name", "comment", "author", "categories", "tags") if k in c}
                return {"id": gallery.add_image(c["md5"], **values)}
        except Failure as f:
            return {"error": f.message}
        if what == "misbehave":
            gallery.misbehaviour.append({"mode": c["mode"], "method": c.get("method"), "times": c.get("times", 1),
                                         "fields": c.get("fields"), "size": c.get("size", 0)})
            return {"ok": True}
        if what == "records":
            return {"records": gallery.records}
        if what == "images":
            return {"images": gallery.images}
        if what == "expire":
            gallery.sessions.clear()
            return {"ok": True}
        if what == "forget":
            if c.get("what") != "records":
                gallery.images.clear()
                gallery.chunks.clear()
            gallery.records.clear()
            return {"ok": True}
    return {"error": "unknown command"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", default="admin")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--nb-images-text", action="store_true",
                        help='send "nb_images" as a string, as some galleries do')
    parser.add_argument("--tag-exists-err", type=int, default=1003,
                        help="the error for a tag name already taken: older galleries answer 500")
    parser.add_argument("--version", default="16.4",
                        help="the gallery's version: from 17.0 on a photo's extension must match its bytes")
    parser.add_argument("--cert", help="speak TLS with this certificate (PEM)")
    parser.add_argument("--key", help="and this key (PEM)")
    args = parser.parse_args()
    peer_common.die_with_parent()

    Handler.gallery = Gallery(args.user, args.password, args.nb_images_text, args.tag_exists_err, args.version)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("READY %d" % server.server_address[1], flush=True)
    for line in sys.stdin:
        if line.strip():
            print(json.dumps(command(Handler.gallery, line)), flush=True)
    # The process ends here; the server threads end with it.


if __name__ == "__main__":
    main()
