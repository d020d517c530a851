/*
 * Turns the power-on restore bit and the delay unit into display texts and choice lists, and a
 * picked choice back into its value. The off entry takes position 0, so bit n sits at position n +
 * 1.
 */
#include "project_tree/system_parameters.h"

namespace systemparams {

QString powerOnRestoreText(bool hasScene, int restoreBit)
{
    if (hasScene && restoreBit >= 0)
        return QStringLiteral("上电恢复运行：M%1").arg(restoreBit);
    return QStringLiteral("上电恢复运行：不启用");
}

QString delayUnitText(bool hasScene, int delayUnitMs)
{
    return QStringLiteral("延时单位：%1ms").arg(hasScene ? delayUnitMs : 10);
}

QStringList powerOnChoices()
{
    QStringList choices;
    // The off entry and bits 0 to 999 make 1001 entries, hence 999 + 2.
    choices.reserve(kLastRestoreBit + 2);
    choices << QStringLiteral("不启用");
    for (int bit = 0; bit <= kLastRestoreBit; ++bit)
        choices << QStringLiteral("M%1").arg(bit);
    return choices;
}

int powerOnChoiceIndex(int restoreBit)
{
    return restoreBit >= 0 && restoreBit <= kLastRestoreBit ? restoreBit + 1 : 0;
}

int powerOnValueOf(const QString& choice)
{
    if (choice == QStringLiteral("不启用"))
        return -1;
    bool ok = false;
    const int bit = choice.mid(1).toInt(&ok);
    return ok ? bit : 0;
}

QStringList delayUnitChoices()
{
    return {QStringLiteral("10ms"), QStringLiteral("1ms")};
}

int delayUnitChoiceIndex(int delayUnitMs)
{
    return delayUnitMs == 1 ? 1 : 0;
}

// Every text other than "1ms" counts as 10.
int delayUnitValueOf(const QString& choice)
{
    return choice == QStringLiteral("1ms") ? 1 : 10;
}

} // namespace systemparams
