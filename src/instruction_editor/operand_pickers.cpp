#include "instruction_editor/operand_pickers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "instruction_editor/page_pickers.h"

QString encodeRatioConstantProblem(const QString& constant)
{
    // ASCII digits only (without Unicode properties \d is 0-9): a sign, a
    // decimal point, inner blanks or other digits are refused; the range is
    // judged by compile.
    static const QRegularExpression posIntRe(QStringLiteral("^\\d+$"));
    if (posIntRe.match(constant.trimmed()).hasMatch())
        return QString();
    return QStringLiteral("只能输入正整数（0-9组成，不含负号和小数点）");
}

VariablePickerOptions operandPicker(const QString& title, const QString& prompt, const QStringList& types)
{
    VariablePickerOptions o;
    o.title = title;
    o.prompt = prompt;
    o.types = types;
    o.size = QSize(500, 450);
    o.constantTab = true;
    return o;
}

VariablePickerOptions encodeRatioPicker()
{
    VariablePickerOptions o = operandPicker(
        QStringLiteral("选择速度比变量"),
        QStringLiteral("当前节点: %1\n选择用于速度比的变量（支持 G/V 类型）\n（包括全局和当前节点的局部变量）"),
        {QStringLiteral("G"), QStringLiteral("V")});
    o.order = PickerOrder::LocalFirst;
    o.emptyText = QStringLiteral("（当前节点没有可用的变量）");
    o.searchRow = false;
    o.doubleClickAccepts = false;
    o.constantTabTitle = QStringLiteral("输入正整数");
    o.constantLabel = QStringLiteral("输入正整数常数:");
    o.constantPlaceholder = QStringLiteral("请输入正整数，例如：100");
    o.constantAtTop = true;
    o.checkConstant = encodeRatioConstantProblem;
    o.modal = true;
    return o;
}

void openOperandPicker(PageContext& context, QLineEdit* field, const VariablePickerOptions& options,
                       bool preselectFromField)
{
    const auto preselect = [field, preselectFromField](VariablePickerDialog& picker) {
        if (preselectFromField)
            picker.preselectText(field->text());
    };
    // The field's text change is the page's edit mark; its own check runs
    // only when the user finishes an edit.
    openPagePicker(context, options, field, preselect, [field](const PagePickerChoice& choice) {
        if (!choice.text.isEmpty())
            field->setText(choice.text);
    });
}

void connectOperandPicker(QPushButton* button, QLineEdit* field, PageContext* context, const VariablePickerOptions& options,
                          bool preselectFromField)
{
    QObject::connect(button, &QPushButton::clicked, field, [field, context, options, preselectFromField] {
        openOperandPicker(*context, field, options, preselectFromField);
    });
}
