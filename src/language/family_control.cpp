/*
 * Turns a control line into the control page's record and back through a single form, whose slots
 * "object" and "control" are also the page's field keys.
 */
#include "language/family_control.h"

#include "language/parsed_line.h"
#include "language/record_io.h"

ControlFamily::ControlFamily() : InstructionFamily("控制", 24)
{
    addForm(objectControl);
}

const ControlFamily& controlFamily()
{
    static const ControlFamily family;
    return family;
}

QList<FieldDef> controlPageFields()
{
    using namespace pagefield;
    const ControlFamily& c = controlFamily();
    return {choice("object", "控制对象:", {c.noObject}, FieldKind::Editable),
            choice("control", "控制模式:", c.controls.texts())};
}

ReadResult::Outcome readControlRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const QStringView object = line.field(QStringLiteral("object"));
    const QStringView control = line.field(QStringLiteral("control"));
    // The control slot runs to the closing bracket, so a surplus part ends up in it: "控制_A_B_暂停"
    // gives "B_暂停" as the control word and is refused here.
    if (object.isEmpty() || control.isEmpty() || control.contains(u'_'))
        return ReadResult::NoMatch;
    RecordFiller f(r, Control);
    f.basics(line, true);
    f.text(QStringLiteral("object"), object.toString());
    f.item(QStringLiteral("control"), control.toString());
    return f.done();
}

WriteResult writeControlLine(const InstructionRecord& r, LineValues& v)
{
    const ControlFamily& c = controlFamily();
    const QString object = r.value(QStringLiteral("object"));
    // The page's list is filled with the placeholder noObject, so a record can carry it as its
    // object; without this test it would be written into the line as a node's title.
    if (object.isEmpty() || object == c.noObject)
        return refuse(kInputError, QStringLiteral("请先选择控制对象"));
    v.field(QStringLiteral("object"));
    v.field(QStringLiteral("control"));
    return lineOfForm(v, c.objectControl);
}
