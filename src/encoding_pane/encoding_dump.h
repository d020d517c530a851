#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class Node;
class NodeContent;

// The commented numeric encoding of one node's program, as the controller
// receives it: a row per encoded line with its bytes, byte offset and
// numeric code, after the node's trigger header, followed by the node's
// instruction pointer table and thread table. The rows come from the one
// encoder (InstructionEncoder) and its record writer.
struct EncodingDump {
    enum class Outcome { Empty, Success, Failure, Error };

    Outcome outcome = Outcome::Empty;
    QStringList rows;
    // Which row shows which line of the program text that was given, both
    // ways; lines that encode to nothing have no row.
    QHash<int, int> rowOfLine;
    QHash<int, int> lineOfRow;
    int numericCodeLength = 0;
    QString error;   // the exception's message for Outcome::Error
};

// Builds dumps for one content view and keeps what makes the next dump of
// an edited program cheap: the bytes of every numeric code line seen, the
// encoder's per-line results and the last trigger header.
class EncodingDumpBuilder {
public:
    // programText is the program editor's text; a state-diagram node's text
    // is encoded as the program lines it stands for (those rows then pair
    // with no editor line). node may be null or gone (id 0, no neighbours).
    // `shown`, when given, is the node's content as its dialog shows it and
    // is read instead of the stored one (the program text aside); the nodes
    // around it are read as stored. Nothing is written into any node.
    EncodingDump build(const QString& programText, const std::shared_ptr<Node>& node,
                       const QMap<QString, bool>& stateTriggered, const QMap<QString, bool>& actionTriggered,
                       const NodeContent* shown = nullptr);

    // The numeric code of a program (already converted) for the node, with
    // the same per-line cache.
    QString numericCode(const QString& program, const std::shared_ptr<Node>& node, const NodeContent* shown = nullptr);

    const QHash<QString, QByteArray>& byteCache() const { return m_byteCache; }

private:
    QHash<QString, QByteArray> m_byteCache;
    QHash<QString, QString> m_numericCache;
    QString m_headerText;
    QByteArray m_headerBytes;
};

// The older, byte-less list of a numeric code: the introduction, the code
// lines themselves and the pointer table's title.
QStringList codeListRows(const QString& numericCode);

// The older text form of a node's dump, one text: the same introduction,
// a data row per numeric code line with offsets from 0 (no trigger header)
// and the pointer table's title. A state-diagram node's program is encoded
// as the program lines it stands for; empty when the program or its
// numeric code is empty. A fresh encoder, no cache.
QString binaryFormattedProgram(const QString& programText, const std::shared_ptr<Node>& node,
                               const NodeContent* shown = nullptr);

// "%1         // [Byte %2] CSV: %3": the bytes in upper-case hex, the offset
// of the first byte, the numeric code line.
QString encodingDataRow(const QByteArray& bytes, int offset, const QString& numericLine);
