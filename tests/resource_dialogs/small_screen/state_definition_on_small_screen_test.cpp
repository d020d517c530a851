// The state definition box opened from the state configuration's 添加状态
// and 编辑状态 on a 1024 x 768 screen (set by this program's platform): at
// the size it opens with, every control shows whole inside the box, the
// wrapped hints with all their lines.
#include "dialogs/window_size.h"
#include "resource_dialogs/state_configuration_dialog.h"
#include "resource_dialogs/state_definition_dialog.h"
#include "support/case_name.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <memory>
#include <ostream>

namespace {

struct OpenedState {
    const char* name;
    StateConfigDialog::DeviceType device;
    StateConfigType type;
    // Opens an in-range sensor state through 编辑状态 instead of 添加状态.
    bool editRange;
};

void PrintTo(const OpenedState& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

QPushButton* button(QWidget& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The parts a control is built of (a spin box's field) are its own.
bool isControl(const QWidget* widget)
{
    const QWidget* holder = widget->parentWidget();
    if (qobject_cast<const QAbstractSpinBox*>(holder) || qobject_cast<const QComboBox*>(holder))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
           || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QLabel*>(widget)
           || qobject_cast<const QGroupBox*>(widget);
}

QString whatIs(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(widget))
        text = b->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        text = group->title();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

// Each control visible in `dialog` lies inside it and has the room it
// asks for: a wrapped label the lines its text takes at its width and the
// width of its longest word, a scrolling view and a group their minimum,
// every other control its size hint (as far as its maximum lets it grow).
void expectEveryControlWholeInside(QDialog& dialog)
{
    int controls = 0;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&dialog) || !isControl(widget))
            continue;
        ++controls;
        const std::string what = whatIs(widget).toStdString();
        const QRect place(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(dialog.rect().contains(place)) << what << " lies outside the box";
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label && label->wordWrap()) {
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << what << " is cut";
            EXPECT_GE(widget->height(), widget->heightForWidth(widget->width())) << what << " loses a line";
            continue;
        }
        // A view scrolls and a group gives way as far as what it holds
        // lets it: their minimum is what they need.
        const bool givesWay =
            qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QGroupBox*>(widget);
        const QSize needed =
            (givesWay ? widget->minimumSizeHint() : widget->sizeHint()).boundedTo(widget->maximumSize());
        EXPECT_GE(widget->width(), needed.width()) << what << " is squeezed";
        EXPECT_GE(widget->height(), needed.height()) << what << " is squeezed";
    }
    EXPECT_GT(controls, 10);
}

class StateDefinitionOnASmallScreenTest : public ::testing::TestWithParam<OpenedState> {};

TEST_P(StateDefinitionOnASmallScreenTest, OpensWithEveryControlWholeInside)
{
    const OpenedState c = GetParam();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    auto boxes = std::make_shared<ScriptedUserDialogs>();
    StateConfigDialog states(c.device, QStringLiteral("泵"));
    states.setUserDialogs(boxes);
    StateConfig config(c.type);
    StateDefinition other;
    other.name = QStringLiteral("停止");
    config.addState(other);
    if (c.editRange) {
        StateDefinition range;
        range.name = QStringLiteral("正常");
        range.condition = IN_RANGE;
        range.rangeMin = 10.0;
        range.rangeMax = 20.0;
        config.addState(range);
    }
    states.setStateConfig(config);

    bool opened = false;
    boxes->dialogAnswers.push_back([&](QDialog& shown) {
        opened = true;
        EXPECT_TRUE(qobject_cast<StateDefinitionDialog*>(&shown));
        shown.show();
        QApplication::processEvents();
        EXPECT_GE(shown.width(), 500);
        EXPECT_GE(shown.height(), 400);
        const QSize limit = window_size::limitFor(&shown);
        EXPECT_LE(shown.width(), limit.width());
        EXPECT_LE(shown.height(), limit.height());
        expectEveryControlWholeInside(shown);
        if (c.editRange) {
            EXPECT_TRUE(shown.findChild<QWidget*>(QStringLiteral("rangeRow"))->isVisible());
        }
        return int(QDialog::Rejected);
    });
    if (c.editRange) {
        states.findChild<QTableWidget*>(QStringLiteral("states"))->selectRow(1);
        button(states, QStringLiteral("编辑状态"))->click();
    } else {
        button(states, QStringLiteral("添加状态"))->click();
    }
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(
    States, StateDefinitionOnASmallScreenTest,
    ::testing::Values(OpenedState{"ActuatorDiscrete", StateConfigDialog::Actuator, DISCRETE, false},
                      OpenedState{"ActuatorAnalogue", StateConfigDialog::Actuator, ANALOG_COMPARE, false},
                      OpenedState{"SensorDiscrete", StateConfigDialog::Sensor, DISCRETE, false},
                      OpenedState{"SensorAnalogue", StateConfigDialog::Sensor, ANALOG_COMPARE, false},
                      OpenedState{"SensorRangeEdited", StateConfigDialog::Sensor, ANALOG_COMPARE, true}),
    [](const ::testing::TestParamInfo<OpenedState>& info) { return std::string(info.param.name); });

} // namespace
