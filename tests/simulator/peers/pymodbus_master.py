"""A pymodbus RTU master for the simulator's slave tests.

Usage: pymodbus_master.py PORT SLAVE
Writes holding registers 0x1000 and 0x1001 (W words) to 11 and 22, reads
G0 to G2 back and coils 0 to 7, and prints:
  written
  registers A B C
  coils b0 ... b7
"""
import sys

from pymodbus.client import ModbusSerialClient


def main():
    client = ModbusSerialClient(method="rtu", port=sys.argv[1], baudrate=19200, parity="N", timeout=2)
    client.connect()
    slave = int(sys.argv[2])
    result = client.write_registers(0x1000, [11, 22], slave=slave)
    print("error" if result.isError() else "written", flush=True)
    result = client.read_holding_registers(0, 3, slave=slave)
    print("error" if result.isError() else "registers " + " ".join(str(v) for v in result.registers), flush=True)
    result = client.read_coils(0, 8, slave=slave)
    print("error" if result.isError() else "coils " + " ".join(str(int(b)) for b in result.bits[:8]), flush=True)
    client.close()


main()
