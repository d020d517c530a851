// Reply bytes through every reply check: the RTU master's (write echo and
// register reads), the TCP client's (each function it sends), and the
// download's recognition of an acknowledgement of 0x10, 0x70 and 0x71
// frames, both as a serial reply and as the pdu of a TCP reply.
#include "fuzz_support.h"

#include "communication/modbus_master.h"
#include "communication/modbus_tcp_client.h"
#include "communication/plc_download_protocol.h"

#include <cstdint>

namespace {

// The requests the replies are judged against.
QList<QByteArray> downloadRequests()
{
    namespace P = PlcDownloadProtocol;
    return {P::register32Frame(1, 0x0100, 0x12345678u), P::startFrame(1, 1000u),
            P::fragmentFrame(1, 7, QByteArray(8, '\x5A')), P::endFrame(1)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 1024)
        return 0;
    const QByteArray reply = fuzzsupport::bytes(data, size);

    ModbusMaster master;
    master.processResponse(reply, 0x10);
    master.processReadResponse(reply, 0x03);
    master.processReadResponse(reply, 0x04);

    ModbusTcpClient client;
    int16_t values[125] = {};
    for (const uint8_t function : {uint8_t(0x03), uint8_t(0x06), uint8_t(0x10)})
        client.parseResponse(reply, function, values, 4);

    namespace P = PlcDownloadProtocol;
    P::expectedSerialReplyLength(reply);
    const int whole = P::completeSerialReplyLength(reply);
    const QByteArray serialReply = whole >= 2 ? reply.left(whole - 2) : reply;
    const QByteArray tcpPdu = reply.mid(6);   // unit id, function and data after the MBAP header
    for (const QByteArray& request : downloadRequests()) {
        P::isAcknowledgement(request, serialReply);
        P::isAcknowledgement(request, tcpPdu);
    }
    return 0;
}
