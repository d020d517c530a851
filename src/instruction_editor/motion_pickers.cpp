#include "instruction_editor/motion_pickers.h"

#include <QLineEdit>
#include <QPointer>

#include "instruction_editor/page_pickers.h"

namespace {

VariablePickerOptions options(const char* title, const char* prompt, QStringList types)
{
    VariablePickerOptions o;
    o.title = QString::fromUtf8(title);
    o.prompt = QString::fromUtf8(prompt);
    o.types = std::move(types);
    return o;
}

const char* const kDisplacementTitle = "选择运动指令位移寄存器变量";
const char* const kDisplacementPrompt =
    "当前节点: %1\n选择用于运动指令位移的寄存器变量（支持 V、W 类型，包含全局变量和局部变量）";

}  // namespace

VariablePickerOptions motionRegisterPicker(MotionRegister row)
{
    const QString g = QStringLiteral("G"), v = QStringLiteral("V"), w = QStringLiteral("W");
    switch (row) {
    case MotionRegister::Ratio:
        return options("选择运动指令寄存器变量",
                       "当前节点: %1\n选择用于运动指令的寄存器变量（支持 G、V 类型，包含全局变量和局部变量）", {g, v});
    case MotionRegister::Displacement:
        return options(kDisplacementTitle, kDisplacementPrompt, {v, w});
    case MotionRegister::EthercatSpeed:
        return options("选择EtherCAT速度寄存器变量",
                       "当前节点: %1\n选择用于EtherCAT速度控制的寄存器变量（支持 G、W 类型，包含全局变量和局部变量）", {g, w});
    case MotionRegister::EthercatPosition:
        return options("选择EtherCAT位置寄存器变量",
                       "当前节点: %1\n选择用于EtherCAT位置控制的寄存器变量（仅支持 W 类型，包含全局变量和局部变量）", {w});
    }
    return {};
}

VariablePickerOptions multiAxisRegisterPicker()
{
    VariablePickerOptions o = options(kDisplacementTitle, kDisplacementPrompt, {QStringLiteral("V"), QStringLiteral("W")});
    o.searchRow = false;
    return o;
}

VariablePickerOptions coordinatePicker()
{
    VariablePickerOptions o = options("选择坐标变量", "当前节点: %1\n选择用于坐标的变量（支持 K 类型，包含全局变量和局部变量）",
                                      {QStringLiteral("K")});
    o.emptyText = QStringLiteral("（当前节点没有可用的坐标变量）");
    o.searchRow = false;
    o.doubleClickAccepts = false;
    return o;
}

void pickMultiAxisRegister(PageContext& context, QLineEdit* row)
{
    // The dialog may rebuild its rows meanwhile; a row that is gone takes nothing.
    const QPointer<QLineEdit> target(row);
    const auto choice = runPagePicker(context, multiAxisRegisterPicker());
    if (!choice || !choice->hasVariable || !target)
        return;
    target->setText(choice->row.registerText());
    setPickedToolTip(target, choice->row, choice->nodeId);
}
