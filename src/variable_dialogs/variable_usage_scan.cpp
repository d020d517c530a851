/*
 * Rebuilds the usage fields of the typed variables from the text of the node programs. A caller
 * collects the programs with programsOf and hands them to run, which clears every entry's old
 * usage, strips each program with operandText and matches what is left against one pattern built
 * from the store's type codes. Each match is looked up by code and index, and resolve picks the
 * entry it stands for. The entries are written directly and no signal is sent from here, so
 * Result::changed is how the caller learns that something differs.
 */
#include "variable_dialogs/variable_usage_scan.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "language/section_structure.h"
#include "node_content/node_content_widget.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"
#include "language/program_text_lines.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <spdlog/spdlog.h>

#include <algorithm>

namespace {

// A copy of an entry's usage taken before the scan. The node lists compare in order, so the same
// nodes listed in another order count as a change.
struct UsageFields {
    bool isUsed = false;
    QStringList usedByNodes;
    int referenceCount = 0;

    bool operator==(const UsageFields& other) const
    {
        return isUsed == other.isUsed && usedByNodes == other.usedByNodes && referenceCount == other.referenceCount;
    }
};

UsageFields fieldsOf(const VariableEntry& entry)
{
    return {entry.isUsed, entry.usedByNodes, entry.referenceCount};
}

// Capture 1 is the type code and capture 2 the digits, so with a code V both "V12" and "V_12" give
// V and 12. "V12a" gives nothing: the lookahead refuses the letter, and falling back to "V1" fails
// on the digit 2.
QRegularExpression operandPattern(QStringList codes)
{
    // A longer code is tried before a shorter one that begins it; codes of equal length keep their
    // order.
    std::stable_sort(codes.begin(), codes.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& code : codes)
        code = QRegularExpression::escape(code);
    // The lookbehind bars letters and digits but not "_", so an operand may directly follow an
    // underscore.
    return QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])(%1)_?(\\d+)(?![0-9A-Za-z])").arg(codes.join('|')));
}

// The entries of every table by index, in table order.
using IndexedTable = QHash<int, QList<VariableEntry*>>;

// The lists hold pointers to the table's own entries. run adds and removes no entries while it
// uses them.
IndexedTable indexEntries(const TypedVariableTable& table)
{
    IndexedTable byIndex;
    for (VariableEntry* entry : table.getAllVariables())
        byIndex[entry->index].append(entry);
    return byIndex;
}

// The entry an operand of `nodeId` names: its own local one, else the
// global one, else the first with that index.
VariableEntry* resolve(const QList<VariableEntry*>& candidates, const QString& nodeId)
{
    VariableEntry* global = nullptr;
    // For node 7, its own local V5 ends the search at once, even after a global V5 was seen.
    // Without one, the first global wins over the locals of other nodes.
    for (VariableEntry* entry : candidates) {
        if (!entry->isGlobal && entry->nodeId == nodeId)
            return entry;
        if (entry->isGlobal && !global)
            global = entry;
    }
    if (global)
        return global;
    return candidates.isEmpty() ? nullptr : candidates.first();
}

}  // namespace

QList<VariableUsageScan::NodeProgram> VariableUsageScan::programsOf(const Scene& scene)
{
    QList<NodeProgram> programs;
    for (const std::shared_ptr<Node>& node : scene.getNodes()) {
        if (!node)
            continue;
        // An open edit dialog holds the newest text; the view is not made
        // here for nodes that have none.
        const QDMNodeContentWidget* view = QDMNodeContentWidget::existingOf(*node);
        programs.append({QString::number(node->id), view ? view->getProgramCode() : node->content().programCode()});
    }
    return programs;
}

QString VariableUsageScan::operandText(const QString& program)
{
    // Left in place, the identifier "F3_T1" would read as the operands F 3 and T 1 wherever the
    // store has those codes.
    static const QRegularExpression sectionId(QStringLiteral("^[LCEF]\\d+(?:_T\\d+)?"));
    QString cleaned;
    for (const QString& rawLine : splitProgramLines(program)) {
        QString line = rawLine;
        // The comment is cut before trimming and before the header test, so that test sees only
        // the code part of the line.
        const int comment = line.indexOf(QStringLiteral("//"));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (SectionSyntax::isSectionHeader(line) || SectionSyntax::isSectionFooter(line))
            line.remove(sectionId);
        cleaned += line;
        // The line break keeps a number at the end of one line from joining digits at the start of
        // the next.
        cleaned += QLatin1Char('\n');
    }
    return cleaned;
}

VariableUsageScan::Result VariableUsageScan::run(TypedVariableManager& store, const QList<NodeProgram>& programs)
{
    Result result;
    QHash<VariableEntry*, UsageFields> before;
    // The clearing happens even when no code or no valid pattern follows, so such a run leaves
    // every entry unused.
    for (TypedVariableTable* table : store.getAllTables()) {
        for (VariableEntry* entry : table->getAllVariables()) {
            before.insert(entry, fieldsOf(*entry));
            entry->isUsed = false;
            entry->referenceCount = 0;
            entry->usedByNodes.clear();
        }
    }

    const QStringList codes = store.getAllTypeCodes();
    if (!codes.isEmpty()) {
        const QRegularExpression pattern = operandPattern(codes);
        if (!pattern.isValid()) {
            spdlog::warn("refreshVariableUsageFromScene: 正则非法: {}", pattern.pattern().toStdString());
        } else {
            QHash<QString, IndexedTable> entries;
            for (const QString& code : codes)
                if (TypedVariableTable* table = store.getTable(code))
                    entries.insert(code, indexEntries(*table));
            for (const NodeProgram& node : programs) {
                if (node.program.isEmpty())
                    continue;
                ++result.nodesWithProgram;
                QRegularExpressionMatchIterator it = pattern.globalMatch(operandText(node.program));
                while (it.hasNext()) {
                    const QRegularExpressionMatch match = it.next();
                    const auto table = entries.constFind(match.captured(1));
                    if (table == entries.cend())
                        continue;
                    bool ok = false;
                    // Leading zeros are dropped, so "V05" is index 5. Digits beyond the int range
                    // fail the conversion and the operand is skipped.
                    const int index = match.captured(2).toInt(&ok);
                    if (!ok)
                        continue;
                    VariableEntry* entry = resolve(table->value(index), node.nodeId);
                    if (!entry || entry->name.isEmpty())
                        continue;
                    entry->isUsed = true;
                    // A node counts once per variable: three mentions of V5 in node 7 add one
                    // link. After the scan referenceCount therefore equals the length of
                    // usedByNodes.
                    if (!entry->usedByNodes.contains(node.nodeId)) {
                        entry->usedByNodes.append(node.nodeId);
                        ++entry->referenceCount;
                        ++result.newLinks;
                    }
                }
            }
            spdlog::info("refreshVariableUsageFromScene: 扫描 {} 个含程序的节点，新增 {} 条使用关联",
                         result.nodesWithProgram, result.newLinks);
        }
    }

    // Compared only after the whole scan, since an entry that was cleared and then found again in
    // the same nodes is no change.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!(fieldsOf(*it.key()) == it.value())) {
            result.changed = true;
            break;
        }
    }
    return result;
}
