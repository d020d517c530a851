/*
 * Turns the global variables of a typed store into groups of display rows with tool tips, and
 * counts how many are used. build() walks a fixed table of types and fills a new overview, from
 * which statisticsText() later makes its summary line. The result holds texts and flags copied
 * from the entries, so later changes to the store do not show until build() runs again.
 */
#include "app/variable_overview.h"

#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

struct TypeGroup {
    const char* typeCode;
    const char* name;
};

// The order here is the order of the groups in the overview, and a type that is not listed does
// not appear in it.
constexpr TypeGroup kGroups[] = {{"G", "无符号16位"}, {"W", "无符号32位"}, {"V", "中间变量"},
                                 {"F", "单精度浮点"}, {"T", "定时器"},     {"C", "计数器"}};

QString orNone(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("无") : text;
}

} // namespace

// A code that is not in the table, including one in lower case, gives a null string.
QString VariableOverview::groupName(const QString& typeCode)
{
    for (const TypeGroup& group : kGroups)
        if (typeCode == QLatin1String(group.typeCode))
            return QString::fromUtf8(group.name);
    return QString();
}

// Limits a value to 20 characters: 20 are kept whole, while 21 become the first 17 plus three
// dots.
QString VariableOverview::shortValue(const QString& text)
{
    return text.size() > 20 ? text.left(17) + QStringLiteral("...") : text;
}

VariableOverview VariableOverview::build(TypedVariableManager& store)
{
    VariableOverview overview;
    for (const TypeGroup& type : kGroups) {
        const QString typeCode = QString::fromLatin1(type.typeCode);
        const QString name = QString::fromUtf8(type.name);
        TypedVariableTable* table = store.getTable(typeCode);
        // Types without a table or without globals get no group at all, rather than an empty one.
        if (!table)
            continue;
        const QList<VariableEntry*> globals = table->getGlobalVariables();
        if (globals.isEmpty())
            continue;
        Group group{typeCode, QStringLiteral("[%1] %2").arg(typeCode, name),
                    QStringLiteral("%1个变量").arg(globals.size()), {}};
        for (const VariableEntry* entry : globals) {
            // Null and unnamed entries get no row and do not enter the totals.
            if (!entry || entry->name.isEmpty())
                continue;
            // Type code and index joined, so index 12 of type G gives "G12".
            const QString address = typeCode + QString::number(entry->index);
            const QString value = entry->value.toString();
            Item item;
            item.used = entry->isUsed;
            item.columns = {QStringLiteral("  %1 %2").arg(entry->isUsed ? QStringLiteral("✓") : QStringLiteral("○"),
                                                          entry->name),
                            address, shortValue(value), QStringLiteral("全局")};
            // All nine values go in through one arg call, so text such as "%1" in a description is
            // shown as it is. The tool tip has the full value, the column the shortened one.
            item.tooltip = QStringLiteral("变量名: %1\n别名: %2\n类型: [%3] %4\n序号: %5\n地址: %6\n值: %7\n"
                                          "作用域: 全局\n使用状态: %8\n描述: %9")
                               .arg(entry->name, orNone(entry->alias), typeCode, name, QString::number(entry->index),
                                    address, value, entry->isUsed ? QStringLiteral("已使用") : QStringLiteral("未使用"),
                                    orNone(entry->description));
            group.items.append(item);
            ++overview.m_total;
            if (entry->isUsed)
                ++overview.m_used;
        }
        overview.m_groups.append(group);
    }
    return overview;
}

QString VariableOverview::statisticsText() const
{
    // Returning here also keeps the division below from having a zero divisor.
    if (m_total == 0)
        return QStringLiteral("📝 暂无全局变量，点击下方按钮开始添加");
    // With 3 of 4 variables used the rate is 75, which is below 80 but at least 50, so it is shown
    // as 75.0% in orange.
    const double rate = m_used * 100.0 / m_total;
    const QString colour = rate >= 80 ? QStringLiteral("green") : rate >= 50 ? QStringLiteral("orange") : QStringLiteral("red");
    return QStringLiteral("📊 总计: <b>%1</b> 个全局变量 | ✓ 已使用: <b style='color: green;'>%2</b> | "
                          "○ 未使用: <b style='color: gray;'>%3</b> | 使用率: <b style='color: %4;'>%5%</b>")
        .arg(m_total)
        .arg(m_used)
        .arg(m_total - m_used)
        .arg(colour)
        .arg(rate, 0, 'f', 1);
}
