// The simulator window's left and middle columns: the axis status and
// function control groups, the IO control panel, the axis zero dialog and
// the commands that open the monitors.
#include "app/simulator_bit_monitor.h"
#include "app/simulator_dialog.h"
#include "app/simulator_register_monitor.h"
#include "simulator/controller_simulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 24 input names DI0.0 ... DI2.7 and output names DO0.0 ... DO2.7,
// built once for every window of the process.
QStringList namesOf(const char* prefix)
{
    // Point i becomes byte i / 8 and bit i % 8, so 13 gives "DI1.5". The prefix goes in first and
    // must hold no percent sign, or the later arg calls would fill the wrong place.
    QStringList names;
    for (int i = 0; i < SimulatorDialog::kPoints; ++i)
        names << QStringLiteral("%1%2.%3").arg(QLatin1String(prefix)).arg(i / 8).arg(i % 8);
    return names;
}

const QStringList& inputNames()
{
    // A function static lives until the process ends, which lets setupIOControlPanel keep a
    // reference to the list rather than a copy.
    static const QStringList names = namesOf("DI");
    return names;
}

const QStringList& outputNames()
{
    static const QStringList names = namesOf("DO");
    return names;
}

QString runStateText(uint8_t phase)
{
    // Codes 2 and 9 share one text. A code without a case of its own, such as 3, reads as running,
    // not as stopped.
    switch (phase) {
    case 0: return QStringLiteral("停止");
    case 1: return QStringLiteral("加速");
    case 2: return QStringLiteral("减速");
    case 4: return QStringLiteral("匀速");
    case 8: return QStringLiteral("慢速");
    case 9: return QStringLiteral("减速");
    default: return QStringLiteral("运行");
    }
}

void setTextIfChanged(QLineEdit* edit, const QString& text)
{
    // QLineEdit::setText drops the selection and moves the cursor even when the text is the same.
    // Comparing first lets a user select and copy a position that isn't changing while the display
    // is refreshed.
    if (edit->text() != text)
        edit->setText(text);
}

QWidget* indicatorHeader(QWidget* parent, const QString& colour, const QString& text)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* dot = new QLabel(header);
    dot->setFixedSize(12, 12);
    // The radius is half the fixed 12 pixel side, which turns the square label into a round dot.
    // Change the two together.
    dot->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 6px;").arg(colour));
    row->addWidget(dot);
    row->addWidget(new QLabel(text, header));
    row->addStretch();
    return header;
}

QString indicatorStyle(const QString& colour)
{
    // One arg call fills both %1 marks, so the fill and the border of a ticked box get the same
    // colour.
    return QStringLiteral("QCheckBox::indicator { width: 20px; height: 20px; border: 1px solid #999; background: white; }"
                          "QCheckBox::indicator:checked { background: %1; border: 1px solid %1; }")
        .arg(colour);
}

} // namespace

// Builds both indicator groups in one loop from a small table, then the buttons for the manual
// inputs. It fills m_inputIndicators, m_outputCheckBoxes and m_inputButtons, whose entries are
// null until this has run.
void SimulatorDialog::setupIOControlPanel(QVBoxLayout* layout)
{
    auto* panel = new QGroupBox(QStringLiteral("🔌输入输出控制面板"), this);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(8);

    // Input and output indicators: names above their check boxes.
    struct IndicatorGroup {
        const QStringList& names;
        QString colour;
        QString caption;
        // Points at the member array that receives the boxes, so the shared loop fills the right
        // one for each group.
        std::array<QCheckBox*, kPoints>* boxes;
        bool enabled;
    };
    const IndicatorGroup groups[] = {
        {inputNames(), QStringLiteral("#4CAF50"), QStringLiteral("输入状态指示 (DI0.0-DI2.7)"), &m_inputIndicators, false},
        {outputNames(), QStringLiteral("#f44336"), QStringLiteral("输出状态指示 (DO0.0-DO2.7)"), &m_outputCheckBoxes, true},
    };
    for (const IndicatorGroup& g : groups) {
        auto* box = new QGroupBox(panel);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setSpacing(4);
        boxColumn->addWidget(indicatorHeader(box, g.colour, g.caption));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        for (int i = 0; i < kPoints; ++i) {
            auto* name = new QLabel(g.names.at(i), box);
            name->setFixedWidth(55);
            name->setAlignment(Qt::AlignCenter);
            auto* check = new QCheckBox(box);
            // Input boxes are disabled because they just show a state; output boxes take clicks,
            // which the handlers connected below turn into writes.
            check->setEnabled(g.enabled);
            check->setStyleSheet(indicatorStyle(g.colour));
            // Each group of eight takes two grid rows, names above boxes. Point 13 has its name in
            // row 2, its box in row 3, and both in column 5.
            grid->addWidget(name, 2 * (i / 8), i % 8, Qt::AlignCenter);
            grid->addWidget(check, 2 * (i / 8) + 1, i % 8, Qt::AlignCenter);
            (*g.boxes)[size_t(i)] = check;
        }
        boxColumn->addLayout(grid);
        column->addWidget(box);
    }
    for (int i = 0; i < kPoints; ++i) {
        // Only the user's toggles reach here: the tick sets the boxes with
        // their signals blocked.
        connect(m_outputCheckBoxes[size_t(i)], &QCheckBox::toggled, this, [this, i](bool on) {
            // The flag is set on switching off as well: clearing a box writes 0 and still marks
            // the point as forced, it doesn't hand the output back.
            m_outputForced[size_t(i)] = true;
            // The write goes to the output bank at once, without waiting for the next tick. The
            // box index is also the bank's point number, 0 to 23.
            m_sim->banks().mb_set_Yreg(uint32_t(i), on ? 1 : 0);
        });
    }

    auto* manual = new QGroupBox(QStringLiteral("手动输入控制 (DI0.0-DI2.7)"), panel);
    auto* manualColumn = new QVBoxLayout(manual);
    manualColumn->setSpacing(4);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    for (int i = 0; i < kPoints; ++i) {
        auto* button = new QPushButton(inputNames().at(i), manual);
        button->setCheckable(true);
        button->setFixedWidth(55);
        // The handler just paints the button. Nothing is written to the controller here; the
        // input's state is the button's own checked state, reachable through m_inputButtons. An
        // empty style sheet brings back the normal look.
        connect(button, &QPushButton::toggled, button, [button](bool on) {
            button->setStyleSheet(on ? QStringLiteral("background-color: #4CAF50; color: white;") : QString());
        });
        buttons->addWidget(button, i / 8, i % 8);
        m_inputButtons[size_t(i)] = button;
    }
    manualColumn->addLayout(buttons);
    column->addWidget(manual);
    column->addStretch();
    layout->addWidget(panel);
}

// Creates the read-only position and state fields that updateAxisStatusDisplay writes later, so it
// must run before the first update. Below them it adds the buttons that open the other windows and
// dialogs.
void SimulatorDialog::setupAxisStatusPanel(QVBoxLayout* layout)
{
    auto* status = new QGroupBox(QStringLiteral("🎯轴状态监控"), this);
    auto* rows = new QVBoxLayout(status);
    rows->setSpacing(5);
    const char* const names[kAxes] = {"X轴位置", "Y轴位置", "Z轴位置", "U轴位置"};
    for (int a = 0; a < kAxes; ++a) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(QString::fromUtf8(names[a]), status);
        name->setFixedWidth(80);
        auto* position = new QLineEdit(QStringLiteral("0"), status);
        position->setReadOnly(true);
        position->setFixedWidth(80);
        auto* stateLabel = new QLabel(QStringLiteral("状态:"), status);
        stateLabel->setFixedWidth(40);
        auto* state = new QLineEdit(QStringLiteral("0"), status);
        state->setReadOnly(true);
        state->setFixedWidth(60);
        row->addWidget(name);
        row->addWidget(position);
        row->addWidget(stateLabel);
        row->addWidget(state);
        row->addStretch();
        rows->addLayout(row);
        m_axisPositionEdits[size_t(a)] = position;
        m_axisStateEdits[size_t(a)] = state;
    }
    layout->addWidget(status);

    auto* functions = new QGroupBox(QStringLiteral("🎛️功能控制"), this);
    auto* grid = new QGridLayout(functions);
    grid->setSpacing(5);
    // Pairs a caption with the slot it calls and its grid place. A new command needs one more row
    // in the table and no further wiring.
    struct FunctionButton {
        const char* text;
        void (SimulatorDialog::*slot)();
        int row, column, span;
    };
    const FunctionButton buttons[] = {
        {"🎯设置轴", &SimulatorDialog::onAxisControl, 0, 0, 1},
        {"📊帧监控", &SimulatorDialog::onAxisMonitor, 0, 1, 1},
        {"📝寄存器监控器", &SimulatorDialog::onRegisterMonitor, 1, 0, 1},
        {"🔍位监控器", &SimulatorDialog::onBitMonitor, 1, 1, 1},
        {"⚙️轴参数设置", &SimulatorDialog::onAxisParamConfig, 2, 0, 2},
    };
    for (const FunctionButton& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), functions);
        grid->addWidget(button, b.row, b.column, 1, b.span);
        // The slots take no argument, so Qt drops the checked flag that clicked carries.
        connect(button, &QPushButton::clicked, this, b.slot);
    }
    layout->addWidget(functions);
}

// Axes count from 0 to 3 here, both in the field arrays and in the calls to the simulator, whereas
// the zero point dialog counts them from 1 to 4.
void SimulatorDialog::updateAxisStatusDisplay()
{
    const Tessary::AxisMotion& axes = m_sim->axes();
    for (int a = 0; a < kAxes; ++a) {
        setTextIfChanged(m_axisPositionEdits[size_t(a)], QString::number(axes.plc_axis_get_position(a)));
        setTextIfChanged(m_axisStateEdits[size_t(a)], runStateText(axes.plc_axis_get_run_state(a)));
    }
}

void SimulatorDialog::onAxisMonitor()
{
    logMessage(QStringLiteral("打开帧监控"));
}

void SimulatorDialog::onRegisterMonitor()
{
    logMessage(QStringLiteral("打开寄存器监控器"));
    // Without a parent the monitor isn't destroyed along with this window. It holds its own share
    // of m_sim, so the controller stays alive for it, and it deletes itself on closing. Each click
    // opens a further monitor.
    auto* monitor = new RegisterMonitorDialog(m_sim, nullptr);
    // Set before the window is shown, so that its export uses the same file and message dialogs as
    // this window from the start.
    monitor->setUserDialogs(m_dialogs.shared());
    monitor->setAttribute(Qt::WA_DeleteOnClose);
    monitor->show();
}

void SimulatorDialog::onBitMonitor()
{
    logMessage(QStringLiteral("打开位监控器"));
    // Ownership works as for the register monitor: no parent, a share of the controller, and
    // deletion on close.
    auto* monitor = new BitMonitorDialog(m_sim, nullptr);
    monitor->setAttribute(Qt::WA_DeleteOnClose);
    monitor->show();
}

// Lets the user pick the input that serves as zero point for each of the four axes. The dialog is
// parentless and not modal, so this method returns while it is still open, and the OK handler must
// cope with this window being gone.
void SimulatorDialog::onAxisControl()
{
    logMessage(QStringLiteral("打开轴设置"));
    auto* dialog = new QDialog(nullptr);
    dialog->setWindowTitle(QStringLiteral("设置轴"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(420);
    auto* column = new QVBoxLayout(dialog);
    auto* group = new QGroupBox(QStringLiteral("轴零点配置"), dialog);
    auto* grid = new QGridLayout(group);
    grid->setSpacing(12);
    grid->setContentsMargins(16, 20, 16, 20);
    struct Place {
        int axis, row, column;
    };
    // The column is that of the label; the list goes one to its right. Axes 1 and 3 share the
    // first row, 2 and 4 the second, which is why columns 1 and 3, holding the lists, get the
    // stretch below.
    const Place places[] = {{1, 0, 0}, {3, 0, 2}, {2, 1, 0}, {4, 1, 2}};
    QMap<int, QComboBox*> lists;
    for (const Place& p : places) {
        auto* label = new QLabel(QStringLiteral("轴%1").arg(p.axis), group);
        label->setStyleSheet(QStringLiteral("QLabel { font-size: 10pt; }"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* list = new QComboBox(group);
        // The name, "axis3" for example, lets findChild tell the four lists apart.
        list->setObjectName(QStringLiteral("axis%1").arg(p.axis));
        list->setMinimumWidth(110);
        for (int n = 1; n <= kPoints; ++n)
            list->addItem(Tessary::SimulatorSettings::inputName(n), n);
        // Looks the stored number up by item data, not by position: input 5 sits at index 4. A
        // number outside 1 to 24 isn't found, and the list then shows no choice.
        list->setCurrentIndex(list->findData(getAxisZeroPoint(p.axis)));
        grid->addWidget(label, p.row, p.column);
        grid->addWidget(list, p.row, p.column + 1);
        lists[p.axis] = list;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Becomes null when this window is destroyed first. OK then changes no settings and just
    // closes the dialog.
    QPointer<SimulatorDialog> self(this);
    // The map of lists is captured by value because the local one is gone by the time the user
    // clicks. The lists themselves belong to the dialog, which outlives the connection.
    connect(ok, &QPushButton::clicked, dialog, [self, dialog, lists] {
        if (self) {
            for (int axis = 1; axis <= kAxes; ++axis) {
                const int n = lists.value(axis)->currentData().toInt();
                // This changes the map in memory and nothing else. Saving and passing the data to
                // the controller follow once, after the loop, when all four axes are set.
                self->setAxisZeroPoint(axis, n);
                self->logMessage(QStringLiteral("[轴设置] 轴%1零点设为 %2").arg(axis).arg(Tessary::SimulatorSettings::inputName(n)));
            }
            self->saveAxisZeroConfig();
            self->syncAxisSimParamsToExecutor();
        }
        dialog->accept();
    });
    dialog->show();
}
