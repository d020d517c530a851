/*
 * Holds the built-in node templates as a static table of plain C strings and converts them to the
 * JSON objects that callers receive. builtinTemplates walks the table in order and makeTemplate
 * builds each object, using the pieces overloads for the nested lists. Each result has two layers:
 * the template's own metadata and requirements, and a nested node object with the title, sockets,
 * properties, states and actions. To add a template, add a table entry; the conversion code needs
 * no change unless a new field is wanted.
 */
#include "project_tree/builtin_node_templates.h"
#include "project_tree/node_template_library.h"

#include <QJsonArray>

namespace nodetemplates {

namespace {

// The middle and last fields change meaning with the list a row stands in, and the compiler can't
// tell the two uses apart. The keys passed to pieces settle which meaning the JSON gets.
struct Triple {   // a property (name, value, type) or a variable (name, type, description)
    const char* first;
    const char* second;
    const char* third;
};
struct Pair {     // a state or an action
    const char* name;
    const char* description;
};
// The count is a number of identical parts: the robot's 轴原点开关 entry has 3, one switch for each
// axis.
struct Device {
    const char* name;
    int count;
    const char* description;
};

// Table entries fill these fields by position, so reordering them means reordering every entry.
// States and actions share one type, as do actuators and sensors, so swapping such neighbours
// still compiles and puts the data under the wrong key. The pointers refer to string literals,
// which live as long as the program, so nothing here owns or frees them.
struct BuiltinTemplate {
    const char* id;
    const char* name;
    const char* category;
    const char* description;
    QList<const char*> tags;
    QList<Triple> properties;
    QList<Pair> states;
    QList<Pair> actions;
    QList<Device> actuators;
    QList<Device> sensors;
    QList<Triple> variables;
    int outputs;
};

// The table's texts are largely Chinese, so they are decoded explicitly as UTF-8 rather than as
// Latin-1.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The caller names the keys because properties and variables share the row type. {"伸出超时", "3000",
// "int(ms)"} is written as name, value and type, while {"上下料计数", "int", ...} is written as name,
// type and description. An empty list gives an empty array, so the member is still present in the
// template.
QJsonArray pieces(const QList<Triple>& rows, const char* k1, const char* k2, const char* k3)
{
    QJsonArray out;
    for (const Triple& row : rows)
        out.append(QJsonObject{{k1, text(row.first)}, {k2, text(row.second)}, {k3, text(row.third)}});
    return out;
}

QJsonArray pieces(const QList<Pair>& rows)
{
    QJsonArray out;
    for (const Pair& row : rows)
        out.append(QJsonObject{{"name", text(row.name)}, {"description", text(row.description)}});
    return out;
}

// Unlike property values, which stay text even when they look numeric, the count is written as a
// JSON number.
QJsonArray pieces(const QList<Device>& rows)
{
    QJsonArray out;
    for (const Device& row : rows)
        out.append(QJsonObject{{"name", text(row.name)}, {"count", row.count}, {"description", text(row.description)}});
    return out;
}

// The template's name is used four times: as its own name and as the node's title, label and start
// of the text content. Changing it in the table therefore changes what a node object made here
// shows as well.
QJsonObject makeTemplate(const BuiltinTemplate& t)
{
    QJsonArray tags;
    for (const char* tag : t.tags)
        tags.append(text(tag));
    // The input count is fixed at 1 for these templates, while outputs comes from the table: 2 for
    // the robot and the limit alarm, 1 for the others.
    const QJsonObject nodeObject{
        {"title", text(t.name)},
        {"nodeType", QStringLiteral("FLOWCHART")},
        {"description", text(t.description)},
        {"labelText", text(t.name)},
        {"textContent", text(t.name) + QStringLiteral(" - 配置")},
        {"inputs", 1},
        {"outputs", t.outputs},
        {"properties", pieces(t.properties, "name", "value", "type")},
        {"states", pieces(t.states)},
        {"actions", pieces(t.actions)},
    };
    // The required actuators, sensors and variables stand beside the node object, not inside it,
    // so code that takes just the nested object does not see them.
    return QJsonObject{
        {"id", text(t.id)},
        {"name", text(t.name)},
        {"category", text(t.category)},
        {"version", QStringLiteral("1.0")},
        {"author", QStringLiteral("内置")},
        {"description", text(t.description)},
        {"iconPath", QString()},
        {"builtin", true},
        {"tags", tags},
        {"requiredActuators", pieces(t.actuators)},
        {"requiredSensors", pieces(t.sensors)},
        {"requiredVariables", pieces(t.variables, "name", "type", "description")},
        {QLatin1String(NodeTemplateLibrary::kNodeObjectKey), nodeObject},
    };
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// An empty {} in an entry holds the place of a list: the limit alarm has no actuators, and its {}
// keeps the following devices in the sensor field. Ids must stay distinct, as nothing here checks
// for duplicates.
const QList<BuiltinTemplate>& table()
{
    static const QList<BuiltinTemplate> templates{
        {"builtin.cyl.load_unload", "气缸上下料", "气缸控制",
         "单气缸执行一次上下料动作：\n  1) 检测上料位到位信号\n  2) 气缸伸出，将工件推入夹具\n  3) 等待到位传感器确认\n"
         "  4) 气缸退回，等待退位传感器确认\n  5) 输出完成信号，回到就绪状态\n适用于料仓 → 夹具 之间的直线取放工位。",
         {"PLC", "气缸", "上下料", "料仓"},
         {{"气缸类型", "单作用", "String"}, {"伸出超时", "3000", "int(ms)"}, {"退回超时", "3000", "int(ms)"},
          {"循环模式", "单次", "String"}},
         {{"就绪", "等待启动信号"}, {"伸出中", "气缸正在伸出到夹具位"}, {"退回中", "气缸正在退回到原点"},
          {"完成", "本次上下料完成"}, {"故障", "超时或传感器异常"}},
         {{"启动上下料", "触发一次上下料循环"}, {"急停", "立即断电停止"}, {"复位", "回到就绪状态"}},
         {{"气缸执行器 CYL1", 1, "上下料气缸"}},
         {{"到位传感器 SEN_FWD", 1, "气缸伸出到位"}, {"退位传感器 SEN_BWD", 1, "气缸退回到位"}},
         {{"上下料计数", "int", "记录累计上下料次数"}},
         1},
        {"builtin.cyl.double_acting", "双作用气缸控制", "气缸控制",
         "标准双作用气缸的伸出/退回控制：\n  · 两个电磁阀分别控制伸出与退回\n  · 两个到位传感器分别反馈两端到位\n"
         "  · 内置伸出/退回超时保护\n适用于夹紧、顶升、翻转等通用双作用气缸场合。",
         {"气缸", "双作用", "电磁阀"},
         {{"伸出超时", "2000", "int(ms)"}, {"退回超时", "2000", "int(ms)"}, {"互锁保护", "启用", "String"}},
         {{"退回位", "气缸在退回端"}, {"伸出位", "气缸在伸出端"}, {"运行中", "气缸正在切换位置"},
          {"故障", "超时或双端信号冲突"}},
         {{"伸出", "打开伸出电磁阀"}, {"退回", "打开退回电磁阀"}, {"停止", "关闭两个电磁阀"}},
         {{"电磁阀 SV_FWD", 1, "伸出电磁阀"}, {"电磁阀 SV_BWD", 1, "退回电磁阀"}},
         {{"传感器 SEN_FWD", 1, "伸出到位"}, {"传感器 SEN_BWD", 1, "退回到位"}},
         {},
         1},
        {"builtin.robot.pick_place", "三轴机械手取放", "机械手",
         "XYZ 三轴机械手完成从 A 点抓取、搬运到 B 点放置：\n  1) 移动到抓取点上方 → 下降 → 夹爪夹紧\n"
         "  2) 上升 → 移动到放置点上方 → 下降\n  3) 夹爪松开 → 上升 → 回原点\n支持速度参数化、示教点位、软限位保护。",
         {"机械手", "取放", "XYZ", "示教"},
         {{"抓取点 X", "0", "float(mm)"}, {"抓取点 Y", "0", "float(mm)"}, {"抓取点 Z", "0", "float(mm)"},
          {"放置点 X", "100", "float(mm)"}, {"放置点 Y", "0", "float(mm)"}, {"放置点 Z", "0", "float(mm)"},
          {"安全高度", "50", "float(mm)"}, {"运行速度", "50", "int(%)"}},
         {{"原点", "机械手在原点"}, {"抓取中", "夹爪正在抓取工件"}, {"搬运中", "工件搬运途中"},
          {"放置中", "正在放置工件"}, {"完成", "本次取放完成"}, {"异常", "夹爪未夹到或轴超时"}},
         {{"启动取放", "启动一次取放循环"}, {"回原点", "所有轴回零"}, {"急停", "立即停止全部轴"},
          {"暂停", "暂停当前动作"}},
         {{"X 轴伺服", 1, "水平轴"}, {"Y 轴伺服", 1, "前后轴"}, {"Z 轴伺服", 1, "升降轴"},
          {"夹爪电磁阀", 1, "夹紧/松开"}},
         {{"夹爪到位传感器", 1, "确认已夹紧"}, {"轴原点开关", 3, "三轴各一个原点开关"}},
         {{"取放计数", "int", "累计取放次数"}},
         2},
        {"builtin.conv.start_stop", "传送带启停控制", "传送带",
         "普通传送带的启停 + 变频调速 + 满料/缺料检测：\n  · 满料时暂停出料端\n  · 缺料时暂停进料端\n  · 支持点动 / 连续两种模式",
         {"传送带", "变频", "满料检测"},
         {{"运行模式", "连续", "String"}, {"目标速度", "30", "int(%)"}, {"加速时间", "500", "int(ms)"},
          {"减速时间", "500", "int(ms)"}},
         {{"停止", "传送带停止"}, {"运行", "传送带正常运行"}, {"满料暂停", "出口检测到满料"},
          {"缺料暂停", "入口检测到缺料"}},
         {{"启动", "启动传送带"}, {"停止", "停止传送带"}, {"加速", "提升目标速度"}, {"减速", "降低目标速度"}},
         {{"变频器 VFD1", 1, "驱动传送带电机"}},
         {{"满料传感器", 1, "出口料位"}, {"缺料传感器", 1, "入口料位"}},
         {},
         1},
        {"builtin.safety.limit_alarm", "限位报警检测", "报警安全",
         "巡检若干路数字量安全信号（急停/光栅/门禁/超限），\n任何一路触发立即：\n  · 输出总报警\n  · 触发上游节点急停\n"
         "  · 需人工复位后才能清除",
         {"安全", "报警", "急停", "光栅"},
         {{"巡检周期", "50", "int(ms)"}, {"报警锁存", "启用", "String"}, {"复位需确认", "启用", "String"}},
         {{"正常", "无报警"}, {"报警", "至少一路信号异常"}, {"等待复位", "报警已消除，等待人工确认"}},
         {{"清除报警", "复位报警锁存"}, {"屏蔽测试", "临时屏蔽用于调试"}},
         {},
         {{"急停按钮", 1, "常闭触点"}, {"安全光栅", 1, "常闭触点"}, {"门禁开关", 1, "常闭触点"}},
         {{"报警锁存", "bool", "报警锁存位"}, {"报警代码", "int", "最近一次报警来源"}},
         2},
        {"builtin.util.delay", "延时等待", "通用流程",
         "在流程中插入一段可配置的延时：\n  · 支持毫秒/秒/分钟\n  · 支持外部中断信号提前结束",
         {"通用", "延时", "定时器"},
         {{"延时时长", "1000", "int(ms)"}, {"时间单位", "ms", "String"}, {"允许中断", "false", "bool"}},
         {{"等待中", "定时器正在计时"}, {"到时", "延时完成"}},
         {{"重新计时", "重置并重新开始"}, {"中断", "立即结束延时"}},
         {},
         {},
         {},
         1},
    };
    return templates;
}

} // namespace

// Each category used in the table appears here with the same spelling, and a new one has to be
// added by hand. The list may also hold a category without a built-in template, as 传感检测 does.
const QStringList kBuiltinCategories{
    QStringLiteral("气缸控制"), QStringLiteral("机械手"),   QStringLiteral("传送带"),
    QStringLiteral("传感检测"), QStringLiteral("报警安全"), QStringLiteral("通用流程"),
};

// Converts the whole table anew on each call, so a caller may change the objects it gets without
// affecting the table or later results. The order is that of the table.
QList<QJsonObject> builtinTemplates()
{
    QList<QJsonObject> out;
    for (const BuiltinTemplate& t : table())
        out.append(makeTemplate(t));
    return out;
}

} // namespace nodetemplates
