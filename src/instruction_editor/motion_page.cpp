#include "instruction_editor/motion_page.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/motion_pickers.h"
#include "language/motion_rules.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/page_pickers.h"
#include "instruction_editor/register_field_check.h"

namespace {

constexpr int kPositionMax = 2147483647;
const char* const kComboStyle =
    "QComboBox {   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px 8px;   min-width: 120px;}"
    "QComboBox:focus {   border-color: #3498db;}";
const char* const kRegisterEditStyle =
    "QLineEdit {    background-color: #ffffff;    color: #333;    border: 1px solid #ccc;    padding: 2px 4px; }"
    "QLineEdit[readOnly=\"true\"] {    background-color: #e0e0e0;    color: #333; }QLineEdit::placeholder {    color: #999; }";
const char* const kGreenButtonStyle =
    "QPushButton { background-color: #27ae60; color: white; border: none; border-radius: 3px; padding: 6px 16px; }"
    "QPushButton:hover { background-color: #2ecc71; }";

QComboBox* standardCombo(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setStyleSheet(QString::fromUtf8(kComboStyle));
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

QComboBox* darkCombo(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setProperty("class", QStringLiteral("darkStyle"));
    return combo;
}

QSpinBox* spinBox(QWidget* parent, int lo, int hi, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(lo, hi);
    spin->setValue(value);
    spin->setFocusPolicy(Qt::StrongFocus);
    return spin;
}

QLineEdit* axisEdit(QWidget* parent, const QString& placeholder)
{
    auto* edit = new QLineEdit(QStringLiteral("1"), parent);
    edit->setPlaceholderText(placeholder);
    edit->setMaximumWidth(180);
    return edit;
}

QLabel* rowLabel(const QString& text, int width = 80)
{
    auto* label = new QLabel(text);
    label->setMinimumWidth(width);
    return label;
}

QHBoxLayout* row(QVBoxLayout* into, const QString& label, QWidget* control)
{
    auto* line = new QHBoxLayout;
    line->addWidget(rowLabel(label));
    line->addWidget(control);
    line->addStretch();
    into->addLayout(line);
    return line;
}

QWidget* modeWidget(QWidget* parent, const char* name, QVBoxLayout** layout)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(8);
    return w;
}

RegisterRow registerRow(QWidget* parent, const QStringList& types, bool withManageButton = false)
{
    RegisterRow r;
    r.container = new QWidget(parent);
    auto* layout = new QVBoxLayout(r.container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    r.typeHolder = new QComboBox(r.container);
    r.typeHolder->addItems(types);
    r.typeHolder->setEnabled(false);
    r.typeHolder->hide();
    r.indexHolder = new QSpinBox(r.container);
    r.indexHolder->setRange(0, 9999);
    r.indexHolder->setEnabled(false);
    r.indexHolder->hide();
    auto* line = new QHBoxLayout;
    line->addWidget(rowLabel(QStringLiteral("变量:"), 96));
    r.field = new QLineEdit(r.container);
    r.field->setPlaceholderText(QStringLiteral("变量名或寄存器"));
    r.field->setStyleSheet(QString::fromUtf8(kRegisterEditStyle));
    line->addWidget(r.field);
    r.pickButton = new QPushButton(QStringLiteral("选择变量"), r.container);
    r.pickButton->setFixedSize(80, 24);
    r.pickButton->setToolTip(QStringLiteral("从当前节点变量中选择已配置的变量"));
    line->addWidget(r.pickButton);
    if (withManageButton) {
        r.manageButton = new QPushButton(QStringLiteral("⚙️ 管理变量"), r.container);
        r.manageButton->setToolTip(QStringLiteral("打开节点变量管理器，配置和管理变量"));
        line->addWidget(r.manageButton);
    }
    layout->addLayout(line);
    return r;
}

// The homing direction is the controller's direction word; older pages wrote the side.
QString homingDirection(const QString& text)
{
    if (text == QStringLiteral("正侧"))
        return QStringLiteral("正向");
    if (text == QStringLiteral("负侧"))
        return QStringLiteral("反向");
    return text;
}

}  // namespace

void RegisterRow::apply(const QString& type, int index) const
{
    const QSignalBlocker typeBlocker(typeHolder);
    const QSignalBlocker indexBlocker(indexHolder);
    const int item = typeHolder->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        typeHolder->setCurrentIndex(item);
    indexHolder->setValue(index);
}

void RegisterRow::reset() const
{
    const QSignalBlocker typeBlocker(typeHolder);
    const QSignalBlocker indexBlocker(indexHolder);
    if (typeHolder->count() > 0)
        typeHolder->setCurrentIndex(0);
    indexHolder->setValue(0);
}

MotionPage::MotionPage(PageContext* context, std::function<int()> axisLimit, QWidget* parent)
    : RecordPage(Motion, context, parent), m_axisLimit(std::move(axisLimit))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    buildBaseRow(layout, QStringLiteral("L"), 1, 1);
    auto* group = new QGroupBox(QStringLiteral("运动参数"), this);
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(8);
    modeCombo = standardCombo(group, {QStringLiteral("速度控制"), QStringLiteral("单轴运动"), QStringLiteral("单轴等待"),
                                      QStringLiteral("单轴操作"), QStringLiteral("多轴运动"), QStringLiteral("EtherCAT运动")});
    row(rows, QStringLiteral("运动模式:"), modeCombo);
    const QString listHint = QStringLiteral("输入轴号，如1，2，3");

    // 速度控制
    QVBoxLayout* l = nullptr;
    modeWidgets[0] = modeWidget(group, "motionSpeedControlWidget", &l);
    speedAxisEdit = axisEdit(modeWidgets[0], listHint);
    row(l, QStringLiteral("单/多轴轴号:"), speedAxisEdit);
    speedTypeCombo = darkCombo(modeWidgets[0], {QStringLiteral("插补速度"), QStringLiteral("DMA速度")});
    row(l, QStringLiteral("速度类型:"), speedTypeCombo);
    ratioSourceCombo = darkCombo(modeWidgets[0], {QStringLiteral("常数值"), QStringLiteral("寄存器模式")});
    row(l, QStringLiteral("速度倍率:"), ratioSourceCombo);
    ratioConstantContainer = new QWidget(modeWidgets[0]);
    auto* ratioLine = new QHBoxLayout(ratioConstantContainer);
    ratioLine->setContentsMargins(0, 0, 0, 0);
    ratioLabel = rowLabel(QStringLiteral("轴1常数值:"));
    ratioValueSpin = spinBox(ratioConstantContainer, 0, 10000, 50);
    ratioLine->addWidget(ratioLabel);
    ratioLine->addWidget(ratioValueSpin);
    ratioLine->addStretch();
    l->addWidget(ratioConstantContainer);
    ratioRegister = registerRow(modeWidgets[0], {QStringLiteral("G"), QStringLiteral("V")}, true);
    l->addWidget(ratioRegister.container);

    // 单轴运动
    modeWidgets[1] = modeWidget(group, "motionSingleAxisMotionWidget", &l);
    singleAxisEdit = axisEdit(modeWidgets[1], QStringLiteral("输入轴号，如1"));
    row(l, QStringLiteral("轴号:"), singleAxisEdit);
    mannerCombo = standardCombo(modeWidgets[1], {QStringLiteral("DMA增量"), QStringLiteral("DMA绝对")});
    row(l, QStringLiteral("运动方式:"), mannerCombo);
    directionCombo = standardCombo(modeWidgets[1], {QStringLiteral("正向"), QStringLiteral("反向")});
    row(l, QStringLiteral("运动方向:"), directionCombo);
    dispSourceCombo = standardCombo(modeWidgets[1], {QStringLiteral("常数值"), QStringLiteral("寄存器")});
    row(l, QStringLiteral("位移:"), dispSourceCombo);
    dispConstantContainer = new QWidget(modeWidgets[1]);
    auto* dispLine = new QHBoxLayout(dispConstantContainer);
    dispLine->setContentsMargins(0, 0, 0, 0);
    dispValueSpin = spinBox(dispConstantContainer, 0, 2100000000, 1000);
    dispLine->addWidget(rowLabel(QStringLiteral("位移值:")));
    dispLine->addWidget(dispValueSpin);
    dispLine->addStretch();
    l->addWidget(dispConstantContainer);
    dispRegister = registerRow(modeWidgets[1], {QStringLiteral("V"), QStringLiteral("W")});
    l->addWidget(dispRegister.container);

    // 单轴等待
    modeWidgets[2] = modeWidget(group, "motionSingleAxisWaitWidget", &l);
    waitAxisEdit = axisEdit(modeWidgets[2], listHint);
    row(l, QStringLiteral("单/多轴轴号:"), waitAxisEdit);
    axisStateCombo = standardCombo(modeWidgets[2], {QStringLiteral("运行状态"), QStringLiteral("停止状态"),
                                                    QStringLiteral("正转状态"), QStringLiteral("反转状态")});
    row(l, QStringLiteral("等待轴状态:"), axisStateCombo);

    // 单轴操作
    modeWidgets[3] = modeWidget(group, "motionSingleAxisOperationWidget", &l);
    operationAxisEdit = axisEdit(modeWidgets[3], listHint);
    row(l, QStringLiteral("单/多轴轴号:"), operationAxisEdit);
    operationCombo = standardCombo(modeWidgets[3], {QStringLiteral("减速停止"), QStringLiteral("紧急停止"), QStringLiteral("回零"),
                                                    QStringLiteral("恢复运行"), QStringLiteral("暂停运行")});
    operationCombo->setMaximumWidth(180);
    row(l, QStringLiteral("操作:"), operationCombo);
    homingContainer = new QWidget(modeWidgets[3]);
    auto* homing = new QVBoxLayout(homingContainer);
    homing->setContentsMargins(0, 0, 0, 0);
    homing->setSpacing(8);
    homingModeCombo = standardCombo(homingContainer, {QStringLiteral("机械回零"), QStringLiteral("以当前位置为原点")});
    row(homing, QStringLiteral("操作模式:"), homingModeCombo);
    homingDirectionRow = new QWidget(homingContainer);
    auto* directionLine = new QHBoxLayout(homingDirectionRow);
    directionLine->setContentsMargins(0, 0, 0, 0);
    homingDirectionCombo = standardCombo(homingDirectionRow, {QStringLiteral("正向"), QStringLiteral("反向")});
    directionLine->addWidget(rowLabel(QStringLiteral("方向:")));
    directionLine->addWidget(homingDirectionCombo);
    directionLine->addStretch();
    homing->addWidget(homingDirectionRow);
    homingNoteLabel = new QLabel(QStringLiteral("注意：默认回零方向都在正侧"), homingContainer);
    homingNoteLabel->setStyleSheet(QStringLiteral("QLabel {   color: #c0392b;   font-size: 11px;   padding-left: 80px;}"));
    homing->addWidget(homingNoteLabel);
    l->addWidget(homingContainer);

    // 多轴运动
    modeWidgets[4] = modeWidget(group, "motionMultiAxisMotionWidget", &l);
    multiAxisButton = new QPushButton(QStringLiteral("配置相关参数"), modeWidgets[4]);
    multiAxisButton->setObjectName(QStringLiteral("multiAxisConfigButton"));
    multiAxisButton->setStyleSheet(QString::fromUtf8(kGreenButtonStyle));
    multiAxisButton->setFocusPolicy(Qt::StrongFocus);
    multiAxisEdit = new QLineEdit(modeWidgets[4]);
    multiAxisEdit->hide();
    auto* multiLine = new QHBoxLayout;
    multiLine->addWidget(multiAxisButton);
    multiLine->addStretch();
    l->addLayout(multiLine);
    connect(multiAxisButton, &QPushButton::clicked, this, &MotionPage::multiAxisRequested);

    // EtherCAT运动
    modeWidgets[5] = modeWidget(group, "motionEthercatMotionWidget", &l);
    auto* ppEdit = new QLineEdit(QStringLiteral("PP模式"), modeWidgets[5]);
    ppEdit->setReadOnly(true);
    ppEdit->setFixedWidth(130);
    row(l, QStringLiteral("电机控制模式:"), ppEdit);
    ecAxisSpin = spinBox(modeWidgets[5], 1, 12, 1);
    ecAxisSpin->setFixedWidth(130);
    row(l, QStringLiteral("轴号:"), ecAxisSpin);
    ecControlCombo = standardCombo(modeWidgets[5], {QStringLiteral("速度控制"), QStringLiteral("位置控制")});
    row(l, QStringLiteral("控制模式:"), ecControlCombo);
    QVBoxLayout* speedRows = nullptr;
    ecSpeedControlWidget = modeWidget(modeWidgets[5], "motionEthercatSpeedControlWidget", &speedRows);
    ecSpeedSourceCombo = standardCombo(ecSpeedControlWidget, {QStringLiteral("常数值"), QStringLiteral("寄存器")});
    row(speedRows, QStringLiteral("速度选择:"), ecSpeedSourceCombo);
    QVBoxLayout* speedValueRows = nullptr;
    ecSpeedValueWidget = modeWidget(ecSpeedControlWidget, "motionEthercatSpeedValueWidget", &speedValueRows);
    ecSpeedSpin = spinBox(ecSpeedValueWidget, 0, kPositionMax, 1000);
    row(speedValueRows, QStringLiteral("目标速度:"), ecSpeedSpin);
    speedRows->addWidget(ecSpeedValueWidget);
    ecSpeedRegister = registerRow(ecSpeedControlWidget, {QStringLiteral("G"), QStringLiteral("W")});
    ecSpeedRegister.container->setObjectName(QStringLiteral("motionEthercatSpeedRegisterWidget"));
    ecSpeedRegister.typeHolder->setObjectName(QStringLiteral("ecSpeedRegType"));
    ecSpeedRegister.indexHolder->setObjectName(QStringLiteral("ecSpeedRegIndex"));
    speedRows->addWidget(ecSpeedRegister.container);
    l->addWidget(ecSpeedControlWidget);
    QVBoxLayout* posRows = nullptr;
    ecPositionControlWidget = modeWidget(modeWidgets[5], "motionEthercatPositionControlWidget", &posRows);
    ecUpdateCombo = standardCombo(ecPositionControlWidget, {QStringLiteral("非立即"), QStringLiteral("立即")});
    row(posRows, QStringLiteral("更新模式:"), ecUpdateCombo);
    ecPosCommandCombo = standardCombo(ecPositionControlWidget, {QStringLiteral("绝对位置"), QStringLiteral("相对位置")});
    row(posRows, QStringLiteral("位置指令:"), ecPosCommandCombo);
    ecDirectionCombo = standardCombo(ecPositionControlWidget, {QStringLiteral("正向"), QStringLiteral("反向")});
    row(posRows, QStringLiteral("运动方向:"), ecDirectionCombo);
    ecPosSourceCombo = standardCombo(ecPositionControlWidget, {QStringLiteral("常数值"), QStringLiteral("寄存器")});
    row(posRows, QStringLiteral("位置选择:"), ecPosSourceCombo);
    QVBoxLayout* posValueRows = nullptr;
    ecPositionValueWidget = modeWidget(ecPositionControlWidget, "motionEthercatPositionValueWidget", &posValueRows);
    ecPositionSpin = spinBox(ecPositionValueWidget, 0, kPositionMax, 0);
    row(posValueRows, QStringLiteral("目标位置:"), ecPositionSpin);
    posRows->addWidget(ecPositionValueWidget);
    ecPosRegister = registerRow(ecPositionControlWidget, {QStringLiteral("W")});
    ecPosRegister.container->setObjectName(QStringLiteral("motionEthercatPositionRegisterWidget"));
    ecPosRegister.typeHolder->setObjectName(QStringLiteral("ecPosRegType"));
    ecPosRegister.indexHolder->setObjectName(QStringLiteral("ecPosRegIndex"));
    posRows->addWidget(ecPosRegister.container);
    l->addWidget(ecPositionControlWidget);
    // The EtherCAT registers the writer writes: type letters and index.
    ecSpeedRegEdit = new QLineEdit(QStringLiteral("G0"), modeWidgets[5]);
    ecSpeedRegEdit->hide();
    ecPosRegEdit = new QLineEdit(QStringLiteral("W0"), modeWidgets[5]);
    ecPosRegEdit->hide();

    for (QWidget* w : modeWidgets)
        rows->addWidget(w);
    layout->addWidget(group);
    layout->addStretch();

    const std::pair<const char*, QWidget*> fields[] = {
        {"mode", modeCombo},
        {"axes", speedAxisEdit},
        {"speedType", speedTypeCombo},
        {"ratioMode", ratioSourceCombo},
        {"ratioValue", ratioValueSpin},
        {"ratioRegType", ratioRegister.typeHolder},
        {"ratioRegIndex", ratioRegister.indexHolder},
        {"axis", singleAxisEdit},
        {"manner", mannerCombo},
        {"direction", directionCombo},
        {"dispMode", dispSourceCombo},
        {"dispValue", dispValueSpin},
        {"dispRegType", dispRegister.typeHolder},
        {"dispRegIndex", dispRegister.indexHolder},
        {"waitAxes", waitAxisEdit},
        {"axisState", axisStateCombo},
        {"opAxes", operationAxisEdit},
        {"operation", operationCombo},
        {"homingMode", homingModeCombo},
        {"side", homingDirectionCombo},
        {"multiAxis", multiAxisEdit},
        {"ecAxis", ecAxisSpin},
        {"ecControlMode", ecControlCombo},
        {"ecSpeedSource", ecSpeedSourceCombo},
        {"ecSpeed", ecSpeedSpin},
        {"ecSpeedReg", ecSpeedRegEdit},
        {"ecSpeedRegDisplay", ecSpeedRegister.field},
        {"ecUpdateMode", ecUpdateCombo},
        {"ecPosCommand", ecPosCommandCombo},
        {"ecDirection", ecDirectionCombo},
        {"ecPosSource", ecPosSourceCombo},
        {"ecPosition", ecPositionSpin},
        {"ecPosReg", ecPosRegEdit},
        {"ecPosRegDisplay", ecPosRegister.field},
    };
    for (const auto& [key, widget] : fields)
        registerField(QString::fromLatin1(key), widget);
    ecSpeedRegister.typeHolder->setObjectName(QStringLiteral("ecSpeedRegType"));
    ecPosRegister.typeHolder->setObjectName(QStringLiteral("ecPosRegType"));
    ecSpeedRegister.indexHolder->setObjectName(QStringLiteral("ecSpeedRegIndex"));
    ecPosRegister.indexHolder->setObjectName(QStringLiteral("ecPosRegIndex"));
    ratioRegister.field->setObjectName(QStringLiteral("ratioRegEdit"));
    dispRegister.field->setObjectName(QStringLiteral("dispRegEdit"));

    // Register fields: what the check accepts lands in the holders.
    const RegisterFieldHost host{context, [this] { emit fieldEdited(); }};
    auto bind = [&](const RegisterRow& r, const QStringList& types, const QString& label, QLineEdit* state,
                    MotionRegister which) {
        RegisterFieldRule rule;
        rule.style = RegisterFieldStyle::Motion;
        rule.allowedTypes = types;
        rule.label = label;
        rule.apply = [r, state](const QString& type, int index) {
            r.apply(type, index);
            if (state) {
                const QSignalBlocker blocker(state);
                state->setText(type + QString::number(index));
            }
        };
        const QString initial = state ? state->text().left(1) : QString();
        rule.reset = [r, state, initial] {
            r.reset();
            if (state) {
                const QSignalBlocker blocker(state);
                state->setText(initial + QStringLiteral("0"));
            }
        };
        rule.largestIndex = r.indexHolder->maximum();
        bindRegisterField(host, r.field, rule);
        connect(r.field, &QLineEdit::textChanged, this, &RecordPage::fieldEdited);
        // A chosen variable lands where an accepted typed one does; the
        // field shows its alias or name.
        connect(r.pickButton, &QPushButton::clicked, this, [this, r, state, which, apply = rule.apply] {
            const auto choice = runPagePicker(*this->context(), motionRegisterPicker(which), [&](VariablePickerDialog& picker) {
                if (state)
                    picker.preselectText(state->text());
                else
                    picker.preselect(r.typeHolder->currentText().trimmed(), r.indexHolder->value());
            });
            if (!choice || !choice->hasVariable)
                return;
            // The hidden index holder would clamp a larger index into another register.
            if (choice->row.index > r.indexHolder->maximum()) {
                this->context()->dialogs().warning(this->context()->dialogParent(), QStringLiteral("输入错误"),
                                                   indexBeyondFieldText(choice->row.registerText(), r.indexHolder->maximum()));
                return;
            }
            apply(choice->row.type, choice->row.index);
            showPickedVariable(r.field, choice->row, choice->nodeId);
            emit fieldEdited();
        });
    };
    bind(ratioRegister, {QStringLiteral("G"), QStringLiteral("V")}, QStringLiteral("速度倍率寄存器变量"), nullptr,
         MotionRegister::Ratio);
    bind(dispRegister, {QStringLiteral("V"), QStringLiteral("W")}, QStringLiteral("位移寄存器变量"), nullptr,
         MotionRegister::Displacement);
    bind(ecSpeedRegister, {QStringLiteral("G"), QStringLiteral("W")}, QStringLiteral("EtherCAT速度寄存器变量"), ecSpeedRegEdit,
         MotionRegister::EthercatSpeed);
    bind(ecPosRegister, {QStringLiteral("W")}, QStringLiteral("EtherCAT位置寄存器变量"), ecPosRegEdit,
         MotionRegister::EthercatPosition);

    // The node's variables, edited without leaving the page; an accepted
    // manager shows the chosen register's new alias.
    connect(ratioRegister.manageButton, &QPushButton::clicked, this, [this] {
        if (manageNodeVariables(*this->context()) == QDialog::Accepted)
            refreshRegisterDisplay(ratioRegister.field, ratioRegister.typeHolder->currentText(), ratioRegister.indexHolder->value(),
                                   this->context()->node().nodeId ? this->context()->node().nodeId() : QString());
    });

    // Axis fields.
    for (QLineEdit* edit : {speedAxisEdit, waitAxisEdit, operationAxisEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { checkAxisList(edit); });
    connect(speedAxisEdit, &QLineEdit::textChanged, this, &MotionPage::onSpeedAxisTextChanged);
    connect(singleAxisEdit, &QLineEdit::textChanged, this, &MotionPage::onSingleAxisTextChanged);
    connect(speedTypeCombo, &QComboBox::currentIndexChanged, this, [this] {
        speedAxisEdit->setEnabled(true);
        setPlainLabelText(ratioLabel, ratioLabelText(speedAxisEdit->text().trimmed()));
    });

    // Visibility.
    for (QComboBox* c : {modeCombo, operationCombo, homingModeCombo, ratioSourceCombo, dispSourceCombo})
        connect(c, &QComboBox::currentTextChanged, this, &MotionPage::updateVisibility);
    for (QComboBox* c : {ecControlCombo, ecSpeedSourceCombo, ecPosSourceCombo})
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            updateVisibility();
            emit fieldEdited();
        });
    updateVisibility();
}

int MotionPage::axisLimit() const
{
    return m_axisLimit ? qMax(1, m_axisLimit()) : 1;
}

void MotionPage::updateVisibility()
{
    const QString mode = modeCombo->currentText();
    for (QWidget* w : modeWidgets)
        w->setVisible(w->objectName() ==
                      QStringList{QStringLiteral("motionSpeedControlWidget"), QStringLiteral("motionSingleAxisMotionWidget"),
                                  QStringLiteral("motionSingleAxisWaitWidget"), QStringLiteral("motionSingleAxisOperationWidget"),
                                  QStringLiteral("motionMultiAxisMotionWidget"), QStringLiteral("motionEthercatMotionWidget")}
                          .value(modeCombo->findText(mode)));
    homingContainer->setVisible(operationCombo->currentText() == QStringLiteral("回零"));
    const bool mechanical = homingModeCombo->currentText() == QStringLiteral("机械回零");
    homingDirectionRow->setVisible(mechanical);
    homingNoteLabel->setVisible(mechanical);
    const bool ratioConstant = ratioSourceCombo->currentText() == QStringLiteral("常数值");
    ratioConstantContainer->setVisible(ratioConstant);
    ratioRegister.container->setVisible(!ratioConstant);
    const bool dispConstant = dispSourceCombo->currentText() == QStringLiteral("常数值");
    dispConstantContainer->setVisible(dispConstant);
    dispRegister.container->setVisible(!dispConstant);
    const bool speedControl = ecControlCombo->currentText() == QStringLiteral("速度控制");
    ecSpeedControlWidget->setVisible(speedControl);
    ecPositionControlWidget->setVisible(ecControlCombo->currentText() == QStringLiteral("位置控制"));
    const bool speedConstant = ecSpeedSourceCombo->currentText() == QStringLiteral("常数值");
    ecSpeedValueWidget->setVisible(speedConstant);
    ecSpeedRegister.container->setVisible(!speedConstant);
    const bool positionConstant = ecPosSourceCombo->currentText() == QStringLiteral("常数值");
    ecPositionValueWidget->setVisible(positionConstant);
    ecPosRegister.container->setVisible(!positionConstant);
}

void MotionPage::checkAxisList(QLineEdit* field)
{
    const QString trimmed = field->text().trimmed();
    if (trimmed.isEmpty())
        return;
    QString corrected;
    if (trimmed.contains(QLatin1Char(',')))
        corrected = QString(field->text()).replace(QLatin1Char(','), QStringLiteral("，"));
    else if (!axisListInRange(trimmed, axisLimit()))
        corrected = QStringLiteral("1");
    else
        return;
    {
        const QSignalBlocker blocker(field);
        field->setText(corrected);
    }
    if (field == speedAxisEdit)
        setPlainLabelText(ratioLabel, ratioLabelText(corrected.trimmed()));
}

void MotionPage::onSpeedAxisTextChanged(const QString& text)
{
    if (text.isEmpty()) {
        ratioLabel->setText(QStringLiteral("常数值:"));
        return;
    }
    if (axisListInRange(speedAxisEdit->text(), axisLimit()))
        setPlainLabelText(ratioLabel, ratioLabelText(speedAxisEdit->text().trimmed()));
}

void MotionPage::onSingleAxisTextChanged()
{
    const QString trimmed = singleAxisEdit->text().trimmed();
    if (trimmed.isEmpty())
        return;
    bool ok = false;
    const int axis = trimmed.toInt(&ok);
    if (ok && axis >= 1 && axis <= axisLimit())
        return;
    const QSignalBlocker blocker(singleAxisEdit);
    singleAxisEdit->setText(QStringLiteral("1"));
}

void MotionPage::refreshAxisRange()
{
    const int limit = axisLimit();
    {
        const QSignalBlocker blocker(ecAxisSpin);
        const int value = ecAxisSpin->value();
        ecAxisSpin->setRange(1, limit);
        if (value > limit)
            ecAxisSpin->setValue(limit);
    }
    for (QLineEdit* field : {singleAxisEdit, speedAxisEdit, waitAxisEdit, operationAxisEdit}) {
        const AxisListRefresh r = refreshAxisList(field->text(), limit);
        if (field->text().trimmed().isEmpty())
            continue;
        if (r.rewrite) {
            const QSignalBlocker blocker(field);
            field->setText(r.text);
        }
        if (field == speedAxisEdit)
            setPlainLabelText(ratioLabel, QStringLiteral("轴%1常数值:").arg(r.parts.join(QStringLiteral("，"))));
    }
}

void MotionPage::applySwitchDefaults()
{
    refreshAxisRange();
    updateVisibility();
}

void MotionPage::apply(const InstructionRecord& record)
{
    InstructionRecord shown = record;
    if (shown.has(QStringLiteral("side")))
        shown.set(QStringLiteral("side"), homingDirection(shown.value(QStringLiteral("side"))));
    {
        // The reader sets the mode quietly; the switch defaults show its widgets.
        const QSignalBlocker blocker(modeCombo);
        RecordPage::apply(shown);
    }
    // A register read from a line is shown in its field.
    auto showRegister = [&](const RegisterRow& r, const char* typeKey, const char* indexKey) {
        if (record.has(QString::fromLatin1(typeKey)) && record.has(QString::fromLatin1(indexKey))) {
            const QSignalBlocker blocker(r.field);
            r.field->setText(r.typeHolder->currentText() + QString::number(r.indexHolder->value()));
        }
    };
    if (record.value(QStringLiteral("ratioMode")) == QStringLiteral("寄存器模式"))
        showRegister(ratioRegister, "ratioRegType", "ratioRegIndex");
    if (record.value(QStringLiteral("dispMode")) == QStringLiteral("寄存器"))
        showRegister(dispRegister, "dispRegType", "dispRegIndex");
    auto mirror = [](const RegisterRow& r, QLineEdit* state, const QString& key, const InstructionRecord& rec) {
        if (!rec.has(key))
            return;
        static const QRegularExpression reg(QStringLiteral("^([A-Za-z]{1,2})(\\d+)$"));
        const QRegularExpressionMatch m = reg.match(state->text());
        if (m.hasMatch())
            r.apply(m.captured(1), m.captured(2).toInt());
        if (!rec.has(key + QStringLiteral("Display"))) {
            const QSignalBlocker blocker(r.field);
            r.field->setText(state->text());
        }
    };
    mirror(ecSpeedRegister, ecSpeedRegEdit, QStringLiteral("ecSpeedReg"), record);
    mirror(ecPosRegister, ecPosRegEdit, QStringLiteral("ecPosReg"), record);
    if (record.has(QStringLiteral("axes")))
        setPlainLabelText(ratioLabel, ratioLabelText(speedAxisEdit->text().trimmed()));
    updateVisibility();
}
