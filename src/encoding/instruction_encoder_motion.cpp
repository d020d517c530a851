// Motion lines (speed control, single- and multi-axis moves, axis wait and
// operations, EtherCAT PP mode), encoder following, slow press and
// interpolation.
#include "encoding/instruction_encoder.h"

#include "encoding/family_support.h"
#include "language/family_encode.h"
#include "language/family_interpolation.h"
#include "language/family_motion.h"
#include "language/family_slow_press.h"
#include "language/parsed_line.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace encoding;
using namespace encoding::family;

namespace {





// Holds an index within an unsigned 16-bit word: -1 becomes 0 and 70000 becomes 65535.
int clampIndex(int v) { return std::clamp(v, 0, 65535); }

QStringList axisList(const QString& text)
{
    // Static, so the pattern is built once and shared by later calls. Runs of blanks and blanks at
    // the ends yield no empty axis entries.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// A register value as type code and clamped index.
std::optional<QStringList> registerFields(const RegisterChoice& letters, const QString& text, QString* error)
{
    // The result has three cases: not a register at all, a register without a usable index, and a
    // complete one. The index may be dereferenced only in the last.
    const auto reg = splitRegister(text);
    if (reg && !reg->index) {
        // Digits beyond 32 bits: the largest index, as any index above the word.
        const auto type = letters.codeOf(reg->letters);
        if (!type) {
            *error = QStringLiteral("寄存器「%1」的类型「%2」不能用在此指令中").arg(text, reg->letters);
            return std::nullopt;
        }
        return QStringList{number(*type), QStringLiteral("65535")};
    }
    if (!reg) {
        *error = QStringLiteral("「%1」不是寄存器").arg(text);
        return std::nullopt;
    }
    // The caller passes the set of letters its instruction allows, so a register valid in one kind
    // of line can be refused in another.
    const auto type = letters.codeOf(reg->letters);
    if (!type) {
        *error = QStringLiteral("寄存器「%1」的类型「%2」不能用在此指令中").arg(text, reg->letters);
        return std::nullopt;
    }
    return QStringList{number(*type), number(clampIndex(*reg->index))};
}

// Writes the error only on failure, with the caller's name for the value in front, so one error
// string can serve a whole series of calls.
std::optional<int> integerValue(const QString& text, const QString& what, QString* error)
{
    const auto v = readTrimmedDecimalInt(text);
    if (!v)
        *error = QStringLiteral("%1「%2」不是整数").arg(what, text);
    return v;
}

// Same contract as integerValue: the code on success, otherwise nothing and a message naming the
// kind of word that was expected.
std::optional<int> keyword(const WordChoice& words, const QString& word, const QString& what, QString* error)
{
    const auto code = words.codeOf(word);
    if (!code)
        *error = QStringLiteral("未知的%1「%2」").arg(what, word);
    return code;
}

// One or more decimal digits.
bool allDigits(QStringView text)
{
    // Just the ASCII digits pass, without sign or blanks. The empty text passes the loop and is
    // turned down by the return below.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

// Checks the places the line's form needs, reads the head, then appends the fields of that form.
// The field after the record type tells the layouts apart: 0 speed, 1 single-axis move, 2 axis
// wait, 3 homing and other axis operations, 4 multi-axis move, 5 EtherCAT.
QString InstructionEncoder::encodeMotionLine(const ParsedLine& line)
{
    const MotionFamily& m = motionFamily();
    // The axis lists of the single-axis forms are digits and blanks.
    auto axesOk = [](QStringView text) {
        // At least one digit is required, so a list of blanks fails, as does one with commas; 1 2
        // passes.
        bool digit = false;
        for (QChar c : text) {
            if (c.isDigit())
                digit = true;
            else if (!c.isSpace())
                return false;
        }
        return digit;
    };
    auto nonEmpty = [&line](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (line.field(QString::fromLatin1(name)).isEmpty())
                return false;
        return true;
    };
    auto cap = [&line](const char* name) { return line.trimmedField(QString::fromLatin1(name)); };

    // Forms are recognised by address, so line.form() has to point into the same family object
    // that motionFamily() returns. A line without a form equals none of them and is refused below.
    const InstructionForm* form = line.form();
    const bool singleAxisForm = form == &m.speedControl || form == &m.singleAxisMove || form == &m.singleAxisWait ||
                                form == &m.homing || form == &m.homingHere || form == &m.operation;
    // The branches below rely on this check: their last else takes whatever is left to be one of
    // the two EtherCAT forms. A new form must be added here and given its own branch before that
    // else.
    const bool known = (singleAxisForm && axesOk(line.field(form == &m.singleAxisMove ? QStringLiteral("axis")
                                                                                        : QStringLiteral("axes"))) &&
                        (form != &m.speedControl || nonEmpty({"speed"}))) ||
                       (form == &m.multiAxis && nonEmpty({"axes", "manner", "direction", "dispMode", "values"})) ||
                       ((form == &m.ethercatSpeed || form == &m.ethercatPosition) &&
                        allDigits(line.field(QStringLiteral("ecAxis"))));
    if (!known)
        return refuse(QStringLiteral("运动指令格式无法识别"));

    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    // The thread is written without padding here, unlike in the logic records, which use two
    // digits.
    QStringList fields{number(head->thread), number(head->frame), number(m.recordType())};
    // The single-axis move names its place axis, the other single-axis forms axes. Multi-axis
    // moves don't use this list; they split their own with a wider separator.
    const QStringList axes = axisList(cap(form == &m.singleAxisMove ? "axis" : "axes"));
    // With the count, the axes 1 2 become 2,1,2, so a reader knows where the list ends. The
    // single-axis move is the one form written without it.
    auto appendAxes = [&](bool withCount) {
        if (withCount)
            fields << number(int(axes.size()));
        fields << axes;
    };
    // Appends the code or sets the shared error, never both, so a caller that gets false can pass
    // error straight to refuse.
    auto appendKeyword = [&](const WordChoice& words, const QString& word, const char16_t* what) {
        const auto code = words.codeOf(word);
        if (!code)
            error = QStringLiteral("未知的%1「%2」").arg(QString::fromUtf16(what), word);
        else
            fields << number(*code);
        return code.has_value();
    };

    if (form == &m.speedControl) {
        fields << QStringLiteral("0");
        appendAxes(true);
        if (!appendKeyword(m.speedTypes, cap("speedType"), u"速度类型"))
            return refuse(error);
        const QString value = cap("speed");
        // A flag in front tells how to read the rest: 1 is followed by register type and index, 0
        // by the number itself. A speed of 500 gives 0,500.
        if (splitRegister(value)) {
            const auto reg = registerFields(m.registers, value, &error);
            if (!reg)
                return refuse(error);
            fields << QStringLiteral("1") << *reg;
        } else {
            const auto v = integerValue(value, QStringLiteral("速度"), &error);
            if (!v)
                return refuse(error);
            fields << QStringLiteral("0") << number(*v);
        }
    } else if (form == &m.singleAxisMove) {
        fields << QStringLiteral("1");
        appendAxes(false);
        if (!appendKeyword(m.manners, cap("manner"), u"运动方式"))
            return refuse(error);
        // The reverse word gives 1; another word or a missing one counts as forward and gives 0.
        fields << number(cap("direction") == QStringLiteral("反向") ? 1 : 0);
        // The flag also sets the length of the record: a register takes two fields after it, a
        // constant displacement one.
        const bool fromRegister = cap("dispMode") == m.singleAxisRegisterWord;
        fields << number(fromRegister ? 1 : 0);
        if (fromRegister) {
            const auto reg = registerFields(m.registers, cap("disp"), &error);
            if (!reg)
                return refuse(error);
            fields << *reg;
        } else {
            const auto v = integerValue(cap("disp"), QStringLiteral("位移"), &error);
            if (!v)
                return refuse(error);
            fields << number(*v);
        }
    } else if (form == &m.singleAxisWait) {
        fields << QStringLiteral("2");
        appendAxes(true);
        if (!appendKeyword(m.axisStates, cap("axisState"), u"轴状态"))
            return refuse(error);
    } else if (form == &m.homing) {
        // Homing shares kind 3 with the axis operations and puts a fixed 2 where those write their
        // operation code, followed by two flags. Axes 1 2, current position as origin and reverse
        // side give 3,2,1,2,2,1,1.
        fields << QStringLiteral("3");
        appendAxes(true);
        fields << QStringLiteral("2") << number(cap("homingMode") == QStringLiteral("以当前位置为原点") ? 1 : 0)
               << number(cap("side") == QStringLiteral("反向") ? 1 : 0);
    } else if (form == &m.homingHere) {
        // The short homing form is written like the long one with the current position as origin
        // and no reverse side, hence the fixed 2,1,0.
        fields << QStringLiteral("3");
        appendAxes(true);
        fields << QStringLiteral("2") << QStringLiteral("1") << QStringLiteral("0");
    } else if (form == &m.operation) {
        fields << QStringLiteral("3");
        appendAxes(true);
        if (!appendKeyword(m.operations, cap("operation"), u"轴操作"))
            return refuse(error);
    } else if (form == &m.multiAxis) {
        // The axes are listed with "，" or blanks, as the checker reads them.
        static const QRegularExpression axisSeparator(QStringLiteral("[，\\s]+"));
        const QStringList axisParts = line.fieldText(QStringLiteral("axes")).split(axisSeparator, Qt::SkipEmptyParts);
        QMap<QString, QString> values;
        // The text 1:100_2:200 becomes 1 to 100 and 2 to 200. A part that isn't exactly one key
        // and one value is left out, so its axis is reported as having no number below. If an axis
        // is given twice, the later value replaces the earlier.
        for (const QString& part : line.fieldText(QStringLiteral("values")).split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
            const QStringList pieces = part.split(QLatin1Char(':'));
            if (pieces.size() == 2)
                values.insert(pieces[0], pieces[1]);
        }
        const bool fromRegister = cap("dispMode") == m.multiAxisRegisterWord;
        const QString direction = cap("direction");
        fields << QStringLiteral("4") << number(int(axisParts.size()));
        if (!appendKeyword(m.manners, cap("manner"), u"运动方式"))
            return refuse(error);
        // Two words for the reverse direction are accepted here, while the single-axis move knows
        // one.
        fields << number(direction == QStringLiteral("反向") || direction == QStringLiteral("负向") ? 1 : 0)
               << number(fromRegister ? 1 : 0);
        // The record follows the order of the axis list, not of the map, which is sorted by key.
        // Values for axes outside the list are not written.
        for (const QString& axisPart : axisParts) {
            // Axes and constants go into the code as written, once they read
            // as numbers.
            if (!integerValue(axisPart, QStringLiteral("轴号"), &error))
                return refuse(error);
            fields << axisPart.trimmed();
            // Keys are compared as text, not as numbers: a value given for 01 is not found for
            // axis 1.
            const auto it = values.constFind(axisPart);
            if (it == values.cend())
                return refuse(QStringLiteral("轴 %1 没有给出数值").arg(axisPart.trimmed()));
            const QString value = it.value().trimmed();
            if (fromRegister) {
                // The type is the first character and the index everything after it, so register
                // names with more letters don't fit here. The emptiness test comes first because
                // there may be no first character to look up.
                const auto type = value.isEmpty() ? std::nullopt : m.multiAxisRegisters.codeOf(value.left(1));
                const auto index = readDecimalInt(QStringView(value).mid(1));
                if (!type || !index)
                    return refuse(QStringLiteral("轴 %1 的寄存器「%2」不能用在多轴运动中").arg(axisPart.trimmed(), value));
                fields << number(*type) << number(clampIndex(*index));
            } else {
                if (!integerValue(value, QStringLiteral("轴 %1 的数值").arg(axisPart.trimmed()), &error))
                    return refuse(error);
                fields << value;
            }
        }
    } else {
        const bool position = form == &m.ethercatPosition;
        // The form check has already made sure of plain digits, so a failure here means a number
        // too large for an int, which is what the message says.
        const auto axis = readDecimalInt(line.field(QStringLiteral("ecAxis")));
        if (!axis)
            return refuse(QStringLiteral("轴号「%1」超出范围").arg(line.fieldText(QStringLiteral("ecAxis"))));
        fields << QStringLiteral("5") << number(*axis) << number(position ? 1 : 0);
        // The three flags exist only in position records; in speed records the source flag follows
        // directly. Axis 1, immediate, absolute, forward and constant 1000 give
        // 5,1,1,1,0,0,0,1000, while a speed of 1000 gives 5,1,0,0,1000.
        if (position)
            fields << number(cap("ecUpdateMode") == QStringLiteral("立即") ? 1 : 0)
                   << number(cap("ecPosCommand") == QStringLiteral("相对位置") ? 1 : 0)
                   << number(cap("ecDirection") == QStringLiteral("反向") ? 1 : 0);
        const bool fromRegister = cap("ecSource") == QStringLiteral("寄存器");
        const QString value = cap("ecValue");
        fields << number(fromRegister ? 1 : 0);
        if (fromRegister) {
            const auto reg = registerFields(m.ethercatRegisters, value, &error);
            if (!reg)
                return refuse(error);
            fields << *reg;
        } else {
            // Position and speed are read alike; the choice affects just the word used in the
            // message.
            const auto v = integerValue(value, position ? QStringLiteral("目标位置") : QStringLiteral("速度"), &error);
            if (!v)
                return refuse(error);
            fields << number(*v);
        }
    }
    return fields.join(QLatin1Char(','));
}

// After checking that all places are filled, writes mode, axis and encoder number, then a source
// and value pair for each ratio, the axis ratio first.
QString InstructionEncoder::encodeEncodeLine(const ParsedLine& line)
{
    const EncodeFamily& e = encodeFamily();
    if (!line.is(e.follow) || line.field(QStringLiteral("mode")).isEmpty() || !allDigits(line.field(QStringLiteral("axis"))) ||
        line.field(QStringLiteral("encoder")).isEmpty() || line.field(QStringLiteral("axisRatio")).isEmpty() ||
        line.field(QStringLiteral("encoderRatio")).isEmpty())
        return refuse(QStringLiteral("编码指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    const auto axis = readDecimalInt(line.field(QStringLiteral("axis")));
    if (!axis)
        return refuse(QStringLiteral("轴号「%1」超出范围").arg(line.fieldText(QStringLiteral("axis"))));
    const QString encoder = line.trimmedField(QStringLiteral("encoder"));
    // An encoder written as a single character carries no number and means encoder 1. In a longer
    // text the first character is skipped and the rest must be a number, so X2 gives 2.
    int encoderNumber = 1;
    if (encoder.size() >= 2) {
        const auto n = readDecimalInt(QStringView(encoder).mid(1));
        if (!n)
            return refuse(QStringLiteral("编码器编号「%1」无法识别").arg(encoder));
        encoderNumber = *n;
    }
    // The mode becomes a flag: 1 when its word has code 1, otherwise 0, also for a word that isn't
    // in the table.
    QStringList fields{number(head->thread), number(head->frame), number(e.recordType()),
                       number(e.modes.codeOf(line.trimmedField(QStringLiteral("mode"))).value_or(0) == 1 ? 1 : 0),
                       number(*axis), number(encoderNumber)};
    // The controller reads one ratio source for both ratios (constants, G or
    // V registers), so the two must be of one kind.
    std::optional<int> source;
    // The order of the keys is the order of the fields, and it makes the axis ratio the one that
    // sets the source the encoder ratio has to match.
    for (const char* key : {"axisRatio", "encoderRatio"}) {
        const QString ratio = line.trimmedField(QString::fromLatin1(key));
        const auto constant = readDecimalInt(ratio);
        // A number takes the fixed source code for constants, other text the code of its first
        // letter. Empty text has no first letter and so no source, which refuses the line below.
        const auto type = constant ? std::optional<int>(e.constantRatioSource)
                          : ratio.isEmpty() ? std::nullopt
                                            : e.ratioRegisters.codeOf(ratio.left(1));
        const auto index = constant ? constant : readDecimalInt(QStringView(ratio).mid(1));
        if (!type || !index)
            return refuse(QStringLiteral("速比「%1」必须是 %2 的整数或 G、V 寄存器").arg(ratio, e.ratioConstantsText()));
        // The range applies to constants alone; for a register the number is an index, not a
        // ratio.
        if (constant && !e.ratioConstants.contains(*constant))
            return refuse(QStringLiteral("速比常数「%1」超出 %2").arg(ratio, e.ratioConstantsText()));
        // In the first round source is still empty and the test passes. In the second, a constant
        // next to a register or registers of two kinds are refused.
        if (source && *source != *type)
            return refuse(QStringLiteral("轴速度比与编码器速度比必须同为常数、G 寄存器或 V 寄存器"));
        source = type;
        fields << number(*type) << number(*index);
    }
    return fields.join(QLatin1Char(','));
}

// The slow press forms share one record of eight fields, so they need no branches here: head,
// record type, a fixed 1, axis, direction, and the register as type and index.
QString InstructionEncoder::encodeSlowPressLine(const ParsedLine& line)
{
    const SlowPressFamily& s = slowPressFamily();
    // Every form names an axis, a direction and an index register.
    if (line.family() != &s || !line.form() || line.field(QStringLiteral("direction")).isEmpty() ||
        line.field(QStringLiteral("register")).isEmpty())
        return refuse(QStringLiteral("慢压指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    const auto axis = readDecimalInt(line.field(QStringLiteral("axis")));
    if (!axis)
        return refuse(QStringLiteral("轴号「%1」超出范围").arg(line.fieldText(QStringLiteral("axis"))));
    const QString registerText = line.trimmedField(QStringLiteral("register"));
    const auto reg = readRegisterText(registerText);
    if (!reg)
        return refuse(QStringLiteral("「%1」不是寄存器").arg(registerText));
    const auto type = s.registers.codeOf(reg->letters);
    if (!type)
        return refuse(QStringLiteral("寄存器「%1」的类型「%2」不能用在此指令中").arg(registerText, reg->letters));
    // An index that can't be held refuses the line, whereas registerFields writes 65535 for the
    // motion lines.
    if (!reg->index)
        return refuse(QStringLiteral("寄存器「%1」的编号超出范围").arg(registerText));
    // A direction word without a code is written as 0 and does not refuse the line.
    const int direction = s.directions.codeOf(line.trimmedField(QStringLiteral("direction"))).value_or(0);
    return QStringList{number(head->thread), number(head->frame), number(s.recordType()), QStringLiteral("1"),
                       number(*axis), number(direction), number(*type), number(*reg->index)}
        .join(QLatin1Char(','));
}

// Handles two forms: the short coordinate switch, which names just a coordinate variable, and the
// full form, whose mode decides how the tail is read. The lambdas report through the shared error,
// which is then passed to refuse.
QString InstructionEncoder::encodeInterpolationLine(const ParsedLine& line)
{
    const InterpolationFamily& ip = interpolationFamily();
    QString error;
    auto coordinateIndex = [&](const QString& variable) -> std::optional<int> {
        const auto index = variable.startsWith(ip.coordinateLetter) ? readDecimalInt(QStringView(variable).mid(1))
                                                                    : std::nullopt;
        if (!index || *index < 0)
            error = QStringLiteral("坐标变量「%1」必须写成 K<编号>").arg(variable);
        return index;
    };
    // The record holds whole numbers only: a real value would be lost there.
    auto realField = [&](const QString& text) -> std::optional<QString> {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            error = QStringLiteral("插补数值「%1」不是数").arg(text.trimmed());
            return std::nullopt;
        }
        // The value counts, not the spelling: 12.0 passes and is written as 12, while 1.5 is
        // refused.
        if (value != std::floor(value) || value < ip.values.minimum || value > ip.values.maximum) {
            error = QStringLiteral("插补数值「%1」无法写入记录（只能是 -128 到 255 的整数）").arg(text.trimmed());
            return std::nullopt;
        }
        // Six significant digits print the permitted whole numbers in full. If the range were
        // widened to a million or more, this format would switch to an exponent such as 1e+06.
        return QString::number(value, 'g', 6);
    };

    // The short form writes 3 where the full form writes its mode, and ends after the coordinate
    // variable without any values.
    if (line.is(ip.coordinateSwitch) && !line.field(QStringLiteral("coordVar")).isEmpty()) {
        const auto head = readHead(line, &error);
        // The variable is read only after the head succeeded, so the message of a failed head
        // isn't overwritten.
        const auto index = head ? coordinateIndex(line.trimmedField(QStringLiteral("coordVar"))) : std::nullopt;
        if (!head || !index)
            return refuse(error);
        return QStringList{number(head->thread), number(head->frame), number(ip.recordType()), QStringLiteral("3"),
                           number(ip.coordinateType), number(*index)}
            .join(QLatin1Char(','));
    }
    if (!line.is(ip.full) || line.field(QStringLiteral("mode")).isEmpty() || line.field(QStringLiteral("coordForm")).isEmpty() ||
        line.field(QStringLiteral("axisCount")).isEmpty() || line.field(QStringLiteral("coordVar")).isEmpty() ||
        line.field(QStringLiteral("tail")).isEmpty())
        return refuse(QStringLiteral("插补指令格式无法识别"));
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    const QString modeWord = line.trimmedField(QStringLiteral("mode"));
    // Each step runs only if the one before it succeeded. The error therefore keeps the first
    // failure, and testing index alone proves that mode, form and axes are set before they are
    // dereferenced below.
    const auto mode = keyword(ip.modes, modeWord, QStringLiteral("插补方式"), &error);
    const auto form = mode ? keyword(ip.coordinateForms, line.trimmedField(QStringLiteral("coordForm")),
                                     QStringLiteral("坐标形式"), &error)
                           : std::nullopt;
    const auto axes = form ? integerValue(line.fieldText(QStringLiteral("axisCount")), QStringLiteral("轴数"), &error)
                           : std::nullopt;
    const auto index = axes ? coordinateIndex(line.trimmedField(QStringLiteral("coordVar"))) : std::nullopt;
    if (!index)
        return refuse(error);
    QStringList fields{number(head->thread), number(head->frame), number(ip.recordType()), number(*mode),
                       number(*form), number(*axes), number(ip.coordinateType), number(*index)};
    const QString tail = line.trimmedField(QStringLiteral("tail"));
    // Mode 0 takes one value, mode 3 a list of coordinates, and the remaining modes a word for the
    // kind of arc.
    if (*mode == 0) {
        const auto value = realField(tail);
        if (!value)
            return refuse(error);
        fields << *value;
    } else if (*mode == 3) {
        // Short lists are filled up with zeros and blank places count as 0, so the number of
        // fields is constant: 10,,5 becomes 10,0,5,0 for four coordinates. Too long a list is
        // refused before the filling, since no value may be dropped silently.
        QStringList coordinates = tail.split(QLatin1Char(','));
        if (coordinates.size() > ip.coordinateValueCount)
            return refuse(QStringLiteral("坐标切换最多四个坐标值（X, Y, Z, U）：「%1」").arg(tail));
        while (coordinates.size() < ip.coordinateValueCount)
            coordinates << QStringLiteral("0");
        for (const QString& c : coordinates) {
            const auto value = realField(c.trimmed().isEmpty() ? QStringLiteral("0") : c);
            if (!value)
                return refuse(error);
            fields << *value;
        }
    } else {
        const auto circle = keyword(ip.circleMethods, tail, QStringLiteral("圆弧形式"), &error);
        if (!circle)
            return refuse(error);
        fields << number(*circle);
    }
    return fields.join(QLatin1Char(','));
}
