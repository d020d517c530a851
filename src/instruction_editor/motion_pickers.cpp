/*
 * Builds the settings for the variable pickers of the motion rows, and opens the one for a
 * multi-axis row. Titles, prompts and type lists pass through one small helper, and the register
 * letters come from the motion family's register sets, so prompt and type list follow the same
 * source. The coordinate picker takes its letter from the interpolation family instead. Only the
 * multi-axis function acts on a choice, writing the picked register into its row.
 */
#include "instruction_editor/motion_pickers.h"

#include <QLineEdit>

#include "instruction_editor/page_pickers.h"
#include "language/family_interpolation.h"
#include "language/family_motion.h"

namespace {

VariablePickerOptions options(const char* title, const QString& prompt, QStringList types)
{
    VariablePickerOptions o;
    o.title = QString::fromUtf8(title);
    o.prompt = prompt;
    o.types = std::move(types);
    return o;
}

// "当前节点: %1\n选择用于<use>的寄存器变量（支持 G、V 类型，…）": the letters a
// register row offers for new lines.
QString registerPrompt(const char* use, const QStringList& letters)
{
    // One letter reads as an exclusive choice: {"G"} gives "仅支持 G", while {"G", "V"} gives "支持
    // G、V".
    const QString offered = letters.size() == 1 ? QStringLiteral("仅支持 %1").arg(letters.first())
                                                : QStringLiteral("支持 %1").arg(letters.join(QStringLiteral("、")));
    // The pieces are joined with + because arg() on the whole text would fill the node's %1, which
    // has to stay open in the returned prompt.
    return QStringLiteral("当前节点: %1\n选择用于") + QString::fromUtf8(use) + QStringLiteral("的寄存器变量（") + offered +
           QStringLiteral(" 类型，包含全局变量和局部变量）");
}

const char* const kDisplacementTitle = "选择运动指令位移寄存器变量";
const char* const kDisplacementUse = "运动指令位移";

}  // namespace

VariablePickerOptions motionRegisterPicker(MotionRegister row)
{
    const MotionFamily& m = motionFamily();
    switch (row) {
    case MotionRegister::Ratio:
        return options("选择运动指令寄存器变量", registerPrompt("运动指令", m.ratioRegisters.letters()), m.ratioRegisters.letters());
    case MotionRegister::Displacement:
        return options(kDisplacementTitle, registerPrompt(kDisplacementUse, m.displacementRegisters.letters()),
                       m.displacementRegisters.letters());
    case MotionRegister::EthercatSpeed:
        return options("选择EtherCAT速度寄存器变量", registerPrompt("EtherCAT速度控制", m.ethercatSpeedRegisters.letters()),
                       m.ethercatSpeedRegisters.letters());
    case MotionRegister::EthercatPosition:
        return options("选择EtherCAT位置寄存器变量", registerPrompt("EtherCAT位置控制", m.ethercatPositionRegisters.letters()),
                       m.ethercatPositionRegisters.letters());
    }
    // Reached only by a value outside the cases above; the result is then a default-constructed
    // set of options.
    return {};
}

VariablePickerOptions multiAxisRegisterPicker()
{
    // The multi-axis rows offer the displacement registers of the single-axis move.
    const QStringList letters = motionFamily().displacementRegisters.letters();
    VariablePickerOptions o = options(kDisplacementTitle, registerPrompt(kDisplacementUse, letters), letters);
    o.searchRow = false;
    return o;
}

VariablePickerOptions coordinatePicker()
{
    // The K in this prompt is fixed text, whereas the type list follows coordinateLetter, so a
    // change of letter has to be made in both places.
    VariablePickerOptions o = options("选择坐标变量", QStringLiteral("当前节点: %1\n选择用于坐标的变量（支持 K 类型，包含全局变量和局部变量）"),
                                      {interpolationFamily().coordinateLetter});
    o.emptyText = QStringLiteral("（当前节点没有可用的坐标变量）");
    o.searchRow = false;
    o.doubleClickAccepts = false;
    o.modal = true;
    return o;
}

void pickMultiAxisRegister(PageContext& context, QLineEdit* row)
{
    // The dialog may rebuild its rows meanwhile; a row that is gone takes
    // nothing, and its picker closes.
    openPagePicker(context, multiAxisRegisterPicker(), row, {}, [row](const PagePickerChoice& choice) {
        // A choice without a variable leaves the row's text and tooltip as they were.
        if (!choice.hasVariable)
            return;
        row->setText(choice.row.registerText());
        setPickedToolTip(row, choice.row, choice.nodeId);
    });
}
