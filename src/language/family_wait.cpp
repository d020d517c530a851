/*
 * Converts wait lines to the wait page's record and back. On the way in, the form matched by the
 * line decides the branch: action waits, state waits and typed object waits fill the record
 * differently, and readTail sorts out what follows the timeout. On the way out, the form is chosen
 * from the object type and the two switches instead. Both directions take their words, forms and
 * defaults from the one object waitFamily() returns, so a changed form or word affects reading and
 * writing together.
 */
#include "language/family_wait.h"

#include "language/parsed_line.h"
#include "language/record_io.h"

WaitFamily::WaitFamily() : InstructionFamily("等待", 3)
{
    // The forms are members, built after the base class constructor has run, so they can be added
    // only here in the body. The list repeats the header's declaration order; keep the two in
    // step, since this one is the order of registration.
    for (const InstructionForm* form :
         {&objectFull, &objectExtra, &state, &stateExtra, &stateFull, &object, &actionFull, &actionRelation, &action})
        addForm(*form);
}

const WaitFamily& waitFamily()
{
    static const WaitFamily family;
    return family;
}

bool WaitFamily::filled(const ParsedLine& line)
{
    // A line that matched no form counts as unfilled, which also guards the use of the form below.
    // Only the slots of the matched form are checked, so a form without slots passes.
    if (!line.form())
        return false;
    for (const QString& slot : line.form()->pattern.slotNames())
        if (line.field(slot).isEmpty())
            return false;
    return true;
}

QList<FieldDef> waitPageFields()
{
    using namespace pagefield;
    const WaitFamily& f = waitFamily();
    FieldDef timeout = number("timeout", "超时时间 (10ms):", f.timeouts.minimum, f.timeouts.maximum, 0);
    // allTexts() appends the older word 状态 to the offered ones, because readWaitRecord sets that
    // item for state lines. The state field is editable, since 通 and 断 do not cover a sensor's or
    // an object's states.
    return {choice("objectType", "对象类型:", f.objectTypes.allTexts()),
            text("signal", "信号序号:"),
            choice("state", "信号状态:", f.states.texts(), FieldKind::Editable),
            timeout,
            onOff("useFlag", "警告标志:", true),
            text("flag", "标志:", "B0"),
            onOff("useRelation", "逻辑关系:", false),
            choice("relation", "关系:", f.relations.texts())};
}

namespace {

// What stands after the timeout, as the page holds it: a warning flag, a
// relation, both or neither (the switches say which the line writes).
void readTail(RecordFiller& filler, const ParsedLine& line)
{
    // The defaults fill whatever the line leaves out. After the timeout, "B2_与" gives flag B2 and
    // relation 与 with both switches on; nothing at all gives B0 and 与 with both off.
    const WaitFamily& f = waitFamily();
    const QString firstRelation = f.relations.texts().constFirst();
    QString flag = f.defaultFlag;
    QString relation = firstRelation;
    bool useFlag = false;
    bool useRelation = false;
    if (line.is(f.objectFull) || line.is(f.stateFull)) {
        flag = line.fieldText(QStringLiteral("flag"));
        relation = line.fieldText(QStringLiteral("relation"));
        useFlag = useRelation = true;
    } else if (line.is(f.objectExtra) || line.is(f.stateExtra)) {
        const QString extra = line.fieldText(QStringLiteral("extra"));
        // The single field is a relation only if it is one of the relation words; any other text,
        // an alias included, is taken as the flag. So "或" switches on the relation and leaves the
        // flag at B0, while "B2" switches on the flag and leaves the relation at 与.
        useRelation = f.isRelation(extra);
        useFlag = !useRelation;
        (useRelation ? relation : flag) = extra;
    }
    filler.text(QStringLiteral("flag"), flag);
    filler.item(QStringLiteral("relation"), relation);
    filler.onOff(QStringLiteral("useFlag"), useFlag);
    filler.onOff(QStringLiteral("useRelation"), useRelation);
}

bool isActionForm(const ParsedLine& line)
{
    const WaitFamily& f = waitFamily();
    return line.is(f.actionFull) || line.is(f.actionRelation) || line.is(f.action);
}

bool isStateForm(const ParsedLine& line)
{
    const WaitFamily& f = waitFamily();
    return line.is(f.state) || line.is(f.stateExtra) || line.is(f.stateFull);
}

}  // namespace

ReadResult::Outcome readWaitRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const WaitFamily& f = waitFamily();
    // This comes before the filler is created, so an unmatched line or one with an empty slot
    // leaves the result untouched here.
    if (!WaitFamily::filled(line))
        return ReadResult::NoMatch;
    RecordFiller filler(r, Wait);
    filler.basics(line, false);
    if (isActionForm(line)) {
        // The page writes the bare action wait; what older lines add is shown.
        filler.item(QStringLiteral("objectType"), QStringLiteral("动作"));
        if (!line.is(f.action))
            filler.number(QStringLiteral("timeout"), line.fieldText(QStringLiteral("timeout")));
        const bool withFlag = !line.is(f.action);
        filler.text(QStringLiteral("flag"), withFlag ? line.fieldText(line.is(f.actionFull) ? QStringLiteral("flag")
                                                                                           : QStringLiteral("relation"))
                                                     : f.defaultFlag);
        filler.item(QStringLiteral("relation"), line.is(f.actionFull) ? line.fieldText(QStringLiteral("relation"))
                                                                      : f.relations.texts().constFirst());
        // Both switches stay off because an action wait is written without a tail. 等待_动作_500_B2_与
        // thus shows 500, B2 and 与 on the page, but writeWaitLine gives the bare action form.
        filler.onOff(QStringLiteral("useFlag"), false);
        filler.onOff(QStringLiteral("useRelation"), false);
        return filler.done(-1);
    }
    if (isStateForm(line))
        filler.item(QStringLiteral("objectType"), QStringLiteral("状态"));
    else
        filler.item(QStringLiteral("objectType"), line.fieldText(QStringLiteral("objectType")));
    filler.text(QStringLiteral("signal"), line.fieldText(QStringLiteral("signal")));
    // State forms have no state slot: the name of the awaited state stands in their signal slot,
    // so the record's state entry is not set for them.
    if (!isStateForm(line))
        filler.text(QStringLiteral("state"), line.fieldText(QStringLiteral("state")));
    filler.number(QStringLiteral("timeout"), line.fieldText(QStringLiteral("timeout")));
    readTail(filler, line);
    return filler.done(0);
}

WriteResult writeWaitLine(const InstructionRecord& r, LineValues& v)
{
    const WaitFamily& f = waitFamily();
    const QString type = r.value(QStringLiteral("objectType"));
    if (type == QStringLiteral("动作"))
        return lineOfForm(v, f.action);
    v.field(QStringLiteral("objectType"));
    v.fieldNoBrackets(QStringLiteral("signal"));
    v.fieldNoBrackets(QStringLiteral("state"));
    v.field(QStringLiteral("timeout"));
    v.field(QStringLiteral("flag"));
    v.field(QStringLiteral("relation"));
    const bool useFlag = r.flag(QStringLiteral("useFlag"));
    const bool useRelation = r.flag(QStringLiteral("useRelation"));
    const bool ofState = type == QStringLiteral("状态");
    if (useFlag && useRelation)
        return lineOfForm(v, ofState ? f.stateFull : f.objectFull, true);
    if (useFlag || useRelation) {
        // Exactly one switch is on here. Its value moves into the shared extra slot, labelled as
        // flag or relation: with only useFlag on and flag B2, an input wait ends in _500_B2.
        const QString key = useFlag ? QStringLiteral("flag") : QStringLiteral("relation");
        v.put(QStringLiteral("extra"), v.value(key), useFlag ? QStringLiteral("标志") : QStringLiteral("关系"));
        return lineOfForm(v, ofState ? f.stateExtra : f.objectExtra);
    }
    return lineOfForm(v, ofState ? f.state : f.object);
}
