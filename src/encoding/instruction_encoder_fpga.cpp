// FPGA lines: homing, motion control and interpolation parameter blocks.
// Besides its numeric code a line names W registers that must hold its
// parameter values; those are written to the variable store only when the
// encoder commits variables (compile, image build), and then a whole line's
// blocks are written or none.
#include "encoding/instruction_encoder.h"

#include "encoding/family_support.h"
#include "language/family_fpga.h"
#include "language/parsed_line.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <spdlog/spdlog.h>

using namespace encoding;
using namespace encoding::family;

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

} // namespace

QString InstructionEncoder::encodeFpgaLine(const ParsedLine& line)
{
    const FpgaFamily& fpga = fpgaFamily();
    if (!line.is(fpga.parameters) || line.field(QStringLiteral("mode")).isEmpty() ||
        line.field(QStringLiteral("parameters")).isEmpty())
        return refuse(QStringLiteral("FPGA 指令格式无法识别"));
    // The log names the line where the reason does not already say where
    // the line went wrong (an unknown mode, too few parameters, a field of
    // the line's own).
    auto fail = [&](const QString& reason, bool withLine = true) {
        if (withLine)
            spdlog::warn("[FPGA] {}: {}", utf8(reason), utf8(line.text()));
        else
            spdlog::warn("[FPGA] {}", utf8(reason));
        return refuse(reason);
    };
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return fail(error);

    const QString modeWord = line.trimmedField(QStringLiteral("mode"));
    const FpgaMode* mode = fpga.mode(modeWord);
    if (!mode)
        return fail(QStringLiteral("未知模式「%1」，指令未编码").arg(modeWord));
    const QStringList written = line.fieldText(QStringLiteral("parameters")).split(QLatin1Char('_'));
    if (written.size() < mode->parameters.size())
        return fail(QStringLiteral("参数个数不足(需要%1，实际%2)，指令未编码").arg(mode->parameters.size()).arg(written.size()));
    QStringList params = written;
    for (QString& p : params)
        p = p.trimmed();

    // The axis goes into the code as written; one that is no number would
    // have the record refused after its W registers were written.
    if (!readDecimalInt(params[0]))
        return fail(QStringLiteral("轴号「%1」不是整数，指令未编码").arg(params[0]));
    int modeCode = 0;
    if (mode->motorMode) {
        const auto motor = fpga.motorModes.codeOf(params[1]);
        if (!motor)
            return fail(QStringLiteral("未知的电机模式「%1」，指令未编码").arg(params[1]));
        modeCode = *motor;
    } else {
        modeCode = params[1] == QStringLiteral("参数自动设置") ? 1 : 0;
    }
    int options = 0;
    int bit = 0;
    for (const auto& [parameter, word] : mode->optionBits)
        options |= (params[parameter] == word ? 1 : 0) << bit++;

    QStringList fields{number(head->thread), number(head->frame), number(fpga.recordType()), number(mode->code),
                       params[0], number(modeCode), number(options)};

    // Check every block before anything is written: start ids, ranges,
    // values, and who owns each W register.
    QList<int> starts;
    for (const FpgaBlock& block : mode->blocks) {
        const auto start = fpgaStartId(block, written, &error);
        if (!start)
            return fail(error, false);
        starts << *start;
    }
    for (int b = 0; b < mode->blocks.size(); ++b) {
        const FpgaBlock& block = mode->blocks.at(b);
        const int count = int(block.values.size());
        if (!fpgaWRangeOk(starts.at(b), count, mode->word, block.rangeLabel.toUtf8().constData()))
            return refuse(fpgaRangeRefusal(starts.at(b), count, mode->word, block.rangeLabel));
    }
    const auto plan = fpgaWrites(*mode, params, &error);
    if (!plan)
        return fail(error, false);
    QMap<int, QPair<QString, quint32>> lineClaims;
    for (const FpgaWrite& w : *plan) {
        // Another block, or another line of the same block with another
        // value, already uses the register.
        const auto claim = lineClaims.contains(w.index) ? std::optional(lineClaims.value(w.index))
                           : m_fpgaClaims.contains(w.index) ? std::optional(m_fpgaClaims.value(w.index))
                                                            : std::nullopt;
        if (claim && claim->first != w.description)
            return fail(QStringLiteral("W%1 已被「%2」使用，不能再用作「%3」").arg(w.index).arg(claim->first, w.description));
        if (claim && claim->second != w.value)
            return fail(QStringLiteral("W%1 已由另一条「%2」指令写为 %3，不能再写为 %4")
                            .arg(w.index)
                            .arg(claim->first)
                            .arg(claim->second)
                            .arg(w.value));
        lineClaims.insert(w.index, {w.description, w.value});
    }

    TypedVariableManager* store = TypedVariableManager::getInstance();
    TypedVariableTable* table = store ? store->getTable(QStringLiteral("W")) : nullptr;
    // Without a store nothing can be in the way; only writing needs it.
    if (!table && m_commitFpgaVariables)
        return fail(QStringLiteral("W 变量表不可用，模式=%1").arg(mode->blocks.first().name), false);
    // Read in place: every line of every dump passes here.
    const QList<VariableEntry> noEntries;
    const QList<VariableEntry>& existing = table ? table->variables : noEntries;
    for (const FpgaWrite& w : *plan) {
        for (const VariableEntry& entry : existing) {
            if (entry.index != w.index)
                continue;
            const VariableLookup::Holder holder{entry.isGlobal, entry.nodeId, entry.name, entry.alias, entry.description};
            if (const QString refusal = fpgaRegisterRefusal(w, holder); !refusal.isEmpty())
                return fail(refusal, holder.global);
        }
    }

    if (m_commitFpgaVariables) {
        // Every register of the line is made first, so that a failed
        // creation leaves the store as it was; then the values are written.
        QList<int> indexes;
        for (const FpgaWrite& w : *plan)
            indexes << w.index;
        if (!createFpgaWRegisters(table, indexes))
            return refuse(m_lastError);
        storeFpgaWrites(table, *plan);
    }
    for (auto it = lineClaims.cbegin(); it != lineClaims.cend(); ++it)
        m_fpgaClaims.insert(it.key(), it.value());

    // Each block's start id after its flag.
    for (int start : starts)
        fields << QStringLiteral("1") << number(start);
    return fields.join(QLatin1Char(','));
}

bool InstructionEncoder::fpgaWRangeOk(int start, int count, const QString& mode, const char* label)
{
    const QString refusal = fpgaRangeRefusal(start, count, mode, QString::fromUtf8(label));
    if (refusal.isEmpty())
        return true;
    spdlog::warn("[FPGA] {}", utf8(refusal));
    return false;
}

bool InstructionEncoder::createFpgaWRegisters(TypedVariableTable* table, const QList<int>& indexes)
{
    QList<int> created;
    for (int index : indexes) {
        if (table->getVariableByIndex(index))
            continue;
        if (table->addVariable(QStringLiteral("W%1").arg(index), QString(), true, QString(), index) < 0
            || !table->getVariableByIndex(index)) {
            for (int made : created)
                table->removeVariableByName(QStringLiteral("W%1").arg(made));
            m_lastError = QStringLiteral("创建 W%1 失败，该指令不编码").arg(index);
            spdlog::warn("[FPGA] {}", utf8(m_lastError));
            return false;
        }
        created << index;
    }
    return true;
}

bool InstructionEncoder::writeFpgaWParams(int start, const QList<FpgaWParam>& params, const QString& blockName)
{
    auto fail = [&](const QString& reason) {
        m_lastError = reason;
        spdlog::warn("[FPGA] {}", utf8(reason));
        return false;
    };
    TypedVariableManager* store = TypedVariableManager::getInstance();
    TypedVariableTable* table = store ? store->getTable(QStringLiteral("W")) : nullptr;
    if (!table)
        return fail(QStringLiteral("W 变量表不可用，模式=%1").arg(blockName));
    // The whole block is checked before any register is made or written.
    QList<FpgaWrite> writes;
    QString error;
    for (const FpgaWParam& param : params) {
        const auto write = fpgaWrite(start, param, blockName, &error);
        if (!write)
            return fail(error);
        for (const VariableEntry& entry : table->variables) {
            if (entry.index != write->index)
                continue;
            const VariableLookup::Holder holder{entry.isGlobal, entry.nodeId, entry.name, entry.alias, entry.description};
            if (const QString refusal = fpgaRegisterRefusal(*write, holder); !refusal.isEmpty())
                return fail(refusal);
        }
        writes << *write;
    }
    QList<int> indexes;
    for (const FpgaWrite& w : writes)
        indexes << w.index;
    if (!createFpgaWRegisters(table, indexes))
        return false;
    storeFpgaWrites(table, writes);
    return true;
}

void InstructionEncoder::storeFpgaWrites(TypedVariableTable* table, const QList<FpgaWrite>& writes)
{
    // Through the table, so that a value the project did not hold yet
    // marks it modified; a write of what it holds changes nothing.
    for (const FpgaWrite& w : writes) {
        const int position = table->positionOfIndex(w.index);
        VariableEntry entry = *table->getVariable(position);
        entry.value = QVariant::fromValue(w.value);
        entry.defaultValue = entry.value;
        entry.description = w.description;
        table->updateEntry(position, entry);
    }
}
