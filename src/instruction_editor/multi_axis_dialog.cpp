/*
 * Builds the multi-axis dialog and turns its fields into one checked parameter text. The axis text
 * and the displacement mode decide how many value rows there are and whether they hold constants
 * or registers; rebuildRows replaces the whole row block when either changes acceptably and
 * refills valueEdits in the same order. onOk reads the fields back, lets
 * composeMultiAxisParameters judge them, and closes only after the accept callback returned true.
 * The dialog deletes itself once finished, so it has to live on the heap.
 */
#include "instruction_editor/multi_axis_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "language/family_motion.h"
#include "language/motion_rules.h"
#include "instruction_editor/page_helpers.h"

namespace {

QHBoxLayout* labelled(QVBoxLayout* into, const QString& label, QWidget* control)
{
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(label));
    line->addWidget(control);
    into->addLayout(line);
    return line;
}

QComboBox* dark(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setProperty("class", QStringLiteral("darkStyle"));
    return combo;
}

}  // namespace

MultiAxisMotionDialog::MultiAxisMotionDialog(std::function<int()> axisLimit, UserDialogs& dialogs,
                                             std::function<bool(const QString&)> accept, QWidget* parent)
    : QDialog(parent), m_axisLimit(std::move(axisLimit)), m_dialogs(dialogs), m_accept(std::move(accept))
{
    setWindowTitle(QStringLiteral("多轴运动参数配置"));
    window_size::resizeWithinScreen(this, {400, 300});
    // At least 1, so a limit of 0 still gives the hint "1-1". Later checks ask m_axisLimit again;
    // only the placeholder and the default axes keep this value.
    const int limit = qMax(1, m_axisLimit());
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(20, 20, 20, 20);
    m_mainLayout->setSpacing(15);
    axisEdit = new QLineEdit(this);
    axisEdit->setPlaceholderText(QStringLiteral("输入轴号，范围1-%1，如 1，2，3").arg(limit));
    axisEdit->setText(limit >= 2 ? QStringLiteral("1，2") : QStringLiteral("1"));
    labelled(m_mainLayout, QStringLiteral("多轴轴号："), axisEdit);
    // The move kinds the controller codes (the older 增量/绝对 are the 普通 ones).
    const MotionFamily& m = motionFamily();
    kindCombo = dark(this, m.manners.texts());
    labelled(m_mainLayout, QStringLiteral("运动方式："), kindCombo);
    directionCombo = dark(this, m.directions.texts());
    labelled(m_mainLayout, QStringLiteral("运动方向："), directionCombo);
    // rebuildRows recognises register mode by comparing the shown text with this same word, so
    // both places must use multiAxisRegisterWord.
    dispModeCombo = dark(this, {m.displacementModes.textOf(0), m.multiAxisRegisterWord});
    labelled(m_mainLayout, QStringLiteral("位移模式："), dispModeCombo);
    m_rows = new QWidget(this);
    m_mainLayout->addWidget(m_rows);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    m_mainLayout->addLayout(buttons);

    // Connected only after the fields have their first values, so filling them triggers no
    // rebuild; the call at the end builds the first rows.
    connect(axisEdit, &QLineEdit::textChanged, this, &MultiAxisMotionDialog::onAxisTextChanged);
    connect(dispModeCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!axisEdit->text().trimmed().isEmpty())
            rebuildRows();
    });
    connect(okButton, &QPushButton::clicked, this, &MultiAxisMotionDialog::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Covers confirming and cancelling alike. The deletion waits for the event loop, so onOk can
    // still return through a live object after accept().
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    rebuildRows();
}

// Runs on each change of the axis text. Empty, wrongly separated or out-of-range text leaves the
// present rows alone, so values already typed survive a half-finished edit.
void MultiAxisMotionDialog::onAxisTextChanged(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // rebuildRows splits at the Chinese comma only, so "1,2" would become a single row labelled
    // with both numbers.
    if (trimmed.contains(QLatin1Char(','))) {
        m_dialogs.warning(m_typingWarningOwner ? m_typingWarningOwner.data() : this, QStringLiteral("格式错误"),
                          QStringLiteral("请使用中文逗号分隔轴号！"));
        return;
    }
    if (axisListInRange(trimmed, qMax(1, m_axisLimit())))
        rebuildRows();
}

void MultiAxisMotionDialog::setRegisterPicker(std::function<void(QLineEdit*)> picker)
{
    m_pickRegister = std::move(picker);
    // Rows decide about their pick button while they are built, so those from the constructor have
    // to be made again.
    rebuildRows();
}

// Makes one row per non-empty axis part, so "1，，3" gives two rows. Nothing is carried over:
// constants start at 1000 again and registers start empty.
void MultiAxisMotionDialog::rebuildRows()
{
    const QString trimmed = axisEdit->text().trimmed();
    if (trimmed.isEmpty())
        return;
    valueEdits.clear();
    pickButtons.clear();
    auto* fresh = new QWidget(this);
    auto* rows = new QVBoxLayout(fresh);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    const bool registers = dispModeCombo->currentText() == motionFamily().multiAxisRegisterWord;
    for (const QString& part : trimmed.split(QStringLiteral("，"), Qt::SkipEmptyParts)) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("轴") + part + (registers ? QStringLiteral("变量：") : QStringLiteral("常数值："))));
        auto* value = new QLineEdit(fresh);
        if (registers) {
            value->setPlaceholderText(QStringLiteral("请选择或配置变量"));
            value->setMaximumWidth(200);
        } else {
            value->setText(QStringLiteral("1000"));
        }
        // Without this, Enter in a value field would reach the dialog and press its default
        // button.
        installEnterKeyPressEater(value);
        line->addWidget(value);
        if (registers && m_pickRegister) {
            // The register comes from the picker; each row's button fills its own row.
            value->setReadOnly(true);
            auto* pick = new QPushButton(QStringLiteral("选择变量"), fresh);
            // The button and the field share the parent `fresh` and go together, so the captured
            // pointer is valid whenever the button can be clicked.
            connect(pick, &QPushButton::clicked, this, [this, value] { m_pickRegister(value); });
            line->addWidget(pick);
            pickButtons << pick;
        }
        rows->addLayout(line);
        valueEdits << value;
    }
    // Deleting the returned item frees no widget. The old rows are therefore hidden at once and
    // deleted later, or both sets would show until the event loop runs.
    delete m_mainLayout->replaceWidget(m_rows, fresh);   // the old rows' layout item
    m_rows->hide();
    m_rows->deleteLater();
    m_rows = fresh;
    adjustSize();
}

void MultiAxisMotionDialog::onOk()
{
    MultiAxisMove move;
    move.axes = axisEdit->text();
    move.kind = kindCombo->currentText();
    move.direction = directionCombo->currentText();
    move.dispMode = dispModeCombo->currentText();
    // Row order is axis order, which is what pairs each value with its axis.
    for (QLineEdit* value : valueEdits)
        move.values << value->text();
    QString error;
    const QString parameters = composeMultiAxisParameters(move, qMax(1, m_axisLimit()), &error);
    if (parameters.isEmpty()) {
        m_dialogs.warning(this, QStringLiteral("输入错误"), error);
        return;
    }
    // A missing callback or a false result keeps the dialog open with its input intact.
    if (m_accept && m_accept(parameters))
        accept();
}
