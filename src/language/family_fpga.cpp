#include "language/family_fpga.h"

#include "language/instruction_line_frame.h"
#include "language/instruction_line_writer.h"
#include "language/parsed_line.h"
#include "language/record_io.h"
#include "language/variable_lookup.h"

namespace {

constexpr qint64 kInt32Min = -2147483647LL - 1;
constexpr qint64 kInt32Max = 2147483647;

QStringList words(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// A number of the line: any whole number the encoder takes.
FpgaParameter number(const char* name, qint64 initial = 0)
{
    FpgaParameter p;
    p.name = QString::fromUtf8(name);
    p.kind = FieldKind::Number;
    p.minimum = kInt32Min;
    p.maximum = kInt32Max;
    p.initial = initial;
    return p;
}

// The start id of a block of `count` W registers within W0..W239.
FpgaParameter startId(const char* name, int count, qint64 initial = 0)
{
    FpgaParameter p = number(name, initial);
    p.minimum = 0;
    p.maximum = FpgaFamily::kWRegisterCount - count;
    return p;
}

FpgaParameter selector(const char* name, QStringList items)
{
    FpgaParameter p;
    p.name = QString::fromUtf8(name);
    p.kind = FieldKind::Choice;
    p.items = std::move(items);
    return p;
}

FpgaBlock block(const char* idLabel, const char* rangeLabel, const char* name, int start,
                std::initializer_list<std::pair<int, const char*>> values)
{
    FpgaBlock b{QString::fromUtf8(idLabel), QString::fromUtf8(rangeLabel), QString::fromUtf8(name), start, {}};
    for (const auto& [parameter, label] : values)
        b.values.append({parameter, QString::fromUtf8(label)});
    return b;
}

QList<std::pair<int, QString>> bits(std::initializer_list<std::pair<int, const char*>> options)
{
    QList<std::pair<int, QString>> out;
    for (const auto& [parameter, word] : options)
        out.append({parameter, QString::fromUtf8(word)});
    return out;
}

QList<FpgaMode> describedModes(const WordChoice& motorModes)
{
    // The axis is any whole number the encoder takes (the page starts at 7,
    // the first FPGA axis); speeds, positions and arc values are the 32-bit
    // words of their W registers.
    const FpgaParameter axis = number("轴号", 7);
    const FpgaParameter motor = selector("电机模式", motorModes.texts());
    const QStringList noYes = words({"否", "是"});
    const QStringList start = words({"无效", "启动"});
    const QStringList position = words({"绝对坐标", "相对坐标"});
    const QStringList parameterMode = words({"参数设置", "参数自动设置"});

    FpgaMode homing{QStringLiteral("回零参数设置"), 0, true,
                    {axis, motor, selector("回零方向", words({"方向正", "方向负"})),
                     selector("信号有效侧", words({"有效侧正", "有效侧负"})), selector("是否等待结束", noYes),
                     selector("统一启动", start), startId("原点检索寄存器ID", 3), number("第一速度"), number("第二速度(分频)"),
                     number("加减速等级")},
                    bits({{2, "方向负"}, {3, "有效侧负"}, {4, "是"}, {5, "启动"}}),
                    {block("回零", "回零", "回零", 6, {{7, "第一速度"}, {8, "第二速度"}, {9, "加减速等级"}})}};
    FpgaMode motion{QStringLiteral("运动控制参数设置"), 1, true,
                    {axis, motor, selector("位置模式", position), selector("是否等待结束", noYes), selector("统一启动", start),
                     startId("运动参数寄存器ID", 3), number("目标位置"), number("目标速度"), number("加减速等级")},
                    bits({{2, "相对坐标"}, {3, "是"}, {4, "启动"}}),
                    {block("运动控制", "运动控制", "运动控制", 5, {{6, "目标位置"}, {7, "目标速度"}, {8, "加减速等级"}})}};
    FpgaMode linear{QStringLiteral("直线插补参数设置"), 2, false,
                    {axis, selector("参数模式", parameterMode), selector("是否等待结束", noYes), selector("位置模式", position),
                     selector("三轴掩码", words({"无效", "启用"})), startId("插补寄存器ID", 2), number("目标速度"),
                     number("加减速等级"), startId("三轴位置寄存器ID", 3, 2), number("X轴位置"), number("Y轴位置"),
                     number("Z轴位置")},
                    bits({{2, "是"}, {3, "相对坐标"}, {4, "启用"}}),
                    {block("直线插补-插补", "插补参数", "直线插补", 5, {{6, "目标速度"}, {7, "加减速等级"}}),
                     block("直线插补-三轴位置", "三轴位置", "直线插补-三轴位置", 8,
                           {{9, "X轴位置"}, {10, "Y轴位置"}, {11, "Z轴位置"}})}};
    FpgaMode circular{QStringLiteral("圆弧插补参数设置"), 3, false,
                      {axis, selector("参数模式", parameterMode), selector("是否等待结束", noYes), selector("统一启动", start),
                       selector("位置模式", position), selector("圆弧正逆", words({"逆圆", "正圆"})),
                       startId("插补速度寄存器ID", 2), number("目标速度"), number("加减速等级"),
                       startId("圆弧参数寄存器ID", 3, 2), number("半径"), number("起始角度"), number("结束角度")},
                      bits({{2, "是"}, {3, "启动"}, {4, "相对坐标"}, {5, "正圆"}}),
                      {block("圆弧插补-速度", "插补速度", "圆弧插补-速度", 6, {{7, "目标速度"}, {8, "加减速等级"}}),
                       block("圆弧插补-圆弧参数", "圆弧参数", "圆弧插补-圆弧参数", 9,
                             {{10, "半径"}, {11, "起始角度"}, {12, "结束角度"}})}};
    return {homing, motion, linear, circular};
}

// The longest mode's parameter count: the page's record keys p1..p13.
constexpr int kParameterFields = 13;

}  // namespace

FpgaFamily::FpgaFamily() : InstructionFamily("FPGA", 26), modes(describedModes(motorModes))
{
    addForm(parameters);
}

const FpgaMode* FpgaFamily::mode(QStringView word) const
{
    for (const FpgaMode& m : modes)
        if (m.word == word)
            return &m;
    return nullptr;
}

QStringList FpgaFamily::modeWords() const
{
    QStringList out;
    for (const FpgaMode& m : modes)
        out << m.word;
    return out;
}

const FpgaFamily& fpgaFamily()
{
    static const FpgaFamily family;
    return family;
}

const QList<FpgaParameter>& fpgaParameters(const QString& mode)
{
    const FpgaFamily& f = fpgaFamily();
    const FpgaMode* m = f.mode(mode);
    return (m ? *m : f.modes.last()).parameters;
}

void applyFpgaModeDefaults(InstructionRecord& r)
{
    const QList<FpgaParameter>& params = fpgaParameters(r.value(QStringLiteral("mode")));
    for (int i = 0; i < kParameterFields; ++i) {
        QString value;
        if (i < params.size()) {
            const FpgaParameter& p = params.at(i);
            value = p.kind == FieldKind::Number ? QString::number(qBound(p.minimum, p.initial, p.maximum)) : p.items.value(0);
        }
        r.set(QStringLiteral("p%1").arg(i + 1), value);
    }
}

QList<FpgaWParam> FpgaBlock::wParams(const QStringList& parameters) const
{
    QList<FpgaWParam> out;
    int offset = 0;
    for (const auto& [parameter, label] : values)
        out.append({offset++, parameters.value(parameter).trimmed(), label});
    return out;
}

namespace {

bool readInt(const QString& text, int* out)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

}  // namespace

std::optional<int> fpgaStartId(const FpgaBlock& block, const QStringList& parameters, QString* error)
{
    const QString written = parameters.value(block.startParameter);
    int start = 0;
    if (!readInt(written.trimmed(), &start) || start < 0) {
        *error = fillTemplate(QStringLiteral("%1 寄存器ID「%2」非法，指令未编码"), {block.idLabel, written});
        return std::nullopt;
    }
    return start;
}

QString fpgaRangeRefusal(int start, int count, const QString& mode, const QString& label)
{
    if (start >= 0 && qint64(start) + count <= FpgaFamily::kWRegisterCount)
        return QString();
    return fillTemplate(QStringLiteral("%1 起始ID=%2 需%3个W，超出 0~%4，该指令不编码（模式=%5）"),
                        {label, QString::number(start), QString::number(count),
                         QString::number(FpgaFamily::kWRegisterCount - 1), mode});
}

std::optional<FpgaWrite> fpgaWrite(int start, const FpgaWParam& param, const QString& blockName, QString* error)
{
    int value = 0;
    if (!readInt(param.valueText, &value)) {
        *error = fillTemplate(QStringLiteral("参数「%1」的值「%2」非法，该指令不编码（模式=%3）"),
                              {param.label, param.valueText, blockName});
        return std::nullopt;
    }
    return FpgaWrite{start + param.offset, quint32(value),
                     fillTemplate(QStringLiteral("FPGA %1 · %2"), {blockName, param.label})};
}

std::optional<QList<FpgaWrite>> fpgaWrites(const FpgaMode& mode, const QStringList& params, QString* error)
{
    // Every start id, then every block's range, then the values.
    QList<int> starts;
    for (const FpgaBlock& b : mode.blocks) {
        const auto start = fpgaStartId(b, params, error);
        if (!start)
            return std::nullopt;
        starts << *start;
    }
    for (int i = 0; i < mode.blocks.size(); ++i) {
        const FpgaBlock& b = mode.blocks.at(i);
        *error = fpgaRangeRefusal(starts.at(i), int(b.values.size()), mode.word, b.rangeLabel);
        if (!error->isEmpty())
            return std::nullopt;
    }
    QList<FpgaWrite> writes;
    for (int i = 0; i < mode.blocks.size(); ++i) {
        const FpgaBlock& b = mode.blocks.at(i);
        for (const FpgaWParam& param : b.wParams(params)) {
            const auto write = fpgaWrite(starts.at(i), param, b.name, error);
            if (!write)
                return std::nullopt;
            writes.append(*write);
        }
    }
    return writes;
}

QString fpgaRegisterRefusal(const FpgaWrite& write, const VariableLookup::Holder& holder)
{
    const QString index = QString::number(write.index);
    if (!holder.global)
        return fillTemplate(QStringLiteral("W%1 被节点 %2 的局部变量占用，无法写入"), {index, holder.nodeId});
    if (holder.description == write.description)
        return QString();
    // Another FPGA block's register, or a variable of the user's.
    if (holder.description.startsWith(QLatin1String("FPGA ")))
        return fillTemplate(QStringLiteral("W%1 已被「%2」使用，不能再用作「%3」"), {index, holder.description, write.description});
    return fillTemplate(QStringLiteral("W%1 是用户变量「%2」，不能用作「%3」"),
                        {index, holder.alias.isEmpty() ? holder.name : holder.alias, write.description});
}

QList<FieldDef> fpgaPageFields()
{
    using namespace pagefield;
    // The page keeps one form per mode; the record numbers the parameters
    // p1.. in the order of the mode's list (fpgaParameters).
    QList<FieldDef> fields;
    fields << choice("mode", "FPGA模式:", fpgaFamily().modeWords());
    for (int i = 1; i <= kParameterFields; ++i) {
        FieldDef s = text("", "");
        s.key = QStringLiteral("p%1").arg(i);
        s.label = QStringLiteral("参数%1:").arg(i);
        fields << s;
    }
    return fields;
}

ReadResult::Outcome readFpgaRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    RecordFiller f(r, Fpga);
    f.basics(line, true);
    const QString mode = line.trimmedField(QStringLiteral("mode"));
    f.item(QStringLiteral("mode"), mode);
    const QStringList values = line.fieldText(QStringLiteral("parameters")).split(QLatin1Char('_'));
    const QList<FpgaParameter>& params = fpgaParameters(mode);
    // A short list is not spread over the wrong places: only the mode is read.
    if (values.size() < params.size())
        return f.done();
    for (int i = 0; i < params.size(); ++i) {
        const QString key = QStringLiteral("p%1").arg(i + 1);
        const QString v = values.at(i).trimmed();
        const FpgaParameter& p = params.at(i);
        if (p.kind == FieldKind::Number)
            f.text(key, QString::number(qBound(p.minimum, qint64(parseIntOrZero(v)), p.maximum)));
        else if (p.items.contains(v))
            f.text(key, v);
    }
    return f.done();
}

WriteResult writeFpgaLine(const InstructionRecord& r, LineValues& v, const WriteContext& ctx)
{
    const FpgaFamily& family = fpgaFamily();
    const QString modeWord = r.value(QStringLiteral("mode"));
    const QList<FpgaParameter>& params = fpgaParameters(modeWord);
    const FpgaMode* mode = family.mode(modeWord);
    if (!mode)
        mode = &family.modes.last();
    // Each register id field starts a block of W registers within W0-W239,
    // and the blocks of one line must not share a register, or one value
    // would overwrite another.
    QList<std::pair<int, int>> ranges;   // first and one past the last W
    for (int b = 0; b < mode->blocks.size(); ++b) {
        const FpgaBlock& block = mode->blocks.at(b);
        const int size = int(block.values.size());
        const QString name = params.value(block.startParameter).name;
        const QString key = QStringLiteral("p%1").arg(block.startParameter + 1);
        bool ok = false;
        const int start = r.value(key).trimmed().toInt(&ok);
        if (!ok || start < 0 || start + size > FpgaFamily::kWRegisterCount)
            return refuse(kInputError, fillTemplate(QStringLiteral("“%1”需要%2个W寄存器，起始ID必须在0-%3之间：%4"),
                                                    {name, QString::number(size),
                                                     QString::number(FpgaFamily::kWRegisterCount - size), r.value(key)}));
        for (int i = 0; i < ranges.size(); ++i)
            if (start < ranges[i].second && ranges[i].first < start + size)
                return refuse(kInputError, fillTemplate(QStringLiteral("“%1”与“%2”的W寄存器重叠，请使用不同的起始ID"),
                                                        {params.value(mode->blocks.at(i).startParameter).name, name}));
        ranges.append({start, start + size});
    }
    // The W registers the encoder would write must not be another
    // variable's: the page says so as the encoder would.
    QStringList trimmed;
    for (int i = 0; i < params.size(); ++i)
        trimmed << r.value(QStringLiteral("p%1").arg(i + 1)).trimmed();
    QString error;
    const auto writes = fpgaWrites(*mode, trimmed, &error);
    if (!writes)
        return refuse(kInputError, error);
    if (ctx.variables) {
        for (const FpgaWrite& w : *writes)
            for (const VariableLookup::Holder& holder : ctx.variables->holdersOf(QStringLiteral("W"), w.index))
                if (const QString refusal = fpgaRegisterRefusal(w, holder); !refusal.isEmpty())
                    return refuse(kGenerateFailed, refusal);
    }
    v.field(QStringLiteral("mode"));
    QString tmpl = QStringLiteral("{label}[FPGA_{mode}");
    for (int i = 0; i < params.size(); ++i) {
        const QString key = QStringLiteral("p%1").arg(i + 1);
        v.put(key, r.value(key), params.at(i).name);
        tmpl += QStringLiteral("_{") + key + QLatin1Char('}');
    }
    return lineFrom(v, tmpl + QStringLiteral("]-->"));
}
