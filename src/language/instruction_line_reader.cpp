#include "language/instruction_line_reader.h"

#include <QRegularExpression>
#include <spdlog/spdlog.h>
#include <vector>

#include "language/variable_lookup.h"
#include "language/instruction_line_frame.h"
#include "language/page_rules.h"
#include "language/family_clock.h"
#include "language/family_condition.h"
#include "language/family_control.h"
#include "language/family_count.h"
#include "language/family_delay.h"
#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_if.h"
#include "language/family_interpolation.h"
#include "language/family_jump.h"
#include "language/family_stop.h"
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_slow_press.h"
#include "language/family_pipe.h"
#include "language/family_stop.h"
#include "language/parsed_line.h"
#include "language/record_io.h"

namespace {

using Outcome = ReadResult::Outcome;
using Match = QRegularExpressionMatch;

bool isRelationWord(const QString& s)
{
    return s == QStringLiteral("与") || s == QStringLiteral("或") || s == QStringLiteral("非");
}

const QString kFirstFlag = QStringLiteral("B0");

QString joined(const QStringList& parts, int from)
{
    return parts.mid(from).join(QLatin1Char('_'));
}

bool startsWithOutputPort(const QString& s)
{
    return s.startsWith(QLatin1Char('Y')) || s.startsWith(QLatin1String("DO"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1Char('Q'));
}

// ---- the forms ------------------------------------------------------------

// The wait forms share one filler: which groups hold what.
struct WaitShape {
    const char* objectType;  // fixed object type, or null for group 4
    int signal, state, timeout, flag, relation;  // group numbers, 0 = none
    enum { Hidden, Both, FlagOrRelation } switches;
};

Outcome fillWait(const Match& m, ReadResult& r, const WaitShape& s, int position)
{
    RecordFiller f(r, Wait);
    f.basics(m, false);
    if (s.objectType)
        f.item(QStringLiteral("objectType"), QString::fromUtf8(s.objectType));
    else
        f.item(QStringLiteral("objectType"), m.captured(4));
    if (s.signal)
        f.text(QStringLiteral("signal"), m.captured(s.signal));
    if (s.state)
        f.text(QStringLiteral("state"), m.captured(s.state));
    if (s.timeout)
        f.number(QStringLiteral("timeout"), m.captured(s.timeout));
    if (s.switches == WaitShape::FlagOrRelation) {
        const QString extra = m.captured(s.flag);
        const bool relation = isRelationWord(extra);
        f.text(QStringLiteral("flag"), relation ? kFirstFlag : extra);
        f.item(QStringLiteral("relation"), relation ? extra : QStringLiteral("与"));
        f.onOff(QStringLiteral("useFlag"), !relation);
        f.onOff(QStringLiteral("useRelation"), relation);
        return f.done(position);
    }
    f.text(QStringLiteral("flag"), s.flag ? m.captured(s.flag) : kFirstFlag);
    f.item(QStringLiteral("relation"), s.relation ? m.captured(s.relation) : QStringLiteral("与"));
    f.onOff(QStringLiteral("useFlag"), s.switches == WaitShape::Both);
    f.onOff(QStringLiteral("useRelation"), s.switches == WaitShape::Both);
    return f.done(position);
}

Outcome readTrigger(const Match& m, const ReadContext&, ReadResult& r)
{
    static const QStringList kTriggerObjTypesWithSep = {QStringLiteral("输出_"), QStringLiteral("标志_"),
                                                        QStringLiteral("执行器_"), QStringLiteral("对象_")};
    RecordFiller f(r, Trigger);
    f.basics(m, false);
    const QString body = m.captured(4);
    // The state trigger of an object: 触发_状态_<signal>.
    if (body.startsWith(QStringLiteral("状态_"))) {
        f.item(QStringLiteral("objectType"), QStringLiteral("对象"));
        f.item(QStringLiteral("portMode"), QStringLiteral("单端口模式"));
        f.text(QStringLiteral("signal"), body.mid(3));
        return f.done(1);
    }
    QString word;
    QString rest = body;
    for (const QString& entry : kTriggerObjTypesWithSep) {
        if (body.startsWith(entry)) {
            word = entry.chopped(1);
            rest = body.mid(entry.size());
            break;
        }
    }
    if (!rest.contains(QLatin1Char('~'))) {
        f.item(QStringLiteral("portMode"), QStringLiteral("单端口模式"));
        const QStringList parts = rest.split(QLatin1Char('_'));
        if (parts.size() == 1) {
            // The type word, when the line has one, says what the object is.
            f.item(QStringLiteral("objectType"), word.isEmpty() ? QStringLiteral("输出") : word);
            f.text(QStringLiteral("object"), word.isEmpty() || word == QStringLiteral("输出") ? rest.trimmed() : rest);
            f.text(QStringLiteral("signal"), QString());
        } else if (!word.isEmpty()) {
            f.item(QStringLiteral("objectType"), word);
            f.text(QStringLiteral("object"), word == QStringLiteral("输出") ? parts.at(0).trimmed() : parts.at(0));
            f.text(QStringLiteral("signal"), joined(parts, 1));
        }
        return f.done(1);
    }
    const QStringList range = rest.split(QLatin1Char('~'));
    if (range.size() != 2)
        return f.done(1);
    const QString start = range.at(0);
    const QStringList endParts = range.at(1).split(QLatin1Char('_'));
    const QString end = endParts.at(0);
    const QString signal = endParts.size() > 1 ? joined(endParts, 1) : QStringLiteral("通");
    QString objectType;
    if (word == QStringLiteral("标志") || word == QStringLiteral("输出"))
        objectType = word;
    else if (startsWithOutputPort(start))
        objectType = QStringLiteral("输出");
    else if (start.startsWith(QLatin1Char('B')))
        objectType = QStringLiteral("标志");
    if (!objectType.isEmpty())
        f.item(QStringLiteral("objectType"), objectType);
    f.item(QStringLiteral("portMode"), QStringLiteral("多端口模式"));
    const bool trim = objectType == QStringLiteral("输出");
    f.text(QStringLiteral("rangeStart"), trim ? start.trimmed() : start);
    f.text(QStringLiteral("rangeEnd"), trim ? end.trimmed() : end);
    f.item(QStringLiteral("rangeSignal"), signal);
    return f.done(1);
}

Outcome readOldTrigger(const Match& m, ReadResult& r, const QString& object, int signalGroup, bool objectIsHead)
{
    RecordFiller f(r, Trigger);
    f.record().head = m.captured(1);
    f.number(QStringLiteral("sequence"), m.captured(2));
    f.record().thread = parseIntOrZero(m.captured(3));
    f.record().frame = parseIntOrZero(m.captured(4));
    f.item(QStringLiteral("objectType"), QStringLiteral("对象"));
    f.text(QStringLiteral("object"), objectIsHead ? m.captured(1) : object);
    f.text(QStringLiteral("signal"), m.captured(signalGroup));
    return f.done(1);
}

Outcome readOldWait(const Match& m, ReadResult& r, int fields)
{
    RecordFiller f(r, Wait);
    f.record().head = m.captured(1).trimmed();
    f.number(QStringLiteral("sequence"), m.captured(2));
    f.record().thread = parseIntOrZero(m.captured(3));
    f.record().frame = parseIntOrZero(m.captured(4));
    f.item(QStringLiteral("objectType"), m.captured(5));
    QString signal = m.captured(6);
    if (fields == 6) {
        signal = convertOldPortFormat(signal);
    } else if (signal.startsWith(QLatin1Char('X'))) {
        signal = QStringLiteral("DI") + signal.mid(1);
    } else if (signal.startsWith(QLatin1Char('Y'))) {
        signal = QStringLiteral("DO") + signal.mid(1);
    }
    f.text(QStringLiteral("signal"), signal);
    f.text(QStringLiteral("state"), m.captured(7));
    f.number(QStringLiteral("timeout"), m.captured(8));
    if (fields == 6) {
        f.text(QStringLiteral("flag"), m.captured(9));
        f.item(QStringLiteral("relation"), m.captured(10));
        f.onOff(QStringLiteral("useFlag"), true);
        f.onOff(QStringLiteral("useRelation"), true);
    } else if (fields == 5) {
        const QString extra = m.captured(9);
        const bool relation = isRelationWord(extra);
        f.text(QStringLiteral("flag"), relation ? kFirstFlag : extra);
        f.item(QStringLiteral("relation"), relation ? extra : QStringLiteral("与"));
        f.onOff(QStringLiteral("useFlag"), !relation);
        f.onOff(QStringLiteral("useRelation"), relation);
    } else {
        f.text(QStringLiteral("flag"), kFirstFlag);
        f.item(QStringLiteral("relation"), QStringLiteral("与"));
        f.onOff(QStringLiteral("useFlag"), false);
        f.onOff(QStringLiteral("useRelation"), false);
    }
    return f.done();
}

Outcome readSimpleName(const Match& m, const ReadContext& ctx, ReadResult&)
{
    QString name = m.captured(1).trimmed();
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString kind = m.captured(4).trimmed();
    if (kind == QStringLiteral("停止")) {
        spdlog::info("检测到停止类型，跳过简单状态/动作指令处理，继续检查后面的正则表达式");
        return ReadResult::NoMatch;
    }
    if (!ctx.hasNode)
        return ReadResult::NoMatch;
    if (kind == QStringLiteral("动作"))
        return ReadResult::OwnLine;
    if (kind == QStringLiteral("状态")) {
        for (QString state : ctx.stateNames) {
            state.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            if (state == name)
                return ReadResult::OwnLine;
        }
    }
    return ReadResult::NoMatch;
}

void ifFields(RecordFiller& f, const QStringList& parts)
{
    f.item(QStringLiteral("objectType"), parts.at(0));
    const QString type = parts.at(0);
    const bool trim = type == QStringLiteral("输入") || type == QStringLiteral("输出");
    f.text(QStringLiteral("signal"), trim ? parts.at(1).trimmed() : parts.at(1));
    f.item(QStringLiteral("state"), parts.at(2));
}

Outcome readIfOld(const Match& m, const ReadContext&, ReadResult& r)
{
    RecordFiller f(r, If);
    f.basics(m, true);
    const QStringList parts = m.captured(4).split(QLatin1Char('_'));
    if (parts.size() == 3)
        ifFields(f, parts);
    return f.done();
}

// ---- the cascade table ----------------------------------------------------

using Handler = Outcome (*)(const Match&, const ReadContext&, ReadResult&);

struct ReadForm {
    const char* name;
    const char* needle;   // text every line of the form contains: a cheap pre-test
    const char* pattern;
    Handler handler;
};

#define WAIT_FORM(name, pattern, shape, position)                                                          \
    {name, "[等待_", pattern, [](const Match& m, const ReadContext&, ReadResult& r) {                      \
         static const WaitShape s = shape;                                                                \
         return fillWait(m, r, s, position);                                                               \
     }}

const std::vector<ReadForm>& forms()
{
    static const std::vector<ReadForm> table = {
        WAIT_FORM("waitActionWithLogic", R"(^([^\[]+?)(\d+)_(\d+)\[等待_动作_(\d+)_([^_]+)_([^\]]+)\]-->)",
                  (WaitShape{"动作", 0, 0, 4, 5, 6, WaitShape::Hidden}), -1),
        WAIT_FORM("waitActionMinimal", R"(^([^\[]+?)(\d+)_(\d+)\[等待_动作\]-->)",
                  (WaitShape{"动作", 0, 0, 0, 0, 0, WaitShape::Hidden}), -1),
        WAIT_FORM("waitActionSimple", R"(^([^\[]+?)(\d+)_(\d+)\[等待_动作_(\d+)_([^_]+)\]-->)",
                  (WaitShape{"动作", 0, 0, 4, 5, 0, WaitShape::Hidden}), -1),
        WAIT_FORM("waitRegexWithBoth", R"(^([^\[]+?)(\d+)_(\d+)\[等待_([^_]+)_([^_]+)_([^_]+)_(\d+)_([^_]+)_([^\]]+)\]-->)",
                  (WaitShape{nullptr, 5, 6, 7, 8, 9, WaitShape::Both}), 0),
        WAIT_FORM("waitRegex6", R"(^([^\[]+?)(\d+)_(\d+)\[等待_([^_]+)_([^_]+)_([^_]+)_(\d+)_([^_]+)\]-->)",
                  (WaitShape{nullptr, 5, 6, 7, 8, 0, WaitShape::FlagOrRelation}), 0),
        WAIT_FORM("waitRegex5", R"(^([^\[]+?)(\d+)_(\d+)\[等待_([^_]+)_([^_]+)_([^_]+)_(\d+)\]-->)",
                  (WaitShape{nullptr, 5, 6, 7, 0, 0, WaitShape::Hidden}), 0),
        WAIT_FORM("waitStateWithBoth", R"(^([^\[]+?)(\d+)_(\d+)\[等待_状态_([^_]+)_(\d+)_([^_]+)_([^\]]+)\]-->)",
                  (WaitShape{"状态", 4, 0, 5, 6, 7, WaitShape::Both}), 0),
        WAIT_FORM("waitState4", R"(^([^\[]+?)(\d+)_(\d+)\[等待_状态_([^_]+)_(\d+)_([^_]+)\]-->)",
                  (WaitShape{"状态", 4, 0, 5, 6, 0, WaitShape::FlagOrRelation}), 0),
        WAIT_FORM("waitState3", R"(^([^\[]+?)(\d+)_(\d+)\[等待_状态_([^_]+)_(\d+)\]-->)",
                  (WaitShape{"状态", 4, 0, 5, 0, 0, WaitShape::Hidden}), 0),
        {"triggerRegex", "[触发_", R"(^([^\[]+?)(\d+)_(\d+)\[触发_([^\]]+)\]-->)", readTrigger},
        {"stateRegex", "_触发_状态_", R"(^([A-Za-z]\d*)>(\d+)_(\d+)_(\d+)_触发_状态_([^\]]+)\]-->([A-Za-z]\d*))",
         [](const Match& m, const ReadContext&, ReadResult& r) { return readOldTrigger(m, r, QString(), 5, true); }},
        {"calcRegex", "_运算", R"(^([A-Za-z]\d*)\[(\d+)_(\d+)_(\d+)_运算([^\]]+)\]-->)",
         [](const Match& m, const ReadContext&, ReadResult& r) { return readOldTrigger(m, r, QStringLiteral("运算"), 5, false); }},
        {"complexTriggerRegex", "_触发-", R"(^([A-Za-z]\d*)\[(\d+)_(\d+)_(\d+)_触发-([^\]]+)\]-->)",
         [](const Match& m, const ReadContext&, ReadResult& r) { return readOldTrigger(m, r, QStringLiteral("多轴"), 5, false); }},
        {"complexWaitRegex", "_等待-", R"(^([A-Za-z]?\d+)\[(\d+)_(\d+)_(\d+)_等待-([^\]]+)\]-->)",
         [](const Match& m, const ReadContext&, ReadResult& r) {
             RecordFiller f(r, Wait);
             f.record().head = m.captured(1);
             f.number(QStringLiteral("sequence"), m.captured(2));
             f.record().thread = parseIntOrZero(m.captured(3));
             f.record().frame = parseIntOrZero(m.captured(4));
             f.item(QStringLiteral("objectType"), QStringLiteral("输入"));
             f.text(QStringLiteral("signal"), m.captured(5));
             f.text(QStringLiteral("state"), QStringLiteral("通"));
             f.number(QStringLiteral("timeout"), QStringLiteral("0"));
             f.text(QStringLiteral("flag"), kFirstFlag);
             f.item(QStringLiteral("relation"), QStringLiteral("与"));
             f.onOff(QStringLiteral("useFlag"), false);
             f.onOff(QStringLiteral("useRelation"), false);
             return f.done(0);
         }},
        {"oldWaitFull", "_等待_", R"(^([^\[]+)\[(\d+)_(\d+)_(\d+)_等待_([^_]+)_([^_]+)_([^_]+)_(\d+)_([^_]+)_([^\]]+)\]-->)",
         [](const Match& m, const ReadContext&, ReadResult& r) { return readOldWait(m, r, 6); }},
        {"oldWait6", "_等待_", R"(^([^\[]+)\[(\d+)_(\d+)_(\d+)_等待_([^_]+)_([^_]+)_([^_]+)_(\d+)_([^\]]+)\]-->)",
         [](const Match& m, const ReadContext&, ReadResult& r) { return readOldWait(m, r, 5); }},
        {"oldWait5", "_等待_", R"(^([^\[]+)\[(\d+)_(\d+)_(\d+)_等待_([^_]+)_([^_]+)_([^_]+)_(\d+)\]-->)",
         [](const Match& m, const ReadContext&, ReadResult& r) { return readOldWait(m, r, 4); }},
        {"simpleNameRegex", "]-->", R"(^([^\[]+)\[(\d+)_(\d+)_([^_]+)(?:_([^\]]+))?\]-->)", readSimpleName},
        {"ifNewRegex", "_如果_",
         R"(^([^\[]+)\[(\d+)_(\d+)_如果_([^\]]+)\]\s*\\n\s*([^\[]+)-->\|真\|([^\s]+)\s*\\n\s*([^\[]+)-->\|假\|([^\s]+)\s*\\n\s*([^\[]+)-->)",
         readIfOld},
    };
    return table;
}

#undef WAIT_FORM

struct CompiledForm {
    const ReadForm* form;
    QString needle;
    QRegularExpression regex;
};

const std::vector<CompiledForm>& compiledForms()
{
    static const std::vector<CompiledForm> compiled = [] {
        std::vector<CompiledForm> out;
        for (const ReadForm& f : forms()) {
            CompiledForm c{&f, QString::fromUtf8(f.needle), QRegularExpression(QString::fromUtf8(f.pattern))};
            c.regex.optimize();
            out.push_back(std::move(c));
        }
        return out;
    }();
    return compiled;
}

}  // namespace

ReadResult readInstructionLine(const QString& line, const ReadContext& context)
{
    ReadResult result;
    // The families described once read their lines from the one parse.
    using FamilyReader = ReadResult::Outcome (*)(const ParsedLine&, const ReadContext&, ReadResult&);
    static const QHash<const InstructionFamily*, FamilyReader> familyReaders{
        {&motionFamily(), readMotionRecord},
        {&delayFamily(), readDelayRecord},
        {&countFamily(), readCountRecord},
        {&jumpFamily(), readJumpRecord},
        {&stopFamily(), readStopRecord},
        {&holdFamily(), readHoldRecord},
        {&controlFamily(), readControlRecord},
        {&clockFamily(), readClockRecord},
        {&frameLoopFamily(), readFrameLoopRecord},
        {&slowPressFamily(), readSlowPressRecord},
        {&interpolationFamily(), readInterpolationRecord},
        {&encodeFamily(), readEncodeRecord},
        {&fpgaFamily(), readFpgaRecord},
        {&logicFamily(), readLogicRecord},
        {&operationFamily(), readOperationRecord},
        {&pipeFamily(), readPipeRecord},
        {&conditionFamily(), readConditionRecord},
        {&ifFamily(), readIfRecord},
    };
    const ParsedLine parsed(line);
    if (const FamilyReader reader = familyReaders.value(parsed.family()); reader && parsed.form()) {
        result.outcome = reader(parsed, context, result);
        result.form = parsed.form()->name;
        return result;
    }
    for (const CompiledForm& c : compiledForms()) {
        if (!line.contains(c.needle))
            continue;
        const QRegularExpressionMatch m = c.regex.match(line);
        if (!m.hasMatch())
            continue;
        ReadResult attempt;
        const Outcome outcome = c.form->handler(m, context, attempt);
        if (outcome == ReadResult::NoMatch)
            continue;  // the state/action form passes other lines on
        attempt.outcome = outcome;
        attempt.form = QString::fromUtf8(c.form->name);
        return attempt;
    }
    return result;
}
