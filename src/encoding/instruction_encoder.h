#pragma once

#include "encoding/code_tables.h"
#include "encoding/node_source.h"
#include "encoding/program_encoding.h"
#include "encoding/program_tables.h"
#include "encoding/signal_operands.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class ParsedLine;
class TypedVariableTable;
struct FpgaWParam;
struct FpgaWrite;

namespace encoding::family {
struct Head;
}

// Compiles the program text of one node into the numeric code lines, binary
// records and tables that the controller executes. One encoder serves one
// use: construct it, link it to the node's content, call what is needed,
// let it go.
//
// Every line either encodes to a complete, exact record or is refused with a
// reason; nothing is guessed. Unknown words, unresolved names and numbers
// that do not fit their field refuse the line.
class InstructionEncoder : public QObject {
    Q_OBJECT

public:
    explicit InstructionEncoder(QObject* parent = nullptr);
    ~InstructionEncoder() override;

    // --- the node being encoded ---------------------------------------
    // Links the encoder to a node: it reads the node's content model and
    // the nodes wired to it. The node is held weakly: once it is gone the
    // encoder sees no content and no node.
    void setNode(const encoding::EncodableNodePtr& node);
    // The same link through a view of the node's content (the widget a
    // higher layer shows, an EncodableNodeView); any other object links no
    // node.
    void setNodeContentWidget(QObject* widget);
    QObject* nodeContentWidget() const;
    // The same link over any source of node data (tests hold plain data).
    void setNodeSource(std::shared_ptr<const encoding::EncoderNodeSource> source);
    // How flag aliases are resolved; the typed variable store by default.
    void setFlagAliasResolver(encoding::FlagAliasResolver resolver);

    // --- tables and small operations ------------------------------------
    const QMap<QString, int>& instructionTypeCodes() const { return m_tables->instructionTypes.codes; }
    const QMap<int, QString>& instructionTypeNames() const { return m_tables->instructionTypes.names; }
    const QMap<QString, int>& objectTypeCodes() const { return m_tables->objectTypes.codes; }
    const QMap<int, QString>& objectTypeNames() const { return m_tables->objectTypes.names; }
    const QMap<QString, int>& signalStateCodes() const { return m_tables->signalStates.codes; }
    const QMap<int, QString>& signalStateNames() const { return m_tables->signalStates.names; }
    const QMap<QString, int>& delayModeCodes() const { return m_tables->delayModes.codes; }
    const QMap<int, QString>& delayModeNames() const { return m_tables->delayModes.names; }
    const QMap<QString, int>& logicRelationCodes() const { return m_tables->logicRelations.codes; }
    const QMap<int, QString>& logicRelationNames() const { return m_tables->logicRelations.names; }

    void clearInstructionCache();
    QString buildNumericCode(const QStringList& fields) const;
    QStringList parseNumericCode(const QString& line) const;
    int getNodeHeadCode(const QString& nodeHead);
    QString getNodeHeadFromCode(int code) const;
    int getStateIndex(const QString& stateName) const;
    QString getStateNameByIndex(int index) const;
    int waitGroupSize() const { return m_waitGroupSize; }

    // --- whole programs -----------------------------------------------------
    // One output line per program line, joined by "\n"; a refused line is an
    // empty output line, logged, and listed in `refused` (when given) and in
    // lastRefusedLines(). The cache only ever holds lines whose code depends
    // on the line text alone.
    QString encodeProgramToNumeric(const QString& programCode, QHash<QString, QString>* cache = nullptr,
                                   QList<encoding::RefusedLine>* refused = nullptr);
    // The same with the records and the refusals of every line.
    encoding::ProgramEncoding encodeProgram(const QString& programCode, QHash<QString, QString>* cache = nullptr);
    // The same over the program's lines as they were read once, one parse
    // per line in program order (a compile hands the checker's parses on).
    encoding::ProgramEncoding encodeLines(const QList<ParsedLine>& lines, QHash<QString, QString>* cache = nullptr);
    const QList<encoding::RefusedLine>& lastRefusedLines() const { return m_lastRefusedLines; }

    QString parseInstructionType(const QString& line) const;
    // The type name of a line read once: the family its parse names, else
    // what the older forms and keywords say.
    QString instructionTypeName(const ParsedLine& line) const;
    QString identifyLogicType(const QString& line) const;
    bool validateInstructionTypeForLogic(const QString& typeName, const QString& logicType) const;

    QString cleanProgramCode(const QString& code) const;
    QString cleanNumericCode(const QString& code) const;
    bool validateNumericCode(const QString& numericCode) const;
    bool validateProgramCode(const QString& programCode) const;

    // --- one line -----------------------------------------------------------
    // The numeric code line, or empty; lastError() then says why.
    QString encodeInstructionToNumeric(const QString& line);
    const QString& lastError() const { return m_lastError; }
    // The last line was refused for its jump, count or condition target
    // alone: the target names no frame, everything before it encoded.
    bool lastRefusalWasTarget() const { return m_lastRefusalWasTarget; }

    QString encodeWaitInstruction(const QString& line);
    QString encodeTriggerInstruction(const QString& line);
    QString encodeDelayInstruction(const QString& line);
    QString encodeConditionInstruction(const QString& line);
    QString encodeCountInstruction(const QString& line);
    QString encodeJumpInstruction(const QString& line);
    QString encodeHoldInstruction(const QString& line);
    QString encodeIfInstruction(const QString& line);
    // Count lines of `thread` encoded since the count cache was last emptied.
    int countExistingCountInstructions(int thread) const;
    // One clock field as its numeric group ("0" for any value and for a field
    // that cannot be read; a clock line refuses the latter).
    QStringList encodeCronField(const QString& field) const;
    QString updateConditionTargetFrameNumbers(const QString& programText);

    // FPGA lines name W registers that must hold their parameters. They are
    // written to the variable store only while this is on (compile, image
    // build); off by default, so previews and the byte counter leave the
    // store alone. Either way a line whose registers belong to another block
    // or to a user variable is refused.
    void setCommitFpgaVariables(bool commit) { m_commitFpgaVariables = commit; }
    bool commitsFpgaVariables() const { return m_commitFpgaVariables; }
    // Whether `count` W registers from `start` lie in W0..W239; logs why not.
    static bool fpgaWRangeOk(int start, int count, const QString& mode, const char* label);
    // Writes one block's values to the global W registers from `start` on:
    // every value and register is checked first, and the block is written
    // whole or not at all (false, logged, the reason in m_lastError). A line
    // checks all its blocks at once and writes them together instead, so
    // that a line is written whole or not at all.
    bool writeFpgaWParams(int start, const QList<FpgaWParam>& params, const QString& blockName);

    // --- names and numbers ------------------------------------------------
    int getObjectId(const QString& objectName) const;
    QString getObjectName(int objectId) const;
    int getActionId(const QString& objectName, const QString& actionName) const;
    QString getActionName(const QString& objectName, int actionId) const;

    int findTargetFrameNumber(int threadNumber, const QString& targetName);
    QString findNodeHeadByFrameNumber(int threadNumber, int frameNumber);
    void updateJumpTargetFrameNumbers(int threadNumber);

    // --- records and tables ---------------------------------------------------
    // Empty for a blank or comment line, and for a line that cannot be written
    // exactly (the error then names the line and the field; the one-argument
    // form logs it).
    QByteArray encodeCSVLineToBinary(const QString& numericLine) const;
    QByteArray encodeCSVLineToBinary(const QString& numericLine, QString* error) const;

    // Both tables count the lines the driver encodes; the text overloads run
    // the driver on the program first.
    QMap<int, std::pair<int, int>> generateThreadTable(const QString& programCode);
    QMap<int, std::pair<int, int>> generateThreadTable(const encoding::ProgramEncoding& program) const;
    QString formatThreadTable(const QMap<int, std::pair<int, int>>& table) const;

    // Empty when the header line cannot be written as a record (logged).
    QList<int> generateInstructionPointerTable(const QString& programCode, const QString& headerLine,
                                               QHash<QString, QByteArray>* recordCache = nullptr,
                                               int headerSize = -1,
                                               QHash<QString, QString>* encodingCache = nullptr);
    QList<int> generateInstructionPointerTable(const encoding::ProgramEncoding& program, const QString& headerLine,
                                               QHash<QString, QByteArray>* recordCache = nullptr,
                                               int headerSize = -1) const;
    QString formatInstructionPointerTable(const QList<int>& table) const;

    QString encodeNodeTriggerHeader(int nodeId, const QMap<QString, bool>& stateTriggered,
                                    const QMap<QString, bool>& actionTriggered) const;
    QString encodeTriggerFlags(const QList<QString>& names, const QMap<QString, bool>& flags) const;
    QMap<QString, bool> decodeTriggerFlags(const QList<QString>& parts, const QList<QString>& names) const;
    int decodeNodeTriggerHeader(const QList<QString>& parts, const QList<QString>& stateNames,
                                const QList<QString>& actionNames, int& nodeId,
                                QMap<QString, bool>& stateTriggered, QMap<QString, bool>& actionTriggered) const;

    // --- numeric code back to program text (instruction_decoder*.cpp) -------
    // Each record decodes to a text that names its values, read where the
    // encoder wrote them; a record that is too short for its form, or of a
    // family without decoder, gives an empty text. Decoding a program
    // refills the node head tables from the codes its lines carry.
    QString decodeNumericToProgram(const QString& numericText);
    QString decodeNumericToInstruction(const QString& numericLine);
    QString decodeWaitInstruction(const QString& line);
    QString decodeTriggerInstruction(const QString& line);
    QString decodeDelayInstruction(const QString& line);
    QString decodeConditionInstruction(const QString& line);
    QString decodeCountInstruction(const QString& line);
    QString decodeJumpInstruction(const QString& line);
    QString decodeHoldInstruction(const QString& line);
    QString decodeIfInstruction(const QString& line);

private:
    // Binds the encoder to the codec's code tables (built once per process).
    void initializeMaps();

    // Title of node `id` as the encoder resolves objects (the owning node
    // included); empty when no such node is reached.
    QString decodedObjectName(int id) const;
    // The states of node `id` (owning or connected), brackets removed (blanks
    // kept), empty names left out; empty when the node has no content.
    QStringList decodedObjectStates(int id) const;
    // Name of the state or action line at `frame` of `thread`, else F<frame>.
    QString decodedFrameTarget(int thread, int frame);

    // The content of the node, or null once it is gone.
    const encoding::EncoderNodeSource* source() const;
    QString nodeIdText() const;
    QString refuse(const QString& reason);
    QString refuseTarget(const QString& reason);

    // State number of `stateWord` among the states of object `objectName`.
    int objectStateNumber(const QString& objectName, const QString& stateWord, int lookupKind) const;

    // The dispatcher for a trimmed line whose type name is known.
    QString encodeLine(const ParsedLine& line, const QString& typeName);
    QString encodeSectionLine(const ParsedLine& line);
    QString encodeStateLine(const ParsedLine& line);
    QString encodeActionLine(const ParsedLine& line);
    QString encodeStopLine(const ParsedLine& line);

    // The dispatcher's branches, one per instruction family.
    QString encodeLogicLine(const ParsedLine& line);
    QString encodePipeLine(const ParsedLine& line);
    QString encodeMotionLine(const ParsedLine& line);
    QString encodeDelayLine(const ParsedLine& line);
    QString encodeCountLine(const ParsedLine& line);
    QString encodeJumpLine(const ParsedLine& line);
    QString encodeHoldLine(const ParsedLine& line);
    QString encodeControlLine(const ParsedLine& line);
    QString encodeClockLine(const ParsedLine& line);
    QString encodeFrameLoopLine(const ParsedLine& line);
    QString encodeEncodeLine(const ParsedLine& line);
    QString encodeSlowPressLine(const ParsedLine& line);
    QString encodeInterpolationLine(const ParsedLine& line);
    QString encodeFpgaLine(const ParsedLine& line);
    // Makes the global W registers of these indexes that do not exist yet;
    // on a failure removes the ones it made (false, logged, m_lastError).
    bool createFpgaWRegisters(TypedVariableTable* table, const QList<int>& indexes);
    // Sets value, default value and description of registers that exist.
    static void storeFpgaWrites(TypedVariableTable* table, const QList<FpgaWrite>& writes);
    QString encodeConditionLine(const ParsedLine& line);
    QString encodeIfLine(const ParsedLine& line);
    QString encodeWaitLine(const ParsedLine& line);
    QString encodeTriggerLine(const ParsedLine& line);
    QString encodeCustomOperation(const encoding::family::Head& head, const QString& expression);
    // The frame of a jump, count or condition target: F<n> or the name of a
    // state or action line of the thread; empty (with the reason) otherwise.
    std::optional<int> resolveFrameTarget(int thread, const QString& target, QString* error);
    static std::optional<QStringList> readCronField(const QString& field);
    int targetFrame(int thread, const QString& name);
    // The program text frame references are looked up in; the frame cache is
    // forgotten when the text is not the one it was learned from.
    QString frameLookupProgram();

    QPointer<QObject> m_nodeContentWidget;
    std::shared_ptr<const encoding::EncoderNodeSource> m_nodeSource;
    encoding::FlagAliasResolver m_flagResolver;
    const encoding::CodeTables* m_tables = nullptr;   // the codec's tables, bound by initializeMaps
    QMap<QString, int> m_nodeHeadCodes;
    QMap<int, QString> m_nodeHeadNames;
    QMap<int, QMap<int, QString>> m_countInstructionCache;
    // Per thread: the frames of its state and action lines by name (jump
    // targets), and the heads of every line by frame (possibly partial).
    // Kept apart: a head of another line is no jump target.
    QMap<int, QMap<QString, int>> m_frameNumberCache;
    QMap<int, QMap<QString, int>> m_headFrameCache;
    QString m_frameCacheProgram;   // the program text both caches were learned from
    void clearFrameCaches();
    int m_waitGroupSize = 0;
    QString m_lastError;
    bool m_lastRefusalWasTarget = false;
    bool m_lastCodeContextFree = false;   // the last encoded line depends on its text alone
    QList<encoding::RefusedLine> m_lastRefusedLines;
    bool m_commitFpgaVariables = false;
    // W index -> description and value of the FPGA block that uses it in this use.
    QMap<int, QPair<QString, quint32>> m_fpgaClaims;
    QMap<int, QMap<int, int>> m_countNumbers;
    // Frames of the state and action lines of every thread, learned in one
    // pass over the program text they came from (jump, count and condition
    // targets of a long program would otherwise rescan it per thread).
    QHash<int, QMap<QString, int>> m_targetFrames;
    QString m_targetFramesProgram;
    bool m_targetFramesLearned = false;   // thread -> frame -> counter of the count line cached there   // W index -> description of the block that uses it in this use
};
