// The register operand check that every register field of the pages runs.
#include <gtest/gtest.h>

#include "language/register_text_check.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

// Every test starts from the same four registers: G5, G0 and Pa3 are global, G8 is local to node
// 12. A row that expects a register to be found or missing depends on this set.
class RegisterTextCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is one object shared by the whole test process. It is emptied before filling
        // and again in TearDown, so that registers left by one test cannot decide the result of
        // another.
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        store->addVariable(QStringLiteral("G"), QStringLiteral("G5"), QString(), true, QString(), 5);
        // G0 has to exist for the overflow row to mean something: if G99999999999 were read as
        // index 0, it would find this register and be accepted.
        store->addVariable(QStringLiteral("G"), QStringLiteral("G0"), QString(), true, QString(), 0);
        // Found when the check is asked for node 12 and missing for node 13, which shows that a
        // local register counts for its own node alone.
        store->addVariable(QStringLiteral("G"), QStringLiteral("G8"), QString(), false, QStringLiteral("12"), 8);
        store->addVariable(QStringLiteral("Pa"), QStringLiteral("Pa3"), QString(), true, QString(), 3);
    }
    void TearDown() override { store->clearAll(); }

    struct Outcome {
        bool ok = false;
        QString error;
        bool mayCreate = false;
        QString type;
        // The check reports -1 when it has read no register, so the start value is -2: an index
        // that was never written then differs from both -1 and a real one.
        int index = -2;
        bool deviceOwned = false;
    };
    Outcome check(const QString& text, const QStringList& allowed, const QString& node = QString(), bool withStore = true)
    {
        Outcome o;
        // Filled beforehand so that the accepting rows, which expect an empty error, also prove
        // that the check clears an old message instead of leaving it.
        o.error = QStringLiteral("stale");
        o.ok = validateLogicRegisterText(text, allowed, withStore ? store : nullptr, node, &o.error, &o.mayCreate, &o.type,
                                         &o.index, &o.deviceOwned);
        return o;
    }
    TypedVariableManager* store = nullptr;
};

const QStringList kLogicTypes{QStringLiteral("G"),  QStringLiteral("F"),  QStringLiteral("V"),  QStringLiteral("W"),
                              QStringLiteral("Pa"), QStringLiteral("Ai"), QStringLiteral("Ao"), QStringLiteral("Pe"),
                              QStringLiteral("Se")};
const QString kFormat = QStringLiteral(
    "格式不正确！\n只能输入以下两种格式：\n  1) 纯整数常数，例如：100、-5、0\n  2) 寄存器类型+序号，例如：G5、Pa10、Ai3\n"
    "（不支持小数，请清空后重新输入整数）");

TEST_F(RegisterTextCheck, AcceptsEmptyConstantsAndExistingRegisters)
{
    struct Case {
        const char* text;
        const char* node;
        const char* type;
        int index;
    };
    // Empty text, blanks and integers pass without a register, so the type stays empty and the
    // index is -1; 007 is a constant like 100. A register's type comes back in its table spelling
    // whatever was typed: both pA3 and PA3 give Pa with index 3.
    const Case cases[] = {
        {"", "", "", -1},        {"   ", "", "", -1},   {"100", "", "", -1},  {"-5", "", "", -1},
        {"+5", "", "", -1},      {"007", "", "", -1},   {"G5", "", "G", 5},   {"g5", "", "G", 5},
        {" G5 ", "", "G", 5},    {"G8", "12", "G", 8},  {"pA3", "", "Pa", 3}, {"PA3", "", "Pa", 3},
    };
    for (const Case& c : cases) {
        const Outcome o = check(QString::fromUtf8(c.text), kLogicTypes, QString::fromUtf8(c.node));
        EXPECT_TRUE(o.ok) << c.text;
        EXPECT_TRUE(o.error.isEmpty()) << c.text;
        EXPECT_FALSE(o.mayCreate) << c.text;
        EXPECT_EQ(o.type, QString::fromUtf8(c.type)) << c.text;
        EXPECT_EQ(o.index, c.index) << c.text;
    }
}

TEST_F(RegisterTextCheck, RefusesWithTheReason)
{
    struct Case {
        const char* text;
        QStringList allowed;
        const char* node;
        bool withStore;
        QString error;
        // Set for a register that is merely missing and of a type the user can create by hand,
        // such as G7. The missing Ai2 and Pa1 set deviceOwned instead, because their variables
        // come from a configured device; in the remaining rows both flags stay false.
        bool mayCreate;
        bool deviceOwned;
    };
    const QStringList gw{QStringLiteral("G"), QStringLiteral("W")};
    const QString nonAscii = QStringLiteral("输入含有中文或非法字符，请只输入英文+数字，重新输入。");
    // The rows also fix which reason wins when several could apply. The full-width digit in G５ is
    // reported as an illegal character and not read as G5, and a local G8 of another node gives
    // the same message as a G7 that does not exist at all.
    const Case cases[] = {
        {"G５", kLogicTypes, "", true, nonAscii, false, false},
        {"变量", kLogicTypes, "", true, nonAscii, false, false},
        {"5.5", kLogicTypes, "", true, kFormat, false, false},
        {"G5.5", kLogicTypes, "", true, kFormat, false, false},
        {"PAA3", kLogicTypes, "", true, kFormat, false, false},
        {"3G", kLogicTypes, "", true, kFormat, false, false},
        {"G", kLogicTypes, "", true, kFormat, false, false},
        {"pa3", gw, "", true, QStringLiteral("不支持的寄存器类型：Pa\n当前上下文只允许使用：G、W\n请清空后重新输入。"), false, false},
        // A disallowed type is named before the missing store.
        {"pa3", gw, "", false, QStringLiteral("不支持的寄存器类型：Pa\n当前上下文只允许使用：G、W\n请清空后重新输入。"), false, false},
        {"G7", kLogicTypes, "", false, QStringLiteral("变量管理器未初始化，无法校验变量是否存在。"), false, false},
        {"G7", kLogicTypes, "", true,
         QStringLiteral("G7 未在变量表中找到！\n（只在 全局变量 或 当前节点的局部变量 范围内查找）"), true, false},
        // Another node's local G8 does not count.
        {"G8", kLogicTypes, "13", true,
         QStringLiteral("G8 未在变量表中找到！\n（只在 全局变量 或 当前节点的局部变量 范围内查找）"), true, false},
        {"Ai2", kLogicTypes, "", true,
         QStringLiteral("Ai2 未在变量表中找到！\n\nAi 类型变量不能手动创建，\n请先到「全局资源管理 → 传感器」界面配置对应设备，\n"
                        "配置完成后该变量才会出现在变量表中。"),
         false, true},
        {"Pa1", kLogicTypes, "", true,
         QStringLiteral("Pa1 未在变量表中找到！\n\nPa 类型变量不能手动创建，\n请先到「全局资源管理 → 执行器」界面配置对应设备，\n"
                        "配置完成后该变量才会出现在变量表中。"),
         false, true},
        // An index past 32 bits is no G0.
        {"G99999999999", kLogicTypes, "", true,
         QStringLiteral("寄存器序号超出范围：G99999999999\n序号最大为 2147483647，请清空后重新输入。"), false, false},
    };
    for (const Case& c : cases) {
        const Outcome o = check(QString::fromUtf8(c.text), c.allowed, QString::fromUtf8(c.node), c.withStore);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error, c.error) << c.text;
        EXPECT_EQ(o.mayCreate, c.mayCreate) << c.text;
        EXPECT_EQ(o.deviceOwned, c.deviceOwned) << c.text;
    }
}

TEST_F(RegisterTextCheck, ReportsWhatWasReadForTheCreationOffer)
{
    // A refused register still reports what was read, since an offer to create it needs both
    // parts: v12 gives V and 12. A text with the wrong format has nothing to offer and gives an
    // empty type and -1.
    const Outcome missing = check(QStringLiteral("v12"), kLogicTypes);
    EXPECT_EQ(missing.type, QStringLiteral("V"));
    EXPECT_EQ(missing.index, 12);
    const Outcome format = check(QStringLiteral("5.5"), kLogicTypes);
    EXPECT_TRUE(format.type.isEmpty());
    EXPECT_EQ(format.index, -1);
}

TEST(RegisterNormalForm, LettersAndDigits)
{
    // The type letters take their table spelling and surrounding blanks go, but the digits stay as
    // typed, so G05 does not become G5. Letters that form no register, like abc, come back
    // unchanged, and so does a constant.
    const std::pair<const char*, const char*> cases[] = {
        {"g5", "G5"}, {"pA3", "Pa3"}, {"PA3", "Pa3"}, {"AI10", "Ai10"}, {"G05", "G05"}, {" w7 ", "W7"}, {"100", "100"}, {"abc", "abc"}};
    for (const auto& [text, normal] : cases)
        EXPECT_EQ(normalRegisterText(QString::fromUtf8(text)), QString::fromUtf8(normal)) << text;
}

}  // namespace
