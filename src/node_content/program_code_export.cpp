#include "node_content/program_code_export.h"

#include "dialogs/user_dialogs.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "language/instruction_line_fields.h"
#include "language/section_lines.h"
#include "language/program_text_lines.h"

#include <QMap>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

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

// 0-9 only, as the frame numbers of the line grammar.
bool isDecimal(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A text the flowchart can take as one node: no blank, bar or arrow in it.
bool isSingleName(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1String("-->"))
           && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace() || c == u'|'; });
}

// One program line as the export reads it: its parts and, for an L or C
// instruction the reader knows, the reader's record of it. Waits and
// triggers are taken from the body's fields, so that a wait the assistant
// writes with a word after the state ("等待_对象_送料轴_到位_与下一帧状态")
// still links its object.
struct ExportLine {
    InstructionLineParts parts;
    QStringList fields;          // the body at "_"
    QString label;               // "L1_5"; empty unless the line is an L or C instruction
    InstructionRecord record;    // type -1 unless the reader read the line

    explicit ExportLine(const QString& line) : parts(splitInstructionLine(line))
    {
        if (parts.letter != QLatin1String("L") && parts.letter != QLatin1String("C"))
            return;
        label = parts.label();
        fields = parts.fields();
        const ReadResult read = readLineRecord(parts);
        if (read.outcome == ReadResult::Matched)
            record = read.record;
    }

    // "L1" of "L1_5": the thread a frame target "F7" of this line belongs to.
    QString head() const { return label.left(label.indexOf(QLatin1Char('_'))); }
    // The body begins with these words, and names at least `more` non-empty fields after them.
    bool says(const char* verb, const char* object, int more) const
    {
        if (fields.value(0) != QString::fromUtf8(verb) || fields.value(1) != QString::fromUtf8(object))
            return false;
        for (int n = 2; n < 2 + more; ++n)
            if (fields.value(n).isEmpty())
                return false;
        return true;
    }

    // "L1_5[条件_B4]-->|通|F7-->": a condition with a branch word and one target.
    bool isDrawnCondition(const LineTail& tail) const
    {
        return record.type == Condition && !tail.branch.isEmpty() && isSingleName(tail.target);
    }
    // "L1_2[帧环_跳转_3_4]-->": a jump of the frame loop to a frame of another thread.
    bool isFrameJump() const
    {
        return record.type == FrameLoop && record.value(QStringLiteral("mode")) == QStringLiteral("帧环跳转")
               && fields.size() == 4 && isDecimal(fields[2]) && isDecimal(fields[3]) && parts.tail == QLatin1String("-->");
    }
    // "触发_对象_泵_启动": the state after the object may hold "_" itself.
    QString triggeredState() const { return fields.mid(3).join(QLatin1Char('_')); }
    bool isObjectTrigger() const { return says("触发", "对象", 1) && !triggeredState().isEmpty(); }
    // "触发_标志_B5_通" with nothing more.
    bool isFlagTrigger() const
    {
        return says("触发", "标志", 2) && fields.size() == 4 && parts.tail.startsWith(QLatin1String("-->"));
    }

    // "上料[1_2_动作]-->": the node's own state or action line, nothing more on it.
    bool isPlainDeclaration() const
    {
        const QString& name = parts.name;
        return parts.kind == InstructionLineParts::Declaration && parts.plainDeclaration
               && parts.tail == QLatin1String("-->") && isSingleName(name);
    }
};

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
        const QStringList lines = splitProgramLines(node.programCode);
        for (int i = 0; i < lines.size(); ++i) {
            QString r = lines[i];
            if (r.trimmed().isEmpty() || r.trimmed().startsWith(QLatin1String("//")))
                continue;
            // A section header is named after the node: L1_T1([时序逻辑_段头]) of Press becomes L1_T1([PressL1]).
            for (const SectionKind* kind : {&sequentialSection(), &combinationalSection()}) {
                const QString marker = kind->kindText + u'_' + kSectionHeaderWord;
                if (!r.contains(marker))
                    continue;
                const int p = int(r.indexOf(QLatin1Char('_')));
                if (p > 0)
                    r.replace(marker, node.title + r.left(p));
                break;
            }
            const ExportLine line(r);

            const LineTail tail = readLineTail(line.parts.tail);
            if (line.isDrawnCondition(tail)) {
                const QString qualified = w.qualified(line.label);
                out += qualified
                       + QStringLiteral("[%1]-->|%2|%3\n")
                             .arg(line.parts.body, tail.branch, w.own(resolveFrameTarget(tail.target, line.head())));
                const QString next = nextLabel(lines, i);
                if (!next.isEmpty())
                    out += qualified
                           + QStringLiteral("-->|%1|%2\n")
                                 .arg(tail.branch == QStringLiteral("通") ? QStringLiteral("断") : QStringLiteral("通"),
                                      w.own(next));
                continue;
            }
            if (line.isFrameJump()) {
                const QString target = line.parts.letter + line.fields[2] + QLatin1Char('_') + line.fields[3];
                out += w.qualified(line.label) + QStringLiteral("[帧环_跳转]-->") + w.qualified(target) + QLatin1Char('\n');
                continue;
            }
            if (line.says("等待", "对象", 2))
                links << QStringLiteral("%1 -->|信号| %2").arg(w.object(line.fields[2], line.fields[3]), w.qualified(line.label));
            if (line.isObjectTrigger())
                links << QStringLiteral("%1 -->|触发| %2").arg(w.qualified(line.label), w.object(line.fields[2], line.triggeredState()));
            if (line.isFlagTrigger())
                triggers.append({line.fields[2] + line.fields[3], w.qualified(line.label)});
            if (line.says("等待", "标志", 2))
                waits.append({line.fields[2] + line.fields[3], w.qualified(line.label)});

            if (hasSectionPrefix(r))
                out += w.id() + r + QLatin1Char('\n');
            else if (line.isPlainDeclaration())
                out += QStringLiteral("%1[%2：%3]-->\n").arg(w.id() + QLatin1Char('_') + line.parts.name, line.parts.body, line.parts.name);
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
    if (scene)
        scene->commitPendingEdits();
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
