#pragma once

// How much longer than its own time-out a register request of the Modbus
// TCP client waits for its reply; tests shorten it.
struct ModbusTcpTiming {
    int registerReplyMarginMs = 2000;
};
