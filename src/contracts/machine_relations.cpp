/*
 * Turns the parsed threads, declarations and links of a program into cross references.
 * buildRelations first maps node titles to node ids, then sends every instruction through
 * recordAccesses, which picks the signals out of the body and files reader and writer records
 * through SignalTable. After that it follows the object links to build one MgObjRef per node and
 * name, holding the instructions that trigger it and those that wait for it. It needs threads,
 * decls and links to be filled beforehand, and it appends problems to program.errors instead of
 * stopping.
 */
#include "contracts/machine_graph_builder.h"
#include "contracts/signal_names.h"

#include "language/family_condition.h"
#include "language/family_if.h"
#include "language/family_logic.h"
#include "language/family_pipe.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"

namespace {

MgAccess makeAccess(const MgInstr& instr, const QString& op)
{
    return MgAccess{instr.threadId, instr.nodeId, instr.frame, op, instr.body};
}

// A signal identifier that does not continue a word (XB5 is none); group 1
// is the identifier. The one signal set of the contracts.
const QRegularExpression& sigAddrRe() { return SignalNames::openPattern(); }

// Every identifier of the text, left to right, each at its first appearance.
QStringList addrsIn(const QString& text) { return SignalNames::openIn(text); }

// Empty when the text names no signal, because value(0) on an empty list gives a default string;
// callers test for that.
QString firstAddress(const QString& text) { return addrsIn(text).value(0); }

bool isOneOf(const QString& s, std::initializer_list<const char*> words)
{
    // The words are UTF-8 literals, so the source has to stay UTF-8 encoded for the Chinese ones
    // to match.
    for (const char* w : words)
        if (s == QString::fromUtf8(w))
            return true;
    return false;
}

// The verb of a flag or output trigger.
QString triggerOp(const QString& rest)
{
    // The order decides when several words occur: 通 is tested before 断, and both before the three
    // verbs. B5_通 gives 置1 and B5_断 gives 置0; a text with none of the words still gets an
    // operation, 其它.
    if (rest.contains(QStringLiteral("通")))
        return QStringLiteral("置1");
    if (rest.contains(QStringLiteral("断")))
        return QStringLiteral("置0");
    for (const QString& word : {QStringLiteral("取反"), QStringLiteral("存入"), QStringLiteral("取出")})
        if (rest.contains(word))
            return word;
    return QStringLiteral("其它");
}

class SignalTable {
public:
    explicit SignalTable(MgProgram& program) : m_program(program) {}
    void write(const QString& address, const MgInstr& instr, const QString& op)
    {
        // operator[] creates an empty MgSignal at the first access, so a name appears in
        // signalsByName as soon as it has one reader or writer.
        m_program.signalsByName[address].writers.append(makeAccess(instr, op));
    }
    void read(const QString& address, const MgInstr& instr, const QString& op)
    {
        m_program.signalsByName[address].readers.append(makeAccess(instr, op));
    }
    void error(const QString& message) { m_program.errors.append(message); }

private:
    // Held by reference, so the program must outlive the table; as a local of buildRelations it is
    // gone before the program.
    MgProgram& m_program;
};

// Files the reads and writes of one instruction. The branches form one else-if chain, so the first
// that fits is the only one taken, and an instruction that fits none leaves no record.
void recordAccesses(const MgInstr& instr, SignalTable& table)
{
    const QStringList& parts = instr.fields;
    const InstructionFamily* family = instr.family;
    const QString& sub = instr.subCategory;
    // Everything after the second field with the separators put back: the fields B5 and 通 give
    // B5_通. A shorter body gives an empty text, which ends in the error below for triggers and
    // waits on signals.
    const QString rest = parts.mid(2).join(QLatin1Char('_'));
    const QString mapping = QStringLiteral("标志映射_");

    if (family == &triggerFamily() && isOneOf(sub, {"标志", "输出"})) {
        const QString a = firstAddress(rest);
        if (a.isEmpty())
            table.error(QStringLiteral("触发指令找不到信号：") + instr.body);
        else
            table.write(a, instr, triggerOp(rest));
    } else if (family == &logicFamily() && instr.body.contains(mapping)
               && !firstAddress(instr.body.mid(instr.body.indexOf(mapping) + mapping.size())).isEmpty()) {
        // The signal test is part of the condition, so a mapping with no signal behind it falls on
        // to the later branches. The search starts after the prefix, so signals named before it
        // are not counted.
        table.write(firstAddress(instr.body.mid(instr.body.indexOf(mapping) + mapping.size())), instr, QStringLiteral("映射"));
    } else if (family == &waitFamily() && isOneOf(sub, {"标志", "输入", "输出"})) {
        const QString a = firstAddress(rest);
        if (a.isEmpty())
            table.error(QStringLiteral("等待指令找不到信号：") + instr.body);
        else
            table.read(a, instr,
                       rest.contains(QStringLiteral("通"))   ? QStringLiteral("等待通")
                       : rest.contains(QStringLiteral("断")) ? QStringLiteral("等待断")
                                                             : QStringLiteral("等待?"));
    } else if (family == &conditionFamily()) {
        table.read(sub, instr, QStringLiteral("分支"));
    } else if (family == &ifFamily() && isOneOf(sub, {"标志", "输入", "输出"})) {
        // Unlike a wait, a test without a signal adds no error, and any state other than 通 counts
        // as 门断.
        const QString a = firstAddress(rest);
        if (!a.isEmpty())
            table.read(a, instr, rest.contains(QStringLiteral("通")) ? QStringLiteral("门通") : QStringLiteral("门断"));
    } else if ((family == &logicFamily() || family == &operationFamily()) && sub == QStringLiteral("逻辑比较")) {
        for (const QString& a : addrsIn(instr.body))
            table.read(a, instr, QStringLiteral("比较"));
    } else if ((family == &logicFamily() || family == &operationFamily()) && sub == QStringLiteral("赋值运算")) {
        const QString destination = parts.value(3);
        const QRegularExpressionMatch m = sigAddrRe().match(destination);
        // The whole field has to be the identifier. A field that holds one with further text
        // around it matches too, but differs from group 1 and is not filed as written.
        if (m.hasMatch() && m.captured(1) == destination)
            table.write(destination, instr, QStringLiteral("赋值"));
        // The sources start behind "_=_", hence the offset of 3. With B5 as fourth field and B6
        // behind the sign, B5 gets a writer and B6 a reader; without the sign indexOf gives -1 and
        // nothing is read.
        const int eq = int(instr.body.indexOf(QLatin1String("_=_")));
        if (eq >= 0)
            for (const QString& a : addrsIn(instr.body.mid(eq + 3)))
                table.read(a, instr, QStringLiteral("取值"));
    } else if (family == &pipeFamily()) {
        // The list keeps the order of the text, and the forms below rely on it: 数据转位 reads the
        // first signal and writes the second.
        const QStringList addresses = addrsIn(instr.body);
        if (sub == QStringLiteral("数据转位")) {
            if (addresses.size() > 0)
                table.read(addresses[0], instr, QStringLiteral("取位"));
            if (addresses.size() > 1)
                table.write(addresses[1], instr, QStringLiteral("位写"));
        } else if (sub == QStringLiteral("数据入管") && !addresses.isEmpty()) {
            table.read(addresses[0], instr, QStringLiteral("入管"));
        } else if (sub == QStringLiteral("数据出管") && !addresses.isEmpty()) {
            table.write(addresses[0], instr, QStringLiteral("出管"));
        } else if (sub == QStringLiteral("状态移位")) {
            for (const QString& a : addresses)
                table.write(a, instr, QStringLiteral("移位"));
        }
    }
}

}  // namespace

void machine_graph_builder::buildRelations(MgProgram& program) const
{
    // Titles come from the threads, so a node without a kept thread has no entry. When nodes share
    // a title, the later thread's node wins.
    for (const MgThread& thread : std::as_const(program.threads))
        if (!thread.nodeTitle.isEmpty())
            program.nodeIdByTitle.insert(thread.nodeTitle, thread.nodeId);

    SignalTable table(program);
    for (const MgThread& thread : std::as_const(program.threads))
        for (const MgInstr& instr : thread.instrs)
            recordAccesses(instr, table);

    QMap<QString, QString> trigTargets;
    QMap<QString, QString> waitSources;
    for (const MgLink& link : std::as_const(program.links)) {
        // Flag links join two instructions and have no object at either end, so they stay out of
        // both maps.
        if (link.viaFlag)
            continue;
        // Both maps are keyed by the instruction: a trigger is the start of its link, N1L2_5 to
        // N3_Feed, and a wait is the end, N3_Feed to N1L2_5.
        if (link.label == QStringLiteral("触发"))
            trigTargets.insert(link.from, link.to);
        else
            waitSources.insert(link.to, link.from);
    }
    QMap<QString, QString> declKinds;
    for (const MgDecl& d : std::as_const(program.decls))
        declKinds.insert(d.key, d.kind);

    QMap<QString, int> refIndex;
    // The kind is set when the reference is made and never changed after.
    const auto objRefFor = [&](const QString& declKey, const QString& kind) -> MgObjRef& {
        const QString node = declKey.section(QLatin1Char('_'), 0, 0);
        // Only the first "_" separates, so N3_Feed_Fast gives node N3 and name Feed_Fast.
        const QString name = declKey.section(QLatin1Char('_'), 1);
        const QString k = node + QLatin1Char('|') + name;
        if (!refIndex.contains(k)) {
            // Stores the index and not a pointer, because a later append can move the elements of
            // objRefs. For the same reason the returned reference must be used before the next
            // call.
            refIndex.insert(k, int(program.objRefs.size()));
            program.objRefs.append(MgObjRef{node, name, kind, {}, {}});
        }
        return program.objRefs[refIndex.value(k)];
    };

    for (const MgThread& thread : std::as_const(program.threads)) {
        for (const MgInstr& instr : thread.instrs) {
            if (instr.subCategory != QStringLiteral("对象"))
                continue;
            const QStringList& parts = instr.fields;
            const QString key = instr.threadId + QLatin1Char('_') + QString::number(instr.frame);
            if (instr.family == &triggerFamily()) {
                // parseScene makes no link for a title that no node has, so that case ends here
                // without a reference. The checks further down only report, and the reference is
                // still recorded.
                if (!trigTargets.contains(key)) {
                    program.errors.append(QStringLiteral("对象引用在连线表里找不到：%1（帧 %2）").arg(instr.body, key));
                    continue;
                }
                const QString target = trigTargets.value(key);
                const QString instrName = parts.mid(3).join(QLatin1Char('_'));
                const QString linkName = target.section(QLatin1Char('_'), 1);
                if (!instrName.isEmpty() && instrName != linkName)
                    program.errors.append(
                        QStringLiteral("动作名与连线表不一致：%1（指令=%2，连线=%3）").arg(key, instrName, linkName));
                const QString title = parts.value(2);
                const QString linkNode = target.section(QLatin1Char('_'), 0, 0);
                // Checks the node by a second path. nodeIdByTitle knows only nodes with kept
                // threads, while the link was made from the titles of all nodes, so the two can
                // differ when a shared title's later node has no thread.
                if (!program.nodeIdByTitle.contains(title))
                    program.errors.append(QStringLiteral("对象名在段头标题里找不到：%1（帧 %2）").arg(title, key));
                else if (program.nodeIdByTitle.value(title) != linkNode)
                    program.errors.append(QStringLiteral("对象节点号两条路径不一致：%1（标题=%2，连线=%3）")
                                              .arg(key, program.nodeIdByTitle.value(title), linkNode));
                // An undeclared target is missing from declKinds and gets an empty kind; its
                // reference is created all the same.
                objRefFor(target, declKinds.value(target)).triggers.append(makeAccess(instr, QStringLiteral("触发")));
            } else if (instr.family == &waitFamily()) {
                if (!waitSources.contains(key)) {
                    program.errors.append(QStringLiteral("对象引用在连线表里找不到：%1（帧 %2）").arg(instr.body, key));
                    continue;
                }
                const QString source = waitSources.value(key);
                const QString stateName = parts.value(3);
                const QString linkName = source.section(QLatin1Char('_'), 1);
                if (!stateName.isEmpty() && stateName != linkName)
                    program.errors.append(
                        QStringLiteral("状态名与连线表不一致：%1（指令=%2，连线=%3）").arg(key, stateName, linkName));
                objRefFor(source, declKinds.value(source)).waits.append(makeAccess(instr, QStringLiteral("等待")));
            }
        }
    }
}
