// A request as the simulator's slave receives it from a serial line, taken
// as it came and once more with its CRC made right, so that every function
// is reached: the answer must be silence or one frame of at most 256 bytes
// ending in its own CRC, and nothing outside the banks may be touched
// (AddressSanitizer watches the banks).
#include "fuzz_support.h"

#include "encoding/checksums.h"
#include "simulator/modbus_slave_map.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QByteArray& request)
{
    Tessary::RegisterBanks banks;
    const QByteArray reply = Tessary::answerRtuRequest(request, 1, banks);
    if (reply.isEmpty())
        return;
    if (reply.size() > 256 || reply.size() < 5 || encoding::crc16Modbus(reply) != 0 || reply.at(0) != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 300)
        return 0;
    const QByteArray request = fuzzsupport::bytes(data, size);
    check(request);
    if (request.isEmpty())
        return 0;
    QByteArray framed = request;
    framed[0] = 1;
    const uint16_t crc = encoding::crc16Modbus(framed);
    framed.append(char(crc & 0xFF));
    framed.append(char(crc >> 8));
    check(framed);
    return 0;
}
