// Numeric code back to program text: the program and line decoders, the
// section, state, action and stop lines, and the lookups the family
// decoders share.
#include "encoding/instruction_encoder.h"

#include "encoding/instruction_decoder_support.h"
#include "encoding/numeric_text.h"
#include "language/field_rules.h"

#include <QHash>

using namespace encoding;
using namespace encoding::decoding;

namespace encoding::decoding {

// Split keeps empty parts, so an empty field still holds its position: "1,,8" has three fields and
// field 3 is 8. The decoders address fields by position, so dropping empty ones would shift
// everything after them.
RecordFields::RecordFields(const QString& line) : m_fields(line.split(QLatin1Char(','))) {}

// Fields are counted from 1, as in the record descriptions. A position outside the line and a
// field that does not read as a number both give 0, so a caller that must tell these from a real 0
// checks size() or isNumber() first.
int RecordFields::number(int field) const
{
    if (field < 1 || field > m_fields.size())
        return 0;
    return readTrimmedDecimalInt(m_fields[field - 1]).value_or(0);
}

bool RecordFields::isNumber(int field) const
{
    return field >= 1 && field <= m_fields.size() && readTrimmedDecimalInt(m_fields[field - 1]).has_value();
}

// Gives the field as it was split, not trimmed; number() trims while reading. A position outside
// the line gives an empty string.
QString RecordFields::text(int field) const
{
    return field >= 1 && field <= m_fields.size() ? m_fields[field - 1] : QString();
}

// The same code stands for different letters in different tables: 1 is D here and for operands, B
// for delays and G for holds. A decoder must therefore use the table of its own record type.
const LetterTable kPipeLetters{{1, "D"},   {2, "G"},   {3, "W"},   {4, "V"},   {5, "F"},
                               {9, "Pa"},  {10, "Ai"}, {11, "Ao"}, {12, "Pe"}, {13, "Se"}};
// Code 0 is a row of its own with empty letters, so registerText() gives the bare number for it:
// code 0 with index 25 reads "25", while code 1 reads "D25". Without that row, code 0 would fall
// through to G.
const LetterTable kOperandLetters{{0, ""},    {1, "D"},   {2, "G"},   {3, "W"},   {4, "V"},
                                  {5, "F"},   {9, "Pa"},  {10, "Ai"}, {11, "Ao"}, {12, "Pe"},
                                  {13, "Se"}, {14, "Ax"}, {15, "Ay"}, {16, "Az"}, {17, "Au"}};
const LetterTable kDelayLetters{{1, "B"},  {2, "G"},   {3, "W"},   {4, "V"},   {5, "F"},   {6, "T"},
                                {7, "C"},  {9, "Pa"},  {10, "Ai"}, {11, "Ao"}, {12, "Pe"}, {13, "Se"}};
// Code 3 is D here but W in the other tables.
const LetterTable kHoldLetters{{1, "G"}, {3, "D"}, {4, "F"}, {6, "T"}};

// Linear search, first match wins. A code without a row reads as G, so the result is letters even
// for a code the table does not know.
QString lettersOf(LetterTable table, int code)
{
    for (const RegisterLetters& row : table)
        if (row.code == code)
            return QString::fromLatin1(row.letters);
    return QStringLiteral("G");
}

QString registerText(LetterTable table, int code, int index)
{
    return lettersOf(table, code) + QString::number(index);
}

// `other` is taken as UTF-8 because callers pass Chinese words as plain literals. It stands in
// whenever the word list has no text for the code.
QString wordOf(const WordChoice& words, int code, const char* other)
{
    const QString word = words.textOf(code);
    return word.isEmpty() ? QString::fromUtf8(other) : word;
}

// A code missing from the relation names reads as 与.
QString relationWord(int code)
{
    return codeTables().logicRelations.names.value(code, QStringLiteral("与"));
}

} // namespace encoding::decoding

// ---------------------------------------------------------------------------
// lookups shared by the family decoders

QString InstructionEncoder::decodedObjectName(int id) const
{
    const EncoderNodeSource* content = source();
    const auto owner = content ? content->owningNode() : std::nullopt;
    if (owner && owner->id == id)
        return owner->title;
    return getObjectName(id);
}

// Returns the state names of the owning node or of a node connected to it. The list is empty when
// there is no source, no owner, no match with content, or the object is no longer alive.
QStringList InstructionEncoder::decodedObjectStates(int id) const
{
    const EncoderNodeSource* content = source();
    const auto owner = content ? content->owningNode() : std::nullopt;
    if (!owner)
        return {};
    // Holds the connected node's content for the rest of the method. `object` is only a raw
    // pointer into it, so `keep` must outlive the loop over the states.
    std::shared_ptr<const EncoderNodeSource> keep;
    const EncoderNodeSource* object = nullptr;
    if (owner->id == id) {
        object = content;
    } else {
        // The input side first; a match there without content lets the
        // output side be tried, as the encoders search.
        for (bool inputSide : {true, false}) {
            for (const ConnectedNode& node : content->connectedNodes()) {
                if (node.inputSide == inputSide && node.id == id) {
                    keep = node.content;
                    // Ends the search of this side at the first node with the id, even when its
                    // content is null. Only then does the outer loop go on to the output side.
                    break;
                }
            }
            if (keep)
                break;
        }
        object = keep.get();
    }
    QStringList names;
    if (!object || !object->isAlive())
        return names;
    for (const auto& state : object->statesInOrder()) {
        QString name = state.first;
        // Brackets delimit the head in decoded lines, so they are taken out of the name: "[S1]"
        // becomes "S1". A name that is empty afterwards is left out, and later names move up one
        // place.
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// A name is used only when targetFrame() resolves it back to the same frame. Otherwise the target
// is written by number, frame 30 as "F30".
QString InstructionEncoder::decodedFrameTarget(int thread, int frame)
{
    // Only the name of a state or action line leads back to its frame; an
    // instruction line at that frame is named by its frame number.
    const QString name = findNodeHeadByFrameNumber(thread, frame);
    if (!name.isEmpty() && targetFrame(thread, name) == frame)
        return name;
    return QStringLiteral("F%1").arg(frame);
}

// ---------------------------------------------------------------------------
// programs and lines

QString InstructionEncoder::decodeNumericToProgram(const QString& numericText)
{
    const QStringList lines = cleanNumericCode(numericText).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    m_nodeHeadCodes.clear();
    m_nodeHeadNames.clear();
    for (const QString& raw : lines) {
        const RecordFields f(raw.trimmed());
        if (f.size() < 4 || !f.isNumber(4))
            continue;
        const int code = f.number(4);
        // Section lines carry their marker in field 4 too. Codes in this range are kept out of the
        // maps so that a marker is not taken for a head.
        if (code >= kCombinationalFooterMarker && code <= kSequentialHeaderMarker)
            continue;
        // The first occurrence registers the code; repeats change nothing. For "1,0,8,12,30" field
        // 4 is 12, giving 12 to "12" in one map and "12" to 12 in the other.
        if (!m_nodeHeadNames.contains(code)) {
            m_nodeHeadNames.insert(code, QString::number(code));
            m_nodeHeadCodes.insert(QString::number(code), code);
        }
    }
    QStringList decoded;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QString text = decodeNumericToInstruction(line);
        // A line that cannot be decoded gives an empty string and is dropped, so the program may
        // have fewer lines than the numeric text.
        if (!text.isEmpty())
            decoded.append(text);
    }
    return decoded.join(QLatin1Char('\n'));
}

QString InstructionEncoder::decodeNumericToInstruction(const QString& numericLine)
{
    const QString line = numericLine.trimmed();
    if (line.isEmpty())
        return QString();
    const RecordFields f(line);
    if (f.size() < 3)
        return QString();

    // Tested before the type code, so a marker in field 4 decides the line whatever field 3 holds.
    // isNumber() keeps an unreadable field, which number() would give as 0, out of the comparison.
    if (f.size() > 3 && f.isNumber(4)) {
        struct Section {
            int marker;
            const char16_t* prefix;
            const char16_t* label;
        };
        static const Section sections[] = {
            {kSequentialHeaderMarker, u"L", u"时序逻辑"},
            {kSequentialFooterMarker, u"L", u"时序逻辑尾"},
            {kCombinationalHeaderMarker, u"C", u"组合逻辑"},
            {kCombinationalFooterMarker, u"C", u"组合逻辑尾"},
        };
        for (const Section& s : sections) {
            if (f.number(4) != s.marker)
                continue;
            // The decoder's own form: the letter and the first field.
            const QString id = QString::fromUtf16(s.prefix) + QString::number(f.number(1));
            return QStringLiteral("%1(%2)-->").arg(id, QString::fromUtf16(s.label));
        }
    }

    using Member = QString (InstructionEncoder::*)(const QString&);
    using Family = QString (*)(const RecordFields&);
    // Each row sets one of the two pointers. The dispatch at the end calls `family` without a null
    // check when `member` is null, so a new row must fill one of them.
    struct Decoder {
        Member member = nullptr;
        Family family = nullptr;
    };
    // Several types share a decoder, such as 13 with 23 and 19 with 20. Those decoders look at
    // field 3 again to choose the leading letter.
    static const QHash<int, Decoder> decoders{
        {3, {&InstructionEncoder::decodeWaitInstruction, nullptr}},
        {4, {&InstructionEncoder::decodeTriggerInstruction, nullptr}},
        {18, {&InstructionEncoder::decodeTriggerInstruction, nullptr}},
        {5, {&InstructionEncoder::decodeDelayInstruction, nullptr}},
        {6, {&InstructionEncoder::decodeConditionInstruction, nullptr}},
        {7, {&InstructionEncoder::decodeCountInstruction, nullptr}},
        {16, {&InstructionEncoder::decodeCountInstruction, nullptr}},
        {8, {&InstructionEncoder::decodeJumpInstruction, nullptr}},
        {9, {&InstructionEncoder::decodeIfInstruction, nullptr}},
        {10, {&InstructionEncoder::decodeHoldInstruction, nullptr}},
        {11, {nullptr, &decodeLogicRecord}},
        {17, {nullptr, &decodeLogicRecord}},
        {13, {nullptr, &decodeFrameLoopRecord}},
        {23, {nullptr, &decodeFrameLoopRecord}},
        {19, {nullptr, &decodePipeRecord}},
        {20, {nullptr, &decodePipeRecord}},
        {14, {nullptr, &decodeMotionRecord}},
        {22, {nullptr, &decodeSlowPressRecord}},
        {15, {nullptr, &decodeInterpolationRecord}},
        {21, {nullptr, &decodeEncodeRecord}},
        {25, {nullptr, &decodeClockRecord}},
    };

    const int type = f.number(3);
    const QString thread = QString::number(f.number(1));
    const QString frame = QString::number(f.number(2));
    switch (type) {
    case 1: {   // 状态
        // Six fields are required although only the first four are used for the text.
        if (f.size() < 6)
            return QString();
        QString name = getStateNameByIndex(f.number(4));
        if (name.isEmpty())
            name = QStringLiteral("S%1").arg(f.number(4));
        return QStringLiteral("%1[%2_%3_状态]-->").arg(name, thread, frame);
    }
    case 2: {   // 动作
        if (f.size() < 4)
            return QString();
        const int position = f.number(4);
        QString name;
        if (const EncoderNodeSource* content = source()) {
            // Field 4 is a position counted from 1 in the order keys() gives. Outside that range,
            // or without a source, the action is named by its number, as in "A5".
            const QStringList names = content->actions().keys();
            if (position >= 1 && position <= names.size())
                name = names[position - 1];
        }
        if (name.isEmpty())
            name = QStringLiteral("A%1").arg(position);
        return QStringLiteral("%1[%2_%3_动作]-->").arg(name, thread, frame);
    }
    case 12:   // 停止
        return QStringLiteral("L%1_%2[停止_时序停止]-->").arg(thread, frame);
    case 24: {   // 控制: object, control
        if (f.size() < 5)
            return QString();
        QString name = decodedObjectName(f.number(4));
        if (name.isEmpty())
            name = QStringLiteral("节点%1").arg(f.number(4));
        // The index is the control code: 2 reads 停止. A code outside 0 to 3 reads 暂停, the same as
        // 0.
        static const char16_t* const controls[] = {u"暂停", u"恢复", u"停止", u"运行"};
        const int control = f.number(5);
        // The texts go into one arg() call, which replaces the placeholders in a single pass. With
        // chained calls, a node name containing "%4" would be filled in by a later one.
        return QStringLiteral("L%1_%2[控制_%3_%4]-->")
            .arg(thread, frame, name,
                 control >= 0 && control < 4 ? QString::fromUtf16(controls[control]) : QStringLiteral("暂停"));
    }
    default:
        break;
    }
    const auto it = decoders.constFind(type);
    if (it == decoders.cend())
        return QString();
    // Member decoders get the trimmed line and split it again; family decoders get the fields
    // already split here.
    return it->member ? (this->*(it->member))(line) : it->family(f);
}
