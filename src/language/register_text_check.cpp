/*
 * Brings typed register text to its normal form and decides whether one field may be accepted as
 * it stands. Both jobs share one pattern and one rule for letter case, so they split a register
 * the same way. The check examines the text itself first and turns to the variable store last. No
 * results are kept between calls; they go out through the return value and the pointer parameters.
 */
#include "language/register_text_check.h"

#include <QRegularExpression>

#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

const QRegularExpression& regRegex()
{
    // Group 1 holds the letters and group 2 the digits: "Pa10" gives "Pa" and "10", while "Abc1"
    // and "G-5" do not match.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z]{1,2})(\\d+)$"));
    return pattern;
}

bool hasIndex(const QList<VariableEntry*>& entries, int index)
{
    for (const VariableEntry* entry : entries)
        if (entry && entry->index == index)
            return true;
    return false;
}

}  // namespace

QString normalRegisterLetters(const QString& letters)
{
    if (letters.isEmpty())
        return letters;
    return letters.left(1).toUpper() + letters.mid(1).toLower();
}

QString normalRegisterText(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = regRegex().match(trimmed);
    if (!m.hasMatch())
        return trimmed;
    return normalRegisterLetters(m.captured(1)) + m.captured(2);
}

bool validateLogicRegisterText(const QString& text, const QStringList& allowedTypes, TypedVariableManager* store,
                               const QString& nodeId, QString* errorText, bool* mayCreate, QString* registerType,
                               int* registerIndex, bool* deviceOwned)
{
    static const QRegularExpression numberRegex(QStringLiteral("^[+-]?\\d+$"));
    static const QStringList actuatorOwnedTypes{QStringLiteral("Pa"), QStringLiteral("Ao")};
    static const QStringList sensorOwnedTypes{QStringLiteral("Ai"), QStringLiteral("Pe"), QStringLiteral("Se")};

    *mayCreate = false;
    if (deviceOwned)
        *deviceOwned = false;
    // Reset before the first return, so an empty text or a constant leaves no type and index -1.
    // These two, errorText and mayCreate are used without a null test and must be valid pointers.
    registerType->clear();
    *registerIndex = -1;

    const QString t = text.trimmed();
    if (t.isEmpty()) {
        errorText->clear();
        return true;
    }
    // Runs ahead of the format test, so full-width digits get this message and not the general one
    // on format.
    for (const QChar c : t) {
        if (c.unicode() > 0x7F) {
            *errorText = QStringLiteral("输入含有中文或非法字符，请只输入英文+数字，重新输入。");
            return false;
        }
    }
    if (numberRegex.match(t).hasMatch()) {
        errorText->clear();
        return true;
    }
    const QRegularExpressionMatch m = regRegex().match(t);
    if (!m.hasMatch()) {
        *errorText = QStringLiteral(
            "格式不正确！\n只能输入以下两种格式：\n  1) 纯整数常数，例如：100、-5、0\n  2) 寄存器类型+序号，例如：G5、Pa10、Ai3\n"
            "（不支持小数，请清空后重新输入整数）");
        return false;
    }
    // The checks below work on this form, so "pa10" is looked up as "Pa". The index is compared as
    // a number: "G007" finds index 7.
    const QString letters = normalRegisterLetters(m.captured(1));
    bool indexFits = false;
    const int index = m.captured(2).toInt(&indexFits, 10);
    *registerType = letters;
    if (!indexFits) {
        // An index past the 32-bit range names no variable; reading it as 0
        // would point the instruction at another register.
        *errorText = QStringLiteral("寄存器序号超出范围：%1\n序号最大为 2147483647，请清空后重新输入。").arg(t);
        return false;
    }
    *registerIndex = index;
    if (!allowedTypes.contains(letters)) {
        *errorText = QStringLiteral("不支持的寄存器类型：%1\n当前上下文只允许使用：%2\n请清空后重新输入。")
                         .arg(letters, allowedTypes.join(QStringLiteral("、")));
        return false;
    }
    if (!store) {
        *errorText = QStringLiteral("变量管理器未初始化，无法校验变量是否存在。");
        return false;
    }
    TypedVariableTable* table = store->getTable(letters);
    if (!table) {
        *errorText = QStringLiteral("系统中不存在 %1 类型的变量表。\n请先在变量管理器中创建对应类型，或清空后重新输入。").arg(letters);
        return false;
    }
    // With an empty nodeId the local variables are left out, and a register that exists just in a
    // node counts as missing.
    if (hasIndex(table->getGlobalVariables(), index) || (!nodeId.isEmpty() && hasIndex(table->getLocalVariables(nodeId), index))) {
        errorText->clear();
        return true;
    }
    const bool actuator = actuatorOwnedTypes.contains(letters);
    // A missing Pa10 or Ai3 ends here with mayCreate still false. A missing G5 goes on to the last
    // branch, which sets mayCreate but returns false too, so callers must look at both.
    if (actuator || sensorOwnedTypes.contains(letters)) {
        if (deviceOwned)
            *deviceOwned = true;
        *errorText = QStringLiteral("%1%2 未在变量表中找到！\n\n%3 类型变量不能手动创建，\n请先到「全局资源管理 → %4」界面配置对应设备，\n"
                                    "配置完成后该变量才会出现在变量表中。")
                         .arg(letters, QString::number(index), letters,
                              actuator ? QStringLiteral("执行器") : QStringLiteral("传感器"));
        return false;
    }
    *mayCreate = true;
    *errorText = QStringLiteral("%1%2 未在变量表中找到！\n（只在 全局变量 或 当前节点的局部变量 范围内查找）")
                     .arg(letters, QString::number(index));
    return false;
}
