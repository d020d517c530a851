#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

#include "language/instruction_line_reader.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// Interpolation: linear and circular moves of a K coordinate variable, and
// the switch to a coordinate, in sequential sections.
class InterpolationFamily : public InstructionFamily {
public:
    InterpolationFamily();

    // The switch to the coordinate of a K variable.
    const InstructionForm coordinateSwitch{"坐标切换", "插补_坐标切换_{coordVar}]-->", Interpolation, SequentialSection};
    // Mode, coordinate form, axis count, coordinate variable, then the end
    // value (linear), the circle method (circular) or up to four coordinate
    // values "x,y,z,u" (a switch that names its coordinate).
    const InstructionForm full{"插补", "插补_{mode}_{coordForm}_{axisCount}_{coordVar}_{tail*}]-->", Interpolation,
                               SequentialSection};

    const WordChoice modes{{"线性插补", 0}, {"顺圆插补", 1}, {"逆圆插补", 2}, {"坐标切换", 3}};
    const WordChoice coordinateForms{{"绝对坐标", 0}, {"相对坐标", 1}};
    const WordChoice circleMethods{{"IJ 相对起点", 0}, {"Ra 半径+角度", 1}, {"3P 3点作圆", 2}};
    // Any whole number the record's count takes; the page starts from 2.
    const NumberRange axisCounts{-2147483647LL - 1, 2147483647};
    // End values and coordinates are whole numbers one byte of the record holds.
    const NumberRange values{-128, 255};
    const int coordinateValueCount = 4;   // X, Y, Z, U
    // The coordinate variable: "K" and its index, with the type code of K variables.
    const QString coordinateLetter = QStringLiteral("K");
    const int coordinateType = 8;
};

const InterpolationFamily& interpolationFamily();

QList<FieldDef> interpolationPageFields();
ReadResult::Outcome readInterpolationRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeInterpolationLine(const InstructionRecord& record, LineValues& values);
