"""A real FTP server on 127.0.0.1 for the upload tests (pyftpdlib).

Prints "PORT <number>" once it listens, then serves until killed.
  --root DIR           the folder the user sees as "/"
  --user U --password P
  --tls CERT           offer explicit TLS (AUTH TLS) with the key and certificate in CERT
  --drop-after N       close the data and the control connection once N bytes of one upload
                       have arrived (a server that goes away in the middle of a file)

Faults a well-behaved server never shows:
  --keep-bytes N       keep only the first N bytes of every upload and still answer 226 (a full
                       disk or a quota that the server does not report)
  --no-size            refuse SIZE (502), as old servers do; the listing still gives sizes
  --listing-bytes N    answer LIST and NLST with N bytes of made-up names, whatever the folder
  --fold-case          find names in any letter case, as a Windows server does
  --mute               take connections but never greet (a server that hangs)
"""
import argparse
import io
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer, DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def made_up_listing(total, names_only):
    """`total` bytes of listing lines, in blocks."""
    block = bytearray()
    n = 0
    sent = 0
    while sent < total:
        name = b"file%09d.txt" % n
        n += 1
        block += name + b"\r\n" if names_only else \
            b"-rw-r--r--    1 owner    group        1234 Jan 01  2020 " + name + b"\r\n"
        if len(block) >= 65536:
            piece = bytes(block[: total - sent])
            sent += len(piece)
            block.clear()
            yield piece
    if block and sent < total:
        yield bytes(block[: total - sent])


def keeping_file(limit):
    class KeepingFile(io.FileIO):
        def write(self, data):
            room = max(0, limit - self.tell())
            super().write(bytes(data[:room]))
            if len(data) > room:
                self.seek(len(data) - room, os.SEEK_CUR)
            return len(data)

        def close(self):
            # What was "written" past the limit never reaches the disk.
            if not self.closed and self.writable():
                self.truncate(min(self.tell(), limit))
            super().close()

    return KeepingFile


def fold_case_path(root, path):
    """The real path of `path` below `root`, each part matched in any letter case."""
    rel = os.path.relpath(path, root)
    if rel == "." or rel.startswith(".."):
        return path
    real = root
    for part in rel.split(os.sep):
        candidate = os.path.join(real, part)
        if not os.path.lexists(candidate) and os.path.isdir(real):
            for existing in os.listdir(real):
                if existing.lower() == part.lower():
                    candidate = os.path.join(real, existing)
                    break
        real = candidate
    return real


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="u")
    parser.add_argument("--password", default="p")
    parser.add_argument("--tls")
    parser.add_argument("--drop-after", type=int, default=0)
    parser.add_argument("--keep-bytes", type=int, default=-1)
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--listing-bytes", type=int, default=0)
    parser.add_argument("--fold-case", action="store_true")
    parser.add_argument("--mute", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = args.tls
        handler.tls_control_required = False
        handler.tls_data_required = False

        # curl starts TLS on a data connection as soon as it is open, before the command that
        # uses it; pyftpdlib would take the early handshake bytes for a hang-up.
        class EagerTLSDTP(handler.dtp_handler):
            def readable(self):
                if self._ssl_accepting:
                    return True
                return super().readable()

        handler.dtp_handler = EagerTLSDTP
    else:
        handler = FTPHandler

    if args.drop_after > 0:
        limit = args.drop_after

        class DroppingDTP(handler.dtp_handler):
            def handle_read_event(self):
                super().handle_read_event()
                if self.receive and self.tot_bytes_received >= limit:
                    control = self.cmd_channel
                    self.close()
                    control.close()

        handler.dtp_handler = DroppingDTP

    class FaultyFS(AbstractedFS):
        def ftp2fs(self, ftppath):
            path = super().ftp2fs(ftppath)
            return fold_case_path(self.root, path) if args.fold_case else path

        def open(self, filename, mode):
            if args.keep_bytes >= 0 and ("w" in mode or "a" in mode or "+" in mode):
                return keeping_file(args.keep_bytes)(filename, mode.replace("b", ""))
            return super().open(filename, mode)

    base = handler

    class FaultyHandler(base):
        def handle(self):
            if not args.mute:
                super().handle()

        def ftp_SIZE(self, path):
            if args.no_size:
                self.respond("502 Command not implemented.")
                return None
            return super().ftp_SIZE(path)

        def ftp_LIST(self, path):
            if not args.listing_bytes:
                return super().ftp_LIST(path)
            producer = BufferedIteratorProducer(made_up_listing(args.listing_bytes, False))
            self.push_dtp_data(producer, isproducer=True, cmd="LIST")
            return path

        def ftp_NLST(self, path):
            if not args.listing_bytes:
                return super().ftp_NLST(path)
            producer = BufferedIteratorProducer(made_up_listing(args.listing_bytes, True))
            self.push_dtp_data(producer, isproducer=True, cmd="NLST")
            return path

    handler = FaultyHandler
    handler.abstracted_fs = FaultyFS
    handler.authorizer = authorizer
    handler.banner = "plotforge test server ready."
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
