#include "simulator/record_shapes.h"

namespace Tessary {

int expectedFieldCount(const uint8_t* r, uint32_t size)
{
    if (size < 5)
        return 0;
    const uint8_t type = r[3];
    const uint8_t obj = r[4];
    const uint8_t b5 = size > 5 ? r[5] : 0;
    switch (type) {
    case 0: return 4;                                     // section record
    case 1: return 6;                                     // state, group mask size, mask
    case 2: return 4;                                     // action
    case 3: return obj == 7 ? 6 : 10;                     // wait
    case 4:
    case 18:                                              // trigger: single or range
        if (obj == 2 || obj == 3)
            return b5 == 1 ? 8 : 7;
        return obj == 5 ? 7 : 0;
    case 5:                                               // delay by mode
        switch (obj) {
        case 1: return 5;
        case 2: return 8;
        case 3:
        case 4: return 6;
        default: return 0;
        }
    case 6:                                               // condition
    case 9: return 7;                                     // if
    case 7: return b5 == 2 ? 8 : 7;                       // count
    case 8: return 5;                                     // jump
    case 12: return 4;                                    // stop
    case 13:                                              // frame loop
        if (obj == 2)
            return b5 == 1 ? 8 : 7;
        return 6;
    case 23: return obj == 0 ? 7 : (obj == 2 ? (b5 == 1 ? 8 : 7) : 6);
    case 19:
    case 20: return obj == 1 ? 9 : 7;                     // pipe
    case 11:
    case 17:                                              // logic / operation
        if (obj == 0)
            return 12;
        return 0;
    default: return 0;
    }
}

} // namespace Tessary
