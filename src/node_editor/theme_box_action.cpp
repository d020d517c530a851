#include "node_editor/theme_box_action.h"

#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>

#include <utility>

ThemeBoxAction::ThemeBoxAction(Fill fill, QObject* parent) : QWidgetAction(parent), m_fill(std::move(fill)) {}

QComboBox* ThemeBoxAction::toolbarBox() const
{
    for (QWidget* box : createdWidgets())
        if (qobject_cast<QToolBar*>(box->parentWidget()))
            return qobject_cast<QComboBox*>(box);
    return nullptr;
}

QWidget* ThemeBoxAction::createWidget(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    if (m_fill)
        m_fill(box);
    auto* menu = qobject_cast<QMenu*>(parent);
    if (!menu)
        return box;
    // The overflow menu makes its box anew each time the toolbar is laid
    // out, and the toolbar's box may change meanwhile without a signal (the
    // dialog sets it quietly when a custom colour is chosen): the menu's box
    // takes the choice when it is made and again as its menu opens.
    showChoice(box);
    connect(menu, &QMenu::aboutToShow, box, [this, box] { showChoice(box); });
    connect(box, &QComboBox::activated, this, [this](int index) {
        if (QComboBox* shown = toolbarBox())
            shown->setCurrentIndex(index);
    });
    return box;
}

void ThemeBoxAction::showChoice(QComboBox* box) const
{
    if (const QComboBox* shown = toolbarBox()) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(shown->currentIndex());
    }
}
