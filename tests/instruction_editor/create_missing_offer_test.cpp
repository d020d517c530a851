// The pages' offer to create a register their field names but the store
// lacks: what it creates is a change of the project, and a register the
// controller does not hold is refused in the offer's own box, unasked.
#include <QComboBox>

#include "instruction_editor/register_field_check.h"
#include "page_test_support.h"

#include <QSignalSpy>
#include <QWidget>

namespace {

using pagetest::S;

struct OfferCase {
    const char* what;
    bool timeBlock;          // the hour-minute block from `index` on, else one register
    const char* type;
    int index;
    bool answeredYes;        // the question (when it is asked) answered Yes, the dialog confirmed
    QStringList created;     // the registers the store holds afterwards
    const char* refusal;     // the offer's own box, "title|text"; empty when none
};

void PrintTo(const OfferCase& c, std::ostream* out)
{
    *out << c.what;
}

class CreateMissingOfferTest : public pagetest::EditorPagesTest, public ::testing::WithParamInterface<OfferCase> {};

} // namespace

TEST_P(CreateMissingOfferTest, CreatesOnlyWhatTheControllerHoldsAndTellsTheProject)
{
    const OfferCase& c = GetParam();
    if (c.answeredYes) {
        dialogs->questionAnswers.push_back(QMessageBox::Yes);
        dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    }
    QWidget parent;
    QSignalSpy edited(store, &TypedVariableManager::contentEdited);
    const QString type = S(c.type);
    const bool made = c.timeBlock ? ensureTimeRegisterBlock(&parent, *dialogs, store, type, c.index, kNode)
                                  : askAndCreateMissingVariable(&parent, *dialogs, store, type, c.index, kNode);
    QStringList held;
    for (const VariableEntry* e : table(c.type)->getAllVariables())
        held << e->name;
    EXPECT_EQ(held, c.created) << c.what;
    EXPECT_EQ(made, !c.created.isEmpty()) << c.what;
    EXPECT_EQ(!edited.isEmpty(), !c.created.isEmpty()) << c.what;
    if (*c.refusal) {
        EXPECT_EQ(dialogs->asked, QStringList{S("warning|") + S(c.refusal)}) << c.what;
    } else {
        EXPECT_EQ(dialogs->askedOf(S("ask")).size(), 1) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Registers, CreateMissingOfferTest,
    ::testing::Values(
        OfferCase{"G7 confirmed", false, "G", 7, true, {"G7"}, ""},
        OfferCase{"G7 declined", false, "G", 7, false, {}, ""},
        OfferCase{"V499, the block's last", false, "V", 499, true, {"V499"}, ""},
        OfferCase{"V600", false, "V", 600, true, {},
                  "创建失败 - 超出寄存器范围|V600 超出控制器所含的寄存器范围（V 类型的序号应在 0 到 499 之间），无法创建该变量。"},
        OfferCase{"G5000", false, "G", 5000, true, {},
                  "创建失败 - 超出寄存器范围|G5000 超出控制器所含的寄存器范围（G 类型的序号应在 0 到 4999 之间），无法创建该变量。"},
        OfferCase{"T100", false, "T", 100, true, {},
                  "创建失败 - 超出寄存器范围|T100 超出控制器所含的寄存器范围（T 类型的序号应在 0 到 99 之间），无法创建该变量。"},
        OfferCase{"the block T96..T99", true, "T", 96, true, {"T96", "T97", "T98", "T99"}, ""},
        OfferCase{"the block T98..T101", true, "T", 98, true, {},
                  "寄存器时分 - 超出寄存器范围|寄存器时分模式需要占用 T98 ~ T101（时/分/秒/10毫秒）。\n\n"
                  "T100、T101 超出控制器所含的寄存器范围（T 类型的序号应在 0 到 99 之间），无法创建。"}));
