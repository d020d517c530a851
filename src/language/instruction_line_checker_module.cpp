// Slow press, module and FPGA lines: each returns its first failing test and
// logs nothing.
#include "language/instruction_line_checker_context.h"

#include <limits>

#include "language/family_fpga.h"
#include "language/family_slow_press.h"

namespace linecheck {

namespace {

const SlowPressFamily& slowPress() { return slowPressFamily(); }

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An index register of a slow press: one of its letters, then digits.
bool slowPressRegister(QStringView text)
{
    return text.size() >= 2 && slowPress().registers.accepts(text.left(1)) && allDigits(text.mid(1));
}

// The axis, direction and index register of a slow-press form: digits, one
// of the directions, one of the register letters with its digits.
bool slowPressFieldsValid(const ParsedLine& line)
{
    return allDigits(line.field(QStringLiteral("axis"))) && slowPress().directions.contains(line.field(QStringLiteral("direction"))) &&
           slowPressRegister(line.field(QStringLiteral("register")));
}

// The first non-empty text after "_<key>=" in a module line's labelled
// parameters (with "_" in front), up to the next "_" or "]"; null when there
// is none.
QString labelledValue(const QString& parameters, const QString& key)
{
    const QString needle = QLatin1Char('_') + key + QLatin1Char('=');
    const QString prefixed = QLatin1Char('_') + parameters;
    for (int at = int(prefixed.indexOf(needle)); at >= 0; at = int(prefixed.indexOf(needle, at + 1))) {
        const int from = at + int(needle.size());
        int end = from;
        while (end < prefixed.size() && prefixed.at(end) != u'_' && prefixed.at(end) != u']')
            ++end;
        if (end > from)
            return prefixed.mid(from, end - from);
    }
    return QString();
}

// Why a module line of this type is refused: the controller knows no such
// module; empty for one it runs.
QString moduleTypeProblem(const QString& type)
{
    // The controller runs the slow press alone.
    if (type.trimmed() == slowPress().word())
        return QString();
    return fill(QStringLiteral("模块指令格式错误：未知的模块指令类型\"%1\""), {type.trimmed()});
}

} // namespace

FamilyResult checkSlowPressLine(const Context& ctx)
{
    if (!ctx.line.contains(QStringLiteral("[慢压指令_")) || !ctx.line.startsWith(QLatin1Char('L')))
        return std::nullopt;
    // The form the module wizard writes, with nothing after its arrow.
    const ParsedLine& line = ctx.parsed;
    if (line.family() == &slowPress() && line.is(slowPress().positional) && line.prefix() == u"L" && line.rest().isEmpty() &&
        slowPressFieldsValid(line))
        return QString();
    return fill(QStringLiteral("慢压指令格式错误：应为 L<线程号>_<帧号>[慢压指令_<轴号>_正向|负向_<D|G|W|V|F><序号>]-->"
                               "（当前指令: %1）"),
                {ctx.line});
}

FamilyResult checkModuleLine(const Context& ctx)
{
    if (!ctx.line.startsWith(QStringLiteral("模块")))
        return std::nullopt;
    // "模块<thread>_<frame>[<type>(_<parameters>)]-->" and nothing after it.
    const ParsedLine& line = ctx.parsed;
    const QStringView type = line.word();
    if (!line.isInstruction() || line.prefix() != slowPress().moduleHead || !line.bodyClosed() || line.after() != u"-->" ||
        type.isEmpty())
        return QStringLiteral("模块指令格式错误：应为 模块<线程号>_<帧号>[<指令类型>_<参数...>]-->");
    if (const QString unknown = moduleTypeProblem(type.toString()); !unknown.isEmpty())
        return unknown;
    const QString params = line.body().mid(type.size() + 1).toString();

    // The labelled values, further labelled values after the register allowed.
    if ((line.is(slowPress().labelled) || line.is(slowPress().labelledWithMore)) && slowPressFieldsValid(line))
        return QString();
    if (!params.contains(QStringLiteral("轴号=")))
        return QStringLiteral("慢压指令格式错误：缺少 轴号=<整数>");
    if (!params.contains(QStringLiteral("方向=")))
        return QStringLiteral("慢压指令格式错误：缺少 方向=正向|负向");
    if (!params.contains(QStringLiteral("索引寄存器选择=")))
        return QStringLiteral("慢压指令格式错误：缺少 索引寄存器选择=<寄存器类型><序号>（寄存器类型 ∈ D/G/W/V/F）");
    const QString direction = labelledValue(params, QStringLiteral("方向")).trimmed();
    if (!labelledValue(params, QStringLiteral("方向")).isNull() && !slowPress().directions.contains(direction))
        return fill(QStringLiteral("慢压指令格式错误：方向\"%1\"无效（应为 正向 或 负向）"), {direction});
    const QString registerText = labelledValue(params, QStringLiteral("索引寄存器选择")).trimmed();
    if (!labelledValue(params, QStringLiteral("索引寄存器选择")).isNull() && !slowPressRegister(registerText))
        return fill(QStringLiteral("慢压指令格式错误：索引寄存器\"%1\"格式不正确（应为 D/G/W/V/F + 序号，如 G1）"),
                    {registerText});
    return fill(QStringLiteral("慢压指令格式错误：参数格式不正确，应为 轴号=<整数>_方向=正向|负向_索引寄存器选择=<D|G|W|V|F><序号>"
                               "（当前参数: %1）"),
                {params});
}

FamilyResult checkFpgaLine(const Context& ctx)
{
    if (!ctx.line.contains(QLatin1String("[FPGA_")))
        return std::nullopt;
    const FpgaFamily& fpga = fpgaFamily();
    const ParsedLine& line = ctx.parsed;
    // "<head><thread>_<frame>[FPGA_<mode>_<parameters>]-->", anything after it.
    if (!line.is(fpga.parameters) || line.field(QStringLiteral("mode")).isEmpty() ||
        line.field(QStringLiteral("parameters")).isEmpty())
        return fill(QStringLiteral("FPGA指令格式错误：应为 <节点头><线程号>_<帧号>[FPGA_<模式>_<参数...>]-->（当前指令: %1）"),
                    {ctx.line});
    const QString modeName = line.trimmedField(QStringLiteral("mode"));
    const QStringList params = line.fieldText(QStringLiteral("parameters")).split(QLatin1Char('_'));

    const FpgaMode* mode = fpga.mode(modeName);
    if (!mode)
        return fill(QStringLiteral("FPGA指令格式错误：未知模式\"%1\"（合法模式：%2）"), {modeName, fpga.modeWords().join(QStringLiteral("、"))});
    if (params.size() < mode->parameters.size())
        return fill(QStringLiteral("FPGA指令格式错误：%1 需要%2个参数，实际只有%3个"),
                    {modeName, num(mode->parameters.size()), num(params.size())});

    if (mode->motorMode && !fpga.motorModes.offers(params.at(1).trimmed()))
        return fill(QStringLiteral("FPGA指令格式错误：%1 的电机模式\"%2\"无效（应为 %3）"),
                    {modeName, params.at(1).trimmed(), fpga.motorModes.listed()});
    // The W runs of one line must not share a register, or one parameter
    // would overwrite another.
    QList<QPair<int, int>> runs;   // first W, one past the last
    for (const FpgaBlock& block : mode->blocks) {
        const int position = block.startParameter + 1;
        const int run = int(block.values.size());
        const QString& text = params.at(block.startParameter);
        int id = 0;
        if (!readInt(text.trimmed(), &id) || id < 0)
            return fill(QStringLiteral("FPGA指令格式错误：%1 的第%2个参数（起始寄存器ID）\"%3\"不是非负整数"),
                        {modeName, num(position), text});
        if (qint64(id) + run > FpgaFamily::kWRegisterCount)
            return fill(QStringLiteral("FPGA指令格式错误：%1 的起始寄存器ID=%2 需要连续%3个W，超出 0~%4"),
                        {modeName, num(id), num(run), num(FpgaFamily::kWRegisterCount - 1)});
        for (const auto& [first, end] : runs)
            if (id < end && first < id + run)
                return fill(QStringLiteral("FPGA指令格式错误：%1 的两个起始寄存器ID使用了相同的W寄存器（W%2~W%3 与 W%4~W%5）"),
                            {modeName, num(first), num(end - 1), num(id), num(id + run - 1)});
        runs.append({id, id + run});
    }
    // The values of the W registers are 32-bit words.
    for (const FpgaBlock& block : mode->blocks) {
        for (const auto& [parameter, label] : block.values) {
            const QString& text = params.at(parameter);
            bool ok = false;
            const qint64 value = text.trimmed().toLongLong(&ok, 10);
            if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
                return fill(QStringLiteral("FPGA指令格式错误：%1 的第%2个参数\"%3\"不是 32 位有符号整数范围内的数值"),
                            {modeName, num(parameter + 1), text});
        }
    }
    return QString();
}

} // namespace linecheck
