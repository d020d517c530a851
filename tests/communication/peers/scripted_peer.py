#!/usr/bin/python3
"""A scripted controller for the cases no Modbus library produces on
purpose: silence, exception replies, wrong acknowledgements, replies that
are cut short, carry a bad CRC, come in pieces or come late, and a peer
that hangs up.

Every request it reads is appended, as hex, to the --log file (one line per
request) before it answers, so tests can count attempts.

  scripted_peer.py (--serial PATH | --tcp) --behaviour NAME [--first N]
                   [--after N] [--delay-ms MS] [--code C] [--count N]
                   [--reply-file FILE] [--log FILE]

--first N applies the behaviour to the first N requests only, --after N
only from request N + 1 on; the others get a proper acknowledgement.  TCP mode prints "PORT <n>" when listening.

Behaviours beyond the plain ones: "hangup" closes the connection (after
--delay-ms), "truncated" drops the acknowledgement's last byte (the CRC is
made over what is left), "protocol" answers over TCP
with protocol identifier 1, "fixed" sends the bytes of --reply-file as they
are (over TCP with the request's transaction identifier put in), "flood"
sends --count frames of another transaction before the acknowledgement
(TCP) or --count bytes that never close a frame instead of it (serial).
"""
import argparse
import os
import socket
import struct
import sys
import time


def crc16(data):
    reg = 0xFFFF
    for byte in data:
        reg ^= byte
        for _ in range(8):
            reg = (reg >> 1) ^ 0xA001 if reg & 1 else reg >> 1
    return bytes([reg & 0xFF, reg >> 8])


def rtu_request_length(buf):
    """Length of an RTU request (CRC included) or None while unknown."""
    if len(buf) < 3:
        return None
    fn = buf[1]
    if fn in (0x03, 0x04, 0x06):
        return 8
    if fn == 0x10:
        return 9 + buf[6] if len(buf) >= 7 else None
    if fn == 0x70:
        return 3 + (62 if buf[2] == 0x48 else buf[2]) + 2
    if fn == 0x71:
        return 3 + buf[2] + 2
    return len(buf)


def acknowledgement(pdu_with_unit):
    unit, fn = pdu_with_unit[0], pdu_with_unit[1]
    body = pdu_with_unit[2:]
    if fn == 0x10:
        return bytes([unit, fn]) + body[0:4]
    if fn == 0x06:
        return bytes([unit, fn]) + body[0:4]
    if fn in (0x03, 0x04):
        count = struct.unpack(">H", body[2:4])[0]
        data = bytes(2 * count)
        return bytes([unit, fn, len(data)]) + data
    if fn == 0x70:
        return bytes([unit, fn, 2]) + body[1:3]
    if fn == 0x71:
        return bytes([unit, fn, 2]) + body[1:3]
    return bytes([unit, fn | 0x80, 1])


def wrong_acknowledgement(request):
    unit, fn = request[0], request[1]
    reply = bytearray(acknowledgement(request))
    if fn == 0x10:
        reply[5] ^= 0x01          # another register count
    elif fn == 0x71:
        reply[4] ^= 0x01          # another fragment index
    else:
        reply[1] = 0x71 if fn == 0x70 else 0x70   # another function
    return bytes(reply)


class Peer:
    def __init__(self, args):
        self.args = args
        self.count = 0

    def log(self, request):
        if self.args.log:
            with open(self.args.log, "a") as handle:
                handle.write(request.hex() + "\n")

    def plan(self, request):
        """List of (delay seconds, bytes or None for hang-up) to send."""
        self.count += 1
        behaviour = self.args.behaviour
        if self.args.first and self.count > self.args.first:
            behaviour = "ok"
        if self.count <= self.args.after:
            behaviour = "ok"
        ack = acknowledgement(request)
        delay = self.args.delay_ms / 1000.0
        if behaviour == "ok":
            return [(0, ack)]
        if behaviour == "echo70":
            # Control replies without a count byte: slave, 0x70, sub-command.
            if request[1] == 0x70:
                return [(0, bytes([request[0], 0x70]) + request[3:5])]
            return [(0, ack)]
        if behaviour == "bare70":
            # The shortest control reply: slave and 0x70 alone.
            if request[1] == 0x70:
                return [(0, bytes([request[0], 0x70]))]
            return [(0, ack)]
        if behaviour == "silent":
            return []
        if behaviour == "exception":
            return [(0, bytes([request[0], request[1] | 0x80, self.args.code]))]
        if behaviour == "wrong":
            return [(0, wrong_acknowledgement(request))]
        if behaviour == "wrongslave":
            return [(0, bytes([(ack[0] + 1) & 0xFF]) + ack[1:])]
        if behaviour == "short2":
            return [(0, ack[:2] + b"RAW")]
        if behaviour == "badcrc":
            return [(0, ack + b"BADCRC")]
        if behaviour == "split":
            return [(0, ack + b"SPLIT")]
        if behaviour == "late":
            return [(delay, ack)]
        if behaviour == "hangup":
            return [(delay, None)]
        if behaviour == "truncated":
            return [(0, ack[:-1])]
        if behaviour == "protocol":
            return [(0, ack + b"PROTO")]
        if behaviour == "fixed":
            with open(self.args.reply_file, "rb") as handle:
                return [(0, handle.read() + b"FIXED")]
        if behaviour == "flood":
            return [(0, ack + b"FLOOD")]
        raise SystemExit("unknown behaviour " + behaviour)


def rtu_frame(args, body):
    """Turns a plan entry into serial bytes (one or more writes)."""
    if body.endswith(b"FIXED"):
        return [body[:-5]]
    if body.endswith(b"FLOOD"):
        # Slave and function of the reply, then bytes that never close a
        # CRC; sent in pieces as a long stream would come.
        junk = body[:2] + b"\x55" * args.count
        return [junk[i:i + 4096] for i in range(0, len(junk), 4096)]
    if body.endswith(b"PROTO"):
        body = body[:-5]
    if body.endswith(b"RAW"):
        return [body[:-3]]
    if body.endswith(b"BADCRC"):
        body = body[:-6]
        crc = crc16(body)
        return [body + bytes([crc[0] ^ 0xFF, crc[1]])]
    if body.endswith(b"SPLIT"):
        body = body[:-5]
        frame = body + crc16(body)
        return [frame[:3], frame[3:]]
    return [body + crc16(body)]


def run_serial(args, peer):
    import serial
    port = serial.Serial(args.serial, 19200, timeout=0.01)
    print("READY", flush=True)
    buf = b""
    while True:
        chunk = port.read(512)
        if chunk:
            buf += chunk
        length = rtu_request_length(buf)
        while length is not None and len(buf) >= length:
            request, buf = buf[:length - 2], buf[length:]
            peer.log(request)
            for delay, body in peer.plan(request):
                time.sleep(delay)
                if body is None:
                    port.close()
                    return
                pieces = rtu_frame(args, body)
                for index, piece in enumerate(pieces):
                    if index:
                        port.flush()
                        time.sleep(0.04)
                    port.write(piece)
                port.flush()
            length = rtu_request_length(buf)


def tcp_frames(args, tid, body):
    def mbap(pdu, protocol=0, transaction=tid):
        return struct.pack(">HHH", transaction, protocol, len(pdu)) + pdu
    if body.endswith(b"FIXED"):
        return [struct.pack(">H", tid) + body[2:-5]]
    if body.endswith(b"FLOOD"):
        other = mbap(body[:-5], transaction=tid ^ 0x8000)
        return [other * args.count + mbap(body[:-5])]
    if body.endswith(b"PROTO"):
        return [mbap(body[:-5], protocol=1)]
    if body.endswith(b"RAW"):
        return [mbap(body[:-3])]
    if body.endswith(b"BADCRC"):
        return [mbap(body[:-6])]
    if body.endswith(b"SPLIT"):
        frame = mbap(body[:-5])
        return [frame[:4], frame[4:]]
    return [mbap(body)]


def run_tcp(args, peer):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    print("PORT %d" % server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        buf = b""
        while True:
            chunk = conn.recv(1024)
            if not chunk:
                break
            buf += chunk
            while len(buf) >= 6:
                length = struct.unpack(">H", buf[4:6])[0]
                if len(buf) < 6 + length:
                    break
                tid = struct.unpack(">H", buf[0:2])[0]
                request, buf = buf[6:6 + length], buf[6 + length:]
                peer.log(request)
                hung_up = False
                for delay, body in peer.plan(request):
                    time.sleep(delay)
                    if body is None:
                        conn.close()
                        hung_up = True
                        break
                    for index, piece in enumerate(tcp_frames(args, tid, body)):
                        if index:
                            time.sleep(0.04)
                        conn.sendall(piece)
                if hung_up:
                    break
            else:
                continue
            if conn.fileno() == -1:
                break
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--serial")
    parser.add_argument("--tcp", action="store_true")
    parser.add_argument("--behaviour", default="ok")
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--after", type=int, default=0)
    parser.add_argument("--delay-ms", type=int, default=0)
    parser.add_argument("--code", type=int, default=2)
    parser.add_argument("--count", type=int, default=0)
    parser.add_argument("--reply-file")
    parser.add_argument("--log")
    args = parser.parse_args()
    peer = Peer(args)
    try:
        if args.tcp:
            run_tcp(args, peer)
        else:
            run_serial(args, peer)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
