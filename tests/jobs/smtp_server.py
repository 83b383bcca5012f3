#!/usr/bin/python3
"""A mail server on the loopback for korva-jobs' tests (aiosmtpd).

smtp_server.py MODE CERT KEY USER PASSWORD_FILE FOLDER

MODE is "tls" (TLS from the first byte), "starttls" (STARTTLS required
before anything else) or "plain" (no TLS offered at all, AUTH allowed in clear:
a server a client must not trust with a password). The server listens on 127.0.0.1 on a free port,
prints "ready PORT" once it takes connections, accepts AUTH (PLAIN, LOGIN)
only for USER with the password in PASSWORD_FILE and only over TLS, and
saves each message it takes as FOLDER/NNN.eml. A message to an address
beginning with "refuse" is refused at DATA with 554. It runs until its
standard input closes (the test ends, or dies) or it gets SIGTERM.
"""

import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        if not session.authenticated:
            return "530 5.7.0 Authentication required"
        if any(to.lower().startswith("refuse") for to in envelope.rcpt_tos):
            return "554 5.7.1 Message refused by policy"
        with self.lock:
            self.count += 1
            name = os.path.join(self.folder, "%03d.eml" % self.count)
        with open(name + ".part", "wb") as out:
            out.write(envelope.original_content)
        os.rename(name + ".part", name)
        return "250 2.0.0 Saved"


def main():
    mode, cert, key, user, password_file, folder = sys.argv[1:7]
    with open(password_file) as f:
        password = f.readline().rstrip("\n").encode()
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
              and auth_data.password == password)
        return AuthResult(success=ok, handled=False)

    port = free_port()
    common = dict(hostname="127.0.0.1", port=port, authenticator=authenticator,
                  auth_required=True)
    if mode == "tls":
        controller = Controller(Saver(folder), ssl_context=context, auth_require_tls=False,
                                **common)
    elif mode == "plain":
        controller = Controller(Saver(folder), auth_require_tls=False, **common)
    else:
        controller = Controller(Saver(folder), tls_context=context, require_starttls=True,
                                auth_require_tls=True, **common)
    controller.start()
    signal.signal(signal.SIGTERM, lambda *_: (controller.stop(), os._exit(0)))
    print("ready %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
