"""A Modbus RTU master that sends raw frames, for the simulator's slave tests.

Usage: raw_master.py PORT HEX [HEX ...]
Each HEX is one request as hex digits (the CRC is appended unless the frame
is given with --as-is before it). Prints one line per request: the reply as
lower-case hex, or "silent" when nothing comes within half a second.
"""
import sys

import serial


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes([crc & 0xFF, crc >> 8])


def main():
    port = serial.Serial(sys.argv[1], 19200, timeout=0.5)
    as_is = False
    for arg in sys.argv[2:]:
        if arg == "--as-is":
            as_is = True
            continue
        frame = bytes.fromhex(arg)
        if not as_is:
            frame += crc16(frame)
        as_is = False
        port.reset_input_buffer()
        port.write(frame)
        reply = port.read(256)
        print(reply.hex() if reply else "silent", flush=True)


main()
