#pragma once

#include "encoding/node_source.h"
#include "encoding/image_record_writer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// The encoded form of one node.
struct NodeEncodingData {
    int nodeId = 0;
    QString nodeTitle;
    QString triggerHeader;                        // node id, state flags, action flags
    QString numericCode;                          // one line per program line
    QList<int> pointerTable;                      // 0, then one byte position per instruction line
    QMap<int, std::pair<int, int>> threadTable;   // thread -> (start, end), 1-based, inclusive
    int instructionCount = 0;                     // entries of pointerTable - 1
    int fieldCount = 0;                           // fields of numericCode
    QList<int> threadNumbers;                     // keys of threadTable, ascending
};

// One row of the global thread table.
struct GlobalThreadInfo {
    int threadNumber = 0;
    int nodeId = 0;
    QString nodeTitle;
    int nodePointerStart = 0;   // index of the node's first record in the global pointer table
    int startPointer = 0;       // 1-based position of the thread's first record
    int endPointer = 0;         // 1-based position of its last record
    int instructionCount = 0;
    int localStart = 0;
    int localEnd = 0;
};

// Turns the whole project into the program image: encodes every node,
// merges threads and pointers into global tables, encodes the resource
// modules and validates the result. Made for one use (or re-run by a view
// that refreshes); everything runs on the GUI thread.
//
// A run fails on any message it records: a node that cannot be encoded, a
// line the instruction encoder refused, a duplicate thread, a device that
// failed, a field of the image whose value does not fit its width.
class GlobalDataEncoder : public QObject {
    Q_OBJECT

public:
    // Whether building claims the W variables of FPGA blocks in the store
    // (true, as a download's build does); a build that only checks that the
    // image can be made leaves the store alone.
    void setCommitFpgaVariables(bool commit) { m_commitFpgaVariables = commit; }

    // The key of a thread row: node id × 1000 + thread number, in 64 bits so
    // that no node id overflows it. Rows are kept and written in key order.
    using ThreadKey = qint64;
    static ThreadKey threadKey(int nodeId, int threadNumber) { return ThreadKey(nodeId) * 1000 + threadNumber; }

    explicit GlobalDataEncoder(QObject* parent = nullptr);
    ~GlobalDataEncoder() override;

    // The project (the graph's Scene or any other EncodableProject), held
    // weakly: the encoder never keeps it alive.
    void setScene(std::weak_ptr<const encoding::EncodableProject> scene);
    // Where node contents come from; each node's own source by default.
    void setContentLocator(encoding::NodeSourceLocator locator);

    bool generateGlobalEncoding();
    // The same run in steps, for a caller that must keep the event loop
    // turning: beginGlobalEncoding takes the scene's nodes (false without a
    // scene), encodeNextNodes encodes up to `count` more of them (true once
    // all are), finishGlobalEncoding builds the tables and validates as
    // generateGlobalEncoding does. Nodes removed from the scene meanwhile are
    // still encoded; the caller starts again after a change.
    bool beginGlobalEncoding();
    bool encodeNextNodes(int count);
    bool finishGlobalEncoding();
    void clear();
    bool encodeNode(const encoding::EncodableNodePtr& node);
    void calculateStatistics();

    // --- queries -------------------------------------------------------------
    int getTotalInstructions() const { return totalInstructions; }
    int getTotalFields() const { return totalFields; }
    QList<int> getNodeIds() const { return nodeEncodings.keys(); }
    bool hasNode(int nodeId) const { return nodeEncodings.contains(nodeId); }
    NodeEncodingData getNodeEncoding(int nodeId) const { return nodeEncodings.value(nodeId); }
    QList<NodeEncodingData> getAllNodeEncodings() const { return nodeEncodings.values(); }
    QList<int> getThreadsByNode(int nodeId) const { return nodeEncodings.value(nodeId).threadNumbers; }
    QList<ThreadKey> getThreadNumbers() const { return threadInfos.keys(); }
    bool hasThread(ThreadKey threadKey) const { return threadInfos.contains(threadKey); }
    GlobalThreadInfo getThreadInfo(ThreadKey threadKey) const { return threadInfos.value(threadKey); }
    int getNodeByThread(ThreadKey threadKey) const { return threadInfos.value(threadKey).nodeId; }
    QList<GlobalThreadInfo> getAllThreadInfos() const { return threadInfos.values(); }
    QString getNodeProgramCode(const encoding::EncodableNodePtr& node) const;
    int getSensorCount() const { return sensorCount; }
    int getActuatorCount() const { return actuatorCount; }
    int getTotalResourceBytes() const { return totalResourceBytes; }
    QList<int> getGlobalPointerList() const { return globalPointerTable; }
    QMap<int, int> getNodePointerStarts() const { return nodePointerStarts; }
    QByteArray getModuleEncoding(int module) const;

    // --- global tables ---------------------------------------------------------
    void mergeNodeEncodings();
    void registerThread(int threadNumber, int nodeId, const QString& nodeTitle, int localStart, int localEnd,
                        int base);
    void adjustThreadPointers();
    void buildGlobalThreadTable();
    void buildGlobalPointerTable();

    // --- validation ------------------------------------------------------------
    bool validate();
    bool validateNodeEncoding(const NodeEncodingData& data);
    bool validateThreadTable();
    bool validatePointerTable();
    bool validateFieldRanges();
    void addValidationError(const QString& message);

    // --- resource modules --------------------------------------------------------
    int generateResourceEncodings();
    void generatePipelineEncodings();
    void generateSensorEncodings();
    void generateActuatorEncodings();
    void generateNodeTriggerHeaderEncodings();
    void generateVariableTypeModbusMapping();
    QByteArray encodeSystemParameterModule() const;

    // --- the image and its text forms -----------------------------------------
    QByteArray getStructuredArrayData() const;
    QString getStructuredArrayRaw() const;
    QString getStructuredArrayFormatted(bool chinese) const;

    // --- records -----------------------------------------------------------------
    static QByteArray encodeCSVLineToBinary(const QString& line) { return encoding::image::encodeCSVLineToBinary(line); }
    static void encodeValue(QByteArray& out, int value) { encoding::image::encodeValue(out, value); }
    static QByteArray encodeThreadTableRowToBinary(const QString& row)
    {
        return encoding::image::encodeThreadTableRowToBinary(row);
    }
    static int calculateFieldCount(const QString& numericCode) { return encoding::image::calculateFieldCount(numericCode); }

    // --- text listings and exports -----------------------------------------------
    QString formatBinaryData(const QByteArray& data, int bytesPerLine) const;
    QString getNodeEncodingData(int nodeId, bool chinese) const;
    QString getGlobalProgramData() const;
    QString formatGlobalThreadTable() const;
    QString getGlobalThreadTable() const { return formatGlobalThreadTable(); }
    QString formatGlobalPointerTable() const;
    QString getGlobalPointerTable() const { return formatGlobalPointerTable(); }
    QString formatStatistics() const;
    // False when the file could not be written (nothing is left half-written).
    bool exportToJson(const QString& filePath) const;

    // --- headerless binary form (headerless_binary.cpp) ------------------------
    // The module index (count 7 and one start byte per module), the seven
    // resource modules and every node's trigger header and program records,
    // with no framing, lengths or CRC. Empty when a module starts beyond what
    // its one-byte offset can hold; `error` then names the module.
    QByteArray getBinaryEncodedData(QString* error = nullptr) const;
    QString getBinaryEncodedHexString() const;
    // The commented listing of that form; its byte positions are those of the
    // bytes described. When the form cannot be made, the reason instead.
    QString getBinaryEncodedFormatted(bool chinese) const;
    QString getCompleteEncodingData(bool chinese) const { return getBinaryEncodedFormatted(chinese); }
    QString exportToString() const { return getBinaryEncodedFormatted(true); }
    // Writes the Chinese listing; false with the reason when the form cannot
    // be made or the file cannot be written (an existing file is kept then).
    bool exportToFile(const QString& filePath, QString* error = nullptr) const;

signals:
    void encodingGenerated();
    void encodingCleared();
    void errorOccurred(QString error);
    void progressUpdated(int current, int total);

private:
    // The image; `problems` receives the fields that do not fit.
    QByteArray buildImage(QStringList* problems) const;
    std::shared_ptr<const encoding::EncodableProject> lockedScene() const;

    // The records of every node's instruction lines as the instruction encoder
    // wrote them; the pointer table, the range checks and the image use them.
    struct NodeRecords {
        QStringList lines;
        QList<QByteArray> records;
        QList<QList<encoding::image::FieldProblem>> problems;
    };
    const NodeRecords& recordsOf(int nodeId, const NodeEncodingData& data) const;

    std::weak_ptr<const encoding::EncodableProject> scene;
    QMap<int, NodeEncodingData> nodeEncodings;
    QMap<int, QString> nodeTriggerHeaders;
    QMap<ThreadKey, GlobalThreadInfo> threadInfos;
    QList<int> globalPointerTable;
    QMap<int, int> pointerNodeIds;
    QMap<int, int> nodePointerStarts;
    int totalInstructions = 0;
    int totalFields = 0;
    int sensorCount = 0;
    int actuatorCount = 0;
    int totalResourceBytes = 0;
    QByteArray pipelineEncodings;
    QByteArray sensorEncodings;
    QByteArray actuatorEncodings;
    QByteArray triggerHeaderEncodings;
    QByteArray modbusMappingEncodings;

public:
    // Filled by the caller before a run: resource module 1, unchanged.
    QByteArray commInterfaceEncodings;
    // The messages of the last run.
    QStringList validationErrors;

private:
    bool m_commitFpgaVariables = true;
    encoding::NodeSourceLocator contentLocator;
    QList<encoding::EncodableNodePtr> m_runNodes;   // the nodes of a run in steps
    int m_runNext = 0;
    int m_runEncoded = 0;
    mutable QMap<int, NodeRecords> nodeRecords;
};
