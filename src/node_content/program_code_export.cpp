#include "node_content/program_code_export.h"

#include "dialogs/user_dialogs.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "instruction_editor/instruction_line_fields.h"

#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace {

// L, C, E or F followed by a decimal digit: a label of a section or line.
bool hasSectionPrefix(const QString& text)
{
    const QString t = text.trimmed();
    return t.size() >= 2 && QStringLiteral("LCEF").contains(t[0]) && t[1].isDigit();
}

// Writes the lines of one node with its export id.
class NodeWriter {
public:
    NodeWriter(const QString& id, const QMap<QString, QString>& titles) : m_id(id), m_titles(titles) {}

    QString qualified(const QString& s) const { return hasSectionPrefix(s) ? m_id + s : s; }
    QString own(const QString& s) const { return hasSectionPrefix(s) ? m_id + s : m_id + QLatin1Char('_') + s; }
    QString object(const QString& title, const QString& s) const
    {
        const QString id = m_titles.value(title);
        if (id.isEmpty())
            return s;
        return hasSectionPrefix(s) ? id + s : id + QLatin1Char('_') + s;
    }
    const QString& id() const { return m_id; }

private:
    QString m_id;
    const QMap<QString, QString>& m_titles;
};

// The label of the first later line that has "[" or "(" after its start.
QString nextLabel(const QStringList& lines, int after)
{
    for (int j = after + 1; j < lines.size(); ++j) {
        const QString t = lines[j].trimmed();
        int cut = -1;
        for (QChar c : {u'[', u'('}) {
            const int at = int(t.indexOf(c));
            if (at > 0 && (cut < 0 || at < cut))
                cut = at;
        }
        if (cut > 0)
            return t.left(cut);
    }
    return QString();
}

} // namespace

QList<ProgramCodeNode> ProgramCodeExport::nodesOf(const Scene& scene)
{
    QList<ProgramCodeNode> nodes;
    for (const std::shared_ptr<Node>& node : scene.getNodes())
        if (node)
            nodes.append({node->getTitle(), node->content().programCode()});
    return nodes;
}

QString ProgramCodeExport::flowchart(const QList<ProgramCodeNode>& nodes)
{
    static const QRegularExpression condition(
        QStringLiteral("^([CL]\\d+_\\d+)\\[条件_([^\\]]+)\\]-->\\|([^|]+)\\|([^\\s|]+)-->$"));
    static const QRegularExpression frameLoop(QStringLiteral("^([CL]\\d+_\\d+)\\[帧环_跳转_(\\d+)_(\\d+)\\]-->$"));
    static const QRegularExpression objectWait(QStringLiteral("^([CL]\\d+_\\d+)\\[等待_对象_([^_]+)_([^_]+)"));
    static const QRegularExpression objectTrigger(QStringLiteral("^([CL]\\d+_\\d+)\\[触发_对象_([^_]+)_([^\\]]+)\\]"));
    static const QRegularExpression flagTrigger(QStringLiteral("^([CL]\\d+_\\d+)\\[触发_标志_([^_]+)_([^_]+)\\]-->"));
    static const QRegularExpression flagWait(QStringLiteral("^([CL]\\d+_\\d+)\\[等待_标志_([^_]+)_([^_]+)"));
    static const QRegularExpression declaration(QStringLiteral("^([^\\[\\]\\s]+)\\[(\\d+_\\d+_(?:动作|状态))\\]-->$"));

    // Export ids go to the nodes with program code, in scene order; a title
    // used twice belongs to the later node.
    QList<int> exported;
    QMap<QString, QString> titles;
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].programCode.trimmed().isEmpty())
            continue;
        exported.append(i);
        titles.insert(nodes[i].title, QStringLiteral("N%1").arg(exported.size()));
    }
    if (exported.isEmpty())
        return QString();

    QString out = QStringLiteral("flowchart TD\n\n");
    QStringList links;
    struct FlagEntry {
        QString key;
        QString label;
    };
    QList<FlagEntry> triggers;
    QList<FlagEntry> waits;

    for (int k = 0; k < exported.size(); ++k) {
        const ProgramCodeNode& node = nodes[exported[k]];
        const NodeWriter w(QStringLiteral("N%1").arg(k + 1), titles);
        const QStringList lines = node.programCode.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString r = lines[i];
            if (r.trimmed().isEmpty() || r.trimmed().startsWith(QLatin1String("//")))
                continue;
            // A section header is named after the node: L1_T1([时序逻辑_段头]) of Press becomes L1_T1([PressL1]).
            for (const QString& marker : {QStringLiteral("时序逻辑_段头"), QStringLiteral("组合逻辑_段头")}) {
                if (!r.contains(marker))
                    continue;
                const int p = int(r.indexOf(QLatin1Char('_')));
                if (p > 0)
                    r.replace(marker, node.title + r.left(p));
                break;
            }
            const QString t = r.trimmed();

            QRegularExpressionMatch m = condition.match(t);
            if (m.hasMatch()) {
                const QString label = m.captured(1);
                const QString branch = m.captured(3);
                const QString target = resolveFrameTarget(m.captured(4), label.left(label.indexOf(QLatin1Char('_'))));
                out += w.qualified(label)
                       + QStringLiteral("[条件_%1]-->|%2|%3\n").arg(m.captured(2), branch, w.own(target));
                const QString next = nextLabel(lines, i);
                if (!next.isEmpty())
                    out += w.qualified(label)
                           + QStringLiteral("-->|%1|%2\n")
                                 .arg(branch == QStringLiteral("通") ? QStringLiteral("断") : QStringLiteral("通"),
                                      w.own(next));
                continue;
            }
            m = frameLoop.match(t);
            if (m.hasMatch()) {
                const QString label = m.captured(1);
                const QString target = label.left(1) + m.captured(2) + QLatin1Char('_') + m.captured(3);
                out += w.qualified(label) + QStringLiteral("[帧环_跳转]-->") + w.qualified(target) + QLatin1Char('\n');
                continue;
            }
            if ((m = objectWait.match(t)).hasMatch())
                links << QStringLiteral("%1 -->|信号| %2").arg(w.object(m.captured(2), m.captured(3)), w.qualified(m.captured(1)));
            if ((m = objectTrigger.match(t)).hasMatch())
                links << QStringLiteral("%1 -->|触发| %2").arg(w.qualified(m.captured(1)), w.object(m.captured(2), m.captured(3)));
            if ((m = flagTrigger.match(t)).hasMatch())
                triggers.append({m.captured(2) + m.captured(3), w.qualified(m.captured(1))});
            if ((m = flagWait.match(t)).hasMatch())
                waits.append({m.captured(2) + m.captured(3), w.qualified(m.captured(1))});

            if (hasSectionPrefix(r))
                out += w.id() + r + QLatin1Char('\n');
            else if ((m = declaration.match(t)).hasMatch())
                out += QStringLiteral("%1[%2：%3]-->\n").arg(w.id() + QLatin1Char('_') + m.captured(1), m.captured(2), m.captured(1));
            else
                out += r + QLatin1Char('\n');
        }
    }

    if (!links.isEmpty()) {
        out += QStringLiteral("\n%% 节点间连线\n");
        for (const QString& link : std::as_const(links))
            out += link + QLatin1Char('\n');
    }
    bool flagHeading = false;
    for (const FlagEntry& trigger : std::as_const(triggers)) {
        for (const FlagEntry& wait : std::as_const(waits)) {
            if (wait.key != trigger.key)
                continue;
            if (!flagHeading) {
                out += QStringLiteral("\n%% 标志连线\n");
                flagHeading = true;
            }
            out += QStringLiteral("%1 -->|%2| %3\n").arg(trigger.label, trigger.key, wait.label);
        }
    }
    return out;
}

bool ProgramCodeExport::exportScene(QWidget* parent, const std::shared_ptr<Scene>& scene, UserDialogs& dialogs)
{
    const QString text = scene ? flowchart(nodesOf(*scene)) : QString();
    if (text.isEmpty()) {
        dialogs.warning(parent, QStringLiteral("提示"), QStringLiteral("项目中没有节点代码，无法导出。"));
        return false;
    }
    const QString path = dialogs.getSaveFileName(parent, QStringLiteral("导出程序代码"), QStringLiteral("程序代码.txt"),
                                                 QStringLiteral("文本文件 (*.txt);;所有文件 (*.*)"));
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        dialogs.critical(parent, QStringLiteral("错误"), QStringLiteral("无法写入文件:\n") + path);
        return false;
    }
    dialogs.information(parent, QStringLiteral("成功"), QStringLiteral("程序代码已导出到:\n") + path);
    return true;
}
