#!/usr/bin/python3
"""A download controller built on pymodbus: answers the standard register
functions from its own datastore and the two download functions 0x70 and
0x71, reassembles the program image from its fragments and writes what it
holds to a JSON file when the end request arrives (and on SIGTERM).

Usage:
  controller_peer.py --serial /path/to/pty --dump out.json [--unit 1]
  controller_peer.py --tcp --dump out.json [--unit 1]   (prints PORT <n>)
  --net-address A.B.C.D and --net-port N|own fill the network registers
  260-263 (one register per part, so a part above 255 shows what else a
  register may hold) and 264 (own: the TCP port it listens on).
"""
import argparse
import asyncio
import json
import logging
import signal
import struct
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.pdu import ModbusRequest, ModbusResponse
from pymodbus.server.async_io import ModbusSerialServer, ModbusTcpServer
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer

logging.basicConfig(level=logging.CRITICAL)

STATE = {
    "map": None,          # hex of the 60-byte variable-type map
    "imageSize": None,    # size announced by the start request
    "fragments": {},      # index -> hex
    "fragmentOrder": [],
    "commands": [],       # sub-commands of function 0x70 in arrival order
    "ended": False,
}
ARGS = None
CONTEXT = None


def dump():
    slave = CONTEXT[ARGS.unit]
    values = slave.getValues(3, 0, 65536)
    registers = {str(i): v for i, v in enumerate(values) if v}
    fragments = STATE["fragments"]
    image = "".join(fragments[k] for k in sorted(fragments))
    out = dict(STATE)
    out["fragments"] = {str(k): v for k, v in fragments.items()}
    out["image"] = image
    out["registers"] = registers
    with open(ARGS.dump + ".tmp", "w") as handle:
        json.dump(out, handle)
    import os
    os.replace(ARGS.dump + ".tmp", ARGS.dump)


class DownloadReply(ModbusResponse):
    """slave, function, 0x02, two echo bytes (sub-command or fragment index)."""

    def __init__(self, function_code=0x70, echo=0, **kwargs):
        super().__init__(**kwargs)
        self.function_code = function_code
        self.echo = echo

    def encode(self):
        return struct.pack(">BH", 2, self.echo)

    def decode(self, data):
        self.echo = struct.unpack(">H", data[1:3])[0]


class ControlRequest(ModbusRequest):
    """Function 0x70: count byte, sub-command (2), payload."""
    function_code = 0x70

    def __init__(self, **kwargs):
        super().__init__(**kwargs)
        self.payload = b""

    @classmethod
    def calculateRtuFrameSize(cls, buffer):
        if len(buffer) < 3:
            raise IndexError
        # The map request declares 0x48 but carries 62 bytes after it.
        follow = 62 if buffer[2] == 0x48 else buffer[2]
        return 3 + follow + 2

    def decode(self, data):
        self.payload = bytes(data)

    def encode(self):
        return self.payload

    def execute(self, context):
        data = self.payload
        sub = struct.unpack(">H", data[1:3])[0] if len(data) >= 3 else 0xFFFF
        STATE["commands"].append(sub)
        if sub == 5:
            STATE["map"] = data[3:63].hex()
        elif sub == 1:
            STATE["imageSize"] = struct.unpack(">I", data[3:7])[0]
            STATE["fragments"].clear()
            STATE["fragmentOrder"].clear()
            STATE["ended"] = False
        elif sub == 3:
            STATE["ended"] = True
            dump()
        return DownloadReply(0x70, sub)


class FragmentRequest(ModbusRequest):
    """Function 0x71: n + 4, index (2), n (2), n image bytes."""
    function_code = 0x71

    def __init__(self, **kwargs):
        super().__init__(**kwargs)
        self.payload = b""

    @classmethod
    def calculateRtuFrameSize(cls, buffer):
        if len(buffer) < 3:
            raise IndexError
        return 3 + buffer[2] + 2

    def decode(self, data):
        self.payload = bytes(data)

    def encode(self):
        return self.payload

    def execute(self, context):
        data = self.payload
        index, size = struct.unpack(">HH", data[1:5])
        STATE["fragments"][index] = data[5:5 + size].hex()
        STATE["fragmentOrder"].append(index)
        return DownloadReply(0x71, index)


async def main():
    global ARGS, CONTEXT
    parser = argparse.ArgumentParser()
    parser.add_argument("--serial")
    parser.add_argument("--tcp", action="store_true")
    parser.add_argument("--dump", required=True)
    parser.add_argument("--unit", type=int, default=1)
    parser.add_argument("--baud", type=int, default=19200)
    parser.add_argument("--net-address")
    parser.add_argument("--net-port")
    ARGS = parser.parse_args()

    slave = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, [0] * 65536),
                               ir=ModbusSequentialDataBlock(0, [0] * 65536),
                               zero_mode=True)
    CONTEXT = ModbusServerContext(slaves={ARGS.unit: slave}, single=False)
    if ARGS.net_address:
        slave.setValues(3, 260, [int(part) for part in ARGS.net_address.split(".")])
    if ARGS.net_port and ARGS.net_port != "own":
        slave.setValues(3, 264, [int(ARGS.net_port)])

    if ARGS.tcp:
        server = ModbusTcpServer(CONTEXT, ModbusSocketFramer,
                                 address=("127.0.0.1", 0))
    else:
        server = ModbusSerialServer(CONTEXT, ModbusRtuFramer, port=ARGS.serial,
                                    baudrate=ARGS.baud, parity="N", bytesize=8,
                                    stopbits=1, timeout=0.05)
    server.decoder.register(ControlRequest)
    server.decoder.register(FragmentRequest)

    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)

    if ARGS.tcp:
        task = asyncio.create_task(server.serve_forever())
        await server.serving
        port = server.server.sockets[0].getsockname()[1]
        if ARGS.net_port:
            own = port if ARGS.net_port == "own" else int(ARGS.net_port)
            slave.setValues(3, 264, [own])
        print(f"PORT {port}", flush=True)
    else:
        await server.start()
        task = None
        print("READY", flush=True)

    await stop.wait()
    dump()
    if task:
        task.cancel()


if __name__ == "__main__":
    asyncio.run(main())
