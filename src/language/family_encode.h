#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

#include "language/instruction_line_reader.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// Encoder following: an axis follows an encoder by speed or by position,
// with an axis and an encoder speed ratio, in sequential sections.
class EncodeFamily : public InstructionFamily {
public:
    EncodeFamily();

    const InstructionForm follow{"编码", "编码_{mode}_{axis}_{encoder}_{axisRatio}_{encoderRatio*}]-->", Encode,
                                 SequentialSection};

    const WordChoice modes{{"速度跟随", 0}, {"位置跟随", 1}};
    // Any axis number from 0 a 32-bit word holds; the record keeps one byte.
    const NumberRange axes{0, 2147483647};
    // The encoder: "E" and its number; a one-character text names encoder 1.
    const QString encoderLetter = QStringLiteral("E");
    // A ratio is a constant or a G or V register; both ratios of a line are
    // of one kind, since the controller reads one ratio source for the pair.
    // A constant is one 16-bit word of the record, 0 included: the
    // controller never divides by a zero word (it takes it as 1).
    const NumberRange ratioConstants{0, 65535};
    // "0-65535", the constants as the refusals name them.
    QString ratioConstantsText(QChar between = QLatin1Char('-')) const
    {
        return QString::number(ratioConstants.minimum) + between + QString::number(ratioConstants.maximum);
    }
    const RegisterChoice ratioRegisters{{"G", 2}, {"V", 4}};
    const int constantRatioSource = 1;
};

const EncodeFamily& encodeFamily();

QList<FieldDef> encodePageFields();
ReadResult::Outcome readEncodeRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeEncodeLine(const InstructionRecord& record, LineValues& values);
