// FPGA lines: homing, motion control and interpolation parameter blocks.
// Besides its numeric code a line names W registers that must hold its
// parameter values; those are written to the variable store only when the
// encoder commits variables (compile, image build), and then a whole line's
// blocks are written or none.
#include "encoding/instruction_encoder.h"

#include "encoding/family_support.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QRegularExpression>

#include <spdlog/spdlog.h>

using namespace encoding;
using namespace encoding::family;

namespace {

constexpr int kFpgaType = 26;
constexpr int kWRegisterCount = 240;   // W0..W239 are the FPGA parameter registers

struct FpgaValue {
    int param;
    const char16_t* label;
};

struct FpgaBlock {
    const char16_t* idLabel;      // names the start id in messages
    const char16_t* rangeLabel;   // names the block in range messages
    const char16_t* name;         // block name in the variables' description
    int startParam;
    std::initializer_list<FpgaValue> values;
};

enum class ModeRule { MotorMode, AutoFlag };

struct FpgaOption {
    int param;
    const char16_t* word;
};

struct FpgaMode {
    const char16_t* word;
    int code;
    int params;
    ModeRule rule;
    std::initializer_list<FpgaOption> options;   // bit i set when p<param> is <word>
    std::initializer_list<FpgaBlock> blocks;
};

const FpgaMode kModes[] = {
    {u"回零参数设置", 0, 10, ModeRule::MotorMode,
     {{2, u"方向负"}, {3, u"有效侧负"}, {4, u"是"}, {5, u"启动"}},
     {{u"回零", u"回零", u"回零", 6, {{7, u"第一速度"}, {8, u"第二速度"}, {9, u"加减速等级"}}}}},
    {u"运动控制参数设置", 1, 9, ModeRule::MotorMode,
     {{2, u"相对坐标"}, {3, u"是"}, {4, u"启动"}},
     {{u"运动控制", u"运动控制", u"运动控制", 5, {{6, u"目标位置"}, {7, u"目标速度"}, {8, u"加减速等级"}}}}},
    {u"直线插补参数设置", 2, 12, ModeRule::AutoFlag,
     {{2, u"是"}, {3, u"相对坐标"}, {4, u"启用"}},
     {{u"直线插补-插补", u"插补参数", u"直线插补", 5, {{6, u"目标速度"}, {7, u"加减速等级"}}},
      {u"直线插补-三轴位置", u"三轴位置", u"直线插补-三轴位置", 8, {{9, u"X轴位置"}, {10, u"Y轴位置"}, {11, u"Z轴位置"}}}}},
    {u"圆弧插补参数设置", 3, 13, ModeRule::AutoFlag,
     {{2, u"是"}, {3, u"启动"}, {4, u"相对坐标"}, {5, u"正圆"}},
     {{u"圆弧插补-速度", u"插补速度", u"圆弧插补-速度", 6, {{7, u"目标速度"}, {8, u"加减速等级"}}},
      {u"圆弧插补-圆弧参数", u"圆弧参数", u"圆弧插补-圆弧参数", 9, {{10, u"半径"}, {11, u"起始角度"}, {12, u"结束角度"}}}}},
};

const std::initializer_list<Word> kMotorModes{{u"参数单个设置", 0}, {u"统一设置", 1}, {u"单个自动", 2}, {u"统一自动", 3}};

QString text(const char16_t* s) { return QString::fromUtf16(s); }
std::string utf8(const QString& s) { return s.toStdString(); }

struct PlannedWrite {
    int index;
    quint32 value;
    QString description;
};

} // namespace

QString InstructionEncoder::encodeFpgaBranch(const QString& line)
{
    static const QRegularExpression fpgaRegex(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[FPGA_([^_]+)_([^\\]]+)\\]-->"));
    const QRegularExpressionMatch m = fpgaRegex.match(line);
    if (!m.hasMatch())
        return refuse(QStringLiteral("FPGA 指令格式无法识别"));
    auto fail = [&](const QString& reason) {
        spdlog::warn("[FPGA] {}: {}", utf8(reason), utf8(line));
        return refuse(reason);
    };
    QString error;
    const auto head = readHead(m, &error);
    if (!head)
        return fail(error);

    const QString modeWord = m.captured(4).trimmed();
    const FpgaMode* mode = nullptr;
    for (const FpgaMode& candidate : kModes)
        if (modeWord == QStringView(candidate.word))
            mode = &candidate;
    if (!mode)
        return fail(QStringLiteral("未知模式「%1」，指令未编码").arg(modeWord));
    QStringList params = m.captured(5).split(QLatin1Char('_'));
    if (params.size() < mode->params)
        return fail(QStringLiteral("参数个数不足(需要%1，实际%2)，指令未编码").arg(mode->params).arg(params.size()));
    for (QString& p : params)
        p = p.trimmed();

    const auto axis = readDecimalInt(params[0]);
    if (!axis)
        return fail(QStringLiteral("轴号「%1」不是整数，指令未编码").arg(params[0]));
    int modeCode = 0;
    if (mode->rule == ModeRule::MotorMode) {
        const auto motor = lookupWord(kMotorModes, params[1]);
        if (!motor)
            return fail(QStringLiteral("未知的电机模式「%1」，指令未编码").arg(params[1]));
        modeCode = *motor;
    } else {
        modeCode = params[1] == QStringLiteral("参数自动设置") ? 1 : 0;
    }
    int options = 0;
    int bit = 0;
    for (const FpgaOption& option : mode->options)
        options |= (params[option.param] == QStringView(option.word) ? 1 : 0) << bit++;

    QStringList fields{number(head->thread), number(head->frame), number(kFpgaType), number(mode->code),
                       number(*axis), number(modeCode), number(options)};

    // Check every block before anything is written: start ids, ranges,
    // values, and who owns each W register.
    QList<int> starts;
    for (const FpgaBlock& block : mode->blocks) {
        const QString& startText = params[block.startParam];
        const auto start = readDecimalInt(startText);
        if (!start || *start < 0)
            return fail(QStringLiteral("%1 寄存器ID「%2」非法，指令未编码").arg(text(block.idLabel), startText));
        starts << *start;
    }
    int b = 0;
    for (const FpgaBlock& block : mode->blocks) {
        const int start = starts[b++];
        const int count = int(block.values.size());
        if (qint64(start) + count > kWRegisterCount)
            return fail(QStringLiteral("%1 起始ID=%2 需%3个W，超出 0~%4，该指令不编码（模式=%5）")
                            .arg(text(block.rangeLabel))
                            .arg(start)
                            .arg(count)
                            .arg(kWRegisterCount - 1)
                            .arg(modeWord));
    }

    QList<PlannedWrite> plan;
    QMap<int, QPair<QString, quint32>> lineClaims;
    b = 0;
    for (const FpgaBlock& block : mode->blocks) {
        const int start = starts[b++];
        int offset = 0;
        for (const FpgaValue& v : block.values) {
            const QString description = QStringLiteral("FPGA %1 · %2").arg(text(block.name), text(v.label));
            const auto value = readDecimalInt(params[v.param]);
            if (!value)
                return fail(QStringLiteral("参数「%1」的值「%2」非法，该指令不编码（模式=%3）")
                                .arg(text(v.label), params[v.param], text(block.name)));
            const int index = start + offset++;
            const quint32 bits = quint32(*value);
            // Another block, or another line of the same block with another
            // value, already uses the register.
            const auto claim = lineClaims.contains(index) ? std::optional(lineClaims.value(index))
                               : m_fpgaClaims.contains(index) ? std::optional(m_fpgaClaims.value(index))
                                                              : std::nullopt;
            if (claim && claim->first != description)
                return fail(QStringLiteral("W%1 已被「%2」使用，不能再用作「%3」").arg(index).arg(claim->first, description));
            if (claim && claim->second != bits)
                return fail(QStringLiteral("W%1 已由另一条「%2」指令写为 %3，不能再写为 %4")
                                .arg(index)
                                .arg(claim->first)
                                .arg(claim->second)
                                .arg(bits));
            lineClaims.insert(index, {description, bits});
            plan.append({index, bits, description});
        }
    }

    TypedVariableManager* store = TypedVariableManager::getInstance();
    TypedVariableTable* table = store ? store->getTable(QStringLiteral("W")) : nullptr;
    // Without a store nothing can be in the way; only writing needs it.
    if (!table && m_commitFpgaVariables)
        return fail(QStringLiteral("W 变量表不可用，模式=%1").arg(modeWord));
    const QList<VariableEntry*> existing = table ? table->getAllVariables() : QList<VariableEntry*>();
    for (const PlannedWrite& w : plan) {
        for (const VariableEntry* entry : existing) {
            if (entry->index != w.index)
                continue;
            if (!entry->isGlobal)
                return fail(QStringLiteral("W%1 被节点 %2 的局部变量占用，无法写入").arg(w.index).arg(entry->nodeId));
            if (entry->description != w.description) {
                if (entry->description.startsWith(QLatin1String("FPGA ")))
                    return fail(QStringLiteral("W%1 已被「%2」使用，不能再用作「%3」")
                                    .arg(w.index)
                                    .arg(entry->description, w.description));
                return fail(QStringLiteral("W%1 是用户变量「%2」，不能用作「%3」")
                                .arg(w.index)
                                .arg(entry->alias.isEmpty() ? entry->name : entry->alias, w.description));
            }
        }
    }

    if (m_commitFpgaVariables) {
        // Create what is missing first, so that a failed creation leaves the
        // store as it was; then write the values.
        QList<int> created;
        for (const PlannedWrite& w : plan) {
            if (table->getVariableByIndex(w.index))
                continue;
            if (table->addVariable(QStringLiteral("W%1").arg(w.index), QString(), true, QString(), w.index) < 0
                || !table->getVariableByIndex(w.index)) {
                for (int index : created)
                    table->removeVariableByName(QStringLiteral("W%1").arg(index));
                return fail(QStringLiteral("创建 W%1 失败，该指令不编码").arg(w.index));
            }
            created << w.index;
        }
        for (const PlannedWrite& w : plan) {
            VariableEntry* entry = table->getVariableByIndex(w.index);
            if (entry->value.toUInt() == w.value && entry->description == w.description)
                continue;
            entry->value = QVariant::fromValue(w.value);
            entry->defaultValue = entry->value;
            entry->description = w.description;
        }
    }
    for (auto it = lineClaims.cbegin(); it != lineClaims.cend(); ++it)
        m_fpgaClaims.insert(it.key(), it.value());

    for (int start : starts)
        fields << QStringLiteral("1") << number(start);
    return fields.join(QLatin1Char(','));
}
