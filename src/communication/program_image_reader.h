#pragma once

#include "encoding/image_layout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Reads the fields of a program image that the controller download needs:
// the resource part (located through the header), its module index, the
// variable-type map (module 5) and the motor actuator records of module 3.
// Everything is reached through the image's own offsets and the records'
// declared lengths; an image that does not fit its layout is rejected with
// a reason, nothing is guessed.

struct MotorActuatorRecord {
    int offset = 0;        // position of the record's first byte in the image
    uint8_t number = 0;
    uint8_t signalCode = 0;   // 3 STEPPER, 4 SERVO, 5 ETHERCAT
    uint8_t axis = 0;
    QByteArray bytes;      // the whole record, from its number byte on
    uint32_t field32(int recordOffset) const;
    uint16_t field16(int recordOffset) const;
};

struct ProgramImageLayout {
    int resourcePartOffset = -1;   // image offset of the FF 01 separator
    int resourceDataOffset = -1;   // image offset of the part's data
    int moduleCount = 0;
    int mapModuleOffset = -1;      // image offset of module 5
    QByteArray variableTypeMap;    // module 5 as it stands in the image
    QList<MotorActuatorRecord> motorRecords;   // module 3 motor records in image order
};

class ProgramImageReader {
public:
    // True when the image parses; otherwise *error gets the reason.
    static bool read(const QByteArray& image, ProgramImageLayout* layout, QString* error);

    static constexpr int kModuleCount = encoding::image::kModuleCount;
    static constexpr int kActuatorModule = 3;
    static constexpr int kMapModule = 5;
};
