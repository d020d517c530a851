// A Modbus slave built on libmodbus, for the tests: RTU on a pty or TCP on
// 127.0.0.1 with a free port ("PORT <n>" on stdout). Holding and input
// registers 0 to 1999, input register i holding 1000 + i. Unknown function
// codes (the download's 0x70 and 0x71) get libmodbus's exception reply.
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string serial;
    bool tcp = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--serial") == 0 && i + 1 < argc)
            serial = argv[++i];
        else if (std::strcmp(argv[i], "--tcp") == 0)
            tcp = true;
    }
    modbus_mapping_t* mapping = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 2000, 0, 2000);
    for (int i = 0; i < 2000; ++i)
        mapping->tab_input_registers[i] = static_cast<uint16_t>(1000 + i);
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];

    if (tcp) {
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", 0);
        const int server = modbus_tcp_listen(ctx, 1);
        if (server < 0)
            return 1;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
        std::printf("PORT %d\n", ntohs(address.sin_port));
        std::fflush(stdout);
        for (;;) {
            int client = server;
            if (modbus_tcp_accept(ctx, &client) < 0)
                break;
            for (;;) {
                const int rc = modbus_receive(ctx, query);
                if (rc > 0)
                    modbus_reply(ctx, query, rc, mapping);
                else if (rc == -1)
                    break;
            }
            close(client);
        }
        modbus_free(ctx);
    } else {
        modbus_t* ctx = modbus_new_rtu(serial.c_str(), 19200, 'N', 8, 1);
        modbus_set_slave(ctx, 1);
        if (modbus_connect(ctx) < 0)
            return 1;
        std::printf("READY\n");
        std::fflush(stdout);
        for (;;) {
            const int rc = modbus_receive(ctx, query);
            if (rc > 0)
                modbus_reply(ctx, query, rc, mapping);
        }
    }
    modbus_mapping_free(mapping);
    return 0;
}
