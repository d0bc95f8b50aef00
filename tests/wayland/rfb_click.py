#!/usr/bin/env python3
"""A click through a VNC server on loopback (wayvnc without authentication): moves the
pointer to X Y, presses and releases the left button.

  rfb_click.py PORT X Y
"""
import socket
import struct
import sys
import time


def receive(connection, count):
    data = b""
    while len(data) < count:
        part = connection.recv(count - len(data))
        if not part:
            raise SystemExit("rfb_click: the server closed the connection")
        data += part
    return data


def main():
    port, x, y = (int(argument) for argument in sys.argv[1:4])
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        receive(connection, 12)
        connection.sendall(b"RFB 003.008\n")
        count = receive(connection, 1)[0]
        if count == 0:
            raise SystemExit("rfb_click: the server refused the connection")
        if 1 not in receive(connection, count):
            raise SystemExit("rfb_click: the server asks for authentication")
        connection.sendall(bytes([1]))
        if struct.unpack(">I", receive(connection, 4))[0] != 0:
            raise SystemExit("rfb_click: the server refused the security type None")
        connection.sendall(bytes([1]))  # shared
        name_length = struct.unpack(">I", receive(connection, 24)[20:24])[0]
        receive(connection, name_length)
        for mask in (0, 1, 0):
            connection.sendall(struct.pack(">BBHH", 5, mask, x, y))
            time.sleep(0.2)
    return 0


sys.exit(main())
