// The requirement prompts of the dataset export: each built text against
// its whole expected text, the templates and markers every level-1 prompt
// must carry verbatim, the numbering of the system prompt's requirements
// and the letters of the user instructions.
#include "assistant/requirement_prompts.h"
#include "support/case_name.h"
#include "support/test_paths.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Checks the texts that the requirement_prompts builders return, from the strictest view to the
// most telling one. The fixture comparison covers all six builders character by character; the
// later tests look at size, required phrases, opening and closing, and numbering, so that a
// failure names the part that changed even when a fixture was updated along with the text. The
// builders take no arguments, which lets the tables hold them as plain function pointers and call
// them inside the test. S decodes the UTF-8 literals for the comparisons.
QString S(const char* text) { return QString::fromUtf8(text); }

// A file that can't be opened yields a marker text with its name instead of an empty string, so
// the comparison fails and shows which fixture is absent.
QString fixture(const char* name)
{
    QFile file(testsupport::fixturePath(QStringLiteral("assistant/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture %1>").arg(QLatin1String(name));
    return QString::fromUtf8(file.readAll());
}

struct WholeText {
    const char* fixture;
    // Called in the test body, not when the table is built, so a table entry costs no prompt text.
    QString (*build)();
    // Counted as QString::size() counts, in UTF-16 units, not in the bytes of the UTF-8 fixture.
    int length; // 0: no length of its own to keep
};

void PrintTo(const WholeText& c, std::ostream* out) { testsupport::printCaseName(out, c.fixture); }

class RequirementPromptText : public ::testing::TestWithParam<WholeText> {};

TEST_P(RequirementPromptText, IsTheExpectedTextWhole)
{
    const QString built = GetParam().build();
    // The comparison is exact, so blanks, line ends and a final line break in the fixture file
    // matter. An editor that adds or strips a last newline breaks the test.
    EXPECT_EQ(built, fixture(GetParam().fixture));
    if (GetParam().length > 0) {
        EXPECT_EQ(built.size(), GetParam().length);
    }
}

// A length is kept for the level-2 instructions alone, 317 units; it must be changed together with
// the fixture when that text changes.
INSTANTIATE_TEST_SUITE_P(
    Texts, RequirementPromptText,
    ::testing::Values(WholeText{"level1_system.txt", requirement_prompts::level1System, 0},
                      WholeText{"level1_instructions.txt", requirement_prompts::level1Instructions, 0},
                      WholeText{"level2_system.txt", requirement_prompts::level2System, 0},
                      WholeText{"level2_instructions.txt", requirement_prompts::level2Instructions, 317},
                      WholeText{"level3_system.txt", requirement_prompts::level3System, 0},
                      WholeText{"level3_instructions.txt", requirement_prompts::level3Instructions, 0}),
    [](const ::testing::TestParamInfo<WholeText>& info) {
        // gtest accepts letters, digits and underscores in a case name, so the part from the dot
        // on is cut: "level1_system.txt" becomes "level1_system".
        return QString::fromLatin1(info.param.fixture).section(QLatin1Char('.'), 0, 0).toStdString();
    });

// The long prompts are whole: a condensed text falls far below these sizes.
TEST(RequirementPrompts, LongPromptsKeepTheirFullSize)
{
    struct Size {
        QString text;
        int about;
    };
    // The sizes are rounded figures with a margin of 5 percent either way, so small edits pass; a
    // larger rewrite needs a new figure here.
    for (const Size& size : {Size{requirement_prompts::level1System(), 20800},
                             Size{requirement_prompts::level1Instructions(), 19400},
                             Size{requirement_prompts::level3Instructions(), 1660}}) {
        // Multiplying before dividing matters, since 95 / 100 alone is 0 in integers. For 20800
        // the bounds are 19760 and 21840, for 1660 they are 1577 and 1743, and both bounds
        // themselves fail.
        EXPECT_GT(size.text.size(), size.about * 95 / 100) << size.text.left(40).toStdString();
        EXPECT_LT(size.text.size(), size.about * 105 / 100) << size.text.left(40).toStdString();
    }
}

// Templates, heads and markers both level-1 prompts carry character for character.
const char* const kLevelOnePhrases[] = {
    "L1_1[等待_输入_DI0.0_断]-->", "第1步 等待<DI0.0 DI0.0>断信号；",
    "等待_输入_", "等待_输出_", "等待_标志_", "等待_对象_", "等待_动作_",
    "第N步 等待<DIx.y DIx.y>通/断信号", "第N步 等待<DOx.y DOx.y>通/断信号", "第N步 等待<Bn Bn>通/断信号",
    "第N步 等待<通用节点 状态>信号", "第N步 等待<动作>信号", "+<与下一帧状态", "+<或下一帧状态",
    "触发_输出_", "触发_标志_", "触发_对象_",
    "第N步 触发<DOx.y  DOx.y>通电/断电", "第N步 触发<Bn  Bn>通信号/断信号", "第N步 触发<通用节点  动作>信号",
    "第N步 触发<DOx.y  DOx.y>至<DOm.n  DOm.n>通电/断电", "第N步 触发<Bn  Bn>至<Bm  Bm>通信号/断信号",
    "第N步 在此等待<X.XX秒>", "第N步 在此等待H小时M分钟S秒MS毫秒", "第N步 在此等待MS毫秒，索引N号通用寄存器",
    "第N步 在此等待H小时M分钟S秒MS毫秒，首索引N号通用寄存器",
    "条件_输入_", "条件_输出_", "条件_标志_", "条件_对象_",
    "第N步 如果<DIx.y  DIx.y>通/断信号，则跳转第[N]帧，否则运行下一帧指令",
    "第N步 如果<通用节点  信号状态>信号，则跳转第[N]帧，否则运行下一帧指令",
    "计数_数值_", "计数_寄存器_", "第N步 跳转第[X]帧，计数一次，如果计数大于[Y]则往下运行",
    "跳转_", "帧号跳转_", "第N步 跳转到第[N]帧", "停止_时序停止", "第N步 停止等待RUN=0",
    "逻辑_赋值运算_运算_", "逻辑_赋值运算_函数_", "逻辑_逻辑比较__", "标志映射_", "运算_",
    "第N步 赋值运算 <目标 = 参数1 操作符 参数2>", "第N步 赋值运算 <目标 = 倍率*函数名(参数寄存器)>",
    "第N步 逻辑比较 <参数1 操作符 参数2>", "第N步 逻辑比较 <参数1 操作符 参数2>，满足时跳转到第[N]帧",
    "第N步 逻辑比较 <参数1 操作符 参数2>，结果映射到标志<Bn>",
    "帧环_等待_", "帧环_检测_", "帧环_跳转_", "帧环_控制_单线程操作_", "帧环_控制_多线程操作_",
    "第N步 帧环等待：检测第<线程号>个线程 第<帧号>帧是否为当前运行帧",
    "第N步 帧环跳转：将第<线程号>个线程运行当前帧跳转至第<帧号>帧",
    "第N步 帧环控制：将第<线程号>个线程设置成<控制模式>状态，并返回第<帧号>帧",
    "第N步 帧环控制：将第<起始线程>~第<结束线程>个线程设置成<控制模式>状态，并返回第<帧号>帧",
    "运动_速度控制_", "运动_单轴运动_", "运动_单轴等待_", "运动_单轴操作_", "运动_多轴运动_",
    "第N步 速度控制 <轴号>，速度类型：<速度类型>，速度值：<值>", "，寄存器号：<寄存器>，寄存器值：<值>",
    "第N步 单轴运动 <轴号>，运动方式：<运动方式>，方向：<方向>，位移值：<值>",
    "第N步 单轴等待 <轴号>，等待轴状态：<等待状态>", "第N步 单轴操作 <轴号> = <操作类型>",
    "第N步 单轴操作 <轴号> = 回零 <回零模式> 至 <回零方向>", "第N步 单轴操作 <轴号> = 回零 以当前位置为原点",
    "第N步 多轴运动 轴号：<A1>，", "寄存器_Gn/Wn/Vn", "回零_",
    "插补_线性插补_", "插补_顺圆插补_", "插补_逆圆插补_", "IJ 相对起点", "Ra 半径+角度", "3P 3点作圆", "插补_坐标切换_",
    "第N步 直线插补到X[<X值>],Y[<Y值>]<绝对/相对>位置", "第N步 顺圆插补X[<X值>],Y[<Y值>],I[<I值>],J[<J值>]",
    "第N步 顺圆插补Cx[<Cx值>],Cy[<Cy值>],r[<r值>],a[<a值>]",
    "第N步 顺圆插补Mx[<Mx值>],My[<My值>],Ex[<Ex值>],Ey[<Ey值>]三点作圆",
    "第N步 逆圆插补X[<X值>],Y[<Y值>],I[<I值>],J[<J值>]", "第N步 逆圆插补Cx[<Cx值>],Cy[<Cy值>],r[<r值>],a[<a值>]",
    "第N步 逆圆插补Mx[<Mx值>],My[<My值>],Ex[<Ex值>],Ey[<Ey值>]三点作圆", "第N步 坐标切换<坐标变量><绝对/相对>",
    "编码_速度跟随_", "编码_位置跟随_",
    "第N步 <轴号>号轴跟随<编码器号>号编码器速度，跟随比例为<轴速度比寄存器>/<编码器速度比寄存器>",
    "第N步 <轴号>号轴跟随<编码器号>号编码器位置，跟随比例为<轴速度比寄存器>/<编码器速度比寄存器>",
    "管道_状态移位_", "管道_数据转位_", "管道_数据入管_", "管道_数据出管_",
    "第N步 状态<移位方向>移位_<辅助起始位><1><辅助结束位>",
    "第N步 将<数据寄存器>的值按位转化成<端口起始位>-><端口结束位>输出口状态",
    "第N步 数据入管-<入管寄存器>-><管道ID>", "第N步 数据出管-<管道ID>-><出管寄存器>",
    "<DI0.0 DI0.0>", "<DO0.0  DO0.0>", "<通用节点  动作>", "，则跳转第[N]帧，否则运行下一帧指令", "<1.50秒>",
    "N号通用寄存器", "计数一次", "X[<0.00>]", "<绝对>", "<相对>", "<M0><1><M0>", "<P0>",
    "格式：", "示例：", "注意：",
};

TEST(RequirementPrompts, BothLevelOnePromptsCarryEveryTemplateVerbatim)
{
    const QString system = requirement_prompts::level1System();
    const QString instructions = requirement_prompts::level1Instructions();
    // Expectations rather than assertions, so one run reports all the missing phrases, each with
    // the prompt that lacks it.
    for (const char* phrase : kLevelOnePhrases) {
        EXPECT_TRUE(system.contains(S(phrase))) << "system: " << phrase;
        EXPECT_TRUE(instructions.contains(S(phrase))) << "instructions: " << phrase;
    }
}

// Per text, what it opens with, must hold and closes with.
struct PromptShape {
    // Also serves as the gtest case name, so it must be unique in the table and free of blanks and
    // punctuation.
    const char* name;
    QString (*build)();
    const char* opening;
    // Checked one by one for presence; their order in the text isn't tested.
    std::vector<const char*> phrases;
    // Must be the very end of the text, line breaks included. The three instruction texts close
    // with a heading and an empty line, after which the content can follow directly.
    const char* closing;
};

void PrintTo(const PromptShape& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class RequirementPromptShape : public ::testing::TestWithParam<PromptShape> {};

TEST_P(RequirementPromptShape, OpensHoldsAndClosesAsGiven)
{
    const QString text = GetParam().build();
    EXPECT_TRUE(text.startsWith(S(GetParam().opening))) << text.left(80).toStdString();
    for (const char* phrase : GetParam().phrases)
        EXPECT_TRUE(text.contains(S(phrase))) << phrase;
    EXPECT_TRUE(text.endsWith(S(GetParam().closing))) << text.right(80).toStdString();
}

// level2System and level3System have no entry here; in these tests their fixtures alone hold them.
INSTANTIATE_TEST_SUITE_P(
    Prompts, RequirementPromptShape,
    ::testing::Values(
        PromptShape{"levelOneSystem", requirement_prompts::level1System,
                    "你是PLC/运动控制领域的资深程序注解工程师，擅长把控制程序的每一行翻译成中文的逐步骤说明。\n核心要求：\n1. ",
                    {"L段号_行号[动作_参数1_参数2_...]-->", "第N步 动作说明 <参数用尖括号和空格分隔>",
                     "L1_200[自定义_xxx_参数1_参数2]-->", "第200步 自定义 <参数1 参数2>", "【节点X 标题】"},
                    "20. 只输出中文注解，不输出程序行，也不输出额外解释。\n"
                    "   - 不输出原始指令、不输出“注解为：”等提示语、不输出总结或建议；\n"
                    "   - 不使用 Markdown 标题、表格或代码块，只输出纯文本；\n"
                    "   - 遇到无法识别的指令，按第16条写成“第N步 动作关键字 <参数1 参数2>”，不得跳过，也不得自行猜测含义。\n"},
        PromptShape{"levelOneInstructions", requirement_prompts::level1Instructions,
                    "请把以下项目中所有节点的【控制程序】逐行翻译成中文程序注解。\n翻译规则（必须严格遵守）：\n",
                    {"L段_行号[动作_参数...]-->", "L段_Tn([段头/段尾])-->", "『第行号步 动作自然语言描述 <参数1 参数2 ...>』",
                     "第T1步 段头：时序逻辑段开始", "段尾：时序逻辑段结束", "注解格式强制执行以下模板", "循环跳转到第1步…共执行N次",
                     "字数不限，请完整输出，每个节点覆盖全部行。", "【用户注释】", "第X~Y行：说明"},
                    "====== 项目节点及控制程序（全部内容请逐行处理） ======\n\n"},
        PromptShape{"levelTwoInstructions", requirement_prompts::level2Instructions,
                    "请基于下面这份【一级程序注解】，完成以下任务：",
                    {"第一步：识别主线节点，并输出识别结果。", "主线节点 = 唯一一个负责调度其他功能模块的节点。",
                     "第二步：从主线节点提取状态机。", "2.主状态流程\n2.1 <状态名>\n转换：<条件> → <状态名>\n2.2 <状态名>", "\n...\n"},
                    "====== 一级程序注解 ======\n\n"},
        PromptShape{"levelThreeInstructions", requirement_prompts::level3Instructions,
                    "请基于下面这份【一级程序注解】，生成完整的三级需求文档，严格包含以下4个部分：",
                    {"1. 变量和执行对象概览", "- 名称［程序地址：取值/含义说明］", "2. 主状态流程", "【状态】", "【静态状态】",
                     "- xxx。", "【转换】", "转换：目标状态（触发条件）。", "【内部动作流程】", "1. 2. 3.", "2.1 状态名",
                     "\n转换：目标状态（触发条件）\n", "【内部动作流程】（可选）", "· 若「xxx」→ xxx", "3. IO 清单", "4. 端口分配",
                     "- 中文名.用途说明（类型）：逻辑对象 英文标识 · 程序地址 XXX · 取值/含义说明", "注释处理：", "第X~Y行：说明",
                     "要求：", "XX标志"},
                    "====== 一级程序注解 ======\n\n"}),
    [](const ::testing::TestParamInfo<PromptShape>& info) { return std::string(info.param.name); });

// The system prompt numbers its twenty requirements 1 to 20 in order, the
// instruction families being 3 to 15.
TEST(RequirementPrompts, SystemPromptNumbersTwentyRequirementsInOrder)
{
    // MultilineOption lets ^ match at the start of each line; without it only the start of the
    // whole text could match. Indented lines such as "   - " and a number inside a sentence, as in
    // 第16条, aren't collected, but an unindented "1. " anywhere in the prompt is.
    static const QRegularExpression requirement(QStringLiteral("^(\\d+)\\. "), QRegularExpression::MultilineOption);
    QList<int> numbers;
    for (auto it = requirement.globalMatch(requirement_prompts::level1System()); it.hasNext();)
        numbers.append(it.next().captured(1).toInt());
    QList<int> expected;
    for (int n = 1; n <= 20; ++n)
        expected.append(n);
    // Comparing the lists whole catches a gap, a repeated number and a swap alike, which a count
    // of twenty would not.
    EXPECT_EQ(numbers, expected);
}

// The user instructions letter the templates A and B, C and D, E to H, I,
// J, K, L, M1 to M5, N1 to N3, O1 to O5, P1 to P8, Q1 and Q2, R1 to R4, in order.
TEST(RequirementPrompts, InstructionsLetterTheTemplatesInOrder)
{
    // Takes one capital from A to R with at most one digit, then a dot and a blank at the start of
    // a line. A template lettered S or M10 would go unnoticed until this pattern is widened.
    static const QRegularExpression letter(QStringLiteral("^([A-R]\\d?)\\. "), QRegularExpression::MultilineOption);
    QStringList letters;
    for (auto it = letter.globalMatch(requirement_prompts::level1Instructions()); it.hasNext();) {
        const QString found = it.next().captured(1);
        // Neighbouring repeats of a letter count once, so a template may have several lines with
        // the same letter. A letter that returns after another one is added again and fails the
        // comparison: A, A, B gives A B, but A, B, A stays as it is.
        if (letters.isEmpty() || letters.last() != found)
            letters.append(found);
    }
    const QStringList expected = QStringLiteral("A B C D E F G H I J K L M1 M2 M3 M4 M5 N1 N2 N3 O1 O2 O3 O4 O5 "
                                                "P1 P2 P3 P4 P5 P6 P7 P8 Q1 Q2 R1 R2 R3 R4")
                                     .split(QLatin1Char(' '));
    EXPECT_EQ(letters, expected);
}

} // namespace
