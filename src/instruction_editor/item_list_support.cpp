#include "instruction_editor/item_list_support.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "language/insert_lines.h"
#include "language/section_structure.h"

void configureItemList(QTreeWidget* list, const QStringList& headers, bool sortable)
{
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(sortable);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    list->setColumnWidth(0, 48);
}

QString itemListDialogStyle()
{
    return QStringLiteral(
        "QDialog { background-color: white; color: black; }"
        "QLabel { color: black; }"
        "QTreeWidget { background-color: white; alternate-background-color: #f7f7f7; color: black; "
        "border: 1px solid #cccccc; }"
        "QTreeWidget::item:hover { background-color: #e3eefc; }"
        // After the hover rule: the chosen row keeps its colours under the
        // mouse, where its white text would stand on the pale hover colour.
        "QTreeWidget::item:selected { background-color: #1e64c8; color: white; }"
        "QHeaderView::section { background-color: #e0e0e0; font-weight: bold; color: black; }"
        "QPushButton { background-color: #f0f0f0; color: black; border: 1px solid #cccccc; padding: 4px 12px; }"
        "QPushButton:hover { background-color: #e0e0e0; }"
        "QLineEdit { border: 1px solid #cccccc; }");
}

QString proposedItemName(const QString& letter, int programLines, const QStringList& taken)
{
    const QString first = letter + QString::number(programLines);
    QString candidate = first;
    for (int counter = 1; taken.contains(candidate); ++counter)
        candidate = QStringLiteral("%1-%2").arg(first).arg(counter);
    return candidate;
}

NameEditVerdict judgeNameEdit(const QString& oldName, const QString& newName, const QStringList& taken,
                              const QString& term)
{
    if (newName.isEmpty())
        return {};
    if (newName != oldName && taken.contains(newName))
        return {false, QStringLiteral("已存在同名%1").arg(term)};
    const QString refusal = nameRefusal(newName, term);
    if (!refusal.isEmpty())
        return {false, refusal};
    return {true, QString()};
}

QList<int> linesNaming(const QStringList& programLines, const QString& name)
{
    QList<int> lines;
    for (int i = 0; i < programLines.size(); ++i)
        if (SectionSyntax::lineContainsNodeReference(programLines.at(i), name))
            lines << i + 1;
    return lines;
}

QString staleNameWarning(const QString& term, const QString& oldName, const QList<int>& lines)
{
    QStringList numbers;
    for (int line : lines)
        numbers << QString::number(line);
    return QStringLiteral("程序中仍有指令使用旧的%1名称 '%2'（第%3行），请一并修改这些指令。")
        .arg(term, oldName, numbers.join(QStringLiteral("、")));
}

QStringList exclusionNames(const QString& text, const QStringList& rowNames)
{
    QStringList names;
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        bool isNumber = false;
        const int row = part.toInt(&isNumber);
        if (!isNumber) {
            names << part;
            continue;
        }
        if (row >= 1 && row <= rowNames.size())
            names << rowNames.at(row - 1);
    }
    return names;
}
