"""A real FTP server on 127.0.0.1 for the upload tests (pyftpdlib).

Prints "PORT <number>" once it listens, then serves until killed.
  --root DIR           the folder the user sees as "/"
  --user U --password P
  --tls CERT           offer explicit TLS (AUTH TLS) with the key and certificate in CERT
  --drop-after N       close the data and the control connection once N bytes of one upload
                       have arrived (a server that goes away in the middle of a file)
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="u")
    parser.add_argument("--password", default="p")
    parser.add_argument("--tls")
    parser.add_argument("--drop-after", type=int, default=0)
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

    handler.authorizer = authorizer
    handler.banner = "plotforge test server ready."
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
