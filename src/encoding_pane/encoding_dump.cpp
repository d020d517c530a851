/*
 * Turns a node's program into commented text rows that show numeric codes, bytes and byte offsets.
 * The builder encodes the trigger header first, then the program lines, then adds the pointer and
 * thread tables, while caches kept between calls spare unchanged lines from being encoded again.
 * Two free functions produce the older row forms through one shared helper and leave the builder's
 * caches alone. Offsets are running sums, so rows have to be made in the order in which they
 * appear.
 */
#include "encoding_pane/encoding_dump.h"

#include "encoding/instruction_encoder.h"
#include "graph/node_encoder_source.h"
#include "graph/node_node.h"
#include "language/instruction_line_frame.h"
#include "language/state_diagram_program.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <functional>

namespace {

const QString kRule = QStringLiteral("// ========================================");


// The numeric line a row shows, or empty for a part that gives no row.
QString cleanedNumericLine(const QString& part)
{
    // The user comment goes first, so a line that holds nothing else ends up empty and gives no
    // row.
    const QString line = stripInlineUserComment(part).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("-----")))
        return QString();
    return line;
}

// The node the encoder reads: the program given, and the rest of the
// content as shown where that is given, else as stored.
std::shared_ptr<encoding::EncoderNodeSource> sourceOf(const std::shared_ptr<Node>& node, const QString& program,
                                                      const NodeContent* shown)
{
    // The shown content goes in by reference; the stored node is passed along in both cases.
    if (shown)
        return std::make_shared<ShownNodeSource>(node, *shown, program);
    return std::make_shared<EditedProgramSource>(node, program);
}

} // namespace

QString EncodingDumpBuilder::numericCode(const QString& program, const std::shared_ptr<Node>& node,
                                         const NodeContent* shown)
{
    // The encoder is new for each call; what carries over between calls is m_numericCache, which
    // build() fills and reads as well.
    InstructionEncoder encoder;
    encoder.setNodeSource(sourceOf(node, program, shown));
    return encoder.encodeProgramToNumeric(program, &m_numericCache);
}

namespace {

// The older forms' rows around their code rows; each code line that
// survives the cleaning becomes the row `rowOf` makes of it.
QStringList olderFormRows(const QString& numericCode, const std::function<QString(const QString&)>& rowOf)
{
    const QString rule = QStringLiteral("// ================================");
    QStringList rows{rule,
                     QStringLiteral("// Binary Encoded Program Data (uint8_t format)"),
                     rule,
                     QStringLiteral("// Format: All values encoded as uint8_t"),
                     QStringLiteral("// - Values 0-255: 1 byte"),
                     QStringLiteral("// - Values 256-65535: 2 bytes (big-endian)"),
                     QString(),
                     QStringLiteral("// === 节点触发标志头部 ===")};
    // Blank or comment-only parts give no row, so the position of a row says nothing about the
    // position of its part in the numeric code.
    for (const QString& part : numericCode.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const QString line = cleanedNumericLine(part); !line.isEmpty())
            rows << rowOf(line);
    rows << QString() << rule << QStringLiteral("// 指令指针表") << rule;
    return rows;
}

} // namespace

QStringList codeListRows(const QString& numericCode)
{
    // The rows are the cleaned code lines themselves, since this form shows neither bytes nor
    // offsets.
    return olderFormRows(numericCode, [](const QString& line) { return line; });
}

QString binaryFormattedProgram(const QString& programText, const std::shared_ptr<Node>& node,
                               const NodeContent* shown)
{
    if (programText.isEmpty())
        return QString();
    const QString nodeLabel =
        node ? QStringLiteral("#%1(%2)").arg(QString::number(node->id), node->getTitle()) : QStringLiteral("未知节点");
    spdlog::debug("[编码来源] getBinaryFormattedProgramCode 节点={}, 代码长度={}", nodeLabel.toStdString(),
                  programText.size());
    // A node's program is converted according to its type before encoding; without a node the text
    // is encoded as given.
    const QString program = node ? programToEncode(node->nodeType, programText) : programText;
    InstructionEncoder encoder;
    encoder.setNodeSource(sourceOf(node, program, shown));
    const QString numeric = encoder.encodeProgramToNumeric(program);
    if (numeric.isEmpty())
        return QString();
    // The bytes are the record writer's, as the image carries them.
    int offset = 0;
    // The lambda carries the offset from row to row, which works because olderFormRows calls it
    // once per surviving line, in order. The row is built before the offset grows: after a first
    // line of 3 bytes the second row shows [Byte 3].
    return olderFormRows(numeric, [&encoder, &offset](const QString& line) {
               const QByteArray bytes = encoder.encodeCSVLineToBinary(line);
               const QString row = encodingDataRow(bytes, offset, line);
               offset += int(bytes.size());
               return row;
           })
        .join(QLatin1Char('\n'));
}

QString encodingDataRow(const QByteArray& bytes, int offset, const QString& numericLine)
{
    // All three texts go in with one arg() call, so a percent sign with a digit inside the numeric
    // line is not taken for a placeholder. The bytes 0x01 and 0x2C show as "01 2C".
    return QStringLiteral("%1         // [Byte %2] CSV: %3")
        .arg(QString::fromLatin1(bytes.toHex(' ').toUpper()), QString::number(offset), numericLine);
}

// Blank text returns early with the default outcome Empty. Otherwise the result is Success,
// Failure or Error, and each of these fills the rows with something to show. An exception derived
// from std::exception does not leave this method; it becomes the Error outcome.
EncodingDump EncodingDumpBuilder::build(const QString& programText, const std::shared_ptr<Node>& node,
                                        const QMap<QString, bool>& stateTriggered,
                                        const QMap<QString, bool>& actionTriggered, const NodeContent* shown)
{
    EncodingDump dump;
    if (programText.trimmed().isEmpty()) {
        dump.rows << QStringLiteral("// 程序代码为空");
        return dump;
    }
    const QString nodeLabel =
        node ? QStringLiteral("#%1(%2)").arg(QString::number(node->id), node->getTitle()) : QStringLiteral("未知节点");
    spdlog::debug("[编码来源] updateNumericEncoding 节点={}, 代码长度={}", nodeLabel.toStdString(), programText.size());

    try {
        // The rows of a state diagram come from converted lines whose indexes do not match the
        // editor's text, so this flag keeps them out of the pairing below.
        const bool stateDiagram = node && node->nodeType == QLatin1String(kStateDiagramNodeType);
        const QString program = node ? programToEncode(node->nodeType, programText) : programText;

        InstructionEncoder encoder;
        encoder.setNodeSource(sourceOf(node, program, shown));
        int nodeId = 0;
        if (node) {
            nodeId = int(node->id);
            spdlog::debug("从节点获取ID: {}", nodeId);
        } else {
            spdlog::warn("无法获取节点指针，使用默认节点ID: 0");
        }
        const QString header = encoder.encodeNodeTriggerHeader(nodeId, stateTriggered, actionTriggered);
        // The cache lets lines that did not change since the last build skip their encoding;
        // numericCode() shares it.
        const encoding::ProgramEncoding encoded = encoder.encodeProgram(program, &m_numericCache);
        const QString numeric = encoded.numericCode();
        dump.numericCodeLength = int(numeric.size());

        QStringList rows{kRule,
                         QStringLiteral("// Binary Encoded Program Data (uint8_t format)"),
                         kRule,
                         QStringLiteral("// Format: All values encoded as uint8_t"),
                         QStringLiteral("// - Values 0-255: 1 byte"),
                         QStringLiteral("// - Values 256-65535: 2 bytes (big-endian)"),
                         QString()};
        int offset = 0;
        // The key is the text of the cleaned line, so equal lines share one entry, within a
        // program and across builds. This holds as long as the bytes depend on nothing but that
        // text.
        const auto bytesOf = [this, &encoder](const QString& line) {
            auto cached = m_byteCache.constFind(line);
            if (cached != m_byteCache.cend())
                return cached.value();
            const QByteArray bytes = encoder.encodeCSVLineToBinary(line);
            m_byteCache.insert(line, bytes);
            return bytes;
        };

        if (!header.isEmpty()) {
            rows << QStringLiteral("// === 节点触发标志头部 ===");
            // An unchanged header is shown from the stored bytes in a single row. The offset still
            // has to move past them, since the program rows continue from the end of the header.
            if (header == m_headerText && !m_headerBytes.isEmpty()) {
                rows << encodingDataRow(m_headerBytes, 0, header.trimmed());
                offset = int(m_headerBytes.size());
            } else {
                QByteArray headerBytes;
                for (const QString& part : header.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    const QString line = cleanedNumericLine(part);
                    if (line.isEmpty())
                        continue;
                    const QByteArray bytes = bytesOf(line);
                    headerBytes += bytes;
                    rows << encodingDataRow(bytes, offset, line);
                    offset += int(bytes.size());
                }
                // Text and bytes are replaced together, so a matching text later on means that the
                // stored bytes belong to it.
                m_headerText = header;
                m_headerBytes = headerBytes;
            }
            rows << QString();
        }

        rows << QStringLiteral("// === 程序代码编码 ===");
        for (int lineIndex = 0; lineIndex < encoded.outputLines.size(); ++lineIndex) {
            for (const QString& part : encoded.outputLines.at(lineIndex).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QString line = cleanedNumericLine(part);
                if (line.isEmpty())
                    continue;
                const QByteArray bytes = bytesOf(line);
                if (!stateDiagram && !dump.rowOfLine.contains(lineIndex)) {
                    dump.rowOfLine.insert(lineIndex, int(rows.size()));
                    dump.lineOfRow.insert(int(rows.size()), lineIndex);
                }
                rows << encodingDataRow(bytes, offset, line);
                offset += int(bytes.size());
            }
        }
        rows << QString();

        if (!numeric.trimmed().isEmpty()) {
            // The size is passed when the stored bytes belong to this header, otherwise -1. The
            // byte cache handed over below already holds the lines encoded for the rows above.
            const int headerSize = header == m_headerText && !m_headerBytes.isEmpty() ? int(m_headerBytes.size()) : -1;
            rows << encoder.formatInstructionPointerTable(
                encoder.generateInstructionPointerTable(encoded, header, &m_byteCache, headerSize));
        }
        if (!program.trimmed().isEmpty()) {
            const QString threads = encoder.formatThreadTable(encoder.generateThreadTable(encoded));
            if (!threads.isEmpty())
                rows << QString() << threads;
        }

        // Checked after all rows are built, so a failed result drops them for one message. The
        // pairing is cleared too, or its indexes would point at rows that no longer exist.
        if (!encoder.validateNumericCode(numeric) || numeric.trimmed().isEmpty()) {
            dump.outcome = EncodingDump::Outcome::Failure;
            dump.rows = QStringList{QStringLiteral("// 编码失败或结果为空\n// 请检查程序代码格式")};
            dump.rowOfLine.clear();
            dump.lineOfRow.clear();
            spdlog::warn("程序代码编码失败");
            return dump;
        }
        // The table texts hold several lines each: one row per line.
        dump.rows = rows.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        dump.outcome = EncodingDump::Outcome::Success;
        spdlog::info("程序代码编码成功，编码长度: {}", numeric.size());
    } catch (const std::exception& e) {
        // Starts from a fresh dump, because the exception may have left pairs and a code length
        // from a half-finished build.
        dump = EncodingDump{};
        dump.outcome = EncodingDump::Outcome::Error;
        dump.error = QString::fromUtf8(e.what());
        dump.rows = QStringList{QStringLiteral("// 编码过程中发生错误:\n// %1").arg(dump.error)};
        spdlog::error("程序代码编码异常: {}", e.what());
    }
    return dump;
}
