/*
 * Turns the nodes of a project into one program image. A run has three stages: begin resets the
 * results and takes the node list, the middle stage encodes nodes in slices, and finish merges the
 * node results, builds the pointer and thread tables and validates them. The stages share the
 * per-node maps and the error list, where an entry from any step makes the run fail. The image
 * itself is not stored: it is put together from these tables for each request, and once during
 * validation to collect its problems.
 */
#include "encoding/global_data_encoder.h"

#include "encoding/instruction_encoder.h"
#include "encoding/program_image.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <limits>

namespace img = encoding::image;

namespace {

// The locator used until another is set: the node supplies its own source. A null result makes
// encodeNode report the node as having no content.
std::shared_ptr<const encoding::EncoderNodeSource> nodesOwnSource(const encoding::EncodableNodePtr& node)
{
    return node ? node->encoderSource() : nullptr;
}

} // namespace

GlobalDataEncoder::GlobalDataEncoder(QObject* parent)
    : QObject(parent), contentLocator(&nodesOwnSource)
{
    spdlog::debug("GlobalDataEncoder created");
}

GlobalDataEncoder::~GlobalDataEncoder()
{
    spdlog::debug("GlobalDataEncoder destroyed");
}

void GlobalDataEncoder::setScene(std::weak_ptr<const encoding::EncodableProject> newScene)
{
    // Held weakly, so the encoder does not keep a project alive; each use locks it and must handle
    // null.
    scene = std::move(newScene);
}

void GlobalDataEncoder::setContentLocator(encoding::NodeSourceLocator locator)
{
    // An empty locator brings back the default instead of leaving none, so passing {} undoes an
    // earlier setting.
    contentLocator = locator ? std::move(locator) : encoding::NodeSourceLocator(&nodesOwnSource);
}

std::shared_ptr<const encoding::EncodableProject> GlobalDataEncoder::lockedScene() const
{
    return scene.lock();
}

void GlobalDataEncoder::clear()
{
    // commInterfaceEncodings is not among the fields reset here. As beginGlobalEncoding calls
    // clear, module 1 bytes that are set before a run survive into its image.
    nodeEncodings.clear();
    nodeRecords.clear();
    nodeTriggerHeaders.clear();
    threadInfos.clear();
    globalPointerTable.clear();
    pointerNodeIds.clear();
    nodePointerStarts.clear();
    validationErrors.clear();
    totalInstructions = 0;
    totalFields = 0;
    sensorCount = 0;
    actuatorCount = 0;
    totalResourceBytes = 0;
    pipelineEncodings.clear();
    sensorEncodings.clear();
    actuatorEncodings.clear();
    triggerHeaderEncodings.clear();
    modbusMappingEncodings.clear();
    emit encodingCleared();
}

bool GlobalDataEncoder::generateGlobalEncoding()
{
    if (!beginGlobalEncoding())
        return false;
    // The loop ends because each call with a positive count moves m_runNext forward or finds the
    // end; a count of 0 would spin forever while nodes remain.
    while (!encodeNextNodes(std::numeric_limits<int>::max())) {
    }
    return finishGlobalEncoding();
}

bool GlobalDataEncoder::beginGlobalEncoding()
{
    clear();
    m_runNodes.clear();
    m_runNext = 0;
    m_runEncoded = 0;
    const std::shared_ptr<const encoding::EncodableProject> current = lockedScene();
    if (!current) {
        emit errorOccurred(QStringLiteral("Scene does not exist"));
        return false;
    }
    // The list is taken once, so later slices walk the same nodes in the same order even if nodes
    // are added to the project in between.
    m_runNodes = current->encodableNodes();
    return true;
}

// Handles up to `count` list positions and returns true when none are left. With five nodes and a
// count of 2, the calls stop at positions 2, 4 and 5 and return false, false, true. An empty list
// returns true at once.
bool GlobalDataEncoder::encodeNextNodes(int count)
{
    const int total = int(m_runNodes.size());
    for (; count > 0 && m_runNext < total; --count) {
        const encoding::EncodableNodePtr& node = m_runNodes[m_runNext++];
        // A null entry uses up one of the count but reports no progress.
        if (!node)
            continue;
        // The first number counts the nodes encoded successfully before this one, not the
        // position, so it falls behind when nodes are left out and need not approach the total.
        emit progressUpdated(m_runEncoded, total);
        if (encodeNode(node))
            ++m_runEncoded;
    }
    return m_runNext >= total;
}

bool GlobalDataEncoder::finishGlobalEncoding()
{
    const bool anyNodes = !m_runNodes.isEmpty();
    m_runNodes.clear();
    // A project without nodes counts as success, but nothing is validated and encodingGenerated is
    // not emitted.
    if (!anyNodes)
        return true;

    // The order matters. Merging registers the threads and sets the field counts, the pointer
    // table finds where each node starts, and the thread table needs those starts. Validation
    // comes last because it checks all of these and builds the image from them.
    mergeNodeEncodings();
    generateResourceEncodings();
    buildGlobalPointerTable();
    buildGlobalThreadTable();
    calculateStatistics();

    if (validate()) {
        emit encodingGenerated();
        return true;
    }
    emit errorOccurred(QStringLiteral("Encoding validation failed"));
    return false;
}

bool GlobalDataEncoder::encodeNode(const encoding::EncodableNodePtr& node)
{
    if (!node) {
        validationErrors.append(QStringLiteral("内部错误：节点指针为空"));
        return false;
    }
    const int id = node->encoderNodeId();
    const QString title = node->encoderNodeTitle();
    const std::shared_ptr<const encoding::EncoderNodeSource> content = contentLocator ? contentLocator(node) : nullptr;
    if (!content) {
        validationErrors.append(QStringLiteral("节点 %1 (%2): 没有内容组件").arg(QString::number(id), title));
        return false;
    }
    const QString program = content->programCode();
    // A node with a blank program is left out without an error: it gets no entry in nodeEncodings,
    // and so no pointers, threads or actions.
    if (program.trimmed().isEmpty())
        return false;
    spdlog::debug("[编码来源] GlobalDataEncoder::encodeNode 节点=#{}({}), 代码长度={}", id, title.toStdString(),
                  program.size());

    InstructionEncoder encoder(nullptr);
    encoder.setNodeSource(content);
    // Building the image for a download is the moment at which FPGA blocks
    // claim their W variables in the store; a check-only build does not.
    encoder.setCommitFpgaVariables(m_commitFpgaVariables);
    NodeEncodingData data;
    data.nodeId = id;
    data.nodeTitle = title;

    // Records the message with id, title and exception text in %1 to %3, and returns false so that
    // a catch block can return its result directly.
    auto failed = [&](const char* text, const std::exception& e) {
        validationErrors.append(QString::fromUtf8(text).arg(QString::number(id), title, QString::fromUtf8(e.what())));
        return false;
    };

    try {
        data.triggerHeader = encoder.encodeNodeTriggerHeader(id, content->stateTriggered(), content->actionTriggered());
        // Stored before the program is encoded, so the header stays in this map even when a later
        // step throws and the node gets no other entry.
        nodeTriggerHeaders.insert(id, data.triggerHeader);
    } catch (const std::exception& e) {
        return failed("节点 %1 (%2): 生成触发标志头部时发生异常 - %3", e);
    }

    encoding::ProgramEncoding encodedProgram;
    try {
        encodedProgram = encoder.encodeProgram(program);
        data.numericCode = encodedProgram.numericCode();
    } catch (const std::exception& e) {
        return failed("节点 %1 (%2): 生成程序编码时发生异常 - %3", e);
    }
    try {
        // The pointer and thread tables are both made from the same encodedProgram, so their
        // indexes refer to the same sequence of records.
        data.pointerTable = encoder.generateInstructionPointerTable(encodedProgram, data.triggerHeader);
    } catch (const std::exception& e) {
        return failed("节点 %1 (%2): 生成指令指针表时发生异常 - %3", e);
    }
    try {
        data.threadTable = encoder.generateThreadTable(encodedProgram);
    } catch (const std::exception& e) {
        return failed("节点 %1 (%2): 生成线程表时发生异常 - %3", e);
    }

    // A refused line has no record, so nothing after it would point at the
    // right place in the controller: the run must not succeed.
    for (const encoding::RefusedLine& refused : encodedProgram.refused)
        validationErrors.append(QStringLiteral("节点 %1 (%2): 第 %3 行无法编码: %4（%5）")
                                    .arg(QString::number(id), title, QString::number(refused.lineNumber),
                                         refused.text, refused.reason));

    // The table holds one entry more than is counted: four pointers give three instructions. An
    // empty table would give -1, which validateNodeEncoding reports.
    data.instructionCount = int(data.pointerTable.size()) - 1;
    data.threadNumbers = data.threadTable.keys();
    nodeEncodings.insert(id, data);

    // The image carries exactly the records the encoder wrote (and that the
    // pointer table counted); nothing is parsed again from the numeric text.
    NodeRecords records;
    records.lines.reserve(encodedProgram.encoded.size());
    records.records.reserve(encodedProgram.encoded.size());
    for (const encoding::EncodedLine& line : std::as_const(encodedProgram.encoded)) {
        records.lines.append(line.code);
        records.records.append(line.record);
    }
    // One empty problem list per line: validateFieldRanges uses the same index for lines and
    // problems, so the lists must stay equally long.
    records.problems.resize(records.lines.size());
    nodeRecords.insert(id, std::move(records));
    // A node with refused lines also returns true and counts as encoded; its entries in
    // validationErrors make the run fail later.
    return true;
}

// Returns the node's binary records, stored by encodeNode or else parsed from the numeric text on
// first use and kept. The reference points into nodeRecords, so it must not be used after clear().
const GlobalDataEncoder::NodeRecords& GlobalDataEncoder::recordsOf(int nodeId, const NodeEncodingData& data) const
{
    auto it = nodeRecords.find(nodeId);
    if (it != nodeRecords.end())
        return *it;
    NodeRecords records;
    records.lines = img::instructionLines(data.numericCode);
    records.records.reserve(records.lines.size());
    records.problems.reserve(records.lines.size());
    for (const QString& line : std::as_const(records.lines)) {
        QList<img::FieldProblem> problems;
        records.records.append(img::encodeCSVLineToBinary(line, &problems));
        records.problems.append(problems);
    }
    return *nodeRecords.insert(nodeId, records);
}

// Must run after mergeNodeEncodings, which sets fieldCount; before that the field total would miss
// the nodes' fields.
void GlobalDataEncoder::calculateStatistics()
{
    totalInstructions = 0;
    totalFields = 0;
    for (const NodeEncodingData& data : std::as_const(nodeEncodings)) {
        totalInstructions += data.instructionCount;
        totalFields += data.fieldCount;
    }
}

QString GlobalDataEncoder::getNodeProgramCode(const encoding::EncodableNodePtr& node) const
{
    if (!node || !contentLocator)
        return QString();
    const auto content = contentLocator(node);
    return content ? content->programCode() : QString();
}

// The numbers follow the order of parts.modules in buildImage, so the two must change together. An
// empty result can mean an unknown number or a module without data.
QByteArray GlobalDataEncoder::getModuleEncoding(int module) const
{
    switch (module) {
    case 0: return pipelineEncodings;
    case 1: return commInterfaceEncodings;
    case 2: return sensorEncodings;
    case 3: return actuatorEncodings;
    case 4: return triggerHeaderEncodings;
    case 5: return modbusMappingEncodings;
    case 6: return encodeSystemParameterModule();
    default: return QByteArray();
    }
}

// ---------------------------------------------------------------------------
// Global tables

void GlobalDataEncoder::mergeNodeEncodings()
{
    // Counts the fields of the nodes already merged. If the first node has 12 fields, the second
    // one's threads are registered with base 12. These positions are provisional:
    // adjustThreadPointers replaces them with pointer table indexes.
    int fieldBase = 0;
    for (auto it = nodeEncodings.begin(); it != nodeEncodings.end(); ++it) {
        NodeEncodingData& data = it.value();
        if (!data.threadNumbers.isEmpty()) {
            for (int thread : std::as_const(data.threadNumbers)) {
                const auto range = data.threadTable.value(thread);
                registerThread(thread, it.key(), data.nodeTitle, range.first, range.second, fieldBase);
            }
        } else {
            spdlog::warn("Node {} ({}) has no threads, skipping thread registration", it.key(),
                         data.nodeTitle.toStdString());
        }
        data.fieldCount = calculateFieldCount(data.numericCode);
        fieldBase += data.fieldCount;
    }
}

void GlobalDataEncoder::registerThread(int threadNumber, int nodeId, const QString& nodeTitle, int localStart,
                                       int localEnd, int base)
{
    // The key joins node and thread number, so two nodes may use the same thread number. A repeat
    // within one node is recorded as an error and the first entry is kept.
    const ThreadKey key = threadKey(nodeId, threadNumber);
    if (threadInfos.contains(key)) {
        validationErrors.append(
            QStringLiteral("线程号 %1 在节点 %2 (%3) 中重复定义").arg(QString::number(threadNumber), QString::number(nodeId), nodeTitle));
        return;
    }
    GlobalThreadInfo info;
    info.threadNumber = threadNumber;
    info.nodeId = nodeId;
    info.nodeTitle = nodeTitle;
    info.nodePointerStart = 0;
    info.startPointer = localStart + base;
    info.endPointer = localEnd + base;
    // Both ends are inclusive: a thread from 3 to 5 has three instructions.
    info.instructionCount = localEnd - localStart + 1;
    info.localStart = localStart;
    info.localEnd = localEnd;
    threadInfos.insert(key, info);
}

// Rebuilds each thread's range from its local range and its node's first index in the global
// pointer table. With a node start of 7, local 0 to 4 becomes 7 to 11. It starts from the local
// values each time, so a second call shifts nothing twice.
void GlobalDataEncoder::adjustThreadPointers()
{
    for (auto it = threadInfos.begin(); it != threadInfos.end(); ++it) {
        GlobalThreadInfo& info = it.value();
        const auto start = nodePointerStarts.constFind(info.nodeId);
        // A thread whose node has no start keeps its provisional range, and the recorded error
        // fails the run.
        if (start == nodePointerStarts.cend()) {
            validationErrors.append(
                QStringLiteral("Internal error: Node %1 pointer table start not found").arg(info.nodeId));
            continue;
        }
        info.nodePointerStart = *start;
        info.startPointer = info.localStart + *start;
        info.endPointer = info.localEnd + *start;
        info.instructionCount = info.localEnd - info.localStart + 1;
    }
}

void GlobalDataEncoder::buildGlobalThreadTable()
{
    adjustThreadPointers();
}

// Lists the byte offset of each record, counted from the start of the first node's records.
// Records of 4, 6 and 10 bytes in one node and one of 8 in the next give 0, 4, 10 and 20; the
// second node then starts at index 3.
void GlobalDataEncoder::buildGlobalPointerTable()
{
    globalPointerTable.clear();
    pointerNodeIds.clear();
    nodePointerStarts.clear();
    int byteBase = 0;
    for (auto it = nodeEncodings.cbegin(); it != nodeEncodings.cend(); ++it) {
        // Set before the check for empty code, so a node without records has a start too and
        // adjustThreadPointers finds it.
        nodePointerStarts.insert(it.key(), int(globalPointerTable.size()));
        if (it->numericCode.isEmpty())
            continue;
        int offset = 0;
        for (const QByteArray& record : recordsOf(it.key(), *it).records) {
            // Remembers which node each index belongs to, so that validatePointerTable can name it
            // in its message.
            pointerNodeIds.insert(int(globalPointerTable.size()), it.key());
            globalPointerTable.append(byteBase + offset);
            offset += int(record.size());
        }
        byteBase += offset;
    }
}

// ---------------------------------------------------------------------------
// Validation

void GlobalDataEncoder::addValidationError(const QString& message)
{
    validationErrors.append(message);
}

bool GlobalDataEncoder::validate()
{
    // Whatever an earlier step of the run recorded already fails it.
    const bool earlierFindings = !validationErrors.isEmpty();
    bool nodesOk = true;
    // The call stands left of && so that it runs for every node even after a failure; the separate
    // results below serve the same end. One run thus reports all findings instead of the first
    // one.
    for (const NodeEncodingData& data : std::as_const(nodeEncodings))
        nodesOk = validateNodeEncoding(data) && nodesOk;
    const bool threadsOk = validateThreadTable();
    const bool pointersOk = validatePointerTable();
    const bool rangesOk = validateFieldRanges();
    return !earlierFindings && nodesOk && threadsOk && pointersOk && rangesOk;
}

bool GlobalDataEncoder::validateNodeEncoding(const NodeEncodingData& data)
{
    bool ok = true;
    const QString id = QString::number(data.nodeId);
    if (data.nodeId < 1) {
        validationErrors.append(QStringLiteral("节点 %1 (%2): 节点ID无效").arg(id, data.nodeTitle));
        ok = false;
    }
    if (data.instructionCount < 0) {
        validationErrors.append(QStringLiteral("节点 %1 (%2): 指令数无效 (%3)")
                                    .arg(id, data.nodeTitle, QString::number(data.instructionCount)));
        ok = false;
    }
    if (data.fieldCount < 1) {
        validationErrors.append(QStringLiteral("节点 %1 (%2): 编码字段数无效 (%3)")
                                    .arg(id, data.nodeTitle, QString::number(data.fieldCount)));
        ok = false;
    }
    // mergeNodeEncodings only logs a node without threads; here it becomes an error that fails the
    // run.
    if (data.threadNumbers.isEmpty()) {
        validationErrors.append(QStringLiteral("节点 %1 (%2): 没有有效的线程定义").arg(id, data.nodeTitle));
        ok = false;
    }
    return ok;
}

// Checks the ranges after adjustThreadPointers has moved them, so the numbers in its messages are
// global indexes, not those local to the node.
bool GlobalDataEncoder::validateThreadTable()
{
    bool ok = true;
    for (const GlobalThreadInfo& info : std::as_const(threadInfos)) {
        const QString head = QStringLiteral("线程 %1 (节点 %2: %3): ")
                                 .arg(QString::number(info.threadNumber), QString::number(info.nodeId), info.nodeTitle);
        if (info.startPointer < 0 || info.endPointer < 0) {
            validationErrors.append(head + QStringLiteral("指针范围无效 [%1, %2]").arg(info.startPointer).arg(info.endPointer));
            ok = false;
        }
        if (info.endPointer < info.startPointer) {
            validationErrors.append(head + QStringLiteral("起始指针(%1)大于结束指针(%2)")
                                               .arg(info.startPointer)
                                               .arg(info.endPointer));
            ok = false;
        }
        if (info.instructionCount <= 0) {
            validationErrors.append(head + QStringLiteral("指令数量无效 (%1)").arg(info.instructionCount));
            ok = false;
        }
    }
    return ok;
}

bool GlobalDataEncoder::validatePointerTable()
{
    bool ok = true;
    // An index without an owner gives -1, which titleOf shows as unknown.
    auto owner = [&](int index) { return pointerNodeIds.value(index, -1); };
    auto titleOf = [&](int nodeId) {
        return nodeId <= 0 ? QStringLiteral("未知") : nodeEncodings.value(nodeId).nodeTitle;
    };
    for (int i = 1; i < globalPointerTable.size(); ++i) {
        // Equal neighbours fail as well: a record of zero bytes would give the next one the same
        // offset.
        if (globalPointerTable[i - 1] < globalPointerTable[i])
            continue;
        const int before = owner(i - 1);
        const int after = owner(i);
        // All nine values go into one arg call, which fills the places in a single pass; in a
        // chain of calls, a node title containing "%3" would itself be filled in.
        validationErrors.append(
            QStringLiteral("指针表索引 %1 处顺序错误：\n  索引[%2]: 指针值=%3 (节点 %4: %5)\n  索引[%6]: 指针值=%7 (节点 %8: "
                           "%9)\n  问题：后一个指针值应该大于前一个指针值")
                .arg(QString::number(i), QString::number(i - 1), QString::number(globalPointerTable[i - 1]),
                     QString::number(before), titleOf(before), QString::number(i),
                     QString::number(globalPointerTable[i]), QString::number(after), titleOf(after)));
        ok = false;
    }
    return ok;
}

bool GlobalDataEncoder::validateFieldRanges()
{
    // Success means that no step below added an entry, so each check only has to append its
    // message.
    const qsizetype before = validationErrors.size();
    for (const NodeEncodingData& data : std::as_const(nodeEncodings)) {
        const QString node = QStringLiteral("节点 %1 (%2)").arg(QString::number(data.nodeId), data.nodeTitle);
        // 65535 still passes and 65536 is reported.
        if (data.nodeId > 0xFFFF)
            validationErrors.append(node + QStringLiteral(": 节点ID超出2字节范围 (0-65535)"));
        for (const QString& line : img::instructionLines(data.triggerHeader)) {
            QList<img::FieldProblem> problems;
            // Only the problems are wanted here; the returned bytes are dropped.
            img::encodeCSVLineToBinary(line, &problems);
            for (const img::FieldProblem& p : problems)
                validationErrors.append(
                    QStringLiteral("%1: 触发标志头部 \"%2\" 的%3").arg(node, line, p.describe()));
        }
        const NodeRecords& records = recordsOf(data.nodeId, data);
        // Records stored by encodeNode carry empty problem lists, so findings here come from
        // records that recordsOf parsed from text.
        for (int i = 0; i < records.lines.size(); ++i)
            for (const img::FieldProblem& p : records.problems[i])
                validationErrors.append(
                    QStringLiteral("%1: 指令 \"%2\" 的%3").arg(node, records.lines[i], p.describe()));
    }
    QStringList imageProblems;
    // A full trial build whose bytes are dropped: it brings up problems that appear only when the
    // parts are joined. It needs the finished pointer and thread tables.
    buildImage(&imageProblems);
    validationErrors.append(imageProblems);
    return validationErrors.size() == before;
}

// ---------------------------------------------------------------------------
// The image

QByteArray GlobalDataEncoder::buildImage(QStringList* problems) const
{
    img::ImageParts parts;
    // The position in this list is the module number that getModuleEncoding takes.
    parts.modules = {pipelineEncodings,      commInterfaceEncodings, sensorEncodings,
                     actuatorEncodings,      triggerHeaderEncodings, modbusMappingEncodings,
                     encodeSystemParameterModule()};

    QList<img::ThreadStart> starts;
    for (const GlobalThreadInfo& info : std::as_const(threadInfos)) {
        parts.threads.append({info.nodeId, info.threadNumber, info.startPointer, info.endPointer, info.nodeTitle});
        starts.append({info.nodeId, info.threadNumber, info.nodePointerStart});
    }

    QMap<int, QString> codes;
    QMap<int, QList<int>> threads;
    // Walks nodeEncodings just as buildGlobalPointerTable does. The records must follow in that
    // same order, because the pointers are offsets into their concatenation.
    for (auto it = nodeEncodings.cbegin(); it != nodeEncodings.cend(); ++it) {
        codes.insert(it.key(), it->numericCode);
        threads.insert(it.key(), it->threadNumbers);
        parts.programRecords.append(recordsOf(it.key(), *it).records);
    }

    QList<img::ActionNodeContent> sceneNodes;
    if (const std::shared_ptr<const encoding::EncodableProject> current = lockedScene()) {
        for (const encoding::EncodableNodePtr& node : current->encodableNodes()) {
            if (!node)
                continue;
            img::ActionNodeContent entry;
            entry.nodeId = node->encoderNodeId();
            // value() gives an empty list for an id that was not encoded, so one test covers both
            // cases.
            if (threads.value(entry.nodeId).isEmpty())
                continue;   // not encoded or without threads: no entries
            const auto content = contentLocator ? contentLocator(node) : nullptr;
            // A node that has threads but no content is still passed on, marked as such and with
            // no actions.
            entry.hasContent = content != nullptr;
            if (content) {
                const QMap<QString, QString> actions = content->actions();
                const QMap<QString, bool> priority = content->actionPriorityTriggered();
                for (auto a = actions.cbegin(); a != actions.cend(); ++a) {
                    entry.actionNames.append(a.key());
                    // Names and flags are parallel lists, so each name needs its flag; an action
                    // without a priority entry gets false.
                    entry.priorityFlags.append(priority.value(a.key(), false));
                }
            }
            sceneNodes.append(entry);
        }
    } else {
        // Without a project the image is still assembled, with no scene nodes given to the action
        // table; the caller learns of it only from the log.
        spdlog::warn("无可用场景，无法生成动作表");
    }
    parts.actions = img::buildActionTable(codes, threads, starts, sceneNodes);
    return img::assembleImage(parts, problems);
}

QByteArray GlobalDataEncoder::getStructuredArrayData() const
{
    // Builds the image anew from the current tables on each call, so keep the result if it is
    // needed more than once. With no problem list given, failures are not returned here; check the
    // result of the run first.
    return buildImage(nullptr);
}

QString GlobalDataEncoder::getStructuredArrayRaw() const
{
    return img::rawText(getStructuredArrayData());
}
