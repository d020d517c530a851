// Names in instruction lines and the numbers the controller uses for them:
// connected objects and their actions, and the frames of target lines.
#include "encoding/instruction_encoder.h"

#include "encoding/numeric_text.h"
#include "language/family_condition.h"
#include "language/family_count.h"
#include "language/family_declarations.h"
#include "language/family_jump.h"
#include "language/parsed_line.h"
#include "language/program_text_lines.h"

#include <QRegularExpression>

#include <algorithm>

using namespace encoding;

namespace {

// The object's action names without brackets, empty ones left out, sorted
// by UTF-16 code units.
QStringList actionList(const EncoderNodeSource& content)
{
    QStringList names;
    const QMap<QString, QString> actions = content.actions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        QString name = it.key();
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (!name.isEmpty())
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The content of the connected node titled exactly `objectName`: the input
// side first; a match there without content lets the output side be tried.
std::shared_ptr<const EncoderNodeSource> objectContent(const QList<ConnectedNode>& nodes, const QString& objectName)
{
    for (const ConnectedNode& node : nodes) {
        if (node.inputSide && node.title == objectName) {
            if (node.content)
                return node.content;
            break;
        }
    }
    for (const ConnectedNode& node : nodes)
        if (!node.inputSide && node.title == objectName)
            return node.content;
    return nullptr;
}

} // namespace

int InstructionEncoder::getObjectId(const QString& objectName) const
{
    static const QRegularExpression sensorPattern(QStringLiteral("S(\\d+)"));
    const EncoderNodeSource* content = source();
    if (!content)
        return 0;
    const QString name = objectName.trimmed();
    const auto owner = content->owningNode();
    if (!owner)
        return 0;
    if (owner->title.trimmed() == name)
        return owner->id;
    for (const ConnectedNode& node : content->connectedNodes())
        if (node.title.trimmed() == name)
            return node.id;
    const QRegularExpressionMatch m = sensorPattern.match(objectName);
    if (m.hasMatch())
        return readDecimalInt(m.capturedView(1)).value_or(0);
    return 0;
}

QString InstructionEncoder::getObjectName(int objectId) const
{
    const EncoderNodeSource* content = source();
    if (!content || objectId <= 0 || !content->owningNode())
        return QString();
    for (const ConnectedNode& node : content->connectedNodes())
        if (node.id == objectId)
            return node.title;
    return QString();
}

int InstructionEncoder::getActionId(const QString& objectName, const QString& actionName) const
{
    const EncoderNodeSource* content = source();
    if (!content || !content->owningNode())
        return 0;
    const auto object = objectContent(content->connectedNodes(), objectName);
    if (!object || !object->isAlive())
        return 0;
    const QStringList names = actionList(*object);
    return int(names.indexOf(actionName)) + 1;
}

QString InstructionEncoder::getActionName(const QString& objectName, int actionId) const
{
    const EncoderNodeSource* content = source();
    if (actionId < 1 || !content || !content->owningNode())
        return QString();
    const auto object = objectContent(content->connectedNodes(), objectName);
    if (!object || !object->isAlive())
        return QString();
    const QStringList names = actionList(*object);
    if (actionId > names.size())
        return QString();
    return names[actionId - 1];
}

// ---------------------------------------------------------------------------
// frame targets

namespace {

// The program's lines trimmed, without blank and comment lines.
QStringList programLines(const QString& program)
{
    QStringList lines;
    for (const QString& raw : splitProgramLines(program)) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1String("//")))
            lines.append(line);
    }
    return lines;
}

} // namespace

QString InstructionEncoder::frameLookupProgram()
{
    const EncoderNodeSource* content = source();
    if (!content)
        return QString();
    const QString program = content->programCode();
    // What was learned holds only for the program text it was learned from.
    if (program != m_frameCacheProgram) {
        clearFrameCaches();
        m_frameCacheProgram = program;
    }
    return program;
}

int InstructionEncoder::findTargetFrameNumber(int threadNumber, const QString& targetName)
{
    const QString program = frameLookupProgram();
    const auto cached = m_frameNumberCache.constFind(threadNumber);
    if (cached != m_frameNumberCache.cend() && cached->contains(targetName))
        return cached->value(targetName);
    if (program.isEmpty())
        return 0;

    QMap<QString, int> frames;
    for (const QString& line : programLines(program)) {
        // Only state and action lines name frames.
        if (!line.contains(u"状态") && !line.contains(u"动作"))
            continue;
        const auto target = declarationLines().target(ParsedLine(line));
        if (target && readDecimalInt(target->thread).value_or(0) == threadNumber)
            frames.insert(target->name.trimmed().toString(), readDecimalInt(target->frame).value_or(0));
    }
    m_frameNumberCache.insert(threadNumber, frames);
    return frames.value(targetName, 0);
}

QString InstructionEncoder::findNodeHeadByFrameNumber(int threadNumber, int frameNumber)
{
    const QString program = frameLookupProgram();
    const auto cached = m_headFrameCache.constFind(threadNumber);
    if (cached != m_headFrameCache.cend()) {
        for (auto it = cached->cbegin(); it != cached->cend(); ++it)
            if (it.value() == frameNumber)
                return it.key();
    }
    if (program.isEmpty())
        return QString();

    QMap<QString, int> frames;
    for (const QString& line : programLines(program)) {
        const auto head = declarationLines().frameName(ParsedLine(line));
        if (!head || readDecimalInt(head->thread).value_or(0) != threadNumber)
            continue;
        const QString name = head->name.trimmed().toString();
        const int frame = readDecimalInt(head->frame).value_or(0);
        frames.insert(name, frame);
        if (frame == frameNumber) {
            m_headFrameCache.insert(threadNumber, frames);
            return name;
        }
    }
    m_headFrameCache.insert(threadNumber, frames);
    return QString();
}

void InstructionEncoder::updateJumpTargetFrameNumbers(int threadNumber)
{
    // What the thread's targets were is forgotten and, when a jump, count or
    // condition line of the thread looks one up, learned again from the
    // program as it is now: every name such a line could look up is learned
    // in one pass.
    const QString program = frameLookupProgram();
    if (program.isEmpty())
        return;
    m_frameNumberCache.remove(threadNumber);
    for (const QString& line : programLines(program)) {
        const ParsedLine parsed(line);
        const InstructionFamily* family = parsed.family();
        if (family != &jumpFamily() && family != &countFamily() && family != &conditionFamily())
            continue;
        if (readDecimalInt(parsed.threadText()).value_or(0) == threadNumber) {
            findTargetFrameNumber(threadNumber, QString());
            return;
        }
    }
}
