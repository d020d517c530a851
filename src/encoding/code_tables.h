#pragma once

#include <QMap>
#include <QString>

// The fixed number tables of the controller's instruction set. Each table is
// written once as data; the forward and reverse maps are built from it.
namespace encoding {

struct CodeTable {
    QMap<QString, int> codes;   // name -> code
    QMap<int, QString> names;   // code -> name
};

struct CodeTables {
    CodeTable instructionTypes;   // field 3 of a numeric line
    CodeTable objectTypes;        // field 4 where an instruction names an object kind
    CodeTable signalStates;       // 通 / 断
    CodeTable delayModes;
    CodeTable logicRelations;     // 与 / 或 / 非
};

// Built once per process; the tables never change afterwards.
const CodeTables& codeTables();

// Section markers written in field 4 of a section line (field 3 is 0).
enum SectionMarker : int {
    kSequentialHeaderMarker = 255,
    kSequentialFooterMarker = 254,
    kCombinationalHeaderMarker = 253,
    kCombinationalFooterMarker = 252,
};

} // namespace encoding
