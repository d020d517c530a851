/*
 * Turns typed text into the value for a register, or into a message saying why it does not fit.
 * The type code selects one of three paths: integer, floating or flag. The integer path returns
 * early with a message that includes the limit from largestRegisterInteger; the other paths, and
 * types that belong to none, share the check at the end.
 */
#include "variables/register_value_conversion.h"

#include "variables/variable_type_codes.h"

#include <cmath>
#include <limits>

qint64 largestRegisterInteger(const QString& typeCode)
{
    // Integer registers are unsigned, as the controller reads them.
    const VariableTypeCodes::Type type = VariableTypeCodes::codeToType(typeCode);
    if (!VariableTypeCodes::isIntegerType(type))
        return 0;
    const int bytes = VariableTypeCodes::getTypeInfo(type).size;
    // Two bytes give (1 << 16) - 1 = 65535. From eight bytes on the shift would not fit a qint64,
    // so the largest qint64 is the limit.
    return bytes >= 8 ? std::numeric_limits<qint64>::max() : (qint64(1) << (8 * bytes)) - 1;
}

RegisterValue convertForRegister(const QString& registerName, const QString& typeCode, const QString& text)
{
    const QString typed = text.trimmed();
    const VariableTypeCodes::Type type = VariableTypeCodes::codeToType(typeCode);
    RegisterValue result;
    bool ok = false;
    // One pass of arg() each: a typed "%2" stays text.
    if (VariableTypeCodes::isIntegerType(type)) {
        const qint64 high = largestRegisterInteger(typeCode);
        // The whole text must be a decimal integer: an empty text, "3.0" and "1e3" all fail here.
        const qint64 number = typed.toLongLong(&ok);
        ok = ok && number >= 0 && number <= high;
        // Values up to 2147483647 are stored as int and larger ones as qint64, so a reader of the
        // variant must accept both.
        if (ok)
            result.value = number <= std::numeric_limits<int>::max() ? QVariant(int(number)) : QVariant(number);
        else
            result.error = QStringLiteral("寄存器%1只能写入 0 到 %2 的整数，“%3”未写入。")
                               .arg(registerName, QString::number(high), typed);
        return result;
    }
    if (VariableTypeCodes::isFloatType(type)) {
        const double number = typed.toDouble(&ok);
        // The controller keeps single-precision floats.
        ok = ok && std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
        if (ok)
            result.value = number;
    } else if (type == VariableTypeCodes::FLAG) {
        // Only these two texts count; "01" and "true" are refused. The result is a bool, not a
        // number.
        ok = typed == QLatin1String("0") || typed == QLatin1String("1");
        if (ok)
            result.value = typed == QLatin1String("1");
    }
    // A type that is neither integer, floating nor flag leaves `ok` false, so any text for it ends
    // here with an error.
    if (!ok) {
        const QString kind = VariableTypeCodes::isFloatType(type) ? QStringLiteral("数值")
                             : type == VariableTypeCodes::FLAG   ? QStringLiteral("0或1")
                                                                 : QStringLiteral("整数");
        result.error = QStringLiteral("寄存器%1只能写入%2，“%3”未写入。").arg(registerName, kind, typed);
    }
    return result;
}
