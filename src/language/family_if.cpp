#include "language/family_if.h"

#include "language/parsed_line.h"
#include "language/record_io.h"

IfFamily::IfFamily() : InstructionFamily("如果", 9)
{
    for (const InstructionForm* form : {&full, &withoutRelation, &other})
        addForm(*form);
}

const IfFamily& ifFamily()
{
    static const IfFamily family;
    return family;
}

QList<FieldDef> ifPageFields()
{
    using namespace pagefield;
    const IfFamily& f = ifFamily();
    // The states listed are those of the object type: an object's are its
    // node's states.
    return {choice("objectType", "对象类型:", f.objectTypes.texts()), text("signal", "信号序号:"),
            choice("state", "信号状态:", f.states.texts(), FieldKind::Editable),
            choice("relation", "逻辑关系:", f.relations.texts())};
}

ReadResult::Outcome readIfRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const IfFamily& f = ifFamily();
    // If lines stand in combinational sections: the head is "C" itself.
    if (line.prefix() != u"C")
        return ReadResult::NoMatch;
    QStringList parts;
    if (line.is(f.other)) {
        if (line.field(QStringLiteral("fields")).isEmpty())
            return ReadResult::NoMatch;
        parts = line.fieldText(QStringLiteral("fields")).split(QLatin1Char('_'));
    } else {
        parts = QStringList{line.fieldText(QStringLiteral("objectType")), line.fieldText(QStringLiteral("signal")),
                            line.fieldText(QStringLiteral("state"))};
        if (line.is(f.full))
            parts << line.fieldText(QStringLiteral("relation"));
    }
    RecordFiller filler(r, If);
    filler.basics(line, false);
    if (parts.size() <= 2)
        return filler.done();
    const QString type = parts.at(0);
    filler.item(QStringLiteral("objectType"), type);
    const bool trim = type == QStringLiteral("输入") || type == QStringLiteral("输出");
    filler.text(QStringLiteral("signal"), trim ? parts.at(1).trimmed() : parts.at(1));
    filler.item(QStringLiteral("state"), parts.at(2));
    // A line without its relation is read with the first one.
    const QString relation = parts.value(3);
    filler.item(QStringLiteral("relation"), relation.isEmpty() ? f.relations.texts().constFirst() : relation);
    return filler.done();
}

WriteResult writeIfLine(const InstructionRecord&, LineValues& v)
{
    v.field(QStringLiteral("objectType"));
    v.fieldNoBrackets(QStringLiteral("signal"));
    v.fieldNoBrackets(QStringLiteral("state"));
    v.field(QStringLiteral("relation"));
    return lineOfForm(v, ifFamily().full);
}
