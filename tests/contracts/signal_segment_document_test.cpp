// The signal segment document built from typed variables and program text.
#include "contracts/signal_contract_generator.h"
#include "contract_test_text.h"
#include "support/log_capture.h"
#include "variables/variable_entry.h"

#include <gtest/gtest.h>

namespace {

// Makes a typed variable for the generator. Without further arguments it is global and its default
// is an invalid QVariant, meaning none was given. Being global matters for the result: the
// expected role is user_requirement for global variables and implementation_generated for the
// local one.
VariableEntry variable(const char* type, int index, const char* name, const char* alias, QVariant value,
                       QVariant defaultValue = QVariant(), bool global = true)
{
    VariableEntry v;
    v.typeCode = S(type);
    v.index = index;
    v.name = S(name);
    v.alias = S(alias);
    v.value = std::move(value);
    v.defaultValue = std::move(defaultValue);
    v.isGlobal = global;
    return v;
}

// One entry of "signals" as compact JSON (keys in the order they serialize).
std::string sig(const char* id, const char* name, const char* role, const char* signalClass, const char* type,
                const char* domain, const char* mode = "maintained")
{
    // The text is compared byte for byte with the generator's output, so the keys stand in
    // alphabetical order, as QJsonObject writes them. The domain is pasted in as ready JSON, and
    // the id serves as the address too.
    return std::string(R"({"address":")") + id + R"(","contract_role":")" + role + R"(","data_type":")" + type
           + R"(","domain":)" + domain + R"(,"id":")" + id + R"(","name":")" + name + R"(","operation_mode":")" + mode
           + R"(","signal_class":")" + signalClass + R"("})";
}

// Joins the entries in the order given, which is therefore tested as well. With no entries the
// array is empty but still present.
std::string doc(const std::vector<std::string>& entries)
{
    std::string out = R"({"schema_version":"2.0","signals":[)";
    for (size_t i = 0; i < entries.size(); ++i)
        out += (i ? "," : "") + entries[i];
    return out + "]}";
}

// The domain of a signal that has no usable integer value and no comparisons. The F1 row relies on
// it: its value 1.5 is not an integer, so the default is 0.
const char* const kInt = R"({"default_value":0})";
// The domain of a bit found in the program text alone. A bit that is also a variable, like B2
// below, is expected with kInt instead.
const char* const kBit = R"({"default_value":0,"values":[{"name":"0","value":0},{"name":"1","value":1}]})";
const char* const kUser = "user_requirement";
const char* const kImpl = "implementation_generated";

// A loop with G5 as cursor: it starts at the base held in G10, leaves for frame 9 once it reaches
// the limit held in G11, is used in the third line and moves on by 3 in the last. The table is
// recognised from these lines together with the values of G10 and G11.
const char* const kTable = "L1_1[逻辑_赋值运算_运算_G5_=_G10_+_0]-->\n"
                           "L1_2[逻辑_逻辑比较__G5_>=_G11_帧号跳转_9]-->\n"
                           "L1_3[运算_W1_=_G5_#_G2]-->\n"
                           "L1_4[逻辑_赋值运算_运算_G5_=_G5_+_3]-->";

struct Case {
    const char* name;
    std::vector<VariableEntry> variables;
    QString text;
    std::string document;
};

}  // namespace

TEST(SignalSegmentDocument, Documents)
{
    // Sections 0 to 2 are the first three lines, so only the step G5 = G5 + 3 is gone and the
    // start and the limit test remain.
    const QString tableWithoutStep = S(kTable).section(QLatin1Char('\n'), 0, 2);
    const std::vector<std::string> tableVariables{
        sig("G10", "基址", kUser, "internal_automatic", "int32", R"({"default_value":100})"),
        sig("G11", "上限", kUser, "internal_automatic", "int32", R"({"default_value":103})")};
    std::vector<std::string> fullTable = tableVariables;
    // With base 100 and limit 103 the table is G100 to G102; the limit itself is outside. The step
    // of 3 does not thin the list, every register in between is expected.
    for (const char* id : {"G100", "G101", "G102"})
        fullTable.push_back(sig(id, id, kUser, "input_passive", "int32", kInt));

    // Variables come first in their given order, then what the text adds. In the second row the
    // text "12" is read as the number 12, while the local G3 has no readable value and falls back
    // to its default 7. In the last row the pump is paused somewhere and so has a third mode, 2,
    // unlike frame loop 2. Axis 2 is named before axis 1 in the program, yet the entries are
    // sorted by axis number.
    const Case cases[] = {
        {"nothing at all", {}, QString(), doc({})},
        {"variables: equal ids kept, alias before name, the value before the default, ints only",
         {variable("G", 3, "计数", "", S("12")), variable("G", 3, "本地计数", "别名", S(""), 7, false),
          variable("F", 1, "速度", "", 1.5)},
         S("L1_1[等待_标志_B4_通_0]-->\nL1_2[触发_标志_B4_断]-->\nL1_3[等待_标志_G3_通_0]-->"),
         doc({sig("G3", "计数", kUser, "input_passive", "int32", R"({"default_value":12})"),
              sig("G3", "别名", kImpl, "input_passive", "int32", R"({"default_value":7})"),
              sig("F1", "速度", kUser, "internal_automatic", "float32", kInt),
              sig("B4", "B4", kImpl, "internal_writable", "bool", kBit, "momentary")})},
        {"bits by name; a bit that is a variable is not repeated",
         {variable("B", 2, "运行", "", QVariant())},
         S("L1_1[等待_输入_DI1.2_通_0]-->\nL1_2[触发_DO1.0~DO1.1_通]-->\nL1_3[触发_标志_B2_通]-->"),
         doc({sig("B2", "运行", kUser, "output", "bool", kInt),
              sig("DI1.2", "DI1.2", kUser, "input_passive", "bool", kBit, "momentary"),
              sig("DO1.0", "DO1.0", kUser, "output", "bool", kBit), sig("DO1.1", "DO1.1", kUser, "output", "bool", kBit)})},
        {"a register table walked by a cursor",
         {variable("G", 10, "基址", "", 100), variable("G", 11, "上限", "", 103)}, S(kTable), doc(fullTable)},
        {"no table without the cursor step",
         {variable("G", 10, "基址", "", 100), variable("G", 11, "上限", "", 103)}, tableWithoutStep, doc(tableVariables)},
        {"no table when the limit is not above the base",
         {variable("G", 10, "基址", "", 100), variable("G", 11, "上限", "", 100)}, S(kTable),
         doc({sig("G10", "基址", kUser, "internal_automatic", "int32", R"({"default_value":100})"),
              sig("G11", "上限", kUser, "internal_automatic", "int32", R"({"default_value":100})")})},
        {"control modes by object, axes by number",
         {},
         S("L1_1[帧环_控制_单线程操作_2_停止]-->\nL1_2[控制_泵_暂停]-->\nL1_3[控制_泵_运行]-->\n"
           "L1_4[运动_单轴等待_2_到位]-->\nL1_5[运动_单轴运动_1_绝对_100]-->\nL1_6[运动_速度控制_1_50]-->"),
         doc({sig("SYS_帧环2_MODE", "帧环2 的运行状态（0停止/1运行）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"停止","value":0},{"name":"运行","value":1}]})"),
              sig("SYS_泵_MODE", "泵 的运行状态（0停止/1运行/2暂停）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"停止","value":0},{"name":"运行","value":1},{"name":"暂停","value":2}]})"),
              sig("SYS_AXIS1_CMD", "轴1 动作命令（0空闲/1绝对/2增量/3回零/4急停）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"空闲","value":0},{"name":"绝对运动","value":1},)"
                  R"({"name":"增量运动","value":2},{"name":"回零","value":3},{"name":"紧急停止","value":4}]})"),
              sig("SYS_AXIS1_DIR", "轴1 运动方向（0反向/1正向）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"反向","value":0},{"name":"正向","value":1}]})"),
              sig("SYS_AXIS1_STATE", "轴1 运动状态（0停止/1运动中）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"停止","value":0},{"name":"运动中","value":1}]})"),
              sig("SYS_AXIS2_CMD", "轴2 动作命令（0空闲/1绝对/2增量/3回零/4急停）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"空闲","value":0},{"name":"绝对运动","value":1},)"
                  R"({"name":"增量运动","value":2},{"name":"回零","value":3},{"name":"紧急停止","value":4}]})"),
              sig("SYS_AXIS2_DIR", "轴2 运动方向（0反向/1正向）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"反向","value":0},{"name":"正向","value":1}]})"),
              sig("SYS_AXIS2_STATE", "轴2 运动状态（0停止/1运动中）", kImpl, "internal_automatic", "int32",
                  R"({"default_value":0,"values":[{"name":"停止","value":0},{"name":"运动中","value":1}]})")})},
    };
    for (const Case& c : cases) {
        QList<VariableEntry*> list{nullptr};   // null entries are passed over
        // The rows are const but the list holds pointers to non-const entries, so it points into a
        // copy. The vector must neither grow nor go away before the last generate(), or those
        // pointers would dangle.
        std::vector<VariableEntry> copies = c.variables;
        for (VariableEntry& v : copies)
            list.append(&v);
        signal_contract_generator g;
        const std::string first = compact(g.generate(list, c.text));
        EXPECT_EQ(first, c.document) << c.name;
        // The same program gives the same bytes again, also from a used generator.
        EXPECT_EQ(compact(g.generate(list, c.text)), first) << c.name;
        // Checked after two runs, so neither the first nor the second may have left a warning.
        EXPECT_TRUE(g.warnings().isEmpty()) << c.name;
    }
}

// Both kinds of expansion get a size far beyond the pool: a table from 0 up to 2000000000 and a
// bit range up to B99999999. Expanding either would fill the document with huge numbers of
// entries.
TEST(SignalSegmentDocument, TablesLongerThanThePoolAreSkippedWithAWarning)
{
    testsupport::LogCapture log;
    VariableEntry base = variable("G", 10, "基址", "", 0);
    VariableEntry limit = variable("G", 11, "上限", "", 2000000000);
    signal_contract_generator g;
    const QJsonObject document = g.generate({&base, &limit}, S(kTable) + S("\nL2_1[触发_标志_B1~B99999999_通]-->"));
    // The bit range is reported before the table although its line comes last in the program, so
    // the order follows the generator's steps and not the text.
    const QStringList expected{S("位范围 B1~B99999999 超出变量池（65536 字节），已跳过"),
                               S("寄存器表 G5（G10=0 至 G11=2000000000）超出变量池（65536 字节），已跳过")};
    EXPECT_EQ(g.warnings(), expected);
    // The warnings must reach the log too, with the same wording and order as in warnings().
    EXPECT_EQ(log.texts(S("warning")), expected);
    // The two variables and the two range ends as bits, nothing expanded.
    QStringList ids;
    for (const QJsonValue& v : document.value(S("signals")).toArray())
        ids.append(v.toObject().value(S("id")).toString());
    // The skipped table leaves no register behind, not even its base G0, whereas the skipped bit
    // range leaves its two ends, since both are written out as names.
    EXPECT_EQ(ids, QStringList({S("G10"), S("G11"), S("B1"), S("B99999999")}));
}
