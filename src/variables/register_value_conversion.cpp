#include "variables/register_value_conversion.h"

#include "variables/variable_type_codes.h"

RegisterValue convertForRegister(const QString& registerName, const QString& typeCode, const QString& text)
{
    const QString typed = text.trimmed();
    const VariableTypeCodes::Type type = VariableTypeCodes::codeToType(typeCode);
    RegisterValue result;
    bool ok = false;
    if (VariableTypeCodes::isIntegerType(type)) {
        const int number = typed.toInt(&ok);
        if (ok)
            result.value = number;
    } else if (VariableTypeCodes::isFloatType(type)) {
        const double number = typed.toDouble(&ok);
        if (ok)
            result.value = number;
    } else if (type == VariableTypeCodes::FLAG) {
        ok = typed == QLatin1String("0") || typed == QLatin1String("1");
        if (ok)
            result.value = typed == QLatin1String("1");
    }
    if (!ok) {
        const QString kind = VariableTypeCodes::isFloatType(type) ? QStringLiteral("数值")
                             : type == VariableTypeCodes::FLAG   ? QStringLiteral("0或1")
                                                                 : QStringLiteral("整数");
        // One pass of arg(): a typed "%2" stays text.
        result.error = QStringLiteral("寄存器%1只能写入%2，“%3”未写入。").arg(registerName, kind, typed);
    }
    return result;
}
