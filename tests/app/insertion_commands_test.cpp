// What the application installs for the editor's insertion commands: the
// wizard behind the module button and the instruction-line check of lines
// composed from free text.
#include <gtest/gtest.h>

#include "app/insertion_commands.h"
#include "instruction_editor/insertion_hooks.h"

namespace {

TEST(InsertionCommands, InstallTheWizardAndTheLineCheck)
{
    installInsertionCommands({});
    EXPECT_TRUE(bool(moduleInstructionWizard()));
    // The checker judges the composed line as the compile will.
    EXPECT_EQ(checkComposedLine(QStringLiteral("C1_1[运算_自定义运算_]-->"), nullptr),
              QStringLiteral("运算_自定义运算格式错误：表达式为空"));
    EXPECT_EQ(checkComposedLine(QStringLiteral("L1_1[慢压指令_1_正向_W100]-->"), nullptr), QString());
    setComposedLineCheck({});
    setModuleInstructionWizard({});
    EXPECT_EQ(checkComposedLine(QStringLiteral("anything"), nullptr), QString());
}

} // namespace
