#pragma once

#include <array>

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The clock family: a combinational thread runs on a calendar schedule of
// six cron fields (second, minute, hour, day of month, month, weekday).
class ClockFamily : public InstructionFamily {
public:
    ClockFamily();

    const InstructionForm schedule{"时钟", "时钟_{second}_{minute}_{hour}_{day}_{month}_{week}]-->", Clock,
                                   CombinationalSection};

    // One field: its record key and slot, the name the checker's messages
    // give it and the values it may name.
    struct Field {
        const char* key;
        const char* name;
        NumberRange values;
    };
    static constexpr int kFieldCount = 6;
    const std::array<Field, kFieldCount> fields{{{"second", "秒(second)", {0, 59}},
                                                 {"minute", "分(minute)", {0, 59}},
                                                 {"hour", "时(hour)", {0, 23}},
                                                 {"day", "日(day)", {1, 31}},
                                                 {"month", "月(month)", {1, 12}},
                                                 {"week", "周(week)", {1, 7}}}};
    // A field's text holds digits and "*", ",", "-", "/" only: "*", "*/n",
    // "n", "a-b" or "a,b,...".
    static bool isFieldText(QStringView text);
    // What an empty page field writes: any value.
    const QString anyValue = QStringLiteral("*");
};

const ClockFamily& clockFamily();

QList<FieldDef> clockPageFields();
ReadResult::Outcome readClockRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeClockLine(const InstructionRecord& record, LineValues& values);
