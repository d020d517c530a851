// A Modbus RTU master built on libmodbus, for the simulator's slave tests
// (started by them on a pty, never by ctest). Runs the operations given on
// the command line in order and prints one line each:
//   read-registers ADDR COUNT   -> "registers v1 v2 ..."
//   write-registers ADDR V1,V2  -> "written N"
//   read-coils ADDR COUNT       -> "coils 0 1 ..."
//   write-coil ADDR 0|1         -> "written 1"
//   write-coils ADDR 1,0,1      -> "written N"
//   read-inputs ADDR COUNT      -> "inputs 0 1 ..."
// A refused operation prints "error <libmodbus's text>".
#include <modbus/modbus.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int> numbers(const char* list)
{
    std::vector<int> out;
    std::string text(list);
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        out.push_back(std::atoi(text.substr(at, comma - at).c_str()));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return out;
}

void printList(const char* head, const std::vector<int>& values)
{
    std::printf("%s", head);
    for (int v : values)
        std::printf(" %d", v);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    modbus_t* ctx = modbus_new_rtu(argv[1], 19200, 'N', 8, 1);
    modbus_set_slave(ctx, std::atoi(argv[2]));
    modbus_set_response_timeout(ctx, 2, 0);
    if (modbus_connect(ctx) < 0)
        return 1;
    for (int i = 3; i + 2 < argc; i += 3) {
        const std::string op = argv[i];
        const int address = std::atoi(argv[i + 1]);
        const char* arg = argv[i + 2];
        int rc = -1;
        if (op == "read-registers") {
            std::vector<uint16_t> words(size_t(std::atoi(arg)));
            rc = modbus_read_registers(ctx, address, int(words.size()), words.data());
            if (rc >= 0)
                printList("registers", std::vector<int>(words.begin(), words.end()));
        } else if (op == "write-registers") {
            const std::vector<int> values = numbers(arg);
            std::vector<uint16_t> words(values.begin(), values.end());
            rc = modbus_write_registers(ctx, address, int(words.size()), words.data());
            if (rc >= 0)
                std::printf("written %d\n", rc);
        } else if (op == "read-coils" || op == "read-inputs") {
            std::vector<uint8_t> bits(size_t(std::atoi(arg)));
            rc = op == "read-coils" ? modbus_read_bits(ctx, address, int(bits.size()), bits.data())
                                    : modbus_read_input_bits(ctx, address, int(bits.size()), bits.data());
            if (rc >= 0)
                printList(op == "read-coils" ? "coils" : "inputs", std::vector<int>(bits.begin(), bits.end()));
        } else if (op == "write-coil") {
            rc = modbus_write_bit(ctx, address, std::atoi(arg));
            if (rc >= 0)
                std::printf("written %d\n", rc);
        } else if (op == "write-coils") {
            const std::vector<int> values = numbers(arg);
            std::vector<uint8_t> bits(values.begin(), values.end());
            rc = modbus_write_bits(ctx, address, int(bits.size()), bits.data());
            if (rc >= 0)
                std::printf("written %d\n", rc);
        }
        if (rc < 0)
            std::printf("error %s\n", modbus_strerror(errno));
        std::fflush(stdout);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
