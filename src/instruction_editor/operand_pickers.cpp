#include "instruction_editor/operand_pickers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "instruction_editor/page_pickers.h"

namespace {

constexpr int kLargestRatio = 65535;

}  // namespace

QString operandConstantProblem(RegisterFieldStyle style, const QString& constant)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimalNumber(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    const QString t = constant.trimmed();
    switch (style) {
    case RegisterFieldStyle::Encode: {
        if (!digitsOnly.match(t).hasMatch())
            return QStringLiteral("只能输入正整数（0-9组成，不含负号和小数点）");
        // The encoder takes ratios of 1 to 65535, like the field itself.
        bool fits = false;
        const int value = t.toInt(&fits);
        if (!fits || value < 1 || value > kLargestRatio)
            return QStringLiteral("速度比只能是 1 到 %1 之间的正整数").arg(kLargestRatio);
        return QString();
    }
    case RegisterFieldStyle::Operation:
        if (decimalNumber.match(t).hasMatch() || wholeNumber.match(t).hasMatch())
            return QString();
        return QStringLiteral("只能输入数字常数，例如：100、-50、3.14\n寄存器请在「选择变量」页中选择。");
    case RegisterFieldStyle::Logic:
    case RegisterFieldStyle::Motion:
        break;
    }
    if (wholeNumber.match(t).hasMatch())
        return QString();
    return QStringLiteral("只能输入整数常数，例如：100、-5、0（不支持小数）\n寄存器请在「选择变量」页中选择。");
}

VariablePickerOptions operandPicker(const QString& title, const QString& prompt, const QStringList& types,
                                    RegisterFieldStyle style)
{
    VariablePickerOptions o;
    o.title = title;
    o.prompt = prompt;
    o.types = types;
    o.size = QSize(500, 450);
    o.constantTab = true;
    o.checkConstant = [style](const QString& constant) { return operandConstantProblem(style, constant); };
    return o;
}

VariablePickerOptions encodeRatioPicker()
{
    VariablePickerOptions o = operandPicker(
        QStringLiteral("选择速度比变量"),
        QStringLiteral("当前节点: %1\n选择用于速度比的变量（支持 G/V 类型）\n（包括全局和当前节点的局部变量）"),
        {QStringLiteral("G"), QStringLiteral("V")}, RegisterFieldStyle::Encode);
    o.order = PickerOrder::LocalFirst;
    o.emptyText = QStringLiteral("（当前节点没有可用的变量）");
    o.searchRow = false;
    o.doubleClickAccepts = false;
    o.constantTabTitle = QStringLiteral("输入正整数");
    o.constantLabel = QStringLiteral("输入正整数常数:");
    o.constantPlaceholder = QStringLiteral("请输入正整数，例如：100");
    return o;
}

void connectOperandPicker(QPushButton* button, QLineEdit* field, PageContext* context, const VariablePickerOptions& options,
                          bool preselectFromField)
{
    QObject::connect(button, &QPushButton::clicked, field, [field, context, options, preselectFromField] {
        const auto choice = runPagePicker(*context, options, [&](VariablePickerDialog& picker) {
            if (preselectFromField)
                picker.preselectText(field->text());
        });
        // The field's text change is the page's edit mark; its own check
        // runs only when the user finishes an edit.
        if (choice && !choice->text.isEmpty())
            field->setText(choice->text);
    });
}
