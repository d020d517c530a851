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
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_slow_press.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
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

// ---- the forms ------------------------------------------------------------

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

const std::vector<ReadForm>& forms()
{
    static const std::vector<ReadForm> table = {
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
        {&waitFamily(), readWaitRecord},
        {&triggerFamily(), readTriggerRecord},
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
