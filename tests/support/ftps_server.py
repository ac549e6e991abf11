"""An FTP server that takes logins and files only over TLS (AUTH TLS, PROT P).

    ftps_server.py PORT FOLDER USER PASSWORD TLS-FOLDER

Makes a throw-away certificate for 127.0.0.1 in TLS-FOLDER (cert.pem, key.pem),
then serves FOLDER, with write access, on 127.0.0.1:PORT. Every command and
reply is logged to standard error.
"""
import datetime
import ipaddress
import logging
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class DataHandler(TLS_DTPHandler):
    """Reads the TLS handshake of a data connection that begins before its
    transfer command, as libcurl's does (pyftpdlib 1.5.7 closes it instead)."""

    def readable(self):
        return self._ssl_accepting or super().readable()


def make_certificate(folder):
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    certificate = (
        x509.CertificateBuilder()
        .subject_name(name)
        .issuer_name(name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(minutes=5))
        .not_valid_after(now + datetime.timedelta(days=1))
        .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                       critical=False)
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
        .sign(key, hashes.SHA256())
    )
    cert_path = os.path.join(folder, "cert.pem")
    key_path = os.path.join(folder, "key.pem")
    with open(key_path, "wb") as out:
        out.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                    serialization.NoEncryption()))
    with open(cert_path + ".new", "wb") as out:
        out.write(certificate.public_bytes(serialization.Encoding.PEM))
    os.replace(cert_path + ".new", cert_path)
    return cert_path, key_path


def main():
    port, folder, user, password, tls_folder = sys.argv[1:6]
    cert_path, key_path = make_certificate(tls_folder)
    config_logging(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elradfmwMT")
    handler = TLS_FTPHandler
    handler.authorizer = authorizer
    handler.certfile = cert_path
    handler.keyfile = key_path
    handler.dtp_handler = DataHandler
    handler.tls_control_required = True
    handler.tls_data_required = True
    FTPServer(("127.0.0.1", int(port)), handler).serve_forever()


if __name__ == "__main__":
    main()
