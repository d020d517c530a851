#include "node_content/state_diagram_view.h"

#include "language/instruction_line_frame.h"

#include <QList>
#include <QRegularExpression>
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

QList<Item> readItems(const QString& program)
{
    static const QRegularExpression segHeadRx(
        QStringLiteral("^[A-Z]\\w*\\(\\[.+\\]\\)-->$|^[A-Z]\\w*\\(\\(.+\\)\\)-->$"));
    static const QRegularExpression segFootRx(QStringLiteral("^[A-Z]\\w*\\(\\[.+\\]\\)$|^[A-Z]\\w*\\(\\(.+\\)\\)$"));
    static const QRegularExpression stateActionRx(QStringLiteral("^([^\\[\\s]+)\\[\\d+_\\d+_(状态|动作)\\]-->.*$"));
    static const QRegularExpression condBranchRx(
        QStringLiteral("^[^\\[\\s]+\\[条件_([^\\]]+)\\]-->\\|([^|]+)\\|([^\\s-]+).*$"));
    static const QRegularExpression genericInstrRx(QStringLiteral("^[^\\[\\s]+\\[([^\\]]+)\\]-->.*$"));

    QList<Item> items;
    int currentAction = -1;
    for (const QString& part : program.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = stripInlineUserComment(part).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("%%")))
            continue;
        if (segHeadRx.match(line).hasMatch() || segFootRx.match(line).hasMatch()) {
            currentAction = -1;
            continue;
        }
        if (const auto m = stateActionRx.match(line); m.hasMatch()) {
            const bool action = m.captured(2) == QStringLiteral("动作");
            items.append(Item{action, m.captured(1), {}});
            currentAction = action ? int(items.size()) - 1 : -1;
            continue;
        }
        if (currentAction < 0)
            continue;
        if (const auto m = condBranchRx.match(line); m.hasMatch())
            items[currentAction].children.append({QStringLiteral("条件_") + m.captured(1), m.captured(2).trimmed()});
        else if (const auto g = genericInstrRx.match(line); g.hasMatch())
            items[currentAction].children.append({g.captured(1), QString()});
    }
    return items;
}

} // namespace

QString programToStateDiagramView(const QString& program)
{
    const QString trimmed = program.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (program.contains(QLatin1String("[*]")) || trimmed.startsWith(QLatin1String("stateDiagram")))
        return program;

    const QList<Item> items = readItems(program);
    if (items.isEmpty())
        return QString();

    QStringList out{QStringLiteral("stateDiagram-v2"), QStringLiteral("[*] --> ") + items.first().name};
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items.at(i);
        out << (i + 1 < items.size() ? item.name + QStringLiteral(" --> ") + items.at(i + 1).name
                                     : item.name + QStringLiteral(" --> [*]"));
        if (!item.isAction || item.children.isEmpty())
            continue;
        out << QStringLiteral("state %1 {").arg(item.name);
        out << QStringLiteral("    [*] --> ") + item.children.first().text;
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
    static const QRegularExpression segHeadMermaid(
        QStringLiteral("^[A-Z]\\d+(?:_T\\d+)?\\(\\[.+\\]\\)-->$|^[A-Z]\\d+(?:_T\\d+)?\\(\\(.+\\)\\)-->$"));
    static const QRegularExpression segFootMermaid(
        QStringLiteral("^[A-Z]\\d+(?:_T\\d+)?\\(\\[.+\\]\\)$|^[A-Z]\\d+(?:_T\\d+)?\\(\\(.+\\)\\)$"));

    const QString trimmed = program.trimmed();
    if (trimmed.startsWith(QLatin1String("stateDiagram"))) {
        spdlog::info("生成stateDiagram代码（原样返回）");
        return program;
    }
    QString out = QStringLiteral("stateDiagram-v2\n");
    for (const QString& raw : trimmed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("//"))) {
            out += QStringLiteral("    %% ") + line.mid(2).trimmed() + QLatin1Char('\n');
        } else if (line.startsWith(QLatin1String("-----"))) {
            out += QStringLiteral("    %% ") + line.mid(5).trimmed() + QLatin1Char('\n');
        } else {
            const QString code = stripInlineUserComment(raw).trimmed();
            if (code.isEmpty())
                continue;
            const bool section = segHeadMermaid.match(code).hasMatch() || segFootMermaid.match(code).hasMatch();
            out += (section ? QStringLiteral("    %% ") : QStringLiteral("    ")) + code + QLatin1Char('\n');
        }
    }
    spdlog::info("生成stateDiagram代码:\n{}", out.toStdString());
    return out;
}
