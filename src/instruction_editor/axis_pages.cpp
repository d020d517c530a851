/*
 * Builds the pages that edit interpolation, encode and FPGA records. Each constructor lays out its
 * widgets and registers them under the record's keys, through which values are read and set.
 * Register fields are checked by a rule bound to the field, and the picker buttons next to them
 * write into the same field. The interpolation page changes its rows and choices with the mode, so
 * a record's mode has to be applied before the rest. The FPGA page keeps one form per mode in a
 * stack and maps p1, p2 and so on to the widgets of the current form.
 */
#include "instruction_editor/axis_pages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/motion_pickers.h"
#include "instruction_editor/operand_pickers.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/page_pickers.h"
#include "instruction_editor/register_field_check.h"
#include "instruction_editor/schema_widgets.h"
#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_interpolation.h"

namespace {

QComboBox* combo(QWidget* parent, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setStyleSheet(pageComboStyleSheet());
    // StrongFocus takes the focus by Tab and click but not by the wheel, so scrolling over the box
    // does not pull the focus to it.
    c->setFocusPolicy(Qt::StrongFocus);
    return c;
}

// The new line is returned so that a caller can add a picker button; whatever is added lands to
// the right of the stretch. The label is made without a parent and gets one through the layout, so
// `into` has to belong to a widget.
QHBoxLayout* row(QBoxLayout* into, const QString& label, QWidget* control, int labelWidth = 0)
{
    auto* line = new QHBoxLayout;
    auto* text = new QLabel(label);
    // 0 leaves the label at its natural width. The rows with a picker button pass 96, which lines
    // up their fields.
    if (labelWidth > 0)
        text->setMinimumWidth(labelWidth);
    line->addWidget(text);
    line->addWidget(control);
    line->addStretch();
    into->addLayout(line);
    return line;
}

// Also sets the margins and spacing of the page's own layout. The group is not added to that
// layout here: the caller fills `rows` first and then adds the group itself.
QGroupBox* parameterGroup(QWidget* page, QVBoxLayout* pageLayout, const QString& title, QVBoxLayout** rows)
{
    pageLayout->setContentsMargins(10, 10, 10, 10);
    pageLayout->setSpacing(8);
    auto* group = new QGroupBox(title, page);
    *rows = new QVBoxLayout(group);
    (*rows)->setContentsMargins(10, 10, 10, 10);
    (*rows)->setSpacing(8);
    return group;
}

QPushButton* pickButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("选择变量"), parent);
    b->setFixedSize(80, 24);
    b->setToolTip(QStringLiteral("从当前节点变量中选择已配置的变量"));
    b->setStyleSheet(smallButtonStyleSheet());
    return b;
}

QLineEdit* registerEdit(QWidget* parent, const QString& placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setStyleSheet(registerEditStyleSheet());
    edit->setFocusPolicy(Qt::StrongFocus);
    return edit;
}

}  // namespace

// ---- interpolation -----------------------------------------------------------

InterpolationPage::InterpolationPage(PageContext* context, QWidget* parent) : RecordPage(Interpolation, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    spaceLikeParameterGroup(buildBaseRow(layout, QStringLiteral("L"), 1, 1));
    QVBoxLayout* rows = nullptr;
    QGroupBox* group = parameterGroup(this, layout, QStringLiteral("插补参数"), &rows);
    modeCombo = combo(group, describedItems(Interpolation, QStringLiteral("mode")));
    row(rows, QStringLiteral("插补模式:"), modeCombo);
    formWidget = new QWidget(group);
    auto* formLine = new QHBoxLayout(formWidget);
    formLine->setContentsMargins(0, 0, 0, 0);
    formCombo = combo(formWidget, describedItems(Interpolation, QStringLiteral("coordForm")));
    formLine->addWidget(new QLabel(QStringLiteral("坐标形式:")));
    formLine->addWidget(formCombo);
    formLine->addStretch();
    rows->addWidget(formWidget);
    axisCountWidget = new QWidget(group);
    auto* countLine = new QHBoxLayout(axisCountWidget);
    countLine->setContentsMargins(0, 0, 0, 0);
    // The page composes two-axis moves; a line of another count keeps it.
    axisCountSpin = describedSpinBox(Interpolation, QStringLiteral("axisCount"), axisCountWidget);
    // Read-only stops typing and stepping by the user; setValue still works, so a count taken from
    // a record can be shown.
    axisCountSpin->setReadOnly(true);
    countLine->addWidget(new QLabel(QStringLiteral("插补轴数量:")));
    countLine->addWidget(axisCountSpin);
    countLine->addStretch();
    rows->addWidget(axisCountWidget);
    coordVarEdit = registerEdit(group, QStringLiteral("变量名或寄存器"));
    selectButton = pickButton(group);
    // setStyleSheet replaces the whole sheet, so the shared button style is repeated in front of
    // the added height.
    selectButton->setStyleSheet(smallButtonStyleSheet() + QStringLiteral("QPushButton {   height: 20px;}"));
    row(rows, QStringLiteral("变量:"), coordVarEdit, 96)->addWidget(selectButton);
    coordinateRows = new QWidget(group);
    auto* coordinates = new QVBoxLayout(coordinateRows);
    coordinates->setContentsMargins(0, 0, 0, 0);
    coordinates->setSpacing(4);
    // Addresses of the members, so that the loop can create the four fields and store them in one
    // go; the order must match the axis letters below.
    QLineEdit** edits[] = {&xEdit, &yEdit, &zEdit, &uEdit};
    const char* axes[] = {"X", "Y", "Z", "U"};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = new QLineEdit(coordinateRows);
        (*edits[i])->setReadOnly(true);
        (*edits[i])->setMaximumWidth(130);
        (*edits[i])->setPlaceholderText(QStringLiteral("0"));
        row(coordinates, QString::fromLatin1(axes[i]) + QStringLiteral(" 轴坐标位置值:"), *edits[i]);
    }
    coordinateRows->hide();
    rows->addWidget(coordinateRows);
    auto* endLine = new QHBoxLayout;
    endValueLabel = new QLabel(QStringLiteral("终止值:"), group);
    endValueEdit = new QLineEdit(QStringLiteral("0"), group);
    endValueEdit->setPlaceholderText(QStringLiteral("输入终止值"));
    endValueEdit->setMaximumWidth(130);
    arcMethodCombo = combo(group, describedItems(Interpolation, QStringLiteral("circleMethod")));
    arcMethodCombo->setStyleSheet(compactFieldStyleSheet());
    arcMethodCombo->hide();
    endLine->addWidget(endValueLabel);
    endLine->addWidget(endValueEdit);
    endLine->addWidget(arcMethodCombo);
    endLine->addStretch();
    rows->addLayout(endLine);
    // The coordinate values a switch line names, kept as the line gives them.
    switchValuesEdit = new QLineEdit(group);
    // Never shown: the hidden field lets these values be registered and carried like those of the
    // visible widgets.
    switchValuesEdit->hide();
    layout->addWidget(group);
    layout->addStretch();

    // The keys are the record's field names. A widget missing from this table would be on the page
    // without being reachable by key.
    const std::pair<const char*, QWidget*> fields[] = {
        {"mode", modeCombo}, {"coordForm", formCombo}, {"axisCount", axisCountSpin}, {"coordVar", coordVarEdit},
        {"x", xEdit},        {"y", yEdit},             {"z", zEdit},                 {"u", uEdit},
        {"endValue", endValueEdit}, {"circleMethod", arcMethodCombo}, {"switchValues", switchValuesEdit}};
    // Only the coordinate variable refreshes the line as it is typed; the
    // mode, the form, the arc method and the end value reach it through the
    // update command.
    for (const auto& [key, widget] : fields) {
        if (widget == coordVarEdit)
            registerField(QString::fromLatin1(key), widget);
        else
            registerUnmarkedField(QString::fromLatin1(key), widget);
    }

    // The coordinate variable takes K registers. An accepted one fills the four axis fields
    // through `apply`, and `reset` empties them so that they do not show the coordinate of an
    // earlier variable.
    RegisterFieldRule rule;
    rule.style = RegisterFieldStyle::Motion;
    rule.allowedTypes = {QStringLiteral("K")};
    rule.label = QStringLiteral("坐标变量");
    rule.apply = [this](const QString& type, int index) {
        if (type == QLatin1String("K"))
            showCoordinate(index);
    };
    rule.reset = [this] {
        for (QLineEdit* e : {xEdit, yEdit, zEdit, uEdit})
            e->clear();
    };
    bindRegisterField(RegisterFieldHost{context, [this] { emit fieldEdited(); }}, coordVarEdit, rule);
    connect(selectButton, &QPushButton::clicked, this, [this] {
        // Written as this->context() because the constructor's parameter of the same name hides
        // the method and is not captured by the lambda.
        openPagePicker(*this->context(), coordinatePicker(), this, {}, [this](const PagePickerChoice& choice) {
            if (!choice.hasVariable)
                return;
            // setText emits textChanged but neither textEdited nor editingFinished, so the
            // coordinate is shown here directly and does not depend on which of these the field's
            // check listens to.
            coordVarEdit->setText(choice.row.registerText());
            if (choice.row.type == QLatin1String("K"))
                showCoordinate(choice.row.index);
        });
    });
    // The handler is not run during construction. The visibility set above must therefore match
    // what it gives for index 0: end value shown, arc method and coordinate rows hidden.
    connect(modeCombo, &QComboBox::currentIndexChanged, this, &InterpolationPage::onModeChanged);
}

void InterpolationPage::showCoordinate(int index)
{
    // The switch now goes to the coordinate the variable holds.
    switchValuesEdit->clear();
    // Each K variable shows its own coordinate, whatever its index.
    const VariableLookup::Coordinate c = context()->variables()->coordinate(index);
    // Fixed notation with four decimals, so 12.5 reads 12.5000 and large values do not turn into
    // exponents.
    xEdit->setText(QString::number(c.x, 'f', 4));
    yEdit->setText(QString::number(c.y, 'f', 4));
    zEdit->setText(QString::number(c.z, 'f', 4));
    uEdit->setText(QString::number(c.u, 'f', 4));
}

void InterpolationPage::onModeChanged(int index)
{
    const InterpolationFamily& family = interpolationFamily();
    // The modes are told apart by their position in the described list, so its order matters here:
    // 1 and 2 are arcs, 3 is the coordinate switch. Any other index, -1 for no selection included,
    // offers all coordinate forms.
    const bool arc = index == 1 || index == 2;
    const bool coordinateSwitch = index == 3;
    // A mode chosen anew names no coordinate values of its own.
    switchValuesEdit->clear();
    {
        // Clearing and refilling emits index changes for passing states, such as -1 for the
        // emptied list. They are held back, and the block ends the silence once the first form is
        // selected.
        const QSignalBlocker blocker(formCombo);
        formCombo->clear();
        if (arc)
            formCombo->addItem(family.coordinateForms.textOf(1));
        else if (coordinateSwitch)
            formCombo->addItem(family.coordinateForms.textOf(0));
        else
            formCombo->addItems(family.coordinateForms.texts());
        formCombo->setCurrentIndex(0);
        // Arcs and the switch leave a single form, so there is nothing to choose.
        formCombo->setEnabled(!arc && !coordinateSwitch);
    }
    formWidget->setVisible(!coordinateSwitch);
    axisCountWidget->setVisible(!coordinateSwitch);
    // One row serves two purposes. For index 1 the label names the arc method and the method box
    // stands in for the end value; for index 0 it is the end value again; for index 3 the whole
    // row goes and the coordinates appear.
    endValueLabel->setVisible(!coordinateSwitch);
    endValueLabel->setText(arc ? QStringLiteral("圆插补方式:") : QStringLiteral("终止值:"));
    endValueEdit->setVisible(!arc && !coordinateSwitch);
    arcMethodCombo->setVisible(arc);
    coordinateRows->setVisible(coordinateSwitch);
}

void InterpolationPage::apply(const InstructionRecord& record)
{
    // The mode first: it decides the coordinate forms the page offers.
    if (record.has(QStringLiteral("mode")))
        setFieldText(QStringLiteral("mode"), record.value(QStringLiteral("mode")));
    // Changing the mode refills the form list and empties the switch values. Were the mode set
    // after those fields, the form and the switch values just taken from the record would be lost.
    // Setting the same mode a second time changes no index and so does not run the handler again.
    RecordPage::apply(record);
}

// ---- encode -----------------------------------------------------------------

EncodePage::EncodePage(PageContext* context, QWidget* parent) : RecordPage(Encode, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    spaceLikeParameterGroup(buildBaseRow(layout, QStringLiteral("L"), 1, 1));
    QVBoxLayout* rows = nullptr;
    QGroupBox* group = parameterGroup(this, layout, QStringLiteral("编码参数"), &rows);
    modeCombo = combo(group, describedItems(Encode, QStringLiteral("mode")));
    row(rows, QStringLiteral("模式:"), modeCombo);
    axisSpin = describedSpinBox(Encode, QStringLiteral("axis"), group);
    axisSpin->setFixedWidth(100);
    row(rows, QStringLiteral("轴号:"), axisSpin);
    // Starts with a valid encoder, so a page left untouched already passes the check below.
    encoderEdit = new QLineEdit(QStringLiteral("E1"), group);
    encoderEdit->setMaximumWidth(80);
    encoderEdit->setStyleSheet(compactFieldStyleSheet());
    encoderEdit->setFocusPolicy(Qt::StrongFocus);
    row(rows, QStringLiteral("编码器号:"), encoderEdit);
    axisRatioEdit = registerEdit(group, QStringLiteral("变量名或寄存器或正整数"));
    axisRatioButton = pickButton(group);
    row(rows, QStringLiteral("轴速度比:"), axisRatioEdit, 96)->addWidget(axisRatioButton);
    encoderRatioEdit = registerEdit(group, QStringLiteral("变量名或寄存器或正整数"));
    encoderRatioButton = pickButton(group);
    row(rows, QStringLiteral("编码器速度比:"), encoderRatioEdit, 96)->addWidget(encoderRatioButton);
    layout->addWidget(group);
    layout->addStretch();

    const std::pair<const char*, QWidget*> fields[] = {{"mode", modeCombo},
                                                       {"axis", axisSpin},
                                                       {"encoderNo", encoderEdit},
                                                       {"axisRatio", axisRatioEdit},
                                                       {"encoderRatio", encoderRatioEdit}};
    // Only the two ratio fields refresh the line as they are typed; the mode,
    // the axis and the encoder reach it through the update command.
    for (const auto& [key, widget] : fields) {
        if (widget == axisRatioEdit || widget == encoderRatioEdit)
            registerField(QString::fromLatin1(key), widget);
        else
            registerUnmarkedField(QString::fromLatin1(key), widget);
    }

    // One host serves both ratio fields; its callback reports an edit of the page as a whole and
    // does not say which field it came from.
    const RegisterFieldHost host{context, [this] { emit fieldEdited(); }};
    for (const auto& [field, label] : {std::pair{axisRatioEdit, "轴速度比"}, std::pair{encoderRatioEdit, "编码器速度比"}}) {
        // A fresh rule per field: style and allowed registers (G or V) are the same, and the label
        // differs so that a message can name the field concerned.
        RegisterFieldRule rule;
        rule.style = RegisterFieldStyle::Encode;
        rule.allowedTypes = {QStringLiteral("G"), QStringLiteral("V")};
        rule.label = QString::fromUtf8(label);
        bindRegisterField(host, field, rule);
    }
    for (const auto& [button, field] : {std::pair{axisRatioButton, axisRatioEdit}, std::pair{encoderRatioButton, encoderRatioEdit}})
        connectOperandPicker(button, field, context, encodeRatioPicker(), false);
    installEnterKeyPressEater(encoderEdit);
    // editingFinished comes on Enter and when the field loses the focus, so half-typed text such
    // as a lone "E" is not judged while the user is still typing.
    connect(encoderEdit, &QLineEdit::editingFinished, this, &EncodePage::checkEncoder);
}

void EncodePage::checkEncoder()
{
    // The encoder is E<number>; "_", "[" or "]" would end the line's field
    // early and the controller would read another encoder.
    static const QRegularExpression encoderText(QStringLiteral("^[Ee]?(\\d{1,9})$"));
    const QString typed = encoderEdit->text().trimmed();
    // An empty field is accepted in silence. This also ends a second editingFinished that may come
    // when the warning takes the focus, since the field has been cleared by then.
    if (typed.isEmpty())
        return;
    const QRegularExpressionMatch m = encoderText.match(typed);
    // The pattern allows at most nine digits, which fit an int, so toInt cannot overflow. "E0"
    // matches the pattern but is refused here, because numbers start at 1.
    if (m.hasMatch() && m.captured(1).toInt() >= 1) {
        // Rebuilt from the number, so the spellings of one encoder become the same text: "5" gives
        // "E5" and "e007" gives "E7". The field is written just when this differs from what it
        // shows.
        const QString normal = QStringLiteral("E") + QString::number(m.captured(1).toInt());
        if (normal != encoderEdit->text()) {
            const QSignalBlocker blocker(encoderEdit);
            encoderEdit->setText(normal);
        }
        return;
    }
    {
        const QSignalBlocker blocker(encoderEdit);
        encoderEdit->clear();
    }
    // The clear above was made with the field's signals blocked, so the page reports the change
    // itself.
    emit fieldEdited();
    QPointer<EncodePage> self(this);
    // The message waits for the next turn of the event loop, so that no modal dialog opens inside
    // the handling of the focus change or key press. By then the page may be gone or hidden, in
    // which case nothing is shown.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        self->context()->dialogs().warning(self->context()->dialogParent(), QStringLiteral("编码器号 输入不合法"),
                                           QStringLiteral("格式不正确！\n只能输入以下格式：\n  E+编码器序号，例如：E1、E2\n"));
    });
}

// ---- FPGA -------------------------------------------------------------------

FpgaPage::FpgaPage(PageContext* context, QWidget* parent) : RecordPage(Fpga, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    // The page only holds values for the update and insert commands: none
    // of its widgets marks an edit, and the mode only turns the stack.
    spaceLikeParameterGroup(buildBaseRow(layout, QStringLiteral("L"), 1, 1, true, BaseRowEdits::Unmarked));
    QVBoxLayout* rows = nullptr;
    QGroupBox* group = parameterGroup(this, layout, QStringLiteral("FPGA 参数"), &rows);
    // This order is the key to the page: the mode box, the stacked forms and m_parameters share
    // one index, so they must be filled from the same list.
    const QStringList modes = fpgaFamily().modeWords();
    modeCombo = new QComboBox(group);
    modeCombo->addItems(modes);
    modeCombo->setFixedWidth(200);
    row(rows, QStringLiteral("FPGA模式:"), modeCombo);
    modeStack = new QStackedWidget;
    for (const QString& mode : modes) {
        auto* form = new QWidget;
        auto* formLayout = new QFormLayout(form);
        formLayout->setContentsMargins(6, 6, 6, 6);
        formLayout->setSpacing(8);
        QList<QWidget*> widgets;
        for (const FpgaParameter& p : fpgaParameters(mode)) {
            QWidget* input = nullptr;
            if (p.kind == FieldKind::Number) {
                auto* spin = new QSpinBox(form);
                spin->setRange(int(p.minimum), int(p.maximum));
                // The initial value is brought into the range before the conversion to int: with a
                // minimum of 1 and an initial value of 0 the box starts at 1.
                spin->setValue(int(qBound(p.minimum, p.initial, p.maximum)));
                // The unit follows from the parameter's name. It is a suffix for display;
                // fieldText reads value(), so the record gets the bare number.
                if (p.name.contains(QStringLiteral("角度")))
                    spin->setSuffix(QStringLiteral(" °"));
                else if (p.name.endsWith(QStringLiteral("速度")))
                    spin->setSuffix(QStringLiteral(" pulse/s"));
                input = spin;
            } else {
                auto* selector = new QComboBox(form);
                selector->addItems(p.items);
                input = selector;
            }
            formLayout->addRow(p.name + QLatin1Char(':'), input);
            widgets << input;
        }
        // Kept in the order of the form's rows, since the position in this list gives the
        // parameter its key: the first widget is p1, the second p2.
        m_parameters << widgets;
        modeStack->addWidget(form);
    }
    auto* scroll = new QScrollArea(group);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the stack, which was created without a parent, and the
    // stack owns the forms added to it.
    scroll->setWidget(modeStack);
    rows->addWidget(scroll);
    layout->addWidget(group);
    layout->addStretch();
    registerUnmarkedField(QStringLiteral("mode"), modeCombo);
    // Turning the stack leaves the other forms as they are, so values entered for one mode are
    // still there after switching away and back.
    connect(modeCombo, &QComboBox::currentIndexChanged, modeStack, &QStackedWidget::setCurrentIndex);
}

QWidget* FpgaPage::parameterWidget(int mode, int index) const
{
    // QList::value gives an empty list or a null pointer for an index out of range, -1 included.
    // No selected mode or a parameter the mode lacks therefore ends in null, which callers have to
    // expect.
    return m_parameters.value(mode).value(index);
}

QString FpgaPage::fieldText(const QString& key) const
{
    // p1.. are the parameters of the current mode; the others are empty.
    if (!key.startsWith(QLatin1Char('p')) || key.size() < 2)
        return RecordPage::fieldText(key);
    bool ok = false;
    // Keys count from 1 and the list from 0, so "p3" is index 2. A key that merely starts with "p"
    // fails the conversion and goes to the base page.
    const int index = key.mid(1).toInt(&ok) - 1;
    if (!ok)
        return RecordPage::fieldText(key);
    QWidget* w = parameterWidget(modeCombo->currentIndex(), index);
    // qobject_cast accepts null, so a missing widget passes both casts and comes out as an empty
    // text.
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        return QString::number(spin->value());
    if (auto* selector = qobject_cast<QComboBox*>(w))
        return selector->currentText();
    return QString();
}

InstructionRecord FpgaPage::record() const
{
    // The base record is extended with all thirteen parameter keys whatever the mode: one with
    // four parameters gives p5 to p13 as empty texts. A mode with more than thirteen would need a
    // higher bound.
    InstructionRecord r = RecordPage::record();
    for (int i = 1; i <= 13; ++i)
        r.set(QStringLiteral("p%1").arg(i), fieldText(QStringLiteral("p%1").arg(i)));
    return r;
}

void FpgaPage::apply(const InstructionRecord& record)
{
    // Goes first because it selects the mode, and the current mode decides which widgets p1
    // onwards refer to.
    RecordPage::apply(record);
    const QList<QWidget*>& widgets = m_parameters.value(modeCombo->currentIndex());
    for (int i = 0; i < widgets.size(); ++i) {
        // A key the record lacks leaves its widget unchanged, so a partial record does not reset
        // the other parameters.
        const QString key = QStringLiteral("p%1").arg(i + 1);
        if (!record.has(key))
            continue;
        // Text that is no whole number converts to 0, and the spin box then moves any value
        // outside its range to the nearest limit.
        if (auto* spin = qobject_cast<QSpinBox*>(widgets.at(i)))
            spin->setValue(record.value(key).trimmed().toInt());
        else if (auto* selector = qobject_cast<QComboBox*>(widgets.at(i)))
            selectOrKeepText(selector, record.value(key));
    }
}
