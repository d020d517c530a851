// Decoders of the records that test or set signals and objects: wait,
// trigger, condition and if.
#include "encoding/instruction_encoder.h"

#include "encoding/instruction_decoder_support.h"
#include "encoding/signal_operands.h"
#include "language/family_if.h"
#include "language/family_trigger.h"

using namespace encoding;
using namespace encoding::decoding;

namespace {

// Field 3 with this code heads the trigger text with C; any other code gives N. It also decides
// whether decodeTriggerInstruction accepts the operation 线网.
constexpr int kCombinationalTrigger = 18;

// The form of QString::arg that takes several texts fills its places in one pass, so a %2 inside
// an object name is not taken for a place. It accepts strings, which is why numbers are turned
// into text here first.
QString n(int v) { return QString::number(v); }

// The name at 1-based `position`, or 状态<position>.
QString stateAt(const QStringList& names, int position)
{
    // Both ends are tested because the number comes straight from a record. With two names, 2
    // gives the second one, while 0 and 3 give 状态0 and 状态3, so an unknown number still shows in
    // the text.
    return position >= 1 && position <= names.size() ? names[position - 1] : QStringLiteral("状态%1").arg(position);
}

} // namespace

// The record has one of two layouts, told apart by the field count and field 4. Missing fields
// would read as 0, so a record too short for its layout gives an empty text rather than invented
// operands. The group size is not written into the text; encodeLines counts it again from the
// neighbouring lines.
QString InstructionEncoder::decodeWaitInstruction(const QString& line)
{
    const RecordFields f(line);
    const QString head = QStringLiteral("N%1[%2_%3_等待_").arg(n(f.number(2)), n(f.number(1)), n(f.number(2)));
    // The code comes from the shared table; 8 is used when that table has no entry for 动作.
    const int actionCode = m_tables->objectTypes.codes.value(QStringLiteral("动作"), 8);

    // Action layout: thread, frame, type, 动作, relation, group size.
    if (f.size() == 6 && f.number(4) == actionCode) {
        const int relation = f.number(5);
        return head + QStringLiteral("动作") + (relation ? QStringLiteral("_") + relationWord(relation) : QString())
               + QStringLiteral("]-->");
    }
    // Object and state layouts: ..., kind, object, state, time-out, warning
    // flag, relation, group size.
    if (f.size() < 10)
        return QString();
    // An unknown code reads as 信号, which matches none of the kinds named below and so is formatted
    // as an input in the last branch.
    const QString kind = m_tables->objectTypes.names.value(f.number(4), QStringLiteral("信号"));
    const int object = f.number(5);
    const int state = f.number(6);
    const int warning = f.number(8);
    const int relation = f.number(9);

    QStringList operands;
    if (kind == QStringLiteral("对象")) {
        const QString name = decodedObjectName(object);
        if (name.isEmpty()) {
            operands << QStringLiteral("节点%1").arg(object) << QStringLiteral("状态%1").arg(state);
        } else {
            // A form with a warning flag and no relation numbers the object's
            // states in the order they were added; the other forms number the
            // states of the object map, in name order.
            QStringList states;
            if (warning != 0 && relation == 0) {
                states = decodedObjectStates(object);
            } else if (const EncoderNodeSource* content = source()) {
                // Keys of the object map have the form <name>::状态::<state>. The separator belongs
                // to the prefix, so an object 缸1 does not pick up the states of 缸10.
                const QString prefix = name + QStringLiteral("::状态::");
                // Held in a local so that cbegin and cend belong to one container for the whole
                // loop.
                const auto objects = content->objects();
                for (auto it = objects.cbegin(); it != objects.cend(); ++it)
                    if (it.key().startsWith(prefix))
                        states.append(it.key().mid(prefix.size()));
                const auto owner = content->owningNode();
                // When the map gives nothing and the object is the node that owns this source, its
                // own states are used in their stored order. The id must match, or a wait on
                // another object would be labelled with this node's states.
                if (states.isEmpty() && owner && owner->id == object) {
                    for (const auto& s : content->statesInOrder()) {
                        // Brackets are part of the line syntax, so they are cut from the name: [开]
                        // becomes 开. A name with nothing left is skipped and takes no number.
                        QString own = s.first;
                        for (QChar c : {u'[', u']', u'(', u')'})
                            own.remove(c);
                        own = own.trimmed();
                        if (!own.isEmpty())
                            states.append(own);
                    }
                }
            }
            operands << name << stateAt(states, state);
        }
    } else if (kind == QStringLiteral("状态")) {
        // Field 5 is here the 1-based number of a state in the node's order, and field 6 is not
        // used. S with the number is written when the lookup finds no name.
        const QString name = getStateNameByIndex(object);
        operands << (name.isEmpty() ? QStringLiteral("S%1").arg(object) : name);
    } else {
        if (kind == QStringLiteral("输出"))
            operands << formatDoFromIndex(object);
        else if (kind == QStringLiteral("标志"))
            operands << QStringLiteral("B%1").arg(object);
        else if (kind == QStringLiteral("传感器"))
            operands << QStringLiteral("S%1").arg(object);
        else
            operands << formatDiFromIndex(object);
        operands << m_tables->signalStates.names.value(state, QStringLiteral("通"));
    }
    // The time-out is written even when it is 0, while a warning flag or relation of 0 is left
    // out. Flag 3 with state 通, time-out 10, warning 4 and relation 0 gives the operands B3, 通, 10
    // and B4.
    operands << n(f.number(7));
    if (warning != 0)
        operands << QStringLiteral("B%1").arg(warning);
    if (relation != 0)
        operands << relationWord(relation);
    return head + kind + QLatin1Char('_') + operands.join(QLatin1Char('_')) + QStringLiteral("]-->");
}

QString InstructionEncoder::decodeTriggerInstruction(const QString& line)
{
    const RecordFields f(line);
    if (f.size() < 5)
        return QString();
    const bool combinational = f.number(3) == kCombinationalTrigger;
    const QString head = QStringLiteral("%1%2_%3")
                             .arg(combinational ? QStringLiteral("C") : QStringLiteral("N"), n(f.number(1)), n(f.number(2)));
    // A field 4 that is no number marks a trigger written by name: fields 4 and 5 go into the text
    // as they are. This test must come before the seven-field one, since such a record may have
    // just five fields.
    if (!f.isNumber(4))
        return QStringLiteral("%1[触发_%2:%3]-->").arg(head, f.text(4), f.text(5));
    if (f.size() < 7)
        return QString();

    // The range flag moves the operation by one field. Fields 5 to 8 of 1,4,8,2 give first 4, last
    // 8 and operation 2; fields 5 to 7 of 0,4,2 give first 4, no last and operation 2. A range
    // record of seven fields is read as a single signal.
    const bool range = f.number(5) == 1;
    const int first = f.number(6);
    const int last = range && f.size() >= 8 ? f.number(7) : 0;
    const int operation = range && f.size() >= 8 ? f.number(8) : f.number(7);
    const QString kind = m_tables->objectTypes.names.value(f.number(4), QStringLiteral("未知"));

    // 线网 is an operation of combinational triggers only.
    auto operationWord = [&]() {
        if (operation == 5 && !combinational)
            return QStringLiteral("通");
        return wordOf(triggerFamily().operations, operation, "通");
    };
    QString target;
    QString word;
    if (kind == QStringLiteral("输出")) {
        target = formatDoFromIndex(first);
        if (range && last > 0)
            target += QLatin1Char('~') + formatDoFromIndex(last);
        word = operationWord();
    } else if (kind == QStringLiteral("标志")) {
        target = QStringLiteral("B%1").arg(first);
        if (range && last > 0)
            target += QStringLiteral("~B%1").arg(last);
        word = operationWord();
    } else if (kind == QStringLiteral("对象")) {
        target = decodedObjectName(first);
        // Actions are looked up under the object's name, so without a name the action stays a
        // number, as in 动作2.
        word = target.isEmpty() ? QString() : getActionName(target, operation);
        if (target.isEmpty())
            target = QStringLiteral("节点%1").arg(first);
        if (word.isEmpty())
            word = QStringLiteral("动作%1").arg(operation);
    } else {
        target = QStringLiteral("OBJ%1").arg(first);
        word = QStringLiteral("SIG%1").arg(operation);
    }
    return QStringLiteral("%1[触发_%2_%3]-->").arg(head, target, word);
}

QString InstructionEncoder::decodeConditionInstruction(const QString& line)
{
    const RecordFields f(line);
    if (f.size() < 7)
        return QString();
    const int thread = f.number(1);
    const int index = f.number(5);
    const int state = f.number(6);
    // An unknown code gives an empty kind, which ends in the O form below.
    const QString kind = m_tables->objectTypes.names.value(f.number(4));

    QString signal;
    QString stateText = m_tables->signalStates.names.value(state, QStringLiteral("通"));
    if (kind == QStringLiteral("输入"))
        signal = formatDiFromIndex(index);
    else if (kind == QStringLiteral("输出"))
        signal = formatDoFromIndex(index);
    else if (kind == QStringLiteral("标志"))
        signal = QStringLiteral("B%1").arg(index);
    else if (kind == QStringLiteral("对象")) {
        signal = decodedObjectName(index);
        if (signal.isEmpty())
            signal = QStringLiteral("节点%1").arg(index);
        // For an object the state is a position in its own list, so the word taken from the signal
        // table above is replaced.
        stateText = stateAt(decodedObjectStates(index), state);
    } else {
        signal = QStringLiteral("O%1").arg(index);
    }
    // The target is the head of the line at that frame; "?" when the
    // program has none there (or the record names no frame).
    const int frame = f.number(7);
    QString target = frame != 0 ? findNodeHeadByFrameNumber(thread, frame) : QString();
    if (target.isEmpty())
        target = QStringLiteral("?");
    return QStringLiteral("N[%1_%2_条件_%3]-->|%4|%5-->").arg(n(thread), n(f.number(2)), signal, stateText, target);
}

QString InstructionEncoder::decodeIfInstruction(const QString& line)
{
    const RecordFields f(line);
    if (f.size() < 7)
        return QString();
    const QString thread = n(f.number(1));
    const QString frame = n(f.number(2));
    const QString head = frame;

    const IfFamily& family = ifFamily();
    // A code the family does not know reads as an input.
    const QString kind = wordOf(family.objectTypes, f.number(4), "输入");
    // Inputs and outputs count from 0 in this record, so 1 is added before they are formatted.
    // Flags and objects keep their number.
    const int index = f.number(5);
    QString signal;
    if (kind == QStringLiteral("输入"))
        signal = formatDiFromIndex(index + 1);
    else if (kind == QStringLiteral("输出"))
        signal = formatDoFromIndex(index + 1);
    else if (kind == QStringLiteral("标志"))
        signal = QStringLiteral("B%1").arg(index);
    else if (kind == QStringLiteral("对象"))
        signal = decodedObjectName(index);
    if (signal.isEmpty())
        signal = n(index);

    // With eight fields or more, field 7 is a branch target; with seven it is the relation. The
    // size must therefore be tested before field 7 is read.
    if (f.size() >= 8) {
        // The layout with branch targets: type, index, state, true and false target.
        const QString body = QStringLiteral("%1_%2_%3").arg(kind, signal, wordOf(family.sensorStates, f.number(6), "断"));
        return QStringLiteral("%1[%2_%3_如果_%4]\n%1-->|真|%5\n%1-->|假|%6\n%1-->")
            .arg(head, thread, frame, body, getNodeHeadFromCode(f.number(7)), getNodeHeadFromCode(f.number(8)));
    }

    // The encoder's layout: type, index (inputs and outputs from 0), state, relation.
    const int state = f.number(6);
    QString stateText;
    // An object's states are its own list, counted from 1. Other kinds, and an object with no
    // known states, take the word from the family's table.
    const QStringList objectStates = kind == QStringLiteral("对象") ? decodedObjectStates(index) : QStringList();
    if (!objectStates.isEmpty()) {
        stateText = stateAt(objectStates, state);
    } else {
        stateText = family.states.textOf(state);
        if (stateText.isEmpty())
            stateText = QStringLiteral("状态%1").arg(state);
    }
    QString body = QStringLiteral("%1_%2_%3").arg(kind, signal, stateText);
    if (f.number(7) != 0)
        body += QLatin1Char('_') + relationWord(f.number(7));
    return QStringLiteral("%1[%2_%3_如果_%4]-->").arg(head, thread, frame, body);
}
