/*
 * Turns program text into Mermaid state diagrams in two ways. programToStateDiagramView() first
 * has readItems() gather the state and action lines with the instructions under each action, then
 * writes the chain and the nested blocks from that list, so lines that fit no pattern are left
 * out. wrapAsStateDiagram() builds no such list: it keeps the code lines in their order, strips
 * inline comments, and indents each line or marks it as a Mermaid comment.
 */
#include "node_content/state_diagram_view.h"

#include "language/family_condition.h"
#include "language/family_declarations.h"
#include "language/instruction_line_frame.h"
#include "language/line_pattern.h"
#include "language/parsed_line.h"
#include "language/program_text_lines.h"

#include <QList>
#include <QStringList>

#include <spdlog/spdlog.h>

namespace {

struct InnerNode {
    QString text;
    QString label;   // exit label, condition lines only
};

struct Item {
    bool isAction = false;
    QString name;
    QList<InnerNode> children;
};

// "<name>[...]-->" with a name of one word: the lines the view draws.
bool isBracketedLine(const ParsedLine& line)
{
    // Text may follow the arrow, but a blank in the name or an unclosed bracket rules the line
    // out.
    return !line.beforeBody().isEmpty() && !hasGrammarBlank(line.beforeBody()) && !line.body().isEmpty() && line.bodyClosed() &&
           line.after().startsWith(u"-->");
}

QList<Item> readItems(const QString& program)
{
    const DeclarationLines& declarations = declarationLines();
    QList<Item> items;
    int currentAction = -1;
    for (const QString& part : splitProgramLines(program, Qt::SkipEmptyParts)) {
        const QString line = stripInlineUserComment(part).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("%%")))
            continue;
        const ParsedLine parsed(line);
        if (parsed.kind() == ParsedLine::Kind::Section) {
            // Instructions after a section line belong to no action until the next action line.
            currentAction = -1;
            continue;
        }
        // A state or action line with nothing after its word.
        if (const auto d = declarations.read(parsed); d && d->more.isNull() && !hasGrammarBlank(d->name)) {
            const bool action = d->word == declarations.actionWord;
            items.append(Item{action, d->name.toString(), {}});
            // An index stays valid when items grows. A state line resets it to -1, so instructions
            // below a state are dropped.
            currentAction = action ? int(items.size()) - 1 : -1;
            continue;
        }
        if (currentAction < 0)
            continue;
        // A condition with its signal, branch word and target goes with its branch word.
        if (completeConditionTarget(parsed))
            items[currentAction].children.append({parsed.body().toString(), parsed.trimmedField(QStringLiteral("state"))});
        else if (isBracketedLine(parsed))
            items[currentAction].children.append({parsed.body().toString(), QString()});
    }
    return items;
}

} // namespace

QString programToStateDiagramView(const QString& program)
{
    const QString trimmed = program.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The original text is returned here, outer blanks included; one "[*]" anywhere is enough to
    // count as a diagram.
    if (program.contains(QLatin1String("[*]")) || trimmed.startsWith(QLatin1String("stateDiagram")))
        return program;

    const QList<Item> items = readItems(program);
    if (items.isEmpty())
        return QString();

    // Items A and B give "[*] --> A", "A --> B" and "B --> [*]".
    QStringList out{QStringLiteral("stateDiagram-v2"), QStringLiteral("[*] --> ") + items.first().name};
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items.at(i);
        out << (i + 1 < items.size() ? item.name + QStringLiteral(" --> ") + items.at(i + 1).name
                                     : item.name + QStringLiteral(" --> [*]"));
        if (!item.isAction || item.children.isEmpty())
            continue;
        out << QStringLiteral("state %1 {").arg(item.name);
        out << QStringLiteral("    [*] --> ") + item.children.first().text;
        // Children X and Y, with the label 通 on Y, give "X --> Y" and "Y --> [*] : 通"; a label is
        // written for the last child only.
        for (int j = 0; j < item.children.size(); ++j) {
            const InnerNode& child = item.children.at(j);
            if (j + 1 < item.children.size())
                out << QStringLiteral("    ") + child.text + QStringLiteral(" --> ") + item.children.at(j + 1).text;
            else if (!child.label.isEmpty())
                out << QStringLiteral("    ") + child.text + QStringLiteral(" --> [*] : ") + child.label;
            else
                out << QStringLiteral("    ") + child.text + QStringLiteral(" --> [*]");
        }
        out << QStringLiteral("}");
    }
    return out.join(QLatin1Char('\n'));
}

QString wrapAsStateDiagram(const QString& program)
{
    const QString trimmed = program.trimmed();
    // Only the prefix counts here, unlike in programToStateDiagramView(), so text with "[*]" but
    // no header is still wrapped. Blank text yields the header line alone.
    if (trimmed.startsWith(QLatin1String("stateDiagram"))) {
        spdlog::info("生成stateDiagram代码（原样返回）");
        return program;
    }
    QString out = QStringLiteral("stateDiagram-v2\n");
    for (const QString& raw : splitProgramLines(trimmed, Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("//"))) {
            out += QStringLiteral("    %% ") + line.mid(2).trimmed() + QLatin1Char('\n');
        } else if (line.startsWith(QLatin1String("-----"))) {
            // Exactly five dashes are cut: "----- feed -----" becomes "%% feed -----".
            out += QStringLiteral("    %% ") + line.mid(5).trimmed() + QLatin1Char('\n');
        } else {
            // Inline comments are cut only after the whole-line comment forms have been handled,
            // so the text of those is kept.
            const QString code = stripInlineUserComment(raw).trimmed();
            if (code.isEmpty())
                continue;
            const bool section = ParsedLine(code).kind() == ParsedLine::Kind::Section;
            out += (section ? QStringLiteral("    %% ") : QStringLiteral("    ")) + code + QLatin1Char('\n');
        }
    }
    spdlog::info("生成stateDiagram代码:\n{}", out.toStdString());
    return out;
}
