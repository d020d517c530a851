/*
 * Converts encode lines to the encode page's record and back. Reading copies the slots of the one
 * form into the page's fields. Writing first checks the encoder number and both speed ratios and
 * refuses with a warning text; only a record that passes has its values put in the line. The two
 * ratios must be of one kind: both constants, or both registers with the same letter.
 */
#include "language/family_encode.h"

#include "language/parsed_line.h"
#include "language/record_io.h"

EncodeFamily::EncodeFamily() : InstructionFamily("编码", 21)
{
    addForm(follow);
}

const EncodeFamily& encodeFamily()
{
    static const EncodeFamily family;
    return family;
}

QList<FieldDef> encodePageFields()
{
    using namespace pagefield;
    const EncodeFamily& e = encodeFamily();
    return {choice("mode", "编码模式:", e.modes.texts()),
            number("axis", "轴号:", e.axes.minimum, e.axes.maximum, 1),
            text("encoderNo", "编码器号:", "E1"),
            text("axisRatio", "轴速度比:"),
            text("encoderRatio", "编码器速度比:")};
}

ReadResult::Outcome readEncodeRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    RecordFiller f(r, Encode);
    f.basics(line, true);
    f.item(QStringLiteral("mode"), line.trimmedField(QStringLiteral("mode")));
    // The axis is a number field, while the two ratios are read as text because each may be a
    // constant or a register such as "G5".
    f.number(QStringLiteral("axis"), line.fieldText(QStringLiteral("axis")));
    f.text(QStringLiteral("encoderNo"), line.trimmedField(QStringLiteral("encoder")));
    f.text(QStringLiteral("axisRatio"), line.trimmedField(QStringLiteral("axisRatio")));
    f.text(QStringLiteral("encoderRatio"), line.trimmedField(QStringLiteral("encoderRatio")));
    return f.done();
}

WriteResult writeEncodeLine(const InstructionRecord& r, LineValues& v)
{
    const EncodeFamily& e = encodeFamily();
    if (r.value(QStringLiteral("encoderNo")).isEmpty())
        return refuse(kInputError, QStringLiteral("编码器号不能为空"));
    if (r.value(QStringLiteral("axisRatio")).isEmpty())
        return refuse(kInputError, QStringLiteral("轴速度比不能为空"));
    if (r.value(QStringLiteral("encoderRatio")).isEmpty())
        return refuse(kInputError, QStringLiteral("编码器速度比不能为空"));
    // The kind of a ratio: the constant source, a register letter, or
    // nothing for a text that is neither.
    auto ratioKind = [&e](const QString& text) -> QString {
        bool ok = false;
        const int constant = text.toInt(&ok);
        // An integer is settled here, in range or not. One outside ratioConstants gives an empty
        // kind and so the warning with the allowed range.
        if (ok)
            return e.ratioConstants.contains(constant) ? QString::number(e.constantRatioSource) : QString();
        // A register's kind is its letter alone: "G5" and "G8" are both "G" and may stand
        // together. Names of more than one letter are refused even if readRegisterText() can split
        // them.
        const auto reg = readRegisterText(text);
        return reg && reg->letters.size() == 1 && e.ratioRegisters.accepts(reg->letters) ? reg->letters : QString();
    };
    const QString axisKind = ratioKind(r.value(QStringLiteral("axisRatio")).trimmed());
    const QString encoderKind = ratioKind(r.value(QStringLiteral("encoderRatio")).trimmed());
    // Empty kinds are refused before the two are compared; otherwise two invalid ratios would
    // count as equal and pass.
    if (axisKind.isEmpty())
        return refuse(kInputError, fillTemplate(QStringLiteral("“轴速度比”只能是G、V寄存器或%1的整数：%2"),
                                                {e.ratioConstantsText(), r.value(QStringLiteral("axisRatio"))}));
    if (encoderKind.isEmpty())
        return refuse(kInputError, fillTemplate(QStringLiteral("“编码器速度比”只能是G、V寄存器或%1的整数：%2"),
                                                {e.ratioConstantsText(), r.value(QStringLiteral("encoderRatio"))}));
    // A constant's kind is a number as text, which cannot equal a register letter, so a constant
    // beside "G5" is refused, as is "G5" beside "V5".
    if (axisKind != encoderKind)
        return refuse(kInputError, QStringLiteral("“轴速度比”与“编码器速度比”必须同为常数、G寄存器或V寄存器"));
    v.field(QStringLiteral("mode"));
    v.field(QStringLiteral("axis"));
    // The page calls this field "encoderNo" but the form's slot is "encoder", so the value is put
    // under the slot's name by hand; the reader maps it back.
    v.put(QStringLiteral("encoder"), r.value(QStringLiteral("encoderNo")), QStringLiteral("编码器号"));
    v.field(QStringLiteral("axisRatio"));
    v.put(QStringLiteral("encoderRatio"), r.value(QStringLiteral("encoderRatio")), QStringLiteral("编码器速度比"));
    // The last ratio is one field too: a "_" in it would read as another.
    return lineOfForm(v, e.follow, true);
}
