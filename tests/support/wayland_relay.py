#!/usr/bin/env python3
"""A Wayland relay that tells the focused window as maximised.

Usage: wayland_relay.py LISTEN_SOCKET COMPOSITOR_SOCKET

Passes every message (and the file descriptors that come with them) between
the clients that connect to LISTEN_SOCKET and the compositor unchanged, but
for the foreign-toplevel state events: there each "activated" becomes
"maximized". sway tiles windows rather than maximising them and tells other
programs only of full screen and focus; through the relay a client sees the
focused window as a maximised one, while sway goes on calling the frames of
what lies under it back.
"""
import array
import os
import select
import socket
import struct
import sys

MAX_FDS = 28  # the most libwayland sends with one message
ACTIVATED, MAXIMIZED = 2, 0
MANAGER = b"zwlr_foreign_toplevel_manager_v1"


class Link:
    """One client's connection, and what it has bound."""

    def __init__(self, client, compositor):
        self.client, self.compositor = client, compositor
        self.pending = {client: b"", compositor: b""}
        self.fds = {client: [], compositor: []}
        self.registries, self.managers, self.handles = set(), set(), set()

    def peer(self, side):
        return self.compositor if side is self.client else self.client

    def pump(self, side):
        """Reads what came on one side and passes its whole messages on;
        False once that side has closed."""
        fds = array.array("i")
        data, ancillary, _, _ = side.recvmsg(65536, socket.CMSG_SPACE(MAX_FDS * fds.itemsize))
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                fds.frombytes(payload[: len(payload) - len(payload) % fds.itemsize])
        self.fds[side].extend(fds)
        if not data:
            return False
        buffer = self.pending[side] + data
        out, at = bytearray(), 0
        while len(buffer) - at >= 8:
            target, word = struct.unpack_from("=II", buffer, at)
            size, opcode = word >> 16, word & 0xFFFF
            if size < 8 or len(buffer) - at < size:
                break
            message = bytearray(buffer[at : at + size])
            if side is self.client:
                self.request(target, opcode, message)
            else:
                self.event(target, opcode, message)
            out += message
            at += size
        self.pending[side] = buffer[at:]
        # Descriptors may go ahead of the bytes of their message: the
        # receiver queues them apart.
        passing, self.fds[side] = self.fds[side], []
        ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", passing).tobytes())] if passing else []
        peer = self.peer(side)
        sent = peer.sendmsg([bytes(out)], ancillary) if out or passing else 0
        if sent < len(out):
            peer.sendall(bytes(out[sent:]))
        for fd in passing:
            os.close(fd)
        return True

    def request(self, target, opcode, message):
        if target == 1 and opcode == 1:  # wl_display.get_registry
            self.registries.add(struct.unpack_from("=I", message, 8)[0])
        elif target in self.registries and opcode == 0:  # wl_registry.bind
            length = struct.unpack_from("=I", message, 12)[0]
            interface = bytes(message[16 : 16 + length - 1])
            after = 16 + (length + 3) // 4 * 4
            if interface == MANAGER:
                self.managers.add(struct.unpack_from("=I", message, after + 4)[0])

    def event(self, target, opcode, message):
        if target in self.managers and opcode == 0:  # toplevel
            self.handles.add(struct.unpack_from("=I", message, 8)[0])
        elif target in self.handles and opcode == 4:  # state
            count = struct.unpack_from("=I", message, 8)[0] // 4
            for i in range(count):
                if struct.unpack_from("=I", message, 12 + 4 * i)[0] == ACTIVATED:
                    struct.pack_into("=I", message, 12 + 4 * i, MAXIMIZED)
        elif target in self.handles and opcode == 6:  # closed
            self.handles.discard(target)


def main():
    listen_path, compositor_path = sys.argv[1:3]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(listen_path)
    listener.listen(8)
    links = {}
    while True:
        ready, _, _ = select.select([listener, *links], [], [])
        for sock in ready:
            if sock is listener:
                client, _ = listener.accept()
                compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                compositor.connect(compositor_path)
                link = Link(client, compositor)
                links[client] = links[compositor] = link
                continue
            link = links.get(sock)
            if link is None:
                continue
            try:
                alive = link.pump(sock)
            except OSError:
                alive = False
            if not alive:
                for side in (link.client, link.compositor):
                    links.pop(side, None)
                    side.close()


if __name__ == "__main__":
    main()
